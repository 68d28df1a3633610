// Something drawn with a sprite and a tint: SpriteRenderer in the world, Image in the UI.
// Animators, tweens and game code reach either through this base.
#pragma once
#include "engine/assets.h"
#include "engine/component.h"

namespace eng {

class Graphic : public Component {
 public:
  Sprite sprite;
  Color color = Color::white();
};

}  // namespace eng
