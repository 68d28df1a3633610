// --autoplay: the game plays itself from the start-up scene through the real controls.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "app/autoplay.h"
#include "engine/engine.h"
#include "support/log_capture.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace {
using testing_support::runGame;
using testing_support::TempDir;

// What one run left behind: its result, each decision as game seconds and text, and the error
// lines from its log.
struct Played {
  testing_support::RunResult run;
  std::vector<std::pair<double, std::string>> decisions;
  std::vector<std::string> errors;
};

// Runs the real binary with a fixed clock and the caller's data folder, so that the date of the
// test run does not matter, then reads the decisions back from stderr.
Played autoplay(const TempDir& dir, double gameSeconds, int seed) {
  Played p;
  testing_support::RunOptions o;
  o.timeoutSeconds = 240;
  p.run = runGame({"--headless", "--autoplay", "--seed", std::to_string(seed), "--quit-after",
                   std::to_string(gameSeconds), "--clock", "2026-12-22T08:30:00", "--data-dir", dir.str()},
                  "", o);
  // "[info] autoplay: at 12.50 s: drop" yields the pair 12.5 and "drop".
  static const std::regex decision(R"(^\[info\] autoplay: at ([0-9.]+) s: (.*)$)");
  std::istringstream lines(p.run.err);
  std::string line;
  std::smatch m;
  while (std::getline(lines, line)) {
    if (line.rfind("[error]", 0) == 0) p.errors.push_back(line);
    if (std::regex_match(line, m, decision)) p.decisions.emplace_back(std::stod(m[1]), m[2]);
  }
  return p;
}

// Compares the whole text, so "play" is not satisfied by a longer decision containing it.
bool said(const Played& p, const std::string& what) {
  for (auto& [t, d] : p.decisions)
    if (d == what) return true;
  return false;
}

// Thirty game minutes from an empty save: through the menu, the daily reward and the
// selection into the claw, and machine 1 done.
TEST(Autoplay, ThirtyGameMinutesFromAnEmptySaveCompleteMachineOne) {
  TempDir dir;
  Played p = autoplay(dir, 1800, 1);
  ASSERT_EQ(p.run.status, 0) << p.run.err.substr(0, 4000);
  // The message is evaluated only on failure, so front() is not called on an empty list.
  EXPECT_TRUE(p.errors.empty()) << p.errors.front();
  for (const char* step : {"claim the daily reward", "play", "pick machine 1", "drop", "close the reveal panel",
                           "machine 1 complete: next"})
    EXPECT_TRUE(said(p, step)) << step;
  ASSERT_FALSE(p.decisions.empty());
  // Starting from 0 makes the first decision due within 60 s as well. After one at 100 s, the next
  // may come at 160 s but not at 161 s.
  double last = 0;
  for (auto& [t, d] : p.decisions) {
    EXPECT_LE(t - last, 60) << "no decision from " << last << " s to " << t << " s (" << d << ")";
    last = t;
  }
  EXPECT_NE(p.run.err.find("autoplay: status at 1800.00 s"), std::string::npos);
  // A second run of the binary reads the save the first one left in the same folder.
  auto key = runGame({"prefs", "--data-dir", dir.str(), "get", "button2"});
  EXPECT_EQ(key.out, "1\n") << "machine 2 is open: machine 1 was completed";
}

TEST(Autoplay, TheSameSeedPlaysTheSameGame) {
  // Separate folders, so the second game does not start from the first one's progress.
  TempDir a, b;
  Played one = autoplay(a, 400, 5), two = autoplay(b, 400, 5);
  // Without a minimum, two runs that decided nothing would compare equal and pass.
  ASSERT_GT(one.decisions.size(), 10u);
  EXPECT_EQ(one.decisions, two.decisions);
}

// In a window a real press or key ends the attract mode; the autoplay's own events do not.
TEST(Autoplay, APlayersPressTakesOver) {
  testing_support::LogCapture log;
  struct Case {
    eng::InputEvent::Type type;
    bool takesOver;
  } cases[] = {{eng::InputEvent::Down, true}, {eng::InputEvent::KeyDown, true}, {eng::InputEvent::Back, true},
               {eng::InputEvent::Move, false}, {eng::InputEvent::Up, false}};
  for (const Case& c : cases) {
    // A new engine and autoplay for each case, so an earlier takeover or queued event cannot
    // affect the next.
    eng::Engine e;
    app::Autoplay ap;
    e.input().push({eng::InputEvent::Down, {1, 1}});  // queued before the platform's turn
    // Marks where the player's events begin. The Down queued before it must not count, which the
    // Move and Up cases prove by staying active.
    size_t before = e.input().queued().size();
    e.input().push({c.type, {5, 5}});
    ap.checkTakeOver(e, before);
    EXPECT_EQ(ap.active(), !c.takesOver) << int(c.type);
  }
  EXPECT_TRUE(log.has(eng::log::Level::Info, "autoplay: a player took over"));
}

}  // namespace
