// The start-up component: loads "MainMenu" 4 s after it starts and asks for the app-open
// advert at 6 s (which happens only while this component still exists, so scenes put it on
// an object kept across loads). StartWithoutOpenAd is the variant without the advert. On a
// later visit to the start-up screen its object is a second copy of the kept service, which
// goes at once: the calls then run on the service that stays.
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

 private:
  bool guest_ = false;  // added to the kept service for a later visit; leaves after its calls
};

}  // namespace game
