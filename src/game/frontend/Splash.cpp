/*
 * The wait is a coroutine begun in start, so frames go on being drawn until it ends.
 */
#include "game/frontend/Splash.h"

#include "engine/engine.h"
#include "engine/registry.h"

namespace game {

ENG_REGISTER_COMPONENT(Splash)

void Splash::start() { startRoutine(waitThenLoad()); }

eng::Routine Splash::waitThenLoad() {
  co_await eng::Wait{5.0f};
  eng::engine().loadScene("SampleScene");
}

}  // namespace game
