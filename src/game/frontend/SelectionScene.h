// The machine-selection screen: machines unlocked by video show as unlocked when it opens,
// a machine button sets GameManager.lv, holds every control of the screen off and fills the
// bar for 2 s before the claw-machine scene. The back key returns to the main menu.
#pragma once
#include <vector>

#include "engine/component.h"

namespace eng {
class Image;
}

namespace game {

class SelectionScene : public eng::Component {
  ENG_COMPONENT(SelectionScene)
 public:
  eng::Ref<eng::Image> FillingBar;
  // The machines' video offers; used only by the scene itself.
  std::vector<eng::Ref<eng::GameObject>> VideoButtons;

  void describe(eng::Fields& f) override;
  void selction(int temp);
  void ComplateLoading();

 protected:
  void start() override;
  void update() override;

 private:
  bool chosen_ = false;
};

}  // namespace game
