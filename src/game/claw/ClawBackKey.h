// The back key in the claw scene, on the object that holds Scene2: it closes the top open
// panel by pressing that panel's close control, or opens the menu when no panel is open
// (Scene2::back). A panel without a usable close control (the completion panels, the
// loading cover) keeps the key from doing anything.
#pragma once
#include "engine/component.h"

namespace game {

class ClawBackKey : public eng::Component {
  ENG_COMPONENT(ClawBackKey)
 protected:
  void update() override;
};

}  // namespace game
