#include "engine/ui/ui_system.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/canvas.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_draw.h"
#include "engine/ui/ui_walk.h"

namespace eng {
namespace {
constexpr float kDragThreshold = 10;  // reference pixels before a press becomes a scroll

int64_t layerOf(const Canvas& c) { return kUiLayer + int64_t(c.sortOrder) * 10000; }

std::optional<Vec2> locate(GameObject& o) {
  auto n = ui::nodeOf(o);
  if (!n) return std::nullopt;
  return n->screenPoint(n->rect.center());
}

// The nearest enabled Button or Slider at or above o.
Component* handlerFor(GameObject* o) {
  for (GameObject* g = o; g; g = g->parent()) {
    for (auto& c : g->components())
      if ((dynamic_cast<Button*>(c.get()) || dynamic_cast<Slider*>(c.get())) && c->isActiveAndEnabled())
        return c.get();
  }
  return nullptr;
}

ScrollRect* scrollFor(GameObject* o) {
  for (GameObject* g = o; g; g = g->parent())
    if (auto* s = g->get<ScrollRect>(); s && s->isActiveAndEnabled()) return s;
  return nullptr;
}

bool takesRays(const Component& c) {
  if (!c.enabled()) return false;
  if (auto* i = dynamic_cast<const Image*>(&c)) return i->raycastTarget;
  if (auto* t = dynamic_cast<const Text*>(&c)) return t->raycastTarget;
  return false;
}

class RaycastVisitor final : public ui::Visitor {
 public:
  explicit RaycastVisitor(Vec2 p) : p_(p) {}
  GameObject* best = nullptr;  // the last drawn target under the point
  void node(const ui::UiNode& n) override {
    for (auto& c : n.object->components())
      if (takesRays(*c) && n.hit(p_)) {
        best = n.object;
        return;
      }
  }

 private:
  Vec2 p_;
};

class DrawVisitor final : public ui::Visitor {
 public:
  DrawVisitor(DrawList& l, int64_t layer, const std::unordered_map<const Image*, Button::Look>& looks)
      : list_(l), layer_(layer), looks_(looks) {}
  void node(const ui::UiNode& n) override {
    for (auto& c : n.object->components()) {
      if (!c->enabled()) continue;
      if (auto* img = dynamic_cast<const Image*>(c.get())) {
        auto it = looks_.find(img);
        ui::drawImage(list_, n, *img, it == looks_.end() ? nullptr : &it->second, layer_);
      } else if (auto* t = dynamic_cast<const Text*>(c.get())) {
        ui::drawText(list_, n, *t, layer_);
      }
    }
  }
  void clipPush(const Rect& r) override { clip(DrawCmd::Kind::ClipPush, r); }
  void clipPop() override { clip(DrawCmd::Kind::ClipPop, {}); }

 private:
  void clip(DrawCmd::Kind k, const Rect& r) {
    DrawCmd c;
    c.kind = k;
    c.dest = r;
    c.layer = layer_;
    list_.add(std::move(c));
  }
  DrawList& list_;
  int64_t layer_;
  const std::unordered_map<const Image*, Button::Look>& looks_;
};
}  // namespace

struct UiSystem::Collected {
  std::vector<GridLayoutGroup*> grids;
  std::vector<ScrollRect*> scrolls;
  std::vector<Slider*> sliders;
  std::vector<Button*> buttons;
  ui::ClipMap clips;
};

UiSystem::UiSystem(Engine& e) : engine_(e) {
  drawPass_ = addDrawPass([this](Engine& en, DrawList& l) {
    if (&en == &engine_) draw(l);
  });
  e.addScreenLocator(&locate);
}

UiSystem::~UiSystem() { removeDrawPass(drawPass_); }

void UiSystem::addCanvas(Canvas* c) {
  if (std::find(canvases_.begin(), canvases_.end(), c) == canvases_.end()) canvases_.push_back(c);
}

void UiSystem::removeCanvas(Canvas* c) { std::erase(canvases_, c); }

std::vector<Canvas*> UiSystem::sortedCanvases() const {
  std::vector<Canvas*> out;
  for (Canvas* c : canvases_)
    if (c->isActiveAndEnabled()) out.push_back(c);
  std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortOrder < b->sortOrder; });
  return out;
}

// Every enabled layout control under the canvases, parents first.
UiSystem::Collected UiSystem::collect() {
  Collected out;
  auto visit = [&](auto& self, GameObject& o) -> void {
    for (auto& c : o.components()) {
      if (!c->enabled()) continue;
      Component* p = c.get();
      if (auto* g = dynamic_cast<GridLayoutGroup*>(p)) out.grids.push_back(g);
      else if (auto* s = dynamic_cast<ScrollRect*>(p)) out.scrolls.push_back(s);
      else if (auto* sl = dynamic_cast<Slider*>(p)) out.sliders.push_back(sl);
      else if (auto* b = dynamic_cast<Button*>(p)) out.buttons.push_back(b);
    }
    for (auto& ch : o.children()) {
      if (!ch->activeInHierarchy()) continue;
      if (auto* nested = ch->get<Canvas>(); nested && nested->enabled()) continue;
      self(self, *ch);
    }
  };
  for (Canvas* c : sortedCanvases()) visit(visit, c->go());
  for (ScrollRect* s : out.scrolls)
    if (RectTransform* content = s->content.get()) out.clips[content->gameObject()] = s;
  return out;
}

// Grids first: they may size a scroll view's content. Nothing here runs game code, so the
// collected pointers stay good.
UiSystem::Collected UiSystem::layout() {
  Collected c = collect();
  for (GridLayoutGroup* g : c.grids) g->arrange();
  for (ScrollRect* s : c.scrolls) s->apply();
  for (Slider* s : c.sliders) s->applyVisuals();
  looks_.clear();
  for (Button* b : c.buttons)
    if (Image* g = b->graphic()) looks_[g] = b->look();
  return c;
}

void UiSystem::updateLayout() { layout(); }

std::vector<Button*> UiSystem::buttonsInOrder() { return collect().buttons; }

GameObject* UiSystem::raycast(Vec2 screen) {
  Collected c = collect();
  ui::CanvasSpace space = ui::canvasSpace(engine_.display());
  RaycastVisitor v(screen);
  for (Canvas* canvas : sortedCanvases()) ui::walkCanvas(*canvas, space, c.clips, v);
  return v.best;
}

void UiSystem::draw(DrawList& list) {
  Collected c = layout();
  ui::CanvasSpace space = ui::canvasSpace(engine_.display());
  for (Canvas* canvas : sortedCanvases()) {
    DrawVisitor v(list, layerOf(*canvas), looks_);
    ui::walkCanvas(*canvas, space, c.clips, v);
  }
  drawFocus(list);
}

bool UiSystem::isPressed(const Button& b) const { return pressOver_ && pressed_.get() == &b; }

Component* UiSystem::handlerAt(Vec2 p) { return handlerFor(raycast(p)); }

// ---------------------------------------------------------------- the pointer

void UiSystem::beforeUpdate() {
  if (engine_.frozen()) {
    cancelPress();
    pressHit_.reset();
    return;
  }
  if (!pressing_) pressHit_.reset();  // a press released last frame is over
  updateLayout();
  handleKeys();
  const Input& in = engine_.input();
  Vec2 p = in.pointerPosition();
  if (in.pointerDown()) beginPress(p);
  if (!pressing_) return;
  if (!in.pointerHeld() && !in.pointerUp()) return cancelPress();  // the input was cleared
  holdPress(p);
  if (in.pointerUp()) endPress(p);
}

void UiSystem::beginPress(Vec2 p) {
  cancelPress();
  showFocus_ = false;  // the pointer took over from the keys
  pressHit_.reset();
  pressing_ = true;
  pressStart_ = lastPos_ = p;
  GameObject* hit = raycast(p);
  pressHit_.reset(hit);
  if (!hit) return;
  Component* h = handlerFor(hit);
  if (auto* s = dynamic_cast<Slider*>(h)) {
    if (s->interactable) slider_.reset(s);
    return;  // a slider's drag is its own, never a scroll
  }
  if (auto* b = dynamic_cast<Button*>(h); b && b->interactable) {
    pressed_.reset(b);
    pressOver_ = true;
  }
  scroll_.reset(scrollFor(hit));
}

void UiSystem::holdPress(Vec2 p) {
  if (Slider* s = slider_.get()) {
    if (s->isActiveAndEnabled() && s->interactable) s->dragTo(p);
  } else if (ScrollRect* sr = scroll_.get(); sr && sr->isActiveAndEnabled()) {
    dragScroll(*sr, p);
  }
  Button* b = pressed_.get();
  if (b && !(b->isActiveAndEnabled() && b->interactable)) {
    pressed_.reset();
    b = nullptr;
  }
  pressOver_ = b && handlerAt(p) == b;
  lastPos_ = p;
}

// Past the threshold a press turns into a scroll: the content follows the pointer from
// where the press began.
void UiSystem::dragScroll(ScrollRect& sr, Vec2 p) {
  auto node = ui::nodeOf(sr.go());
  if (!node) return;
  auto inv = node->toScreen.inverse();
  if (!inv) return;
  Vec2 from = inv->apply(lastPos_), to = inv->apply(p), start = inv->apply(pressStart_);
  if (!scrolling_ && std::hypot(to.x - start.x, to.y - start.y) >= kDragThreshold) {
    scrolling_ = true;
    pressed_.reset();  // a drag is not a click
    from = start;
  }
  if (scrolling_) sr.dragBy(to.y - from.y);
}

void UiSystem::endPress(Vec2 p) {
  Button* b = pressed_.get();
  bool clicks = b && b->isActiveAndEnabled() && b->interactable && handlerAt(p) == b;
  cancelPress();
  if (!clicks) return;
  runClickHook(*b);
  b->click();
}

void UiSystem::cancelPress() {
  pressing_ = scrolling_ = pressOver_ = false;
  pressed_.reset();
  slider_.reset();
  scroll_.reset();
}

}  // namespace eng
