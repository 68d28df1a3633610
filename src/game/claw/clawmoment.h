// A stand-alone steering helper: while the pointer is held it drives its own body along its
// right direction. Scenes may attach it; nothing else refers to it.
#pragma once
#include "engine/component.h"

namespace game {

class clawmoment : public eng::Component {
  ENG_COMPONENT(clawmoment)
 public:
  bool isMoving = false;

  void describe(eng::Fields& f) override;

 protected:
  void fixedUpdate() override;
};

}  // namespace game
