// Opening eggs, the reveal and its panel, the collection view and completing a machine.
#include <climits>
#include <map>

#include "claw_flow_fixture.h"
#include "engine/anim/particle_system.h"

namespace claw_test {
namespace {

using game::Scene2;

// Each row runs one reveal and compares the coins afterwards. A hatched egg pays by tag and an
// early opening costs coins, then a duplicate adds 30 on top: Epic hatched goes 10 + 75 = 85, or
// 115 as a duplicate, and Regular early goes 20 - 20 = 0, or 30 as a duplicate.
TEST_F(ClawFlow, CollectPaysOrChargesByRarityAndPaysTheDuplicateBonus) {
  struct Case {
    const char* tag;
    bool hatched;
    int coins;
    bool duplicate;
    int after;
  };
  const Case cases[] = {
      {"Epic", true, 10, false, 85},       {"Epic", true, 10, true, 115},
      {"Regular", false, 20, false, 0},    {"Regular", false, 20, true, 30},
      {"Rare", true, 0, false, 50},        {"GoldenOne", false, 100, false, 0},
      {"GoldenOne", true, 0, true, 130},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tag) + (c.hatched ? " hatched" : " early") + (c.duplicate ? " duplicate" : ""));
    // A fresh in-memory store for each row. Slots saved by an earlier duplicate row would
    // otherwise turn the next plain reveal into a duplicate and add 30 coins to its result.
    eng::prefs().open(":memory:");
    // With all nine items already saved, the row gets a duplicate whichever one the reveal draws.
    if (c.duplicate)
      for (int i = 1; i <= 9; ++i) eng::prefs().setInt(game::keys::slot(1, i), 1);
    loadSettled();
    setCoins(c.coins);
    if (c.hatched) hatchedInto(1, c.tag);
    else catchInto(1, c.tag);
    // The running timer is what marks the egg as unhatched, so this confirms the setup took the
    // intended branch before the reveal reads it.
    ASSERT_EQ(timer(1).timerS, !c.hatched);
    lines.clear();
    // The sound is compared with a count taken just before the reveal, so plays from loading or
    // setup don't matter. A duplicate pays twice but still adds only one play.
    const int coinSounds = audio()->count(eng::RecordingBackend::Event::Kind::Play, "", "CoinSound");
    s().CollectionAfterPopUpApears();
    EXPECT_EQ(lines.at(0), std::string("CollectionAfterPopUpApears ") + c.tag);
    EXPECT_EQ(gm().Coins, c.after);
    EXPECT_EQ(eng::prefs().getInt(game::keys::CoinsTotalAmount), c.after);
    EXPECT_EQ(text("CoinsTotal"), std::to_string(c.after));
    EXPECT_EQ(s().CollectionOfItemsInteger.size(), 9u) << "one item left the pending list";
    EXPECT_FALSE(s().EggRewardPopUp->activeSelf());
    EXPECT_TRUE(s().RewardedItems->activeSelf());
    EXPECT_FALSE(s().FirstSlotItem->activeSelf()) << "the slot is empty again";
    EXPECT_FALSE(timer(1).timerS);
    EXPECT_EQ(text("TimeForSlot1"), "");
    // Paying out and charging use different particle systems, and exactly one of the two may be
    // playing.
    EXPECT_TRUE(find(c.hatched ? "coinsParticles" : "coinsParticles2").get<eng::ParticleSystem>()->isPlaying());
    EXPECT_FALSE(find(c.hatched ? "coinsParticles2" : "coinsParticles").get<eng::ParticleSystem>()->isPlaying());
    EXPECT_EQ(audio()->count(eng::RecordingBackend::Event::Kind::Play, "", "CoinSound"), coinSounds + 1);
    // The duplicate bonus opens the panel a second time, which brings the counter to 2, and the
    // loading cover comes with every second opening.
    EXPECT_EQ(s().AddCounter, c.duplicate ? 2 : 1);
    EXPECT_EQ(s().AddloadingPage->activeSelf(), c.duplicate) << "a duplicate opens the panel twice";
  }
}

// Too few coins to open a hatching egg: the open-now control the player pressed says so, and
// nothing else changes; the popup's next opening starts clean.
TEST_F(ClawFlow, TooFewCoinsToOpenEarlySaysSoOnThePressedControlUntilThePopupOpensAgain) {
  const eng::Color red{1, 0, 0, 1};
  loadSettled();
  // One coin short of the 100 that an early GoldenOne costs, so this also pins the boundary of the
  // price check.
  setCoins(99);
  catchInto(1, "GoldenOne");
  const eng::Color openColor = textColor("OpenWithCoinsLabel"), collectColor = textColor("CollectLabel");
  // If the label were red from the start, the checks after the click would pass without the click
  // having done anything.
  ASSERT_NE(openColor, red);
  // Held as a copy, so the later comparison is with the list as it was before the click and not
  // with the live one.
  const auto pending = s().CollectionOfItemsInteger;
  click("OpenWithCoins");
  EXPECT_EQ(toast(), "Not enough coins");
  EXPECT_EQ(textColor("OpenWithCoinsLabel"), red);
  EXPECT_EQ(textColor("OpenWithCoinsPrice"), red);
  EXPECT_EQ(textColor("CollectLabel"), collectColor) << "the collect button was not pressed";
  EXPECT_EQ(gm().Coins, 99);
  EXPECT_EQ(eng::prefs().getInt(game::keys::CoinsTotalAmount), 99);
  EXPECT_EQ(s().CollectionOfItemsInteger, pending);
  EXPECT_TRUE(s().EggRewardPopUp->activeSelf());
  EXPECT_FALSE(s().RewardedItems->activeSelf());
  EXPECT_TRUE(s().FirstSlotItem->activeSelf());
  EXPECT_TRUE(timer(1).timerS);
  EXPECT_EQ(savedItems(1), 0);
  // Closed and opened again from its slot: the control reads as it did.
  click("EggPopUpClose");
  run(0.5f);
  tap(slotPoint(1));
  ASSERT_TRUE(s().EggRewardPopUp->activeSelf());
  EXPECT_EQ(textColor("OpenWithCoinsLabel"), openColor);
  EXPECT_EQ(textColor("OpenWithCoinsPrice"), openColor);
  // A tag outside the table does nothing beyond the first log line.
  s().Egg->tag = "Shiny";
  lines.clear();
  s().CollectionAfterPopUpApears();
  EXPECT_EQ(lines, (std::vector<std::string>{"CollectionAfterPopUpApears Shiny"}));
}

// A balance at the top stays there whatever is added: it is never saved negative (and read
// back as nothing).
TEST_F(ClawFlow, CoinsStopAtTheLargestBalance) {
  struct Case {
    const char* tag;
    int coins;
    bool duplicate;
  } cases[] = {{"Epic", INT_MAX - 10, false}, {"GoldenOne", INT_MAX - 100, true}, {"Regular", INT_MAX, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    eng::prefs().open(":memory:");
    if (c.duplicate)
      for (int i = 1; i <= 9; ++i) eng::prefs().setInt(game::keys::slot(1, i), 1);
    loadSettled();
    setCoins(c.coins);
    hatchedInto(1, c.tag);
    click("coinsCollection_btn");
    ASSERT_TRUE(s().RewardedItems->activeSelf());
    EXPECT_EQ(gm().Coins, INT_MAX);
    EXPECT_EQ(eng::prefs().getInt(game::keys::CoinsTotalAmount), INT_MAX);
    EXPECT_EQ(text("CoinsTotal"), "2147483647");
    // The store is not reopened here, so this load reads what the reveal saved. A sum that had
    // wrapped to a negative number would show up at this point.
    loadSettled();
    EXPECT_EQ(gm().Coins, INT_MAX) << "the next visit reads the balance back";
  }
}

// One item pending reveals it without a draw; with 3, 8 and 9 pending each comes up, the
// placeholder never does.
TEST_F(ClawFlow, TheRevealDrawsOnlyPendingItems) {
  // Seven of the nine items are saved, which leaves 3 and 8 pending behind the placeholder 0 that
  // keeps index 0 of the list.
  for (int i : {1, 2, 4, 5, 6, 7, 9}) eng::prefs().setInt(game::keys::slot(1, i), 1);
  loadSettled();
  ASSERT_EQ(s().CollectionOfItemsInteger, (std::vector<int>{0, 3, 8}));
  std::map<int, int> seen;
  for (int round = 0; round < 60; ++round) {
    // Each reveal removes its item from the list, so the list is refilled every round to keep the
    // draw among three. Item 9 is put back although it is saved, since the draw goes by this list.
    s().CollectionOfItemsInteger = {0, 3, 8, 9};
    hatchedInto(1, "Regular");
    s().CollectionAfterPopUpApears();
    // x is an index into the list and not an item number: 1 to 3 cover the items 3, 8 and 9, while
    // 0 would be the placeholder.
    ASSERT_GE(s().x, 1);
    ASSERT_LE(s().x, 3);
    // The drawn item is recognised by its absence from the list. If none of the three were
    // missing, drawn would stay 0 and add a fourth key to the map.
    int drawn = 0;
    for (int item : {3, 8, 9})
      if (std::find(s().CollectionOfItemsInteger.begin(), s().CollectionOfItemsInteger.end(), item) ==
          s().CollectionOfItemsInteger.end())
        drawn = item;
    ++seen[drawn];
    s().closeFunction();
  }
  // This must come before the loop below, because reading a missing key with seen[item] would
  // insert it. An even draw gives about 20 of the 60 rounds to each item, so more than 8 is a
  // loose bound.
  EXPECT_EQ(seen.size(), 3u);
  for (int item : {3, 8, 9}) EXPECT_GT(seen[item], 8) << item;

  // With a single real item left, index 1 is the only valid choice, so the exact item, its saved
  // key, its sprite and its tile can all be checked.
  s().CollectionOfItemsInteger = {0, 8};
  hatchedInto(1, "Regular");
  s().CollectionAfterPopUpApears();
  EXPECT_EQ(s().x, 1);
  EXPECT_EQ(eng::prefs().getInt(game::keys::slot(1, 8)), 1);
  EXPECT_TRUE(collected(8));
  EXPECT_EQ(s().Cartoon->get<eng::Image>()->sprite, s().CollectionOfItems1[8]);
  EXPECT_TRUE(tile(8).get<eng::Animator>()->enabled());
}

// Every second opening of the reveal panel brings the loading cover; the first does not.
TEST_F(ClawFlow, TheLoadingCoverComesWithEverySecondReveal) {
  loadSettled();
  // Openings 1 and 3 must leave the cover hidden, 2 and 4 must show it. Going to 4 proves that the
  // count carries on after the cover has been shown once.
  for (int opening = 1; opening <= 4; ++opening) {
    hatchedInto(1, "Regular");
    s().CollectionAfterPopUpApears();
    EXPECT_EQ(s().AddloadingPage->activeSelf(), opening % 2 == 0) << opening;
    s().closeFunction();
    run(4.5f);  // the cover has hidden itself
    ASSERT_FALSE(s().AddloadingPage->activeSelf());
  }
}

// The argument tells where the view was opened from: 1 for the playing screen, 2 for the menu.
// Closing has to restore the controls that fit that origin, so both routes are walked in turn.
TEST_F(ClawFlow, CollectionViewFollowsTheButtonTable) {
  loadSettled();
  ASSERT_TRUE(enabled("DownMovement"));
  // From the playing screen.
  s().CollectionButtonFunction(1);
  EXPECT_TRUE(s().CollectionTable->activeSelf());
  for (const char* b : {"DownMovement", "MenuButton", "CollectionButton"}) EXPECT_FALSE(enabled(b)) << b;
  EXPECT_TRUE(menuCloseEnabled());
  EXPECT_FALSE(s().movemnetOfHandling);
  s().CollectionTableClose();
  EXPECT_FALSE(s().CollectionTable->activeSelf());
  for (const char* b : {"DownMovement", "MenuButton", "CollectionButton"}) EXPECT_TRUE(enabled(b)) << b;
  EXPECT_TRUE(s().movemnetOfHandling);
  // The close from the playing screen has just set this to true. It is cleared so that the check
  // at the end can show that closing back to the menu leaves it alone.
  s().movemnetOfHandling = false;
  // From the menu: the drop stays off while the menu is still open.
  s().MenuButtonFunction();
  s().CollectionButtonFunction(2);
  EXPECT_FALSE(menuCloseEnabled());
  s().CollectionTableClose();
  EXPECT_FALSE(enabled("DownMovement"));
  EXPECT_TRUE(enabled("MenuButton"));
  EXPECT_TRUE(enabled("CollectionButton"));
  EXPECT_TRUE(menuCloseEnabled());
  EXPECT_FALSE(s().movemnetOfHandling);
  EXPECT_TRUE(s().MenuTable->activeSelf());
}

// ------------------------------------------------------------------ completing a machine

TEST_F(ClawFlow, TheLastRevealCompletesMachineOneAndNextRoutesThroughTheLoadingScene) {
  // Eight saved items leave only item 9 pending, so the single reveal below finishes the machine
  // and leaves just the placeholder in the list.
  for (int i = 1; i <= 8; ++i) eng::prefs().setInt(game::keys::slot(1, i), 1);
  loadSettled();
  hatchedInto(1, "Regular");
  s().CollectionAfterPopUpApears();
  ASSERT_EQ(s().CollectionOfItemsInteger.size(), 1u);
  EXPECT_EQ(savedItems(1), 9);
  EXPECT_EQ(gm().lv, 1) << "the check runs in the next per-frame pass";
  e.frame(1 / 60.f);
  EXPECT_EQ(gm().lv, 2);
  EXPECT_EQ(eng::prefs().getInt(game::keys::button(2)), 1);
  // Completing the machine clears its nine saved slots, which is why they were counted as 9 before
  // the frame ran.
  EXPECT_EQ(savedItems(1), 0);
  EXPECT_NE(lineIndex("CollectionOfItemsInteger.Count"), -1);
  EXPECT_EQ(count("slot1"), 9);
  EXPECT_NE(lineIndex("temp2"), -1);
  EXPECT_FALSE(gm().endingofitmes);
  EXPECT_FALSE(s().FirstSlotEggBool);
  for (const char* b : {"DownMovement", "MenuButton", "CollectionButton"}) EXPECT_FALSE(enabled(b)) << b;
  EXPECT_EQ(audio()->count(eng::RecordingBackend::Event::Kind::Play, "", "GoodJob"), 1);
  EXPECT_TRUE(find("stars2").get<eng::ParticleSystem>()->isPlaying());
  // The last creature stays on screen, and play stays stopped, until the player closes it.
  auto playStopped = [&] {
    return !s().FirstSlotEggBool && !enabled("DownMovement") && !enabled("MenuButton") && !enabled("CollectionButton");
  };
  for (int i = 0; i < 180; ++i) {
    e.frame(1 / 60.f);
    ASSERT_TRUE(playStopped()) << "frame " << i;
  }
  EXPECT_TRUE(s().RewardedItems->activeSelf());
  EXPECT_FALSE(s().levelcomplete->activeSelf());
  click("RewardedItemsClose");
  EXPECT_FALSE(s().RewardedItems->activeSelf());
  // The 50 frames last about 0.83 s and the run after them adds 0.2 s, so the level panel has to
  // appear roughly one second after the reveal is closed, not sooner.
  for (int i = 0; i < 50; ++i) {
    e.frame(1 / 60.f);
    ASSERT_TRUE(playStopped()) << "frame " << i << " after the close";
  }
  EXPECT_FALSE(s().levelcomplete->activeSelf());
  run(0.2f);
  EXPECT_TRUE(s().levelcomplete->activeSelf());
  EXPECT_FALSE(s().finalButtons->activeSelf());
  EXPECT_TRUE(gm().Alternate_AdCall) << "the first break of a run is the mediation one";
  run(1);
  EXPECT_EQ(count("CollectionOfItemsInteger.Count"), 1) << "once per visit";
  s().nextbtn();
  e.frame(1 / 60.f);
  EXPECT_EQ(activeSceneName(), "Loading");
  EXPECT_EQ(gm().sceneNumber, 1);
}

TEST_F(ClawFlow, CompletingMachineTwoLeadsToSceneThreeAndMachineFourToTheFinalPanel) {
  struct Case {
    int lv;
    bool final;
    int next;
  };
  // Machines two and three lead on through the loading scene to scenes 3 and 1. Machine four ends
  // in the final panel, so its next value of 0 is never read.
  for (Case c : {Case{2, false, 3}, Case{3, false, 1}, Case{4, true, 0}}) {
    SCOPED_TRACE(c.lv);
    eng::prefs().open(":memory:");
    for (int i = 1; i <= 8; ++i) eng::prefs().setInt(game::keys::slot(c.lv, i), 1);
    // The neighbour is the following machine, or machine three for machine four. Its one saved
    // item must survive when the completed machine's slots are cleared.
    eng::prefs().setInt(game::keys::slot(c.lv + (c.lv < 4 ? 1 : -1), 1), 1);  // another machine's key stays
    loadSettled(c.lv);
    hatchedInto(1, "Epic");
    s().CollectionAfterPopUpApears();
    // Longer than the delay before the end panel, which shows that the delay is counted from
    // closing the reveal and not from the reveal itself.
    run(1.1f);
    EXPECT_FALSE(s().finalButtons->activeSelf() || s().levelcomplete->activeSelf()) << "the reveal is still up";
    click("RewardedItemsClose");
    run(1.1f);
    EXPECT_EQ(gm().lv, c.lv + 1);
    EXPECT_EQ(eng::prefs().getInt(game::keys::button(c.lv + 1)), 1);
    EXPECT_EQ(savedItems(c.lv), 0);
    EXPECT_EQ(savedItems(c.lv + (c.lv < 4 ? 1 : -1)), 1);
    EXPECT_EQ(s().finalButtons->activeSelf(), c.final);
    EXPECT_EQ(s().levelcomplete->activeSelf(), !c.final);
    EXPECT_EQ(count("FinalButton"), c.final ? 1 : 0);
    if (c.final) continue;
    s().nextbtn();
    e.frame(1 / 60.f);
    EXPECT_EQ(activeSceneName(), "Loading");
    EXPECT_EQ(gm().sceneNumber, c.next);
  }
}

TEST_F(ClawFlow, AReplayedMachineStartsWithAnEmptyCollection) {
  for (int i = 1; i <= 8; ++i) eng::prefs().setInt(game::keys::slot(1, i), 1);
  loadSettled();
  hatchedInto(1, "Regular");
  s().CollectionAfterPopUpApears();
  click("RewardedItemsClose");
  run(1.2f);
  ASSERT_EQ(gm().lv, 2);
  // The same store is loaded again for machine one, so the full list of the placeholder and nine
  // items comes from the slots cleared on completion.
  loadSettled(1);
  EXPECT_EQ(s().CollectionOfItemsInteger, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  for (int i = 1; i <= 9; ++i) EXPECT_FALSE(collected(i)) << i;
  // Completion had set this to false, and the new visit has to set it back.
  EXPECT_TRUE(gm().endingofitmes);
}

}  // namespace
}  // namespace claw_test
