// Buttons that leave a screen: SelectAscene(n) routes to scene n after 0.5 s; rate_us opens
// the game's store page.
#pragma once
#include "engine/component.h"

namespace game {

class NextSceneCalling : public eng::Component {
  ENG_COMPONENT(NextSceneCalling)
 public:
  void describe(eng::Fields& f) override;
  void SelectAscene(int temp);
  void CAllingnextScene2();
  void rate_us();
  void AnalyticalCalling() {}
};

}  // namespace game
