/*
 * Runs a coroutine that waits without blocking frames, then changes scene.
 */
#include "game/frontend/Splash.h"

#include "engine/engine.h"

namespace game {

void Splash::start() { startRoutine(waitThenLoad()); }

eng::Routine Splash::waitThenLoad() {
  co_await eng::Wait{5.0f};
  eng::engine().loadScene("SampleScene");
}

}  // namespace game
