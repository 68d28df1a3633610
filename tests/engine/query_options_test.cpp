// Options from a page address's query: the same options, checks and error texts as the
// command line, with percent-decoding; keys the address may not set are errors.
#include <gtest/gtest.h>

#include <sstream>

#include "app/options.h"
#include "support/options_text.h"
#include "support/print.h"

namespace {

using testing_support::optionsText;

// Runs app::parseQuery in two table-driven suites. The first gives each query beside a command
// line, parses both with separate Options and compares success, error text and, when both succeed,
// the options as text; parseOptions is thus the yardstick and no expected value is written down.
// The second holds queries that must fail and states the exact message for each. The cases share
// no state, so a new rule is usually covered by adding a row to one table.
struct Same {
  std::string name, query;
  // One element per word, without a program name. A key lacking its value is a lone "--seed" with
  // nothing after it.
  std::vector<std::string> args;  // the command line that means the same
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Same;
// failures then show the query.
void PrintTo(const Same& c, std::ostream* os) { *os << c.query; }

class QueryAsCommandLine : public ::testing::TestWithParam<Same> {};

TEST_P(QueryAsCommandLine, GivesTheSameOptionsOrTheSameError) {
  const Same& c = GetParam();
  // Both start from defaults, so an option that neither input sets compares equal.
  app::Options fromQuery, fromArgs;
  std::string queryError, argsError;
  bool queryOk = app::parseQuery(c.query, fromQuery, queryError);
  bool argsOk = app::parseOptions(c.args, fromArgs, argsError);
  EXPECT_EQ(queryOk, argsOk) << queryError << " / " << argsError;
  // Checked on success too, so neither parser may leave a message behind that the other does not.
  EXPECT_EQ(queryError, argsError);
  // After a failure only the messages count; what a failed parse leaves in Options is not pinned
  // down.
  if (queryOk && argsOk) {
    EXPECT_EQ(optionsText(fromQuery), optionsText(fromArgs));
  }
}

// Order of decoding matters: "Main+Menu%2b" must give "Main Menu+", so a plus turns into a space
// before %2b becomes a plus. The clock's zone offset is written %2B01 for the same reason. The
// oversized seed is 2^64, one past the largest unsigned 64-bit number.
INSTANTIATE_TEST_SUITE_P(
    Cases, QueryAsCommandLine,
    ::testing::Values(
        Same{"nothing", "", {}}, Same{"just_the_mark", "?", {}}, Same{"empty_pairs", "?&&seed=3&", {"--seed", "3"}},
        Same{"every_key",
             "?seed=7&clock=2026-12-22T08%3A30%3A00%2B01%3A00&offline&autoplay&scene=MainMenu&script=journeys%2Fa.txt"
             "&fixed-dt=0.02&quit-after=90&log-level=error",
             {"--seed", "7", "--clock", "2026-12-22T08:30:00+01:00", "--offline", "--autoplay", "--scene", "MainMenu",
              "--script", "journeys/a.txt", "--fixed-dt", "0.02", "--quit-after", "90", "--log-level", "error"}},
        Same{"flag_with_empty_value", "offline=&autoplay=", {"--offline", "--autoplay"}},
        Same{"plus_is_a_space", "scene=Main+Menu%2b", {"--scene", "Main Menu+"}},
        Same{"escaped_key", "%73eed=5", {"--seed", "5"}},
        Same{"later_wins", "seed=1&seed=2", {"--seed", "1", "--seed", "2"}},
        Same{"negative_seed", "seed=-1", {"--seed", "-1"}},
        Same{"seed_too_big", "seed=18446744073709551616", {"--seed", "18446744073709551616"}},
        Same{"fixed_dt_out_of_range", "fixed-dt=2", {"--fixed-dt", "2"}},
        Same{"fixed_dt_not_a_number", "fixed-dt=0.01s", {"--fixed-dt", "0.01s"}},
        Same{"quit_after_negative", "quit-after=-1", {"--quit-after", "-1"}},
        Same{"log_level_unknown", "log-level=debug", {"--log-level", "debug"}},
        Same{"no_value", "seed&offline", {"--seed"}}, Same{"empty_value", "scene=", {"--scene", ""}},
        Same{"first_error_wins", "seed=x&fixed-dt=9", {"--seed", "x", "--fixed-dt", "9"}}),
    testing_support::ByName());

// A query refused with a message written out here, instead of one taken from parseOptions.
struct Refused {
  std::string name, query, error;
};

void PrintTo(const Refused& c, std::ostream* os) { *os << c.query; }

// The message does not quote the offending path, so one constant serves every refused script; it
// must match the parser's wording exactly.
const std::string kNotSite = "script names a file of this site by a relative path, such as journeys/a.txt";

class QueryRefused : public ::testing::TestWithParam<Refused> {};

TEST_P(QueryRefused, WithOneMessage) {
  app::Options o;
  std::string error;
  EXPECT_FALSE(app::parseQuery(GetParam().query, o, error));
  EXPECT_EQ(error, GetParam().error);
}

// Pairs are split before decoding: "se%g=1" reports "%g", not "%g=". The path check sees decoded
// text, so "%2e%2e%2Fx.txt" is refused as "../x.txt". "script=a.txt%3Fx=1" ends its key at the
// first equals sign; the second belongs to the value.
INSTANTIATE_TEST_SUITE_P(
    Cases, QueryRefused,
    ::testing::Values(Refused{"unknown_key", "seed=1&sped=2", "unknown option sped"},
                      // What the page itself decides: where the save lives, the window, the end screen.
                      Refused{"data_dir", "data-dir=/tmp", "unknown option data-dir"},
                      Refused{"headless", "headless", "unknown option headless"},
                      Refused{"ads", "ads=x.json", "unknown option ads"},
                      Refused{"help", "help", "unknown option help"},
                      Refused{"prefs", "prefs", "unknown option prefs"},
                      Refused{"dashes", "--seed=1", "unknown option --seed"},
                      Refused{"flag_given_a_value", "offline=1", "--offline takes no value"},
                      Refused{"short_escape", "seed=%4", "the address has a bad escape: %4"},
                      Refused{"escape_at_the_end", "scene=a%", "the address has a bad escape: %"},
                      Refused{"not_hex", "scene=%zz", "the address has a bad escape: %zz"},
                      Refused{"nul", "scene=a%00b", "the address has a bad escape: %00"},
                      Refused{"bad_escape_in_a_key", "se%g=1", "the address has a bad escape: %g"},
                      // A script is a file of the page's own site, by a relative path.
                      Refused{"script_absolute", "script=/etc/passwd", kNotSite},
                      Refused{"script_up", "script=journeys/../../x.txt", kNotSite},
                      Refused{"script_up_escaped", "script=%2e%2e%2Fx.txt", kNotSite},
                      Refused{"script_dot_step", "script=./a.txt", kNotSite},
                      Refused{"script_other_host", "script=//evil.example/a.txt", kNotSite},
                      Refused{"script_scheme", "script=https://evil.example/a.txt", kNotSite},
                      Refused{"script_backslash", "script=a%5C..%5Cb.txt", kNotSite},
                      Refused{"script_query", "script=a.txt%3Fx=1", kNotSite},
                      Refused{"script_folder", "script=journeys/", kNotSite},
                      Refused{"script_empty_step", "script=a//b.txt", kNotSite},
                      Refused{"script_control", "script=a%0Ab.txt", kNotSite}),
    testing_support::ByName());

}  // namespace
