// Tween end values, easing, callbacks and kill semantics.
#include <gtest/gtest.h>

#include "engine/engine.h"

namespace {

class Tweening : public ::testing::Test {
 protected:
  // Each step is 0.1 s, so tick(5) is half of a one-second tween and tick(10) all of it.
  void tick(int n) {
    for (int i = 0; i < n; ++i) e.frame(0.1f);
  }
  eng::Engine e;
  // Members are initialised in the order they are declared, so this has to stay below e.
  eng::GameObject* o = e.createObject("T");
};

// Out-quad is 1 - (1 - t)²: at t = 0.5 that is 0.75, so y has to be about 6.46 of 8.61 halfway.
TEST_F(Tweening, MoveReachesItsTargetWithOutQuadByDefault) {
  bool done = false;
  e.tweens().move(*o, {0, 8.61f, 0}, 1.0f).onComplete([&] { done = true; });
  tick(5);
  // Out-quad at t = 0.5 covers three quarters of the way.
  EXPECT_NEAR(o->position().y, 8.61f * 0.75f, 1e-3);
  EXPECT_FALSE(done);
  tick(5);
  EXPECT_FLOAT_EQ(o->position().y, 8.61f);
  EXPECT_TRUE(done);
}

TEST_F(Tweening, LinearOnRequest) {
  e.tweens().move(*o, {10, 0, 0}, 1.0f).setEase(eng::Ease::Linear);
  tick(5);
  EXPECT_NEAR(o->position().x, 5, 1e-3);
}

struct RotationCase {
  float from, to, expectedMid;  // expectedMid: linear halfway angle
};

TEST_F(Tweening, RotateToTurnsTheShorterWay) {
  for (RotationCase c : {RotationCase{350, 10, 360}, {10, 350, 0}, {-15, 0, -7.5f}, {62.61f, 0, 31.305f},
                         {170, -170, 180}}) {
    // The halfway angles show the direction taken. From 10 to 350 the difference of 340 becomes
    // -20, so the middle is 0; from 170 to -170 it becomes +20, so the middle is 180.
    o->setLocalRotation(c.from);
    e.tweens().rotateTo(*o, c.to, 1.0f).setEase(eng::Ease::Linear);
    tick(5);
    EXPECT_NEAR(o->localRotation(), c.expectedMid, 1e-3) << c.from << " -> " << c.to;
    tick(5);
    // The end may be a full turn away from the number asked for: 350 to 10 ends at 370, and 370 -
    // 10 = 360 wraps to 0.
    EXPECT_NEAR(eng::wrapAngle(o->localRotation() - c.to), 0, 1e-3);
  }
}

TEST_F(Tweening, RotateByAddsToWhereItStarts) {
  o->setLocalRotation(10);
  e.tweens().rotateBy(*o, 62.61f, 1.0f);
  tick(10);
  EXPECT_NEAR(o->localRotation(), 72.61f, 1e-4);
  e.tweens().rotateBy(*o, -62.61f, 1.0f);
  tick(10);
  EXPECT_NEAR(o->localRotation(), 10, 1e-4);
}

TEST_F(Tweening, KillStopsWithoutCallbacksAndLeavesOthers) {
  eng::GameObject* other = e.createObject("U");
  bool a = false, b = false;
  e.tweens().move(*o, {5, 0, 0}, 1.0f).onComplete([&] { a = true; });
  e.tweens().rotateTo(*o, 90, 1.0f).onComplete([&] { a = true; });
  e.tweens().move(*other, {5, 0, 0}, 1.0f).onComplete([&] { b = true; });
  tick(3);
  float x = o->position().x;
  // Both tweens of o share the flag a, so a late callback from either would show. The count of 2
  // leaves out the one on other, which then completes during the next ten ticks.
  EXPECT_EQ(e.tweens().kill(*o), 2);
  tick(10);
  EXPECT_FALSE(a);
  EXPECT_FLOAT_EQ(o->position().x, x);
  EXPECT_TRUE(b);
}

TEST_F(Tweening, ACallbackMayStartTheNextTweenAndDeadTargetsAreSkipped) {
  int stage = 0;
  // The second tween is added while the first is being completed, so starting one has to work in
  // the middle of the tween update.
  e.tweens().move(*o, {1, 0, 0}, 0.5f).onComplete([&] {
    stage = 1;
    e.tweens().move(*o, {1, 1, 0}, 0.5f).onComplete([&] { stage = 2; });
  });
  // Two tweens of 0.5 s need 1 s; the two extra ticks leave room for the second one starting
  // partway.
  tick(12);
  EXPECT_EQ(stage, 2);
  EXPECT_FLOAT_EQ(o->position().y, 1);

  bool called = false;
  e.tweens().move(*o, {9, 9, 0}, 1.0f).onComplete([&] { called = true; });
  // The object goes while its tween is still running; the ticks after it pass the full duration
  // and must neither touch it nor call back.
  e.destroy(o);
  tick(12);
  EXPECT_FALSE(called);
}

TEST_F(Tweening, ValueTweensDriveAnyFloat) {
  float fill = 0;
  auto token = eng::makeLifeToken();
  // The address of fill identifies this tween, and the kill below finds it by the same address.
  e.tweens().value(&fill, token, 0, 1, 4.0f, [&](float v) { fill = v; }).setEase(eng::Ease::Linear);
  // Two of the four seconds pass, so the value is half of the way and the tween is still there to
  // be killed.
  tick(20);
  EXPECT_NEAR(fill, 0.5f, 1e-4);
  EXPECT_EQ(e.tweens().kill(&fill), 1);
}

}  // namespace
