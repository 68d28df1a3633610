// Scene2: opening an egg (pay or charge, reveal an item, the reveal panel), the collection
// view, and completing a machine once its last item has been revealed.
#include <algorithm>
#include <functional>

#include "engine/anim/animator.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/ads/Analytics.h"
#include "game/ads/OrvelAdHandler.h"
#include "game/audio/SoundManager.h"
#include "game/claw/Scene2.h"
#include "game/claw/TimeManaging.h"
#include "game/claw/Toast.h"
#include "game/frontend/flow.h"
#include "game/scenes/claw_machine.h"
#include "game/state/Accessibility.h"
#include "game/state/GameManager.h"
#include "game/state/keys.h"

namespace game {

namespace names = scenes::claw_machine;

namespace {
constexpr float kPanelDelay = 1;  // seconds from completion to its panel
const eng::Color kRed{1, 0, 0, 1};
}  // namespace

void Scene2::describeCollectionOps(eng::Fields& f) {
  f.op("CollectionAfterPopUpApears", [this] { CollectionAfterPopUpApears(); });
  f.op("CollectionButtonFunction", std::function<void(int)>([this](int t) { CollectionButtonFunction(t); }));
  f.op("CollectionTableClose", [this] { CollectionTableClose(); });
  f.op("seting", [this] { seting(); });
  f.op("callforNextbtn", [this] { callforNextbtn(); });
  f.op("finalbtns", [this] { finalbtns(); });
  f.op("nextbtn", [this] { nextbtn(); });
}

int Scene2::eggReward(std::string_view tag) {
  if (tag == "Regular") return 20;
  if (tag == "Rare") return 50;
  if (tag == "Epic") return 75;
  if (tag == "GoldenOne") return 100;
  return 0;
}

// ------------------------------------------------------------------ opening an egg

// Pays a hatched egg's reward, or charges it for an egg still hatching; too few coins for
// that says so on the pressed control and changes nothing else.
void Scene2::CollectionAfterPopUpApears() {
  const std::string tag = Egg ? Egg->tag : std::string();
  eng::log::info("CollectionAfterPopUpApears " + tag);
  const int reward = eggReward(tag);
  if (reward == 0) return;
  if (CollectionOfItemsInteger.size() < 2)
    return eng::log::error("Scene2: nothing is left to reveal on this machine; the egg stays");
  GameManager& gm = GameManager::Instance();
  TimeManaging* slot = slotTimer(gm.SlotActivity);
  if (!slot) return;
  if (tag == "Regular")
    if (SoundManager* sm = SoundManager::instance.get()) sm->PLayParticleAndSOund();
  if (!slot->timerS) {
    gm.Coins = addCoins(gm.Coins, reward);
    cartondisplay();
    haptics::play(haptics::Cue::Reveal);
    additionOFCoins();
    claw::playSource(names::CoinSound);
    claw::playParticles(names::coinsParticles);
    callingforemovelofitem();
  } else if (gm.Coins >= reward) {
    slot->SetTimeIfGotcoins();
    gm.Coins -= reward;
    cartondisplay();
    haptics::play(haptics::Cue::Reveal);
    additionOFCoins();
    claw::playSource(names::CoinSound);
    claw::playParticles(names::coinsParticles2);
    callingforemovelofitem();
  } else {
    tooFewCoins(pressedPopupControl());
  }
}

// The popup control whose click runs the collect step: the one under the press, else the
// open-now control (the collect button waits for the egg to hatch, so it never asks for coins).
eng::GameObject* Scene2::pressedPopupControl() const {
  for (eng::GameObject* o = eng::UiSystem::pressTaker(eng::engine()); o; o = o->parent()) {
    if (coinsCollection_btn && o == &coinsCollection_btn->go()) return o;
    if (o == OpenWithCoins.get()) return o;
  }
  return OpenWithCoins.get();
}

void Scene2::tooFewCoins(eng::GameObject* control) {
  Toast::show("Not enough coins");
  if (!control) return;
  std::function<void(eng::GameObject&)> tint = [&](eng::GameObject& o) {
    if (auto* t = o.get<eng::Text>()) {
      bool known = std::any_of(tinted_.begin(), tinted_.end(), [t](const auto& p) { return p.first.get() == t; });
      if (!known) tinted_.emplace_back(eng::Ref<eng::Text>(t), t->color);
      t->color = kRed;
    }
    for (int i = 0; i < o.childCount(); ++i) tint(*o.child(i));
  };
  tint(*control);
}

void Scene2::clearTooFewCoins() {
  for (auto& [text, color] : tinted_)
    if (eng::Text* t = text.get()) t->color = color;
  tinted_.clear();
}

// Draws one pending item (never the placeholder at 0), shows it, marks it collected and
// saves it. An item already shown as collected pays the duplicate bonus.
void Scene2::cartondisplay() {
  GameManager& gm = GameManager::Instance();
  const int n = int(CollectionOfItemsInteger.size());
  x = n == 2 ? 1 : eng::engine().random().range(1, n);
  eng::log::info(std::to_string(x));
  const int item = CollectionOfItemsInteger[x];
  const int L = gm.lv;
  if (L >= 1 && L <= 4) {
    const std::vector<eng::Sprite>* pictures[] = {&CollectionOfItems1, &CollectionOfItems2, &CollectionOfItems3,
                                                  &CollectionOfItems4};
    const auto& list = *pictures[L - 1];
    auto* shown = Cartoon ? Cartoon->get<eng::Image>() : nullptr;
    if (item >= 0 && item < int(list.size()) && shown) shown->sprite = list[item];
    else eng::log::error("Scene2: no picture for item " + std::to_string(item) + " of machine " + std::to_string(L));
    eng::GameObject* panel = collectionPanel(L);
    eng::GameObject* tile = panel ? panel->child(item) : nullptr;
    if (auto* img = tile ? tile->get<eng::Image>() : nullptr) {
      if (img->color.b == 1.0f) {
        gm.Coins = addCoins(gm.Coins, kDuplicateBonus);
        additionOFCoins();
      } else {
        img->color = eng::Color::white();
      }
      if (auto* anim = tile->get<eng::Animator>()) {
        anim->setEnabled(true);
        anim->play(anim->defaultState);
      }
    }
  }
  eng::prefs().setInt(keys::slot(L, item), 1);
  eng::log::info(std::to_string(item));
  auto& pending = CollectionOfItemsInteger;
  if (auto it = std::find(pending.begin(), pending.end(), item); it != pending.end()) pending.erase(it);
}

// The reveal panel replaces the egg popup; every second opening brings the loading cover.
void Scene2::additionOFCoins() {
  showPanel(EggRewardPopUp, false);
  showPanel(RewardedItems, true);
  ++AddCounter;
  if (AddCounter % 2 == 0) showPanel(AddloadingPage, true);
  if (Confeti) Confeti->play();
  chargeOfCoins();
}

void Scene2::chargeOfCoins() {
  showCoins();
  eng::prefs().setInt(keys::CoinsTotalAmount, GameManager::Instance().Coins);
}

// ------------------------------------------------------------------ collection view

eng::GameObject* Scene2::menuCloseButton() const { return MenuTable ? MenuTable->child(5) : nullptr; }

void Scene2::setMenuCloseInput(bool on) {
  eng::GameObject* close = menuCloseButton();
  if (auto* b = close ? close->get<eng::Button>() : nullptr) b->setEnabled(on);
  else eng::log::error("Scene2: the menu has no close button as its child 5");
}

// temp 1: from the playing screen; anything else: from the menu.
void Scene2::CollectionButtonFunction(int temp) {
  movemnetOfHandling = false;
  if (temp != 1) {
    showPanel(CollectionTable, true);
    setMenuCloseInput(false);
  }
  claw::setButtonInput(CollectionButton.get(), false);
  showPanel(CollectionTable, true);
  claw::setButtonInput(names::DownMovement, false);
  claw::setButtonInput(MenuButton.get(), false);
}

void Scene2::CollectionTableClose() {
  claw::setButtonInput(CollectionButton.get(), true);
  showPanel(CollectionTable, false);
  if (!(MenuTable && MenuTable->activeSelf())) {
    claw::setButtonInput(names::DownMovement, true);
    movemnetOfHandling = true;
  }
  claw::setButtonInput(MenuButton.get(), true);
  setMenuCloseInput(true);
}

// ------------------------------------------------------------------ completing a machine

void Scene2::completionCheck() {
  GameManager& gm = GameManager::Instance();
  if (CollectionOfItemsInteger.size() != 1 || !gm.endingofitmes) return;
  eng::log::info("CollectionOfItemsInteger.Count");
  claw::playSource(names::GoodJob);
  claw::playParticles(names::stars2);
  movemnetOfHandling = false;
  FirstSlotEggBool = false;
  claw::setButtonInput(CollectionButton.get(), false);
  claw::setButtonInput(MenuButton.get(), false);
  claw::setButtonInput(names::DownMovement, false);
  gm.endingofitmes = false;
  gm.lv += 1;
  eng::log::info("temp" + std::to_string(gm.lv));
  eng::prefs().setInt(keys::button(gm.lv), 1);
  seting();
  if (gm.lv == 5) eng::log::info("FinalButton");
  // The last creature stays on screen until the player closes its reveal panel.
  completionPanelDue_ = true;
  if (!(RewardedItems && RewardedItems->activeSelf())) scheduleCompletionPanel();
}

// The completion panel (the final one after machine 4) a moment after the last reveal has
// been closed.
void Scene2::scheduleCompletionPanel() {
  if (!completionPanelDue_) return;
  completionPanelDue_ = false;
  invoke(GameManager::Instance().lv == 5 ? "finalbtns" : "callforNextbtn", kPanelDelay);
}

bool Scene2::machineCompleted() const { return !GameManager::Instance().endingofitmes; }

// Clears the saved collection of the machine just completed (the one before lv).
void Scene2::seting() {
  const int done = GameManager::Instance().lv - 1;
  eng::GameObject* panel = done >= 1 && done <= 4 ? collectionPanel(done) : nullptr;
  if (!panel) return;
  for (int i = 1; i <= panel->childCount(); ++i) {
    std::string key = keys::slot(done, i);
    if (eng::prefs().getInt(key) != 1) continue;
    eng::prefs().setInt(key, 0);
    if (done == 1) eng::log::info("slot1");
  }
}

void Scene2::callforNextbtn() {
  showPanel(levelcomplete, true);
  Analytics::LogGamePlay("Complete");
  OrvelAdHandler::ShowAlternatingInterstitial();
}

void Scene2::finalbtns() {
  showPanel(finalButtons, true);
  OrvelAdHandler::ShowAlternatingInterstitial();
}

// After machine 2 (lv 3) the next button leads to build index 3, otherwise to 1.
void Scene2::nextbtn() { flow::routeTo(GameManager::Instance().lv == 3 ? flow::kEggScene : flow::kSelectionScene); }

}  // namespace game
