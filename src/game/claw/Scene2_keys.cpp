// Scene2: the keyboard. An arrow key takes the handle as a press on it does and steers
// towards its side until let go; space or down presses the drop button through the UI, so
// the button's input switch and look hold for keys as they do for the pointer.
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_system.h"
#include "game/claw/Scene2.h"
#include "game/scenes/claw_machine.h"

namespace game {

namespace names = scenes::claw_machine;

void Scene2::keyboard() {
  eng::Engine& e = eng::engine();
  const eng::Input& in = e.input();
  auto down = [&](eng::Key k) { return in.keyHeld(k) || in.keyPressed(k); };
  int side = (down(eng::Key::Right) ? 1 : 0) - (down(eng::Key::Left) ? 1 : 0);
  bool pointerSteering = movemnetOfHandling && !keySteering_;
  if (side != 0 && Handle && !pointerSteering && !isMovingHorizontal) {
    if (!keySteering_ || !movemnetOfHandling) {
      keySteering_ = true;
      movemnetOfHandling = true;
      setHudInput(false);
    }
    eng::Vec3 h = Handle->position();
    steer({h.x + float(side), h.y});
  } else if (keySteering_ && (side == 0 || isMovingHorizontal)) {
    keySteering_ = false;
    releaseHandle();
  }
  if (!in.keyPressed(eng::Key::Space) && !in.keyPressed(eng::Key::Down)) return;
  auto* ui = e.findSubsystem<eng::UiSystem>();
  eng::GameObject* drop = eng::findObject(names::DownMovement);
  if (auto* b = drop ? drop->get<eng::Button>() : nullptr; b && ui) ui->pressButton(*b);
}

}  // namespace game
