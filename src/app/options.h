// The command line of the game binary.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

struct Options {
  std::string dataDir;  // empty: the user's data folder (app/folders.h)
  bool headless = false;
  bool autoplay = false;  // the game plays itself through pointer events
  std::optional<double> fixedDt;
  std::optional<unsigned long long> seed;
  std::string scene;    // name or build index; empty: index 0
  std::string script;
  std::optional<double> quitAfter;
  std::string clock;    // ISO-8601
  std::string logLevel = "info";
  std::string ads;      // advert test settings merged over the configuration
  bool help = false;     // print the help to stdout and exit 0
  bool version = false;  // print the version to stdout and exit 0
  bool offline = false; // no reachability, and no advert fills
  // The game's own quit leaves a "Thanks for playing" screen; a tap plays again (the
  // browser's behaviour, where a page cannot close; for tests on the desktop).
  bool endScreen = false;
  bool prefsCommand = false;
  std::vector<std::string> prefsArgs;
};

// One option of the game's command line: "--name", an optional short form ("-V"), the
// argument's name (null for a flag) and what it does with its default, as --help shows it.
struct OptionSpec {
  const char* name;
  const char* shortName;
  const char* argument;
  const char* help;
  // Sets the option in Options from its value (empty for a flag); false with the error.
  std::function<bool(Options&, const std::string&, std::string&)> apply;
};

// Every option the parser knows, in the order --help lists them.
const std::vector<OptionSpec>& optionSpecs();

// The synopsis printed after a command-line error.
extern const char* const kUsage;
// --help: the synopsis, then one line per option with its argument and default;
// dataDirDefault is the folder the save goes to without --data-dir (empty: there is none).
std::string helpText(const std::string& dataDirDefault);
// --version: "clawhatch 1.0.0".
std::string versionText();

constexpr double kMinFixedDt = 1e-4, kMaxFixedDt = 1;

// False with a message for a bad command line (the game exits with status 2). An option
// taking a value reads it from the next word or after '=' ("--seed=3"); a flag given a
// value is an error.
bool parseOptions(const std::vector<std::string>& args, Options& out, std::string& error);

// A page address's query ("?seed=1&offline&script=journeys/a.txt", the '?' optional) into the
// same options: the keys seed, clock, scene, script, fixed-dt, quit-after and log-level take a
// value, offline and autoplay none; names and values are percent-decoded ('+' is a space).
// Each pair goes through parseOptions in order, so checks and error texts are the command
// line's; any other key ("unknown option KEY"), a value on a flag and a bad escape are
// errors too. script is a file of the page's own site by a relative path (no scheme, host,
// leading '/', '.' or '..' step, backslash, '?', '#' or control character), which the page
// has fetched into the virtual file system at that same path under the folder the game
// starts in.
bool parseQuery(std::string_view query, Options& out, std::string& error);

}  // namespace app
