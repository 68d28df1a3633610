/*
 * Carries a button press through to a granted offer. OnPressed stores the offer's number in
 * GameManager::activeReward and hands the ad service two callbacks; Sucess takes no argument, so
 * the machine and egg-slot offers read the number back from there. Those two save the grant under
 * the button's object name, and checkSceneUnlocking, run at start, puts a saved grant back into a
 * freshly loaded scene. The hatch offer saves no key here and acts on GameManager's SlotActivity
 * instead.
 */
#include "game/ads/RewardedVideo.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/ui/button.h"
#include "game/ads/MediationSdk.h"
#include "game/claw/Scene2.h"
#include "game/claw/TimeManaging.h"
#include "game/state/GameManager.h"

namespace game {

namespace {
const char* kVideoCompleted =
    "-----------------------------Video completed - Offer a reward to the player-----------------------";

void hideAll(const std::vector<eng::Ref<eng::GameObject>>& objects) {
  for (const auto& o : objects)
    if (o) o->setActive(false);
}

// The button component on the parent of an offer button: the control the offer unlocks.
void enableParentButton(eng::Button* b) {
  eng::GameObject* parent = b ? b->go().parent() : nullptr;
  if (auto* pb = parent ? parent->get<eng::Button>() : nullptr) pb->setEnabled(true);
  else if (b) eng::log::error("RewardedVideo: \"" + b->go().name + "\" has no button on its parent");
}
}  // namespace

// ------------------------------------------------------------------ shared

void RewardedOffer::describeOffer(eng::Fields& f) {
  // Each describe override has to call this, or these ops are not registered; the nointernet field
  // is left to the override.
  f.op("OnPressed", std::function<void(int)>([this](int v) { OnPressed(v); }));
  f.op("Sucess", [this] { Sucess(); });
  f.op("unsucesfull", [this] { unsucesfull(); });
  f.op("turnoffimage", [this] { turnoffimage(); });
  f.op("checkSceneUnlocking", [this] { checkSceneUnlocking(); });
}

void RewardedOffer::OnPressed(int value) {
  // The offers share this one value, so the latest press decides what a later Sucess grants.
  GameManager::activeReward = value;
  // The scene may go away while the video plays; the Ref then tests false and the callback does
  // nothing, where a captured this would dangle.
  eng::Ref<RewardedOffer> self(this);
  MediationSdk* ads = MediationSdk::instance();
  if (!ads) {
    eng::log::error("rewarded offer: there is no ad service; no video can play");
    return unsucesfull();
  }
  ads->ShowRewarded([self] { if (self) self->Sucess(); }, [self] { if (self) self->unsucesfull(); });
}

void RewardedOffer::unsucesfull() {
  if (nointernet) nointernet->setActive(true);
  // The string is the op name registered in describeOffer; rename both together.
  invoke("turnoffimage", kNoticeSeconds);
}

void RewardedOffer::turnoffimage() {
  if (nointernet) nointernet->setActive(false);
}

// The key is the object's name, so renaming a button loses its saved unlock, and two buttons with
// one name share it. A null button counts as not unlocked.
bool RewardedOffer::keyOf(eng::Button* b) { return b && eng::prefs().getInt(b->go().name) == 1; }

bool RewardedOffer::grantButton(eng::Button* b) {
  if (!b) return false;
  eng::prefs().setInt(b->go().name, 1);
  b->go().setActive(false);
  return true;
}

void RewardedOffer::logGranted() const {
  eng::log::info(kVideoCompleted);
  eng::log::info("here" + go().name);
}

// ------------------------------------------------------------------ machines

void RewardedVideo::describe(eng::Fields& f) {
  f.field("rewardedBtn", rewardedBtn);
  f.field("nointernet", nointernet);
  describeOffer(f);
}

void RewardedVideo::checkSceneUnlocking() {
  for (const auto& b : rewardedBtn) {
    if (!keyOf(b.get())) continue;
    b->go().setActive(false);
    enableParentButton(b.get());
  }
}

// An offer index outside the button list grants nothing.
void RewardedVideo::Sucess() {
  int i = GameManager::activeReward;
  eng::Button* b = i >= 0 && i < int(rewardedBtn.size()) ? rewardedBtn[i].get() : nullptr;
  if (!b) {
    eng::log::error("RewardedVideo: no offer button at index " + std::to_string(i) + "; nothing is granted");
    return;
  }
  grantButton(b);
  enableParentButton(b);
  logGranted();
}

// ------------------------------------------------------------------ egg slots 2 and 4

void RewardedVideo2::describe(eng::Fields& f) {
  f.field("rewardedBtn", rewardedBtn);
  f.field("ObjectsToDisActive", ObjectsToDisActive);
  f.field("ObjectsToDisActive2", ObjectsToDisActive2);
  f.field("nointernet", nointernet);
  describeOffer(f);
}

// With granted true this is a fresh reward, so the key is written and callOFrewardedvideo runs.
// With false it restores a key that already reads 1 and calls reapplyRewardedSlot instead.
void RewardedVideo2::apply(int entry, bool granted) {
  eng::Button* b = entry < int(rewardedBtn.size()) ? rewardedBtn[entry].get() : nullptr;
  if (!b) {
    eng::log::error("RewardedVideo2: no offer button at index " + std::to_string(entry) + "; nothing is granted");
    return;
  }
  // Saved before the scene controller is looked up, so the unlock is kept even without a
  // controller and a later start can restore it.
  if (granted) eng::prefs().setInt(b->go().name, 1);
  b->go().setActive(false);
  hideAll(entry == 0 ? ObjectsToDisActive : ObjectsToDisActive2);
  Scene2* s = Scene2::Instance.get();
  if (s && granted) s->callOFrewardedvideo(entry);
  else if (s) s->reapplyRewardedSlot(entry);
  else eng::log::error("RewardedVideo2: no claw scene controller to unlock the slot");
}

void RewardedVideo2::checkSceneUnlocking() {
  for (int entry : {0, 2}) {
    eng::Button* b = entry < int(rewardedBtn.size()) ? rewardedBtn[entry].get() : nullptr;
    if (keyOf(b)) apply(entry, false);
  }
}

// 0 and 1 both mean the slot-2 offer; any other value grants nothing.
void RewardedVideo2::Sucess() {
  int v = GameManager::activeReward;
  // For example, 1 becomes entry 0, 2 stays 2, and 3 becomes -1 and returns below.
  int entry = v == 0 || v == 1 ? 0 : v == 2 ? 2 : -1;
  if (entry < 0) return;
  apply(entry, true);
  logGranted();
}

// ------------------------------------------------------------------ hatch now

void RewardedVideo3::describe(eng::Fields& f) {
  f.field("rewardedBtn", rewardedBtn);
  f.field("nointernet", nointernet);
  describeOffer(f);
}

// The slot's timer stops as if the egg had hatched, so the collect step pays it out.
void RewardedVideo3::Sucess() {
  eng::log::info("PRint");
  // SlotActivity is read when the reward arrives, not at the press. A slot without a timer skips
  // the stop and still goes on to the collection.
  if (TimeManaging* t = Scene2::slotTimer(GameManager::Instance().SlotActivity)) t->timerS = false;
  Scene2* s = Scene2::Instance.get();
  if (!s) return eng::log::error("RewardedVideo3: no claw scene controller to open the egg");
  s->CollectionAfterPopUpApears();
  s->AddCounter = 0;
}

}  // namespace game
