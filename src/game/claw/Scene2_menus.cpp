// Scene2: the in-scene menu and settings, the ways out of the scene, the store-page link and
// the rewarded unlocks of egg slots 2 and 4.
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/button.h"
#include "game/ads/StorePage.h"
#include "game/claw/Scene2.h"
#include "game/frontend/flow.h"
#include "game/scenes/claw_machine.h"
#include "game/state/GameManager.h"
#include "game/state/keys.h"

namespace game {

namespace names = scenes::claw_machine;

void Scene2::describeMenuOps(eng::Fields& f) {
  f.op("MenuButtonFunction", [this] { MenuButtonFunction(); });
  f.op("MenuTableClose", [this] { MenuTableClose(); });
  f.op("SettingButtonFunction", [this] { SettingButtonFunction(); });
  f.op("SettingClose", [this] { SettingClose(); });
  f.op("BackBtn", [this] { BackBtn(); });
  f.op("ree", [this] { ree(); });
  f.op("ho", [this] { ho(); });
  f.op("rate", [this] { rate(); });
  f.op("callOFrewardedvideo", std::function<void(int)>([this](int t) { callOFrewardedvideo(t); }));
}

// ------------------------------------------------------------------ menu and settings

void Scene2::MenuButtonFunction() {
  claw::setButtonInput(CollectionButton.get(), false);
  claw::setButtonInput(MenuButton.get(), false);
  claw::setButtonInput(names::DownMovement, false);
  showPanel(MenuTable, true);
  isMovingHorizontal = true;
  movemnetOfHandling = false;
}

void Scene2::MenuTableClose() {
  claw::setButtonInput(CollectionButton.get(), true);
  claw::setButtonInput(MenuButton.get(), true);
  showPanel(MenuTable, false);
  isMovingHorizontal = false;
  movemnetOfHandling = true;
  claw::setButtonInput(names::DownMovement, true);
}

void Scene2::SettingButtonFunction() {
  showPanel(SettingPopUp, true);
  setMenuCloseInput(false);
}

void Scene2::SettingClose() {
  showPanel(SettingPopUp, false);
  setMenuCloseInput(true);
}

// ------------------------------------------------------------------ leaving the scene

void Scene2::BackBtn() { flow::routeTo(flow::kSelectionScene); }

// Replay and home switch their buttons off first, so a second tap does nothing. Both panels
// carry buttons of these names.
void Scene2::ree() {
  for (eng::GameObject* o : eng::engine().findAll(names::replay))
    if (auto* b = o->get<eng::Button>()) b->setEnabled(false);
  flow::routeTo(flow::kSelectionScene);
}

void Scene2::ho() {
  for (eng::GameObject* o : eng::engine().findAll(names::home))
    if (auto* b = o->get<eng::Button>()) b->setEnabled(false);
  flow::routeTo(flow::kMainMenuScene);
}

// Only an https store page opens.
void Scene2::rate() {
  std::string url = storePageURL();
  if (!url.empty() && url.rfind("https://", 0) != 0) {
    std::string shown;
    for (char c : url) shown += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
    eng::log::error("rate: the store page \"" + shown + "\" is not an https link; it is not opened");
    url.clear();
  }
  openStorePage(url);
}

// ------------------------------------------------------------------ rewarded unlocks

// 0: egg slot 2 (also closes the store and the menu); 2: egg slot 4. Both hand the claw back.
void Scene2::callOFrewardedvideo(int temp) {
  if (temp != 0 && temp != 2) return;
  reapplyRewardedSlot(temp);
  isMovingHorizontal = false;
  movemnetOfHandling = true;
  setMenuCloseInput(true);
  claw::setButtonInput(names::DownMovement, true);
}

void Scene2::reapplyRewardedSlot(int temp) {
  if (temp == 0) {
    eng::prefs().setInt(keys::eggdon1, 1);
    claw::setInteractable(storeButton(4), false);
    showPanel(StorePopUp, false);
    showPanel(MenuTable, false);
    eng::log::info("video add calling");
    claw::setButtonInput(CollectionButton.get(), true);
    claw::setButtonInput(MenuButton.get(), true);
  } else if (temp == 2) {
    eng::prefs().setInt(keys::eggdon3, 1);
    eng::log::info("video add calling");
  }
}

}  // namespace game
