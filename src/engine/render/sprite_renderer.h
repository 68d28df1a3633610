// A sprite in the world, drawn through the main camera: world size from the sprite's
// design size and pixels per unit times the object's scale, rotated about the sprite's pivot.
#pragma once
#include "engine/render/graphic.h"

namespace eng {

class SpriteRenderer : public Graphic {
  ENG_COMPONENT(SpriteRenderer)
 public:
  int sortingOrder = 0;  // higher draws on top; every world layer stays below the UI
  bool flipX = false, flipY = false;
  bool extendToScreen = false;  // a backdrop: mirrored copies run it on to the screen's edges

  void describe(Fields& f) override;
};

class DrawList;
// Every enabled sprite of the loaded scenes through the main camera (Engine::collectDrawList).
void drawWorldSprites(Engine& e, DrawList& list);

}  // namespace eng
