// The start-up component: loads "MainMenu" 4 s after it starts and asks for the app-open
// advert at 6 s (which happens only while this component still exists, so scenes put it on
// an object kept across loads). StartWithoutOpenAd is the variant without the advert.
#pragma once
#include "engine/component.h"

namespace game {

class Loading : public eng::Component {
  ENG_COMPONENT(Loading)
 public:
  void describe(eng::Fields& f) override;
  void StartWithoutOpenAd();
  void ShowOpenAd();
  void ChangeScene();

 protected:
  void start() override;
};

}  // namespace game
