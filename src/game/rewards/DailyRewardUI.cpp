/*
 * Paints one day tile from values the panel puts into its fields. Initialize() writes the texts
 * and picture that stay the same, once day and reward are set; Refresh() repaints after each
 * change of state.
 */
#include "game/rewards/DailyRewardUI.h"

#include "engine/ui/enum_field.h"

namespace game {

void DailyRewardUI::describe(eng::Fields& f) {
  f.field("showRewardName", showRewardName);
  f.field("textDay", textDay);
  f.field("textReward", textReward);
  f.field("imageRewardBackground", imageRewardBackground);
  f.field("imageRewardBackgroundClaimed", imageRewardBackgroundClaimed);
  f.field("imageReward", imageReward);
  f.field("imageClaimedMark", imageClaimedMark);
  f.field("colorClaim", colorClaim);
  f.field("claimedImage", claimedImage);
  f.field("unClaimedImage", unClaimedImage);
  f.field("day", day);
  f.field("reward", reward);
  eng::ui::enumField(f, "state", state, *this);
  f.op("Initialize", [this] { Initialize(); });
  f.op("Refresh", [this] { Refresh(); });
}

// The tint for future tiles is taken from the reward picture as the scene coloured it, and
// Refresh() puts it on the background.
void DailyRewardUI::awake() {
  if (eng::Image* i = imageReward.get()) colorUnclaimed = i->color;
}

// A reward of 50 with unit "coins" reads "50 coins" with showRewardName and "50" without; a reward
// of 0 reads just "coins".
void DailyRewardUI::Initialize() {
  if (eng::Text* t = textDay.get()) t->setText("Day " + std::to_string(day));
  if (eng::Text* t = textReward.get()) {
    if (reward.reward > 0)
      t->setText(std::to_string(reward.reward) + (showRewardName ? " " + reward.unit : std::string()));
    else
      t->setText(reward.unit);
  }
  if (eng::Image* i = imageReward.get()) i->sprite = reward.sprite;
}

void DailyRewardUI::Refresh() {
  bool future = state == DailyRewardState::UNCLAIMED_UNAVAILABLE;
  if (eng::Image* bg = imageRewardBackground.get()) {
    bg->sprite = future ? unClaimedImage : claimedImage;
    bg->color = future ? colorUnclaimed : colorClaim;
  }
  if (eng::GameObject* o = imageRewardBackgroundClaimed.get()) o->setActive(!future);
  // Unlike the overlay, the mark stays hidden on the claimable tile.
  if (eng::GameObject* o = imageClaimedMark.get()) o->setActive(state == DailyRewardState::CLAIMED);
}

}  // namespace game
