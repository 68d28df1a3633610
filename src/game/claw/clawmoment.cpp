/*
 * Latches isMoving on press and clears it on release, setting the body's velocity on the fixed
 * steps between.
 */
#include "game/claw/clawmoment.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/time.h"

namespace game {

void clawmoment::describe(eng::Fields& f) { f.field("isMoving", isMoving); }

void clawmoment::fixedUpdate() {
  const eng::Input& in = eng::engine().input();
  if (in.pointerDown()) {
    eng::log::info("down");
    isMoving = true;
  }
  // Tested after the press, so a press and release seen in one step leave isMoving false and set
  // no velocity.
  if (in.pointerUp()) {
    eng::log::info("up");
    isMoving = false;
  } else if (isMoving) {
    if (auto* rb = get<eng::Rigidbody2D>()) rb->setVelocity(go().right() * (eng::Time::kFixedStep * 100));
  }
}

}  // namespace game
