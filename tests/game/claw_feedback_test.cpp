// Short messages a player gets in the claw scene: an empty grab, a catch with every slot
// full, a press on a locked slot; each hides again after a moment.
#include "claw_fixture.h"
#include "engine/ui/ui_system.h"
#include "game/audio/SoundManager.h"
#include "game/claw/Toast.h"
#include "game/state/keys.h"

namespace claw_test {
namespace {

std::string toast() { return game::Toast::instance ? game::Toast::instance->current() : "(no toast)"; }

TEST_F(ClawScene, FeedbackAnEmptyGrabSaysSoAndTheMessageHides) {
  loadSettled();
  EXPECT_EQ(toast(), "") << "hidden at start";
  for (auto* egg : eggs()) e.destroy(egg);
  e.frame(1 / 60.f);
  tap(e.mainCamera()->screenToWorld(*e.screenPointOf(find("DownMovement"))));
  ASSERT_TRUE([&] {
    for (int i = 0; i < 60 * 10; ++i, e.frame(1 / 60.f))
      if (!toast().empty()) return true;
    return false;
  }());
  EXPECT_EQ(toast(), "Nothing grabbed — try again");
  EXPECT_TRUE(find("Toast").activeInHierarchy());
  run(game::Toast::kSeconds + 0.1f);
  EXPECT_EQ(toast(), "");
}

TEST_F(ClawScene, FeedbackACatchWithEverySlotFullSaysOpenAnEgg) {
  loadSettled();
  s().slotItem(1)->setActive(true);
  timer(1).timeCount = 30;
  timer(1).timerS = true;
  hangEgg("Rare");
  s().moveback();
  run(1.1f);
  EXPECT_NE(lineIndex("close-bar has filled"), -1);
  EXPECT_EQ(toast(), "Slots full — open an egg");
}

// Slot 3's locker opens the store and says the price over it; slots 2 and 4 answer with
// their video offer, whose button covers the nest.
TEST_F(ClawScene, FeedbackALockedSlotSaysHowItOpens) {
  loadSettled();
  EXPECT_EQ(e.subsystem<eng::UiSystem>().raycast(screenOf(slotPoint(2))), &find("eggdon1"))
      << "slot 2's video offer takes the press";
  tap(slotPoint(3));
  EXPECT_EQ(toast(), "Slot 3 opens for 500 coins in the store");
  EXPECT_TRUE(s().StorePopUp->activeSelf());
  run(game::Toast::kSeconds + 0.1f);
  EXPECT_EQ(toast(), "");
  // An unlocked slot says nothing.
  eng::prefs().setInt(game::keys::eggdon2, 1);
  button("StoreClose").click();
  run(0.2f);
  tap(slotPoint(3));
  EXPECT_EQ(toast(), "");
}

// The lock over slot 3 answers as a button does: only a press released over it, where it
// began; a slide off (or a cancel) says nothing and opens nothing.
TEST_F(ClawScene, FeedbackTheSlotThreeLockFiresOnlyWhenReleasedOverIt) {
  loadSettled();
  eng::Vec2 lock = slotPoint(3);
  struct Case {
    const char* name;
    std::vector<eng::Vec2> path;  // moves between the press on the lock and the release
    bool cancel;
    bool fires;
  };
  const Case cases[] = {
      {"released where pressed", {}, false, true},
      {"slid a little within the lock", {lock + eng::Vec2{0.3f, 0.1f}}, false, true},
      {"slid off it", {lock + eng::Vec2{0, 2.5f}}, false, false},
      {"slid off and back", {lock + eng::Vec2{0, 2.5f}, lock}, false, true},
      {"cancelled by a layer over the game", {}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    press(lock);
    EXPECT_EQ(toast(), "") << "nothing on the press itself";
    EXPECT_FALSE(s().StorePopUp->activeSelf());
    for (eng::Vec2 p : c.path) moveTo(p);
    if (c.cancel) {
      e.input().cancelPointer();
      e.frame(1 / 60.f);
    } else {
      release();
    }
    EXPECT_EQ(toast() != "", c.fires);
    EXPECT_EQ(s().StorePopUp->activeSelf(), c.fires);
    if (s().StorePopUp->activeSelf()) button("StoreClose").click();
    run(game::Toast::kSeconds + 0.1f);
  }
}

}  // namespace
}  // namespace claw_test

namespace claw_test {
namespace {

// A scene without a sound board (the main menu) still clicks, straight to the audio device.
using ButtonClick = testing_support::Session;

TEST_F(ButtonClick, EveryButtonOfASceneWithoutASoundBoardClicks) {
  eng::Engine& e = engine();
  std::string err;
  ASSERT_TRUE(eng::readBuildList(e, &err)) << err;
  ASSERT_FALSE(e.loadSceneNow("MainMenu"));
  for (int i = 0; i < 30; ++i) e.frame(1 / 60.f);
  ASSERT_FALSE(game::SoundManager::instance) << "the main menu has no sound board";
  auto* rec = e.subsystem<eng::AudioSystem>().recording();
  ASSERT_TRUE(rec);
  using Kind = eng::RecordingBackend::Event::Kind;
  int before = rec->count(Kind::OneShot, "button_click", "ButtonClick");
  auto p = e.screenPointOf(*e.find("Claim"));  // the daily panel is up: a reward is due
  ASSERT_TRUE(p);
  e.input().push({eng::InputEvent::Down, *p});
  e.frame(1 / 60.f);
  e.input().push({eng::InputEvent::Up, *p});
  e.frame(1 / 60.f);
  EXPECT_EQ(rec->count(Kind::OneShot, "button_click", "ButtonClick"), before + 1);
}

}  // namespace
}  // namespace claw_test
