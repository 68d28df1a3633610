/*
 * Adds each claimed day's amount to a running total in prefs while the component is enabled. With
 * no calendar when it is enabled, it subscribes to nothing.
 */
#include "game/rewards/IntegrationDailyRewards.h"

#include "engine/log.h"
#include "engine/prefs.h"
#include "game/rewards/DailyRewards.h"
#include "game/state/keys.h"

namespace game {

void IntegrationDailyRewards::describe(eng::Fields& f) {
  f.op("OnClaimPrizeDailyRewards", std::function<void(int)>([this](int day) { OnClaimPrizeDailyRewards(day); }));
}

void IntegrationDailyRewards::onEnable() {
  DailyRewards* calendar = DailyRewards::instance();
  if (!calendar) return;
  source_.reset(calendar);
  id_ = calendar->onClaimPrize.add([self = eng::Ref<IntegrationDailyRewards>(this)](int day) {
    if (self) self->OnClaimPrizeDailyRewards(day);
  });
}

void IntegrationDailyRewards::onDisable() {
  // Unsubscribes from the calendar that onEnable stored, not from whatever instance() gives now,
  // because id_ belongs to that calendar's list.
  if (DailyRewards* calendar = source_.get()) calendar->onClaimPrize.remove(id_);
  source_.reset();
  id_ = 0;
}

void IntegrationDailyRewards::OnClaimPrizeDailyRewards(int day) {
  Reward r = DailyRewards::instance()->GetReward(day);
  eng::log::info(r.unit);
  eng::log::info(std::to_string(r.reward));
  eng::prefs().setInt(keys::MY_REWARD_KEY, addCoins(eng::prefs().getInt(keys::MY_REWARD_KEY), r.reward));
  eng::prefs().flush();
}

}  // namespace game
