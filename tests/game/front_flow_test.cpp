// The scene flow with the real scenes: start-up, the loading scene and its advert gate,
// routing from buttons, the start-up splash on a small scene.
#include "engine/audio/audio_source.h"
#include "front_fixture.h"
#include "game/ads/MediationSdk.h"
#include "game/frontend/Loading.h"
#include "game/frontend/SelectionScene.h"
#include "sdk/house/mediation_standin.h"
#include "sdk/house/secondary_standin.h"
#include "sdk/house/standins.h"

namespace front_test {
namespace {

// Both times count from the start of the session, so the advert request at six seconds comes about
// two seconds after the menu has replaced the start-up scene.
TEST_F(FrontEnd, StartUpOpensTheMenuAtFourAndAsksForTheAppOpenAdvertAtSix) {
  load("0");
  runTo(3.95);
  EXPECT_EQ(scene(), "StartUp");
  runTo(4.05);
  EXPECT_EQ(scene(), "MainMenu");
  // A negative index means the line hasn't been logged yet.
  EXPECT_LT(lineAt("Show App Open Ad"), 0);
  runTo(6.1);
  double at = lineAt("Show App Open Ad");
  // One frame of slack: at 60 frames a second the request lands on the first frame at or after its
  // time.
  EXPECT_NEAR(at, 6.0, 1.0 / 60 + 1e-6);
  EXPECT_EQ(count("Show App Open Ad"), 1);
  // The services and the background sound came along; the menu's own copies went.
  EXPECT_EQ(e.findAll("AdService").size(), 1u);
  EXPECT_EQ(e.findAll("Bgsound").size(), 1u);
  EXPECT_TRUE(find("Bgsound").get<eng::AudioSource>()->isPlaying());
}

// The bar gains a quarter each second: 0.25 at one second, 0.5 at two, full at four, when the
// scene changes.
TEST_F(FrontEnd, LoadingSceneFillsHalfInTwoSecondsAndLoadsTheSceneNumberAtFour) {
  gm().sceneNumber = 1;
  load("4");
  // This pointer belongs to the loading scene, so it is read only before the change at four
  // seconds.
  auto* bar = find("fillBar").get<eng::Image>();
  runTo(1.0);
  EXPECT_NEAR(bar->fillAmount, 0.25f, 0.01f);
  runTo(2.0);
  EXPECT_NEAR(bar->fillAmount, 0.5f, 0.01f);
  runTo(3.9);
  EXPECT_EQ(scene(), "Loading");
  // The scene number is read when the bar is full, not when the scene opened.
  gm().sceneNumber = 6;
  runTo(4.05);
  EXPECT_EQ(scene(), "Truck");
}

TEST_F(FrontEnd, TheOnlinePictureReplacesThePlainOneOnlyWhenReachable) {
  for (bool online : {false, true}) {
    SCOPED_TRACE(online ? "online" : "offline");
    eng::device::setReachableOverride(online);
    gm().sceneNumber = 5;
    load("4");
    frame();
    EXPECT_EQ(find("loading").activeSelf(), !online);
    EXPECT_EQ(find("loadingAd").activeSelf(), online);
    // The clock runs on between the two passes, so the wait is counted from now and not from zero.
    runTo(e.time().realTime + 4.1);
    EXPECT_EQ(scene(), "MainMenu");
  }
}

// At half bar a false Add_Bool only becomes true and Alternate_AdCall stays as it was. With
// Add_Bool already true, Alternate_AdCall flips instead, which is how successive loading screens
// take turns between the two advert sources.
TEST_F(FrontEnd, HalfBarInterstitialGate) {
  struct Row {
    bool add, alt;
    bool addAfter, altAfter;
  } rows[] = {{false, false, true, false}, {false, true, true, true}, {true, true, true, false}, {true, false, true, true}};
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "Add_Bool " << r.add << " Alternate_AdCall " << r.alt);
    // The game manager outlives the scenes and the previous row changed both flags, so each row
    // sets them again before loading.
    gm().Add_Bool = r.add;
    gm().Alternate_AdCall = r.alt;
    gm().sceneNumber = 5;
    load("4");
    double t0 = e.time().realTime;
    runTo(t0 + 1.95);
    EXPECT_EQ(gm().Add_Bool, r.add);
    EXPECT_EQ(gm().Alternate_AdCall, r.alt);
    runTo(t0 + 2.05);
    EXPECT_EQ(gm().Add_Bool, r.addAfter);
    EXPECT_EQ(gm().Alternate_AdCall, r.altAfter);
  }
}

TEST_F(FrontEnd, SelectAsceneRoutesAfterHalfASecond) {
  load("5");
  frame();
  tap("EggStudio");
  // The tap stores the destination at once; only the scene change waits.
  EXPECT_EQ(gm().sceneNumber, 3);
  double t0 = e.time().realTime;
  runTo(t0 + 0.45);
  EXPECT_EQ(scene(), "MainMenu");
  runTo(t0 + 0.55);
  EXPECT_EQ(scene(), "Loading");
  // Half a second of delay plus four of loading makes 4.5, so 4.6 is just past the change.
  runTo(t0 + 4.6);
  EXPECT_EQ(scene(), "EggDecoration");
}

TEST_F(FrontEnd, SelectionBarStartsWhereItStandsAndLoadsTheClawSceneAtTwo) {
  for (float start : {0.f, 0.3f}) {
    SCOPED_TRACE(start);
    load("1");
    frame();
    auto* bar = find("FillingBar").get<eng::Image>();
    bar->setFillAmount(start);
    find("SelectionScene").get<game::SelectionScene>()->ComplateLoading();
    double t0 = e.time().realTime;
    runTo(t0 + 1.0);
    EXPECT_NEAR(bar->fillAmount, start + (1 - start) / 2, 0.01f);
    runTo(t0 + 1.95);
    EXPECT_EQ(scene(), "MachineSelection");
    runTo(t0 + 2.05);
    EXPECT_EQ(scene(), "ClawMachine");
  }
}

// From the first screen through three loading screens after one press of Play: the app-open
// advert at 6 s, then no interstitial, the mediation one, the secondary SDK's one.
TEST_F(FrontEnd, AdvertsAlongTheFlow) {
  sdk::setTestSettings("");
  eng::device::setReachableOverride(true);
  auto& house = sdk::house::StandIns::current();
  // Real time keeps running while an advert freezes the scenes, so this can wait until the close
  // control works. A failed assert in here leaves only the lambda, and the test goes on.
  auto closeAdvert = [&] {
    runTo(e.time().realTime + sdk::house::AdScreen::kClosableAfter + 0.1);
    ASSERT_TRUE(e.frozen());
    tapAt(house.screen().layout().close.center());
    EXPECT_FALSE(e.frozen());
  };
  // Running totals, mediation first and secondary second: (1, 0) followed by (1, 1) means one new
  // show, from the secondary.
  auto interstitials = [&] {
    return std::pair{house.mediation().shows(sdk::AdFormat::Interstitial), house.secondary()->interstitialShows()};
  };
  load("0");
  runTo(6.1);
  EXPECT_EQ(house.mediation().shows(sdk::AdFormat::AppOpen), 1);
  closeAdvert();
  ASSERT_EQ(scene(), "MainMenu");

  // Play sets Add_Bool to false, so the next loading screen only arms the gate.
  tap("play");
  ASSERT_EQ(scene(), "Loading");
  frame();
  EXPECT_TRUE(find("loadingAd").activeSelf());
  run(2.1);
  EXPECT_EQ(interstitials(), std::pair(0, 0));  // the first loading screen after Play: none
  EXPECT_FALSE(e.frozen());
  run(2.0);
  ASSERT_EQ(scene(), "MachineSelection");

  back();
  ASSERT_EQ(scene(), "Loading");
  run(2.1);
  EXPECT_EQ(interstitials(), std::pair(1, 0));
  closeAdvert();
  // The bar stood still at half during the advert, so it still needs its other two seconds.
  run(2.1);
  ASSERT_EQ(scene(), "MainMenu");

  tap("TruckToy");
  // Covers the half-second delay between the button and the loading scene.
  run(0.6);
  ASSERT_EQ(scene(), "Loading");
  run(2.1);
  EXPECT_EQ(interstitials(), std::pair(1, 1));
  closeAdvert();
  run(2.1);
  EXPECT_EQ(scene(), "Truck");
}

TEST_F(FrontEnd, SplashLoadsSampleSceneAfterFiveSeconds) {
  e.setBuildList({{"Splashy", "../tests/data/frontend/splash.json"}, {"SampleScene", "../tests/data/frontend/sample.json"}});
  load("Splashy");
  runTo(4.95);
  EXPECT_EQ(scene(), "Splashy");
  runTo(5.05);
  EXPECT_EQ(scene(), "SampleScene");
}

}  // namespace
}  // namespace front_test

namespace front_test {
namespace {

TEST_F(FrontEnd, StartWithoutOpenAdReachesTheMenuAfterFiveSecondsAndAsksForNoAdvert) {
  // Both names open the same small file, so only the scene's name shows that the change happened.
  e.setBuildList({{"Holder", "../tests/data/frontend/sample.json"}, {"MainMenu", "../tests/data/frontend/sample.json"}});
  load("Holder");
  eng::GameObject* o = e.createObject("Starter");
  // The component has to outlive the scene change, or a late advert request could never show up in
  // the log.
  e.dontDestroyOnLoad(o);
  auto* l = o->add<game::Loading>();
  l->setEnabled(false);  // its own start would schedule the 4 s change and the advert
  l->StartWithoutOpenAd();
  runTo(4.95);
  EXPECT_EQ(scene(), "Holder");
  runTo(5.05);
  EXPECT_EQ(scene(), "MainMenu");
  // Runs past six seconds, when the usual start would have asked for the advert.
  runTo(7);
  EXPECT_LT(lineAt("Show App Open Ad"), 0);
}

}  // namespace
}  // namespace front_test
