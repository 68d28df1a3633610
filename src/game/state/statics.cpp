/*
 * Resets the game manager, whose reset also clears activeReward, then the sound counter.
 */
#include "game/state/statics.h"

#include "game/audio/SoundManager.h"
#include "game/state/GameManager.h"

namespace game {

void resetStatics() {
  GameManager::resetForTests();
  SoundManager::counter = 0;
}

}  // namespace game
