/*
 * Turns a normalized scroll position into an offset of the content. Drags and the described
 * operation change that position and then call apply, which measures both rectangles afresh, so
 * repeating it moves nothing further. Enabling and disabling only register the component with the
 * UI system, whose layout pass calls apply again.
 */
#include "engine/ui/scroll_rect.h"
#include "engine/ui/ui_system.h"

#include <algorithm>

#include "engine/ui/rect_transform.h"

namespace eng {

void ScrollRect::describe(Fields& f) {
  f.field("content", content);
  f.field("viewport", viewport);
  f.field("verticalNormalizedPosition", verticalNormalizedPosition);
  f.op("setVerticalNormalizedPosition",
       std::function<void(float)>([this](float n) { setVerticalNormalizedPosition(n); }));
}

void ScrollRect::setVerticalNormalizedPosition(float n) {
  verticalNormalizedPosition = std::clamp(n, 0.f, 1.f);
  apply();
}

RectTransform* ScrollRect::viewportRect() const {
  if (RectTransform* v = viewport.get()) return v;
  return get<RectTransform>();
}

float ScrollRect::scrollableHeight() const {
  RectTransform* c = content.get();
  RectTransform* v = viewportRect();
  if (!c || !v) return 0;
  return std::max(0.f, c->rect().h - v->rect().h);
}

void ScrollRect::apply() {
  RectTransform* c = content.get();
  RectTransform* v = viewportRect();
  if (!c || !v || c == v) return;
  verticalNormalizedPosition = std::clamp(verticalNormalizedPosition, 0.f, 1.f);
  Rect cr = c->rect(), vr = v->rect();
  // Position 1 lines the tops up, 0 the bottoms; content that fits stays at the top.
  float extra = std::max(0.f, cr.h - vr.h);
  // Content 500 high in a viewport of 200 leaves 300 extra; position 0.25 puts its top 225 above
  // the viewport's top.
  float top = vr.y - (1 - verticalNormalizedPosition) * extra;
  c->anchoredPosition.y += top - cr.y;
}

void ScrollRect::dragBy(float dy) {
  float extra = scrollableHeight();
  // Content that fits has nothing to scroll, and dividing by its 0 must be avoided.
  if (extra <= 0) return;
  setVerticalNormalizedPosition(verticalNormalizedPosition + dy / extra);
}

void ScrollRect::onEnable() { uiElementEnabled(*this, UiRole::Scroll); }
void ScrollRect::onDisable() { uiElementDisabled(*this); }

}  // namespace eng
