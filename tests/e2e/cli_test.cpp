// The game binary's command line, exit statuses, logs and the prefs command.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace {

using Args = std::vector<std::string>;

// Runs the binary with short argument lists and compares status and text. words() and operator+
// build the lists, d() adds the test's own data folder, and run() returns this pair. The expected
// statuses are 0 for success, 1 for a scene that fails to load, 2 for a bad command line, script
// or prefs value, and 3 for a script step that fails while playing.
struct Outcome {
  int status;
  std::string out;  // stdout and stderr together
};

// The words of a command line written with single spaces.
Args words(const std::string& line) {
  // There is no quoting: an empty argument or one containing a space cannot be written this way,
  // and needs an Args list.
  Args out;
  std::istringstream in(line);
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// The left list is taken by value, so neither operand changes. Order is kept, which matters for
// "prefs": it has to come before --data-dir.
Args operator+(Args a, const Args& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

Outcome run(const Args& args, const std::string& assets = std::string(CLAWHATCH_TEST_DATA) + "/e2e") {
  testing_support::RunOptions o;
  o.mergeStderr = true;
  testing_support::RunResult r = testing_support::runGame(args, assets, o);
  EXPECT_FALSE(r.timedOut);
  return {r.status, r.out};
}

class Cli : public ::testing::Test {
 protected:
  // The same folder on every call, so successive runs in one test share the save and the log file.
  Args d() const { return {"--data-dir", tmp.str()}; }
  std::string write(const std::string& name, const std::string& text) { return tmp.write(name, text); }
  testing_support::TempDir tmp{"clawhatch-cli"};
  const std::filesystem::path& dir = tmp.path();
};

TEST_F(Cli, ExitStatuses) {
  // The build list holds two scenes, so 2 is the first index past the end and -1 lies just before
  // the start. Broken is a known scene with a bad field, hence status 1 and not 2.
  struct Case {
    std::string args;
    int status;
    const char* says;
  } cases[] = {
      {"--headless --quit-after 0.5", 0, "scene loaded: Plain"},
      {"--bogus", 2, "unknown option --bogus"},
      {"--fixed-dt zero", 2, "--fixed-dt"},
      {"--clock yesterday", 2, "--clock"},
      {"--headless --script /nonexistent/s.txt", 2, "cannot be read"},
      {"--headless --scene Broken --quit-after 1", 1, "assets/scenes/broken.json: Main Camera: field \"orthographicSize\""},
      {"--headless --scene Nowhere", 2, "--scene: unknown scene \"Nowhere\" (the build list has Plain, Broken, or 0 to 1)"},
      {"--headless --scene 2", 2, "--scene: unknown scene \"2\""},
      {"--headless --scene -1", 2, "--scene: unknown scene \"-1\""},
  };
  for (auto& c : cases) {
    Outcome r = run(d() + words(c.args));
    EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.out;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << c.args << "\n" << r.out;
  }
}

TEST_F(Cli, ScriptStepsThatCannotRunFailWithStatusThree) {
  for (const char* step : {"0.1 click Hidden", "0.1 click Nobody", "0.1 dump /nonexistent/dir/x.json"}) {
    // The later quit ends the run with status 0 if the step is wrongly accepted, so the check
    // fails instead of waiting for a timeout.
    std::string s = write("s.txt", std::string(step) + "\n5 quit\n");
    Outcome r = run(d() + Args{"--headless", "--script", s});
    EXPECT_EQ(r.status, 3) << step << "\n" << r.out;
  }
  // An unknown verb is a mistake in the script itself, so the status is 2, not the 3 of a step
  // that fails when its time comes.
  std::string bad = write("bad.txt", "1 jump\n");
  EXPECT_EQ(run(d() + Args{"--headless", "--script", bad}).status, 2);
}

TEST_F(Cli, DumpAndQuitFromAScriptAndTheLogFile) {
  auto dump = (dir / "tree.json").string();
  // The script quits at 0.6 s, well before the 10 s given on the command line, so the dump at 0.5
  // s must be written by then.
  std::string s = write("s.txt", "# a comment\n0.5 dump " + dump + "\n0.6 quit\n");
  Outcome r = run(d() + Args{"--headless", "--script", s, "--quit-after", "10"});
  ASSERT_EQ(r.status, 0) << r.out;
  std::ifstream in(dump);
  std::stringstream ss;
  ss << in.rdbuf();
  EXPECT_NE(ss.str().find("\"path\": \"Box\""), std::string::npos);
  std::ifstream log(dir / "clawhatch.log");
  std::stringstream ls;
  ls << log.rdbuf();
  EXPECT_NE(ls.str().find("[info] scene loaded: Plain"), std::string::npos);
  // --log-level error hides info lines.
  Outcome quiet = run(d() + words("--headless --quit-after 0.1 --log-level error"));
  EXPECT_EQ(quiet.out.find("[info]"), std::string::npos) << quiet.out;
}

TEST_F(Cli, PrefsCommandEditsTheSave) {
  EXPECT_EQ(run(Args{"prefs"} + d() + words("set CoinsTotalAmount 250")).status, 0);
  EXPECT_EQ(run(Args{"prefs"} + d() + words("set-string LastRewardTime 2026-12-22T08:30:00")).status, 0);
  // Output is compared whole: any log line mixed into it would fail this.
  EXPECT_EQ(run(Args{"prefs"} + d() + words("get CoinsTotalAmount")).out, "250\n");
  EXPECT_EQ(run(Args{"prefs"} + d() + words("get Missing")).out, "0\n");
  EXPECT_EQ(run(Args{"prefs"} + d() + words("list")).out, "CoinsTotalAmount=250\nLastRewardTime=2026-12-22T08:30:00\n");
  EXPECT_EQ(run(Args{"prefs"} + d() + words("delete CoinsTotalAmount")).status, 0);
  // The refused value must leave the save alone; the last list shows that the deleted key has not
  // come back.
  EXPECT_EQ(run(Args{"prefs"} + d() + words("set CoinsTotalAmount lots")).status, 2);
  EXPECT_EQ(run(Args{"prefs"} + d() + words("list")).out, "LastRewardTime=2026-12-22T08:30:00\n");
}

}  // namespace
