// The game's command line by the usual conventions (--opt=value, --version, a help line per
// option), and the folders the desktop game picks by the XDG rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>

#include "app/folders.h"
#include "app/options.h"
#include "support/options_text.h"
#include "support/print.h"

namespace {

using testing_support::optionsText;

// One command line's outcome flattened to text, so two ways of writing the same options compare as
// plain strings. The options text is filled in even when the parse was refused, so it means
// something only where ok is true.
struct Parsed {
  bool ok;
  std::string options, error;
};

// Each call starts from a fresh Options, so nothing carries over between parses and parse({})
// gives the text of the defaults.
Parsed parse(const std::vector<std::string>& args) {
  app::Options o;
  std::string error;
  bool ok = app::parseOptions(args, o, error);
  return {ok, optionsText(o), error};
}

// A valid value for every option that takes one; an option added without one here fails.
const std::map<std::string, std::string> kSample = {
    {"--data-dir", "/tmp/save"}, {"--fixed-dt", "0.02"},  {"--seed", "7"},
    {"--scene", "MainMenu"},     {"--script", "a.txt"},   {"--quit-after", "90"},
    {"--clock", "2026-12-22T08:30:00+01:00"},             {"--log-level", "error"},
    {"--ads", "ads.json"},
};

TEST(CommandLine, EveryOptionTakingAValueTakesItAfterAnEqualsSign) {
  // Driven by the program's own option table, so a new option is tested without touching this
  // loop. Flags have no argument and are skipped.
  for (const app::OptionSpec& opt : app::optionSpecs()) {
    if (!opt.argument) continue;
    auto sample = kSample.find(opt.name);
    // Has to stop the test here, since the lines below read through the iterator.
    ASSERT_NE(sample, kSample.end()) << opt.name << " has no sample value in this test";
    Parsed joined = parse({std::string(opt.name) + "=" + sample->second});
    Parsed apart = parse({opt.name, sample->second});
    EXPECT_TRUE(joined.ok) << opt.name << ": " << joined.error;
    EXPECT_EQ(joined.options, apart.options) << opt.name;
    // Without this, a value dropped by both forms would still compare equal. It also means a
    // sample must differ from its option's default.
    EXPECT_NE(joined.options, parse({}).options) << opt.name << " changed nothing";
    // Checks and error texts are the same both ways.
    Parsed badJoined = parse({std::string(opt.name) + "="});
    // An equals sign with nothing after it is a value that is empty, and is worded apart from a
    // value that is missing: "--clock" as the last word gives "--clock needs a value", without the
    // part in brackets.
    EXPECT_FALSE(badJoined.ok) << opt.name;
    EXPECT_EQ(badJoined.error, std::string(opt.name) + " needs a value (it was empty)");
  }
}

// A non-empty error makes this a refusal and leaves same unused; an empty one means the args must
// parse and match same.
struct Case {
  std::string name;
  std::vector<std::string> args;
  std::vector<std::string> same;  // a command line meaning the same (when the args are fine)
  std::string error;              // else the error
};

void PrintTo(const Case& c, std::ostream* os) {
  for (const auto& a : c.args) *os << a << ' ';
}

class CommandLineCase : public ::testing::TestWithParam<Case> {};

TEST_P(CommandLineCase, ParsesOrRefusesWithOneMessage) {
  const Case& c = GetParam();
  Parsed got = parse(c.args);
  // Refusals leave before the comparison below, because their same list is empty and would stand
  // for the defaults.
  if (!c.error.empty()) {
    EXPECT_FALSE(got.ok);
    EXPECT_EQ(got.error, c.error);
    return;
  }
  EXPECT_TRUE(got.ok) << got.error;
  EXPECT_EQ(got.options, parse(c.same).options);
}

// The name ends at the first equals sign, so "--scene=a=b" carries the value "a=b" and "--=3" is
// an unknown option named "--". Words are taken left to right: "--version --bogus" parses, while
// "--bogus --version" is refused at its first word. A flag refuses even an empty value, so
// "--offline=" says it takes no value rather than that it needs one.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineCase,
    ::testing::Values(
        Case{"value_holding_equals", {"--scene=a=b"}, {"--scene", "a=b"}, ""},
        Case{"value_starting_with_dashes", {"--script=--x"}, {"--script", "--x"}, ""},
        Case{"joined_and_apart_mixed", {"--seed=3", "--fixed-dt", "0.5", "--headless"},
             {"--headless", "--seed", "3", "--fixed-dt=0.5"}, ""},
        Case{"later_wins", {"--seed=1", "--seed=2"}, {"--seed", "2"}, ""},
        Case{"short_version", {"-V"}, {"--version"}, ""},
        Case{"short_help", {"-h"}, {"--help"}, ""},
        // --help and --version end the parse: what follows is not looked at.
        Case{"version_first", {"--version", "--bogus"}, {"--version"}, ""},
        Case{"prefs_data_dir_joined", {"prefs", "--data-dir=/tmp/s", "list"}, {"prefs", "--data-dir", "/tmp/s", "list"}, ""},
        Case{"bad_value_joined", {"--seed=x"}, {}, "--seed takes a non-negative integer"},
        Case{"range_joined", {"--fixed-dt=2"}, {}, "--fixed-dt takes seconds from 0.0001 to 1"},
        Case{"flag_given_a_value", {"--headless=1"}, {}, "--headless takes no value"},
        Case{"flag_given_an_empty_value", {"--offline="}, {}, "--offline takes no value"},
        Case{"version_given_a_value", {"--version=2"}, {}, "--version takes no value"},
        Case{"unknown_joined", {"--sped=2"}, {}, "unknown option --sped"},
        Case{"unknown_short", {"-v"}, {}, "unknown option -v"},
        Case{"bare_dashes_with_a_value", {"--=3"}, {}, "unknown option --"},
        Case{"error_before_version", {"--bogus", "--version"}, {}, "unknown option --bogus"},
        Case{"value_missing_at_the_end", {"--clock"}, {}, "--clock needs a value"},
        Case{"prefs_empty_data_dir", {"prefs", "--data-dir=", "list"}, {}, "--data-dir needs a value (it was empty)"}),
    testing_support::ByName());

// After the command word every word is the command's, even one that reads like an option.
TEST(CommandLine, PrefsTakesItsDataFolderOnlyBeforeTheCommandWord) {
  app::Options o;
  std::string error;
  // The same option stands on both sides of the command word. Since a later value wins among
  // options, reading the second one as an option would turn the folder into /x.
  ASSERT_TRUE(app::parseOptions({"prefs", "--data-dir=/a", "set-string", "K", "--data-dir=/x"}, o, error)) << error;
  EXPECT_EQ(o.dataDir, "/a");
  EXPECT_EQ(o.prefsArgs, (std::vector<std::string>{"set-string", "K", "--data-dir=/x"}));
}

// One line per option: its names, its argument and what it does, with a default where it has one.
TEST(CommandLine, HelpHasALinePerOptionWithItsArgumentAndDefault) {
  // The default data folder is passed in, so the expected text does not depend on the home folder
  // of whoever runs the test.
  std::string help = app::helpText("/home/p/.local/share/Clawhatch/clawhatch/");
  // The option lines come after the synopsis.
  std::istringstream lines(help.substr(help.find("\n\n")));
  std::vector<std::string> optionLines;
  // An option line is indented by at least two spaces and its first other character is a dash. The
  // npos check comes before the indexing, so a line of nothing but spaces is passed over.
  for (std::string line; std::getline(lines, line);)
    if (line.starts_with("  ") && line.find_first_not_of(' ') != std::string::npos &&
        line[line.find_first_not_of(' ')] == '-')
      optionLines.push_back(line);
  EXPECT_EQ(optionLines.size(), app::optionSpecs().size()) << help;
  for (const app::OptionSpec& opt : app::optionSpecs()) {
    // An option without a short name gets four spaces, the width of "-h, ", which keeps the long
    // names in one column. The two spaces searched for after the head stop a name from matching a
    // longer one that begins with it.
    std::string head = std::string(opt.shortName ? opt.shortName : "") + (opt.shortName ? ", " : "    ") + opt.name;
    if (opt.argument) head += std::string(" ") + opt.argument;
    auto line = std::find_if(optionLines.begin(), optionLines.end(),
                             [&](const std::string& l) { return l.starts_with("  " + head + "  "); });
    ASSERT_NE(line, optionLines.end()) << head << "\n" << help;
    if (opt.argument) {
      EXPECT_NE(line->find("(default: "), std::string::npos) << *line;
    }
  }
  EXPECT_NE(help.find("--data-dir DIR  "), std::string::npos);
  EXPECT_NE(help.find("(default: /home/p/.local/share/Clawhatch/clawhatch/)"), std::string::npos) << help;
  // An empty folder means none could be chosen, and the help gives the reason in place of a path.
  EXPECT_NE(app::helpText("").find("(default: none, as neither XDG_DATA_HOME nor HOME is set)"), std::string::npos);
  EXPECT_EQ(app::versionText().rfind("clawhatch ", 0), 0u);
}

// The environment lists HOME, then the XDG data and cache folders. No value there is an unset
// variable; no value in data or cache means no folder is chosen.
struct Folders {
  std::string name;
  app::Environment env;
  std::optional<std::string> data, cache;
};

void PrintTo(const Folders& c, std::ostream* os) { *os << c.name; }

class FolderChoice : public ::testing::TestWithParam<Folders> {};

// The environment is an argument, so the variables of the test process are never changed. Paths
// are compared exactly: the data folder ends in a slash and the cache folder does not.
TEST_P(FolderChoice, FollowsTheBaseDirectoryRules) {
  const Folders& c = GetParam();
  EXPECT_EQ(app::defaultDataDir(c.env), c.data);
  EXPECT_EQ(app::defaultCacheDir(c.env), c.cache);
}

using S = std::optional<std::string>;
const S none = std::nullopt;

// Each folder is settled on its own, so a cache can be found where no data folder is. Slashes at
// the end of a base are folded into one: "/cache/" gives "/cache/clawhatch", and a home of "/"
// gives "/.cache/clawhatch" with a single leading slash.
INSTANTIATE_TEST_SUITE_P(
    Cases, FolderChoice,
    ::testing::Values(
        Folders{"home_only", {S("/home/p"), none, none}, S("/home/p/.local/share/Clawhatch/clawhatch/"),
                S("/home/p/.cache/clawhatch")},
        Folders{"xdg_over_home", {S("/home/p"), S("/data"), S("/cache/")}, S("/data/Clawhatch/clawhatch/"),
                S("/cache/clawhatch")},
        Folders{"xdg_without_home", {none, S("/data"), S("/cache")}, S("/data/Clawhatch/clawhatch/"),
                S("/cache/clawhatch")},
        // Relative or empty values are not used: nothing lands in the folder the game started in.
        Folders{"relative_xdg_falls_back_to_home", {S("/home/p"), S("data"), S("./c")},
                S("/home/p/.local/share/Clawhatch/clawhatch/"), S("/home/p/.cache/clawhatch")},
        Folders{"empty_xdg_falls_back_to_home", {S("/home/p"), S(""), S("")},
                S("/home/p/.local/share/Clawhatch/clawhatch/"), S("/home/p/.cache/clawhatch")},
        Folders{"trailing_slashes", {S("/home/p//"), none, none}, S("/home/p/.local/share/Clawhatch/clawhatch/"),
                S("/home/p/.cache/clawhatch")},
        Folders{"root_home", {S("/"), none, none}, S("/.local/share/Clawhatch/clawhatch/"), S("/.cache/clawhatch")},
        Folders{"nothing", {none, none, none}, none, none},
        Folders{"empty_home", {S(""), none, none}, none, none},
        Folders{"relative_home", {S("home"), S("rel"), S("rel")}, none, none},
        Folders{"only_a_cache", {none, none, S("/cache")}, none, S("/cache/clawhatch")}),
    testing_support::ByName());

}  // namespace
