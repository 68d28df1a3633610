/*
 * Hands a back press to the Scene2 on the same object, if any.
 */
#include "game/claw/ClawBackKey.h"

#include "engine/engine.h"
#include "game/claw/Scene2.h"

namespace game {

void ClawBackKey::update() {
  if (!eng::engine().input().backPressed()) return;
  if (Scene2* s = get<Scene2>()) s->back();
}

}  // namespace game
