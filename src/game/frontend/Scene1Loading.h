// A loading cover laid over a scene: each time its object becomes active it fills its bar in
// 4 s with a medium rectangle up, asks for the mediation interstitial at half bar, then
// takes the rectangle down and hides itself. It loads no scene.
#pragma once
#include "engine/component.h"

namespace eng {
class Image;
}

namespace game {

class Scene1Loading : public eng::Component {
  ENG_COMPONENT(Scene1Loading)
 public:
  eng::Ref<eng::Image> fillBar;    // drawn by fill amount, 0 empty .. 1 full
  eng::Ref<eng::Image> loading;    // the plain loading picture
  eng::Ref<eng::Image> loadingAd;  // the picture shown when the device is online

  void describe(eng::Fields& f) override;

  // The second half of the bar; the cover hides itself when it is full.
  void ComplateLoading();

  static constexpr float kHalfTime = 2;  // seconds per half of the bar

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  void FillBarFilling();
  void setFill(float v);
};

// Shows or hides a loading picture: its object and its image together.
void showLoadingPicture(eng::Image* img, bool on);

}  // namespace game
