// The game binary's command line, exit statuses, logs and the prefs command.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include "engine/sha256.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace {

using Args = std::vector<std::string>;

struct Outcome {
  int status;
  std::string out;  // stdout and stderr together
};

// The words of a command line written with single spaces.
Args words(const std::string& line) {
  // Splits at white space, so an argument that is empty or contains a space cannot be written this
  // way; paths are passed as separate Args.
  Args out;
  std::istringstream in(line);
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

Args operator+(Args a, const Args& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Merging the streams means that an exact comparison of out also proves that no log or error line
// was printed.
Outcome run(const Args& args, const std::string& assets = std::string(CLAWHATCH_TEST_DATA) + "/e2e") {
  testing_support::RunOptions o;
  o.mergeStderr = true;
  testing_support::RunResult r = testing_support::runGame(args, assets, o);
  EXPECT_FALSE(r.timedOut);
  return {r.status, r.out};
}

class Cli : public ::testing::Test {
 protected:
  Args d() const { return {"--data-dir", tmp.str()}; }
  std::string write(const std::string& name, const std::string& text) { return tmp.write(name, text); }
  // Must be declared before dir, which refers into it: members are initialised in the order of
  // declaration. GoogleTest makes a new fixture for each test, so no test sees another's save.
  testing_support::TempDir tmp{"clawhatch-cli"};
  const std::filesystem::path& dir = tmp.path();
};

// The name Broken is in the build list, so the command line is right and the bad field in its file
// gives status 1, while the unknown Nowhere gives 2. Indexes count from 0, so with two scenes 2 is
// the first one refused. The -1 row also shows that a value with a leading dash is read as the
// scene and not as an option.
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

// These steps parse but fail when they run, hence 3. The later quit ends a run that carries on
// after the failure. An unknown verb such as jump makes the script itself invalid, which gives 2.
TEST_F(Cli, ScriptStepsThatCannotRunFailWithStatusThree) {
  for (const char* step : {"0.1 click Hidden", "0.1 click Nobody", "0.1 dump /nonexistent/dir/x.json"}) {
    std::string s = write("s.txt", std::string(step) + "\n5 quit\n");
    Outcome r = run(d() + Args{"--headless", "--script", s});
    EXPECT_EQ(r.status, 3) << step << "\n" << r.out;
  }
  std::string bad = write("bad.txt", "1 jump\n");
  EXPECT_EQ(run(d() + Args{"--headless", "--script", bad}).status, 2);
}

TEST_F(Cli, DumpAndQuitFromAScriptAndTheLogFile) {
  auto dump = (dir / "tree.json").string();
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

// The runs share one save, so their order matters. Outputs are compared whole, with the newline,
// and a missing key reads as 0. The last list shows that the refused "set" wrote nothing: the
// deleted CoinsTotalAmount has not come back.
TEST_F(Cli, PrefsCommandEditsTheSave) {
  EXPECT_EQ(run(Args{"prefs"} + d() + words("set CoinsTotalAmount 250")).status, 0);
  EXPECT_EQ(run(Args{"prefs"} + d() + words("set-string LastRewardTime 2026-12-22T08:30:00")).status, 0);
  EXPECT_EQ(run(Args{"prefs"} + d() + words("get CoinsTotalAmount")).out, "250\n");
  EXPECT_EQ(run(Args{"prefs"} + d() + words("get Missing")).out, "0\n");
  EXPECT_EQ(run(Args{"prefs"} + d() + words("list")).out, "CoinsTotalAmount=250\nLastRewardTime=2026-12-22T08:30:00\n");
  EXPECT_EQ(run(Args{"prefs"} + d() + words("delete CoinsTotalAmount")).status, 0);
  EXPECT_EQ(run(Args{"prefs"} + d() + words("set CoinsTotalAmount lots")).status, 2);
  EXPECT_EQ(run(Args{"prefs"} + d() + words("list")).out, "LastRewardTime=2026-12-22T08:30:00\n");
}

// Reads make no file beside the store (no -wal or -shm where there were none), and still
// see what a program that has the store open in WAL has committed but not checkpointed.
TEST_F(Cli, PrefsReadsCreateNoFileAndSeeAnOpenWriter) {
  ASSERT_EQ(run(Args{"prefs"} + d() + words("set CoinsTotalAmount 250")).status, 0);
  auto names = [&] {
    std::vector<std::string> out;
    for (auto& e : std::filesystem::directory_iterator(tmp.path())) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  };
  const std::vector<std::string> before = names();
  // The baseline: SQLite deletes the -wal and -shm files when the last connection closes, so just
  // the store is left after a write.
  ASSERT_EQ(before, std::vector<std::string>{"prefs.sqlite"});
  for (const char* read : {"list", "get CoinsTotalAmount", "get Missing"}) {
    SCOPED_TRACE(read);
    EXPECT_EQ(run(Args{"prefs"} + d() + words(read)).status, 0);
    EXPECT_EQ(names(), before);
  }
  // Another program holds the store open with a change still in its -wal.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((tmp.path() / "prefs.sqlite").c_str(), &db), SQLITE_OK);
  // Keeps SQLite from copying the change into the main file by itself, so the new value has to be
  // read from the -wal.
  sqlite3_exec(db, "PRAGMA wal_autocheckpoint=0", nullptr, nullptr, nullptr);
  ASSERT_EQ(sqlite3_exec(db, "UPDATE prefs SET int_value = 275 WHERE key = 'CoinsTotalAmount'", nullptr, nullptr,
                         nullptr),
            SQLITE_OK)
      << sqlite3_errmsg(db);
  // WAL mode is recorded in the database file, so this plain connection uses it too. If the change
  // were not in the -wal, the reads below would prove nothing; with it there, a reader of the main
  // file alone would print 250.
  ASSERT_TRUE(std::filesystem::exists(tmp.path() / "prefs.sqlite-wal"));
  EXPECT_EQ(run(Args{"prefs"} + d() + words("get CoinsTotalAmount")).out, "275\n");
  EXPECT_EQ(run(Args{"prefs"} + d() + words("list")).out, "CoinsTotalAmount=275\n");
  // Closed after the reads, as closing the last connection moves the -wal into the main file and
  // deletes it.
  sqlite3_close(db);
}

// A backup moves the saved progress between data folders; a damaged or hostile one is
// refused in one line with status 2 and the save stays as it was.
TEST_F(Cli, PrefsExportAndImportABackup) {
  Args from = {"--data-dir", (dir / "from").string()}, to = {"--data-dir", (dir / "to").string()};
  // Six keys are set and five exported: Nonsense is not a key the backup knows, so it is named and
  // left out.
  for (const char* set : {"set CoinsTotalAmount 480", "set Hat2 1", "set button3 1", "set LastReward 2",
                          "set-string LastRewardTime 2027-01-03T08:00:00.0000000+00:00", "set Nonsense 4"})
    ASSERT_EQ(run(Args{"prefs"} + from + words(set)).status, 0) << set;
  std::string file = (dir / "progress.json").string();
  Outcome ex = run(Args{"prefs"} + from + Args{"export", file});
  EXPECT_EQ(ex.status, 0) << ex.out;
  EXPECT_NE(ex.out.find("prefs: left out \"Nonsense\""), std::string::npos) << ex.out;
  EXPECT_NE(ex.out.find("prefs: wrote 5 key(s) to " + file), std::string::npos) << ex.out;

  ASSERT_EQ(run(Args{"prefs"} + to + words("set CoinsTotalAmount 7")).status, 0);
  // Hat9 is not in the backup, so its absence from the restored list shows that an import replaces
  // the save and does not merge into it.
  ASSERT_EQ(run(Args{"prefs"} + to + words("set Hat9 1")).status, 0);
  const std::string before = run(Args{"prefs"} + to + words("list")).out;
  std::string text = tmp.read("progress.json");
  // Replaces the first match. If the text is not found, replace() throws on npos and the test
  // fails instead of importing an unchanged file.
  auto changed = [&](const std::string& from, const std::string& to) {
    std::string t = text;
    t.replace(t.find(from), from.size(), to);
    return t;
  };
  // Edited with the checksum made anew, as someone who knows the format would.
  auto resigned = [](const std::string& t) {
    // The checksum covers the compact dump without the sha256 field, with keys in sorted order, so
    // the layout written by dump(1) does not matter. With the old checksum the import would stop
    // there and not reach the checks of keys and values.
    nlohmann::json doc = nlohmann::json::parse(t);
    doc.erase("sha256");
    doc["sha256"] = eng::sha256Hex(doc.dump());
    return doc.dump(1);
  };
  // "newer" keeps its old checksum and still gets the version message, so the version has to be
  // checked first. "too large" adds 71680 spaces, which leave the JSON valid, so it is the limit
  // of 65536 bytes that refuses it.
  struct Case {
    const char* name;
    std::string text;
    const char* says;
  } cases[] = {
      {"damaged", changed("480", "999999"), "its checksum does not match: the file was changed or damaged"},
      {"hostile", resigned(changed("\"Hat2\"", "\"Hat2'; DROP TABLE prefs; --\"")), "it holds an unknown key"},
      {"out of range", resigned(changed("\"Hat2\": 1", "\"Hat2\": 5")), "\"Hat2\" holds 5, outside 0..1"},
      {"newer", changed("\"version\": 1", "\"version\": 7"), "it was made by a newer version of the game"},
      {"too large", text + std::string(70 * 1024, ' '), "the file is larger than the 64 KB limit"},
      {"not JSON", text.substr(0, text.size() / 2), "it is not a backup (not valid JSON"},
  };
  for (auto& c : cases) {
    std::string bad = write(std::string(c.name) + ".json", c.text);
    Outcome r = run(Args{"prefs"} + to + Args{"import", bad});
    EXPECT_EQ(r.status, 2) << c.name << "\n" << r.out;
    EXPECT_TRUE(r.out.starts_with("prefs: cannot import " + bad + ": " + c.says)) << c.name << "\n" << r.out;
    EXPECT_TRUE(r.out.ends_with("; the save is unchanged\n")) << c.name << "\n" << r.out;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << c.name << "\n" << r.out;
    EXPECT_EQ(run(Args{"prefs"} + to + words("list")).out, before) << c.name;
  }
  // /dev/zero has no end, so reading it whole before checking the limit would not finish; "." is a
  // folder.
  for (const char* missing : {"/nonexistent/progress.json", "/dev/zero", "."})
    EXPECT_EQ(run(Args{"prefs"} + to + Args{"import", missing}).status, 2) << missing;
  EXPECT_EQ(run(Args{"prefs"} + to + Args{"export", "/nonexistent/dir/progress.json"}).status, 2);
  EXPECT_EQ(run(Args{"prefs"} + to + words("list")).out, before);

  Outcome im = run(Args{"prefs"} + to + Args{"import", file});
  EXPECT_EQ(im.status, 0) << im.out;
  EXPECT_NE(im.out.find("prefs: restored 5 key(s) from " + file + " (made "), std::string::npos) << im.out;
  // Sorted by byte value, so the capitals come before button3. Coins are 480 from the backup and
  // not the 7 set before.
  const std::string restored =
      "CoinsTotalAmount=480\nHat2=1\nLastReward=2\nLastRewardTime=2027-01-03T08:00:00.0000000+00:00\nbutton3=1\n";
  EXPECT_EQ(run(Args{"prefs"} + to + words("list")).out, restored);
  // Exported again, the same keys and values.
  std::string again = (dir / "again.json").string();
  ASSERT_EQ(run(Args{"prefs"} + to + Args{"export", again}).status, 0);
  ASSERT_EQ(run(Args{"prefs"} + Args{"--data-dir", (dir / "third").string(), "import", again}).status, 0);
  EXPECT_EQ(run(Args{"prefs"} + Args{"--data-dir", (dir / "third").string()} + words("list")).out, restored);
}

// The settings' restore as a player makes it: the backup of another data folder, picked in the
// documents folder, replaces the save and the game starts again from the start-up screen.
TEST_F(Cli, RestoreInTheGameStartsANewRunOverTheBackup) {
  Args from = {"--data-dir", (dir / "from").string()};
  ASSERT_EQ(run(Args{"prefs"} + from + words("set CoinsTotalAmount 1234")).status, 0);
  ASSERT_EQ(run(Args{"prefs"} + from + words("set Hat5 1")).status, 0);
  std::filesystem::create_directories(dir / "docs");
  ASSERT_EQ(run(Args{"prefs"} + from + Args{"export", (dir / "docs/clawhatch-progress-2027-01-01.json").string()}).status, 0);
  ASSERT_EQ(run(Args{"prefs"} + d() + words("set CoinsTotalAmount 3")).status, 0);
  // Each click opens the panel that holds the next button, so the steps have to keep their order;
  // quit at 6 leaves three seconds for the restart.
  std::string s = write("s.txt",
                        "1 click Canvas/MenuButton\n1.5 click Canvas/MenuTable/SettingButton\n"
                        "2 click Canvas/SettingPopUp/BackupButton\n"
                        "2.5 click Canvas/SettingPopUp/ProgressPopUp/ProgressPanel/RestoreButton\n"
                        "3 click Canvas/SettingPopUp/RestorePopUp/RestorePanel/ReplaceButton\n6 quit\n");
  // Points the game at a documents folder with a single backup, so the restore offers that one and
  // not the user's own files.
  testing_support::RunOptions o({{"XDG_DOCUMENTS_DIR", (dir / "docs").string()}});
  o.mergeStderr = true;
  auto r = testing_support::runGame(d() + Args{"--headless", "--seed", "1", "--scene", "ClawMachine", "--script", s},
                                    "", o);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("progress: restored 2 key(s) from clawhatch-progress-2027-01-01.json; starting again\n"
                       "[info] playing again"), std::string::npos) << r.out;
  // The run began in ClawMachine, so loading StartUp comes from the restart.
  EXPECT_NE(r.out.find("scene loaded: StartUp"), std::string::npos) << r.out;
  // Read after the game has quit, so coins written back from the old run would show up here.
  EXPECT_EQ(run(Args{"prefs"} + d() + words("list")).out, "CoinsTotalAmount=1234\nHat5=1\n");
}

}  // namespace
