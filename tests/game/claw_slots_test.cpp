// Egg slots and hatch timers: arming, the countdown and its end, slot taps, emptying.
#include "claw_fixture.h"
#include "engine/anim/animator.h"
#include "game/state/keys.h"

namespace claw_test {
namespace {

using game::TimeManaging;

TEST(ClawCountdownText, IsZeroPaddedMinutesAndSeconds) {
  struct Case {
    float seconds;
    const char* text;
  };
  for (const Case& c : {Case{9.99f, "00:09"}, Case{49.98f, "00:49"}, Case{0.5f, "00:00"}, Case{0.1f, "00:00"},
                        Case{60.f, "01:00"}, Case{65.5f, "01:05"}, Case{600.f, "10:00"}, Case{6000.f, "100:00"},
                        Case{-0.18f, "-01:-01"}})
    EXPECT_EQ(TimeManaging::format(c.seconds), c.text) << c.seconds;
}

// Puts an egg of this rarity into slot n as a catch does, and arms the slot.
void arm(ClawScene& t, int n, const std::string& tag) {
  t.gm().SlotActivity = n;
  t.gm().TagToBeTransfer = tag;
  t.s().slotItem(n)->tag = tag;
  t.s().slotItem(n)->setActive(true);
  t.s().Egg->tag = tag;
  t.s().movebackPartFor();
}

TEST_F(ClawScene, ClawArmingStartsBothCountdownsFromTheRaritysHatchTime) {
  loadSettled();
  struct Case {
    const char* tag;
    const char* firstFrame;
  };
  for (const Case& c : {Case{"Regular", "00:09"}, Case{"Rare", "00:24"}, Case{"Epic", "00:34"},
                        Case{"GoldenOne", "00:49"}}) {
    arm(*this, 1, c.tag);
    EXPECT_NE(lineIndex("close-bar1"), -1);
    EXPECT_TRUE(s().EggRewardPopUp->activeSelf());
    EXPECT_TRUE(s().RewardedPopUp_TimerSlot->activeSelf());
    EXPECT_FALSE(s().coinsCollection_btn->interactable);
    EXPECT_EQ(find("TimeForSlot1").get<eng::Text>()->color, eng::Color::white());
    EXPECT_EQ(timer(1).timeCount, game::Scene2::hatchDuration(c.tag));
    EXPECT_EQ(s().popupTimer()->timeCount, game::Scene2::hatchDuration(c.tag));
    e.frame(1 / 60.f);
    EXPECT_EQ(text("TimeForSlot1"), c.firstFrame) << c.tag;
    EXPECT_EQ(text("TextEgg"), c.firstFrame) << c.tag;
  }
  // A tag outside the table starts nothing.
  timer(2).timerS = false;
  arm(*this, 2, "Shiny");
  EXPECT_FALSE(timer(2).timerS);
}

TEST_F(ClawScene, ClawSlotReadsReadyAndThePopupFreesTheCollectButtonWhenTheEggHatches) {
  loadSettled();
  arm(*this, 1, "Regular");
  run(9.0f);
  EXPECT_EQ(text("TimeForSlot1"), "00:00") << "the last second reads 00:00";
  EXPECT_TRUE(timer(1).timerS);
  timer(1).timeCount = 0.1f;  // exactly 0.1 s left ends on the next step
  s().popupTimer()->timeCount = 0.1f;
  e.frame(1 / 60.f);
  EXPECT_FALSE(timer(1).timerS);
  EXPECT_EQ(text("TimeForSlot1"), "Ready");
  EXPECT_EQ(s().FirstSlotItem->get<eng::Animator>()->currentState(), "eggtimer");
  EXPECT_FALSE(s().RewardedPopUp_TimerSlot->activeSelf());
  EXPECT_TRUE(s().coinsCollection_btn->interactable);
  EXPECT_NE(lineIndex("Check1"), -1);
  EXPECT_NE(lineIndex("TimeForSlot1"), -1);
  e.frame(1 / 60.f);
  EXPECT_EQ(text("TimeForSlot1"), "Ready") << "it ends once";
  EXPECT_EQ(count("Check1"), 1);
}

TEST_F(ClawScene, ClawSlotTapCopiesTheRemainingTimeAndBothCountdownsEndTogether) {
  eng::prefs().setInt(game::keys::eggdon1, 1);
  loadSettled();
  arm(*this, 2, "Rare");
  s().CloseFunctionIncaseFirstPopApears();
  run(5.f);
  float left = timer(2).timeCount;
  EXPECT_NEAR(left, 20.f, 0.1f);
  EXPECT_FALSE(s().EggRewardPopUp->activeSelf());

  tap(slotPoint(2));
  EXPECT_TRUE(s().EggRewardPopUp->activeSelf());
  EXPECT_EQ(gm().SlotActivity, 2);
  EXPECT_EQ(s().Egg->tag, "Rare");
  EXPECT_EQ(s().Egg->get<eng::Image>()->sprite, s().SecondSlotItem->get<eng::SpriteRenderer>()->sprite);
  EXPECT_NE(lineIndex("TimeForSlot2"), -1);
  EXPECT_NE(lineIndex("Rare1"), -1);
  EXPECT_TRUE(s().isMovingHorizontal);
  EXPECT_FALSE(button("DownMovement").enabled());
  EXPECT_NEAR(s().popupTimer()->timeCount, timer(2).timeCount, 0.05f);

  double popupEnd = -1, slotEnd = -1;
  for (int i = 0; i < 25 * 60 && (popupEnd < 0 || slotEnd < 0); ++i) {
    e.frame(1 / 60.f);
    if (popupEnd < 0 && !s().popupTimer()->timerS) popupEnd = e.time().time;
    if (slotEnd < 0 && !timer(2).timerS) slotEnd = e.time().time;
  }
  EXPECT_NEAR(popupEnd, slotEnd, 1 / 60.0 + 1e-6);
  EXPECT_EQ(text("TimeForSlot2"), "Ready");
  EXPECT_TRUE(s().coinsCollection_btn->interactable);
}

TEST_F(ClawScene, ClawTapOnAReadySlotFreesTheCollectButtonWithinAFrame) {
  loadSettled();
  arm(*this, 1, "Regular");
  s().CloseFunctionIncaseFirstPopApears();
  run(10.5f);
  ASSERT_EQ(text("TimeForSlot1"), "Ready");
  tap(slotPoint(1));
  EXPECT_TRUE(s().EggRewardPopUp->activeSelf());
  EXPECT_FALSE(s().RewardedPopUp_TimerSlot->activeSelf());
  EXPECT_TRUE(s().coinsCollection_btn->interactable);
  EXPECT_EQ(count("Regular1"), 0) << "no rarity line for a regular egg";
}

TEST_F(ClawScene, ClawSlotTapsNeedAnUnlockedSlotAndAReadyClaw) {
  eng::prefs().setInt(game::keys::eggdon1, 1);  // slot 2 open (and its video offer gone), but empty
  loadSettled();
  for (int n : {1, 3}) {
    s().slotItem(n)->tag = "Epic";
    s().slotItem(n)->setActive(true);
  }
  tap(slotPoint(3));
  EXPECT_FALSE(s().EggRewardPopUp->activeSelf()) << "slot 3 is locked while eggdon2 is not 1";
  EXPECT_TRUE(s().StorePopUp->activeSelf()) << "a tap on the locker opens the store";
  s().StoreClose();
  // Bought: the key opens the slot and the locker goes.
  eng::prefs().setInt(game::keys::eggdon2, 1);
  find("Slot3Locker").setActive(false);
  s().FirstSlotEggBool = false;  // from the drop until the rise has ended
  tap(slotPoint(3));
  tap(slotPoint(1));
  EXPECT_FALSE(s().EggRewardPopUp->activeSelf());
  s().FirstSlotEggBool = true;
  tap(slotPoint(2));
  EXPECT_FALSE(s().EggRewardPopUp->activeSelf()) << "an empty slot has no touch area";
  tap(slotPoint(3));
  EXPECT_TRUE(s().EggRewardPopUp->activeSelf());
  EXPECT_EQ(gm().SlotActivity, 3);
  EXPECT_NE(lineIndex("Epic1"), -1);
}

TEST_F(ClawScene, ClawTapsOnAPanelDoNotReachTheSlotsBelow) {
  loadSettled();
  s().slotItem(1)->tag = "Epic";
  s().slotItem(1)->setActive(true);
  s().MenuTable->setActive(true);  // a full-screen panel over the playfield
  tap(slotPoint(1));
  EXPECT_FALSE(s().EggRewardPopUp->activeSelf());
  press(handlePoint());
  release();
  EXPECT_FALSE(s().movemnetOfHandling);
}

TEST_F(ClawScene, ClawEmptyingTheSlotInFocusStopsItsTimer) {
  eng::prefs().setInt(game::keys::eggdon3, 1);
  loadSettled();
  arm(*this, 4, "Epic");
  arm(*this, 1, "Rare");
  gm().SlotActivity = 4;
  s().callingforemovelofitem();
  EXPECT_FALSE(s().FourthSlotItem->activeSelf());
  EXPECT_FALSE(timer(4).timerS);
  EXPECT_EQ(text("TimeForSlot4"), "");
  EXPECT_TRUE(s().FirstSlotItem->activeSelf());
  EXPECT_TRUE(timer(1).timerS);
}

TEST_F(ClawScene, ClawSlotsStartEmptyOnEveryVisit) {
  loadSettled();
  arm(*this, 1, "GoldenOne");
  run(1.f);
  ASSERT_FALSE(e.loadSceneNow("2"));
  e.frame(1 / 60.f);
  for (int n = 1; n <= 4; ++n) {
    EXPECT_FALSE(s().slotItem(n)->activeSelf()) << n;
    EXPECT_FALSE(timer(n).timerS) << n;
    EXPECT_EQ(text(("TimeForSlot" + std::to_string(n)).c_str()), "") << n;
  }
  EXPECT_EQ(e.findAll("Bgsound").size(), 1u) << "one background sound after a reload";
}

}  // namespace
}  // namespace claw_test
