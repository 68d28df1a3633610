// The daily reward calendar and its panel in the fixture scene, driven by taps on the real
// panel buttons, the house advert stand-in for the doubled claim, and the clock of a new run.
#include <regex>

#include "game/ads/MediationSdk.h"
#include "game/rewards/DailyRewardScript.h"
#include "rewards_fixture.h"

namespace rewards_test {
namespace {

using game::keys::CoinsTotalAmount;
using game::keys::DebugTime;
using game::keys::LastReward;
using game::keys::LastRewardTime;
using game::keys::MY_REWARD_KEY;
// One-letter names let a row of seven states read like the calendar itself, day 1 on the left, in
// the order of the panel's tiles.
constexpr DailyRewardState A = DailyRewardState::UNCLAIMED_AVAILABLE;
constexpr DailyRewardState F = DailyRewardState::UNCLAIMED_UNAVAILABLE;
constexpr DailyRewardState C = DailyRewardState::CLAIMED;
// Indexed by day number, so kDay[1] is day 1's 50 coins and kDay[7] the last day's 1000. The 0 in
// front is padding that no claim should pay.
const int kDay[] = {0, 50, 100, 150, 200, 250, 300, 1000};  // the fixture's calendar
// The instant most tests start their clock at. Saved claims are placed relative to it, so T -
// hours{25} is a claim made 25 hours before the run.
const dev::TimePoint T = utc(2026, 12, 22, 8, 30);

// Exactly seven fraction digits and a signed numeric offset. regex_match needs the whole text to
// fit, so a trailing "Z" or anything extra fails.
const std::regex kRoundTrip(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{7}[+-]\d\d:\d\d)");

// Gives a braced list a type and puts it inside parentheses. Without them the preprocessor would
// split the list at its commas when it stands in an EXPECT_EQ.
std::vector<DailyRewardState> look(std::initializer_list<DailyRewardState> s) { return s; }

TEST_F(RewardsScene, FreshSaveOpensOnDayOneAndTheClaimButtonPaysIt) {
  boot(T);
  ASSERT_TRUE(panelOpen());
  EXPECT_TRUE(shown(std::string(kWin) + "Claim"));
  EXPECT_TRUE(shown(std::string(kWin) + "Claim/DoubleIt"));
  EXPECT_FALSE(shown(std::string(kWin) + "Close"));
  EXPECT_FALSE(shown(std::string(kWin) + "DebugPanel")) << "off in the shipped config";
  EXPECT_EQ(status(), "You can claim your reward!");
  EXPECT_EQ(states(), look({A, F, F, F, F, F, F}));
  EXPECT_EQ(textOf("DailyRewards/DailyRewardsCanvas/Window/Calendar/Viewport/Content/0/TextDay"), "Day 1");
  EXPECT_EQ(textOf("DailyRewards/DailyRewardsCanvas/Window/Calendar/Viewport/Content/6/TextReward"), "1000");

  tap(std::string(kWin) + "Claim");
  EXPECT_EQ(stored(LastReward), 1);
  std::string when = eng::prefs().getString(LastRewardTime);
  EXPECT_TRUE(std::regex_match(when, kRoundTrip)) << when;
  std::optional<dev::TimePoint> back = dev::parseRoundTrip(when);
  ASSERT_TRUE(back);
  // The claim comes slightly after T, because boot runs 0.2 s and the tap takes frames of its own.
  // A second of tolerance covers that and still catches a wrong hour or zone.
  EXPECT_LT(std::chrono::abs(*back - T), seconds{1}) << when;
  EXPECT_EQ(stored(CoinsTotalAmount), 50);
  EXPECT_EQ(stored(MY_REWARD_KEY), 50);
  EXPECT_EQ(textOf("Menu/CoinBar/CoinsTotal"), "50");
  EXPECT_EQ(count(" Reward [50 Coins] Claimed!"), 1);

  // The popup shows the day's picture and amount; the panel hides itself on the next frame
  // and counts down from a day.
  ASSERT_TRUE(shown("DailyRewards/RewardPopUp"));
  EXPECT_EQ(textOf(std::string(kPop) + "RewardText"), "You got 50 Coins!");
  EXPECT_EQ(at(std::string(kPop) + "RewardImage")->get<eng::Image>()->sprite,
            calendar().rewards[0].sprite);
  EXPECT_EQ(states(), look({C, F, F, F, F, F, F}));
  EXPECT_FALSE(shown(std::string(kWin) + "Claim"));
  frame();
  EXPECT_FALSE(panelOpen());
  // rfind(prefix, 0) == 0 means "starts with". The last digit is left open because the countdown
  // has already begun to run.
  EXPECT_EQ(status().rfind("Come back in 23:59:5", 0), 0u) << status();

  tap(std::string(kPop) + "Collect");
  EXPECT_FALSE(shown("DailyRewards/RewardPopUp"));
  EXPECT_FALSE(panelOpen()) << "keepOpen is off";
  // The calendar button opens it again at any time, and it stays open.
  tap("Menu/CalendarButton");
  // Long enough for the panel to hide itself again if it were going to. After the claim it went
  // within one frame.
  run(0.5);
  EXPECT_TRUE(panelOpen());
  EXPECT_TRUE(shown(std::string(kWin) + "Close"));
  EXPECT_EQ(status().rfind("Come back in 23:59:", 0), 0u) << status();
  tap(std::string(kWin) + "Close");
  EXPECT_FALSE(panelOpen());
  EXPECT_FALSE(anyError());
}

// Both ends of the claim window are covered. Under 24 h nothing is due, at 25 h the next day is
// due, and at 49 h the row is broken and day 1 comes back. After day 7 the calendar wraps to day
// 1. In the last case the claim lies 10.5 h ahead of the clock, which is logged as -10 because the
// hours are cut toward zero.
TEST_F(RewardsScene, ANewRunAfterAClaimFollowsTheCalendarRule) {
  struct Case {
    const char* name;
    int lastDay;
    dev::TimePoint claimedAt;
    int claimable;      // 0: nothing
    const char* line;   // logged by the check
    std::vector<DailyRewardState> looks;
  } cases[] = {
      {"23 h later", 1, T - hours{23}, 0, " Last claim was 23 hours ago.", look({C, F, F, F, F, F, F})},
      {"25 h later", 1, T - hours{25}, 2, " Player can claim prize 2", look({C, A, F, F, F, F, F})},
      {"49 h later: a day missed", 3, T - hours{49}, 1, " Prize reset ", look({A, F, F, F, F, F, F})},
      {"30 h after the last day", 7, T - hours{30}, 1, " Last claim was 30 hours ago.", look({A, F, F, F, F, F, F})},
      {"clock set 10 h back", 2, T + hours{10} + minutes{30}, 0, " Last claim was -10 hours ago.", look({C, C, F, F, F, F, F})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The prefs outlive the restart inside boot, so coins and claims of the previous case must go
    // before this one's save is written.
    eng::prefs().deleteAll();
    claimedBefore(c.lastDay, c.claimedAt);
    // Cleared before boot, not after it, because the check logs its line while the scene starts.
    lines.clear();
    boot(T);
    EXPECT_GE(count(c.line), 1);
    EXPECT_EQ(states(), c.looks);
    EXPECT_EQ(calendar().availableReward, c.claimable);
    EXPECT_EQ(panelOpen(), c.claimable > 0) << "the panel opens by itself only when a claim is due";
    if (c.claimable == 0) {
      EXPECT_EQ(status().rfind("Come back in ", 0), 0u) << status();
      EXPECT_EQ(stored(LastReward), c.lastDay);
      // With nothing due there is no Claim button to tap, so the paying half of the loop is for
      // the claimable cases.
      continue;
    }
    EXPECT_EQ(status(), "You can claim your reward!");
    tap(std::string(kWin) + "Claim");
    EXPECT_EQ(stored(LastReward), c.claimable);
    // The save was wiped at the top of the loop, so the total is this one reward: 100 for day 2,
    // 50 for day 1.
    EXPECT_EQ(stored(CoinsTotalAmount), kDay[c.claimable]);
  }
  // The countdown: the 23-h case leaves one hour.
  eng::prefs().deleteAll();
  // The claim is 23:56:51 old, which leaves 00:03:09. Boot then runs 0.2 s, and the part second is
  // cut off, so the line reads 00:03:08.
  claimedBefore(1, T - hours{23} - minutes{56} - seconds{51});
  boot(T);
  EXPECT_EQ(status(), "Come back in 00:03:08 for your next reward");
}

// The doubled claim pays the reward of twice the day's number. Day 2 pays day 4's 200. Day 4 would
// need a day 8, so it pays twice its own 200, and day 7 pays twice 1000.
TEST_F(RewardsScene, TheDoubledClaimPaysWhenTheVideoIsEarned) {
  struct Case {
    int lastDay;
    int coins;  // the reward of twice the claimed day; past the last day, twice the day's own
  } cases[] = {{1, kDay[4]}, {3, 2 * kDay[4]}, {6, 2 * kDay[7]}};
  for (const Case& c : cases) {
    SCOPED_TRACE("day " + std::to_string(c.lastDay + 1));
    eng::prefs().deleteAll();
    claimedBefore(c.lastDay, T - hours{25});
    lines.clear();
    boot(T);
    run(3);  // the video loads
    tap(std::string(kWin) + "Claim/DoubleIt");
    EXPECT_EQ(count("DoubleBtn_Claim"), 1);
    run(0.2);  // the advert reports itself shown a moment later
    EXPECT_EQ(count("Rewarded Ad Shown..."), 1);
    EXPECT_EQ(stored(LastReward), c.lastDay) << "nothing is claimed before the reward";
    // With the 0.2 s above this makes 5.5 s since the tap, just past the video's roughly five
    // seconds, so the reward has arrived while the advert is still up.
    run(5.3);
    EXPECT_EQ(count("Success"), 1);
    EXPECT_EQ(stored(LastReward), c.lastDay + 1);
    EXPECT_EQ(stored(CoinsTotalAmount), c.coins);
    EXPECT_EQ(stored(MY_REWARD_KEY), c.coins);
    EXPECT_EQ(textOf(std::string(kPop) + "RewardText"), "You got " + std::to_string(c.coins) + " Coins!");
    closeAdvert();
    run(0.2);
    EXPECT_FALSE(shown(std::string(kWin) + "Claim")) << "the panel catches up with the paid claim";
    // The states count from zero, so index lastDay is the tile of day lastDay + 1, the one just
    // paid.
    EXPECT_EQ(states()[c.lastDay], C);
    EXPECT_FALSE(anyError());
  }
  // The day after the doubled claim of day 2 comes day 3.
  eng::prefs().deleteAll();
  // Doubling raises the coins but not the day count. A doubled claim of day 2 stores 2, as a plain
  // one does, so day 3 follows and not day 5.
  claimedBefore(2, T - hours{25});
  boot(T);
  EXPECT_EQ(calendar().availableReward, 3);
}

TEST_F(RewardsScene, AVideoThatIsNotReadyClaimsNothing) {
  claimedBefore(1, T - hours{25});
  // A fill rate of 0 means no rewarded video ever loads. The three seconds that follow match the
  // wait in the successful test, so the refusal is not a matter of tapping too early.
  boot(T, CLAWHATCH_TEST_DATA "/rewards", R"({"simulate": {"rewarded": {"fillRate": 0}}})");
  run(3);
  tap(std::string(kWin) + "Claim/DoubleIt");
  EXPECT_EQ(count("UnSuccess"), 1);
  EXPECT_EQ(stored(LastReward), 1);
  EXPECT_EQ(stored(CoinsTotalAmount), 0);
  EXPECT_TRUE(shown(std::string(kWin) + "Claim")) << "the day stays claimable";
  tap(std::string(kWin) + "Claim");
  // The failed video must leave the plain claim whole: day 2 pays its own 100, neither doubled nor
  // lost.
  EXPECT_EQ(stored(CoinsTotalAmount), kDay[2]);
}

TEST_F(RewardsScene, ASecondClaimIsRefusedAndCreditsNothing) {
  boot(T);
  tap(std::string(kWin) + "Claim");
  std::string when = eng::prefs().getString(LastRewardTime);
  // Called directly because the Claim button is hidden once the day is claimed. This reaches the
  // calendar's own guard, not the panel's.
  calendar().ClaimPrize();
  EXPECT_EQ(count("[error] Error! The player is trying to claim the same reward twice."), 1);
  EXPECT_EQ(stored(CoinsTotalAmount), kDay[1]);
  EXPECT_EQ(stored(LastReward), 1);
  // A refused claim must not touch the stored time either, or repeated attempts would keep pushing
  // the next reward back.
  EXPECT_EQ(eng::prefs().getString(LastRewardTime), when);

  // A video earned after the day was claimed some other way: "Success", the refusal, no coins.
  eng::prefs().deleteAll();
  claimedBefore(1, T - hours{25});
  lines.clear();
  boot(T);
  run(3);
  tap(std::string(kWin) + "Claim/DoubleIt");
  // Claims day 2 while the video is still playing, so its reward arrives to find the day already
  // taken.
  calendar().ClaimPrize();
  run(5.5);
  auto success = std::find(lines.begin(), lines.end(), "Success");
  ASSERT_NE(success, lines.end());
  // Checked before the next line is read, since "Success" could be the last entry and success + 1
  // would then be the end of the list.
  ASSERT_NE(success + 1, lines.end());
  EXPECT_EQ(*(success + 1), "[error] Error! The player is trying to claim the same reward twice.");
  // Day 2's plain 100 from the direct claim. The video's 200 must not be added to it.
  EXPECT_EQ(stored(CoinsTotalAmount), kDay[2]);
  EXPECT_EQ(stored(LastReward), 2);
}

TEST_F(RewardsScene, AStoredTimeThatDoesNotReadBackCountsAsNeverClaimed) {
  // Each text breaks the format in its own way. The fourth has a space where the "T" belongs and
  // is otherwise well formed, and the last has the right shape but a date that cannot be held.
  const char* bad[] = {"nonsense",
                       "2026-12-22T08:30:00+01:00",           // no fraction
                       "2026-12-22T08:30:00.123456+01:00",    // six digits
                       "2026-12-22 08:30:00.1234567+01:00",
                       "0001-01-01T00:00:00.0000000+00:00"};  // outside the clock's range
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    eng::prefs().deleteAll();
    // A day without a usable time must not count. If the 4 were still honoured, the tiles would
    // show claimed days and the claim below would store 5 instead of 1.
    eng::prefs().setInt(LastReward, 4);
    eng::prefs().setString(LastRewardTime, text);
    lines.clear();
    boot(T);
    EXPECT_EQ(count("[error] LastRewardTime \"" + std::string(text) +
                    "\" is not a round-trip date; counting it as never claimed"), 1)
        << "one line for one damaged value, however often the calendar looks";
    EXPECT_TRUE(panelOpen());
    EXPECT_EQ(states(), look({A, F, F, F, F, F, F}));
    tap(std::string(kWin) + "Claim");
    EXPECT_EQ(stored(LastReward), 1);
    // The claim replaces the damaged text with one that reads back, so the save mends itself and
    // the next run has a normal wait.
    EXPECT_TRUE(dev::parseRoundTrip(eng::prefs().getString(LastRewardTime)));
    EXPECT_EQ(stored(CoinsTotalAmount), kDay[1]);
  }
}

TEST_F(RewardsScene, OddStoredNumbersGetSafeDefaults) {
  claimedBefore(99, T - hours{25});
  // Two billion hours is about 228,000 years. Both odd values are stored before boot, so the
  // calendar meets them as it starts and has to replace them before working out what is due.
  eng::prefs().setInt(DebugTime, 2000000000);
  boot(T);
  EXPECT_EQ(count("[error] DebugTime 2000000000 hours is out of range; using 0"), 1);
  EXPECT_EQ(count("[error] LastReward 99 is not a day of the calendar; starting over"), 1);
  EXPECT_EQ(calendar().availableReward, 1);
  EXPECT_EQ(states(), look({A, F, F, F, F, F, F}));
}

// The success callback the calendar handed the ad service, run as the SDK runs it when the
// reward arrives: here after the menu's scene has gone, and reported twice.
TEST_F(RewardsScene, ARewardArrivingAfterTheSceneChangedClaimsOnce) {
  for (bool listenerGone : {false, true}) {
    SCOPED_TRACE(listenerGone ? "the coin listener went with its scene" : "the coin listener is kept");
    eng::prefs().deleteAll();
    claimedBefore(1, T - hours{25});
    lines.clear();
    boot(T);
    run(3);
    tap(std::string(kWin) + "Claim/DoubleIt");
    // A copy of the callback, so it can still be called after the advert has closed and the scene
    // has changed.
    std::function<void()> paid = game::MediationSdk::instance()->successAction;
    ASSERT_TRUE(paid);
    // Past the point where the advert may be closed but short of the roughly five seconds that
    // earn the reward, so closing it here pays nothing by itself.
    run(3.5);  // closable before the reward
    closeAdvert();
    EXPECT_EQ(stored(LastReward), 1) << "closed before the reward: nothing";
    engine().loadScene("Elsewhere");
    run(0.2);
    ASSERT_TRUE(at("Elsewhere"));
    // Without the listener object the coins must still reach the save. The same totals are
    // expected below whether it exists or not.
    if (listenerGone) engine().destroyImmediate(engine().find("DailyRewardScript"));
    paid();
    // The repeated report must be dropped before it does anything: one "Success" line, one day
    // forward, and day 4's 200 coins once, not 400.
    paid();
    EXPECT_EQ(stored(LastReward), 2);
    EXPECT_EQ(stored(CoinsTotalAmount), kDay[4]);
    EXPECT_EQ(stored(MY_REWARD_KEY), kDay[4]);
    EXPECT_EQ(count("Success"), 1);
  }
}

TEST_F(RewardsScene, AClaimLaterInTheSameVisitStillPaysAndShowsTheBalance) {
  boot(T);
  tap(std::string(kWin) + "Claim");
  tap(std::string(kPop) + "Collect");
  EXPECT_FALSE(shown("DailyRewards/DailyRewardScript")) << "the coin listener switched itself off";
  // The game goes to the background and comes back a day later.
  engine().setApplicationPaused(true);
  // The clock moves while the game is paused, so the new day is noticed on return and not by a
  // restart. The first claim is then a little under 24 h 5 min old: a day has passed, and the row
  // is not broken.
  dev::startClockAt(T + hours{24} + minutes{5});
  engine().setApplicationPaused(false);
  run(0.1);
  tap("Menu/CalendarButton");
  EXPECT_EQ(states(), look({C, A, F, F, F, F, F}));
  tap(std::string(kWin) + "Claim");
  // 50 for day 1 and 100 for day 2. The listener switched itself off after the first claim, so
  // this shows the second one is credited all the same.
  EXPECT_EQ(stored(CoinsTotalAmount), kDay[1] + kDay[2]);
  EXPECT_EQ(textOf("Menu/CoinBar/CoinsTotal"), std::to_string(kDay[1] + kDay[2]));
  EXPECT_EQ(stored(LastReward), 2);
}

TEST_F(RewardsScene, ALaterVisitToTheMenuMeetsTheKeptPanel) {
  boot(T);
  // Kept to compare addresses later. An equal pointer after two scene changes proves it is the
  // same calendar and not a new one in its place.
  game::DailyRewards* first = &calendar();
  // Closed without claiming, so day 1 is still due when the menu is visited again.
  tap(std::string(kWin) + "CloseWindow");
  EXPECT_FALSE(panelOpen());
  engine().loadScene("Elsewhere");
  run(0.2);
  EXPECT_EQ(&calendar(), first) << "the calendar lives on across scenes";
  EXPECT_FALSE(panelOpen());
  engine().loadScene("Rewards");
  run(0.2);
  int calendars = 0;
  for (eng::GameObject* o : engine().allObjects()) calendars += o->get<game::DailyRewards>() ? 1 : 0;
  EXPECT_EQ(calendars, 1) << "the scene's copy removed itself";
  EXPECT_EQ(&calendar(), first);
  EXPECT_TRUE(panelOpen()) << "a claim is due: the panel opens by itself on the new visit";
  tap(std::string(kWin) + "Claim");
  // 50 and not 100: two calendars alive at once could both pay for the one tap.
  EXPECT_EQ(stored(CoinsTotalAmount), kDay[1]);
  EXPECT_EQ(stored(MY_REWARD_KEY), kDay[1]);
  // The first menu's text went with its scene, so the kept calendar has to find the coin text of
  // the menu loaded now.
  EXPECT_EQ(textOf("Menu/CoinBar/CoinsTotal"), std::to_string(kDay[1])) << "the new menu's coin text";
  EXPECT_EQ(count(" Reward [50 Coins] Claimed!"), 1);
}

TEST_F(RewardsScene, TilesShowTheirLooksAndTheViewScrollsToTheNextDay) {
  struct Case {
    int lastDay;
    std::vector<DailyRewardState> looks;
  } cases[] = {
      {0, look({A, F, F, F, F, F, F})},
      {3, look({C, C, C, A, F, F, F})},
      {6, look({C, C, C, C, C, C, A})},
  };
  const std::string content = std::string(kWin) + "Calendar/Viewport/Content/";
  for (const Case& c : cases) {
    SCOPED_TRACE("claimed " + std::to_string(c.lastDay));
    eng::prefs().deleteAll();
    // Day 0 stands for no save at all. Nothing is written, so the calendar starts as for a new
    // player.
    if (c.lastDay) claimedBefore(c.lastDay, T - hours{25});
    boot(T);
    run(0.1);
    EXPECT_EQ(states(), c.looks);
    for (int i = 0; i < 7; ++i) {
      std::string tile = content + std::to_string(i);
      game::DailyRewardUI* ui = at(tile)->get<game::DailyRewardUI>();
      // A claimable tile shares the claimed background and the glow with the claimed ones.
      // ClaimedMark alone tells the two apart.
      bool future = c.looks[i] == F;
      EXPECT_EQ(ui->imageRewardBackground->sprite, future ? ui->unClaimedImage : ui->claimedImage) << i;
      EXPECT_EQ(shown(tile + "/Glow"), !future) << i;
      EXPECT_EQ(shown(tile + "/ClaimedMark"), c.looks[i] == C) << i;
    }
    // The claimable tile lies inside the viewport.
    eng::Rect view = at(std::string(kWin) + "Calendar/Viewport")->get<eng::RectTransform>()->rect();
    // Index lastDay is the tile after the last claimed one. For lastDay 6 that is the seventh and
    // last, the furthest the view has to scroll. The half unit below allows for rounding.
    eng::Rect tile = at(content + std::to_string(c.lastDay))->get<eng::RectTransform>()->rect();
    EXPECT_GE(tile.y, view.y - 0.5f);
    EXPECT_LE(tile.y + tile.h, view.y + view.h + 0.5f);
  }
}

// keepOpen holds the panel open, but it still closes itself once when nothing is due, and
// oneTimeCheck records that this has been used up. Set to true by the scene, it leaves the panel
// open from the start.
TEST_F(RewardsScene, KeepOpenShowsThePanelAtStartAndAfterThePopup) {
  struct Case {
    const char* name;
    bool claimable;
    bool oneTimeCheck;  // as the scene sets it
    bool openAfterStart;
  } cases[] = {
      {"nothing due: shown, then the countdown closes it once", false, false, false},
      {"nothing due, already closed once by the scene's setting", false, true, true},
      {"a claim due", true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    eng::prefs().deleteAll();
    claimedBefore(1, T - hours{c.claimable ? 25 : 2});
    // The settings go in through boot's hook because the panel decides whether to close within its
    // first frames. Set after boot, they would come too late.
    boot(T, CLAWHATCH_TEST_DATA "/rewards", "", [&] {
      calendar().keepOpen = true;
      panel().oneTimeCheck = c.oneTimeCheck;
    });
    EXPECT_EQ(panelOpen(), c.openAfterStart);
    if (!c.claimable) continue;
    tap(std::string(kWin) + "Claim");
    frame();
    EXPECT_FALSE(panelOpen()) << "it closes itself the first time nothing is due";
    tap(std::string(kPop) + "Collect");
    EXPECT_TRUE(panelOpen()) << "keepOpen brings it back with the countdown";
    // The one automatic close was spent right after the claim, so the reopened panel has to stay
    // up even though nothing is due.
    run(0.5);
    EXPECT_TRUE(panelOpen());
    EXPECT_EQ(status().rfind("Come back in 23:59:", 0), 0u) << status();
  }
}

// A clock that reads earlier than the last claim is not a new day. The wait then counts from
// the clock's first reading behind the claim, across runs; set forward again, the clock
// counts from the claim itself.
TEST_F(RewardsScene, AClockSetBackIsNotANewDay) {
  for (const char* tz : {"UTC", "America/St_Johns"}) {
    SCOPED_TRACE(tz);
    zone(tz);
    eng::prefs().deleteAll();
    // One save for the five runs below, which must keep their order: each finds what the run
    // before it left in the prefs.
    claimedBefore(2, T);
    struct Run {
      const char* name;
      dev::TimePoint clock;
      int claimable;
      const char* status;  // after the run's first 0.2 s
    } runs[] = {
        {"set back 30 h", T - hours{30}, 0, "Come back in 23:59:59 for your next reward"},
        {"forward again: the claim was today", T + hours{1}, 0, "Come back in 22:59:59 for your next reward"},
        {"set back 30 h again", T - hours{30}, 0, "Come back in 23:59:59 for your next reward"},
        {"23 h on the set-back clock", T - hours{7}, 0, "Come back in 00:59:59 for your next reward"},
        {"a day on the set-back clock", T - hours{6} + minutes{1}, 3, "You can claim your reward!"},
    };
    // The wait starts at T - 30 h. The run at T - 7 h is 23 h later, so an hour remains, shown as
    // 00:59:59 after boot's 0.2 s. The run at T - 6 h + 1 min is 24 h 1 min later, so day 3 is due
    // although the clock still reads earlier than the claim. In between, T + 1 h counts from the
    // claim itself and leaves 23 h.
    for (const Run& r : runs) {
      SCOPED_TRACE(r.name);
      boot(r.clock);
      EXPECT_EQ(calendar().availableReward, r.claimable);
      EXPECT_EQ(panelOpen(), r.claimable > 0);
      EXPECT_EQ(status(), r.status);
      EXPECT_EQ(stored(LastReward), 2);
    }
    tap(std::string(kWin) + "Claim");
    EXPECT_EQ(stored(LastReward), 3);
    EXPECT_EQ(stored(CoinsTotalAmount), kDay[3]);
    EXPECT_FALSE(eng::prefs().hasKey(game::keys::RewardWaitFrom)) << "the new claim is the one counted from";

    // A clock that was a week ahead at the claim: once it is put right, a day's wait.
    eng::prefs().deleteAll();
    claimedBefore(4, T + hours{24 * 7});
    // This run is needed for its side effect: it is the first reading behind the claim and so
    // starts the wait. Without it the next boot would be that first reading and would find a full
    // day still to go.
    boot(T);
    EXPECT_EQ(calendar().availableReward, 0);
    boot(T + hours{24} + minutes{1});
    EXPECT_EQ(calendar().availableReward, 5);
  }
}

// Hours run on past 24 instead of turning into days, take two digits at least, and grow to three
// when needed. Part seconds are cut, not rounded: 28:59:59.9 prints as 28:59:59.
TEST_F(RewardsScene, TheCountdownPrintsWholeHours) {
  using game::DailyRewards;
  struct Case {
    game::TimeSpan span;
    const char* text;
  } cases[] = {
      {hours{5} + minutes{3} + seconds{9}, "05:03:09"},
      {hours{26}, "26:00:00"},
      {hours{24}, "24:00:00"},
      {hours{29} - milliseconds{100}, "28:59:59"},
      {hours{23} + minutes{59} + seconds{59} + milliseconds{900}, "23:59:59"},
      {hours{123}, "123:00:00"},
      {seconds{0}, "00:00:00"},
  };
  for (const Case& c : cases) EXPECT_EQ(DailyRewards::GetFormattedTime(c.span), c.text);
}

// The clock set back 30 h during a visit: the panel's line shows the whole day's wait, then
// counts down, its text made again only when the second it shows changes.
TEST_F(RewardsScene, TheStatusLineShowsTheWholeWaitAndChangesOnceASecond) {
  for (const char* tz : {"UTC", "Asia/Kolkata"}) {
    SCOPED_TRACE(tz);
    zone(tz);
    eng::prefs().deleteAll();
    claimedBefore(1, T - hours{2});
    boot(T);
    tap("Menu/CalendarButton");
    ASSERT_TRUE(panelOpen());
    dev::startClockAt(T - hours{30});
    frame();
    // The wait starts at this very reading, so nothing has elapsed and the full day shows. One
    // frame later a fraction of a second is gone, and the cut takes the line to 23:59:59.
    EXPECT_EQ(status(), "Come back in 24:00:00 for your next reward");
    frame();
    EXPECT_EQ(status(), "Come back in 23:59:59 for your next reward");
    eng::Text& line = *at(std::string(kWin) + "TimeDue/TextTimeDue")->get<eng::Text>();
    // A marker the panel would overwrite if it set its text every frame. It survives half a
    // second, as the shown second is still 59, and is replaced about 1.5 s after the clock change,
    // when 58 comes up.
    line.setText("unchanged");
    run(0.5);
    EXPECT_EQ(status(), "unchanged") << "within the same second";
    run(1);
    EXPECT_EQ(status(), "Come back in 23:59:58 for your next reward");
  }
}

// The calendar reads the device's clock, which runs on while a full-screen advert stops the
// frames: a claim after an interstitial, or paid by a video, stores when it was made.
TEST_F(RewardsScene, ClaimsStoreTheClockTimeAfterAFullScreenAdvert) {
  // The dereference needs a stored time that parses, so it is used after a claim has been
  // confirmed.
  auto claimedAt = [&] { return *dev::parseRoundTrip(eng::prefs().getString(LastRewardTime)); };
  for (const char* tz : {"UTC", "Asia/Kolkata"}) {
    SCOPED_TRACE(tz);
    zone(tz);
    eng::prefs().deleteAll();
    claimedBefore(1, T - hours{25});
    boot(T);
    run(3);  // the adverts load
    game::MediationSdk::instance()->ShowInterstitial();
    run(60);
    closeAdvert();
    tap(std::string(kWin) + "Claim");
    ASSERT_EQ(stored(LastReward), 2);
    EXPECT_LT(std::chrono::abs(claimedAt() - dev::now()), milliseconds{500});
    // More than a minute after T, though the scene stood still behind the advert. A calendar
    // counting frame time would have stored a moment just after the three seconds of loading.
    EXPECT_GT(claimedAt() - T, seconds{60});

    eng::prefs().deleteAll();
    claimedBefore(1, T - hours{25});
    lines.clear();
    boot(T);
    run(3);
    tap(std::string(kWin) + "Claim/DoubleIt");
    // Stops on the frame the reward arrives, so the stored time can be compared with the clock at
    // once. The limit of 600 frames turns a missing reward into a failed check instead of an
    // endless loop.
    for (int i = 0; i < 600 && count("Success") == 0; ++i) frame();
    ASSERT_EQ(count("Success"), 1);
    EXPECT_LT(std::chrono::abs(claimedAt() - dev::now()), milliseconds{500}) << "the video ran about 5 s";
    closeAdvert();
  }
}

TEST_F(RewardsScene, TheDebugPanelShowsWhenTheConfigAsksForIt) {
  // The fixture's assets with a config that asks for the debug controls.
  std::filesystem::path assets = dir / "assets";
  std::filesystem::create_directories(assets / "config");
  // Linking the fixture's folders leaves the config as the one thing that differs from the other
  // tests.
  for (const char* d : {"scenes", "sprites", "sounds", "prefabs"})
    std::filesystem::create_directory_symlink(std::filesystem::path(CLAWHATCH_TEST_DATA) / "rewards" / d, assets / d);
  std::filesystem::create_symlink(std::filesystem::path(CLAWHATCH_SOURCE_DIR) / "assets/config/ads.json",
                                  assets / "config/ads.json");
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // boot reads it.
  std::ofstream(assets / "config/app.json") << R"({"applicationIdentifier": "com.clawhatch.game", "dailyRewardsDebug": true})";

  claimedBefore(1, T - hours{2});
  boot(T, assets.string());
  ASSERT_TRUE(calendar().availableReward == 0);
  tap("Menu/CalendarButton");
  ASSERT_TRUE(shown(std::string(kWin) + "DebugPanel"));
  tap(std::string(kWin) + "DebugPanel/AdvanceDay");
  EXPECT_EQ(states(), look({C, A, F, F, F, F, F})) << "a day on: the next day is due at once";
  // Advancing by an hour after the claim is already due must not spoil it: the last claim is now
  // 27 h old, well inside two days.
  tap(std::string(kWin) + "DebugPanel/AdvanceHour");
  tap(std::string(kWin) + "Claim");
  EXPECT_EQ(stored(LastReward), 2);
  EXPECT_EQ(stored(DebugTime), 25);
  std::optional<dev::TimePoint> when = dev::parseRoundTrip(eng::prefs().getString(LastRewardTime));
  ASSERT_TRUE(when);
  // The debug offset is part of the stored time. 24 h and 1 h were added, so the claim reads T +
  // 25 h, give or take the frames run since boot.
  EXPECT_LT(std::chrono::abs(*when - (T + hours{25})), seconds{2});

  tap(std::string(kPop) + "Collect");
  tap("Menu/CalendarButton");
  tap(std::string(kWin) + "DebugPanel/ResetRewards");
  // Reset removes the keys instead of storing zeros, so the save is the same as one that never
  // claimed.
  EXPECT_FALSE(eng::prefs().hasKey(LastReward));
  EXPECT_FALSE(eng::prefs().hasKey(LastRewardTime));
  EXPECT_FALSE(eng::prefs().hasKey(DebugTime));
  frame();
  EXPECT_EQ(states(), look({A, F, F, F, F, F, F}));
  EXPECT_EQ(status(), "You can claim your reward!");
}

// The stored time carries its own UTC offset, so the rule counts real hours whatever the
// zone of the claim, the zone of the return, or a daylight-saving change between them.
TEST_F(RewardsScene, ClaimTimesReadBackAcrossZonesAndDaylightSaving) {
  // Comparing local clock readings would get these wrong. From UTC to Kolkata the clocks read
  // 08:00 and 12:31 the next day, 28.5 h apart, while 23 h 1 min really passed. From Kolkata to St
  // John's they read 13:30 and 05:30, 16 h apart, while 25 h passed.
  struct Case {
    const char* name;
    const char* claimZone;
    dev::TimePoint claimAt;
    const char* offset;  // in the stored text
    const char* returnZone;
    dev::TimePoint returnAt;
    bool claimable;
  } cases[] = {
      {"UTC to Kolkata, 23 h", "UTC", utc(2026, 12, 22, 8), "+00:00", "Asia/Kolkata", utc(2026, 12, 23, 7, 1), false},
      {"Kolkata to St John's, 25 h", "Asia/Kolkata", utc(2026, 12, 22, 8), "+05:30", "America/St_Johns",
       utc(2026, 12, 23, 9), true},
      {"St John's to UTC, 23.5 h", "America/St_Johns", utc(2026, 12, 22, 8), "-03:30", "UTC",
       utc(2026, 12, 23, 7, 30), false},
      // Berlin springs forward on 29 March: 12:00 to 12:30 local the next day is 23.5 h.
      {"Berlin over the spring change", "Europe/Berlin", utc(2026, 3, 28, 11), "+01:00", "Europe/Berlin",
       utc(2026, 3, 29, 10, 30), false},
      // ... and falls back on 25 October: 12:00 to 11:30 local the next day is 24.5 h.
      {"Berlin over the autumn change", "Europe/Berlin", utc(2026, 10, 24, 10), "+02:00", "Europe/Berlin",
       utc(2026, 10, 25, 10, 30), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    eng::prefs().deleteAll();
    // The zone is set before the run that claims, because the claim writes the offset in force at
    // that moment. It changes again below for the return, with the same save kept.
    zone(c.claimZone);
    boot(c.claimAt);
    tap(std::string(kWin) + "Claim");
    std::string text = eng::prefs().getString(LastRewardTime);
    EXPECT_TRUE(std::regex_match(text, kRoundTrip)) << text;
    // The last six characters are the sign, hours and minutes of the offset.
    EXPECT_EQ(text.substr(text.size() - 6), c.offset) << text;
    zone(c.returnZone);
    boot(c.returnAt);
    EXPECT_EQ(calendar().availableReward, c.claimable ? 2 : 0) << text;
    if (!c.claimable) {
      // The refused cases are 23 h 1 min and 23.5 h old, so less than an hour is left in each and
      // the hours must read 00.
      EXPECT_EQ(status().rfind("Come back in 00:", 0), 0u) << status();
    }
  }
}

}  // namespace
}  // namespace rewards_test
