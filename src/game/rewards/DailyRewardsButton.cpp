/*
 * Links the menu of the current visit to the calendar panel that outlives it. Everything goes
 * through livePanel(), so a menu without a calendar never creates one.
 */
#include "game/rewards/DailyRewardsButton.h"

#include "engine/log.h"
#include "game/rewards/DailyRewardScript.h"
#include "game/rewards/DailyRewards.h"
#include "game/rewards/DailyRewardsInterface.h"

namespace game {

namespace {
DailyRewardsInterface* livePanel() {
  DailyRewards* c = DailyRewards::live();
  return c ? c->get<DailyRewardsInterface>() : nullptr;
}
}  // namespace

void DailyRewardsButton::describe(eng::Fields& f) {
  f.field("cash", cash);
  f.op("OpenDailyRewards", [this] { OpenDailyRewards(); });
}

void DailyRewardsButton::start() {
  DailyRewardsInterface* panel = livePanel();
  if (!panel) return;
  // The listener's earlier text belonged to a previous menu; without this a claim would not show
  // in the current one.
  if (DailyRewardScript* drs = panel->DRS.get(); drs && cash) drs->cash = cash;
  DailyRewards* c = DailyRewards::live();
  // The calendar started in an earlier visit: its start-up showing of the panel is long past.
  if (c->isInitialized && !panel->panelShown()) {
    // availableReward may date from the last visit, so it is worked out again before it is tested.
    c->CheckRewards();
    if (c->availableReward > 0) panel->OpenPanel();
  }
}

void DailyRewardsButton::OpenDailyRewards() {
  if (DailyRewardsInterface* panel = livePanel()) panel->OpenPanel();
  else eng::log::error("OpenDailyRewards: there is no daily reward calendar");
}

}  // namespace game
