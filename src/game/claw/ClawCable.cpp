/*
 * Rescales and recentres the cable after the claw moves, skipping frames where nothing it depends
 * on changed.
 */
#include "game/claw/ClawCable.h"

#include <algorithm>

namespace game {

void ClawCable::describe(eng::Fields& f) {
  f.field("topY", topY);
  f.field("bottom", bottom);
  f.field("spriteLength", spriteLength);
}

void ClawCable::lateUpdate() {
  eng::GameObject* claw = go().parent();
  if (!claw || spriteLength <= 0) return;
  Basis now{claw, claw->transformVersion(), go().transformVersion(), topY, bottom, spriteLength};
  if (hasWritten_ && now == written_) return;
  float length = std::max(0.f, topY - (claw->position().y + bottom));
  // With topY 10, bottom 0.5, spriteLength 4 and the claw at y 3, length is 6.5, the scale 1.625
  // and the local centre 3.75.
  go().setLocalScale({go().localScale().x, length / spriteLength});
  go().setLocalPosition({0, bottom + length / 2, go().localPosition().z});
  // Reread because the two writes above can change it.
  now.ownVersion = go().transformVersion();
  written_ = now;
  hasWritten_ = true;
}

}  // namespace game
