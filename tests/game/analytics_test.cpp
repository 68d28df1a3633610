// Analytics events as they reach analytics.jsonl through the house stand-in, and the
// dependency check of the ad service and FirebaseInit.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>
#include <unistd.h>

#include "engine/device.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/threads.h"
#include "game/ads/Analytics.h"
#include "game/ads/FirebaseInit.h"
#include "game/ads/MediationSdk.h"
#include "game/state/GameManager.h"
#include "sdk/house/standins.h"
#include "sdk/sdk.h"
#include "support/log_capture.h"
#include "support/session.h"

namespace {

using game::Analytics;
using game::MediationSdk;
using Json = nlohmann::ordered_json;

class AnalyticsTest : public testing_support::Session {
 protected:
  // A scene holding the ad service and FirebaseInit, or none ("" scene: an empty engine).
  void boot(const std::string& settings = "", bool withScene = true) {
    restart();
    ASSERT_TRUE(sdk::setTestSettings(""));
    ASSERT_TRUE(sdk::setTestSettings(settings));
    // The build list maps the scene name to its data file, so it has to be set before the load
    // below asks for "AdsService" by name.
    engine().setBuildList({{"AdsService", "../tests/data/ads/service.json"}});
    if (withScene) {
      auto err = engine().loadSceneNow("AdsService");
      // A failed ASSERT leaves boot but not the test that called it, so the test body goes on
      // after a failed load.
      ASSERT_FALSE(err) << err->message;
    }
  }
  // Every line of analytics.jsonl, parsed.
  std::vector<Json> events() const {
    // Reads the file afresh on each call, so a result is a snapshot and later events need a new
    // call. A missing file gives an empty list, which is how tests see that nothing was written. A
    // malformed line makes the parser throw and fails the test.
    std::vector<Json> out;
    std::ifstream in(dir_ / "analytics.jsonl");
    for (std::string line; std::getline(in, line);) out.push_back(Json::parse(line));
    return out;
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const Json& e : events()) out.push_back(e["name"]);
    return out;
  }
  std::vector<std::string> errors() { return log_.errors(); }
  sdk::house::HouseAnalytics& standIn() { return *sdk::house::StandIns::current().analytics(); }

  const std::filesystem::path& dir_ = dataDir().path();
  testing_support::LogCapture log_;  // every thread's lines
};

TEST_F(AnalyticsTest, EventNamesAndParameters) {
  boot();
  run(1);  // the dependency check passes: collection is on
  MediationSdk& s = *MediationSdk::instance();
  struct Case {
    std::function<void()> send;
    const char* name;
    Json parameters;
  };
  // The lambdas hold s by reference and are called while it is in scope. Row order matters,
  // because the results are matched to the rows by index.
  const std::vector<Case> cases = {
      {[] { Analytics::LogGamePlay("SelectionScene"); }, "Level_Start_SelectionScene", Json::object()},
      {[] { Analytics::LogGamePlay("MainScene_LevelBegin"); }, "Level_Start_MainScene_LevelBegin", Json::object()},
      {[] { Analytics::LogGamePlay("Complete"); }, "Level_Start_Complete", Json::object()},
      {[] { Analytics::LogGamePlay(""); }, "Level_Start_", Json::object()},
      {[] { Analytics::LogLevelStart("MainMenu"); }, "level_start", Json{{"level_name", "MainMenu"}}},
      {[&] { s.OnLevelCompleteEvent(3); }, "level_3_completed", Json::object()},
      {[&] { s.OnLevelStartEvent(12); }, "level_12_start", Json::object()},
      {[&] { s.OnLevelFailedEvent(2); }, "level_2_failed", Json::object()},
      {[&] { s.OnLevelSelectionEvent(); }, "level_selection", Json::object()},
      {[&] { s.OnRewardedShownEvent(); }, "rewarded_shown", Json::object()},
      {[&] { s.OnInterstitialShownEvent(); }, "interstitial_shown", Json::object()},
      {[&] { s.OnPlayerSelectionEvent(); }, "player_selection", Json::object()},
      {[&] { s.OnIAPPEvent(); }, "iapp_purchased", Json::object()},
      {[&] { s.EventLog("Custom Event"); }, "Custom Event", Json::object()},
  };
  for (const Case& c : cases) c.send();
  std::vector<Json> got = events();
  // Stops here on a wrong count, since the loop below indexes both lists by the same i.
  ASSERT_EQ(got.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(got[i]["name"], cases[i].name);
    EXPECT_EQ(got[i]["parameters"], cases[i].parameters);
    ASSERT_TRUE(got[i]["time"].is_string());
    EXPECT_TRUE(eng::device::parseRoundTrip(got[i]["time"].get<std::string>())) << got[i]["time"];
    // ordered_json keeps the keys as they stand in the line. The default json type would sort them
    // and put "name" first, so this check depends on the Json alias.
    EXPECT_EQ(got[i].begin().key(), "time") << "time, name, parameters in this order";
  }
}

TEST_F(AnalyticsTest, EventsBeforeCollectionAreKeptInOrderUntilItComesOn) {
  boot(R"({"simulate": {"analytics": {"checkLatency": 4}}})");
  // The check takes 4 seconds. The first three events go out at 0.5 and 1.5 seconds, while
  // collection is off. The run of 3 more seconds ends at 4.5, past the latency, and the fourth
  // event then follows the kept ones in the file.
  run(0.5);
  Analytics::LogGamePlay("SelectionScene");
  run(1);
  Analytics::LogLevelStart("MainMenu");
  Analytics::LogGamePlay("Complete");
  EXPECT_TRUE(events().empty()) << "nothing is written while collection is off";
  EXPECT_EQ(standIn().keptEvents(), 3u);
  run(3);
  ASSERT_TRUE(standIn().collectionEnabled());
  Analytics::LogGamePlay("MainScene_LevelBegin");
  EXPECT_EQ(names(), (std::vector<std::string>{"Level_Start_SelectionScene", "level_start", "Level_Start_Complete",
                                               "Level_Start_MainScene_LevelBegin"}));
  auto got = events();
  // These two events were sent a second apart but written out together. Stamps taken at the time
  // of writing would not show that gap.
  EXPECT_LT(got[0]["time"].get<std::string>(), got[1]["time"].get<std::string>()) << "stamped when handed over";
}

TEST_F(AnalyticsTest, AdImpressionHasItsSixParametersInOrder) {
  struct Case {
    const char* settings;
    double value;
  };
  // The second case reports zero revenue, which must still produce an event with a value instead
  // of being dropped.
  for (const Case& c : {Case{"", 0.0035}, Case{R"({"simulate": {"interstitial": {"revenue": 0}}})", 0.0}}) {
    SCOPED_TRACE(c.value);
    boot(c.settings);
    run(3);
    MediationSdk& s = *MediationSdk::instance();
    s.ShowInterstitial();
    run(0.1);
    std::vector<Json> got = events();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0]["name"], "ad_impression");
    const Json& p = got[0]["parameters"];
    std::vector<std::string> keys;
    for (auto it = p.begin(); it != p.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"ad_platform", "ad_source", "ad_unit_name", "ad_format", "value", "currency"}));
    EXPECT_EQ(p["ad_platform"], "AppLovin");
    EXPECT_EQ(p["ad_source"], "House Ads");
    EXPECT_EQ(p["ad_unit_name"], s.InterstitialID);
    EXPECT_EQ(p["ad_format"], "interstitial");
    // The type is checked apart from the value: an integer 0 in the file would also convert to 0.0
    // and pass the comparison below.
    ASSERT_TRUE(p["value"].is_number_float());
    EXPECT_DOUBLE_EQ(p["value"].get<double>(), c.value);
    EXPECT_EQ(p["currency"], "USD");
    // The next pass expects exactly one event, so this pass's line must not stay in the file.
    std::filesystem::remove(dir_ / "analytics.jsonl");
  }
}

TEST_F(AnalyticsTest, FailedDependencyCheckLogsOncePerComponentAndEventsAreStillHandedOver) {
  boot(R"({"simulate": {"analytics": {"dependencyStatus": "unavailable-missing"}}})");
  run(2);
  std::vector<std::string> e = errors();
  // The count is exact: 1 would mean that one of the two components skipped its check or kept
  // quiet, and more than 2 that one repeated its message.
  EXPECT_EQ(std::count(e.begin(), e.end(), "Could not resolve all Firebase dependencies: unavailable-missing"), 2)
      << "the ad service and FirebaseInit each checked";
  EXPECT_FALSE(standIn().collectionEnabled());
  EXPECT_EQ(engine().findComponent<game::FirebaseInit>()->app(), nullptr);
  Analytics::LogGamePlay("SelectionScene");
  EXPECT_EQ(standIn().keptEvents(), 1u) << "the SDK got the event";
}

TEST_F(AnalyticsTest, PassedCheckKeepsTheDefaultAppAndSwitchesCollectionOn) {
  boot(R"({"simulate": {"analytics": {"checkLatency": 0.5}}})");
  auto* init = engine().findComponent<game::FirebaseInit>();
  // Stops halfway through the 0.5 second latency. The second run ends at 0.75, after the check is
  // due.
  run(0.25);
  EXPECT_EQ(init->app(), nullptr) << "the check completes later";
  EXPECT_FALSE(standIn().collectionEnabled());
  run(0.5);
  ASSERT_NE(init->app(), nullptr);
  EXPECT_EQ(init->app()->name, "[DEFAULT]");
  EXPECT_TRUE(standIn().collectionEnabled());
  EXPECT_TRUE(errors().empty());
}

// On the worker where the build has threads, else on the main thread; never inside the call.
// A main-thread timer: the check completes in the frame its latency is due, never inside the call.
TEST_F(AnalyticsTest, DependencyCheckCompletesOnTheMainThreadAtItsTime) {
  // Booted without the scene, so neither the ad service nor FirebaseInit starts a check of its own
  // and the one below is the test's.
  boot(R"({"simulate": {"analytics": {"checkLatency": 0.5}}})", false);
  std::thread::id completedOn;
  // A negative time means the callback has not run yet; the checks below tell the two states apart
  // by the sign.
  double completedAt = -1;
  double askedAt = engine().time().realTime;
  // The callback writes to locals of this test by reference, so it has to run before the test
  // returns. The run of 1 second below outlasts the 0.5 second latency.
  sdk::analytics().checkAndFixDependencies([&](sdk::DependencyStatus s) {
    EXPECT_EQ(s, sdk::DependencyStatus::Available);
    completedOn = std::this_thread::get_id();
    completedAt = engine().time().realTime;
  });
  EXPECT_LT(completedAt, 0) << "not inside the call";
  run(1);
  ASSERT_GE(completedAt, 0);
  EXPECT_EQ(completedOn, std::this_thread::get_id());
  EXPECT_GE(completedAt - askedAt, 0.5 - 1e-6);
  // The timer may be late by up to one frame at 60 frames per second, so completion must fall
  // between 0.5 and about 0.5167 seconds after the request. The 1e-6 absorbs rounding in the
  // summed frame times.
  EXPECT_LT(completedAt - askedAt, 0.5 + 1 / 60.0 + 1e-6);
}

}  // namespace
