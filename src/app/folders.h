// Where the desktop game keeps the save and its regenerable cache, by the XDG base
// directory rules: XDG_DATA_HOME and XDG_CACHE_HOME when they are absolute paths, else
// ~/.local/share and ~/.cache under an absolute HOME. Anything else (unset, empty or
// relative) counts as not set, so nothing lands in the folder the game was started from.
#pragma once
#include <optional>
#include <string>

namespace app {

struct Environment {
  std::optional<std::string> home, dataHome, cacheHome;  // HOME, XDG_DATA_HOME, XDG_CACHE_HOME
  static Environment current();
};

// The data folder without --data-dir: DATA/Clawhatch/clawhatch/ (the folder SDL's pref path
// names, so saves made before stay where they are); none without a usable base.
std::optional<std::string> defaultDataDir(const Environment& env);
// The raster cache: CACHE/clawhatch; none without a usable base.
std::optional<std::string> defaultCacheDir(const Environment& env);

// The one line the game and the prefs command give when there is no data folder to use.
extern const char* const kNoDataDir;

}  // namespace app
