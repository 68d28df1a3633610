// Shows a control as unlocked once any of its saved keys reads 1: makes its button
// interactable, switches its animator on and hides its lock picture. It checks when it
// starts and again after every granted rewarded video, so an unlock earned on the screen
// shows at once.
#pragma once
#include <string>
#include <vector>

#include "engine/component.h"

namespace eng {
class Animator;
class Button;
}  // namespace eng

namespace game {

class SavedKeyUnlock : public eng::Component {
  ENG_COMPONENT(SavedKeyUnlock)
 public:
  std::vector<std::string> keys;  // empty: the object's own name
  eng::Ref<eng::Button> button;      // null: the Button on this object
  eng::Ref<eng::Animator> animator;  // null: the Animator on this object
  eng::Ref<eng::GameObject> lockIcon;  // hidden once unlocked; may be null

  void describe(eng::Fields& f) override;
  bool unlocked() const;
  // Applies the unlocked look when a key reads 1; nothing otherwise.
  void check();

 protected:
  void start() override;
  void update() override;
  void onDestroy() override;

 private:
  int subscription_ = -1;
  std::shared_ptr<bool> recheck_ = std::make_shared<bool>(false);
};

}  // namespace game
