// The back key in the claw scene: it closes the top open panel by pressing that panel's
// close control, or opens the menu when no panel is open. The panels are the objects the
// scene's Scene2 refers to that sit directly on a canvas; a panel without a usable close
// control (the completion panels, the loading cover) keeps the key from doing anything.
#pragma once
#include <vector>

#include "engine/component.h"

namespace eng {
class Button;
}

namespace game {

class ClawBackKey : public eng::Component {
  ENG_COMPONENT(ClawBackKey)
 public:
  // The open panel drawn on top, or null.
  static eng::GameObject* topOpenPanel();
  // The close control the back key would press on a panel, or null.
  static eng::Button* closeControl(eng::GameObject& panel);
  // What the key does now; false when it does nothing.
  static bool press();

 protected:
  void update() override;
};

}  // namespace game
