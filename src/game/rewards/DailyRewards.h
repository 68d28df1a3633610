// The daily reward calendar: one claim a day walks through `rewards`; a missed day, or the
// day after the last one, starts over. A claim can be doubled by a rewarded video. Claims are
// announced on onClaimPrize, and the listeners (DailyRewardScript, IntegrationDailyRewards)
// credit them.
//
// Saved keys: "LastRewardTime" (round-trip date text), "LastReward", "DebugTime" (hours),
// "RewardWaitFrom" (round-trip date text, while the clock reads earlier than the last claim).
//
// A clock that reads earlier than the stored claim makes no claim due: the next one comes a
// day after the clock was first seen behind it (so a clock that was wrong at the claim never
// locks the player out for longer), and a clock set forward again counts from the claim.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "game/rewards/DailyRewardsCore.h"
#include "game/rewards/Reward.h"
#include "game/state/GameManager.h"

namespace game {

class DailyRewards : public DailyRewardsCore<DailyRewards> {
  ENG_COMPONENT(DailyRewards)
 public:
  static constexpr const char* kDateFormat = "O";  // ISO 8601, seven fractional digits, UTC offset

  std::vector<Reward> rewards;  // day n is entry n - 1
  DateTime lastRewardTime = kEarliestDate;
  int availableReward = 0;  // the day claimable now; 0 when none
  int lastReward = 0;       // the last claimed day; 0 after a start-over
  bool keepOpen = false;
  sdk::Event<int> onClaimPrize;
  TimeSpan debugTime{0};  // test offset on the clock, whole hours in the store

  static const char* GetLastRewardTimeKey();
  static const char* GetLastRewardKey();
  static const char* GetDebugTimeKey();

  void describe(eng::Fields& f) override;

  void CheckRewards();
  // Time left until the next claim; zero or less means one is due.
  TimeSpan GetTimeDifference();
  void ClaimPrize();
  // Asks for a rewarded video; the claim happens in Sucess.
  void DoubleBtn_Claim();
  void Sucess();
  void unsucesfull();
  // The day's entry. A doubled claim of day d announces 2 x d; past the last day that is
  // twice day d's reward.
  Reward GetReward(int day) const;
  void Reset();

  // A coin listener took the claim being announced.
  void noteCoinsCredited() { coinsCredited_ = true; }

  void onApplicationPause(bool paused) override;

 protected:
  void start() override;

 private:
  void InitializeTimer();
  void LoadDebugTime();
  void claim(bool doubled);
  void creditCoinsDirectly(int day);
  // The instant the wait for the next claim counts from: the stored claim, or, while the
  // clock reads earlier than it, the clock's first such reading (noted and saved here).
  DateTime noteWaitFrom(DateTime clock);

  std::optional<DateTime> behindSince_;  // the clock's first reading behind the stored claim
  bool behindLoaded_ = false;
  bool behindStored_ = false;  // "RewardWaitFrom" holds a value

  bool coinsCredited_ = false;
  // Damaged stored values already logged (one line each, not one per check).
  std::string reportedTime_;
  int reportedDay_ = 0;
};

}  // namespace game
