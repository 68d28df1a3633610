// One day tile of the daily reward panel. Looks: claimable and claimed tiles show the claimed
// picture, tint and overlay (a claimed one also its mark); future tiles the plain picture.
#pragma once
#include "engine/component.h"
#include "engine/enum_names.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/rewards/Reward.h"

namespace game {

enum class DailyRewardState { UNCLAIMED_AVAILABLE = 0, UNCLAIMED_UNAVAILABLE = 1, CLAIMED = 2 };
ENG_ENUM_NAMES(DailyRewardState, CLAIMED, "UNCLAIMED_AVAILABLE", "UNCLAIMED_UNAVAILABLE", "CLAIMED")

class DailyRewardUI : public eng::Component {
  ENG_COMPONENT(DailyRewardUI)
 public:
  bool showRewardName = false;
  eng::Ref<eng::Text> textDay;
  eng::Ref<eng::Text> textReward;
  eng::Ref<eng::Image> imageRewardBackground;
  eng::Ref<eng::GameObject> imageRewardBackgroundClaimed;
  eng::Ref<eng::Image> imageReward;
  eng::Ref<eng::GameObject> imageClaimedMark;  // optional: shown on claimed days only
  eng::Color colorClaim = eng::Color::white();
  eng::Sprite claimedImage;
  eng::Sprite unClaimedImage;
  int day = 0;
  Reward reward;
  DailyRewardState state = DailyRewardState::UNCLAIMED_UNAVAILABLE;

  void describe(eng::Fields& f) override;
  void Initialize();
  void Refresh();

 protected:
  void awake() override;

 private:
  eng::Color colorUnclaimed = eng::Color::white();
};

}  // namespace game
