// Scene2: the shared fields, the scene start and the egg batches.
#include "game/claw/Scene2.h"

#include "engine/anim/particle_system.h"
#include "engine/audio/audio_source.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/ads/Analytics.h"
#include "game/claw/StoreLabels.h"
#include "game/scenes/claw_machine.h"
#include "game/state/GameManager.h"
#include "game/state/keys.h"

namespace game {

namespace names = scenes::claw_machine;

const eng::Single<Scene2> Scene2::Instance{};

namespace {
constexpr float kAspect = 0.6666667f;
constexpr float kFirstEggDelay = 0.03f;
constexpr float kNextEggDelay = 0.19f;
const eng::Color kClear{1, 1, 1, 0};

// Batch spawn area, world units.
constexpr float kSpawnMinX = -2.8f, kSpawnMaxX = 2.6f;
constexpr float kSpawnTopY = 0.5f, kSpawnBottomY = -2.51f;
}  // namespace

void Scene2::describe(eng::Fields& f) {
  f.field("TotalEggs", TotalEggs);
  f.field("CollectionOfItems1", CollectionOfItems1);
  f.field("CollectionOfItems2", CollectionOfItems2);
  f.field("CollectionOfItems3", CollectionOfItems3);
  f.field("CollectionOfItems4", CollectionOfItems4);
  f.field("CollectionOfbg", CollectionOfbg);
  f.field("CollectionOfItemsInteger", CollectionOfItemsInteger);
  f.field("CollectionOfBody", CollectionOfBody);
  f.field("CollectionOfLeftClaw", CollectionOfLeftClaw);
  f.field("CollectionOfRigthClaw", CollectionOfRigthClaw);

  f.field("Handle", Handle);
  f.field("Catcher", Catcher);
  f.field("EggRewardPopUp", EggRewardPopUp);
  f.field("RewardedItems", RewardedItems);
  f.field("Egg", Egg);
  f.field("RewardedPopUp_TimerSlot", RewardedPopUp_TimerSlot);
  f.field("Cartoon", Cartoon);
  f.field("MenuButton", MenuButton);
  f.field("CollectionButton", CollectionButton);
  f.field("MenuTable", MenuTable);
  f.field("SettingPopUp", SettingPopUp);
  f.field("ClawPopUp", ClawPopUp);
  f.field("StorePopUp", StorePopUp);
  f.field("HatsInMenu", HatsInMenu);
  f.field("CollectionTable", CollectionTable);
  f.field("CollectionSlot1", CollectionSlot1);
  f.field("CollectionSlot2", CollectionSlot2);
  f.field("CollectionSlot3", CollectionSlot3);
  f.field("CollectionSlot4", CollectionSlot4);
  f.field("finalButtons", finalButtons);
  f.field("levelcomplete", levelcomplete);
  f.field("FirstSlotItem", FirstSlotItem);
  f.field("SecondSlotItem", SecondSlotItem);
  f.field("ThirdSlotItem", ThirdSlotItem);
  f.field("FourthSlotItem", FourthSlotItem);
  f.field("CoinsTotal", CoinsTotal);
  f.field("coinsCollection_btn", coinsCollection_btn);
  f.field("OpenWithCoins", OpenWithCoins);
  f.field("Confeti", Confeti);
  f.field("AddloadingPage", AddloadingPage);
  f.field("Slot3Locker", Slot3Locker);

  f.field("isHandle", isHandle);
  f.field("isMovingHorizontal", isMovingHorizontal);
  f.field("isMovingVerticaldown", isMovingVerticaldown);
  f.field("yPosDown", yPosDown);
  f.field("FirstSlotEggBool", FirstSlotEggBool);
  f.field("z", z);
  f.field("counter", counter);
  f.field("x", x);
  f.field("AddCounter", AddCounter);
  f.field("movemnetOfHandling", movemnetOfHandling);

  f.op("ObjectsInstantiate", [this] { ObjectsInstantiate(); });
  describeControlOps(f);
  describeSlotOps(f);
  describeCollectionOps(f);
  describeStoreOps(f);
  describeMenuOps(f);
}

// ------------------------------------------------------------------ scene start

void Scene2::start() {
  if (eng::Camera* cam = eng::engine().mainCamera()) cam->setAspect(kAspect);
  // Published before the rest of start runs, so code that goes through Instance finds this scene
  // from here on.
  Instance.reset(this);
  if (eng::GameObject* label = OpenWithCoins ? OpenWithCoins->find(names::OpenWithCoinsPrice) : nullptr)
    if (auto* price = label->get<EggPrice>()) price->scene = this;
  // Raised for the opening batch and lowered by countdown once the last egg is out.
  FirstSlotEggBool = true;
  Analytics::LogGamePlay("MainScene_LevelBegin");
  applySavedUnlocks();
  GameManager& gm = GameManager::Instance();
  // The saved balance has to be in Coins before showCoins, which displays whatever is there.
  gm.Coins = eng::prefs().getInt(keys::CoinsTotalAmount);
  gm.endingofitmes = true;
  showCoins();
  restoreBackground();
  buildPendingList();
  markBoughtHats();
  ObjectsInstantiate();
}

void Scene2::onDestroy() {
  // Cleared only if it still points here: when another Scene2 has started in the meantime, its
  // entry must survive this one's removal.
  if (Instance.get() == this) Instance.reset();
}

// Unlocked egg slots lose their lock picture; owned offers grey out in the store.
void Scene2::applySavedUnlocks() {
  // Store offers are addressed by child position: 2 and 3 are the claws, 4 and 5 the egg slots.
  // Reordering the children of StorePopUp would grey out the wrong offers. A null result is
  // ignored by setInteractable.
  auto storeButton = [this](int child) -> eng::Button* {
    eng::GameObject* c = StorePopUp ? StorePopUp->child(child) : nullptr;
    return c ? c->get<eng::Button>() : nullptr;
  };
  auto clearLock = [](std::string_view name) {
    eng::GameObject* o = eng::findObject(name);
    if (auto* sr = o ? o->get<eng::SpriteRenderer>() : nullptr) sr->color = kClear;
    else eng::log::error("Scene2: no lock sprite \"" + std::string(name) + "\"");
  };
  eng::Prefs& p = eng::prefs();
  if (p.getInt(keys::eggdon1) == 1) {
    clearLock(names::lock1);
    claw::setInteractable(storeButton(4), false);
  }
  if (p.getInt(keys::eggdon2) == 1) {
    clearLock(names::lock2);
    claw::setInteractable(storeButton(5), false);
  }
  if (p.getInt(keys::Claw2) == 1) claw::setInteractable(storeButton(2), false);
  if (p.getInt(keys::Claw3) == 1) claw::setInteractable(storeButton(3), false);
}

// A change of the balance after the first showing is also said to assistive technology.
void Scene2::showCoins() {
  int coins = GameManager::Instance().Coins;
  if (CoinsTotal) CoinsTotal->setText(std::to_string(coins));
  // A negative shownCoins_ means nothing has been shown yet, so the balance loaded at scene start
  // is not announced. Later, going from 120 to 170 announces "170 coins", and a repeat call at 170
  // stays silent.
  if (shownCoins_ >= 0 && coins != shownCoins_)
    eng::engine().subsystem<eng::UiSystem>().announce(std::to_string(coins) + " coins");
  shownCoins_ = coins;
}

void Scene2::restoreBackground() {
  int lv = GameManager::Instance().lv;
  eng::GameObject* glass = eng::findObject(names::bg_glass);
  auto* sr = glass ? glass->get<eng::SpriteRenderer>() : nullptr;
  if (!sr) return eng::log::error("Scene2: no \"bg-glass\" sprite");
  // lv is used as the index without subtracting one, so machine 4 needs a list of at least five
  // entries.
  if (lv < 0 || lv >= int(CollectionOfbg.size()) || !CollectionOfbg[lv])
    return eng::log::error("Scene2: no background for machine " + std::to_string(lv) + "; keeping the scene's");
  sr->sprite = CollectionOfbg[lv];
}

// Machines are numbered from 1 here; for other numbers the null makes buildPendingList return with
// the queue untouched.
eng::GameObject* Scene2::collectionPanel(int L) const {
  switch (L) {
    case 1: return CollectionSlot1.get();
    case 2: return CollectionSlot2.get();
    case 3: return CollectionSlot3.get();
    case 4: return CollectionSlot4.get();
    default: return nullptr;
  }
}

// Revealed items turn white; the others are queued behind the placeholder. A machine whose
// items are all revealed is queued again in full, so it can be played on.
void Scene2::buildPendingList() {
  int L = GameManager::Instance().lv;
  eng::GameObject* panel = collectionPanel(L);
  if (!panel) return;
  panel->setActive(true);
  // Child 0 is not an item, so item n is child n, and a panel with 13 children has items 1 to 12.
  int items = panel->childCount() - 1;
  for (int n = 1; n <= items; ++n) {
    if (eng::prefs().getInt(keys::slot(L, n)) == 1) {
      if (auto* img = panel->child(n)->get<eng::Image>()) img->color = eng::Color::white();
    } else {
      // With three items and only item 2 revealed, the queue becomes placeholder, 1, 3.
      CollectionOfItemsInteger.push_back(n);
    }
  }
  // A size of one means only the placeholder is left, which relies on the list holding exactly
  // that one entry when this method begins. With 12 items all revealed the queue grows to 13
  // entries; the saved keys are not cleared, so the pictures stay white.
  if (CollectionOfItemsInteger.size() == 1)
    for (int n = 1; n <= items; ++n) CollectionOfItemsInteger.push_back(n);
}

void Scene2::markBoughtHats() {
  if (!HatsInMenu) return;
  for (int n = 1; n <= 10; ++n) {
    if (eng::prefs().getInt(keys::hat(n)) != 1) continue;
    // Hats count from 1 and children from 0: hat 3 is child 2. The order of the children in
    // HatsInMenu therefore has to match the saved keys.
    eng::GameObject* h = HatsInMenu->child(n - 1);
    if (auto* img = h ? h->get<eng::Image>() : nullptr) img->color = eng::Color::white();
  }
}

// ------------------------------------------------------------------ egg batches

void Scene2::ObjectsInstantiate() {
  // z is the size of the batch, drawn again each time. countdown raises counter before each spawn,
  // so the eggs are numbered 1 to z, and spawnEgg picks the tier from that number.
  z = eng::engine().random().range(15, 17);
  counter = 0;
  startRoutine(countdown(kFirstEggDelay));
}

// Each run handles one egg and then starts the next run. The first egg comes after 0.03 seconds
// and the others 0.19 apart, so a batch of 15 takes about 2.69 seconds.
eng::Routine Scene2::countdown(float duration) {
  co_await eng::Wait{duration};
  ++counter;
  spawnEgg();
  if (counter < z) {
    startRoutine(countdown(kNextEggDelay));
  } else {
    stopAllRoutines();
    FirstSlotEggBool = false;
    // A batch that ends during a drop leaves the drop to that cycle's own re-arm.
    if (clawIdleAtTop()) claw::setButtonInput(names::DownMovement, true);
  }
}

// One egg of the batch: ten of the first tier, four of the second, then the third tier
// until the last egg, which is always the closing template.
void Scene2::spawnEgg() {
  eng::Random& rnd = eng::engine().random();
  float px = rnd.range(kSpawnMinX, kSpawnMaxX);
  float py = rnd.range(kSpawnTopY, kSpawnBottomY);
  // Stays -1 when counter is past z, and the method then leaves without an egg or an error; a
  // missing template, by contrast, is logged.
  int index = -1;
  // Templates sit in the list in groups of three, starting at 0, 3 and 6, with the closing one at
  // 9. In a batch of 15, egg 15 is already the last, so no third-tier egg appears; in a batch of
  // 16, egg 15 is the only one.
  if (counter <= 10) index = rnd.range(0, 3);
  else if (counter <= 14) index = rnd.range(3, 6);
  else if (counter < z) index = rnd.range(6, 9);
  else if (counter == z) index = 9;
  if (index < 0) return;
  if (index >= int(TotalEggs.size()) || !TotalEggs[index])
    return eng::log::error("Scene2: no egg template at index " + std::to_string(index));
  eng::engine().instantiate(*TotalEggs[index], eng::Vec3{px, py, 0}, 0.f);
}

// ------------------------------------------------------------------ helpers

namespace claw {

// Logs a missing button and returns null, which both setters below accept, so a misnamed control
// costs an error line and not a crash.
eng::Button* buttonNamed(std::string_view name) {
  eng::GameObject* o = eng::findObject(name);
  eng::Button* b = o ? o->get<eng::Button>() : nullptr;
  if (!b) eng::log::error("no button named \"" + std::string(name) + "\"");
  return b;
}

// Switches the component itself, separately from the interactable flag that setInteractable
// changes. AutoplayObserver counts a button as pressable only with both on.
void setButtonInput(eng::Button* b, bool on) {
  if (b) b->setEnabled(on);
}

void setButtonInput(std::string_view name, bool on) { setButtonInput(buttonNamed(name), on); }

void setInteractable(eng::Button* b, bool on) {
  if (b) b->setInteractable(on);
}

void setActive(const eng::Ref<eng::GameObject>& o, bool on) {
  if (o) o->setActive(on);
}

static eng::AudioSource* sourceNamed(std::string_view name) {
  eng::GameObject* o = eng::findObject(name);
  eng::AudioSource* s = o ? o->get<eng::AudioSource>() : nullptr;
  if (!s) eng::log::error("no audio source named \"" + std::string(name) + "\"");
  return s;
}

void playSource(std::string_view name) {
  if (auto* s = sourceNamed(name)) s->play();
}

void stopSource(std::string_view name) {
  if (auto* s = sourceNamed(name)) s->stop();
}

// False covers both a silent source and a missing one; the missing case also logs on each call, so
// polling it repeats the error.
bool sourcePlaying(std::string_view name) {
  auto* s = sourceNamed(name);
  return s && s->isPlaying();
}

void playParticles(std::string_view name) {
  eng::GameObject* o = eng::findObject(name);
  if (auto* ps = o ? o->get<eng::ParticleSystem>() : nullptr) ps->play();
  else eng::log::error("no particle effect named \"" + std::string(name) + "\"");
}

}  // namespace claw

}  // namespace game
