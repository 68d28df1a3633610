// A sprite (or, without one, a plain rectangle) filling its RectTransform, tinted by color.
#pragma once
#include "engine/render/graphic.h"
#include "engine/enum_names.h"

namespace eng {

class Image : public Graphic {
  ENG_COMPONENT(Image)
 public:
  enum class Type { Simple, Sliced, Filled, Mirrored };
  ENG_ENUM_NAMES_MEMBER(Type, Mirrored, "Simple", "Sliced", "Filled", "Mirrored")

  // Scene files: "Simple", "Sliced" (9-slice), "Filled", "Mirrored" (a backdrop: the picture
  // at its design size in reference pixels, centred, and copies of it mirrored at each edge
  // over the rest of the rectangle, so the art runs on to a screen of any shape).
  Type imageType = Type::Simple;
  float fillAmount = 1;           // Filled: the part shown, 0..1, growing from the left
  bool preserveAspect = false;    // fit the sprite's aspect inside the rectangle
  bool raycastTarget = true;      // takes presses (and blocks what lies under it)
  // The press area, grown around the rectangle's centre to at least this size (reference
  // pixels) where the art must stay smaller than a fingertip; zero keeps the rectangle.
  Vec2 minHitSize{0, 0};

  void describe(Fields& f) override;
  void setFillAmount(float f);

 protected:
  void onEnable() override;
  void onDisable() override;
};

}  // namespace eng
