// The keyboard in the claw scene: the arrows steer as the handle does, space or down drops
// through the drop button, Enter and Tab reach the scene's buttons.
#include "claw_fixture.h"
#include "engine/ui/ui_system.h"

namespace claw_test {
namespace {

void keyEvent(ClawScene& t, eng::InputEvent::Type type, eng::Key k) {
  t.e.input().push({type, t.e.input().pointerPosition(), k});
  t.e.frame(1 / 60.f);
}

TEST_F(ClawScene, KeysArrowKeysSteerLikeTheHandleAndLettingGoHandsTheHudBack) {
  loadSettled();
  auto clawX = [&] { return find("ClawMachine").position().x; };
  struct Case {
    eng::Key key;
    float sign;
  } cases[] = {{eng::Key::Right, +1}, {eng::Key::Left, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(eng::keyName(c.key)));
    float x0 = clawX();
    keyEvent(*this, eng::InputEvent::KeyDown, c.key);
    run(0.5f);
    EXPECT_TRUE(s().isHandle);
    EXPECT_FALSE(button("DownMovement").enabled()) << "the HUD is off while steering";
    EXPECT_GT((clawX() - x0) * c.sign, 0.5f);
    EXPECT_LT(find("Handle").localRotation() * c.sign, -5.f) << "the handle leans that way";
    keyEvent(*this, eng::InputEvent::KeyUp, c.key);
    EXPECT_FALSE(s().isHandle);
    EXPECT_FALSE(s().movemnetOfHandling);
    for (const char* b : {"DownMovement", "MenuButton", "CollectionButton"}) EXPECT_TRUE(button(b).enabled()) << b;
    // The claw coasts on like after a drag; stop it for the other side.
    find("ClawMachine").get<eng::Rigidbody2D>()->setVelocity({0, 0});
    run(1.2f);
  }
}

TEST_F(ClawScene, KeysArrowsDoNothingWhileThePlayfieldIsBusy) {
  loadSettled();
  s().isMovingHorizontal = true;
  float x0 = find("ClawMachine").position().x;
  keyEvent(*this, eng::InputEvent::KeyDown, eng::Key::Right);
  run(0.5f);
  keyEvent(*this, eng::InputEvent::KeyUp, eng::Key::Right);
  EXPECT_FALSE(s().movemnetOfHandling);
  EXPECT_NEAR(find("ClawMachine").position().x, x0, 0.01f);
}

TEST_F(ClawScene, KeysSpaceOrDownDropsOnceThroughTheDropButton) {
  for (eng::Key k : {eng::Key::Space, eng::Key::Down}) {
    SCOPED_TRACE(std::string(eng::keyName(k)));
    loadSettled();
    int before = count("movementDownWards");
    keyEvent(*this, eng::InputEvent::KeyDown, k);
    keyEvent(*this, eng::InputEvent::KeyUp, k);
    EXPECT_EQ(count("movementDownWards"), before + 1);
    EXPECT_TRUE(s().isMovingVerticaldown);
    // The drop switched the button's input off: a second press is ignored as a tap would be.
    keyEvent(*this, eng::InputEvent::KeyDown, k);
    keyEvent(*this, eng::InputEvent::KeyUp, k);
    EXPECT_EQ(count("movementDownWards"), before + 1);
    run(8.f);
  }
}

TEST_F(ClawScene, KeysTabRingsTheHudAndEnterClicksTheDropButtonByDefault) {
  loadSettled();
  auto& ui = e.subsystem<eng::UiSystem>();
  std::vector<std::string> seen;
  for (int i = 0; i < 6; ++i) {
    keyEvent(*this, eng::InputEvent::KeyDown, eng::Key::Tab);
    keyEvent(*this, eng::InputEvent::KeyUp, eng::Key::Tab);
    ASSERT_TRUE(ui.focused());
    seen.push_back(ui.focused()->go().name);
  }
  for (const char* b : {"DownMovement", "MenuButton", "CollectionButton"})
    EXPECT_NE(std::find(seen.begin(), seen.end(), b), seen.end()) << b << " is not in the Tab order";
  // A pointer press hides the ring; Enter then clicks the scene's default, the drop button.
  e.input().push({eng::InputEvent::Down, {20, 20}});
  e.frame(1 / 60.f);
  e.input().push({eng::InputEvent::Up, {20, 20}});
  e.frame(1 / 60.f);
  EXPECT_EQ(ui.focused(), nullptr);
  keyEvent(*this, eng::InputEvent::KeyDown, eng::Key::Enter);
  keyEvent(*this, eng::InputEvent::KeyUp, eng::Key::Enter);
  EXPECT_EQ(count("movementDownWards"), 1);
}

// Enter answers the panel on top: collect a hatched egg, then "Yay!" on the reveal.
TEST_F(ClawScene, KeysEnterCollectsTheHatchedEggAndClosesTheReveal) {
  loadSettled();
  hangEgg("Regular");
  s().moveback();
  run(1.1f);
  ASSERT_TRUE(s().EggRewardPopUp->activeSelf());
  run(10.5f);  // a Regular egg hatches in 10 s
  ASSERT_TRUE(s().coinsCollection_btn->interactable);
  keyEvent(*this, eng::InputEvent::KeyDown, eng::Key::Enter);
  keyEvent(*this, eng::InputEvent::KeyUp, eng::Key::Enter);
  EXPECT_TRUE(s().RewardedItems->activeSelf()) << "the egg was opened";
  run(0.5f);
  keyEvent(*this, eng::InputEvent::KeyDown, eng::Key::Enter);
  keyEvent(*this, eng::InputEvent::KeyUp, eng::Key::Enter);
  EXPECT_FALSE(s().RewardedItems->activeSelf());
}

}  // namespace
}  // namespace claw_test
