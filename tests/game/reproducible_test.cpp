// The same seed, script and build give the same headless run: a scripted claw session with
// the advert and analytics stand-ins (their worker threads included), played many times in
// a row, writes the same log and the same analytics.jsonl every time.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <unistd.h>

#include "app/script.h"
#include "engine/device.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/scene_io.h"
#include "game/ads/Analytics.h"
#include "game/ads/MediationSdk.h"
#include "game/ads/OrvelAdHandler.h"
#include "game/state/GameManager.h"
#include "sdk/sdk.h"
#include "support/session.h"

namespace {

struct Outcome {
  std::vector<std::string> log;
  std::string analytics;
};

// Every log line from any thread, in the order written.
class AllLines {
 public:
  AllLines() {
    id_ = eng::log::addSink([this](eng::log::Level level, std::string_view text) {
      std::lock_guard lock(mutex_);
      lines_.push_back((level == eng::log::Level::Error ? "[error] " : "[info] ") + std::string(text));
    });
  }
  ~AllLines() { eng::log::removeSink(id_); }
  void mark(std::string s) {
    std::lock_guard lock(mutex_);
    lines_.push_back(std::move(s));
  }
  std::vector<std::string> take() {
    std::lock_guard lock(mutex_);
    return std::move(lines_);
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> lines_;
  int id_ = 0;
};

// The session: a banner asked for just after the secondary SDK's start-up, a steer of the
// claw and a drop, an app-open advert on resume, both kinds of interstitial and a rewarded
// video, each closed with the back key; events sent before analytics collection is on.
class Reproducible : public testing_support::Session {
 protected:
  Outcome play(int run);
};

Outcome Reproducible::play(int run) {
  restart();
  const std::filesystem::path dir = dataDir() / std::to_string(run);
  std::filesystem::create_directories(dir);
  sdk::setDataDir(dir.string());
  eng::prefs().open(":memory:");
  Outcome out;
  {
    AllLines lines;
    eng::Engine& e = engine();
    e.setHeadless(true);
    e.random().setSeed(11);
    startClockAt(*eng::device::parseIso8601("2026-12-22T08:30:00"));
    std::string err;
    EXPECT_TRUE(eng::readBuildList(e, &err)) << err;
    auto loadErr = e.loadSceneNow("ClawMachine");
    EXPECT_FALSE(loadErr) << loadErr->message;
    if (loadErr) return out;

    app::Script script;
    EXPECT_TRUE(script.parse("1.0 drag 360 880 470 880 0.5\n"
                             "2.0 click Canvas/DownMovement\n"
                             "13.0 pause\n"
                             "13.5 resume\n"
                             "17.0 key escape\n"
                             "22.5 key escape\n"
                             "27.5 key escape\n"
                             "34.0 key escape\n",
                             "session", err))
        << err;
    using Service = game::MediationSdk;
    auto service = [] { return Service::instance(); };
    struct Action {
      double at;
      std::function<void()> run;
    };
    std::vector<Action> actions = {
        {0.1, [] { game::Analytics::LogGamePlay("MainScene_LevelBegin"); }},
        {0.82, [&] { service()->ShowBanner(); }},
        {18.0, [] { game::OrvelAdHandler::ShowMediationInterstitial(); }},
        {23.0, [] { game::OrvelAdHandler::ShowLoadingInterstitial(); }},
        {28.0,
         [&] {
           service()->ShowRewarded([&] { lines.mark("session: reward"); }, [&] { lines.mark("session: no reward"); });
         }},
        {35.0, [] { game::Analytics::LogGamePlay("Complete"); }},
    };
    size_t next = 0;
    while (e.time().realTime < 36.0) {
      double now = e.time().realTime;
      EXPECT_NE(script.runDue(e, now, err), app::Script::Result::Failed) << err;
      for (; next < actions.size() && actions[next].at <= now + 1e-9; ++next) actions[next].run();
      e.frame(1 / 60.f);
    }
    out.log = lines.take();
  }
  restart();  // the engine goes: the stand-ins' threads are joined
  std::ifstream in(dir / "analytics.jsonl");
  std::stringstream text;
  text << in.rdbuf();
  out.analytics = text.str();
  return out;
}

size_t occurrences(const std::vector<std::string>& lines, const std::string& line) {
  return size_t(std::count(lines.begin(), lines.end(), line));
}

TEST_F(Reproducible, TwentyRunsOfTheSameSessionWriteTheSameLogAndAnalytics) {
  Outcome first = play(0);
  // The session did what it is meant to: every advert showed, in a run that met them all.
  for (const char* line : {"[info] Mobile Ads Initialized", "[info] Banner Ad 1 Req", "[info] Showing Interstitial",
                           "[info] Rewarded Ad Shown...", "session: reward",
                           "[info] Interstitial Full Screen Content Closed."})
    EXPECT_EQ(occurrences(first.log, line), 1u) << line;
  EXPECT_EQ(occurrences(first.log, "[info] Mobile Ads Initialization Failed"), 0u);
  EXPECT_NE(first.analytics.find("Level_Start_MainScene_LevelBegin"), std::string::npos)
      << "an event sent before collection was on is written once it is";
  EXPECT_NE(first.analytics.find("Level_Start_Complete"), std::string::npos);
  EXPECT_NE(first.analytics.find("app_open"), std::string::npos) << "the app-open advert on resume paid";
  EXPECT_NE(first.analytics.find("rewarded"), std::string::npos);

  for (int run = 1; run < 20; ++run) {
    Outcome again = play(run);
    EXPECT_EQ(again.analytics, first.analytics) << "run " << run;
    ASSERT_EQ(again.log.size(), first.log.size()) << "run " << run;
    for (size_t i = 0; i < first.log.size(); ++i)
      ASSERT_EQ(again.log[i], first.log[i]) << "run " << run << ", line " << i;
  }
}

}  // namespace
