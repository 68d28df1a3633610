// Scripts drive input through the same queue as the window backend.
#include <gtest/gtest.h>

#include "app/script.h"
#include "engine/camera.h"
#include "engine/engine.h"

namespace {

TEST(Script, ParseErrorsNameTheLine) {
  struct Case {
    const char* text;
    const char* says;
  } cases[] = {{"0 fly 1 2", ":1: unknown command \"fly\""},
               {"# fine\n\nx tap 1 2", ":3: a step starts with its time"},
               {"1 tap 1", ":1: tap takes 2 numbers"},
               {"1 key f1", "key takes: escape, left"},
               {"1 keydown escape", "keydown takes: left"},
               {"1 keyup", "keyup needs an argument"},
               {"1 up now", "unexpected \"now\""},
               {"1 click", "click needs an argument"}};
  for (auto& c : cases) {
    app::Script s;
    std::string err;
    EXPECT_FALSE(s.parse(c.text, "s.txt", err)) << c.text;
    EXPECT_NE(err.find(c.says), std::string::npos) << err;
  }
}

TEST(Script, StepsRunOnTheFirstFrameThatReachesThemAndDriveThePointer) {
  eng::Engine e;
  app::Script s;
  std::string err;
  ASSERT_TRUE(s.parse("0.05 tap 360 540\n0.05 key escape\n0.2 drag 0 0 720 1080 0.1\n", "s", err)) << err;
  std::vector<std::string> seen;
  // One turn of the main loop. The script gets the time before the frame, so its events are queued
  // when e.frame handles input; the flags are read afterwards, while they still describe that
  // frame.
  auto frame = [&] {
    ASSERT_EQ(s.runDue(e, e.time().realTime, err), app::Script::Result::Ok) << err;
    e.frame(1 / 60.f);
    eng::Input& in = e.input();
    std::string f;
    if (in.pointerDown()) f += "down ";
    if (in.pointerHeld()) f += "held ";
    if (in.pointerUp()) f += "up ";
    if (in.backPressed()) f += "back ";
    seen.push_back(f);
  };
  // Thirty frames make 0.5 s, enough for the drag that starts at 0.2 s and takes 0.1 s.
  for (int i = 0; i < 30; ++i) frame();
  // 0.05 s is reached before the 4th frame (time 0.05).
  EXPECT_EQ(seen[2], "");
  EXPECT_EQ(seen[3], "down held back ");
  // A tap spreads over two frames, down in one and up in the next, whereas the key's "back" shows
  // in a single frame.
  EXPECT_EQ(seen[4], "up ");
  EXPECT_EQ(e.input().pointerPosition().x, 720);  // the drag ended bottom right
  EXPECT_EQ(e.input().pointerPosition().y, 1080);
  EXPECT_TRUE(s.finished());
}

TEST(Script, ClickFindsTheObjectAndRefusesHiddenOnes) {
  eng::Engine e;
  eng::GameObject* cam = e.createObject("Main Camera");
  // The size is half the visible height, so the camera sees world y from -10 to 10.
  cam->add<eng::Camera>()->orthographicSize = 10;
  eng::GameObject* target = e.createObject("Target");
  target->setPosition({0, 5, 0});
  eng::GameObject* hidden = e.createObject("Hidden");
  hidden->setActive(false);

  app::Script s;
  std::string err;
  ASSERT_TRUE(s.parse("0 click Target\n", "s", err));
  ASSERT_EQ(s.runDue(e, 0, err), app::Script::Result::Ok) << err;
  e.frame(1 / 60.f);
  EXPECT_TRUE(e.input().pointerDown());
  // World x 0 is the middle of a 720 px wide screen: 360. For y, (10 - 5) / 20 of 1080 px gives
  // 270.
  EXPECT_NEAR(e.input().pointerPosition().x, 360, 1e-3);
  EXPECT_NEAR(e.input().pointerPosition().y, 270, 1e-3);  // world y 5 of +-10 is a quarter down

  // Parsing accepts both texts, because whether an object exists or is active is looked up when
  // the step runs.
  for (const char* text : {"0 click Hidden\n", "0 click Nobody/Here\n"}) {
    app::Script bad;
    ASSERT_TRUE(bad.parse(text, "s", err));
    EXPECT_EQ(bad.runDue(e, 0, err), app::Script::Result::Failed);
    EXPECT_NE(err.find("click"), std::string::npos);
  }
}

// "key" is a press and release within one frame; keydown/keyup hold a key across frames.
TEST(Script, KeysArePressedOnceAndHeldUntilReleased) {
  eng::Engine e;
  app::Script s;
  std::string err;
  ASSERT_TRUE(s.parse("0 key enter\n0 keydown left\n0.09 keyup left\n0.09 key tab\n", "s", err)) << err;
  std::vector<std::string> seen;
  // Frames start at 0, 0.033, 0.067 and 0.1 s, so the steps at 0.09 s run before the fourth one,
  // index 3.
  for (int i = 0; i < 10; ++i) {
    ASSERT_EQ(s.runDue(e, e.time().realTime, err), app::Script::Result::Ok) << err;
    e.frame(1 / 30.f);
    const eng::Input& in = e.input();
    std::string f;
    // A press prints the name with "!", a held key the bare name. Enter goes down and up within
    // one frame, so it gives "enter! " without a following "enter ". The order within a frame is
    // that of this list, not of the events.
    for (eng::Key k : {eng::Key::Enter, eng::Key::Left, eng::Key::Tab}) {
      if (in.keyPressed(k)) f += std::string(eng::keyName(k)) + "! ";
      if (in.keyHeld(k)) f += std::string(eng::keyName(k)) + " ";
    }
    seen.push_back(f);
  }
  EXPECT_EQ(seen[0], "enter! left! left ");
  EXPECT_EQ(seen[1], "left ");
  EXPECT_EQ(seen[2], "left ");
  EXPECT_EQ(seen[3], "tab! ");  // 0.09 s: left let go, tab pressed
  EXPECT_EQ(seen[4], "");
}

}  // namespace
