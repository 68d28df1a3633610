#include "game/audio/BgSoundController.h"

#include "engine/engine.h"
#include "engine/registry.h"

namespace game {

ENG_REGISTER_COMPONENT(BgSoundController)

eng::Ref<BgSoundController> BgSoundController::instance;

void BgSoundController::awake() {
  if (instance && instance.get() != this) {
    // Off at once, so its own audio source never plays, and out of every lookup at once;
    // freed at the end of the frame, since it is still being woken.
    gameObject()->setActive(false);
    eng::engine().destroy(gameObject());
    return;
  }
  instance = this;
  eng::engine().dontDestroyOnLoad(gameObject());
}

}  // namespace game
