// Scene2: opening an egg (pay or charge, reveal an item, the reveal panel), the collection
// view, and completing a machine once its last item has been revealed.
#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/ads/Analytics.h"
#include "game/ads/OrvelAdHandler.h"
#include "game/audio/SoundManager.h"
#include "game/claw/Scene2.h"
#include "game/claw/TimeManaging.h"
#include "game/state/GameManager.h"
#include "game/state/keys.h"

namespace game {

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
// that turns the collect label red and changes nothing else.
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
    gm.Coins += reward;
    cartondisplay();
    additionOFCoins();
    claw::playSource("CoinSound");
    claw::playParticles("coinsParticles");
    callingforemovelofitem();
  } else if (gm.Coins >= reward) {
    slot->SetTimeIfGotcoins();
    gm.Coins -= reward;
    cartondisplay();
    additionOFCoins();
    claw::playSource("CoinSound");
    claw::playParticles("coinsParticles2");
    callingforemovelofitem();
  } else {
    eng::GameObject* label = coinsCollection_btn ? coinsCollection_btn->go().child(0) : nullptr;
    if (auto* t = label ? label->get<eng::Text>() : nullptr) t->color = kRed;
  }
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
        gm.Coins += kDuplicateBonus;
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
  claw::setActive(EggRewardPopUp, false);
  claw::setActive(RewardedItems, true);
  ++AddCounter;
  if (AddCounter % 2 == 0) claw::setActive(AddloadingPage, true);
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
    claw::setActive(CollectionTable, true);
    setMenuCloseInput(false);
  }
  claw::setButtonInput(CollectionButton.get(), false);
  claw::setActive(CollectionTable, true);
  claw::setButtonInput("DownMovement", false);
  claw::setButtonInput(MenuButton.get(), false);
}

void Scene2::CollectionTableClose() {
  claw::setButtonInput(CollectionButton.get(), true);
  claw::setActive(CollectionTable, false);
  if (!(MenuTable && MenuTable->activeSelf())) {
    claw::setButtonInput("DownMovement", true);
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
  claw::playSource("GoodJob");
  claw::playParticles("stars2");
  movemnetOfHandling = false;
  FirstSlotEggBool = false;
  claw::setButtonInput(CollectionButton.get(), false);
  claw::setButtonInput(MenuButton.get(), false);
  claw::setButtonInput("DownMovement", false);
  gm.endingofitmes = false;
  gm.lv += 1;
  eng::log::info("temp" + std::to_string(gm.lv));
  eng::prefs().setInt(keys::button(gm.lv), 1);
  seting();
  if (gm.lv == 5) {
    eng::log::info("FinalButton");
    invoke("finalbtns", kPanelDelay);
  } else {
    invoke("callforNextbtn", kPanelDelay);
  }
}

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
  claw::setActive(levelcomplete, true);
  Analytics::LogGamePlay("Complete");
  OrvelAdHandler::ShowAlternatingInterstitial();
}

void Scene2::finalbtns() {
  claw::setActive(finalButtons, true);
  OrvelAdHandler::ShowAlternatingInterstitial();
}

// After machine 2 (lv 3) the next button leads to build index 3, otherwise to 1.
void Scene2::nextbtn() { routeTo(GameManager::Instance().lv == 3 ? 3 : 1); }

}  // namespace game
