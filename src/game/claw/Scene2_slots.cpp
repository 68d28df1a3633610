// Scene2: the four egg slots, their hatch timers and the egg popup's mirror countdown.
#include <cmath>
#include <utility>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/render/graphic.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/audio/SoundManager.h"
#include "game/claw/Scene2.h"
#include "game/claw/TimeManaging.h"
#include "game/claw/Toast.h"
#include "game/scenes/claw_machine.h"
#include "game/state/keys.h"
#include "game/state/GameManager.h"

namespace game {

namespace names = scenes::claw_machine;

namespace {
// Only fills in the toast text for slot 3. The store charges from its own constant of the same
// name in Scene2_store.cpp, so a new price has to go into both.
constexpr int kSlot3Price = 500;
}  // namespace

void Scene2::describeSlotOps(eng::Fields& f) {
  f.op("SelectionSlotCalling", std::function<void(int)>([this](int n) { SelectionSlotCalling(n); }));
  f.op("callingforemovelofitem", [this] { callingforemovelofitem(); });
  f.op("movebackPartFor", [this] { movebackPartFor(); });
}

// Tags must match exactly, capitals included. An unlisted tag gives 0, which movebackPartFor takes
// as no hatch time and so starts no countdown.
float Scene2::hatchDuration(std::string_view tag) {
  if (tag == "Regular") return 10;
  if (tag == "Rare") return 25;
  if (tag == "Epic") return 35;
  if (tag == "GoldenOne") return 50;
  return 0;
}

eng::GameObject* Scene2::slotItem(int n) const {
  switch (n) {
    case 1: return FirstSlotItem.get();
    case 2: return SecondSlotItem.get();
    case 3: return ThirdSlotItem.get();
    case 4: return FourthSlotItem.get();
    default: return nullptr;
  }
}

TimeManaging* Scene2::slotTimer(int n) {
  std::string name = names::TimeForSlot(n);
  eng::GameObject* o = eng::findObject(name);
  TimeManaging* t = o ? o->get<TimeManaging>() : nullptr;
  if (!t) eng::log::error("Scene2: no hatch timer \"" + name + "\"");
  return t;
}

TimeManaging* Scene2::popupTimer() const {
  eng::GameObject* o = RewardedPopUp_TimerSlot ? RewardedPopUp_TimerSlot->child(0) : nullptr;
  TimeManaging* t = o ? o->get<TimeManaging>() : nullptr;
  if (!t) eng::log::error("Scene2: the egg popup's timer panel has no countdown as its first child");
  return t;
}

// The caught egg is in slot SlotActivity: its picture moves into the popup and both
// countdowns start from the rarity's hatch time.
void Scene2::movebackPartFor() {
  int n = GameManager::Instance().SlotActivity;
  eng::GameObject* sensor = eng::findObject(names::detector);
  if (eng::GameObject* egg = sensor ? sensor->child(0) : nullptr) {
    auto* from = egg->get<eng::Graphic>();
    auto* to = Egg ? Egg->get<eng::Graphic>() : nullptr;
    if (from && to) to->sprite = from->sprite;
    eng::engine().destroy(egg);
  }
  eng::log::info("close-bar" + std::to_string(n));
  clearTooFewCoins();
  showPanel(EggRewardPopUp, true);
  claw::setInteractable(coinsCollection_btn.get(), false);
  claw::setActive(RewardedPopUp_TimerSlot, true);
  TimeManaging* slot = slotTimer(n);
  if (auto* text = slot ? slot->get<eng::Text>() : nullptr) text->color = eng::Color::white();
  float d = hatchDuration(GameManager::Instance().TagToBeTransfer);
  if (d <= 0) return;
  for (TimeManaging* t : {slot, popupTimer()})
    if (t) {
      t->timeCount = d;
      t->timerS = true;
    }
}

// The player tapped occupied slot temp; the tap handler already put its egg on Egg.
void Scene2::SelectionSlotCalling(int temp) {
  clearTooFewCoins();
  showPanel(EggRewardPopUp, true);
  GameManager::Instance().SlotActivity = temp;
  claw::setButtonInput(names::DownMovement, false);
  if (SoundManager* sm = SoundManager::instance.get()) sm->PLayParticleAndSOund();
  eng::log::info("TimeForSlot" + std::to_string(temp));
  TimeManaging* slot = slotTimer(temp);
  if (TimeManaging* popup = popupTimer()) {
    if (slot) popup->timeCount = slot->timeCount;
    popup->timerS = true;
  }
  claw::setInteractable(coinsCollection_btn.get(), false);
  claw::setActive(RewardedPopUp_TimerSlot, true);
  isMovingHorizontal = true;
  const std::string& tag = Egg ? Egg->tag : std::string();
  if (tag == "Rare" || tag == "Epic" || tag == "GoldenOne") eng::log::info(tag + "1");
}

// A press on a locked nest says how it opens: slot 3 with coins in the store, 2 and 4 with a video.
int Scene2::lockedSlotAt(eng::Vec2 point, const bool open[5]) {
  constexpr float kHalfW = 0.95f, kHalfH = 0.8f;  // the nest's touch area, world units
  for (int n = 2; n <= 4; ++n) {
    eng::GameObject* item = slotItem(n);
    eng::GameObject* nest = item ? item->parent() : nullptr;
    if (open[n] || !nest) continue;
    eng::Vec3 c = nest->position();
    if (std::abs(point.x - c.x) <= kHalfW && std::abs(point.y - c.y) <= kHalfH) return n;
  }
  return 0;
}

// Says how the slot opens, like a button: only when the press ends over the nest it began on.
void Scene2::lockedSlotReleased(eng::Vec2 point) {
  int n = std::exchange(lockedPress_, 0);
  if (n == 0 || eng::engine().input().pointerCancelled()) return;
  auto is1 = [](const char* key) { return eng::prefs().getInt(key) == 1; };
  const bool open[5] = {false, true, is1(keys::eggdon1), is1(keys::eggdon2), is1(keys::eggdon3)};
  if (lockedSlotAt(point, open) != n) return;
  Toast::show(n == 3 ? "Slot 3 opens for " + std::to_string(kSlot3Price) + " coins in the store"
                     : "Slot " + std::to_string(n) + " opens with a video in the store");
}

void Scene2::callingforemovelofitem() {
  int n = GameManager::Instance().SlotActivity;
  // Hiding the item is what frees the slot, since chooseSlot counts an inactive item as free.
  // SlotActivity must still name the slot that putInSlot or SelectionSlotCalling stored.
  if (eng::GameObject* item = slotItem(n)) item->setActive(false);
  if (TimeManaging* t = slotTimer(n)) {
    t->timerS = false;
    t->SetTimeIfGotcoins();
  }
}

}  // namespace game
