// A whole machine played as a player would, from an empty save: steer over an egg, drop,
// wait for it to hatch, collect, close the reveal panel, and again until the machine is
// complete. The real claw, the real buttons, the advert stand-ins with their fills.
#include <iostream>

#include "claw_fixture.h"
#include "game/state/keys.h"
#include "sdk/house/screen.h"
#include "sdk/house/standins.h"
#include "sdk/sdk.h"

namespace claw_test {
namespace {

class ClawPlay : public ClawScene {
 public:
  int adverts = 0;

  void step() {
    e.frame(1 / 60.f);
    if (!e.frozen()) return;
    // A full-screen advert: its close button comes up after a few seconds.
    ++adverts;
    for (int i = 0; i < 60 * 4 && e.frozen(); ++i) {
      e.frame(1 / 60.f);
    }
    auto close = sdk::house::StandIns::current().screen().layout().close.center();
    for (int i = 0; i < 60 * 3 && e.frozen(); ++i) {
      e.input().push({eng::InputEvent::Down, close});
      e.frame(1 / 60.f);
      e.input().push({eng::InputEvent::Up, close});
      e.frame(1 / 60.f);
    }
    ASSERT_FALSE(e.frozen()) << "an advert that cannot be closed";
  }
  // Frames until pred holds; false after maxSeconds of game time.
  template <class P>
  bool until(P pred, float maxSeconds) {
    double end = e.time().time + maxSeconds;
    while (!pred()) {
      if (e.time().time > end) return false;
      step();
    }
    return true;
  }
  void clickUi(eng::GameObject& o) {
    auto p = e.screenPointOf(o);
    ASSERT_TRUE(p) << o.name;
    e.input().push({eng::InputEvent::Down, *p});
    step();
    e.input().push({eng::InputEvent::Up, *p});
    step();
  }
  // The egg lying highest in the pile: the easiest to reach.
  float targetX() {
    float best = 0, bestY = -100;
    for (auto* egg : eggs())
      if (egg->position().y > bestY && std::abs(egg->position().x) < 2.6f) {
        bestY = egg->position().y;
        best = egg->position().x;
      }
    return best;
  }
  // Holds the handle leaning towards the target until the claw is over it.
  void steerTo(float x) {
    eng::GameObject& clawObj = find("ClawMachine");
    const float from = clawObj.position().x;
    if (std::abs(from - x) < 0.2f) return;
    const float side = x > from ? 1.f : -1.f;
    eng::Vec2 grip = handlePoint();
    press(grip);
    moveTo({find("Handle").position().x + side * 1.5f, grip.y});
    until([&] { return (clawObj.position().x - x) * side >= -0.25f; }, 6);
    release();
    run(0.5f);
  }
};

TEST_F(ClawPlay, MachineOneFromAnEmptySaveToItsCompletionPanel) {
  loadSettled(1);
  const double start = e.time().time;
  int drops = 0, catches = 0;
  auto& drop = button("DownMovement");
  auto ready = [&] {
    return drop.enabled() && drop.interactable && !s().isMovingHorizontal && !s().AddloadingPage->activeSelf() &&
           !s().EggRewardPopUp->activeSelf() && !s().RewardedItems->activeSelf();
  };
  while (!s().levelcomplete->activeSelf() && drops < 60) {
    // After the last reveal the claw stays put: the completion panel comes instead.
    ASSERT_TRUE(until([&] { return ready() || s().levelcomplete->activeSelf(); }, 30))
        << "the claw never came back after drop " << drops;
    if (s().levelcomplete->activeSelf() || gm().lv != 1) break;
    steerTo(targetX());
    ASSERT_TRUE(until(ready, 5));
    clickUi(drop.go());
    ++drops;
    ASSERT_TRUE(until([&] { return s().EggRewardPopUp->activeSelf() || ready(); }, 20)) << "drop " << drops;
    if (!s().EggRewardPopUp->activeSelf()) continue;  // an empty grab
    ++catches;
    ASSERT_TRUE(until([&] { return s().coinsCollection_btn->interactable; }, 55)) << "the egg never hatched";
    clickUi(s().coinsCollection_btn->go());
    ASSERT_TRUE(s().RewardedItems->activeSelf());
    ASSERT_TRUE(until([&] { return !s().AddloadingPage->activeSelf(); }, 10));
    if (s().levelcomplete->activeSelf()) break;
    clickUi(find("RewardedItemsClose"));
  }
  ASSERT_TRUE(until([&] { return s().levelcomplete->activeSelf(); }, 5)) << drops << " drops";
  const double seconds = e.time().time - start;
  std::cout << "machine 1 completed from an empty save: " << drops << " drops (" << catches << " catches), "
            << seconds << " s of game time, " << adverts << " adverts closed\n";
  RecordProperty("drops", drops);
  RecordProperty("gameSeconds", int(seconds));
  EXPECT_EQ(catches, 9) << "each catch reveals a new item";
  EXPECT_EQ(gm().lv, 2);
  EXPECT_EQ(eng::prefs().getInt(game::keys::button(2)), 1);
  for (int i = 1; i <= 9; ++i) EXPECT_EQ(eng::prefs().getInt(game::keys::slot(1, i)), 0) << i;
  EXPECT_GE(eng::prefs().getInt(game::keys::CoinsTotalAmount), 9 * 20);
}

}  // namespace
}  // namespace claw_test
