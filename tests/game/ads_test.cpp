// The ad service against the house stand-ins: a real scene with the service, driven frame
// by frame headless, with the stand-ins' test settings choosing fills and failures.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>
#include <unistd.h>

#include "engine/device.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/render/draw.h"
#include "game/ads/Analytics.h"
#include "game/ads/MediationSdk.h"
#include "game/ads/OrvelAdHandler.h"
#include "game/state/GameManager.h"
#include "sdk/house/art.h"
#include "sdk/house/standins.h"
#include "sdk/sdk.h"
#include "support/session.h"

namespace {

using game::GameManager;
using game::MediationSdk;
using game::OrvelAdHandler;
using sdk::AdFormat;
namespace house = sdk::house;

// Every log line, from any thread, in order.
class LogCapture {
 public:
  // The sink's lambda holds this object's address, so the capture must stay where it was built
  // until it is unregistered. Error lines get an "[error] " prefix, which lets a test check the
  // level and the text with one string.
  LogCapture() {
    id_ = eng::log::addSink([this](eng::log::Level level, std::string_view text) {
      std::lock_guard lock(mutex_);
      lines_.push_back((level == eng::log::Level::Error ? "[error] " : "") + std::string(text));
    });
  }
  // The destructor's body runs before the members are destroyed, so the sink is gone while the
  // mutex and the lines it uses still exist.
  ~LogCapture() { eng::log::removeSink(id_); }
  // Puts a test's own line among the logged ones, so the order of a callback and a log message can
  // be read from one list.
  void mark(const std::string& s) {
    std::lock_guard lock(mutex_);
    lines_.push_back(s);
  }
  // Returns a copy made under the lock, so a caller can walk it while other threads go on logging.
  std::vector<std::string> lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
  }
  // Matches whole lines, the "[error] " prefix included; any() below looks for a part of a line
  // instead.
  int count(const std::string& line) const {
    std::lock_guard lock(mutex_);
    return int(std::count(lines_.begin(), lines_.end(), line));
  }
  bool any(const std::string& part) const {
    std::lock_guard lock(mutex_);
    return std::any_of(lines_.begin(), lines_.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
  }
  void clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
  }

 private:
  // Mutable because the const readers have to lock it too.
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
  int id_ = 0;
};

class AdsTest : public testing_support::Session {
 protected:
  // A fresh run: the game state of a new process, the settings, the service's scene.
  // A settings file (as --ads gives) goes first, the text over it.
  void boot(const std::string& settings = "", const char* scene = "AdsService", const std::string& file = "") {
    // The restart comes first, so the scene loaded below starts its service with the settings
    // given here and with new game state.
    restart();
    ASSERT_TRUE(sdk::setTestSettings(""));
    std::string error;
    if (!file.empty()) {
      ASSERT_TRUE(sdk::loadTestSettings(file, &error)) << error;
    }
    ASSERT_TRUE(sdk::setTestSettings(settings, &error)) << error;
    // AdsAgain is for the test that meets a second service, and AdsPlain for the one that has
    // none.
    engine().setBuildList({{"AdsService", "../tests/data/ads/service.json"},
                           {"AdsAgain", "../tests/data/ads/again.json"},
                           {"AdsPlain", "../tests/data/ads/plain.json"}});
    auto err = engine().loadSceneNow(scene);
    ASSERT_FALSE(err) << err->message;
  }
  // Frames until pred holds; false after maxSeconds.
  template <class P>
  bool runUntil(P pred, double maxSeconds) {
    // pred is tested before each frame, so one that already holds runs no frames. A limit of 10 s
    // is at most 600 frames. pred is called once more for the result, so it must not change what
    // it looks at.
    for (long i = 0, n = std::lround(maxSeconds * 60); i < n && !pred(); ++i) run(1.0 / 60);
    return pred();
  }
  // The press and the release go into separate frames, so the game sees them as two events in
  // time, as with a real finger.
  void tap(eng::Rect r) {
    engine().input().push({eng::InputEvent::Down, r.center()});
    run(1.0 / 60);
    engine().input().push({eng::InputEvent::Up, r.center()});
    run(1.0 / 60);
  }
  // This is only a tap on the close button's place. It does not force the advert shut, so a test
  // can also use it to show that closing too early does nothing.
  void closeAdvert() { tap(standIns().screen().layout().close); }

  house::StandIns& standIns() { return house::StandIns::current(); }
  house::HouseMediation& mediation() { return standIns().mediation(); }
  house::HouseSecondary& secondary() { return *standIns().secondary(); }
  MediationSdk& service() {
    MediationSdk* s = MediationSdk::instance();
    EXPECT_NE(s, nullptr) << "no ad service in the scene";
    return *s;
  }
  // Counts loads started, not finished, for the unit the service uses for that format. A format
  // other than app-open or interstitial is counted as rewarded.
  int loads(AdFormat f) {
    const std::string& unit = f == AdFormat::AppOpen       ? service().AppOpenID
                              : f == AdFormat::Interstitial ? service().InterstitialID
                                                            : service().RewardedID;
    return mediation().loadsStarted(f, unit);
  }
  // The engine stands still while a full-screen advert is up, so tests read this as "an advert
  // covers the game".
  bool frozen() const { return engine().frozen(); }

  const std::filesystem::path& dir_ = dataDir().path();
  // It lasts for the whole test, across repeated boots. A test with several rounds must clear it
  // or compare with an earlier count.
  LogCapture log_;  // every thread's lines, in order
};

// ------------------------------------------------------------------ rewarded videos

TEST_F(AdsTest, RewardedNotReadyFailsBeforeReturningThenLogs) {
  // With a fill rate of 0 no rewarded video can load, so none is ready when it is asked for.
  boot(R"({"simulate": {"rewarded": {"fillRate": 0}}})");
  run(3);
  int successes = 0;
  service().ShowRewarded([&] { ++successes; }, [&] { log_.mark("Fail ran"); });
  // The lines are copied before another frame runs, so a "Fail ran" found here must have been
  // written inside the call itself.
  auto lines = log_.lines();
  auto fail = std::find(lines.begin(), lines.end(), "Fail ran");
  ASSERT_NE(fail, lines.end()) << "Fail must run before ShowRewarded returns";
  ASSERT_NE(fail + 1, lines.end());
  EXPECT_EQ(*(fail + 1), "Rewarded Ad Not Ready...");
  // Ten more seconds give a late success or a second failure time to turn up.
  run(10);
  EXPECT_EQ(successes, 0);
  EXPECT_EQ(log_.count("Fail ran"), 1);
  EXPECT_FALSE(frozen());
}

// The expected order is nothing inside the call, the "Shown" line a frame later, then success and
// the completed event once the countdown ends, and a new load when the video is closed.
TEST_F(AdsTest, RewardedSuccessArrivesLaterOnTheMainThreadThenTheCompletedEvent) {
  boot();
  run(3);
  ASSERT_TRUE(service().isRewardedAvailable());
  std::vector<std::string> order;
  std::thread::id successThread;
  // The event is static and the handler refers to a local of this test, so it is removed by its id
  // further down, before that local goes away.
  int completedId = MediationSdk::OnRewardedVideoCompletedEvent().add([&] { order.push_back("completed"); });
  service().ShowRewarded(
      [&] {
        order.push_back("success");
        successThread = std::this_thread::get_id();
      },
      [&] { order.push_back("fail"); });
  EXPECT_TRUE(order.empty()) << "nothing runs inside the call when a video shows";
  EXPECT_TRUE(frozen()) << "the video covers the game";
  run(1.0 / 60);
  EXPECT_EQ(log_.count("Rewarded Ad Shown..."), 1) << "once the SDK reports the video on screen";

  // The reward is due five seconds in. This run reaches about 4.5 s, and the next one about 5.5 s.
  run(4.5);
  EXPECT_TRUE(order.empty()) << "no reward before the countdown ends";
  run(1);
  EXPECT_EQ(order, (std::vector<std::string>{"success", "completed"}));
  EXPECT_EQ(successThread, std::this_thread::get_id());
  MediationSdk::OnRewardedVideoCompletedEvent().remove(completedId);

  // Counted while the video is still open, so the one extra load seen later belongs to the
  // closing.
  int before = loads(AdFormat::Rewarded);
  closeAdvert();
  EXPECT_FALSE(frozen());
  run(0.1);
  EXPECT_EQ(loads(AdFormat::Rewarded), before + 1) << "a closed video is replaced at once";
  // Closing after the reward adds no further callback, neither a failure nor a second success.
  EXPECT_EQ(order.size(), 2u);
}

// One pair of callbacks is held at a time. "fail 2" runs during the second call, and the first
// video's countdown then rewards whoever is registered by that time, which gives "success 2". The
// first pair is not called at all.
TEST_F(AdsTest, RewardedSecondRequestTakesTheReward) {
  boot();
  run(3);
  std::vector<std::string> calls;
  service().ShowRewarded([&] { calls.push_back("success 1"); }, [&] { calls.push_back("fail 1"); });
  // The first video is on screen, so none is ready: the second call fails at once, and
  // its callbacks replace the first call's.
  service().ShowRewarded([&] { calls.push_back("success 2"); }, [&] { calls.push_back("fail 2"); });
  run(6);
  EXPECT_EQ(calls, (std::vector<std::string>{"fail 2", "success 2"}));
}

// Closed before the reward: no callback. Failing to show (the display fails, or another
// advert holds the screen): the failure callback and an error line, never "Shown". Either
// way the player may press again: a new video loads, or the one that could not show is kept.
TEST_F(AdsTest, RewardedWithoutRewardLoadsAgainAndReportsAFailedShow) {
  struct Case {
    const char* name;
    const char* settings;
    bool closeEarly, screenTaken;
    const char* failure;  // the error line, or none
  };
  for (const Case& c : {Case{"closed early", "", true, false, nullptr},
                        Case{"display failure", R"({"simulate": {"rewarded": {"displayFailures": 1}}})", false,
                             false, "[error] Rewarded Ad Failed To Show: The advert failed to display (test setting)"},
                        Case{"screen taken", "", false, true,
                             "[error] Rewarded Ad Failed To Show: Another advert is on screen"}}) {
    SCOPED_TRACE(c.name);
    boot(c.settings);
    run(3);
    ASSERT_TRUE(service().isRewardedAvailable());
    // The interstitial goes up first and holds the screen, so the loaded rewarded video is refused
    // but not used up.
    if (c.screenTaken) {
      service().ShowInterstitial();
      ASSERT_TRUE(frozen());
    }
    int successes = 0, failures = 0;
    // Counters and log carry over, so the load count is noted and the log emptied just before the
    // call under test.
    int before = loads(AdFormat::Rewarded);
    log_.clear();
    service().ShowRewarded([&] { ++successes; }, [&] { ++failures; });
    if (c.closeEarly) {
      // Two seconds is well short of the five-second countdown, so the reward has not been earned
      // when the video closes.
      run(2);
      closeAdvert();
    }
    run(0.1);
    // A video closed early or failing to display is spent, so one new load starts. The one refused
    // because the screen was taken is still good, so the count stays the same.
    EXPECT_EQ(loads(AdFormat::Rewarded), before + (c.screenTaken ? 0 : 1));
    EXPECT_EQ(failures, c.failure ? 1 : 0);
    EXPECT_EQ(log_.count("Rewarded Ad Shown..."), c.failure ? 0 : 1);
    if (c.failure) {
      EXPECT_EQ(log_.count(c.failure), 1);
    }
    if (c.screenTaken) {
      // Only this case has the interstitial still up. Its close button works after 3 s, so it has
      // to be waited out before the final checks.
      run(3.1);
      closeAdvert();
    }
    // Long enough for the replacement to load, and for a stray second callback to show itself in
    // the counts below.
    run(10);
    EXPECT_EQ(successes, 0);
    EXPECT_EQ(failures, c.failure ? 1 : 0);
    EXPECT_FALSE(frozen());
    EXPECT_TRUE(service().isRewardedAvailable()) << "the player may press again";
  }
}

// The video stops in the background: its countdown to the reward does not run meanwhile.
TEST_F(AdsTest, RewardedCountdownPausesWhileTheApplicationIsPaused) {
  // The countdown is 5 s of running time: 2 s before the pause, none of the 10 s in the
  // background, then 2.9 s makes 4.9 and 0.2 s more makes 5.1, where the reward arrives.
  boot();
  run(3);
  int successes = 0;
  service().ShowRewarded([&] { ++successes; }, [] {});
  run(2);
  engine().setApplicationPaused(true);
  run(10);
  EXPECT_EQ(successes, 0) << "no reward for time spent in the background";
  EXPECT_NEAR(standIns().screen().elapsed(), 2, 0.05);
  engine().setApplicationPaused(false);
  run(2.9);
  EXPECT_EQ(successes, 0);
  run(0.2);
  EXPECT_EQ(successes, 1);
}

// An adapter whose create or load call hands back nothing: an error line, no advert, no crash.
class NullSecondary final : public sdk::SecondaryAds {
 public:
  explicit NullSecondary(std::shared_ptr<sdk::SecondaryAds> real) : real_(std::move(real)) {}
  void initialize(InitDone done) override { real_->initialize(std::move(done)); }
  // Reports completion with neither an advert nor an error, which the service has to treat as a
  // failed load.
  void loadInterstitial(const std::string&, const sdk::AdRequest&, LoadDone done) override { done(nullptr, nullptr); }
  std::shared_ptr<sdk::BannerView> createBanner(const std::string&, sdk::AdSize, sdk::AdPosition) override {
    return nullptr;
  }

 private:
  std::shared_ptr<sdk::SecondaryAds> real_;
};

TEST_F(AdsTest, NullFromTheAdapterIsAnErrorAndNoAdvert) {
  std::shared_ptr<NullSecondary> adapter;
  sdk::Backends b;
  b.secondaryAds = [&adapter]() -> std::shared_ptr<sdk::SecondaryAds> {
    if (!adapter) adapter = std::make_shared<NullSecondary>(house::StandIns::current().secondary());
    return adapter;
  };
  sdk::setBackends(b);
  boot(R"({"twoBanner": true})");
  run(3);
  ASSERT_TRUE(service().initSuccess());
  service().ShowBanner();
  service().ShowRectBanner();
  service().ShowRectBanner();  // nothing was made: it tries again
  service().HideRectBanner();
  service().HideBanner();
  service().ShowLoading();
  run(1);
  // With twoBanner on, one ShowBanner asks for a top and a bottom view, hence one line each. The
  // rectangle was asked for twice and logs twice, since a failed attempt does not count as
  // showing.
  EXPECT_EQ(log_.count("[error] The secondary ad SDK gave no banner view for \"house-banner-top\"; none is shown"), 1);
  EXPECT_EQ(log_.count("[error] The secondary ad SDK gave no banner view for \"house-banner-bottom\"; none is shown"), 1);
  EXPECT_EQ(log_.count("[error] The secondary ad SDK gave no banner view for \"house-mrec-loading\"; none is shown"), 2);
  EXPECT_EQ(log_.count("[error] Interstitial Not Ready Yet"), 1);
  EXPECT_TRUE(standIns().screen().bannerRects().empty());
  EXPECT_FALSE(frozen());
}

// ------------------------------------------------------------------ interstitial breaks

TEST_F(AdsTest, AlternationStartsWithMediationAcrossAllBreaks) {
  boot();
  run(3);
  GameManager& gm = GameManager::Instance();
  gm.Add_Bool = true;  // past the first loading scene after Play
  // Pairs a break with the SDK that should serve it. The sequence mixes both entry points because
  // they share one flag, so the turns alternate over all of them.
  struct Break {
    void (*call)();
    bool mediation;
  };
  // Loading scene, final buttons, level-complete panel, loading scene again.
  const Break breaks[] = {{OrvelAdHandler::LoadingSceneBreak, true},
                          {OrvelAdHandler::ShowAlternatingInterstitial, false},
                          {OrvelAdHandler::ShowAlternatingInterstitial, true},
                          {OrvelAdHandler::LoadingSceneBreak, false}};
  int mediationShows = 0, secondaryShows = 0;
  for (const Break& b : breaks) {
    b.call();
    (b.mediation ? mediationShows : secondaryShows)++;
    // Both counters are checked after every break, so an advert from the wrong SDK, or from both
    // at once, fails here.
    EXPECT_EQ(mediation().shows(AdFormat::Interstitial), mediationShows);
    EXPECT_EQ(secondary().interstitialShows(), secondaryShows);
    EXPECT_EQ(gm.Alternate_AdCall, b.mediation) << "the flag says who is next";
    EXPECT_TRUE(frozen());
    // The close button works after 3 s, so 3.1 s is just enough.
    run(3.1);
    closeAdvert();
    EXPECT_FALSE(frozen());
    run(2);  // both SDKs load the next one
  }
}

TEST_F(AdsTest, AlternationFlipsEvenWhenNothingIsReady) {
  boot(R"({"simulate": {"seed": 3}})", "AdsService", std::string(CLAWHATCH_TEST_DATA) + "/ads/no_fill.json");
  run(5);
  GameManager& gm = GameManager::Instance();
  // The flag starts false in a fresh run, so four calls give true, false, true, false although no
  // advert shows.
  for (bool expected : {true, false, true, false}) {
    OrvelAdHandler::ShowAlternatingInterstitial();
    EXPECT_EQ(gm.Alternate_AdCall, expected);
  }
  // Two of the four turns fall to the secondary SDK, and its loading interstitial logs this line
  // when it has nothing to show.
  EXPECT_EQ(log_.count("[error] Interstitial Not Ready Yet"), 2);
  EXPECT_EQ(mediation().shows(AdFormat::Interstitial), 0);
  EXPECT_FALSE(frozen());
}

// The static handler must cope with a scene that has no service: its calls do nothing, yet whose
// turn it is still changes, so the alternation does not depend on an advert having shown.
TEST_F(AdsTest, FacadeWithoutServiceDoesNothingButTheFlagStillFlips) {
  boot("", "AdsPlain");
  EXPECT_EQ(MediationSdk::instance(), nullptr);
  OrvelAdHandler::ShowOpenAd();
  OrvelAdHandler::showMREC();
  OrvelAdHandler::hideMREC();
  OrvelAdHandler::hideBanner();
  OrvelAdHandler::ShowAlternatingInterstitial();
  EXPECT_TRUE(GameManager::Instance().Alternate_AdCall);
  run(5);
  EXPECT_FALSE(frozen());
  EXPECT_FALSE(log_.any("Interstitial"));
}

// The loading scene's half-bar: (Add_Bool, Alternate_AdCall) before -> what shows, and after.
TEST_F(AdsTest, LoadingSceneGate) {
  enum Shows { None, Mediation, Secondary };
  struct Case {
    bool addBool, alternate;
    Shows shows;
    bool alternateAfter;
  };
  // With Add_Bool false the break shows nothing and leaves the turn as it was. With it true the
  // advert shows and the turn flips. For example (true, true) shows the secondary SDK's advert and
  // leaves false.
  for (const Case& c : {Case{false, true, None, true}, Case{false, false, None, false},
                        Case{true, true, Secondary, false}, Case{true, false, Mediation, true}}) {
    SCOPED_TRACE(testing::Message() << "Add_Bool " << c.addBool << ", Alternate_AdCall " << c.alternate);
    boot();
    run(3);
    GameManager& gm = GameManager::Instance();
    // Set after boot(), which begins a new run and would otherwise replace these values.
    gm.Add_Bool = c.addBool;
    gm.Alternate_AdCall = c.alternate;
    OrvelAdHandler::LoadingSceneBreak();
    // The break turns the flag on even when it shows nothing, so the next loading scene is allowed
    // an advert.
    EXPECT_TRUE(gm.Add_Bool);
    EXPECT_EQ(gm.Alternate_AdCall, c.alternateAfter);
    EXPECT_EQ(mediation().shows(AdFormat::Interstitial), c.shows == Mediation ? 1 : 0);
    EXPECT_EQ(secondary().interstitialShows(), c.shows == Secondary ? 1 : 0);
  }
}

// The first break after Play uses itself up by turning Add_Bool on. The second then shows
// mediation's interstitial, because the skipped break did not flip the turn.
TEST_F(AdsTest, PlayThenTwoLoadingScenesShowsNothingThenAnInterstitial) {
  boot();
  run(3);
  GameManager::Instance().Add_Bool = false;  // Play
  OrvelAdHandler::LoadingSceneBreak();
  EXPECT_FALSE(frozen());
  OrvelAdHandler::LoadingSceneBreak();
  EXPECT_TRUE(frozen());
  EXPECT_EQ(mediation().shows(AdFormat::Interstitial), 1);
}

// ------------------------------------------------------------------ reloads

// The mediation interstitial, the rewarded video and the secondary SDK's loading interstitial
// alike: a failed load is asked again 3 s later, as often as it fails.
TEST_F(AdsTest, FailedLoadsRetryEveryThreeSecondsWithoutLimit) {
  struct Case {
    const char* name;
    std::optional<AdFormat> mediation;  // none: the secondary SDK's loading interstitial
  };
  for (const Case& c : {Case{"interstitial", AdFormat::Interstitial}, Case{"rewarded", AdFormat::Rewarded},
                        Case{"loading interstitial", std::nullopt}}) {
    SCOPED_TRACE(c.name);
    // All three kinds are kept from filling in every round, so the rounds differ only in which
    // kind is watched.
    boot(R"({"simulate": {"interstitial": {"fillRate": 0}, "rewarded": {"fillRate": 0},
                          "loadingInterstitial": {"fillRate": 0}}})");
    int failures = 0;
    if (c.mediation)
      mediation().events(*c.mediation).loadFailed.add([&](const std::string&, const sdk::AdError&) { ++failures; });
    // Mediation failures are counted by a listener, the secondary SDK's by their log line. That
    // log also holds the failures of earlier rounds, so the loop looks for an increase and not for
    // a fixed number.
    auto failed = [&] {
      return c.mediation ? failures : log_.count("[error] nterstitial Failed To Load Ad With Error : No fill");
    };
    auto loadsOf = [&] { return c.mediation ? loads(*c.mediation) : secondary().interstitialLoads(); };
    for (int cycle = 0; cycle < 5; ++cycle) {
      int seen = failed();
      // Stops at the frame in which the failure arrives, so the 3 s are measured from there to
      // within a frame. The load has not restarted at 2.9 s and has at 3.1 s.
      ASSERT_TRUE(runUntil([&] { return failed() > seen; }, 10)) << "cycle " << cycle << ": no load failed";
      int started = loadsOf();
      run(2.9);
      EXPECT_EQ(loadsOf(), started) << "cycle " << cycle << ": not before 3 s";
      run(0.2);
      EXPECT_EQ(loadsOf(), started + 1) << "cycle " << cycle << ": retried after 3 s";
    }
    int started = loadsOf();
    // Twenty loads in 120 s allows 6 s for each: the 3 s wait and up to 3 s more for the load
    // itself to fail.
    run(120);
    EXPECT_GE(loadsOf(), started + 20) << "no limit on attempts";
  }
}

TEST_F(AdsTest, LoadingInterstitialNotLoadedShowsNothing) {
  boot(R"({"simulate": {"loadingInterstitial": {"fillRate": 0}}})");
  run(3);
  EXPECT_EQ(log_.count("Mobile Ads Initialized"), 1);
  EXPECT_EQ(log_.count("Loading Interstitial"), 1);
  EXPECT_EQ(log_.count("[error] nterstitial Failed To Load Ad With Error : No fill"), 1);
  EXPECT_EQ(service().loadingIntAd(), nullptr);
  // Every request logs its own error and none of them puts an advert up.
  for (int i = 0; i < 3; ++i) OrvelAdHandler::ShowLoadingInterstitial();
  EXPECT_EQ(log_.count("[error] Interstitial Not Ready Yet"), 3);
  EXPECT_FALSE(frozen());
}

// Two ways of using up an advert are followed in turn. The first fails to open, the second is
// shown and closed, and after each the service must hold a different, loaded one.
TEST_F(AdsTest, LoadingInterstitialReloadsAfterCloseAndAfterFailingToOpen) {
  boot(R"({"simulate": {"loadingInterstitial": {"displayFailures": 1}}})");
  run(3);
  auto first = service().loadingIntAd();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(log_.any("Interstitial Loaded With Response : "));

  service().ShowLoading();  // fails to open (test setting)
  run(2);
  EXPECT_TRUE(log_.any("[error] Interstitial Failed To Open Full Screen Content With Error : "));
  auto second = service().loadingIntAd();
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  EXPECT_FALSE(first->canShowAd()) << "the replaced advert is destroyed";

  // Cleared so that the counts of exactly one below belong to the second advert's show alone.
  log_.clear();
  service().ShowLoading();
  EXPECT_EQ(log_.count("Showing Interstitial"), 1);
  run(3.1);
  closeAdvert();
  run(2);
  // The strings repeat the logged text letter for letter, since count() compares whole lines.
  for (const char* line : {"Interstitial Full Ccreen Content Opened.", "Interstitial Recorded Impression.",
                           "Interstitial Paid 2800 USD.", "Interstitial Full Screen Content Closed."})
    EXPECT_EQ(log_.count(line), 1) << line;
  auto third = service().loadingIntAd();
  ASSERT_NE(third, nullptr);
  EXPECT_NE(third, second);
  EXPECT_TRUE(third->canShowAd());
}

// The service asks for nothing until initialisation completes. Each of the two banner calls logs
// one failure, no view is made and no interstitial load is started.
TEST_F(AdsTest, SecondarySdkThatNeverInitialisesKeepsBannersOff) {
  boot(R"({"simulate": {"secondary": {"init": "never"}}})");
  run(10);
  EXPECT_FALSE(service().initSuccess());
  service().ShowBanner();
  OrvelAdHandler::showMREC();
  EXPECT_EQ(log_.count("Mobile Ads Initialization Failed"), 2);
  EXPECT_EQ(secondary().liveBanners(), 0u);
  EXPECT_EQ(secondary().interstitialLoads(), 0);
}

TEST_F(AdsTest, SecondaryInitFailureStillCountsAsInitialised) {
  // Completion is what counts, whatever the networks report; loads then fail.
  boot(R"({"simulate": {"secondary": {"init": "fail"}}})");
  run(3);
  EXPECT_TRUE(service().initSuccess());
  EXPECT_EQ(log_.count("[error] nterstitial Failed To Load Ad With Error : No ad network is ready"), 1);
}

// ------------------------------------------------------------------ banners

TEST_F(AdsTest, MediumRectangleShowsOnceUntilHidden) {
  // A second show while the rectangle is up keeps the same view, which avoids stacking another
  // over it. Hiding destroys the view and clears the field, and that is what lets the next show
  // make a new one.
  boot();
  run(3);
  OrvelAdHandler::showMREC();
  auto first = service().rectBannerView;
  ASSERT_NE(first, nullptr);
  OrvelAdHandler::showMREC();
  EXPECT_EQ(service().rectBannerView, first);
  EXPECT_EQ(secondary().liveBanners(), 1u);
  // A view is live as soon as it is made but visible only once its advert has loaded, so a second
  // passes before the visible list is read.
  run(1);
  ASSERT_EQ(secondary().visibleBanners().size(), 1u);
  EXPECT_EQ(secondary().visibleBanners()[0].size, (sdk::AdSize{300, 250}));

  OrvelAdHandler::hideMREC();
  EXPECT_EQ(service().rectBannerView, nullptr);
  EXPECT_EQ(secondary().liveBanners(), 0u);
  OrvelAdHandler::showMREC();
  EXPECT_NE(service().rectBannerView, nullptr);
  EXPECT_NE(service().rectBannerView, first);
  EXPECT_EQ(secondary().liveBanners(), 1u);
}

// Each ShowBanner makes two new views and keeps the older ones, so two visits leave four. Hiding
// destroys just the one in bannerView, the latest top banner, and three stay up.
TEST_F(AdsTest, BannersAccumulateAndHideBannerTakesOnlyTheLatestFirst) {
  boot(R"({"twoBanner": true})");
  run(3);
  ASSERT_TRUE(service().twoBanner) << "configuration comes from the file and the test settings";
  service().ShowBanner();
  auto firstTop = service().bannerView;
  service().ShowBanner();  // a second visit to the main menu
  EXPECT_EQ(log_.count("Banner Ad 1 Req"), 2);
  EXPECT_EQ(log_.count("Banner Ad 2 Req"), 2);
  EXPECT_EQ(secondary().liveBanners(), 4u);
  EXPECT_NE(service().bannerView, firstTop);
  run(1);
  EXPECT_EQ(secondary().visibleBanners().size(), 4u);

  OrvelAdHandler::hideBanner();
  EXPECT_EQ(service().bannerView, nullptr);
  EXPECT_NE(service().bannerView2, nullptr);
  EXPECT_EQ(secondary().liveBanners(), 3u);
}

// ------------------------------------------------------------------ app-open

TEST_F(AdsTest, ResumeShowsAReadyAppOpenAdvertOrStartsALoad) {
  boot(R"({"simulate": {"appOpen": {"fillRate": 0}}})");
  run(3);
  int before = loads(AdFormat::AppOpen);
  engine().setApplicationPaused(true);
  // The pause and the resume are sent separately, so this check shows that the load comes from the
  // resume.
  EXPECT_EQ(loads(AdFormat::AppOpen), before) << "a pause does nothing";
  engine().setApplicationPaused(false);
  EXPECT_EQ(loads(AdFormat::AppOpen), before + 1);
  EXPECT_FALSE(frozen());

  // The second half starts over with adverts that fill, so the same resume now finds one ready and
  // shows it at once, with no frame run in between.
  boot();
  run(3);
  engine().setApplicationPaused(true);
  engine().setApplicationPaused(false);
  EXPECT_TRUE(frozen());
  EXPECT_EQ(mediation().shows(AdFormat::AppOpen), 1);
  // Taken while the advert is up, so the extra load counted below is the one that its closing
  // starts.
  before = loads(AdFormat::AppOpen);
  run(3.1);
  closeAdvert();
  run(0.1);
  EXPECT_EQ(loads(AdFormat::AppOpen), before + 1) << "the dismissed advert is replaced";
}

TEST_F(AdsTest, ResumeDuringAnotherAdvertLeavesTheAppOpenAdvertReady) {
  boot();
  run(3);
  service().ShowInterstitial();
  ASSERT_TRUE(frozen());
  engine().setApplicationPaused(true);
  engine().setApplicationPaused(false);  // the screen is taken: it cannot show now
  run(3.1);
  closeAdvert();
  engine().setApplicationPaused(true);
  engine().setApplicationPaused(false);
  // The first resume found the screen taken and the second shows the advert. A total of one means
  // the refused attempt neither counted as a show nor used the advert up.
  EXPECT_EQ(mediation().shows(AdFormat::AppOpen), 1);
}

// A banner or medium rectangle takes the touches that land on it, as a real advert view
// does: the game sees none of that gesture, and sees presses elsewhere as before.
TEST_F(AdsTest, BannerViewsTakeTheTouchesThatLandOnThem) {
  boot();
  run(1);
  service().ShowBanner();
  service().ShowRectBanner();
  run(1);
  // One top banner and one rectangle, since twoBanner is not set in this boot.
  std::vector<eng::Rect> rects = standIns().screen().bannerRects();
  ASSERT_EQ(rects.size(), 2u);
  eng::Input& in = engine().input();
  for (const eng::Rect& r : rects) {
    in.push({eng::InputEvent::Down, r.center()});
    run(1.0 / 60);
    // The raw state still reports the finger. What the game reads through pointerDown() has the
    // advert's gestures taken out.
    EXPECT_TRUE(in.rawPointerDown());
    EXPECT_FALSE(in.pointerDown()) << "the advert took the press";
    // The point at height 540 lies off both adverts. A gesture belongs to where it began, so
    // moving and lifting there still must not reach the game.
    in.push({eng::InputEvent::Move, {r.center().x, 540}});  // dragged off it onto the game
    run(1.0 / 60);
    EXPECT_FALSE(in.pointerHeld());
    in.push({eng::InputEvent::Up, {r.center().x, 540}});
    run(1.0 / 60);
    EXPECT_FALSE(in.pointerUp());
  }
  // A new press that begins off the adverts is the game's from start to end, which also shows that
  // the swallowed gestures left nothing behind.
  in.push({eng::InputEvent::Down, {360, 540}});
  run(1.0 / 60);
  EXPECT_TRUE(in.pointerDown()) << "the game still gets the rest of the screen";
  in.push({eng::InputEvent::Up, {360, 540}});
  run(1.0 / 60);
  EXPECT_TRUE(in.pointerUp());
  EXPECT_FALSE(in.pointerCancelled());
}

// ------------------------------------------------------------------ the house adverts' look

// What the overlay draws: labelled, made of the game's art (a missing sprite would show
// as an extra flat box), covering the whole screen for full-screen adverts. With
// CLAWHATCH_AD_SHOTS=DIR the same frames are written as PNGs over the claw scene.
class AdsArtTest : public AdsTest {
 protected:
  // A summary of the advert layer for one frame. The counts of flat boxes and sprites matter
  // because a missing picture shows up as one box too many.
  struct Overlay {
    int fills = 0, sprites = 0, missingSprites = 0;
    std::vector<std::string> texts;
    bool coversScreen = false;
    bool has(const std::string& t) const { return std::find(texts.begin(), texts.end(), t) != texts.end(); }
  };
  Overlay overlay() {
    eng::DrawList list;
    engine().collectDrawList(list);
    Overlay o;
    eng::Vec2 screen = engine().display().screenSize;
    for (const eng::DrawCmd& c : list.commands()) {
      // Commands below the overlay layer belong to the game and are skipped, so the counts are the
      // same whatever scene lies underneath.
      if (c.layer < eng::kOverlayLayer) continue;
      if (c.kind == eng::DrawCmd::Kind::Text) o.texts.push_back(c.text);
      if (c.kind == eng::DrawCmd::Kind::Sprite) {
        ++o.sprites;
        if (!c.sprite || !c.sprite->valid) ++o.missingSprites;
      }
      if (c.kind == eng::DrawCmd::Kind::FillRect) {
        ++o.fills;
        // One rectangle has to cover the screen on its own. Several that cover it together do not
        // count.
        if (c.dest.x <= 0 && c.dest.y <= 0 && c.dest.w >= screen.x && c.dest.h >= screen.y) o.coversScreen = true;
      }
    }
    return o;
  }
  // Does nothing unless the variable is set. The first picture opens a platform, which is kept for
  // the rest of the test, so later pictures use the same one.
  void shot(const char* name) {
    const char* dir = std::getenv("CLAWHATCH_AD_SHOTS");
    if (!dir) return;
    if (!platform_) {
      platform_ = eng::createPlatform(std::getenv("DISPLAY") == nullptr);
      ASSERT_NE(platform_, nullptr);
      eng::PlatformConfig pc;
      pc.audio = false;
      ASSERT_TRUE(platform_->open(engine(), pc));
    }
    platform_->pollEvents(engine());
    ASSERT_TRUE(engine().platform()) << "no drawing backend";
    EXPECT_TRUE(engine().screenshot(std::string(dir) + "/" + name + ".png"));
  }
  void bootOverClawScene() {
    boot();
    // Over the claw scene when it loads; the service lives on in the kept objects.
    engine().setBuildList({{"ClawMachine", "scenes/claw_machine.json"}});
    // The claw scene is loaded only when pictures are wanted. Otherwise the checks run over the
    // plain service scene, as they look at the overlay alone.
    if (std::getenv("CLAWHATCH_AD_SHOTS")) {
      auto err = engine().loadSceneNow("ClawMachine");
      EXPECT_FALSE(err) << err->message;
    }
    run(3);
  }
  void TearDown() override {
    // The platform was opened on the session's engine, so it is closed before the base class takes
    // its own part down.
    if (platform_) platform_->close();
    platform_.reset();
    AdsTest::TearDown();
  }
  std::unique_ptr<eng::Platform> platform_;
};

TEST_F(AdsArtTest, BannerAndMediumRectangle) {
  bootOverClawScene();
  service().ShowBanner();
  OrvelAdHandler::showMREC();
  run(1);
  Overlay o = overlay();
  EXPECT_EQ(o.missingSprites, 0);
  EXPECT_EQ(o.fills, 2) << "only the two \"Ad\" tags are flat boxes";
  EXPECT_EQ(std::count(o.texts.begin(), o.texts.end(), "Ad"), 2);
  EXPECT_FALSE(o.coversScreen);
  std::vector<eng::Rect> r = standIns().screen().bannerRects();
  ASSERT_EQ(r.size(), 2u);
  eng::Rect v = engine().display().viewport();
  EXPECT_FLOAT_EQ(r[0].y, v.y) << "banner 1 at the top";
  EXPECT_FLOAT_EQ(r[1].y + r[1].h, v.y + v.h) << "the medium rectangle at the bottom";
  // The rectangle is 300 units wide on a screen counted as 360 across, so it fills five sixths of
  // the viewport's width.
  EXPECT_NEAR(r[1].w / v.w, 300.f / 360.f, 1e-4);
  shot("banner_and_mrec");
}

// A banner keeps its standard size in either orientation and on any window: 320x50 units
// are 640x100 reference pixels at the UI's scale whether the screen is portrait or
// landscape, placed where its position says at the edges of the safe area.
TEST(BannerPlacement, StandardSizeInEitherOrientation) {
  using P = sdk::AdPosition;
  using O = eng::Display::Orientation;
  struct Case {
    eng::Vec2 screen;
    eng::Insets insets;
    O orientation;
    P position;
    eng::Rect rect;  // screen pixels
  };
  // The scale is the smaller of width and height against 720x1080, or 1080x720 in landscape. For
  // 480x720 it is 2/3: the banner is 1280/3 by 200/3, centred at (480 - 1280/3) / 2 = 80/3. For
  // 2400x1080 the height decides, 1.5, giving 960x150 at (2400 - 960) / 2 = 720.
  const Case cases[] = {
      {{720, 1080}, {}, O::Portrait, P::Top, {40, 0, 640, 100}},
      {{480, 720}, {}, O::Portrait, P::Bottom, {80.f / 3, 620 + 100.f / 3, 1280.f / 3, 200.f / 3}},
      {{1080, 2400}, {}, O::Portrait, P::TopLeft, {0, 0, 960, 150}},  // a tall phone: its top corner
      {{390, 844}, {0, 47, 0, 34}, O::Portrait, P::Top, {65.f / 3, 47, 1040.f / 3, 1625.f / 30}},  // under a notch
      {{1080, 720}, {}, O::Landscape, P::Top, {220, 0, 640, 100}},
      {{720, 480}, {}, O::Landscape, P::BottomRight, {880.f / 3, 1240.f / 3, 1280.f / 3, 200.f / 3}},
      {{2400, 1080}, {}, O::Landscape, P::Center, {720, 465, 960, 150}},  // a wide phone
  };
  for (const Case& c : cases) {
    eng::Display d;
    d.screenSize = c.screen;
    d.safeInsets = c.insets;
    d.orientation = c.orientation;
    eng::Vec2 ref = d.referenceSize();
    // The aspect is taken from the reference size, not from the window, so an unusually tall or
    // wide window does not change it.
    d.aspect = ref.x / ref.y;
    eng::Rect r = house::art::bannerRect(d, sdk::AdSize::Banner(), c.position);
    SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y << " position " << int(c.position));
    EXPECT_NEAR(r.x, c.rect.x, 0.01);
    EXPECT_NEAR(r.y, c.rect.y, 0.01);
    EXPECT_NEAR(r.w, c.rect.w, 0.01);
    EXPECT_NEAR(r.h, c.rect.h, 0.01);
  }
}

TEST_F(AdsArtTest, InterstitialAndRewardedVideo) {
  bootOverClawScene();
  service().ShowInterstitial();
  // The countdown is rounded up: after 1.2 s of the 3 s, 1.8 s remain and the label reads 2.
  run(1.2);
  Overlay o = overlay();
  EXPECT_TRUE(o.coversScreen);
  EXPECT_EQ(o.fills, 1) << "the cover is the only flat box";
  EXPECT_EQ(o.missingSprites, 0);
  EXPECT_TRUE(o.has("Advertisement"));
  EXPECT_TRUE(o.has("Play now"));
  EXPECT_TRUE(o.has("2")) << "seconds until it can be closed";
  shot("interstitial_countdown");
  run(2);
  shot("interstitial");
  closeAdvert();

  run(3);
  service().ShowRewarded([] {}, [] {});
  // Likewise 2.2 s into the five-second video leaves 2.8 s, shown as 3. The 3 s run below passes
  // the end and gives the earned label.
  run(2.2);
  o = overlay();
  EXPECT_TRUE(o.coversScreen);
  EXPECT_EQ(o.missingSprites, 0);
  EXPECT_TRUE(o.has("Advertisement"));
  EXPECT_TRUE(o.has("Reward in 3"));
  shot("rewarded_countdown");
  run(3);
  EXPECT_TRUE(overlay().has("Earned!"));
  shot("rewarded_earned");
}

// ------------------------------------------------------------------ threads

// The secondary SDK initialises, loads, closes and reloads every frame while the game reads
// and replaces what its notifications write: fifteen rounds, each notification once.
TEST_F(AdsTest, SecondaryNotificationsEveryFrameKeepTheirOrder) {
  boot(R"({"simulate": {"secondary": {"initLatency": 0}, "loadingInterstitial": {"loadLatency": 0},
                        "mrec": {"loadLatency": 0}, "analytics": {"checkLatency": 0}}})");
  int shows = 0;
  // Real time bounds the loop, so a service that stops loading ends in a failed count and not in a
  // test that hangs.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (shows < 15 && std::chrono::steady_clock::now() < deadline) {
    engine().frame(1.f / 60.f);
    // Showing and hiding in the same frame makes and destroys a view each time round, often before
    // its load can be reported.
    OrvelAdHandler::showMREC();
    OrvelAdHandler::hideMREC();
    game::Analytics::LogGamePlay("SelectionScene");
    house::AdScreen& screen = standIns().screen();
    if (screen.busy()) {
      // Back closes an interstitial only after 3 s, so it is pressed once the elapsed time is
      // safely past that.
      if (screen.elapsed() > 3.05f) engine().input().push({eng::InputEvent::Back, {}});
    } else if (auto ad = service().loadingIntAd(); ad && ad->canShowAd()) {
      service().ShowLoading();
      ++shows;
    }
  }
  EXPECT_EQ(shows, 15);
  // The loop ends right after the fifteenth show, so that advert is still open: fifteen shows,
  // fourteen closings.
  EXPECT_EQ(log_.count("Interstitial Full Screen Content Closed."), shows - 1);
  EXPECT_EQ(standIns().analytics()->collectionEnabled(), true);
}

// ------------------------------------------------------------------ the service itself

TEST_F(AdsTest, SecondServiceRemovesItselfWithoutStartingTheSdksAgain) {
  boot();
  run(1);
  MediationSdk* first = MediationSdk::instance();
  // This load takes effect while frames run. Finding the Marker object afterwards shows that the
  // new scene is really there before the copies are counted.
  engine().loadScene("AdsAgain");
  run(0.5);
  EXPECT_NE(engine().find("Marker"), nullptr);
  ASSERT_EQ(engine().findAll("AdService").size(), 1u) << "the later copy is gone";
  EXPECT_EQ(MediationSdk::instance(), first) << "the first one survived the scene change";
  EXPECT_FALSE(first->twoBanner) << "the survivor is not the copy";
  // Still one call each, so the later copy gave way before it reached either SDK.
  EXPECT_EQ(mediation().initializeCalls(), 1);
  EXPECT_EQ(secondary().initializeCalls(), 1);
  run(3);
  EXPECT_EQ(log_.count("Mobile Ads Initialized"), 1);
}

TEST_F(AdsTest, FrozenGameDoesNotAdvanceWhileAnAdvertIsUp) {
  boot();
  run(3);
  // Game time is noted before the advert. Frames go on running beneath it, yet this clock must not
  // move until the advert closes.
  double gameTime = engine().time().time;
  service().ShowInterstitial();
  run(2);
  EXPECT_TRUE(frozen());
  EXPECT_EQ(engine().time().time, gameTime);
  closeAdvert();  // too early: the close button appears after 3 s
  EXPECT_TRUE(frozen());
  engine().input().push({eng::InputEvent::Back, {}});
  run(1.0 / 60);
  EXPECT_TRUE(frozen()) << "back does not close it before 3 s either";
  // The attempts so far came at about 2 s. Another 1.2 s brings the advert past 3 s, and the same
  // tap now closes it.
  run(1.2);
  closeAdvert();
  EXPECT_FALSE(frozen());
  run(1);
  EXPECT_GT(engine().time().time, gameTime);
}

TEST_F(AdsTest, ConfigurationComesFromTheFileAndTheKeyIsNeverLogged) {
  boot();
  run(3);
  MediationSdk& s = service();
  EXPECT_EQ(s.InterstitialID, "house-interstitial");
  EXPECT_EQ(s.RewardedID, "house-rewarded");
  EXPECT_EQ(s.bannerPosition, sdk::AdPosition::Top);
  EXPECT_EQ(s.width, 300);
  // Checked before the search below, because any() would find an empty key in every line.
  ASSERT_FALSE(s.mediationSdkKey.empty());
  EXPECT_FALSE(log_.any(s.mediationSdkKey));

  s.RateUs();
  s.MoreFun();
  // Both addresses are compared as one list, so the order counts too: the store page first, then
  // the other link.
  EXPECT_EQ(eng::device::openedURLs(),
            (std::vector<std::string>{"https://play.google.com/store/apps/details?id=" + eng::device::applicationIdentifier(),
                                      s.moreFunURL}));
}

TEST_F(AdsTest, BadTestSettingsAreRefusedAndLeaveTheSettingsAlone) {
  std::string error;
  // The text is valid JSON but an array, and the settings must be an object, which is what the
  // message has to mention.
  EXPECT_FALSE(sdk::setTestSettings("[1, 2]", &error));
  EXPECT_NE(error.find("object"), std::string::npos);
  EXPECT_FALSE(sdk::loadTestSettings((dir_ / "missing.json").string(), &error));
  EXPECT_NE(error.find("cannot be read"), std::string::npos);
  // An object with wrong values is accepted here and judged field by field when the service reads
  // it. Each bad field logs its path and takes its own default, so one mistake does not undo the
  // rest.
  boot(R"({"width": "wide", "rectPosition": "Sideways"})");
  EXPECT_EQ(service().width, 300) << "a wrong type falls back to the built-in default";
  EXPECT_EQ(service().rectPosition, sdk::AdPosition::Bottom);
  EXPECT_TRUE(log_.any("[error] ads configuration: /width"));
  EXPECT_TRUE(log_.any("[error] ads configuration: /rectPosition"));
}

}  // namespace
