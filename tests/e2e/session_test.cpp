// The game run in this process as a page runs it: app::Session stepped frame by frame, and
// the back key pressed from outside the frame through clawhatch_back().
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "app/app.h"
#include "engine/engine.h"
#include "engine/json_file.h"
#include "engine/scene_io.h"
#include "engine/threads.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace {

bool shown(const char* path) {
  eng::GameObject* o = eng::engine().findPath(path);
  return o && o->activeInHierarchy();
}

TEST(Session, BackFromOutsideTheFrameIsTheGamesBackKey) {
  clawhatch_back();  // no game yet: nothing to press, nothing breaks
  testing_support::TempDir dir("clawhatch-session-back");
  std::string data = (dir / "data").string();
  // Today's reward already claimed: the menu comes up with no panel over it.
  for (std::vector<std::string> set : {std::vector<std::string>{"set", "LastReward", "1"},
                                       {"set-string", "LastRewardTime", "2026-12-22T08:00:00.0000000+00:00"}}) {
    set.insert(set.begin(), {"prefs", "--data-dir", data});
    ASSERT_EQ(testing_support::runGame(set).status, 0);
  }
  app::Options o;
  o.headless = true;
  o.offline = true;
  o.seed = 7;
  o.clock = "2026-12-22T08:30:00+00:00";
  o.dataDir = data;
  app::Session session(o);
  ASSERT_FALSE(session.start());
  auto runTo = [&](double t) {
    while (eng::engine().time().realTime + 1e-6 < t) ASSERT_FALSE(session.step());
  };
  runTo(4.5);
  ASSERT_EQ(eng::engine().activeScene()->name, "MainMenu");
  ASSERT_FALSE(shown("Canvas/box"));
  clawhatch_back();
  runTo(4.6);
  EXPECT_TRUE(shown("Canvas/box")) << "the quit dialog, as Escape opens it";
  // No closes it; the next back from the page opens it again.
  eng::GameObject* no = eng::engine().findPath("Canvas/box/QuitPanel/No");
  ASSERT_TRUE(no);
  std::optional<eng::Vec2> at = eng::engine().screenPointOf(*no);
  ASSERT_TRUE(at);
  eng::engine().input().push({eng::InputEvent::Down, *at});
  runTo(4.7);
  eng::engine().input().push({eng::InputEvent::Up, *at});
  runTo(4.8);
  EXPECT_FALSE(shown("Canvas/box"));
  clawhatch_back();
  runTo(4.9);
  EXPECT_TRUE(shown("Canvas/box"));
  EXPECT_EQ(session.finish(0), 0);
}

// After the first frame the executor parses every scene and prefab of the build for later
// loads, while the game plays on (the ThreadSanitizer run covers the two meeting); a session
// ended with its parse under way stops it between files.
TEST(Session, ParsesTheBuildsFilesAfterTheFirstFrame) {
  testing_support::TempDir dir("clawhatch-session-parse");
  auto options = [&](const char* name) {
    app::Options o;
    o.headless = true;
    o.offline = true;
    o.seed = 3;
    o.clock = "2026-12-22T08:30:00+00:00";
    o.dataDir = (dir / name).string();
    return o;
  };
  {
    app::Session ended(options("ended"));
    ASSERT_FALSE(ended.start());
    ASSERT_FALSE(ended.step());
  }  // its parse jobs may still be queued: the session stops and waits for them
  app::Session session(options("played"));
  ASSERT_FALSE(session.start());
  ASSERT_EQ(session.waitForParse(), 0) << "nothing before the first frame";
  std::vector<std::string> files = eng::loadableFiles(eng::engine());
  ASSERT_GT(files.size(), 8u);
  for (int i = 0; i < 30; ++i) ASSERT_FALSE(session.step());  // the start-up scene plays beside the jobs
  EXPECT_EQ(session.waitForParse(), eng::kThreads ? int(files.size()) : 0);
  for (const std::string& f : files) {
    std::string err;
    EXPECT_TRUE(eng::readJsonKept(f, err)) << f << ": " << err;
  }
  EXPECT_EQ(session.finish(0), 0);
}

// A new run the game asks for (a restored backup) comes after the frame, from the start-up
// scene, and the build's set-up reaches every engine the session makes.
TEST(Session, ANewRunTheGameAsksForStartsOverWithTheEnginesSetUp) {
  testing_support::TempDir dir("clawhatch-session-new-run");
  app::Options o;
  o.headless = true;
  o.offline = true;
  o.seed = 3;
  o.dataDir = (dir / "data").string();
  o.scene = "MainMenu";
  app::Session session(o);
  std::vector<eng::Engine*> setUp;
  session.setEngineSetUp([&](eng::Engine& e) { setUp.push_back(&e); });
  ASSERT_FALSE(session.start());
  ASSERT_EQ(setUp.size(), 1u);
  ASSERT_FALSE(session.step());
  eng::engine().requestNewRun();
  ASSERT_FALSE(session.step());
  ASSERT_EQ(setUp.size(), 2u);
  EXPECT_EQ(setUp.back(), &eng::engine());
  EXPECT_FALSE(eng::engine().newRunRequested());
  ASSERT_FALSE(session.step());
  EXPECT_EQ(eng::engine().activeScene()->name, "StartUp");
  EXPECT_EQ(session.finish(0), 0);
}

}  // namespace
