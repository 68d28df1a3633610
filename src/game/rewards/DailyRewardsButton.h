// The main menu's calendar button. The calendar and its panel are kept across scene loads,
// so a later visit to the menu meets the panel of the first one: this connects each visit's
// menu to it. When the menu starts it hands the menu's coin text to the coin listener and,
// on a later visit, opens the panel if a claim is due; OpenDailyRewards opens it at any time.
#pragma once
#include "engine/component.h"
#include "engine/ui/text.h"

namespace game {

class DailyRewardsButton : public eng::Component {
  ENG_COMPONENT(DailyRewardsButton)
 public:
  eng::Ref<eng::Text> cash;  // the menu's coin text, refreshed after a claim

  void describe(eng::Fields& f) override;
  void OpenDailyRewards();

 protected:
  void start() override;
};

}  // namespace game
