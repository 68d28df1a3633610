// The claw's cable: stretches its object's sprite from just above the claw up to a fixed
// height inside the cabinet's marquee, so it neither ends in mid-air nor pokes out above.
#pragma once
#include "engine/component.h"

namespace game {

class ClawCable : public eng::Component {
  ENG_COMPONENT(ClawCable)
 public:
  float topY = 10;           // world height where the cable hangs from
  float bottom = 0.5f;       // where it meets the claw, above the claw's origin
  float spriteLength = 4;    // the sprite's height at scale 1, world units

  void describe(eng::Fields& f) override;

 protected:
  void lateUpdate() override;

 private:
  // What the last write was worked out from: while none of it changed, neither would the cable.
  struct Basis {
    const eng::GameObject* claw = nullptr;
    unsigned clawVersion = 0, ownVersion = 0;
    float topY = 0, bottom = 0, spriteLength = 0;
    bool operator==(const Basis&) const = default;
  };
  Basis written_;
  bool hasWritten_ = false;
};

}  // namespace game
