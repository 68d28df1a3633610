/*
 * Places canvases and the objects under them on the screen. Each node starts as a copy of its
 * parent's, from the canvas root down, so transform, clip, scale and safe area flow from parent to
 * child; walkCanvas does this for a whole tree, nodeOf for one object's chain of ancestors.
 * Rectangles stay in reference units until toScreen maps them, while clips are kept in screen
 * pixels. Nothing is cached here, so a node describes the layout only as it was when the node was
 * made.
 */
#include "engine/ui/ui_walk.h"

#include <algorithm>
#include <vector>

#include "engine/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"

namespace eng::ui {

CanvasSpace canvasSpace(const Display& d) {
  CanvasSpace s;
  float k = d.uiScale();
  // The default space has scale 0, which valid() rejects; returning it here also keeps the
  // divisions below away from zero.
  if (k <= 0 || d.screenSize.x <= 0 || d.screenSize.y <= 0) return s;
  s.scale = k;
  s.origin = {0, 0};
  s.size = {d.screenSize.x / k, d.screenSize.y / k};
  Rect safe = d.safeArea();
  // At scale 2 a 1000 x 2000 pixel screen is 500 x 1000 units, and a safe area that begins 100
  // pixels down begins at 50 units.
  s.safe = {safe.x / k, safe.y / k, safe.w / k, safe.h / k};
  return s;
}

namespace {
Rect frameIn(const Rect& full, const Rect& safe, const RectTransform& rt) {
  Rect f = full;
  // Each axis is chosen on its own: anchors 0 to 1 in x and 1 to 1 in y give the full width but
  // the safe area's top and height.
  if (rt.anchorMin.x == rt.anchorMax.x) f.x = safe.x, f.w = safe.w;
  if (rt.anchorMin.y == rt.anchorMax.y) f.y = safe.y, f.h = safe.h;
  return f;
}
}  // namespace

Rect canvasFrame(const CanvasSpace& space, const RectTransform& rt) {
  return frameIn({0, 0, space.size.x, space.size.y}, space.safe, rt);
}

CanvasSpace canvasSpaceOf(const GameObject& o) {
  Engine* e = o.engine() ? o.engine() : Engine::currentOrNull();
  return e ? canvasSpace(e->display()) : canvasSpace(Display{});
}

Rect intersect(const Rect& a, const Rect& b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  // Rectangles that do not meet give a size of zero, not a negative one: x 0 to 10 against 20 to
  // 30 gives x 20, width 0.
  return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

namespace {
// The screen bounds of r, a rectangle in n's reference units.
Rect boundsOn(const UiNode& n, const Rect& r) {
  // All four corners are mapped, because after a rotation any of them can be the outermost.
  Vec2 c[4] = {n.screenPoint({r.x, r.y}), n.screenPoint({r.x + r.w, r.y}), n.screenPoint({r.x, r.y + r.h}),
               n.screenPoint({r.x + r.w, r.y + r.h})};
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (const Vec2& p : c) {
    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}
}  // namespace

Rect UiNode::screenBounds() const { return boundsOn(*this, rect); }

std::optional<Vec2> UiNode::toLocal(Vec2 screen) const {
  auto inv = toScreen.inverse();
  if (!inv) return std::nullopt;
  return inv->apply(screen);
}

bool UiNode::hit(Vec2 screen) const { return hit(screen, {0, 0}); }

Rect UiNode::hitRect(Vec2 minSize) const {
  Rect r = rect;
  // Growth only, never shrinking: a 30 x 60 rectangle with a minimum of 44 x 44 gets gx 14 and gy
  // 0, so it starts 7 units further left and becomes 44 x 60.
  float gx = std::max(0.f, minSize.x - r.w), gy = std::max(0.f, minSize.y - r.h);
  return {r.x - gx / 2, r.y - gy / 2, r.w + gx, r.h + gy};
}

bool UiNode::hit(Vec2 screen, Vec2 minSize) const {
  // The clip is tested in pixels before mapping, so a grown press area cannot reach outside the
  // viewport.
  if (clipped && !clip.contains(screen)) return false;
  auto p = toLocal(screen);
  return p && hitRect(minSize).contains(*p);
}

Rect UiNode::hitBounds(Vec2 minSize) const {
  Rect out = boundsOn(*this, hitRect(minSize));
  return clipped ? intersect(out, clip) : out;
}

Canvas* canvasOf(const GameObject& o) {
  for (const GameObject* g = &o; g; g = g->parent())
    if (auto* c = g->get<Canvas>(); c && c->enabled()) return c;
  return nullptr;
}

UiNode rootNode(Canvas& c, const CanvasSpace& space) {
  UiNode n;
  n.object = c.gameObject();
  n.rt = c.get<RectTransform>();
  n.canvas = &c;
  n.rect = {0, 0, space.size.x, space.size.y};
  n.pivot = n.rect.center();
  n.toScreen = Affine::translate(space.origin) * Affine::scale({space.scale, space.scale});
  n.pixelScale = space.scale;
  n.canvasRoot = true;
  n.safe = space.safe;
  n.screen = {space.origin.x, space.origin.y, space.size.x * space.scale, space.size.y * space.scale};
  return n;
}

UiNode childNode(GameObject& o, const UiNode& parent) {
  UiNode n = parent;
  n.canvasRoot = false;
  n.object = &o;
  n.rt = o.get<RectTransform>();
  if (n.rt) {
    // Only direct children of the canvas choose between safe area and full screen; deeper objects
    // lay out in their parent's rectangle.
    n.rect = n.rt->rectIn(parent.canvasRoot ? frameIn(parent.rect, parent.safe, *n.rt) : parent.rect);
    n.pivot = {n.rect.x + n.rt->pivot.x * n.rect.w, n.rect.y + n.rt->pivot.y * n.rect.h};
  } else {
    n.pivot = n.rect.center();
  }
  float rot = o.localRotation();
  Vec2 sc = o.localScale();
  if (rot != 0 || sc.x != 1 || sc.y != 1) {
    // Applied from right to left: the pivot goes to the origin, scale and rotation act there, and
    // it is moved back, so the pivot itself stays in place.
    Affine local = Affine::translate(n.pivot) * Affine::rotate(rot) * Affine::scale(sc) *
                   Affine::translate({-n.pivot.x, -n.pivot.y});
    n.toScreen = parent.toScreen * local;
    n.angle = parent.angle + rot;
    n.scale = {parent.scale.x * sc.x, parent.scale.y * sc.y};
  }
  return n;
}

std::optional<UiNode> nodeOf(GameObject& o) {
  std::vector<GameObject*> chain;  // o up to, not including, the canvas object
  Canvas* canvas = nullptr;
  for (GameObject* g = &o; g; g = g->parent()) {
    if (auto* c = g->get<Canvas>(); c && c->enabled()) {
      canvas = c;
      break;
    }
    chain.push_back(g);
  }
  if (!canvas) return std::nullopt;
  CanvasSpace space = canvasSpaceOf(o);
  if (!space.valid()) return std::nullopt;
  UiNode n = rootNode(*canvas, space);
  // The chain was gathered from o upwards, and childNode needs a finished parent, so it is placed
  // in reverse.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) n = childNode(**it, n);
  return n;
}

namespace {
void walk(const UiNode& n, const ClipMap& clips, Visitor& v) {
  v.node(n);
  for (auto& ch : n.object->children()) {
    if (!ch->activeInHierarchy()) continue;
    if (auto* c = ch->get<Canvas>(); c && c->enabled()) continue;
    UiNode cn = childNode(*ch, n);
    bool cut = false;
    if (auto it = clips.find(ch.get()); it != clips.end()) {
      RectTransform* vp = it->second->viewportRect();
      // The viewport is placed through its own chain of ancestors. Its bounds are upright, so a
      // rotated viewport cuts to its bounding box. A viewport that cannot be placed leaves the
      // content uncut.
      if (auto vn = vp ? nodeOf(vp->go()) : std::nullopt) {
        Rect r = vn->screenBounds();
        cn.clip = cn.clipped ? intersect(cn.clip, r) : r;
        cn.clipped = cut = true;
        v.clipPush(cn.clip);
      }
    }
    walk(cn, clips, v);
    // Popped only when pushed, so the visitor's pushes and pops stay paired.
    if (cut) v.clipPop();
  }
}
}  // namespace

void walkCanvas(Canvas& c, const CanvasSpace& space, const ClipMap& clips, Visitor& v) {
  if (!c.isActiveAndEnabled() || !space.valid()) return;
  walk(rootNode(c, space), clips, v);
}

}  // namespace eng::ui
