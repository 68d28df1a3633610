#include "game/claw/Slot3Locker.h"

#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/collider2d.h"
#include "engine/prefs.h"
#include "engine/ui/ui_system.h"
#include "game/claw/Scene2.h"

namespace game {

void Slot3Locker::describe(eng::Fields& f) { f.op("Callingbtn", [this] { Callingbtn(); }); }

void Slot3Locker::start() {
  if (eng::prefs().getInt(go().name) == 1) go().setActive(false);
}

// A press inside the locker's collider that no panel or button took is its tap.
void Slot3Locker::update() {
  eng::Engine& e = eng::engine();
  if (!e.input().pointerDown()) return;
  if (eng::UiSystem::pressTaker(e)) return;
  eng::Camera* cam = e.mainCamera();
  auto* area = get<eng::Collider2D>();
  auto b = area && cam ? area->bounds() : std::nullopt;
  if (b && b->contains(cam->screenToWorld(e.input().pointerPosition()))) Callingbtn();
}

void Slot3Locker::Callingbtn() {
  Scene2* s = Scene2::Instance.get();
  if (!s) return eng::log::error("Slot3Locker: no claw scene controller");
  s->MenuButtonFunction();
  s->showStore();
}

}  // namespace game
