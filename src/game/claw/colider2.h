// The claw's grab sensor, on the object "detector": the first contact of a drop ends the
// descent. An egg is taken between the jaws; the floor ("table") means an empty grab.
// Either way the jaws close and the claw rises.
#pragma once
#include <functional>

#include "engine/component.h"

namespace game {

class colider2 : public eng::Component {
  ENG_COMPONENT(colider2)
 public:
  static constexpr float kJawTurn = 62.61f;  // degrees each jaw turns to close
  static constexpr float kJawCloseTime = 1;

  void onTriggerEnter2D(eng::Collider2D& other) override;

 private:
  void touchedFloor();
  void touchedEgg(eng::GameObject& egg);
  void attach(eng::GameObject& egg);
  // Switches off the sensor, the jaws' colliders and the claw's animator.
  void disarm();
  void closeJaws(std::function<void()> whenClosed);
};

}  // namespace game
