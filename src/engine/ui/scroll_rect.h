// A vertical scroll view: content, taller than the viewport, is moved by dragging and drawn
// cut to the viewport. verticalNormalizedPosition is the truth: 1 shows the content's top,
// 0 its bottom. Code may set it at any time; the layout pass moves the content to it.
// A drag that starts on a button inside the content scrolls and cancels that button's click.
#pragma once
#include "engine/component.h"

namespace eng {

class RectTransform;

class ScrollRect : public Component {
  ENG_COMPONENT(ScrollRect)
 public:
  Ref<RectTransform> content;
  Ref<RectTransform> viewport;  // null: this object's rectangle
  float verticalNormalizedPosition = 1;

  void describe(Fields& f) override;

  void setVerticalNormalizedPosition(float n);
  RectTransform* viewportRect() const;
  // How far the content can move, reference pixels; 0 when it fits the viewport.
  float scrollableHeight() const;
  // Moves the content to verticalNormalizedPosition.
  void apply();
  // A drag of dy reference pixels (+ = down, which shows more of the top).
  void dragBy(float dy);

 protected:
  void onEnable() override;
  void onDisable() override;
};

}  // namespace eng
