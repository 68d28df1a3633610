// A control that sits beside a partner while the partner shows, and moves to aloneX (its
// anchored x) once the partner is hidden: the hatched egg's Collect button, centred when the
// open-now button has gone with the countdown. Its scene position is the paired one.
#pragma once
#include "engine/component.h"

namespace game {

class CentreWhenAlone : public eng::Component {
  ENG_COMPONENT(CentreWhenAlone)
 public:
  eng::Ref<eng::GameObject> partner;
  float aloneX = 0;

  void describe(eng::Fields& f) override;

 protected:
  void start() override;
  void lateUpdate() override;

 private:
  float pairedX_ = 0;
};

}  // namespace game
