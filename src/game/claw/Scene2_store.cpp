// Scene2: the store (hats, claws 2 and 3, egg slots 2 and 3), the hat list and the claw list.
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/claw/Scene2.h"
#include "game/scenes/claw_machine.h"
#include "game/state/GameManager.h"
#include "game/state/keys.h"

namespace game {

namespace names = scenes::claw_machine;

namespace {
// The claw prices serve both refreshClawOffers and ItemsTobepurchase, so an offer lights up at the
// sum it charges. kSlot3Price is also defined in Scene2_slots.cpp for the locked nest's message;
// change both together.
constexpr int kHatPrice = 500;
constexpr int kClaw2Price = 100;
constexpr int kClaw3Price = 200;
constexpr int kSlot3Price = 500;
constexpr int kHats = 10;
constexpr int kClaws = 3;
// Zero alpha hides a lock sprite while its object stays active.
const eng::Color kClear{1, 1, 1, 0};
const eng::Color kBlack{0, 0, 0, 1};

// Ownership keys are compared with 0 for not owned and 1 for owned.
int key(const std::string& k) { return eng::prefs().getInt(k); }

// Rows are found by child index under the store panel: 1 is the hat, 2 and 3 the claws, 4 and 5
// egg slots 2 and 3. ItemsTobepurchase uses the same numbers, so the children must keep this
// order.
eng::GameObject* row(const eng::Ref<eng::GameObject>& store, int child) { return store ? store->child(child) : nullptr; }

// Logs a missing picture itself, so callers just skip the colouring on null.
eng::Image* hatImage(int n) {
  eng::GameObject* o = eng::findObject(names::hat(n));
  auto* img = o ? o->get<eng::Image>() : nullptr;
  if (!img) eng::log::error("Scene2: no hat picture \"" + names::hat(n) + "\"");
  return img;
}

void clearLock(std::string_view name) {
  eng::GameObject* o = eng::findObject(name);
  if (auto* sr = o ? o->get<eng::SpriteRenderer>() : nullptr) sr->color = kClear;
  else eng::log::error("Scene2: no lock sprite \"" + std::string(name) + "\"");
}

// The index is checked only against the end of the list, so callers must not pass a negative one.
// An empty sprite in the list is refused and the current picture stays.
void setSprite(std::string_view object, const std::vector<eng::Sprite>& list, int i) {
  eng::GameObject* o = eng::findObject(object);
  auto* sr = o ? o->get<eng::SpriteRenderer>() : nullptr;
  if (sr && i < int(list.size()) && list[i]) sr->sprite = list[i];
  else eng::log::error(std::string("Scene2: no claw picture ") + std::to_string(i) + " for \"" + std::string(object) + "\"");
}
}  // namespace

void Scene2::describeStoreOps(eng::Fields& f) {
  f.op("StoreButtonFunction", [this] { StoreButtonFunction(); });
  f.op("StoreClose", [this] { StoreClose(); });
  f.op("HatListButtonFunction", [this] { HatListButtonFunction(); });
  f.op("HatListClose", [this] { HatListClose(); });
  f.op("ClawButtonFunction", [this] { ClawButtonFunction(); });
  f.op("ClawClose", [this] { ClawClose(); });
  f.op("HatBuyFunction", std::function<void(int)>([this](int t) { HatBuyFunction(t); }));
  f.op("ClawSelctionBtn", std::function<void(int)>([this](int t) { ClawSelctionBtn(t); }));
  f.op("ItemsTobepurchase", std::function<void(int)>([this](int t) { ItemsTobepurchase(t); }));
}

eng::Button* Scene2::storeButton(int child) const {
  eng::GameObject* c = StorePopUp ? StorePopUp->child(child) : nullptr;
  return c ? c->get<eng::Button>() : nullptr;
}

// ------------------------------------------------------------------ opening and closing

void Scene2::StoreButtonFunction() {
  claw::setButtonInput(CollectionButton.get(), false);
  claw::setButtonInput(MenuButton.get(), false);
  claw::setButtonInput(names::DownMovement, false);
  // While this is true, keyboard() starts no steering and lets go of a handle it was already
  // steering.
  isMovingHorizontal = true;
  movemnetOfHandling = false;
  showStore();
  // The menu may lie open beneath the store; its close button stays off until StoreClose turns it
  // on.
  setMenuCloseInput(false);
}

// Also reached from the hat list, the claw list and Slot3Locker. It does not switch the HUD off,
// so the caller must have done that, as the locker does by calling MenuButtonFunction first.
void Scene2::showStore() {
  clearTooFewCoins();
  showPanel(StorePopUp, true);
  refreshClawOffers();
}

// Claw offers the player can afford become pressable; owned ones grey out.
void Scene2::refreshClawOffers() {
  const int coins = GameManager::Instance().Coins;
  // An unowned claw the player cannot afford is left as it was. With 150 coins and neither claw
  // owned, row 2 becomes pressable (100) and row 3 is not touched (200).
  auto refresh = [&](int child, const char* owned, int price) {
    if (key(owned) == 0 && coins >= price) claw::setInteractable(storeButton(child), true);
    else if (key(owned) == 1) claw::setInteractable(storeButton(child), false);
  };
  refresh(2, keys::Claw2, kClaw2Price);
  refresh(3, keys::Claw3, kClaw3Price);
}

// The menu closes with the store, so the HUD comes back as closing the menu gives it, and
// the menu's close button is on for the next opening.
void Scene2::StoreClose() {
  showPanel(StorePopUp, false);
  showPanel(MenuTable, false);
  isMovingHorizontal = false;
  movemnetOfHandling = true;
  claw::setButtonInput(names::DownMovement, true);
  claw::setButtonInput(CollectionButton.get(), true);
  claw::setButtonInput(MenuButton.get(), true);
  setMenuCloseInput(true);
}

// Opened from the menu, which has already switched the HUD off, so only the menu's close button
// needs switching here.
void Scene2::HatListButtonFunction() {
  showPanel(HatsInMenu, true);
  setMenuCloseInput(false);
}

void Scene2::HatListClose() {
  showPanel(HatsInMenu, false);
  setMenuCloseInput(true);
}

void Scene2::ClawButtonFunction() {
  showPanel(ClawPopUp, true);
  setMenuCloseInput(false);
}

void Scene2::ClawClose() {
  showPanel(ClawPopUp, false);
  setMenuCloseInput(true);
}

// ------------------------------------------------------------------ hats and claws

// A hat not owned yet is picked for the store's hat offer; an owned one is worn.
void Scene2::HatBuyFunction(int temp) {
  // Checked before hatcount is written, so a bad number leaves the earlier pick in place.
  if (temp < 1 || temp > kHats) return eng::log::error("Scene2: there is no hat " + std::to_string(temp));
  GameManager& gm = GameManager::Instance();
  // Stored before the ownership test because ItemsTobepurchase sells the hat with this number and
  // OwnedMark shows its state.
  gm.hatcount = temp;
  // Buying a hat switches this button off; without turning it on here the next hat could not be
  // bought.
  claw::setInteractable(storeButton(1), true);
  const int owned = key(keys::hat(gm.hatcount));
  if (owned == 0) {
    // An unowned hat's picture stays black until the purchase turns it white.
    if (eng::Image* img = hatImage(gm.hatcount)) img->color = kBlack;
    showStore();
    showPanel(HatsInMenu, false);
  } else if (owned == 1) {
    eng::Image* img = hatImage(gm.hatcount);
    if (img) img->color = eng::Color::white();
    eng::GameObject* worn = eng::findObject(names::SelectedHat);
    if (auto* sr = worn ? worn->get<eng::SpriteRenderer>() : nullptr; sr && img) sr->sprite = img->sprite;
    else eng::log::error("Scene2: no \"SelectedHat\" sprite to wear the hat");
    // Wearing a hat ends the whole visit: the list and the menu both close, and the buttons that
    // MenuButtonFunction switched off come back.
    showPanel(HatsInMenu, false);
    setMenuCloseInput(true);
    claw::setButtonInput(CollectionButton.get(), true);
    claw::setButtonInput(MenuButton.get(), true);
    showPanel(MenuTable, false);
    isMovingHorizontal = false;
    claw::setButtonInput(names::DownMovement, true);
  }
}

// Claw 1 is free; a claw not owned sends the player to the store, an owned one is worn.
void Scene2::ClawSelctionBtn(int temp) {
  if (temp < 1 || temp > kClaws) return eng::log::error("Scene2: there is no claw " + std::to_string(temp));
  // Kept even for an unowned claw: a nonzero value lets ItemsTobepurchase sell claws instead of
  // sending the player back to the claw list.
  GameManager::Instance().Clawcount = temp;
  // Must come before the read below, so that claw 1 counts as owned on its very first tap.
  eng::prefs().setInt(keys::Claw1, 1);
  // The built name has to match the key constants the purchase writes, or a bought claw would
  // still read as unowned.
  const int owned = key("Claw" + std::to_string(temp));
  if (owned == 0) {
    showStore();
    showPanel(ClawPopUp, false);
  } else if (owned == 1) {
    showPanel(ClawPopUp, false);
    setMenuCloseInput(true);
    // The claw number indexes the three lists directly, so they must run in parallel and hold at
    // least four entries for claw 3.
    setSprite(names::ClawMachine, CollectionOfBody, temp);
    setSprite(names::left_part, CollectionOfLeftClaw, temp);
    setSprite(names::right_part, CollectionOfRigthClaw, temp);
    claw::setButtonInput(CollectionButton.get(), true);
    claw::setButtonInput(MenuButton.get(), true);
    showPanel(MenuTable, false);
    isMovingHorizontal = false;
    claw::setButtonInput(names::DownMovement, true);
  }
}

// ------------------------------------------------------------------ purchases

void Scene2::ItemsTobepurchase(int temp) {
  GameManager& gm = GameManager::Instance();
  // The number is the store row's child index. A sale lowers Coins before it calls chargeOfCoins;
  // keep that order in new cases.
  switch (temp) {
    case 1: {
      eng::log::info("buying hat");
      // The range test stops the sale when no valid hat has been picked.
      if (gm.hatcount < 1 || gm.hatcount > kHats) return;
      // A hat already bought returns here, so a repeated press does not charge twice.
      if (key(keys::hat(gm.hatcount)) != 0) return;
      if (gm.Coins < kHatPrice) return tooFewCoins(row(StorePopUp, 1));
      gm.Coins -= kHatPrice;
      chargeOfCoins();
      eng::prefs().setInt(keys::hat(gm.hatcount), 1);
      showPanel(StorePopUp, false);
      // Buying does not put the hat on; the list returns so that a tap on the hat, now owned,
      // wears it.
      showPanel(HatsInMenu, true);
      claw::setInteractable(storeButton(1), false);
      if (eng::Image* img = hatImage(gm.hatcount)) img->color = eng::Color::white();
      return;
    }
    case 2:
    case 3: {
      // With no claw tapped yet, the press opens the claw list and sells nothing. After that the
      // row pressed, not Clawcount, decides which claw is sold.
      if (gm.Clawcount == 0) {
        showPanel(ClawPopUp, true);
        showPanel(StorePopUp, false);
        return;
      }
      const bool gold = temp == 2;
      // With 150 coins, row 2 sells for 100 and leaves 50, while row 3 costs 200 and ends in
      // tooFewCoins.
      const int price = gold ? kClaw2Price : kClaw3Price;
      const char* owned = gold ? keys::Claw2 : keys::Claw3;
      if (key(owned) != 0) return;
      if (gm.Coins < price) return tooFewCoins(row(StorePopUp, temp));
      eng::log::info(gold ? "chese" : "chese2");
      showPanel(StorePopUp, false);
      showPanel(ClawPopUp, true);
      claw::setInteractable(storeButton(temp), false);
      gm.Coins -= price;
      eng::prefs().setInt(owned, 1);
      chargeOfCoins();
      return;
    }
    case 4:
      // Slot 2 is unlocked by the rewarded video bound to the same button.
      if (key(keys::eggdon1) != 1) return;
      // No coins are taken here: reapplyRewardedSlot has already set the key, and this press
      // clears the lock picture and goes back to the menu.
      claw::setInteractable(storeButton(4), false);
      showPanel(StorePopUp, false);
      showPanel(MenuTable, true);
      setMenuCloseInput(true);
      clearLock(names::lock1);
      return;
    case 5: {
      const int owned = key(keys::eggdon2);
      if (gm.Coins < kSlot3Price) {
        if (owned == 0) tooFewCoins(row(StorePopUp, 5));
        return;
      }
      if (owned == 1) {
        claw::setInteractable(storeButton(5), false);
        clearLock(names::lock2);
        showPanel(MenuTable, true);
        showPanel(StorePopUp, false);
      } else if (owned == 0) {
        gm.Coins -= kSlot3Price;
        chargeOfCoins();
        clearLock(names::lock2);
        claw::setInteractable(storeButton(5), false);
        showPanel(StorePopUp, false);
        showPanel(MenuTable, false);
        // This sale closes the menu along with the store, so the HUD, the handle flags and the
        // menu's close button are restored as StoreClose does.
        claw::setButtonInput(CollectionButton.get(), true);
        claw::setButtonInput(MenuButton.get(), true);
        isMovingHorizontal = false;
        movemnetOfHandling = true;
        setMenuCloseInput(true);
        // The saved key makes Slot3Locker hide itself in start() on later loads; the call below
        // hides it now.
        eng::prefs().setInt(keys::Slot3Locker, 1);
        claw::setActive(Slot3Locker, false);
        claw::setButtonInput(names::DownMovement, true);
        // This key is what opens slot 3 for lockedSlotReleased and blocks a second charge.
        eng::prefs().setInt(keys::eggdon2, 1);
      }
      return;
    }
    default:
      return;
  }
}

}  // namespace game
