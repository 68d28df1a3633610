/*
 * Runs a drag as a small state machine in update(): a press inside the grab box starts it, held
 * frames move the object, and release tweens it back to home_. Positions are compared in world
 * units through the main camera.
 */
#include "game/frontend/DragAndReturn.h"

#include <cmath>

#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/ui/ui_system.h"

namespace game {

void DragAndReturn::describe(eng::Fields& f) {
  f.field("grabSize", grabSize);
  f.field("returnTime", returnTime);
}

// Taken once, so grabbing the object again on its way back doesn't shift its home.
void DragAndReturn::start() { home_ = go().position(); }

eng::Vec2 DragAndReturn::pointerWorld() const {
  eng::Camera* cam = eng::engine().mainCamera();
  eng::Vec2 p = eng::engine().input().pointerPosition();
  return cam ? cam->screenToWorld(p) : p;
}

void DragAndReturn::update() {
  eng::Engine& e = eng::engine();
  const eng::Input& in = e.input();
  if (in.pointerDown() && !dragging_) {
    eng::Vec2 p = pointerWorld();
    eng::Vec3 at = go().position();
    bool inside = std::abs(p.x - at.x) <= grabSize.x / 2 && std::abs(p.y - at.y) <= grabSize.y / 2;
    if (inside && !eng::UiSystem::pressTaker(e)) {
      dragging_ = true;
      // Stops a return still under way, which would pull against the finger.
      e.tweens().kill(go());
      // Keeps the grabbed point under the finger: an object at x 3 pressed at 3.4 stores -0.4, and
      // a pointer at 5 then puts it at 4.6.
      grabOffset_ = {at.x - p.x, at.y - p.y};
    }
  }
  if (!dragging_) return;
  if (in.pointerHeld() || in.pointerUp()) {
    eng::Vec2 p = pointerWorld();
    go().setPosition({p.x + grabOffset_.x, p.y + grabOffset_.y, home_.z});
  }
  if (!in.pointerHeld()) letGo();
}

void DragAndReturn::letGo() {
  dragging_ = false;
  eng::engine().tweens().move(go(), home_, returnTime).setEase(eng::Ease::OutBack);
}

// Disabled in mid-drag, the object goes straight home without the tween.
void DragAndReturn::onDisable() {
  if (!dragging_) return;
  dragging_ = false;
  go().setPosition(home_);
}

}  // namespace game
