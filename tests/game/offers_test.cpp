// Rewarded-video offers and the in-scene loading cover: the machine unlock on a small scene,
// the egg-slot and hatch-now offers and the cover on the real claw scene, with the advert
// stand-ins deciding whether a video fills.
#include "claw_fixture.h"
#include "engine/device.h"
#include "game/ads/MediationSdk.h"
#include "game/ads/RewardedVideo.h"
#include "game/frontend/Scene1Loading.h"
#include "game/state/keys.h"
#include "sdk/house/screen.h"
#include "sdk/house/secondary_standin.h"
#include "sdk/house/standins.h"
#include "sdk/sdk.h"

namespace claw_test {
namespace {

using game::GameManager;
namespace house = sdk::house;

// Compared character for character, dashes included: the machine tests match it as the first of
// exactly two log lines, and the claw tests count it.
const char* kVideoCompleted =
    "-----------------------------Video completed - Offer a reward to the player-----------------------";

// ------------------------------------------------------------------ machine unlocks

class MachineOffers : public testing_support::Session {
 public:
  eng::Engine& e = engine();

  void SetUp() override {
    // With a fill rate of 0 no video can play in this fixture, so the tests that need a grant call
    // Sucess() themselves.
    ASSERT_TRUE(sdk::setTestSettings(R"({"simulate": {"rewarded": {"fillRate": 0}}})"));
    e.setBuildList({{"Machines", "../tests/data/offers/machines.json"}});
  }
  // The frame after the load lets the scene's start code run, so a saved unlock has to be in the
  // prefs before this is called.
  void load() {
    auto err = e.loadSceneNow("Machines");
    ASSERT_FALSE(err) << err->message;
    e.frame(1 / 60.f);
  }
  game::RewardedVideo& offer() { return *e.find("Offers")->get<game::RewardedVideo>(); }
  // The same number picks a machine and its icon: icon(3) finds "button3_Video_Icon" and
  // machine(3) finds "Machine3".
  eng::GameObject& icon(int n) { return *e.find("button" + std::to_string(n) + "_Video_Icon"); }
  eng::Button& machine(int n) { return *e.find("Machine" + std::to_string(n))->get<eng::Button>(); }
};

TEST_F(MachineOffers, SavedUnlocksAreReappliedWhenTheSceneStarts) {
  // Machine 2 gets no saved value and shows the locked state that machine 4, saved with 2, has to
  // match.
  eng::prefs().setInt(game::keys::buttonVideoIcon(3), 1);
  eng::prefs().setInt(game::keys::buttonVideoIcon(4), 2);  // only 1 counts
  load();
  EXPECT_TRUE(icon(2).activeSelf());
  EXPECT_FALSE(machine(2).enabled());
  EXPECT_FALSE(icon(3).activeSelf());
  EXPECT_TRUE(machine(3).enabled());
  EXPECT_TRUE(icon(4).activeSelf());
  EXPECT_FALSE(machine(4).enabled());
}

TEST_F(MachineOffers, AWatchedVideoUnlocksThePressedMachineOnly) {
  load();
  struct Case {
    int activeReward;
    int machine;  // 0: nothing is granted
  };
  // The reward value is the machine number less two, so 0 unlocks machine 2 and 1 unlocks machine
  // 3, while -1 and 3 name no machine. The cases share one loaded scene and unlocks add up. Value
  // 2 is left out so that machine 4 can be checked as untouched at the end.
  for (Case c : {Case{-1, 0}, Case{3, 0}, Case{1, 3}, Case{0, 2}}) {
    // Cleared for each case, because the checks below compare the whole log of a single Sucess()
    // call.
    lines.clear();
    GameManager::activeReward = c.activeReward;
    offer().Sucess();
    if (c.machine == 0) {
      EXPECT_EQ(lines.size(), 1u) << c.activeReward;
      // rfind with position 0 matches only at the start of the string, so this tests for the
      // prefix.
      EXPECT_EQ(lines.at(0).rfind("[error] ", 0), 0u) << lines.at(0);
      continue;
    }
    EXPECT_EQ(eng::prefs().getInt(game::keys::buttonVideoIcon(c.machine)), 1);
    EXPECT_FALSE(icon(c.machine).activeSelf());
    EXPECT_TRUE(machine(c.machine).enabled());
    // Comparing the whole vector fixes the order of the two lines and fails on any extra one.
    EXPECT_EQ(lines, (std::vector<std::string>{kVideoCompleted, "hereOffers"}));
  }
  EXPECT_EQ(eng::prefs().getInt(game::keys::buttonVideoIcon(4)), 0);
  EXPECT_FALSE(machine(4).enabled());
  EXPECT_TRUE(icon(4).activeSelf());
}

// No video fills: the notice shows at once and goes 1 s later; a second press within that
// second shows it again, and it still goes when the first hide runs.
TEST_F(MachineOffers, NoVideoShowsTheNoticeForOneSecondAndGrantsNothing) {
  load();
  run(3);  // the stand-in has tried (and failed) to load a video
  eng::GameObject& notice = *e.find("Notice");
  // Value 2 stands for machine 4, which is why the checks at the end look at that machine's key,
  // icon and button.
  offer().OnPressed(2);
  EXPECT_EQ(GameManager::activeReward, 2);
  EXPECT_TRUE(notice.activeSelf()) << "the failure runs before the press returns";
  run(0.5f);
  offer().OnPressed(2);
  EXPECT_TRUE(notice.activeSelf());
  // This is 1.05 s after the first press but only 0.55 s after the second, so a second press that
  // restarted the wait would leave the notice up here.
  run(0.55f);
  EXPECT_FALSE(notice.activeSelf()) << "the first hide takes it down";
  // The second press's own hide falls due in this stretch, 1.5 s after the first press, and has to
  // leave the notice hidden.
  run(1);
  EXPECT_FALSE(notice.activeSelf());
  EXPECT_EQ(eng::prefs().getInt(game::keys::buttonVideoIcon(4)), 0);
  EXPECT_TRUE(icon(4).activeSelf());
  EXPECT_FALSE(machine(4).enabled());
}

// ------------------------------------------------------------------ claw-scene offers

class ClawOffers : public ClawScene {
 public:
  // This component and the one hatchNow() returns sit on the same object and are told apart by
  // type alone.
  game::RewardedVideo2& slots() { return *find("RewardedOffers").get<game::RewardedVideo2>(); }
  game::RewardedVideo3& hatchNow() { return *find("RewardedOffers").get<game::RewardedVideo3>(); }
  // Items are found by their position under the store pop-up, so reordering its children changes
  // what the tests check. Child 4 is the slot-2 offer.
  eng::Button& storeItem(int child) { return *s().StorePopUp->child(child)->get<eng::Button>(); }
  // Press and release go into separate frames, so the game sees the pointer held down before it is
  // let go.
  void tapScreen(eng::Vec2 p) {
    e.input().push({eng::InputEvent::Down, p});
    run(1 / 60.f);
    e.input().push({eng::InputEvent::Up, p});
    run(1 / 60.f);
  }
  // A tap on a UI object's centre, as a script's click does.
  void click(const char* name) {
    auto p = e.screenPointOf(find(name));
    ASSERT_TRUE(p) << name;
    tapScreen(*p);
  }
  void closeAdvert() { tapScreen(house::StandIns::current().screen().layout().close.center()); }
};

TEST_F(ClawOffers, SlotOffersGrantByValueAndValuesOneAndZeroMeanTheSameOffer) {
  struct Case {
    int value;
    bool slot2, slot4;
  };
  for (Case c : {Case{0, true, false}, Case{1, true, false}, Case{2, false, true}, Case{3, false, false},
                 Case{-1, false, false}}) {
    // A new in-memory store for each case, since a slot saved by value 0 would otherwise still be
    // open when value 1 is tried.
    eng::prefs().open(":memory:");
    loadSettled();
    // The menu, the store and the sideways movement are set to the opposite of what a slot-2 grant
    // leaves, so each change it makes can be seen.
    s().MenuButtonFunction();
    s().StoreButtonFunction();
    s().isMovingHorizontal = true;
    // Loading the scene and opening the menus may log too; from here the counts cover the grant
    // alone.
    lines.clear();
    GameManager::activeReward = c.value;
    slots().Sucess();
    SCOPED_TRACE(c.value);
    // The keys are numbered one below the slot: eggdon1 is slot 2 and eggdon3 is slot 4.
    EXPECT_EQ(eng::prefs().getInt(game::keys::eggdon1), c.slot2 ? 1 : 0);
    EXPECT_EQ(eng::prefs().getInt(game::keys::eggdon3), c.slot4 ? 1 : 0);
    EXPECT_EQ(eng::prefs().getInt("eggdon1"), c.slot2 ? 1 : 0) << "the offer's own key is its object's name";
    EXPECT_EQ(find("eggdon1").activeSelf(), !c.slot2);
    EXPECT_EQ(find("lock1").activeSelf(), !c.slot2);
    EXPECT_EQ(find("eggdon3").activeSelf(), !c.slot4);
    EXPECT_EQ(find("lock3").activeSelf(), !c.slot4);
    // Only the slot-2 grant closes the store and the menu and greys out the store's offer.
    EXPECT_EQ(s().StorePopUp->activeSelf(), !c.slot2);
    EXPECT_EQ(s().MenuTable->activeSelf(), !c.slot2);
    EXPECT_EQ(storeItem(4).interactable, !c.slot2);
    const bool granted = c.slot2 || c.slot4;
    EXPECT_EQ(s().isMovingHorizontal, !granted) << "a grant hands the claw back";
    EXPECT_EQ(s().movemnetOfHandling, granted);
    EXPECT_EQ(s().MenuTable->child(5)->get<eng::Button>()->enabled(), granted);
    EXPECT_EQ(count("video add calling"), granted ? 1 : 0);
    // A value that matches no offer does not log the completed line either.
    EXPECT_EQ(count(kVideoCompleted), granted ? 1 : 0);
    if (c.slot4) {
      EXPECT_FALSE(button("MenuButton").enabled()) << "the slot-4 grant leaves the HUD buttons alone";
      EXPECT_TRUE(button("DownMovement").enabled());
    }
  }
}

// A slot granted earlier stays open; the scene start hides its offer and lock and greys out
// the store item, without arming the claw's steering.
TEST_F(ClawOffers, GrantedSlotsAreReappliedAtSceneStartWithoutArmingTheClaw) {
  eng::prefs().setInt(game::keys::eggdon1, 1);
  eng::prefs().setInt(game::keys::eggdon3, 1);
  // Plain load() rather than loadSettled(), because the checks below need the claw while its first
  // batch is still on the way.
  load();
  EXPECT_FALSE(find("eggdon1").activeSelf());
  EXPECT_FALSE(find("eggdon3").activeSelf());
  EXPECT_FALSE(find("lock1").activeSelf());
  EXPECT_FALSE(find("lock3").activeSelf());
  EXPECT_FALSE(storeItem(4).interactable);
  // One line for each of the two restored slots, the same line a fresh grant logs.
  EXPECT_EQ(count("video add calling"), 2);
  EXPECT_FALSE(s().movemnetOfHandling);
  run(0.5f);
  EXPECT_FALSE(button("DownMovement").enabled()) << "the drop waits for the batch";
  EXPECT_EQ(find("ClawMachine").get<eng::Rigidbody2D>()->velocity().x, 0.f);
}

TEST_F(ClawOffers, SlotTwoVideoWithNoFillShowsTheNoticeForOneSecondAndGrantsNothing) {
  ASSERT_TRUE(sdk::setTestSettings(R"({"simulate": {"rewarded": {"fillRate": 0}}})"));
  loadSettled();
  click("eggdon1");
  EXPECT_TRUE(find("nointernet").activeSelf());
  // The two waits bracket the one-second limit: still up after 0.95 s, gone after 1.05 s.
  run(0.95f);
  EXPECT_TRUE(find("nointernet").activeSelf());
  run(0.1f);
  EXPECT_FALSE(find("nointernet").activeSelf());
  EXPECT_EQ(eng::prefs().getInt(game::keys::eggdon1), 0);
  EXPECT_TRUE(find("eggdon1").activeSelf());
  // The lock is also checked by its alpha: 1 while the slot is locked, 0 once the scene has
  // started with it unlocked.
  EXPECT_EQ(find("lock1").get<eng::SpriteRenderer>()->color.a, 1.f);
}

TEST_F(ClawOffers, SlotTwoVideoWatchedThroughItsButtonUnlocksTheSlotForGood) {
  loadSettled();
  run(3);  // a video has loaded
  ASSERT_TRUE(game::MediationSdk::instance()->isRewardedAvailable());
  click("eggdon1");
  EXPECT_TRUE(e.frozen()) << "the video covers the game";
  // Long enough for the video to earn its reward and offer its close button; the game stays frozen
  // meanwhile.
  run(6);
  closeAdvert();
  EXPECT_FALSE(e.frozen());
  EXPECT_EQ(eng::prefs().getInt(game::keys::eggdon1), 1);
  EXPECT_FALSE(find("eggdon1").activeSelf());
  EXPECT_FALSE(find("nointernet").activeSelf());
  // Loading the scene again shows that the unlock comes from the saved key and not just from
  // objects hidden by the grant.
  loadSettled();
  EXPECT_FALSE(find("eggdon1").activeSelf());
  EXPECT_EQ(find("lock1").get<eng::SpriteRenderer>()->color.a, 0.f);
}

TEST_F(ClawOffers, HatchNowPaysTheEggAsHatchedAndRestartsTheCoverCount) {
  loadSettled();
  // The slot item, the manager's tag and the egg all carry "Rare", and slot 1 is the active one,
  // so movebackPartFor() starts a hatch there. The timer is asserted before the offer is used, as
  // there must be an egg to hatch.
  s().slotItem(1)->tag = "Rare";
  s().slotItem(1)->setActive(true);
  gm().SlotActivity = 1;
  gm().TagToBeTransfer = "Rare";
  s().Egg->tag = "Rare";
  s().movebackPartFor();
  run(1);
  ASSERT_TRUE(timer(1).timerS);
  s().AddCounter = 1;  // the next opening would bring the loading cover
  hatchNow().Sucess();
  EXPECT_NE(lineIndex("PRint"), -1);
  EXPECT_EQ(gm().Coins, 50) << "paid as hatched, not charged";
  EXPECT_EQ(eng::prefs().getInt(game::keys::CoinsTotalAmount), 50);
  EXPECT_TRUE(s().RewardedItems->activeSelf());
  EXPECT_FALSE(s().FirstSlotItem->activeSelf());
  // The count goes from 1 to 2 with this opening, which brings up the cover and sets the count
  // back to 0.
  EXPECT_EQ(s().AddCounter, 0);
  EXPECT_TRUE(s().AddloadingPage->activeSelf()) << "that opening was the second";
}

// ------------------------------------------------------------------ the loading cover

TEST_F(ClawOffers, LoadingCoverFillsInFourSecondsAsksForAnInterstitialAtHalfAndHidesItself) {
  loadSettled();
  run(2);  // both SDKs have started and an interstitial has loaded
  auto& shows = house::StandIns::current().mediation();
  auto secondary = house::StandIns::current().secondary();
  ASSERT_TRUE(secondary);
  // Being offline changes only which picture shows; the bar, the rectangle and the interstitial
  // are expected to behave the same in both rounds.
  for (bool online : {true, false}) {
    SCOPED_TRACE(online);
    eng::device::setReachableOverride(online);
    auto& cover = *find("AddloadingPage").get<game::Scene1Loading>();
    // Both rounds start with the plain picture showing, so the online round has to swap the two
    // and the offline round has to keep them.
    game::showLoadingPicture(cover.loading.get(), true);
    game::showLoadingPicture(cover.loadingAd.get(), false);
    const int before = shows.shows(sdk::AdFormat::Interstitial);
    const bool alternate = gm().Alternate_AdCall, addBool = gm().Add_Bool;
    // A leftover fill makes the reset visible. It is checked with no frame in between, so
    // switching the cover on must itself empty the bar.
    cover.fillBar->fillAmount = 0.8f;
    s().AddloadingPage->setActive(true);
    EXPECT_EQ(cover.fillBar->fillAmount, 0.f);
    EXPECT_EQ(find("loadingAd").activeSelf(), online);
    EXPECT_EQ(find("loading").activeSelf(), !online);
    run(0.1f);
    EXPECT_TRUE(game::MediationSdk::instance()->rectBannerView) << "a medium rectangle is up";
    run(0.9f);
    // One second of four is 0.25; the tolerance of 0.02 allows 0.08 s, about five frames.
    EXPECT_NEAR(cover.fillBar->fillAmount, 0.25f, 0.02f);
    // Brings the cover to 2.05 s, just past half of its four seconds.
    run(1.05f);
    EXPECT_EQ(shows.shows(sdk::AdFormat::Interstitial), before + 1);
    EXPECT_TRUE(e.frozen());
    EXPECT_EQ(gm().Alternate_AdCall, alternate) << "the cover leaves the alternation alone";
    EXPECT_EQ(gm().Add_Bool, addBool);
    // The bar stands still while the game is frozen. If these 3.1 s counted, the cover would
    // already be full and hidden when the advert closes.
    run(3.1f);  // the advert's close button comes up
    closeAdvert();
    ASSERT_FALSE(e.frozen());
    run(1.0f);
    // About 3.05 s of unfrozen time gives roughly 0.76; the next 1.1 s takes it past four seconds.
    EXPECT_GT(cover.fillBar->fillAmount, 0.7f);
    EXPECT_TRUE(s().AddloadingPage->activeSelf());
    run(1.1f);
    EXPECT_FALSE(s().AddloadingPage->activeSelf()) << "full: it hides itself";
    EXPECT_FALSE(game::MediationSdk::instance()->rectBannerView);
    run(2);  // the interstitial reloads for the next round
  }
  // Switched off part-way and on again, it starts over and asks for one interstitial.
  auto& cover = *find("AddloadingPage").get<game::Scene1Loading>();
  const int before = shows.shows(sdk::AdFormat::Interstitial);
  s().AddloadingPage->setActive(true);
  run(1.5f);
  s().AddloadingPage->setActive(false);
  EXPECT_FALSE(game::MediationSdk::instance()->rectBannerView);
  s().AddloadingPage->setActive(true);
  EXPECT_EQ(cover.fillBar->fillAmount, 0.f);
  // The two stretches add up to 3 s, past the halfway mark, but neither reaches 2 s alone, so a
  // count carried over from the first would show an interstitial here.
  run(1.5f);
  EXPECT_EQ(shows.shows(sdk::AdFormat::Interstitial), before) << "the first half was cut short";
  // Now 2.1 s into the second start, just past half.
  run(0.6f);
  EXPECT_EQ(shows.shows(sdk::AdFormat::Interstitial), before + 1);
}

}  // namespace
}  // namespace claw_test
