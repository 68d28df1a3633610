/*
 * Flattens the objects of the enabled canvases into one drawing order and serves raycasts, pointer
 * presses and drawing from it. There are two cached stages: collectControls gathers the controls
 * when structureDirty_ is set, and place builds placed_ when placedDirty_ is set or
 * placedStillValid finds a difference. Before each update the layout controls run, then keys,
 * wheel and press; draw runs the controls again to pick up later changes. Components enter and
 * leave roles_ as they are enabled and disabled, which keeps the cached raw pointers usable.
 */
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
constexpr float kWheelStep = 80;      // reference pixels a wheel notch scrolls

// sortOrder 2 starts 20000 above kUiLayer; the gap leaves room for the focus ring over a canvas's
// own content.
int64_t layerOf(const Canvas& c) { return kUiLayer + int64_t(c.sortOrder) * 10000; }

// The centre of an object on screen, or nothing if it has no node. The constructor registers this
// with the engine as a screen locator.
std::optional<Vec2> locate(GameObject& o) {
  auto n = ui::nodeOf(o);
  if (!n) return std::nullopt;
  return n->screenPoint(n->rect.center());
}

// The nearest enabled Button or Slider at or above o.
Component* handlerFor(GameObject* o) {
  // interactable is not tested here: a button that is enabled but not interactable still ends the
  // walk, so the press does not fall through to a button above it.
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

void clipCmd(DrawList& list, DrawCmd::Kind k, const Rect& r, int64_t layer) {
  DrawCmd c;
  c.kind = k;
  c.dest = r;
  c.layer = layer;
  list.add(std::move(c));
}

// Compared exactly, without a tolerance, because even a tiny change of the space makes the placed
// nodes stale.
bool sameSpace(const ui::CanvasSpace& a, const ui::CanvasSpace& b) {
  return a.origin.x == b.origin.x && a.origin.y == b.origin.y && a.scale == b.scale && a.size.x == b.size.x &&
         a.size.y == b.size.y;
}

// A copy of the fields that fix a rectangle within its parent. They are public and can be written
// without notice, so a change is found by comparing.
struct RectShape {
  Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
  bool operator==(const RectShape&) const = default;
};
RectShape shapeOf(const RectTransform* rt) {
  if (!rt) return {};
  return {rt->anchorMin, rt->anchorMax, rt->pivot, rt->anchoredPosition, rt->sizeDelta};
}
}  // namespace

// One entry of the drawing order: a placed node with its images and texts (in component
// order), or a clip mark.
struct UiSystem::Placed {
  enum class Kind { Node, ClipPush, ClipPop } kind = Kind::Node;
  ui::UiNode node;
  Rect clip;
  int64_t layer = 0;
  std::vector<std::pair<Component*, UiRole>> graphics;
};

// An object the placed nodes were made from, with what its placement was made from.
struct UiSystem::Watched {
  Ref<GameObject> object;
  const RectTransform* rt = nullptr;
  RectShape shape;
  unsigned transformVersion = 0;
  size_t children = 0;
};

// Lists filled by collectControls and place. They hold raw pointers, so they must not be read
// after structureDirty_ is set until refresh has run.
struct UiSystem::Controls {
  std::vector<GridLayoutGroup*> grids;
  std::vector<ScrollRect*> scrolls;
  std::vector<Slider*> sliders;
  std::vector<Button*> buttons;
  std::vector<const RectTransform*> scrollContents;  // as placed: a new content needs a new clip
  ui::ClipMap clips;
  struct CanvasKey {
    Canvas* canvas;
    int sortOrder;
  };
  std::vector<CanvasKey> canvases;  // sorted, as placed
  ui::CanvasSpace space;
};

UiSystem::UiSystem(Engine& e) : engine_(e), controls_(std::make_unique<Controls>()) { e.addScreenLocator(&locate); }

UiSystem::~UiSystem() = default;

// Adding a canvas twice keeps one entry, which stops it from being drawn twice.
void UiSystem::addCanvas(Canvas* c) {
  if (std::find(canvases_.begin(), canvases_.end(), c) == canvases_.end()) canvases_.push_back(c);
  structureDirty_ = true;
}

void UiSystem::removeCanvas(Canvas* c) {
  std::erase(canvases_, c);
  structureDirty_ = true;
}

// The role must match the component's real type: collectControls, raycast and draw use it to
// choose a static_cast.
void UiSystem::addElement(const Component* c, UiRole role) {
  roles_[c] = role;
  structureDirty_ = true;
}

void UiSystem::removeElement(const Component* c) {
  roles_.erase(c);
  structureDirty_ = true;
}

std::vector<Canvas*> UiSystem::sortedCanvases() const {
  std::vector<Canvas*> out;
  for (Canvas* c : canvases_)
    if (c->isActiveAndEnabled()) out.push_back(c);
  // A stable sort leaves canvases of equal sortOrder in the order they were added, so their
  // overlap does not change between rebuilds.
  std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortOrder < b->sortOrder; });
  return out;
}

// Every enabled layout control under the canvases, parents first.
void UiSystem::collectControls() {
  Controls& out = *controls_;
  out.grids.clear();
  out.scrolls.clear();
  out.sliders.clear();
  out.buttons.clear();
  out.canvases.clear();
  // A lambda cannot name itself, so it is passed to itself as self to recurse.
  auto visit = [&](auto& self, GameObject& o) -> void {
    for (auto& c : o.components()) {
      if (!c->enabled()) continue;
      auto it = roles_.find(c.get());
      if (it == roles_.end()) continue;
      Component* p = c.get();
      switch (it->second) {
        case UiRole::Grid: out.grids.push_back(static_cast<GridLayoutGroup*>(p)); break;
        case UiRole::Scroll: out.scrolls.push_back(static_cast<ScrollRect*>(p)); break;
        case UiRole::Slider: out.sliders.push_back(static_cast<Slider*>(p)); break;
        case UiRole::Button: out.buttons.push_back(static_cast<Button*>(p)); break;
        default: break;
      }
    }
    for (auto& ch : o.children()) {
      if (!ch->activeInHierarchy()) continue;
      // A nested enabled canvas has its own entry in sortedCanvases; visiting it here too would
      // list its controls twice.
      if (auto* nested = ch->get<Canvas>(); nested && nested->enabled()) continue;
      self(self, *ch);
    }
  };
  for (Canvas* c : sortedCanvases()) {
    out.canvases.push_back({c, c->sortOrder});
    visit(visit, c->go());
  }
  structureDirty_ = false;
  // The placed list takes its canvases and clips from these lists, so it has to follow.
  placedDirty_ = true;
}

// The nodes in drawing order, each canvas depth first, parents before children. Objects that
// hold no UI element and have none below them are left out.
void UiSystem::place() {
  // accessibleScreen compares this count to notice that the layout has changed.
  ++rebuilds_;
  Controls& ctl = *controls_;
  ctl.clips.clear();
  ctl.scrollContents.clear();
  for (ScrollRect* s : ctl.scrolls) {
    RectTransform* content = s->content.get();
    ctl.scrollContents.push_back(content);
    // Keyed by the content object, so the walk below can find the clip when it reaches that child.
    if (content) ctl.clips[content->gameObject()] = s;
  }
  ctl.space = ui::canvasSpace(engine_.display());
  placed_.clear();
  watched_.clear();
  auto watch = [&](const ui::UiNode& n) {
    watched_.push_back({Ref<GameObject>(n.object), n.rt, shapeOf(n.rt), n.object->transformVersion(),
                        n.object->children().size()});
  };
  // Returns whether anything under n (n included) was kept.
  auto walk = [&](auto& self, const ui::UiNode& n, int64_t layer) -> bool {
    // An index, not a reference: the recursion appends to placed_ and may move its storage.
    size_t at = placed_.size();
    Placed me;
    me.node = n;
    me.layer = layer;
    for (auto& c : n.object->components()) {
      auto it = roles_.find(c.get());
      if (it != roles_.end() && (it->second == UiRole::Image || it->second == UiRole::Text))
        me.graphics.emplace_back(c.get(), it->second);
    }
    placed_.push_back(std::move(me));
    bool kept = !placed_[at].graphics.empty();
    for (auto& ch : n.object->children()) {
      if (!ch->activeInHierarchy()) continue;
      if (auto* c = ch->get<Canvas>(); c && c->enabled()) continue;
      ui::UiNode cn = ui::childNode(*ch, n);
      bool cut = false;
      if (auto it = ctl.clips.find(ch.get()); it != ctl.clips.end()) {
        RectTransform* vp = it->second->viewportRect();
        if (auto vn = vp ? ui::nodeOf(vp->go()) : std::nullopt) {
          Rect r = vn->screenBounds();
          // A scroll view inside another shows only what both viewports let through: 0..100 and
          // 50..150 leave 50..100.
          cn.clip = cn.clipped ? ui::intersect(cn.clip, r) : r;
          cn.clipped = cut = true;
        }
      }
      size_t mark = placed_.size();
      // The push goes in before it is known whether the content draws anything; if it does not,
      // the resize to mark takes it out again.
      if (cut) placed_.push_back({Placed::Kind::ClipPush, {}, cn.clip, layer, {}});
      if (self(self, cn, layer)) {
        // One kept descendant keeps this node as well, even if it has no graphics of its own.
        kept = true;
        if (cut) placed_.push_back({Placed::Kind::ClipPop, {}, {}, layer, {}});
      } else {
        placed_.resize(mark);
      }
    }
    // Watched even when dropped: a child added or moved here needs a new layout.
    watch(n);
    // Nothing at or below this node draws, so its own entry goes and raycasts and drawing have
    // less to pass through.
    if (!kept) placed_.resize(at);
    return kept;
  };
  if (ctl.space.valid())
    for (const Controls::CanvasKey& k : ctl.canvases) walk(walk, ui::rootNode(*k.canvas, ctl.space), layerOf(*k.canvas));
  placedDirty_ = false;
}

// Compares the present state with what place recorded, since positions, sort orders and scroll
// contents can change without setting a dirty flag.
bool UiSystem::placedStillValid() const {
  const Controls& ctl = *controls_;
  if (!sameSpace(ctl.space, ui::canvasSpace(engine_.display()))) return false;
  for (const Controls::CanvasKey& k : ctl.canvases)
    if (k.canvas->sortOrder != k.sortOrder) return false;
  // scrollContents runs parallel to scrolls only after place. refresh tests placedDirty_ first, so
  // this is not reached while scrolls has been rebuilt and scrollContents has not.
  for (size_t i = 0; i < ctl.scrolls.size(); ++i)
    if (ctl.scrolls[i]->content.get() != ctl.scrollContents[i]) return false;
  for (const Watched& w : watched_) {
    GameObject* o = w.object.get();
    if (!o || !o->activeInHierarchy() || o->transformVersion() != w.transformVersion ||
        o->children().size() != w.children || !(shapeOf(w.rt) == w.shape))
      return false;
  }
  return true;
}

// Grids first: they may size a scroll view's content. Nothing here runs game code, so the
// kept pointers stay good.
void UiSystem::refresh(bool runControls) {
  if (runControls) runLayoutControls();
  else if (structureDirty_) collectControls();
  // This comes after the controls, because they move the rectangles that place records.
  if (placedDirty_ || !placedStillValid()) place();
}

void UiSystem::runLayoutControls() {
  if (structureDirty_) collectControls();
  Controls& c = *controls_;
  // Grids come before scroll views because apply measures the content's height, which a grid may
  // just have changed.
  for (GridLayoutGroup* g : c.grids) g->arrange();
  for (ScrollRect* s : c.scrolls) s->apply();
  for (Slider* s : c.sliders) s->applyVisuals();
}

void UiSystem::updateLayout() { refresh(true); }

std::vector<Button*> UiSystem::buttonsInOrder() {
  refresh(false);
  return controls_->buttons;
}

std::vector<Slider*> UiSystem::slidersInOrder() {
  refresh(false);
  return controls_->sliders;
}

GameObject* UiSystem::raycast(Vec2 screen) {
  refresh(false);
  GameObject* best = nullptr;  // the last drawn target under the point
  // placed_ is in drawing order, so the search goes on to the end and a later hit replaces an
  // earlier one, leaving the topmost target.
  for (const Placed& p : placed_) {
    if (p.kind != Placed::Kind::Node) continue;
    for (auto [c, role] : p.graphics) {
      if (!c->enabled()) continue;
      // place puts only Image and Text roles into graphics, so whatever is not an image here is a
      // Text.
      const Image* img = role == UiRole::Image ? static_cast<const Image*>(c) : nullptr;
      bool rays = img ? img->raycastTarget : static_cast<const Text*>(c)->raycastTarget;
      if (rays && p.node.hit(screen, img ? img->minHitSize : Vec2{0, 0})) {
        best = p.node.object;
        // One hit graphic is enough for the node; the others would give the same object.
        break;
      }
    }
  }
  return best;
}

std::vector<Rect> UiSystem::keepClear() {
  std::vector<Rect> out;
  // reachableButtons also refreshes the cached lists, so the sliders and placed nodes read below
  // are current.
  for (Button* b : reachableButtons())
    if (auto n = ui::nodeOf(b->go())) out.push_back(n->screenBounds());
  for (Slider* s : controls_->sliders) {
    if (!s->isActiveAndEnabled() || !s->interactable) continue;
    auto n = ui::nodeOf(s->go());
    if (n && handlerAt(n->screenPoint(n->rect.center())) == s) out.push_back(n->screenBounds());
  }
  // Only placed nodes are searched: a tagged object with no image or text at or below it adds no
  // rectangle.
  for (const Placed& p : placed_)
    if (p.kind == Placed::Kind::Node && p.node.object->tag == kKeepClearTag) out.push_back(p.node.screenBounds());
  return out;
}

void UiSystem::draw(DrawList& list) {
  refresh(true);
  looks_.clear();
  // The looks are gathered before anything is drawn, since a button's graphic may be drawn ahead
  // of the button's own node. If two buttons share an image, the later one's look is used.
  for (Button* b : controls_->buttons)
    if (Image* g = b->graphic()) looks_[g] = b->look();
  for (const Placed& p : placed_) {
    if (p.kind == Placed::Kind::ClipPush) {
      clipCmd(list, DrawCmd::Kind::ClipPush, p.clip, p.layer);
      continue;
    }
    if (p.kind == Placed::Kind::ClipPop) {
      clipCmd(list, DrawCmd::Kind::ClipPop, {}, p.layer);
      continue;
    }
    for (auto [c, role] : p.graphics) {
      if (!c->enabled()) continue;
      if (role == UiRole::Image) {
        auto* img = static_cast<const Image*>(c);
        auto it = looks_.find(img);
        ui::drawImage(list, p.node, *img, it == looks_.end() ? nullptr : &it->second, p.layer);
      } else {
        ui::drawText(list, p.node, *static_cast<const Text*>(c), p.layer);
      }
    }
  }
  // The ring goes last and on a layer of its own above the canvas's content.
  drawFocus(list);
}

void uiElementEnabled(Component& c, UiRole role) {
  if (Engine* e = c.go().engine()) e->subsystem<UiSystem>().addElement(&c, role);
}

void uiElementDisabled(Component& c) {
  // An object without an engine, or an engine without a UiSystem, has no registration to remove.
  // Both can be null here, so each is checked.
  if (Engine* e = c.gameObject() ? c.go().engine() : nullptr)
    if (auto* ui = e->findSubsystem<UiSystem>()) ui->removeElement(&c);
}

bool UiSystem::isPressed(const Button& b) const { return pressOver_ && pressed_.get() == &b; }

GameObject* UiSystem::pressTaker(const Engine& e) {
  const UiSystem* ui = e.findSubsystem<UiSystem>();
  return ui ? ui->pressTarget() : nullptr;
}

Component* UiSystem::handlerAt(Vec2 p) { return handlerFor(raycast(p)); }

// ---------------------------------------------------------------- the pointer

void UiSystem::beforeUpdate() {
  if (engine_.frozen()) {
    // Freezing in the middle of a press drops it, so no click or drag carries on after the thaw.
    cancelPress();
    pressHit_.reset();
    return;
  }
  if (!pressing_) pressHit_.reset();  // a press released last frame is over
  // The placed list is checked where it is read (raycasts, drawing), so a frame without
  // pointer input only runs the layout controls.
  runLayoutControls();
  handleKeys();
  const Input& in = engine_.input();
  Vec2 p = in.pointerPosition();
  if (in.wheel() != 0) wheelScroll(p, in.wheel());
  // The steps below are not exclusive: a press and release within one frame passes through
  // beginPress, holdPress and endPress in turn and still clicks.
  if (in.pointerDown()) beginPress(p);
  if (!pressing_) return;
  if (!in.pointerHeld() && !in.pointerUp()) return cancelPress();  // the input was cleared
  if (in.pointerCancelled()) return cancelPress();  // a cancel is no click
  holdPress(p);
  if (in.pointerUp()) endPress(p);
}

void UiSystem::beginPress(Vec2 p) {
  // Starts from a clean state, in case the previous press never got its release.
  cancelPress();
  showFocus_ = false;  // the pointer took over from the keys
  pressHit_.reset();
  pressing_ = true;
  pressStart_ = lastPos_ = p;
  GameObject* hit = raycast(p);
  // Kept even when no button or slider handles it, so the object hit still counts as having taken
  // the press.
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
  // The button and the scroll view are both remembered; the distance dragged decides later which
  // one the press belongs to.
  scroll_.reset(scrollFor(hit));
}

void UiSystem::holdPress(Vec2 p) {
  // This also runs in the frame of the press, so pressing anywhere on the track moves the value
  // there at once.
  if (Slider* s = slider_.get()) {
    if (s->isActiveAndEnabled() && s->interactable) s->dragTo(p);
  } else if (ScrollRect* sr = scroll_.get(); sr && sr->isActiveAndEnabled()) {
    dragScroll(*sr, p);
  }
  // Read only after the drag, which may have reset pressed_ by turning into a scroll, or run
  // slider listeners that disabled the button.
  Button* b = pressed_.get();
  if (b && !(b->isActiveAndEnabled() && b->interactable)) {
    pressed_.reset();
    b = nullptr;
  }
  // Sliding off the button only lifts it; pressed_ stays, so sliding back on presses it again.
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
  // All three points go through the same inverse, so the threshold and the distance are in
  // reference pixels whatever the canvas scale.
  Vec2 from = inv->apply(lastPos_), to = inv->apply(p), start = inv->apply(pressStart_);
  if (!scrolling_ && std::hypot(to.x - start.x, to.y - start.y) >= kDragThreshold) {
    scrolling_ = true;
    pressed_.reset();  // a drag is not a click
    // The distance held back by the threshold is made up: from 100 to 106 nothing moves, then at
    // 112 the content moves by 12, not 6.
    from = start;
  }
  if (scrolling_) sr.dragBy(to.y - from.y);
}

// The wheel moves the scroll view under the pointer, kWheelStep reference pixels a notch.
void UiSystem::wheelScroll(Vec2 p, float notches) {
  // Positive notches act like a drag downwards and show more of the top; two notches ask for 160
  // reference pixels.
  if (ScrollRect* sr = scrollFor(raycast(p))) sr->dragBy(notches * kWheelStep);
}

void UiSystem::endPress(Vec2 p) {
  // The button is read and tested before cancelPress clears pressed_. The click comes last, so
  // handlers that change the UI or start something new find no press in progress.
  Button* b = pressed_.get();
  bool clicks = b && b->isActiveAndEnabled() && b->interactable && handlerAt(p) == b;
  cancelPress();
  if (!clicks) return;
  runClickHook(*b);
  b->click();
}

// Leaves pressHit_ alone, so the object that took a press is still known for the rest of the frame
// of its release; beforeUpdate clears it in the next one.
void UiSystem::cancelPress() {
  pressing_ = scrolling_ = pressOver_ = false;
  pressed_.reset();
  slider_.reset();
  scroll_.reset();
}

}  // namespace eng
