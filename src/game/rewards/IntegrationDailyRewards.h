// A second claim listener: keeps a running total of claimed amounts under "MY_REWARD_KEY".
#pragma once
#include "engine/component.h"

namespace game {

class DailyRewards;

class IntegrationDailyRewards : public eng::Component {
  ENG_COMPONENT(IntegrationDailyRewards)
 public:
  void describe(eng::Fields& f) override;
  void OnClaimPrizeDailyRewards(int day);

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  eng::Ref<DailyRewards> source_;
  int id_ = 0;
};

}  // namespace game
