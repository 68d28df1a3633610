// The coin listener: credits each announced claim to the stored balance, shows the balance in
// `cash`, and then switches its own object off. The panel switches it on.
#pragma once
#include "engine/component.h"
#include "engine/ui/text.h"

namespace game {

class DailyRewards;

class DailyRewardScript : public eng::Component {
  ENG_COMPONENT(DailyRewardScript)
 public:
  eng::Ref<eng::Text> cash;

  void describe(eng::Fields& f) override;
  void OnClaimPrizeDailyRewards(int day);
  // Subscribed to a calendar now.
  bool listening() const { return id_ != 0 && bool(source_); }

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  eng::Ref<DailyRewards> source_;
  int id_ = 0;
};

}  // namespace game
