// A start-up screen that waits 5 s and then loads the scene named "SampleScene".
#pragma once
#include "engine/component.h"
#include "engine/routine.h"

namespace game {

class Splash : public eng::Component {
  ENG_COMPONENT(Splash)
 protected:
  void start() override;

 private:
  eng::Routine waitThenLoad();
};

}  // namespace game
