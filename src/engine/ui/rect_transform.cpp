/*
 * Works out UI rectangles from anchors, pivot, offset and size. rect() climbs through the parents
 * on each call and keeps no result, so it follows field changes at once, at a cost that grows with
 * depth. Those rectangles are in reference units; the screen versions go through the node that
 * ui::nodeOf finds.
 */
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

#include "engine/ui/canvas.h"
#include "engine/ui/ui_walk.h"

namespace eng {

void RectTransform::describe(Fields& f) {
  f.field("anchorMin", anchorMin);
  f.field("anchorMax", anchorMax);
  f.field("pivot", pivot);
  f.field("anchoredPosition", anchoredPosition);
  f.field("sizeDelta", sizeDelta);
}

namespace {
Rect canvasRect(const GameObject& o) {
  Vec2 size = ui::canvasSpaceOf(o).size;
  return {0, 0, size.x, size.y};
}
bool isCanvasRoot(const GameObject& o) {
  auto* c = o.get<Canvas>();
  return c && c->enabled();
}
// The rectangle an object's children lay out in.
Rect innerRect(const GameObject& o) {
  if (isCanvasRoot(o)) return canvasRect(o);
  if (auto* rt = o.get<RectTransform>()) return rt->rect();
  // An object without a RectTransform is transparent to layout: its children use the nearest
  // rectangle above it.
  if (GameObject* p = o.parent()) return innerRect(*p);
  return canvasRect(o);
}
}  // namespace

Rect RectTransform::rectIn(const Rect& p) const {
  if (isCanvasRoot(go())) return canvasRect(go());
  float x0 = p.x + anchorMin.x * p.w, y0 = p.y + anchorMin.y * p.h;
  float x1 = p.x + anchorMax.x * p.w, y1 = p.y + anchorMax.y * p.h;
  // sizeDelta is added to the span between the anchors. In a 720 wide parent, anchors 0 to 1 with
  // sizeDelta.x -40 give 680; with pivot 0.5 and no offset, x is 360 - 340 = 20.
  float w = x1 - x0 + sizeDelta.x, h = y1 - y0 + sizeDelta.y;
  float px = x0 + (x1 - x0) * pivot.x + anchoredPosition.x;
  float py = y0 + (y1 - y0) * pivot.y + anchoredPosition.y;
  return {px - w * pivot.x, py - h * pivot.y, w, h};
}

Rect RectTransform::parentRect() const {
  GameObject* p = go().parent();
  // A canvas's direct children get a frame chosen for this element, not simply the canvas
  // rectangle.
  if (p && isCanvasRoot(*p)) return ui::canvasFrame(ui::canvasSpaceOf(go()), *this);
  return p ? innerRect(*p) : canvasRect(go());
}

Rect RectTransform::rect() const { return rectIn(parentRect()); }

Rect RectTransform::screenRect() const {
  auto n = ui::nodeOf(go());
  // An element with no node gives an empty rectangle, so callers can't tell that from a real one
  // of zero size.
  return n ? n->screenBounds() : Rect{};
}

Vec2 RectTransform::screenCenter() const {
  auto n = ui::nodeOf(go());
  return n ? n->screenPoint(n->rect.center()) : Vec2{};
}

void RectTransform::setSize(Vec2 size) {
  Rect p = parentRect();
  // The reverse of the size sum in rectIn: 680 wanted across a 720 span stores -40. The pivot
  // point doesn't depend on sizeDelta, so the element grows or shrinks around it.
  sizeDelta = {size.x - (anchorMax.x - anchorMin.x) * p.w, size.y - (anchorMax.y - anchorMin.y) * p.h};
}

void RectTransform::setHeight(float h) {
  Rect p = parentRect();
  sizeDelta.y = h - (anchorMax.y - anchorMin.y) * p.h;
}

Canvas* RectTransform::canvas() const { return ui::canvasOf(go()); }

void RectTransform::onEnable() { uiElementEnabled(*this, UiRole::Rect); }
void RectTransform::onDisable() { uiElementDisabled(*this); }
void RectTransform::onDestroy() { uiElementDisabled(*this); }

}  // namespace eng
