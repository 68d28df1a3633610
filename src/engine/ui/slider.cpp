/*
 * Keeps a value between two bounds and shows it through the x anchors of the fill and the handle.
 * A pointer position becomes a fraction of the track in dragTo and then a value in setValue, which
 * clamps it, updates the visuals and notifies.
 */
#include "engine/ui/slider.h"
#include "engine/ui/ui_system.h"

#include <algorithm>

#include "engine/ui/binding.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_walk.h"

namespace eng {

void Slider::describe(Fields& f) {
  f.field("fillRect", fillRect);
  f.field("handleRect", handleRect);
  f.field("minValue", minValue);
  f.field("maxValue", maxValue);
  f.field("value", value);
  f.field("interactable", interactable);
  f.field("label", label);
  f.field("onValueChanged", onValueChanged);
  f.op("setValue", std::function<void(float)>([this](float v) { setValue(v); }));
}

void Slider::setValueWithoutNotify(float v) {
  // The bounds may be given in reverse, but std::clamp needs the lower one first.
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  value = std::clamp(v, lo, hi);
  applyVisuals();
}

void Slider::setValue(float v) {
  float before = value;
  setValueWithoutNotify(v);
  // Compared after clamping, so dragging on past an end notifies nobody.
  if (value == before) return;
  float now = value;
  std::vector<OpBinding> bindings = onValueChanged;  // handlers may change the lists
  auto listeners = listeners_;
  for (const OpBinding& b : bindings) invokeBinding(b, now);
  for (auto& fn : listeners) fn(now);
}

float Slider::normalizedValue() const {
  // Reversed bounds work too: from 10 to 0, a value of 7.5 gives -2.5 / -10 = 0.25.
  float span = maxValue - minValue;
  return span == 0 ? 0 : std::clamp((value - minValue) / span, 0.f, 1.f);
}

RectTransform* Slider::trackRect() const {
  for (RectTransform* r : {handleRect.get(), fillRect.get()})
    if (r && r->go().parent())
      if (auto* p = r->go().parent()->get<RectTransform>()) return p;
  return get<RectTransform>();
}

void Slider::applyVisuals() {
  float t = normalizedValue();
  if (RectTransform* f = fillRect.get()) {
    f->anchorMin.x = 0;
    f->anchorMax.x = t;
  }
  if (RectTransform* h = handleRect.get()) h->anchorMin.x = h->anchorMax.x = t;
}

void Slider::dragTo(Vec2 screen) {
  RectTransform* track = trackRect();
  if (!track) return;
  auto node = ui::nodeOf(track->go());
  if (!node || node->rect.w <= 0) return;
  auto local = node->toLocal(screen);
  if (!local) return;
  // On a track starting at 100 and 200 wide, a point at 150 gives 0.25, which is 2.5 in a range of
  // 0 to 10.
  float t = std::clamp((local->x - node->rect.x) / node->rect.w, 0.f, 1.f);
  setValue(minValue + t * (maxValue - minValue));
}

void Slider::onEnable() { uiElementEnabled(*this, UiRole::Slider); }
void Slider::onDisable() { uiElementDisabled(*this); }

}  // namespace eng
