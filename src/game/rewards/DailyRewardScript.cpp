/*
 * Pays a claim into the stored coin balance. While enabled it is subscribed to the calendar's
 * onClaimPrize; a claim is credited, shown, saved and reported back, and then the object goes off
 * until the panel wakes it.
 */
#include "game/rewards/DailyRewardScript.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/ui/ui_system.h"
#include "game/rewards/DailyRewards.h"
#include "game/state/keys.h"

namespace game {

void DailyRewardScript::describe(eng::Fields& f) {
  f.field("cash", cash);
  f.op("OnClaimPrizeDailyRewards", std::function<void(int)>([this](int day) { OnClaimPrizeDailyRewards(day); }));
}

void DailyRewardScript::onEnable() {
  DailyRewards* calendar = DailyRewards::instance();
  if (!calendar) return;
  source_.reset(calendar);
  id_ = calendar->onClaimPrize.add([self = eng::Ref<DailyRewardScript>(this)](int day) {
    if (self) self->OnClaimPrizeDailyRewards(day);
  });
}

// Unsubscribes from the calendar remembered in source_, as instance() could make a new one here.
void DailyRewardScript::onDisable() {
  if (DailyRewards* calendar = source_.get()) calendar->onClaimPrize.remove(id_);
  source_.reset();
  id_ = 0;
}

void DailyRewardScript::OnClaimPrizeDailyRewards(int day) {
  DailyRewards* calendar = DailyRewards::instance();
  Reward r = calendar->GetReward(day);
  eng::log::info(r.unit);
  eng::log::info(std::to_string(r.reward));
  int balance = addCoins(eng::prefs().getInt(keys::CoinsTotalAmount), r.reward);
  eng::prefs().setInt(keys::CoinsTotalAmount, balance);
  if (eng::Text* t = cash.get()) t->setText(std::to_string(eng::prefs().getInt(keys::CoinsTotalAmount)));
  eng::engine().subsystem<eng::UiSystem>().announce(std::to_string(balance) + " coins");
  eng::prefs().flush();
  // Without this note the calendar's claim() would credit the same coins again through
  // creditCoinsDirectly().
  calendar->noteCoinsCredited();
  go().setActive(false);
}

}  // namespace game
