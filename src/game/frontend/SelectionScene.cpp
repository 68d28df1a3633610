/*
 * Opens the unlocked machines on entry, then waits for a choice. selction records the machine and
 * disables the buttons but loads nothing; ComplateLoading, a separate op, fills the bar and
 * changes scene. chosen_ is set by a choice or the back key and never cleared, so back acts at
 * most once.
 */
#include "game/frontend/SelectionScene.h"

#include "engine/anim/animator.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/ads/Analytics.h"
#include "game/frontend/flow.h"
#include "game/scenes/machine_selection.h"
#include "game/state/GameManager.h"
#include "game/state/keys.h"

namespace game {

void SelectionScene::describe(eng::Fields& f) {
  f.field("FillingBar", FillingBar);
  f.field("VideoButtons", VideoButtons);
  f.op("selction", std::function<void(int)>([this](int n) { selction(n); }));
  f.op("ComplateLoading", [this] { ComplateLoading(); });
}

void SelectionScene::start() {
  flow::setCameraAspect();
  eng::Engine& e = eng::engine();
  // Machine 1 has no saved key checked here; a machine whose key is not 1 is left as the scene has
  // it.
  for (int n = 2; n <= 4; ++n) {
    if (eng::prefs().getInt(keys::buttonVideoIcon(n)) != 1) continue;
    eng::GameObject* machine = e.find(scenes::machine_selection::button(n));
    if (!machine) {
      eng::log::error("SelectionScene: no machine button " + scenes::machine_selection::button(n));
      continue;
    }
    // The first child is the one removed, so the order of children under a machine button matters.
    if (machine->childCount() > 0) e.destroy(machine->child(0));
    if (auto* b = machine->get<eng::Button>()) b->setInteractable(true);
    flow::setAnimatorOn(machine->get<eng::Animator>(), true);
  }
  Analytics::LogGamePlay("SelectionScene");
}

void SelectionScene::update() {
  flow::forceOrientation(eng::Display::Orientation::Portrait);
  // The back key leads home, unless a machine is already loading.
  if (eng::engine().input().backPressed() && !chosen_) {
    chosen_ = true;
    flow::routeTo(flow::kMainMenuScene);
  }
}

void SelectionScene::selction(int temp) {
  chosen_ = true;
  GameManager::Instance().lv = temp;
  for (int n = 1; n <= 4; ++n)
    if (eng::GameObject* machine = eng::engine().find(scenes::machine_selection::button(n)))
      if (auto* b = machine->get<eng::Button>()) b->setInteractable(false);
  // The chosen machine is on its way: back, rate and the unlock offers are held off too.
  for (eng::GameObject* o : eng::engine().allObjects())
    if (o->scene() == go().scene())
      for (eng::Button* b : o->getAll<eng::Button>()) b->setInteractable(false);
}

void SelectionScene::ComplateLoading() {
  eng::Image* bar = FillingBar.get();
  // Without a bar there is no tween to wait for, so the scene loads at once.
  if (!bar) {
    eng::engine().loadScene(flow::kClawScene);
    return;
  }
  flow::fill(*bar, 1.0f, 2.0f, [] { eng::engine().loadScene(flow::kClawScene); });
}

}  // namespace game
