/*
 * Turns a saved 1 into an unlocked control, and never locks it again. start checks once, then
 * subscribes to rewarded videos; the callback only raises the shared recheck_ flag, and update
 * lowers it and calls check.
 */
#include "game/frontend/SavedKeyUnlock.h"

#include "engine/anim/animator.h"
#include "engine/prefs.h"
#include "engine/ui/button.h"
#include "game/ads/MediationSdk.h"

namespace game {

void SavedKeyUnlock::describe(eng::Fields& f) {
  f.field("keys", keys);
  f.field("button", button);
  f.field("animator", animator);
  f.field("lockIcon", lockIcon);
  f.op("check", [this] { check(); });
}

bool SavedKeyUnlock::unlocked() const {
  if (keys.empty()) return eng::prefs().getInt(go().name) == 1;
  for (const std::string& k : keys)
    if (eng::prefs().getInt(k) == 1) return true;
  return false;
}

void SavedKeyUnlock::check() {
  if (!unlocked()) return;
  eng::Button* b = button ? button.get() : get<eng::Button>();
  if (b) {
    b->setEnabled(true);
    b->setInteractable(true);
  }
  if (eng::Animator* a = animator ? animator.get() : get<eng::Animator>()) a->setEnabled(true);
  if (eng::GameObject* l = lockIcon.get()) l->setActive(false);
}

void SavedKeyUnlock::start() {
  check();
  // The event may come from inside the offer's callback: look again on the next frame.
  std::weak_ptr<bool> flag = recheck_;
  // The handler holds a weak_ptr and not this, so a call after the component is gone does nothing.
  subscription_ = MediationSdk::OnRewardedVideoCompletedEvent().add([flag] {
    if (auto f = flag.lock()) *f = true;
  });
}

void SavedKeyUnlock::update() {
  if (!*recheck_) return;
  *recheck_ = false;
  check();
}

void SavedKeyUnlock::onDestroy() {
  // -1 means start never subscribed, so there is nothing to remove.
  if (subscription_ >= 0) MediationSdk::OnRewardedVideoCompletedEvent().remove(subscription_);
}

}  // namespace game
