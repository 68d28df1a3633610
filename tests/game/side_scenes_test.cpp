// The egg-decoration picker and the truck toy, in their real scenes, driven by input.
#include "engine/audio/audio_source.h"
#include "engine/camera.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/physics/wheel_joint2d.h"
#include "engine/render/sprite_renderer.h"
#include "front_fixture.h"
#include "game/frontend/DragAndReturn.h"
#include "game/frontend/minigame.h"
#include "game/frontend/moterwork.h"

namespace front_test {
namespace {

// Helpers for the egg scene, scene "3". They look objects up by name on each call, so open() has
// to run first, and a reference they return belongs to the scene loaded at that moment.
class EggScene : public FrontEnd {
 public:
  void open() {
    load("3");
    frame();
  }
  game::minigame& mg() { return *find("minigame").get<game::minigame>(); }
  // Builds the name of an option button from its panel and its number: option(2, 5) gives
  // "Button2Option5".
  std::string option(int panel, int n) { return "Button" + std::to_string(panel) + "Option" + std::to_string(n); }
  eng::SpriteRenderer& layer(const char* name) { return *find(name).get<eng::SpriteRenderer>(); }
};

// The rows run in order on one loaded scene, so each starts from the state the row before it left.
// After 2 shows the second panel, 3 and 0 must leave it showing; after 1 brings back the first, -1
// must leave that.
TEST_F(EggScene, TabsSwitchPanelsAndOtherValuesChangeNothing) {
  open();
  struct Row {
    int arg;
    bool first, second;
  } rows[] = {{2, false, true}, {3, false, true}, {0, false, true}, {1, true, false}, {-1, true, false}};
  for (const Row& r : rows) {
    mg().intitialbuttons(r.arg);
    EXPECT_EQ(find("Button1").activeSelf(), r.first) << r.arg;
    EXPECT_EQ(find("Button2").activeSelf(), r.second) << r.arg;
  }
  tap("StickerTab");
  EXPECT_TRUE(find("Button2").activeSelf());
  tap("ColourTab");
  EXPECT_TRUE(find("Button1").activeSelf());
}

// The first panel's options feed EggTexture and the second panel's feed EggSelected. White is the
// colour that leaves a sprite's picture as drawn, so comparing with it proves that no tint is
// applied.
TEST_F(EggScene, AChoiceGivesTheLayerTheOptionsPictureUntinted) {
  open();
  tap(option(1, 2));
  EXPECT_EQ(layer("EggTexture").sprite, find(option(1, 2)).get<eng::Image>()->sprite);
  EXPECT_EQ(layer("EggTexture").color, eng::Color::white());
  EXPECT_EQ(layer("EggSelected").color.a, 0.f);  // the other layer is untouched
  tap("StickerTab");
  tap(option(2, 5));
  EXPECT_EQ(layer("EggSelected").sprite, find(option(2, 5)).get<eng::Image>()->sprite);
  EXPECT_EQ(layer("EggSelected").color, eng::Color::white());
  EXPECT_EQ(layer("EggTexture").sprite, find(option(1, 2)).get<eng::Image>()->sprite);
}

TEST_F(EggScene, NextShowsOnceAfterAChoiceOnEachPanelAndRoutesToSelection) {
  open();
  tap(option(1, 1));
  tap(option(1, 4));
  frame();
  EXPECT_FALSE(find("nextbutton").activeSelf());  // twice on one panel is not enough
  tap("StickerTab");
  tap(option(2, 3));
  frame();
  EXPECT_TRUE(find("nextbutton").activeSelf());
  EXPECT_FALSE(mg().finalche1);
  // Shown once: hidden again, more choices only change the egg.
  find("nextbutton").setActive(false);
  tap(option(2, 6));
  tap("ColourTab");
  tap(option(1, 3));
  frame();
  EXPECT_FALSE(find("nextbutton").activeSelf());
  // The test itself hid the button above, so it has to show it again before a tap can reach it.
  find("nextbutton").setActive(true);
  tap("nextbutton");
  EXPECT_EQ(gm().sceneNumber, 1);
  EXPECT_EQ(scene(), "Loading");
}

TEST_F(EggScene, TheEggCanBeDraggedAndSpringsBack) {
  open();
  eng::GameObject& egg = find("Egg");
  auto& drag = *egg.get<game::DragAndReturn>();
  // A copy taken before the drag, because the egg's own position changes as it follows the
  // pointer.
  eng::Vec3 home = egg.position();
  eng::Camera& cam = *e.mainCamera();
  eng::Vec2 at = cam.worldToScreen(home.xy());
  pressAt(at);
  EXPECT_TRUE(drag.dragging());
  // Five steps end at an offset of (150, 100) from the press, the screen point that is converted
  // to world space below as the expected position.
  for (int i = 1; i <= 5; ++i) moveTo({at.x + 30.f * i, at.y + 20.f * i});
  eng::Vec2 to = cam.screenToWorld({at.x + 150, at.y + 100});
  EXPECT_NEAR(egg.position().x, to.x, 0.02f);
  EXPECT_NEAR(egg.position().y, to.y, 0.02f);
  release();
  EXPECT_FALSE(drag.dragging());
  run(drag.returnTime + 0.05);
  EXPECT_NEAR(egg.position().x, home.x, 0.01f);
  EXPECT_NEAR(egg.position().y, home.y, 0.01f);
  // A press beside the egg, or on a button over the world, picks nothing up.
  pressAt(cam.worldToScreen({home.x + 3.2f, home.y}));
  EXPECT_FALSE(drag.dragging());
  release();
  pressAt(pointOf("Home"));
  EXPECT_FALSE(drag.dragging());
}

// Helpers for the truck scene, scene "6". open() lets a second pass so that the distances measured
// later come from driving and not from the truck dropping onto its wheels.
class TruckScene : public FrontEnd {
 public:
  void open() {
    load("6");
    frame();
    run(1.0);  // settle on the ground
  }
  eng::GameObject& truck() { return find("Truck"); }
  eng::AudioSource& sound(const char* name) { return *find(name).get<eng::AudioSource>(); }
  game::moterwork& mw() { return *truck().get<game::moterwork>(); }
  // A screen point dx world units from the truck, right for positive dx. It is worked out from the
  // truck's present position, so a test that holds a finger beside a moving truck must call it
  // again for each move.
  eng::Vec2 beside(float dx) {
    eng::Vec3 p = truck().position();
    return e.mainCamera()->worldToScreen({p.x + dx, p.y});
  }
  // Checks both wheels for exact values. A failed ASSERT_NE returns from this helper only, and the
  // calling test carries on.
  void expectMotors(float speed, float torque) {
    for (auto* j : {mw().F_wheel.get(), mw().B_wheel.get()}) {
      ASSERT_NE(j, nullptr);
      EXPECT_EQ(j->motor().motorSpeed, speed);
      EXPECT_EQ(j->motor().maxMotorTorque, torque);
    }
  }
};

TEST_F(TruckScene, HoldingRightDrivesLeftBacksUpAndReleaseCoasts) {
  open();
  EXPECT_EQ(e.display().orientation, eng::Display::Orientation::Landscape);
  // Two different joints are needed here, or expectMotors would check one wheel twice and miss the
  // other.
  ASSERT_NE(mw().F_wheel.get(), mw().B_wheel.get());
  float x0 = truck().position().x;
  pressAt(beside(3));
  EXPECT_TRUE(mw().pointerDown);
  for (int i = 0; i < 180; ++i) moveTo(beside(3));  // the finger stays right of the truck
  // Driving right uses the speedB and torqueB pair, and reversing left uses speedF and torquef.
  expectMotors(mw().speedB, mw().torqueB);
  float x1 = truck().position().x;
  EXPECT_GT(x1 - x0, 1.5f);
  EXPECT_TRUE(find("TruckSound").get<eng::AudioSource>()->isPlaying());
  // The finger goes left of the truck: the next frame reverses.
  moveTo(beside(-3));
  expectMotors(mw().speedF, mw().torquef);
  EXPECT_TRUE(find("ReverseSound").get<eng::AudioSource>()->isPlaying());
  for (int i = 0; i < 240; ++i) moveTo(beside(-3));
  float x2 = truck().position().x;
  // Measured from where the finger changed sides, so the truck must first lose its speed to the
  // right and then travel back more than one unit past that point.
  EXPECT_LT(x2, x1 - 1.0f);
  release();
  EXPECT_FALSE(mw().pointerDown);
  // With no torque the motors neither drive nor hold the wheels, which is why the truck still
  // rolls to the left.
  expectMotors(0, 0);
  EXPECT_LT(truck().get<eng::Rigidbody2D>()->velocity().x, -0.2f);  // still rolling
  EXPECT_FALSE(sound("ReverseSound").isPlaying()) << "no reversing beep once the finger is off";
}

// Both events are queued before a single frame, so the press and the release are handled together.
// The motors end up off but pointerDown stays true, and it takes a later press and release to
// clear it.
TEST_F(TruckScene, APressAndReleaseInOneFrameLeavesTheMotorsOffAndThePressSet) {
  open();
  e.input().push({eng::InputEvent::Down, beside(3)});
  e.input().push({eng::InputEvent::Up, beside(3)});
  frame();
  expectMotors(0, 0);
  EXPECT_TRUE(mw().pointerDown);
  pressAt(beside(3));
  release();
  EXPECT_FALSE(mw().pointerDown);
}

// The pedal brakes while it is held: the truck slows to a stop and stays, driving up a
// slope and rolling back down it alike (its body may rock on its springs; the wheels stand);
// let go, it rolls back down.
TEST_F(TruckScene, HoldingTheBrakeStopsTheTruckAndLettingGoLetsItRoll) {
  open();
  pressAt(beside(3));
  for (int i = 0; i < 900 && truck().position().x < 20.3f; ++i) moveTo(beside(3));
  ASSERT_GE(truck().position().x, 20.3f) << "on the slope up from the dip at 20";
  release();
  eng::Rigidbody2D& wheel = *find("B_wheelBody").get<eng::Rigidbody2D>();
  eng::GameObject& back = find("B_wheelBody");
  eng::GameObject& front = find("F_wheelBody");
  auto brakeToAStop = [&](const char* how, float speed) {
    SCOPED_TRACE(how);
    EXPECT_GT(std::abs(speed), 1.f);
    pressAt(pointOf("Brake"));
    EXPECT_FALSE(sound("TruckSound").isPlaying());
    EXPECT_FALSE(sound("ReverseSound").isPlaying());
    // It slows steadily, then stands.
    run(0.3);
    EXPECT_LT(std::abs(wheel.velocity().x), std::abs(speed) * 0.8f);
    run(1.7);
    EXPECT_NEAR(wheel.velocity().x, 0.f, 0.05f);
    float backAt = back.position().x, frontAt = front.position().x;
    run(3);
    EXPECT_NEAR(back.position().x, backAt, 0.02f) << "the wheels stand: no rolling back";
    EXPECT_NEAR(front.position().x, frontAt, 0.02f);
    for (auto* j : {mw().F_wheel.get(), mw().B_wheel.get()}) {
      EXPECT_NEAR(j->motor().motorSpeed, 0.f, 1.f);
      EXPECT_EQ(j->motor().maxMotorTorque, 2000.f);
    }
    release();
    expectMotors(0, 0);
    return backAt;
  };
  float stood = brakeToAStop("driving up", wheel.velocity().x);
  run(0.45);
  EXPECT_LT(back.position().x, stood - 0.3f) << "let go, the truck rolls back down";
  EXPECT_LT(wheel.velocity().x, -1.f);
  stood = brakeToAStop("rolling back down", wheel.velocity().x);
  EXPECT_GT(back.position().x, 20.8f) << "it stopped on the slope, above the dip";
  run(1);
  EXPECT_LT(back.position().x, stood - 0.3f);
}

// Braking hard while rolling fast down a hill never tips the tall truck onto its nose: the
// brake lets up while the nose dives, and the truck still comes to a stand.
TEST_F(TruckScene, BrakingDownhillNeverTipsTheTruckOver) {
  for (double drive : {1.2, 3.6, 6.0}) {  // seconds of driving right: down the hills after -5, 5 and 17
    SCOPED_TRACE(drive);
    open();
    pressAt(beside(3));
    for (int i = 0; i < int(drive * 60); ++i) moveTo(beside(3));
    release();
    eng::Rigidbody2D& wheel = *find("B_wheelBody").get<eng::Rigidbody2D>();
    EXPECT_GT(wheel.velocity().x, 2.f);
    pressAt(pointOf("Brake"));
    float steepest = 0;
    for (int i = 0; i < 5 * 60; ++i) {
      frame();
      float tilt = std::remainder(truck().rotation(), 360.f);
      steepest = std::max(steepest, std::abs(tilt));
    }
    EXPECT_LT(steepest, 50.f) << "the truck stays on its wheels";
    EXPECT_NEAR(wheel.velocity().x, 0.f, 0.05f) << "and stands";
    release();
  }
}

// A click with no hold (Enter on the focused pedal) brakes until the truck is driven again.
TEST_F(TruckScene, AClickOfTheBrakeWithoutAHoldKeepsTheWheelsHeld) {
  open();
  pressAt(beside(3));
  for (int i = 0; i < 30; ++i) moveTo(beside(3));
  release();
  EXPECT_TRUE(sound("TruckSound").isPlaying());  // idles while it coasts
  find("Brake").get<eng::Button>()->click();
  frame();
  EXPECT_FALSE(sound("TruckSound").isPlaying());
  run(2);
  float held = truck().position().x;
  run(3);
  EXPECT_NEAR(truck().position().x, held, 0.05f);
  EXPECT_EQ(mw().motor_B.maxMotorTorque, 2000.f);
  pressAt(beside(3));
  moveTo(beside(3));
  expectMotors(mw().speedB, mw().torqueB);
}

TEST_F(TruckScene, WaysHome) {
  open();
  tap("Home");
  EXPECT_EQ(gm().sceneNumber, 5);
  // Stops at the first frame that reports the loading scene, so the orientation is checked before
  // further frames could correct it. The limit of 60 frames keeps a route that never happens from
  // hanging the test; the assertion after the loop then fails.
  for (int i = 0; i < 60 && scene() != "Loading"; ++i) frame();
  ASSERT_EQ(scene(), "Loading");
  EXPECT_EQ(e.display().orientation, eng::Display::Orientation::Portrait)
      << "the loading screen stands upright from the frame it is first drawn";
  run(4.1);
  EXPECT_EQ(scene(), "MainMenu");
  EXPECT_EQ(e.display().orientation, eng::Display::Orientation::Portrait);
  // The back key too.
  load("6");
  frame();
  back();
  EXPECT_EQ(scene(), "Loading");
}

}  // namespace
}  // namespace front_test
