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
  // The object's own name is the save key, so renaming the object changes which saved value hides
  // it.
  if (eng::prefs().getInt(go().name) == 1) go().setActive(false);
}

// The locker is tapped as a button is: a press inside its collider that no panel or button
// took, released (not cancelled) inside it again.
void Slot3Locker::update() {
  eng::Engine& e = eng::engine();
  const eng::Input& in = e.input();
  if (in.pointerDown()) pressed_ = !eng::UiSystem::pressTaker(e) && covers(in.pointerPosition());
  if (!in.pointerUp()) return;
  bool tapped = pressed_ && !in.pointerCancelled() && covers(in.pointerPosition());
  pressed_ = false;
  if (tapped) Callingbtn();
}

bool Slot3Locker::covers(eng::Vec2 screen) const {
  eng::Camera* cam = eng::engine().mainCamera();
  auto* area = get<eng::Collider2D>();
  auto b = area && cam ? area->bounds() : std::nullopt;
  return b && b->contains(cam->screenToWorld(screen));
}

void Slot3Locker::Callingbtn() {
  Scene2* s = Scene2::Instance.get();
  if (!s) return eng::log::error("Slot3Locker: no claw scene controller");
  s->MenuButtonFunction();
  s->showStore();
}

}  // namespace game
