// The loading scene's controller: a 4 s bar in two linear halves with the medium-rectangle
// advert up meanwhile, the interstitial break at half bar (after the second half has begun,
// so the scene change never waits for it), then the scene GameManager.sceneNumber names.
// Online, the advert-framed picture replaces the plain one.
#pragma once
#include "engine/component.h"

namespace eng {
class Image;
}

namespace game {

class loadingSCene : public eng::Component {
  ENG_COMPONENT(loadingSCene)
 public:
  eng::Ref<eng::Image> fillBar;
  eng::Ref<eng::Image> loading;
  eng::Ref<eng::Image> loadingAd;

  void describe(eng::Fields& f) override;
  void ComplateLoading();

 protected:
  void awake() override;
  void start() override;

 private:
  void FillBarFilling();
};

}  // namespace game
