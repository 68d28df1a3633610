// The game's view of the pointer when a layer over the game takes it: whole gestures only.
#include <gtest/gtest.h>

#include "engine/input.h"
#include "engine/pointer_router.h"

namespace {

using eng::Input;
using eng::InputEvent;

// A press under way when a layer takes the screen ends for the game with a cancel, delivered
// on the first frame the game runs, on a frame of its own; the rest of that gesture is
// nobody's, and the next press is the game's again.
TEST(InputCancel, APressUnderWayEndsWithACancelOnTheNextGameFrame) {
  Input in;
  in.push({InputEvent::Down, {10, 10}});
  in.beginFrame();
  ASSERT_TRUE(in.pointerHeld());
  in.cancelPointer();
  EXPECT_FALSE(in.pointerHeld());
  in.beginFrame(false);  // the game does not run this frame (an advert covers it)
  EXPECT_FALSE(in.pointerUp()) << "kept for a frame the game sees";
  in.push({InputEvent::Up, {12, 12}});  // the finger lifts while covered
  in.push({InputEvent::Down, {50, 50}});  // and presses again
  in.beginFrame();
  EXPECT_TRUE(in.pointerUp());
  EXPECT_TRUE(in.pointerCancelled());
  EXPECT_FALSE(in.pointerDown()) << "the new press waits a frame";
  in.beginFrame();
  EXPECT_TRUE(in.pointerDown());
  EXPECT_FALSE(in.pointerCancelled());
  EXPECT_EQ(in.pointerPosition().x, 50);

  // Cancelling with nothing held changes nothing for the game.
  Input idle;
  idle.cancelPointer();
  idle.beginFrame();
  EXPECT_FALSE(idle.pointerUp());
}

TEST(InputCancel, APressOnAnyOverlayNeverReachesTheGame) {
  Input in;
  // A banner at the top and a second layer at the bottom: the second replaces nothing.
  int top = in.addOverlayHit([](eng::Vec2 p) { return p.y < 100; });
  in.addOverlayHit([](eng::Vec2 p) { return p.y > 900; });
  struct Case {
    bool topRemoved;
    float y;
    bool game;
  };
  for (Case c : {Case{false, 50, false}, Case{false, 500, true}, Case{false, 950, false}, Case{true, 50, true},
                 Case{true, 950, false}}) {
    SCOPED_TRACE(testing::Message() << c.y << (c.topRemoved ? " without the top layer" : ""));
    if (c.topRemoved) in.removeOverlayHit(top);
    in.push({InputEvent::Down, {10, c.y}});
    in.beginFrame();
    EXPECT_TRUE(in.rawPointerDown());
    EXPECT_EQ(in.pointerDown(), c.game);
    in.push({InputEvent::Move, {10, 700}});
    in.push({InputEvent::Up, {10, 700}});
    in.beginFrame();
    EXPECT_TRUE(in.rawPointerUp());
    EXPECT_EQ(in.pointerUp(), c.game);
  }
}

// The finger that began a press owns it until it lifts: a second finger's press, moves and
// lift change nothing for the game (no release, no jump), and neither does the mouse; after
// the owner lifts, the next press is anyone's.
TEST(PointerOwner, TheFirstFingerOwnsThePressUntilItLifts) {
  using P = eng::PointerRouter::Phase;
  Input in;
  eng::PointerRouter r;
  r.finger(in, 7, P::Down, {100, 900});
  in.beginFrame();
  ASSERT_TRUE(in.pointerDown());
  r.finger(in, 7, P::Move, {110, 900});
  r.finger(in, 3, P::Down, {400, 300});  // the second finger on the glass
  r.mouse(in, P::Down, {600, 600});
  in.beginFrame();
  EXPECT_FALSE(in.pointerDown());
  EXPECT_TRUE(in.pointerHeld());
  EXPECT_EQ(in.pointerPosition().x, 110) << "no jump to another finger";
  r.finger(in, 3, P::Move, {420, 320});
  r.finger(in, 3, P::Up, {420, 320});
  r.mouse(in, P::Up, {600, 600});
  r.finger(in, 7, P::Move, {130, 900});
  in.beginFrame();
  EXPECT_FALSE(in.pointerUp()) << "another finger's lift is no release";
  EXPECT_TRUE(in.pointerHeld());
  EXPECT_EQ(in.pointerPosition().x, 130);
  r.finger(in, 7, P::Up, {130, 900});
  in.beginFrame();
  EXPECT_TRUE(in.pointerUp());
  EXPECT_FALSE(r.pressing());

  // The mouse owns its press the same way; a finger during it is nobody's.
  r.mouse(in, P::Down, {50, 50});
  r.finger(in, 1, P::Down, {500, 500});
  r.finger(in, 1, P::Up, {500, 500});
  r.mouse(in, P::Move, {60, 60});
  in.beginFrame();
  EXPECT_TRUE(in.pointerDown());
  EXPECT_TRUE(in.pointerHeld());
  EXPECT_EQ(in.pointerPosition().x, 60);
  // Focus lost mid-press: the press ends where it was, and a new finger is the pointer again.
  r.lost(in);
  r.finger(in, 2, P::Down, {300, 300});
  in.beginFrame();
  EXPECT_TRUE(in.pointerUp());
  EXPECT_TRUE(in.pointerDown()) << "the finger after it";
  EXPECT_EQ(in.pointerPosition().x, 300);
}

}  // namespace
