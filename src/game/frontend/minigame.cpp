/*
 * Lets the player dress two egg layers from two option panels. intitialbuttons shows one panel,
 * selection copies the pressed option's sprite to that panel's layer and sets che1 or che2, and
 * update reveals nextbutton when both are set.
 */
#include "game/frontend/minigame.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/image.h"
#include "game/frontend/flow.h"
#include "game/scenes/egg_decoration.h"

namespace game {

void minigame::describe(eng::Fields& f) {
  f.field("Button1", Button1);
  f.field("Button2", Button2);
  f.field("nextbutton", nextbutton);
  f.field("che1", che1);
  f.field("che2", che2);
  f.field("finalche1", finalche1);
  f.op("intitialbuttons", std::function<void(int)>([this](int n) { intitialbuttons(n); }));
  f.op("selection", std::function<void(int)>([this](int n) { selection(n); }));
  f.op("nextbuttoncalling", [this] { nextbuttoncalling(); });
}

void minigame::start() { flow::setCameraAspect(); }

void minigame::update() {
  flow::forceOrientation(eng::Display::Orientation::Portrait);
  // finalche1 is a one-shot: clearing it keeps nextbutton from being switched on again every
  // frame.
  if (che1 && che2 && finalche1) {
    finalche1 = false;
    if (nextbutton) nextbutton->setActive(true);
  }
}

void minigame::intitialbuttons(int temp) {
  // Any other number leaves both panels as they are.
  if (temp != 1 && temp != 2) return;
  if (Button1) Button1->setActive(temp == 1);
  if (Button2) Button2->setActive(temp == 2);
}

void minigame::selection(int temp) {
  // The panel is told by Button1's own active flag; whenever that is off or Button1 is null, the
  // press counts for the second.
  bool first = Button1 && Button1->activeSelf();
  if (first) che1 = true;
  else che2 = true;
  eng::GameObject* panel = first ? Button1.get() : Button2.get();
  std::string_view name = first ? scenes::egg_decoration::EggTexture : scenes::egg_decoration::EggSelected;
  eng::GameObject* target = eng::engine().find(name);
  auto* renderer = target ? target->get<eng::SpriteRenderer>() : nullptr;
  if (!renderer) return eng::log::error("minigame: no sprite renderer on " + std::string(name));
  // White leaves the sprite's own colours untinted.
  renderer->color = eng::Color::white();
  // Option n is child n - 1 of the panel's first child.
  eng::GameObject* options = panel && panel->childCount() > 0 ? panel->child(0) : nullptr;
  // Of 5 options, 3 picks child 2, while 0 and 6 give no option and reach the error below.
  eng::GameObject* option = options && temp >= 1 && temp <= int(options->childCount()) ? options->child(temp - 1) : nullptr;
  auto* picture = option ? option->get<eng::Image>() : nullptr;
  if (!picture) return eng::log::error("minigame: no option " + std::to_string(temp) + " on the panel showing");
  renderer->sprite = picture->sprite;
}

void minigame::nextbuttoncalling() { flow::routeTo(flow::kSelectionScene); }

}  // namespace game
