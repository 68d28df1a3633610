// The command line of the game binary.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

struct Options {
  std::string dataDir;  // empty: SDL's pref path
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
  bool help = false;     // print the usage to stdout and exit 0
  bool offline = false; // no reachability, and no advert fills
  // The game's own quit leaves a "Thanks for playing" screen; a tap plays again (the
  // browser's behaviour, where a page cannot close; a hidden option for tests).
  bool endScreen = false;
  bool prefsCommand = false;
  std::vector<std::string> prefsArgs;
};

extern const char* const kUsage;
constexpr double kMinFixedDt = 1e-4, kMaxFixedDt = 1;

// False with a message for a bad command line (the game exits with status 2).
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
