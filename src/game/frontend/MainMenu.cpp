#include "game/frontend/MainMenu.h"

#include "engine/anim/animator.h"
#include "engine/app_config.h"
#include "engine/device.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/notice.h"
#include "engine/prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/ads/Analytics.h"
#include "game/ads/MediationSdk.h"
#include "game/ads/StorePage.h"
#include "game/frontend/flow.h"
#include "game/rewards/DailyRewards.h"
#include "game/rewards/DailyRewardsInterface.h"
#include "game/scenes/main_menu.h"
#include "game/state/Accessibility.h"
#include "game/state/GameManager.h"
#include "game/state/keys.h"

namespace game {

namespace {
eng::Button* buttonOf(const eng::Ref<eng::GameObject>& o) { return o ? o->get<eng::Button>() : nullptr; }
eng::Animator* animatorOf(const eng::Ref<eng::GameObject>& o) { return o ? o->get<eng::Animator>() : nullptr; }
eng::Button* privacyButton() {
  eng::GameObject* o = eng::engine().find(scenes::main_menu::PrivacyPolicies);
  return o ? o->get<eng::Button>() : nullptr;
}
void show(const eng::Ref<eng::GameObject>& o, bool on) {
  if (o) o->setActive(on);
}
}  // namespace

void MainMenu::describe(eng::Fields& f) {
  f.field("box", box);
  f.field("check", check);
  f.field("play", play);
  f.field("rate", rate);
  f.field("Yes", Yes);
  f.field("No", No);
  f.field("Policy", Policy);
  f.field("CloseBtns", CloseBtns);
  f.field("eraseConfirm", eraseConfirm);
  f.op("loadscene", [this] { loadscene(); });
  f.op("rate_us", [this] { rate_us(); });
  f.op("PrivacyPolicy", [this] { PrivacyPolicy(); });
  f.op("CloseBtn", [this] { CloseBtn(); });
  f.op("Yess", [this] { Yess(); });
  f.op("Noo", [this] { Noo(); });
  f.op("askEraseProgress", [this] { askEraseProgress(); });
  f.op("keepProgress", [this] { keepProgress(); });
  f.op("eraseProgress", [this] { eraseProgress(); });
}

void MainMenu::start() {
  flow::setCameraAspect();
  check = true;
  if (MediationSdk* ads = MediationSdk::instance()) ads->ShowBanner();
}

namespace {
// The daily reward panel covers the menu: the back key leaves the quit dialog shut under it.
bool dailyPanelOpen() {
  DailyRewards* c = DailyRewards::live();
  DailyRewardsInterface* panel = c ? c->get<DailyRewardsInterface>() : nullptr;
  return panel && panel->panelShown();
}
}  // namespace

void MainMenu::update() {
  if (eng::engine().input().backPressed() && check && !dailyPanelOpen()) {
    check = false;
    show(box, true);
    setButtons(false, true);
  }
  flow::forceOrientation(eng::Display::Orientation::Portrait);
}

// Play, rate and the privacy button together; the animators of play and rate with them
// when asked.
void MainMenu::setButtons(bool on, bool animators) {
  flow::setButtonOn(buttonOf(play), on);
  flow::setButtonOn(buttonOf(rate), on);
  if (animators) {
    flow::setAnimatorOn(animatorOf(play), on);
    flow::setAnimatorOn(animatorOf(rate), on);
  }
  flow::setButtonOn(privacyButton(), on);
}

void MainMenu::Noo() {
  show(box, false);
  eng::log::info("no");
  check = true;
  setButtons(true, true);
}

void MainMenu::Yess() {
  eng::log::info("yes");
  eng::device::quit();
}

void MainMenu::PrivacyPolicy() {
  show(Policy, true);
  show(CloseBtns, true);
  check = false;
  setButtons(false, false);
}

void MainMenu::CloseBtn() {
  show(Policy, false);
  show(CloseBtns, false);
  setButtons(true, false);
  check = true;
}

void MainMenu::askEraseProgress() { show(eraseConfirm, true); }

void MainMenu::keepProgress() { show(eraseConfirm, false); }

// The save is emptied and the settings it held go back to their defaults; the game then
// starts again from its first screen, as a fresh install would. A store that refuses keeps
// the deletion for this run (and, when the refusal passes, writes it later): the game starts
// over all the same, and the player is told the file still holds the progress for now.
void MainMenu::eraseProgress() {
  show(eraseConfirm, false);
  if (eng::prefs().deleteAll()) eng::log::info("progress deleted");
  else eng::notice::show("Couldn't delete your progress from this device");
  accessibility::load(eng::appConfig().textScale);
  eng::engine().loadScene(0);
}

void MainMenu::rate_us() {
  eng::log::info("rate");
  openStorePage(storePageURL());
}

void MainMenu::loadscene() {
  flow::setButtonOn(buttonOf(play), false);
  eng::log::info("loadscene");
  flow::setButtonOn(privacyButton(), false);
  GameManager& gm = GameManager::Instance();
  gm.Add_Bool = false;
  flow::setButtonOn(buttonOf(rate), false);
  gm.sceneNumber = flow::kSelectionScene;
  Analytics::LogLevelStart("MainMenu");
  eng::engine().loadScene(flow::kLoadingScene);
}

void MainMenuCoinController::describe(eng::Fields& f) { f.field("cash", cash); }

void MainMenuCoinController::start() {
  if (eng::Text* t = cash.get()) t->setText(std::to_string(eng::prefs().getInt(keys::CoinsTotalAmount)));
}

}  // namespace game
