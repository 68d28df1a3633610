/*
 * Builds the default save and cache folders from an Environment, which current() reads from the
 * process and a caller may also fill by hand. Both go through under(), which tries the XDG value
 * first and then HOME plus a suffix.
 */
#include "app/folders.h"

#include <cstdlib>

namespace app {
namespace {

std::optional<std::string> variable(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::optional<std::string>(v) : std::nullopt;
}

// A base folder the rules accept: an absolute path, without its trailing slashes.
std::optional<std::string> base(const std::optional<std::string>& v) {
  // A variable that is set but empty arrives here as "" and is refused like an unset one.
  if (!v || v->empty() || v->front() != '/') return std::nullopt;
  std::string dir = *v;
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  // The root becomes "", so HOME=/ gives "/.cache" and not "//.cache"; "/home/a//" becomes
  // "/home/a".
  return dir == "/" ? std::string() : dir;
}

std::optional<std::string> under(const std::optional<std::string>& xdg, const std::optional<std::string>& home,
                                 const char* homeSuffix) {
  if (auto b = base(xdg)) return b;
  if (auto h = base(home)) return *h + homeSuffix;
  return std::nullopt;
}

}  // namespace

const char* const kNoDataDir =
    "no folder for the save: neither XDG_DATA_HOME nor HOME is set to an absolute path; give one with --data-dir DIR";

Environment Environment::current() {
  return {variable("HOME"), variable("XDG_DATA_HOME"), variable("XDG_CACHE_HOME")};
}

std::optional<std::string> defaultDataDir(const Environment& env) {
  auto b = under(env.dataHome, env.home, "/.local/share");
  if (!b) return std::nullopt;
  return *b + "/Clawhatch/clawhatch/";
}

std::optional<std::string> defaultCacheDir(const Environment& env) {
  auto b = under(env.cacheHome, env.home, "/.cache");
  if (!b) return std::nullopt;
  return *b + "/clawhatch";
}

}  // namespace app
