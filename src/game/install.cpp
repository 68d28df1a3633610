#include "game/install.h"

#include "game/audio/SoundManager.h"
#include "game/state/keys.h"

namespace game {

void install() {
  keys::hookSave();
  SoundManager::installClickSound();
}

}  // namespace game
