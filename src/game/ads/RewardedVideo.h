// Rewarded-video offers. A press records which offer it was (GameManager::activeReward) and
// asks the ad service for a video; a watched video grants the offer, a video that cannot
// start shows the no-internet notice for 1 s. The ad service runs at most one of the two
// callbacks, the failure one before ShowRewarded returns, the success one later on the
// main thread.
//
//   RewardedVideo   unlocks a machine: each button's object name is its saved key
//   RewardedVideo2  unlocks egg slot 2 (entry 0) or egg slot 4 (entry 2) in the claw scene
//   RewardedVideo3  hatches the egg in the active slot at once
#pragma once
#include <vector>

#include "engine/component.h"

namespace eng {
class Button;
}

namespace game {

// What the three offers share: the press, the notice and its timed hide.
class RewardedOffer : public eng::Component {
 public:
  eng::Ref<eng::GameObject> nointernet;  // shown for 1 s when no video can be played

  void OnPressed(int value);
  virtual void Sucess() = 0;
  void unsucesfull();
  void turnoffimage();
  virtual void checkSceneUnlocking() {}

  static constexpr float kNoticeSeconds = 1;

 protected:
  void start() override { checkSceneUnlocking(); }
  void describeOffer(eng::Fields& f);
  // Saves the button's object name as a key with the value 1 and hides the button.
  static bool grantButton(eng::Button* b);
  static bool keyOf(eng::Button* b);  // the button's saved key reads 1
  void logGranted() const;
};

class RewardedVideo : public RewardedOffer {
  ENG_COMPONENT(RewardedVideo)
 public:
  std::vector<eng::Ref<eng::Button>> rewardedBtn;  // one video icon per lockable machine

  void describe(eng::Fields& f) override;
  void Sucess() override;
  void checkSceneUnlocking() override;
};

class RewardedVideo2 : public RewardedOffer {
  ENG_COMPONENT(RewardedVideo2)
 public:
  std::vector<eng::Ref<eng::Button>> rewardedBtn;  // 0: egg slot 2, 2: egg slot 4; 1 unused
  std::vector<eng::Ref<eng::GameObject>> ObjectsToDisActive;   // hidden with the slot-2 grant
  std::vector<eng::Ref<eng::GameObject>> ObjectsToDisActive2;  // hidden with the slot-4 grant

  void describe(eng::Fields& f) override;
  void Sucess() override;
  void checkSceneUnlocking() override;

 private:
  // Entry 0 with ObjectsToDisActive, or entry 2 with ObjectsToDisActive2.
  void apply(int entry, bool granted);
};

class RewardedVideo3 : public RewardedOffer {
  ENG_COMPONENT(RewardedVideo3)
 public:
  eng::Ref<eng::Button> rewardedBtn;  // the offer's button

  void describe(eng::Fields& f) override;
  void Sucess() override;
};

}  // namespace game
