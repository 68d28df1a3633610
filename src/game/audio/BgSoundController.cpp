#include "game/audio/BgSoundController.h"

#include "engine/first_instance.h"

namespace game {

const eng::Single<BgSoundController> BgSoundController::instance{};

// A later copy is off at once, so its own audio source never plays.
void BgSoundController::awake() { eng::keepFirstInstance(*this, instance, {.copyOffAtOnce = true}); }

}  // namespace game
