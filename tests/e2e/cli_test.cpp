// The game binary's command line, exit statuses, logs and the prefs command.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

struct Outcome {
  int status;
  std::string out;  // stdout and stderr together
};

Outcome run(const std::string& args, const std::string& assets = std::string(CLAWHATCH_TEST_DATA) + "/e2e") {
  std::string cmd = "CLAWHATCH_ASSETS='" + assets + "' '" + CLAWHATCH_BINARY + "' " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  std::array<char, 4096> buf;
  while (size_t n = fread(buf.data(), 1, buf.size(), p)) out.append(buf.data(), n);
  int st = pclose(p);
  return {WIFEXITED(st) ? WEXITSTATUS(st) : -1, out};
}

class Cli : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("clawhatch-cli-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::string d() const { return " --data-dir '" + dir.string() + "' "; }
  std::string write(const std::string& name, const std::string& text) {
    auto p = dir / name;
    std::ofstream(p) << text;
    return p.string();
  }
  std::filesystem::path dir;
};

TEST_F(Cli, ExitStatuses) {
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
      {"--headless --scene Nowhere", 1, "unknown scene \"Nowhere\""},
  };
  for (auto& c : cases) {
    Outcome r = run(d() + c.args);
    EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.out;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << c.args << "\n" << r.out;
  }
}

TEST_F(Cli, ScriptStepsThatCannotRunFailWithStatusThree) {
  for (const char* step : {"0.1 click Hidden", "0.1 click Nobody", "0.1 dump /nonexistent/dir/x.json"}) {
    std::string s = write("s.txt", std::string(step) + "\n5 quit\n");
    Outcome r = run(d() + "--headless --script " + s);
    EXPECT_EQ(r.status, 3) << step << "\n" << r.out;
  }
  std::string bad = write("bad.txt", "1 jump\n");
  EXPECT_EQ(run(d() + "--headless --script " + bad).status, 2);
}

TEST_F(Cli, DumpAndQuitFromAScriptAndTheLogFile) {
  auto dump = (dir / "tree.json").string();
  std::string s = write("s.txt", "# a comment\n0.5 dump " + dump + "\n0.6 quit\n");
  Outcome r = run(d() + "--headless --script " + s + " --quit-after 10");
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
  Outcome quiet = run(d() + "--headless --quit-after 0.1 --log-level error");
  EXPECT_EQ(quiet.out.find("[info]"), std::string::npos) << quiet.out;
}

TEST_F(Cli, PrefsCommandEditsTheSave) {
  EXPECT_EQ(run("prefs" + d() + "set CoinsTotalAmount 250").status, 0);
  EXPECT_EQ(run("prefs" + d() + "set-string LastRewardTime 2026-12-22T08:30:00").status, 0);
  EXPECT_EQ(run("prefs" + d() + "get CoinsTotalAmount").out, "250\n");
  EXPECT_EQ(run("prefs" + d() + "get Missing").out, "0\n");
  EXPECT_EQ(run("prefs" + d() + "list").out, "CoinsTotalAmount=250\nLastRewardTime=2026-12-22T08:30:00\n");
  EXPECT_EQ(run("prefs" + d() + "delete CoinsTotalAmount").status, 0);
  EXPECT_EQ(run("prefs" + d() + "set CoinsTotalAmount lots").status, 2);
  EXPECT_EQ(run("prefs" + d() + "list").out, "LastRewardTime=2026-12-22T08:30:00\n");
}

}  // namespace
