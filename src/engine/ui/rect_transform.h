// A UI object's rectangle, relative to its parent's rectangle (the canvas at the root).
//
// Coordinates are reference pixels with the origin at the top left and y pointing DOWN, the
// same as screen pixels, eng::Rect, scripted taps and the scene dump:
//   anchorMin/anchorMax  0..1 of the parent's rectangle; (0, 0) top left, (1, 1) bottom right.
//                        Equal anchors pin a point, different ones stretch between them.
//   pivot                0..1 of this rectangle; (0, 0) top left. anchoredPosition places it,
//                        and rotation and scale turn and grow the rectangle around it.
//   anchoredPosition     offset of the pivot from the anchor point (+y moves down).
//   sizeDelta            size minus the size of the anchor box (the size itself when the
//                        anchors are equal; the inset, negative, when they stretch).
// The GameObject's rotation (counter-clockwise on screen) and scale are applied around the
// pivot, to this object and its children; the GameObject's position is not used here.
// An object without a RectTransform under a canvas fills its parent's rectangle.
#pragma once
#include "engine/component.h"

namespace eng {

class Canvas;

class RectTransform : public Component {
  ENG_COMPONENT(RectTransform)
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{0, 0};
  Vec2 sizeDelta{100, 100};

  void describe(Fields& f) override;

  // In reference pixels of the canvas, before rotation and scale.
  Rect rect() const;
  Rect rectIn(const Rect& parent) const;
  Rect parentRect() const;
  // Screen pixels: the bounds of the drawn (rotated, scaled) rectangle, and its centre.
  // Both are empty/zero outside an enabled canvas.
  Rect screenRect() const;
  Vec2 screenCenter() const;
  // Sets sizeDelta so the rectangle has this size under the current anchors.
  void setSize(Vec2 size);
  void setHeight(float h);
  Canvas* canvas() const;

 protected:
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;
};

}  // namespace eng
