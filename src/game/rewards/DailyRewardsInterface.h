// The daily reward panel: the calendar as a scrolling grid of day tiles, claim and doubled-
// claim buttons, close buttons, a status line counting down to the next claim, a reward
// popup and debug controls. It sits on the calendar's object and drives the calendar's clock.
#pragma once
#include <vector>

#include "engine/component.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"

namespace game {

class DailyRewards;
class DailyRewardScript;
class DailyRewardUI;

class DailyRewardsInterface : public eng::Component {
  ENG_COMPONENT(DailyRewardsInterface)
 public:
  eng::Ref<eng::Canvas> canvas;
  eng::Ref<DailyRewardScript> DRS;
  eng::Ref<eng::GameObject> obj;
  eng::Ref<eng::GameObject> dailyRewardTemplate;
  bool isDebug = false;  // assets/config/app.json "dailyRewardsDebug" overrides it
  bool oneTimeCheck = false;
  eng::Ref<eng::GameObject> panelDebug;
  eng::Ref<eng::Button> buttonAdvanceDay;
  eng::Ref<eng::Button> buttonAdvanceHour;
  eng::Ref<eng::Button> buttonReset;
  eng::Ref<eng::Button> buttonReloadScene;
  eng::Ref<eng::GameObject> panelReward;
  eng::Ref<eng::Text> textReward;
  eng::Ref<eng::Button> buttonCloseReward;
  eng::Ref<eng::Image> imageReward;
  eng::Ref<eng::Button> buttonClaim;
  eng::Ref<eng::Button> buttonClose;
  eng::Ref<eng::Button> buttonCloseWindow;
  eng::Ref<eng::Button> DoubleIt;
  eng::Ref<eng::Text> textTimeDue;
  eng::Ref<eng::GridLayoutGroup> dailyRewardsGroup;
  eng::Ref<eng::ScrollRect> scrollRect;

  void describe(eng::Fields& f) override;

  void DRSON();
  void UpdateUI();
  void SnapToReward();
  // Shows the panel, up to date (the main menu's calendar button).
  void OpenPanel();
  bool panelShown() const;

  bool readyToClaimNow() const { return readyToClaim; }
  const std::vector<DailyRewardUI*> tiles() const;

 protected:
  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void start() override;
  void update() override;

 private:
  void CheckTimeDifference();
  void InitializeDailyRewardsUI();
  void OnClaimPrize(int day);
  void OnInitialize(bool error, const std::string& errorMessage);
  void bindButtons();
  void showCanvas(bool on);
  bool inactiveCopy() const;
  void closeTopPart();

  bool readyToClaim = false;
  std::vector<eng::Ref<DailyRewardUI>> dailyRewardsUI;
  eng::Ref<DailyRewards> dailyRewards;
  int claimId_ = 0, initId_ = 0;
  bool drsSwitchedOn_ = false;
  bool refreshAfterClaim_ = false;
  bool backClose_ = false;  // the back key came: close the top part on the next frame
  bool tilesBuilt_ = false;
  bool countdownShown_ = false;  // the status line shows the countdown at shownSecond_
  long long shownSecond_ = 0;
};

}  // namespace game
