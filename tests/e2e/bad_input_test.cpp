// The binary against a bad command line, bad scripts and bad configuration files: a clear
// message and the documented exit status, never a signal or a hang.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/options.h"
#include "support/print.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace {

// The limit turns a run that hangs into a failed check of timedOut instead of a stuck test
// program.
testing_support::RunOptions within30s() {
  testing_support::RunOptions o;
  o.timeoutSeconds = 30;
  return o;
}

using testing_support::RunResult;
using testing_support::TempDir;

const std::string kAssets = std::string(CLAWHATCH_TEST_DATA) + "/e2e";

// One run of the binary. Status and message are both compared, so a run that is refused for
// another reason than the one meant still fails the test.
struct CliCase {
  std::string name;
  std::vector<std::string> args;  // after --data-dir DIR; "SCRIPT" is replaced by a script file
  std::string script;             // its text
  int status;
  std::string says;
};
// GoogleTest finds this by argument type; without it a failing case is printed as raw bytes.
void PrintTo(const CliCase& c, std::ostream* os) { *os << c.name; }

// Some rows sit on both sides of a limit: 0.0001 seconds runs and 0.00001 does not, the last
// nanosecond of 2261 runs and 2262 is refused. An accepted row needs --quit-after, or the game
// would run until the time limit. Script messages count comment lines: after "# fine" and a tap,
// the bad drag is s.txt:3. The odd numbers aim at the ranges of the types: 1e-320 is below the
// smallest normal double, 1e-400 below any double above zero, and 1e300 fits a double but not a
// float.
const CliCase kCli[] = {
    {"fixed_dt_too_small", {"--headless", "--fixed-dt", "0.00001"}, "", 2, "--fixed-dt takes seconds from 0.0001 to 1"},
    {"fixed_dt_too_large", {"--headless", "--fixed-dt", "2"}, "", 2, "--fixed-dt takes seconds"},
    {"fixed_dt_subnormal", {"--headless", "--fixed-dt", "4e-320"}, "", 2, "--fixed-dt takes seconds"},
    {"fixed_dt_smallest", {"--headless", "--fixed-dt", "0.0001", "--quit-after", "0.001"}, "", 0, "scene loaded"},
    {"clock_year_9999", {"--headless", "--clock", "9999-01-01T00:00:00"}, "", 2, "--clock takes an ISO-8601 time from the years 1678 to 2261"},
    {"clock_year_1000", {"--headless", "--clock", "1000-06-01T00:00:00Z"}, "", 2, "--clock"},
    {"clock_year_2261", {"--headless", "--clock", "2261-01-01T00:00:00", "--quit-after", "0.1"}, "", 0, "scene loaded"},
    {"clock_last_day", {"--headless", "--clock", "2261-12-31T23:59:59.999999999Z", "--quit-after", "0.1"}, "", 0, "scene loaded"},
    {"clock_past_what_it_holds", {"--headless", "--clock", "2262-04-11T23:47:15Z"}, "", 2, "\"2262-04-11T23:47:15Z\": the year 2262 is outside 1678 to 2261"},
    {"clock_leap_second", {"--headless", "--clock", "2016-12-31T23:59:60Z"}, "", 2, "a leap second (:60)"},
    {"clock_offset_24", {"--headless", "--clock", "2026-12-22T08:30:00+24:00"}, "", 2, "the offset \"+24:00\" is past 23:59"},
    {"clock_offset_no_colon", {"--headless", "--clock", "2026-12-22T08:30:00+0100"}, "", 2, "with a colon"},
    {"clock_lowercase_z", {"--headless", "--clock", "2026-12-22T08:30:00z"}, "", 2, "capital \"Z\""},
    {"clock_ten_fraction_digits", {"--headless", "--clock", "2026-12-22T08:30:00.1234567890Z"}, "", 2, "more than 9 fraction digits"},
    {"empty_script", {"--headless", "--script", ""}, "", 2, "--script needs a value (it was empty)"},
    {"empty_scene", {"--headless", "--scene", ""}, "", 2, "--scene needs a value"},
    {"empty_clock", {"--headless", "--clock", ""}, "", 2, "--clock needs a value"},
    {"empty_data_dir", {"--headless", "--quit-after", "0.1"}, "", 2, "--data-dir needs a value"},
    {"script_is_a_directory", {"--headless", "--script", "DIR"}, "", 2, "is a directory"},
    {"script_subnormal_coordinate", {"--headless", "--script", "SCRIPT"}, "0 tap 1e-320 5\n1 quit\n", 2, "s.txt:1: number \"1e-320\" is out of range"},
    {"script_coordinate_beyond_float", {"--headless", "--script", "SCRIPT"}, "# fine\n0 tap 100 100\n0.5 drag 1 1 1e300 1 1\n", 2, "s.txt:3: number \"1e300\" is out of range"},
    {"script_time_underflows", {"--headless", "--script", "SCRIPT"}, "1e-400 quit\n", 2, "s.txt:1: time \"1e-400\" is out of range"},
    {"script_time_too_late", {"--headless", "--script", "SCRIPT"}, "1e300 quit\n", 2, "s.txt:1: time \"1e300\" is out of range"},
    {"script_negative_drag_time", {"--headless", "--script", "SCRIPT"}, "0 drag 1 1 2 2 -1\n", 2, "s.txt:1: drag takes its seconds last"},
};

class BadCommandLines : public ::testing::TestWithParam<CliCase> {};

TEST_P(BadCommandLines, ExitWithTheDocumentedStatus) {
  const CliCase& c = GetParam();
  TempDir dir("clawhatch-cli");
  std::vector<std::string> args;
  // --data-dir is added to each command line, so the row that tests an empty one is picked by its
  // name; renaming that row means changing this line.
  if (c.name == "empty_data_dir") args = {"--data-dir", ""};
  else args = {"--data-dir", dir.str()};
  for (const std::string& a : c.args) {
    // The temporary folder is known only at run time, hence the placeholders. The script's fixed
    // name is what the expected "s.txt:1" refers to.
    if (a == "SCRIPT") args.push_back(dir.write("s.txt", c.script));
    else if (a == "DIR") args.push_back(dir.str());
    else args.push_back(a);
  }
  RunResult r = testing_support::runGame(args, kAssets, within30s());
  EXPECT_EQ(r.signal, 0) << r.all();
  EXPECT_FALSE(r.timedOut);
  EXPECT_EQ(r.status, c.status) << r.all();
  EXPECT_NE(r.all().find(c.says), std::string::npos) << r.all();
}

INSTANTIATE_TEST_SUITE_P(Cases, BadCommandLines, ::testing::ValuesIn(kCli), testing_support::ByName{});

TEST(CommandLine, HelpGoesToStdoutWithStatusZero) {
  // No --data-dir is passed: these flags have to answer without one.
  for (const char* flag : {"--help", "-h"}) {
    RunResult r = testing_support::runGame({flag}, kAssets);
    EXPECT_EQ(r.status, 0) << flag;
    // rfind with position 0 matches at the start only, so nothing may be printed before the usage
    // text.
    EXPECT_EQ(r.out.rfind("usage: clawhatch", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("--fixed-dt SECONDS"), std::string::npos);
    EXPECT_EQ(r.err, "") << flag;
  }
  for (const char* flag : {"--version", "-V"}) {
    RunResult r = testing_support::runGame({flag}, kAssets);
    EXPECT_EQ(r.status, 0) << flag;
    EXPECT_EQ(r.out, app::versionText()) << flag;
    EXPECT_EQ(r.err, "") << flag;
  }
  RunResult bad = testing_support::runGame({"--nope"}, kAssets);
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.out, "") << "usage after a mistake goes to stderr";
  EXPECT_NE(bad.err.find("usage: clawhatch"), std::string::npos);
}

// A copy of the e2e assets with one configuration file replaced.
struct ConfigCase {
  std::string name;
  std::string file;
  std::string text;
  std::string says;
};
void PrintTo(const ConfigCase& c, std::ostream* os) { *os << c.name; }

// In ads_truncated the cut text also has a key the configuration does not know, but parsing comes
// before the key check, so the message is about the JSON. The last row writes a file below
// scenes/build.json, which makes that path a folder.
const ConfigCase kConfig[] = {
    {"app_not_json", "config/app.json", "{\"applicationIdentifier\": ", "assets/config/app.json: not valid JSON"},
    {"app_wrong_type", "config/app.json", R"({"applicationIdentifier": 7})", "assets/config/app.json: \"applicationIdentifier\" expects a string"},
    {"app_number_overflow", "config/app.json", R"({"storeURL": "x", "v": 1e999})", "assets/config/app.json: number overflow"},
    {"app_text_scale", "config/app.json", R"({"textScale": 3})", "assets/config/app.json: \"textScale\" expects 1, 1.25 or 1.5"},
    {"ads_not_an_object", "config/ads.json", "[]", "ads configuration: assets/config/ads.json must hold a JSON object"},
    {"ads_misspelt_key", "config/ads.json", R"({"simulate": {"appOpen": {"fillrate": 1}}})",
     "ads configuration: assets/config/ads.json: unknown key /simulate/appOpen/fillrate"},
    {"ads_unknown_top_key", "config/ads.json", R"({"BanerID": "x"})", "ads configuration: assets/config/ads.json: unknown key /BanerID"},
    {"ads_truncated", "config/ads.json", R"({"mediation": {"sdkKey": "abc)", "ads configuration: assets/config/ads.json: not valid JSON"},
    {"sprites_bad_ppu", "sprites/sprites.json", R"({"a.svg": {"ppu": -1}})", "assets/sprites/sprites.json: \"a.svg\": \"ppu\""},
    {"build_list_directory", "scenes/build.json/x", "", "assets/scenes/build.json: is a directory"},
};

class BadConfigFiles : public ::testing::TestWithParam<ConfigCase> {};

TEST_P(BadConfigFiles, StopTheStartWithOneErrorLine) {
  const ConfigCase& c = GetParam();
  TempDir dir("clawhatch-config");
  // Works on a copy, since the broken file must not reach the shared test assets.
  std::filesystem::copy(kAssets, dir / "assets", std::filesystem::copy_options::recursive);
  // The game's own configuration supplies the files that the case does not replace. Without
  // options copy() fails on a target file that exists, so the e2e assets must not have a config
  // file of the same name.
  std::filesystem::copy(std::string(CLAWHATCH_SOURCE_DIR) + "/assets/config", dir / "assets/config");
  // A folder cannot be made where a file of that name stands.
  if (c.file == "scenes/build.json/x") std::filesystem::remove(dir / "assets/scenes/build.json");
  dir.write("assets/" + c.file, c.text);
  // --quit-after ends a run that wrongly accepts the file, so the mistake shows up in the status
  // below rather than as a timeout.
  RunResult r = testing_support::runGame({"--data-dir", (dir / "data").string(), "--headless", "--quit-after", "1"},
                                         (dir / "assets").string(), within30s());
  EXPECT_EQ(r.signal, 0) << r.all();
  EXPECT_EQ(r.status, 1) << r.all();
  EXPECT_NE(r.err.find("[error] " + c.says), std::string::npos) << r.err;
  size_t lines = 0;
  // Searching again from at + 1 steps past the match just counted. More than one error line would
  // mean that the mistake was reported twice or that another error followed it.
  for (size_t at = r.err.find("[error]"); at != std::string::npos; at = r.err.find("[error]", at + 1)) ++lines;
  EXPECT_EQ(lines, 1u) << r.err;
}

INSTANTIATE_TEST_SUITE_P(Cases, BadConfigFiles, ::testing::ValuesIn(kConfig), testing_support::ByName{});

}  // namespace
