/*
 * Runs the daily reward window: it builds a tile for each calendar day, shows which one is due and
 * turns button presses into calls on the DailyRewards on the same object. UpdateUI() has the
 * calendar check itself and repaints from the result. update() ticks the clock and, while
 * readyToClaim is false, counts down until a reward falls due. A claim comes back through
 * onClaimPrize, which opens the popup and leaves the repaint to update(). A copy whose calendar is
 * a duplicate stays out of all this.
 */
#include "game/rewards/DailyRewardsInterface.h"

#include <utility>

#include "engine/app_config.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "game/rewards/DailyRewardScript.h"
#include "game/rewards/DailyRewardUI.h"
#include "game/rewards/DailyRewards.h"

namespace game {

namespace {

// "dailyRewardsDebug" of assets/config/app.json, when it is given.
std::optional<bool> debugPanelSetting() { return eng::appConfig().dailyRewardsDebug; }

}  // namespace

void DailyRewardsInterface::describe(eng::Fields& f) {
  f.field("canvas", canvas);
  f.field("DRS", DRS);
  f.field("obj", obj);
  f.field("dailyRewardTemplate", dailyRewardTemplate);
  f.field("isDebug", isDebug);
  f.field("oneTimeCheck", oneTimeCheck);
  f.field("panelDebug", panelDebug);
  f.field("buttonAdvanceDay", buttonAdvanceDay);
  f.field("buttonAdvanceHour", buttonAdvanceHour);
  f.field("buttonReset", buttonReset);
  f.field("buttonReloadScene", buttonReloadScene);
  f.field("panelReward", panelReward);
  f.field("textReward", textReward);
  f.field("buttonCloseReward", buttonCloseReward);
  f.field("imageReward", imageReward);
  f.field("buttonClaim", buttonClaim);
  f.field("buttonClose", buttonClose);
  f.field("buttonCloseWindow", buttonCloseWindow);
  f.field("DoubleIt", DoubleIt);
  f.field("textTimeDue", textTimeDue);
  f.field("dailyRewardsGroup", dailyRewardsGroup);
  f.field("scrollRect", scrollRect);
  f.op("DRSON", [this] { DRSON(); });
  f.op("UpdateUI", [this] { UpdateUI(); });
  f.op("SnapToReward", [this] { SnapToReward(); });
  f.op("OpenPanel", [this] { OpenPanel(); });
}

// The copy a later scene brings along removes itself with its calendar.
bool DailyRewardsInterface::inactiveCopy() const {
  // Also true when there is no calendar at all, so code past this check can use dailyRewards
  // without testing it.
  DailyRewards* c = dailyRewards.get();
  return !c || c->duplicate();
}

void DailyRewardsInterface::awake() {
  dailyRewards.reset(get<DailyRewards>());
  if (!dailyRewards) {
    eng::log::error("DailyRewardsInterface on " + go().path() + " has no DailyRewards beside it");
    return;
  }
  if (inactiveCopy()) return;
  // The listener is switched on a moment later, not while the scene's objects are still waking.
  invoke("DRSON", 0.1f);
}

void DailyRewardsInterface::DRSON() {
  DailyRewardScript* drs = DRS.get();
  if (!drs) return;
  // Tells UpdateUI() that the delayed first switch-on has happened; until then it does not wake
  // the listener itself.
  drsSwitchedOn_ = true;
  // After a claim the listener has switched its object off: a later claim needs it back.
  drs->go().setActive(true);
  drs->setEnabled(true);
}

void DailyRewardsInterface::onEnable() {
  if (inactiveCopy()) return;
  DailyRewards* c = dailyRewards.get();
  // The handlers hold a Ref and test it, so an event that outlives the panel does nothing.
  claimId_ = c->onClaimPrize.add([self = eng::Ref<DailyRewardsInterface>(this)](int day) {
    if (self) self->OnClaimPrize(day);
  });
  initId_ = c->onInitialize.add([self = eng::Ref<DailyRewardsInterface>(this)](bool error, std::string message) {
    if (self) self->OnInitialize(error, message);
  });
}

void DailyRewardsInterface::onDisable() {
  // The calendar can be gone before the panel, and its events with it.
  if (DailyRewards* c = dailyRewards.get()) {
    c->onClaimPrize.remove(claimId_);
    c->onInitialize.remove(initId_);
  }
  claimId_ = initId_ = 0;
}

void DailyRewardsInterface::start() {
  if (inactiveCopy()) return;
  // OnInitialize() may have built the tiles already; building twice would double the grid.
  if (!tilesBuilt_) InitializeDailyRewardsUI();
  // The config's setting wins over the scene's isDebug, which stands when the config gives none.
  if (std::optional<bool> wanted = debugPanelSetting()) isDebug = *wanted;
  if (eng::GameObject* p = panelDebug.get()) p->setActive(isDebug);
  if (eng::Button* b = buttonClose.get()) b->go().setActive(false);
  bindButtons();
  UpdateUI();
}

void DailyRewardsInterface::bindButtons() {
  eng::Ref<DailyRewardsInterface> self(this);
  // A button the scene leaves unset is skipped, so each of them is optional.
  auto on = [](const eng::Ref<eng::Button>& b, std::function<void()> fn) {
    if (eng::Button* button = b.get()) button->addListener(std::move(fn));
  };
  // ClaimPrize() runs the whole claim before it returns, so the repaint below already shows the
  // day as claimed.
  on(buttonClaim, [self] {
    if (!self || !self->dailyRewards) return;
    self->dailyRewards->ClaimPrize();
    self->readyToClaim = false;
    self->UpdateUI();
  });
  // This only asks for the video. If the reward comes later, OnClaimPrize() has the panel
  // repainted then.
  on(DoubleIt, [self] {
    if (!self || !self->dailyRewards) return;
    self->dailyRewards->DoubleBtn_Claim();
    self->readyToClaim = false;
    self->UpdateUI();
  });
  // Closing the popup closes the window too, unless the calendar's keepOpen is set.
  on(buttonCloseReward, [self] {
    if (!self || !self->dailyRewards) return;
    if (eng::GameObject* p = self->panelReward.get()) p->setActive(false);
    self->showCanvas(self->dailyRewards->keepOpen);
  });
  on(buttonClose, [self] {
    if (self) self->showCanvas(false);
  });
  on(buttonCloseWindow, [self] {
    if (self) self->showCanvas(false);
  });
  // Moves the calendar's clock, not the device's. After a claim one press makes the next day due;
  // a second press without claiming makes two days and starts the calendar over. The offset is
  // stored only by a claim.
  on(buttonAdvanceDay, [self] {
    if (!self || !self->dailyRewards) return;
    self->dailyRewards->debugTime += std::chrono::hours(24);
    self->UpdateUI();
  });
  on(buttonAdvanceHour, [self] {
    if (!self || !self->dailyRewards) return;
    self->dailyRewards->debugTime += std::chrono::hours(1);
    self->UpdateUI();
  });
  on(buttonReset, [self] {
    if (!self || !self->dailyRewards) return;
    self->dailyRewards->Reset();
    self->dailyRewards->debugTime = TimeSpan{0};
    // Puts the last claim so far back that the time left is below zero, so the next update() finds
    // day 1 due and repaints.
    self->dailyRewards->lastRewardTime = kEarliestDate;
    self->readyToClaim = false;
  });
  on(buttonReloadScene, [] {
    if (eng::Scene* s = eng::engine().activeScene()) eng::engine().loadScene(s->name);
  });
}

void DailyRewardsInterface::update() {
  if (inactiveCopy()) return;
  // The back key closes the panel's top part as its close control would: the reward popup,
  // else the window. It acts a frame later, so the key that closed the panel does not also
  // reach what lies under it (the main menu's quit dialog).
  if (std::exchange(backClose_, false)) closeTopPart();
  else if (eng::engine().input().backPressed() && panelShown()) backClose_ = true;
  // The clock must move before CheckTimeDifference() below, which works from the calendar's stored
  // reading.
  dailyRewards->TickTime();
  // A doubled claim pays when its video reports the reward, after the press refreshed the
  // panel: bring it up to date now that the claim is stored.
  if (refreshAfterClaim_) {
    refreshAfterClaim_ = false;
    readyToClaim = false;
    UpdateUI();
  }
  CheckTimeDifference();
}

void DailyRewardsInterface::InitializeDailyRewardsUI() {
  // Set before the checks, so a missing template or grid is reported once and not on every later
  // call.
  tilesBuilt_ = true;
  eng::GameObject* tmpl = dailyRewardTemplate.get();
  eng::GridLayoutGroup* group = dailyRewardsGroup.get();
  if (!tmpl || !group) {
    eng::log::error("DailyRewardsInterface: the day tile template or the grid is missing");
    return;
  }
  DailyRewards& c = *dailyRewards;
  for (int day = 1; day <= int(c.rewards.size()); ++day) {
    Reward reward = c.GetReward(day);
    eng::GameObject* copy = eng::engine().instantiate(*tmpl, std::nullopt, std::nullopt, &group->go());
    copy->setLocalScale({1, 1});
    DailyRewardUI* tile = copy->get<DailyRewardUI>();
    if (!tile) {
      eng::log::error("DailyRewardsInterface: the day tile template has no DailyRewardUI");
      eng::engine().destroy(copy);
      return;
    }
    // Day and reward go in first, because Initialize() writes the tile's texts from them.
    tile->day = day;
    tile->reward = reward;
    tile->Initialize();
    // Tiles are added in day order, so day n is entry n - 1; SnapToReward() relies on this.
    dailyRewardsUI.emplace_back(tile);
  }
}

// Leaves out tiles that no longer exist, so a position in this list need not match the day.
const std::vector<DailyRewardUI*> DailyRewardsInterface::tiles() const {
  std::vector<DailyRewardUI*> out;
  for (auto& t : dailyRewardsUI)
    if (t) out.push_back(t.get());
  return out;
}

// With day 4 due after day 3, tiles 1 to 3 are claimed, 4 is claimable and the rest are future.
// When nothing is due, available is 0 and matches no tile. After a start-over last is 0, so the
// tiles after day 1 are future again.
void DailyRewardsInterface::UpdateUI() {
  if (inactiveCopy()) return;
  DailyRewards& c = *dailyRewards;
  c.CheckRewards();
  int available = c.availableReward, last = c.lastReward;
  bool claimable = false;
  for (auto& ref : dailyRewardsUI) {
    DailyRewardUI* tile = ref.get();
    if (!tile) continue;
    if (tile->day == available) {
      tile->state = DailyRewardState::UNCLAIMED_AVAILABLE;
      claimable = true;
    } else if (tile->day > last) {
      tile->state = DailyRewardState::UNCLAIMED_UNAVAILABLE;
    } else {
      tile->state = DailyRewardState::CLAIMED;
    }
    tile->Refresh();
  }
  // Claim and close take turns: while a reward is due the close button is hidden.
  if (eng::Button* b = buttonClaim.get()) b->go().setActive(claimable);
  if (eng::Button* b = buttonClose.get()) b->go().setActive(!claimable);
  if (claimable) {
    SnapToReward();
    if (eng::Text* t = textTimeDue.get()) t->setText("You can claim your reward!");
    // The countdown text has been replaced, so the next countdown must be written even if its
    // second equals the last one shown.
    countdownShown_ = false;
    DailyRewardScript* drs = DRS.get();
    // The listener goes off after each claim. It is woken here so that the next claim reaches it
    // and updates the coin text.
    if (drsSwitchedOn_ && drs && !drs->listening()) DRSON();
  }
  readyToClaim = claimable;
}

// Scrolls so that the tile after the last claimed day (or the last tile) is at the top of
// the view, or as near as the content allows.
void DailyRewardsInterface::SnapToReward() {
  if (inactiveCopy()) return;
  // Tiles just built or changed have no settled position until the layout has run.
  if (auto* ui = eng::engine().findSubsystem<eng::UiSystem>()) ui->updateLayout();
  eng::ScrollRect* sr = scrollRect.get();
  if (!sr || dailyRewardsUI.empty()) return;
  // Entry lastReward is the day after the last claimed: after day 3 it is entry 3, day 4. After
  // day 7 of 7 it is held at entry 6, the last tile.
  int index = std::min(dailyRewards->lastReward, int(dailyRewardsUI.size()) - 1);
  DailyRewardUI* tile = dailyRewardsUI[std::max(0, index)].get();
  eng::RectTransform* content = sr->content.get();
  eng::RectTransform* cell = tile ? tile->get<eng::RectTransform>() : nullptr;
  float extra = sr->scrollableHeight();
  // Position 1 is the top, used when there is nothing to scroll or to measure.
  if (!content || !cell || extra <= 0) return sr->setVerticalNormalizedPosition(1);
  float below = cell->rect().y - content->rect().y;  // the tile's top under the content's top
  // A tile 300 down with 600 to scroll gives 0.5; one 900 down is clamped and gives 0, the bottom.
  sr->setVerticalNormalizedPosition(1 - std::clamp(below / extra, 0.f, 1.f));
}

// Silent while a reward is due, then counts the wait and switches the panel over in the frame it
// ends.
void DailyRewardsInterface::CheckTimeDifference() {
  if (readyToClaim) return;
  TimeSpan left = dailyRewards->GetTimeDifference();
  if (left <= TimeSpan{0}) {
    readyToClaim = true;
    UpdateUI();
    SnapToReward();
    return;
  }
  // The first time a wait is seen, the window is closed, and only that once; later it is the
  // player's to open and close.
  if (!oneTimeCheck) {
    showCanvas(false);
    oneTimeCheck = true;
  }
  // The line changes once a second: it is rebuilt only then.
  long long second = std::chrono::duration_cast<std::chrono::seconds>(left).count();
  eng::Text* t = textTimeDue.get();
  if (!t || (countdownShown_ && second == shownSecond_)) return;
  t->setText("Come back in " + DailyRewards::GetFormattedTime(left) + " for your next reward");
  shownSecond_ = second;
  countdownShown_ = true;
}

void DailyRewardsInterface::OnInitialize(bool error, const std::string&) {
  if (error || inactiveCopy()) return;
  // The calendar may start before this panel has: the tiles decide what is claimable.
  if (!tilesBuilt_) InitializeDailyRewardsUI();
  DailyRewards& c = *dailyRewards;
  bool keepOpen = c.keepOpen;
  UpdateUI();
  // At start-up the window shows only when there is something to claim or the calendar asks to
  // stay open.
  showCanvas(keepOpen || c.availableReward > 0);
  SnapToReward();
  CheckTimeDifference();
}

// For a doubled claim the number is twice the day; GetReward() turns it into the reward that is
// paid, so popup and balance agree.
void DailyRewardsInterface::OnClaimPrize(int day) {
  Reward r = dailyRewards->GetReward(day);
  if (eng::Image* i = imageReward.get()) i->sprite = r.sprite;
  if (eng::Text* t = textReward.get()) {
    if (r.reward > 0) t->setText("You got " + std::to_string(r.reward) + " " + r.unit + "!");
    else t->setText("You got " + r.unit + "!");
  }
  if (eng::GameObject* p = panelReward.get()) p->setActive(true);
  // The claim is not stored yet while it is being announced, so a repaint here would still show
  // the day as claimable.
  refreshAfterClaim_ = true;
}

void DailyRewardsInterface::OpenPanel() {
  if (inactiveCopy()) return;
  showCanvas(true);
  // Without this the next CheckTimeDifference() could close the window again at once.
  oneTimeCheck = true;  // opened by the player: it stays until closed
  readyToClaim = false;
  UpdateUI();
}

void DailyRewardsInterface::closeTopPart() {
  if (!panelShown()) return;
  eng::GameObject* popup = panelReward.get();
  // The popup lies over the window, so its close button comes first while it is showing.
  eng::Button* close = popup && popup->activeInHierarchy() ? buttonCloseReward.get() : buttonCloseWindow.get();
  // Pressing the real button runs the same listener as a tap, so the keepOpen rule holds for the
  // back key too.
  if (close && !eng::engine().subsystem<eng::UiSystem>().pressButton(*close))
    eng::log::info("daily rewards: back while the panel's close is out of reach");
}

// Tests the whole chain of parents: a canvas that is on under a switched-off parent counts as
// closed.
bool DailyRewardsInterface::panelShown() const {
  eng::Canvas* c = canvas.get();
  return c && c->go().activeInHierarchy();
}

void DailyRewardsInterface::showCanvas(bool on) {
  if (eng::Canvas* c = canvas.get()) c->go().setActive(on);
}

}  // namespace game
