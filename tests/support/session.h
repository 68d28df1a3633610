// One test session of the game, the base of every fixture that runs game code.
//
// A session is a runtime of its own (eng::Runtime: an empty in-memory save, the stand-ins'
// settings and backends at their defaults, every cache empty), as a new process has it,
// with the device services headless (no URL opened, no quit asked, the network unreachable,
// the real clock, UTC) and the SDK data folder a fresh TempDir. The session records the
// main thread's log lines (a line logged on an executor's worker would race with the test
// reading them), owns the engine and runs its frames. What the test changed goes with the
// runtime when it ends; TZ is put back.
//
//   class MyScene : public testing_support::Session {
//     void SetUp() override { ASSERT_TRUE(eng::readBuildList(engine(), &err)); ... }
//   };
//   TEST_F(MyScene, ...) { run(1.0); EXPECT_EQ(count("Hello"), 1); }
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/device.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "support/temp_dir.h"

namespace testing_support {

// What every test's runtime has: the layers installed, main-thread checks fatal, the log
// quiet on stderr unless CLAWHATCH_TEST_LOG is set.
void prepareRuntime();

class Session : public ::testing::Test {
 public:
  struct Entry {
    double at;  // the engine's real time when it was written
    eng::log::Level level;
    std::string text;
  };

  Session();
  ~Session() override;
  // Fixtures override these (public, so a test can run a fixture by hand).
  void SetUp() override {}
  void TearDown() override {}

  // A new runtime and a new engine, as at the start of the session (the log lines too);
  // the engine is made in the same place, so references to it stay good.
  void resetState();

  // The engine of the current run (made by the constructor, replaced in place by restart()).
  eng::Engine& engine() { return *engine_; }
  const eng::Engine& engine() const { return *engine_; }
  // A new run of the game over the same save, as a second launch: a new engine (and with
  // it the game's singletons) on the same runtime, so the prefs, the data folder, the
  // stand-ins' test settings and the device overrides stay. The clock goes back to the
  // real one.
  void restart();

  // The local clock reads `at` now and then follows the engine's real time.
  void startClockAt(eng::device::TimePoint at);
  // TZ for the rest of the test (restored when it ends).
  static void zone(const char* tz);

  // Frames of 1/60 s.
  void frame(float dt = 1 / 60.f);
  void run(double seconds);
  // Runs until the engine's real time (which goes on while an advert freezes the scenes) reads t.
  void runTo(double t);

  // Main-thread log lines since the test began or cleared them; error lines start "[error] ".
  std::vector<std::string> lines;
  // Every main-thread line of the session, never cleared.
  const std::vector<Entry>& log() const { return log_; }
  int count(const std::string& line) const;  // in lines
  int lineIndex(const std::string& line, int from = 0) const;  // in lines, or -1
  double lineAt(const std::string& text) const;  // time of its first entry, or -1
  bool anyError() const;                         // in lines

  // The SDK data folder (analytics.jsonl), removed with the session.
  const TempDir& dataDir() const { return dir_; }

 private:
  void begin();

  TempDir dir_{"clawhatch-session"};
  std::optional<eng::Runtime> runtime_;
  std::optional<eng::Engine> engine_;
  std::vector<Entry> log_;
  bool clockBound_ = false;
  std::optional<std::string> savedTz_;
};

}  // namespace testing_support
