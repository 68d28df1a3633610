// The daily rewards on the real main menu, run by the game binary headless: one save folder
// across runs whose --clock and TZ say when and where the player comes back, and taps on the
// panel's own buttons.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

#include "support/run_binary.h"
#include "support/scene_dump.h"
#include "support/temp_dir.h"

namespace {

using testing_support::findPath;

namespace fs = std::filesystem;
using nlohmann::json;

constexpr const char* kWin = "DailyRewards/DailyRewardsCanvas/Window/";

struct Played {
  int status = -1;
  std::string log;
  json dump;
};


class RewardsE2e : public ::testing::Test {
 protected:
  // One run of the main menu; the script's last step dumps the scene.
  Played play(const std::string& tz, const std::string& clock, std::string script) {
    fs::path s = dir / "script.txt", d = dir / "dump.json";
    fs::remove(d);
    std::ofstream(s) << script << "30 quit\n";
    testing_support::RunOptions o;
    o.mergeStderr = true;
    o.env["TZ"] = tz;
    testing_support::RunResult run = testing_support::runGame(
        {"--headless", "--scene", "MainMenu", "--seed", "3", "--data-dir", dir.string(), "--clock", clock, "--script",
         s.string()},
        "", o);
    EXPECT_FALSE(run.timedOut);
    Played r;
    r.log = run.out;
    r.status = run.status;
    std::ifstream in(d);
    if (in) r.dump = json::parse(in, nullptr, false);
    return r;
  }
  std::string dumpAt(double t) { return std::to_string(t) + " dump " + (dir / "dump.json").string() + "\n"; }
  // `clawhatch prefs` with these words on the save; what it printed.
  std::string prefs(const std::string& words) {
    std::vector<std::string> args{"prefs", "--data-dir", dir.string()};
    std::istringstream in(words);
    for (std::string w; in >> w;) args.push_back(w);
    std::string out = testing_support::runGame(args).out;
    if (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }

  static bool active(const json& dump, const std::string& path) {
    const json* o = findPath(dump, path);
    return o && o->value("active", false);
  }
  static std::string text(const json& dump, const std::string& path) {
    if (const json* o = findPath(dump, path))
      for (const json& c : (*o)["components"])
        if (c.value("type", "") == "Text") return c.value("text", "");
    return "<no text at " + path + ">";
  }
  static std::string status(const json& dump) { return text(dump, std::string(kWin) + "TimeDue/TextTimeDue"); }

  testing_support::TempDir tmp{"clawhatch-rewards-e2e"};
  const fs::path& dir = tmp.path();
};

const std::regex kRoundTrip(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{7}[+-]\d\d:\d\d)");
const std::string claim = std::string("1 click ") + kWin + "Claim\n";

TEST_F(RewardsE2e, EachRunFollowsTheCalendarFromTheStoredClaim) {
  // A fresh save: day 1 through the claim button, 50 coins on the menu.
  Played r = play("UTC", "2026-12-22T08:30:00", claim + dumpAt(1.5));
  ASSERT_EQ(r.status, 0) << r.log;
  EXPECT_EQ(prefs("get LastReward"), "1");
  std::string when = prefs("get LastRewardTime");
  EXPECT_TRUE(std::regex_match(when, kRoundTrip)) << when;
  EXPECT_EQ(when.rfind("2026-12-22T08:30:01.", 0), 0u) << when;
  EXPECT_EQ(when.substr(when.size() - 6), "+00:00");
  EXPECT_EQ(prefs("get CoinsTotalAmount"), "50");
  EXPECT_EQ(text(r.dump, "Canvas/CoinBar/cash"), "50");
  EXPECT_TRUE(active(r.dump, "DailyRewards/RewardPopUp"));
  EXPECT_EQ(text(r.dump, "DailyRewards/RewardPopUp/PopUpPanel/RewardText"), "You got 50 Coins!");
  EXPECT_EQ(r.log.find("[error]"), std::string::npos) << r.log;

  // 23 h later: nothing to claim; the panel stays shut, and the calendar button shows the countdown.
  r = play("UTC", "2026-12-23T07:30:00", dumpAt(0.5) + "1 click Canvas/CalendarButton\n" + dumpAt(1.5));
  ASSERT_EQ(r.status, 0) << r.log;
  EXPECT_TRUE(active(r.dump, "DailyRewards/DailyRewardsCanvas"));
  EXPECT_FALSE(active(r.dump, std::string(kWin) + "Claim"));
  EXPECT_TRUE(active(r.dump, std::string(kWin) + "Close"));
  EXPECT_EQ(status(r.dump).rfind("Come back in 00:59:", 0), 0u) << status(r.dump);
  Played shut = play("UTC", "2026-12-23T07:30:00", dumpAt(0.5));
  EXPECT_FALSE(active(shut.dump, "DailyRewards/DailyRewardsCanvas"));
  EXPECT_EQ(prefs("get LastReward"), "1");

  // 25 h after the claim: day 2.
  r = play("UTC", "2026-12-23T09:31:00", claim + dumpAt(1.5));
  ASSERT_EQ(r.status, 0) << r.log;
  EXPECT_NE(r.log.find("[info]  Player can claim prize 2\n"), std::string::npos) << r.log;
  EXPECT_EQ(prefs("get LastReward"), "2");
  EXPECT_EQ(prefs("get CoinsTotalAmount"), "150");
  EXPECT_EQ(text(r.dump, "Canvas/CoinBar/cash"), "150");

  // 49 h later a day was missed: day 1 again.
  r = play("UTC", "2026-12-25T10:40:00", claim);
  EXPECT_NE(r.log.find("[info]  Prize reset \n"), std::string::npos) << r.log;
  EXPECT_EQ(prefs("get LastReward"), "1");
  EXPECT_EQ(prefs("get CoinsTotalAmount"), "200");

  // The clock set 30 h back after that claim is not a new day, in any zone; a day later on
  // that clock, the next day is claimable.
  r = play("Asia/Kolkata", "2026-12-24T04:30:00Z", dumpAt(0.5));
  EXPECT_NE(r.log.find("[info]  Last claim was -30 hours ago.\n"), std::string::npos) << r.log;
  EXPECT_FALSE(active(r.dump, "DailyRewards/DailyRewardsCanvas"));
  EXPECT_EQ(prefs("get LastReward"), "1");
  r = play("UTC", "2026-12-25T04:31:00", claim);
  EXPECT_EQ(prefs("get LastReward"), "2");
  EXPECT_EQ(prefs("get CoinsTotalAmount"), "300");

  // The last day claimed, back 30 h later: day 1.
  prefs("set LastReward 7");
  prefs("set-string LastRewardTime 2026-12-20T08:00:00.0000000+00:00");
  r = play("UTC", "2026-12-21T14:00:00", claim);
  EXPECT_EQ(prefs("get LastReward"), "1");
}

TEST_F(RewardsE2e, ADoubledClaimOfDayTwoPaysDayFour) {
  prefs("set LastReward 1");
  prefs("set-string LastRewardTime 2026-12-21T07:00:00.0000000+00:00");
  Played r = play("UTC", "2026-12-22T08:30:00",
               std::string("4 click ") + kWin + "Claim/DoubleIt\n" + "11 tap 656 60\n" + dumpAt(12));
  ASSERT_EQ(r.status, 0) << r.log;
  size_t asked = r.log.find("[info] DoubleBtn_Claim\n"), paid = r.log.find("[info] Success\n");
  ASSERT_NE(asked, std::string::npos) << r.log;
  ASSERT_NE(paid, std::string::npos) << r.log;
  EXPECT_LT(asked, paid);
  EXPECT_EQ(prefs("get LastReward"), "2");
  EXPECT_EQ(prefs("get CoinsTotalAmount"), "200");
  EXPECT_EQ(prefs("get MY_REWARD_KEY"), "200");
  EXPECT_EQ(text(r.dump, "Canvas/CoinBar/cash"), "200");
  EXPECT_EQ(text(r.dump, "DailyRewards/RewardPopUp/PopUpPanel/RewardText"), "You got 200 Coins!");
}

TEST_F(RewardsE2e, AGarbageClaimTimeIsLoggedAndDayOneIsClaimable) {
  prefs("set LastReward 5");
  prefs("set-string LastRewardTime nonsense");
  Played r = play("UTC", "2026-12-22T08:30:00", claim + dumpAt(1.5));
  ASSERT_EQ(r.status, 0) << r.log;
  EXPECT_NE(r.log.find("[error] LastRewardTime \"nonsense\" is not a round-trip date; counting it as never claimed"),
            std::string::npos)
      << r.log;
  EXPECT_EQ(prefs("get LastReward"), "1");
  EXPECT_TRUE(std::regex_match(prefs("get LastRewardTime"), kRoundTrip));
  EXPECT_EQ(prefs("get CoinsTotalAmount"), "50");
}

// Any day the --clock range allows plays like another: a claim holds for the day and the next
// run reads it back, before 1970, in the first year and when the claim falls in 2262.
TEST_F(RewardsE2e, AClaimAtEitherEndOfTheClockHoldsForTheDay) {
  struct Case {
    const char* name;
    const char* tz;
    const char* claimAt;   // --clock of the claiming run
    const char* claimStep; // claims after the clock's day has turned, for the last day
    const char* stored;    // start of the stored time
    const char* laterAt;   // a run a few minutes later
    const char* nextDayAt; // a run 25 h later
  } cases[] = {
      {"1969", "UTC", "1969-12-31T12:00:00", "1 click ", "1969-12-31T12:00:01.", "1969-12-31T12:05:00",
       "1970-01-01T13:00:00"},
      // New York's local mean time is -04:56:02; the text carries -04:56 and a wall 2 s on.
      {"1678, west of UTC", "America/New_York", "1678-01-01T00:00:00", "1 click ", "1678-01-01T00:00:03.",
       "1678-01-01T00:05:00", "1678-01-02T01:00:00"},
      {"the last day, claimed in 2262", "UTC", "2261-12-31T23:59:50", "12 click ", "2262-01-01T00:00:02.",
       "2261-12-31T23:59:55", nullptr},  // --clock names no later day
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    Played r = play(c.tz, c.claimAt, std::string(c.claimStep) + kWin + "Claim\n");
    ASSERT_EQ(r.status, 0) << r.log;
    EXPECT_EQ(prefs("get CoinsTotalAmount"), "50");
    std::string when = prefs("get LastRewardTime");
    EXPECT_EQ(when.rfind(c.stored, 0), 0u) << when;
    EXPECT_EQ(r.log.find("[error]"), std::string::npos) << r.log;
    for (int run = 0; run < 3; ++run) {
      r = play(c.tz, c.laterAt, "");
      EXPECT_EQ(r.log.find("[error]"), std::string::npos) << r.log;
    }
    EXPECT_EQ(prefs("get CoinsTotalAmount"), "50") << "no reward until the day is over";
    EXPECT_EQ(prefs("get LastRewardTime"), when);
    if (!c.nextDayAt) continue;
    r = play(c.tz, c.nextDayAt, claim);
    EXPECT_NE(r.log.find("[info]  Player can claim prize 2\n"), std::string::npos) << r.log;
    EXPECT_EQ(prefs("get CoinsTotalAmount"), "150");
  }
}

// --clock without an offset is a local time of TZ; the stored text keeps that zone's offset.
TEST_F(RewardsE2e, TheStoredTimeKeepsTheInstantAcrossZonesAndDaylightSaving) {
  // 14:00 in Kolkata is 08:30 UTC; 06:01 the next day in St John's (-03:30) is 25 h later.
  Played r = play("Asia/Kolkata", "2026-12-22T14:00:00", claim);
  ASSERT_EQ(r.status, 0) << r.log;
  std::string when = prefs("get LastRewardTime");
  EXPECT_EQ(when.rfind("2026-12-22T14:00:01.", 0), 0u) << when;
  EXPECT_EQ(when.substr(when.size() - 6), "+05:30");
  r = play("America/St_Johns", "2026-12-23T06:01:00", claim);
  EXPECT_EQ(prefs("get LastReward"), "2") << r.log;
  when = prefs("get LastRewardTime");
  EXPECT_EQ(when.substr(when.size() - 6), "-03:30") << when;

  // Berlin springs forward on 29 March: 12:00 to 12:30 local the next day is 23.5 h.
  fs::remove_all(dir);
  fs::create_directories(dir);
  r = play("Europe/Berlin", "2026-03-28T12:00:00", claim);
  EXPECT_EQ(prefs("get LastRewardTime").substr(27), "+01:00");
  r = play("Europe/Berlin", "2026-03-29T12:30:00", "1 click Canvas/CalendarButton\n" + dumpAt(1.5));
  EXPECT_FALSE(active(r.dump, std::string(kWin) + "Claim"));
  EXPECT_EQ(status(r.dump).rfind("Come back in 00:29:", 0), 0u) << status(r.dump);
  // 13:01 is past the day: claimable, and stored with the summer offset.
  r = play("Europe/Berlin", "2026-03-29T13:01:00", claim);
  EXPECT_EQ(prefs("get LastReward"), "2");
  EXPECT_EQ(prefs("get LastRewardTime").substr(27), "+02:00");
}

}  // namespace
