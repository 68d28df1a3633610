// Machine selection: which machines open unlocked, the choice, the bar and the back key.
#include "front_fixture.h"
#include "game/ads/MediationSdk.h"
#include "game/ads/RewardedVideo.h"

namespace front_test {
namespace {

class Selection : public FrontEnd {
 public:
  void open() {
    load("1");
    frame();
    frame();  // the destroyed icons are gone at the end of the first frame
  }
  bool usable(int n) { return button("button" + std::to_string(n)).interactable; }
  bool animating(int n) { return find("button" + std::to_string(n)).get<eng::Animator>()->enabled(); }
  bool iconShown(int n) {
    eng::GameObject* o = e.find("button" + std::to_string(n) + "_Video_Icon");
    return o && o->activeInHierarchy();
  }
};

TEST_F(Selection, SavedKeysDecideWhichMachinesOpenUnlocked) {
  struct Row {
    const char* key;  // set to 1 before the screen opens; empty: a fresh save
    int unlocked;     // the machine among 2..4 that opens unlocked; 0: none
  } rows[] = {{"", 0}, {"button3_Video_Icon", 3}, {"button2", 2}, {"button4", 4}, {"button2_Video_Icon", 2}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.key);
    eng::prefs().deleteAll();
    if (*r.key) eng::prefs().setInt(r.key, 1);
    open();
    EXPECT_TRUE(usable(1));
    EXPECT_TRUE(animating(1));
    for (int n = 2; n <= 4; ++n) {
      bool on = n == r.unlocked;
      EXPECT_EQ(usable(n), on) << n;
      EXPECT_EQ(animating(n), on) << n;
      EXPECT_EQ(iconShown(n), !on) << n;
    }
  }
}

TEST_F(Selection, AValueOtherThanOneUnlocksNothing) {
  eng::prefs().setInt("button3_Video_Icon", 2);
  eng::prefs().setInt("button2", -1);
  open();
  for (int n = 2; n <= 4; ++n) EXPECT_FALSE(usable(n)) << n;
}

TEST_F(Selection, AVideoWatchedOnTheScreenUnlocksItsMachineAtOnce) {
  open();
  EXPECT_FALSE(usable(4));
  // The ad service grants the reward of the offer pressed last, then raises its event.
  game::GameManager::activeReward = 2;
  find("Offers").get<game::RewardedVideo>()->Sucess();
  game::MediationSdk::OnRewardedVideoCompletedEvent()();
  frame();
  EXPECT_EQ(eng::prefs().getInt("button4_Video_Icon"), 1);
  EXPECT_TRUE(usable(4));
  EXPECT_FALSE(iconShown(4));
  EXPECT_FALSE(usable(3));
  tap("button4");
  EXPECT_EQ(gm().lv, 4);
}

TEST_F(Selection, AnOfferWithNoVideoShowsTheNoticeForOneSecond) {
  open();
  tap("button3Veil");
  EXPECT_EQ(game::GameManager::activeReward, 1);
  EXPECT_TRUE(find("nointernet").activeInHierarchy());
  run(0.9);
  EXPECT_TRUE(find("nointernet").activeInHierarchy());
  run(0.15);
  EXPECT_FALSE(find("nointernet").activeInHierarchy());
  EXPECT_FALSE(usable(3));
  EXPECT_EQ(eng::prefs().getInt("button3_Video_Icon"), 0);
}

TEST_F(Selection, ChoosingAMachineHoldsEveryButtonAndLoadsTheClawSceneTwoSecondsLater) {
  eng::prefs().setInt("button2", 1);
  open();
  tap("button2");
  EXPECT_EQ(gm().lv, 2);
  for (int n = 1; n <= 4; ++n) EXPECT_FALSE(usable(n)) << n;
  double t0 = e.time().realTime;
  tap("button1");  // held off: changes nothing
  EXPECT_EQ(gm().lv, 2);
  back();  // neither does the back key while the machine loads
  runTo(t0 + 1.9);
  EXPECT_EQ(scene(), "MachineSelection");
  runTo(t0 + 2.05);
  EXPECT_EQ(scene(), "ClawMachine");
}

TEST_F(Selection, OnceAMachineIsChosenNoOtherControlActs) {
  open();
  tap("button1");
  double t0 = e.time().realTime;
  tap("Back");         // would route home after 0.5 s
  tap("Rate");         // would open the store page
  tap("button3Veil");  // would ask for a video
  EXPECT_EQ(game::GameManager::activeReward, 0);
  EXPECT_TRUE(eng::device::openedURLs().empty());
  EXPECT_FALSE(find("nointernet").activeInHierarchy());
  for (const char* name : {"Back", "Rate", "button2_Video_Icon"}) EXPECT_FALSE(button(name).interactable) << name;
  runTo(t0 + 2.05);
  EXPECT_EQ(scene(), "ClawMachine");
  EXPECT_EQ(gm().lv, 1);
  EXPECT_EQ(gm().sceneNumber, 0);
}

TEST_F(Selection, LockedMachineIgnoresTaps) {
  open();
  tap("button3Watch");  // the offer takes the tap, not the machine
  EXPECT_EQ(gm().lv, 1);
  EXPECT_EQ(game::GameManager::activeReward, 1);
  run(2.1);
  EXPECT_EQ(scene(), "MachineSelection");
}

TEST_F(Selection, BackKeyRoutesToTheMainMenu) {
  open();
  back();
  EXPECT_EQ(gm().sceneNumber, 5);
  EXPECT_EQ(scene(), "Loading");
  run(4.1);
  EXPECT_EQ(scene(), "MainMenu");
}

}  // namespace
}  // namespace front_test
