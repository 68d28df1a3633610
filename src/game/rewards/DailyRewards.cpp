/*
 * Decides which day of the calendar can be claimed and carries out the claim. CheckRewards() works
 * out availableReward and lastReward from the stored claim time and the clock, and claim()
 * announces the day, makes sure its coins are paid, stores the claim and checks again. Both the
 * check and the countdown measure from noteWaitFrom(), which copes with a clock set back. The
 * clock here is always now + debugTime, and a claim is stamped with that sum too.
 */
#include "game/rewards/DailyRewards.h"

#include <memory>

#include "engine/log.h"
#include "engine/prefs.h"
#include "game/ads/MediationSdk.h"
#include "game/state/keys.h"

namespace game {

namespace {

// A day is 24 hours from the claim, not a change of calendar date.
constexpr TimeSpan kDay = std::chrono::hours(24);
// A "DebugTime" further out than this is a damaged value, not a test offset.
constexpr int kMaxDebugHours = 24 * 366 * 10;

// Keeps a stored value from breaking the log line it is quoted in.
std::string printable(const std::string& text) {
  std::string out = text.substr(0, 80);
  // The cast keeps bytes of 0x80 and up, as in UTF-8 text, from counting as negative and being
  // replaced where char is signed.
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  return out;
}

}  // namespace

const char* DailyRewards::GetLastRewardTimeKey() { return keys::LastRewardTime; }
const char* DailyRewards::GetLastRewardKey() { return keys::LastReward; }
const char* DailyRewards::GetDebugTimeKey() { return keys::DebugTime; }

void DailyRewards::describe(eng::Fields& f) {
  describeCore(f);
  f.field("rewards", rewards);
  f.field("keepOpen", keepOpen);
  f.field("availableReward", availableReward);
  f.field("lastReward", lastReward);
  f.op("CheckRewards", [this] { CheckRewards(); });
  f.op("ClaimPrize", [this] { ClaimPrize(); });
  f.op("DoubleBtn_Claim", [this] { DoubleBtn_Claim(); });
  f.op("Reset", [this] { Reset(); });
}

void DailyRewards::start() {
  // A duplicate never initializes, so its onInitialize stays silent.
  if (duplicate_) return;
  InitializeTimer();
}

// The order matters: CheckRewards() needs both the clock and the debug offset, and the listeners
// of onInitialize come last so that they meet a calendar already worked out.
void DailyRewards::InitializeTimer() {
  InitializeDate();
  if (isErrorConnect) {
    onInitialize(true, errorMessage);
    return;
  }
  LoadDebugTime();
  CheckRewards();
  onInitialize(false, "");
}

void DailyRewards::LoadDebugTime() {
  int hours = eng::prefs().getInt(keys::DebugTime);
  if (hours > kMaxDebugHours || hours < -kMaxDebugHours) {
    eng::log::error("DebugTime " + std::to_string(hours) + " hours is out of range; using 0");
    hours = 0;
  }
  debugTime = std::chrono::hours(hours);
}

// Works from the store each time, so it can be called at any moment. With no stored claim time,
// day 1 is due.
void DailyRewards::CheckRewards() {
  std::string stored = eng::prefs().getString(keys::LastRewardTime);
  lastReward = eng::prefs().getInt(keys::LastReward);
  if (stored.empty()) {
    availableReward = 1;
    return;
  }
  std::optional<eng::device::TimePoint> parsed = eng::device::parseRoundTrip(stored);
  if (!parsed) {
    // Logged once for each damaged text, as the panel runs this check again and again.
    if (stored != reportedTime_)
      eng::log::error("LastRewardTime \"" + printable(stored) +
                      "\" is not a round-trip date; counting it as never claimed");
    reportedTime_ = stored;
    availableReward = 1;
    lastReward = 0;
    return;
  }
  lastRewardTime = toDateTime(*parsed);

  if (isInitialized) RefreshTime();
  const DateTime clock = now + debugTime;
  TimeSpan elapsed = clock - lastRewardTime;
  double hours = std::chrono::duration<double, std::ratio<3600>>(elapsed).count();
  eng::log::info(" Last claim was " + std::to_string((long long)hours) + " hours ago.");
  // Whole days waited, rounded down: 5 hours give 0, 30 hours give 1, 48 hours give 2. It cannot
  // be negative, since noteWaitFrom() never returns a time after the clock.
  long long days = (clock - noteWaitFrom(clock)) / kDay;

  int count = int(rewards.size());
  // The calendar may have become shorter than the stored day. reportedDay_ starts at 0, which is
  // always in range, so the first bad value is sure to be logged.
  if (lastReward < 0 || lastReward > count) {
    if (lastReward != reportedDay_)
      eng::log::error("LastReward " + std::to_string(lastReward) + " is not a day of the calendar; starting over");
    reportedDay_ = lastReward;
    lastReward = 0;
  }
  if (days == 0) {
    availableReward = 0;
  } else if (days == 1) {
    // With 7 days, a last claim of 3 makes day 4 due, and a last claim of 7 makes day 1 due.
    // lastReward then goes to 0, or the panel would show the other tiles as claimed.
    if (lastReward == count) {
      availableReward = 1;
      lastReward = 0;
    } else {
      availableReward = lastReward + 1;
      eng::log::info(" Player can claim prize " + std::to_string(availableReward));
    }
  } else {
    availableReward = 1;
    lastReward = 0;
    eng::log::info(" Prize reset ");
  }
}

// Five and a half hours after a claim this gives 18.5 hours; 25 hours after it, minus one hour. It
// uses the clock of the last refresh and does not read the device itself.
TimeSpan DailyRewards::GetTimeDifference() {
  const DateTime clock = now + debugTime;
  return noteWaitFrom(clock) + kDay - clock;
}

// Example: a claim is stamped noon on the 10th and the clock now reads 08:00 on the 9th. The wait
// counts from 08:00 on the 9th, so the next claim is due at 08:00 on the 10th and not at noon on
// the 11th.
DateTime DailyRewards::noteWaitFrom(DateTime clock) {
  eng::Prefs& p = eng::prefs();
  // The store is read once; after that the members mirror it, because the countdown calls this
  // every frame.
  if (!behindLoaded_) {
    behindLoaded_ = true;
    std::string text = p.getString(keys::RewardWaitFrom);
    behindStored_ = !text.empty();
    if (auto t = behindStored_ ? eng::device::parseRoundTrip(text) : std::nullopt) behindSince_ = toDateTime(*t);
  }
  // A mark is only made while the clock is behind the claim, so one later than the claim belongs
  // to another.
  if (behindSince_ && *behindSince_ > lastRewardTime) behindSince_.reset();  // not from this claim
  if (clock >= lastRewardTime) {
    if (behindStored_) p.deleteKey(keys::RewardWaitFrom);
    behindStored_ = false;
    behindSince_.reset();
    return lastRewardTime;
  }
  // A clock set back still further moves the mark back with it, and the day's wait starts again.
  if (!behindSince_ || *behindSince_ > clock) {
    behindSince_ = clock;
    p.setString(keys::RewardWaitFrom, eng::device::formatRoundTrip(toTimePoint(clock)));
    behindStored_ = true;
  }
  return *behindSince_;
}

void DailyRewards::ClaimPrize() { claim(false); }

// Pays only when the last check found a day due. The closing CheckRewards() sees the fresh stamp
// and sets availableReward to 0, so a second call lands in the error branch.
void DailyRewards::claim(bool doubled) {
  if (isInitialized) RefreshTime();
  if (availableReward >= 1) {
    int day = availableReward;
    // Only the announced number is doubled. The store gets the plain day, so after a doubled day 3
    // the next one is still day 4.
    int announced = doubled ? 2 * day : day;
    // Cleared before the announcement, as a listener that pays sets it during the call.
    coinsCredited_ = false;
    onClaimPrize(announced);
    if (!coinsCredited_) creditCoinsDirectly(announced);
    eng::log::info(" Reward [" + GetReward(day).text() + "] Claimed!");
    eng::prefs().setInt(keys::LastReward, day);
    eng::prefs().setString(keys::LastRewardTime, eng::device::formatRoundTrip(toTimePoint(now + debugTime)));
    // The stamp above includes the offset, so the offset is stored with it; otherwise a restart
    // after a forward test offset would find the clock behind the claim.
    eng::prefs().setInt(keys::DebugTime, int(std::chrono::duration_cast<std::chrono::hours>(debugTime).count()));
  } else {
    eng::log::error("Error! The player is trying to claim the same reward twice.");
  }
  CheckRewards();
}

// No coin listener was subscribed (it switched itself off after an earlier claim, or its
// scene closed while a video played): the claim still pays.
void DailyRewards::creditCoinsDirectly(int day) {
  Reward r = GetReward(day);
  int balance = addCoins(eng::prefs().getInt(keys::CoinsTotalAmount), r.reward);
  eng::prefs().setInt(keys::CoinsTotalAmount, balance);
  eng::prefs().flush();
  eng::log::info("No coin listener: the calendar credited " + r.text() + " (balance " + std::to_string(balance) + ")");
}

void DailyRewards::DoubleBtn_Claim() {
  eng::log::info("DoubleBtn_Claim");
  MediationSdk* ads = MediationSdk::instance();
  if (!ads) {
    eng::log::error("DoubleBtn_Claim: there is no ad service");
    unsucesfull();
    return;
  }
  // The reward may arrive after this calendar's scene has gone: it then goes to the live
  // calendar. One video pays once, however often its reward is reported.
  eng::Ref<DailyRewards> self(this);
  auto paid = std::make_shared<bool>(false);
  ads->ShowRewarded(
      [self, paid] {
        if (*paid) return;
        *paid = true;
        // live() never makes a calendar, where instance() would create one with no rewards set up.
        DailyRewards* c = self ? self.get() : DailyRewards::live();
        if (c) c->Sucess();
        else eng::log::error("A doubled daily reward arrived with no calendar loaded; nothing claimed");
      },
      [self] {
        if (DailyRewards* c = self ? self.get() : DailyRewards::live()) c->unsucesfull();
      });
}

void DailyRewards::Sucess() {
  eng::log::info("Success");
  claim(true);
}

void DailyRewards::unsucesfull() { eng::log::info("UnSuccess"); }

Reward DailyRewards::GetReward(int day) const {
  int count = int(rewards.size());
  if (day >= 1 && day <= count) return rewards[day - 1];
  // With 7 days, day 10 gives day 5's entry with its amount added to itself. Day 9 is odd and day
  // 16 halves to 8, so both end in the error and an empty reward.
  if (day > count && day % 2 == 0 && day / 2 >= 1 && day / 2 <= count) {
    Reward r = rewards[day / 2 - 1];
    r.reward = addCoins(r.reward, r.reward);
    return r;
  }
  eng::log::error("GetReward: the calendar has no day " + std::to_string(day));
  return Reward{};
}

// Clears the store and the clock-behind mark, but leaves lastRewardTime, debugTime and the current
// result to the caller.
void DailyRewards::Reset() {
  eng::prefs().deleteKey(keys::LastReward);
  eng::prefs().deleteKey(keys::LastRewardTime);
  eng::prefs().deleteKey(keys::DebugTime);
  eng::prefs().deleteKey(keys::RewardWaitFrom);
  behindSince_.reset();
  behindStored_ = false;
}

void DailyRewards::onApplicationPause(bool paused) {
  if (duplicate_) return;
  DailyRewardsCore::onApplicationPause(paused);
  CheckRewards();
}

}  // namespace game
