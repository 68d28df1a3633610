// A horizontal slider, left = minValue. Dragging the pointer across the track sets the value;
// every change (by the pointer or setValue) calls onValueChanged with the new value.
// The track is the parent rectangle of handleRect (else of fillRect, else the slider's own).
// The layout pass stretches fillRect to the value and moves handleRect's anchors to it.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/component.h"

namespace eng {

class RectTransform;

class Slider : public Component {
  ENG_COMPONENT(Slider)
 public:
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  float minValue = 0;
  float maxValue = 1;
  float value = 0;
  bool interactable = true;
  std::string label;  // its name to assistive technology ("Music volume")
  std::vector<OpBinding> onValueChanged;  // an operation taking a float gets the value

  void describe(Fields& f) override;

  void setValue(float v);             // clamps; notifies when it changes
  void setValueWithoutNotify(float v);
  float normalizedValue() const;
  void addListener(std::function<void(float)> fn) { listeners_.push_back(std::move(fn)); }
  void removeAllListeners() { listeners_.clear(); }
  RectTransform* trackRect() const;
  // Fill and handle to the current value.
  void applyVisuals();
  // Sets the value from a screen point over the track.
  void dragTo(Vec2 screen);

 private:
  std::vector<std::function<void(float)>> listeners_;

 protected:
  void onEnable() override;
  void onDisable() override;
};

}  // namespace eng
