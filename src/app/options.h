// The command line of the game binary.
#pragma once
#include <optional>
#include <string>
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

}  // namespace app
