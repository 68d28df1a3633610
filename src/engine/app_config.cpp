/*
 * Reads the app's JSON settings, checks them strictly and keeps the result for the current asset
 * root. read() gives either a fully accepted config or the defaults with an error text, never a
 * mix. appConfig() calls it again only when the root changes.
 */
#include "engine/app_config.h"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/asset_root.h"
#include "engine/engine.h"
#include "engine/json_file.h"
#include "engine/runtime.h"
#include "engine/threads.h"

namespace eng {
namespace {

AppConfig read(const std::string& root) {
  AppConfig c;
  const std::string shown = "assets/config/app.json";
  std::string path = root + "/config/app.json";
  std::error_code ec;
  // A missing file is no error: the defaults come back with found still false. Passing ec keeps
  // exists() from throwing.
  if (!std::filesystem::exists(path, ec)) return c;
  c.found = true;
  nlohmann::json j;
  // Starts from a new AppConfig, so values already taken from the file are dropped.
  auto fail = [&](const std::string& why) {
    AppConfig bad;
    bad.found = true;
    bad.error = why;
    return bad;
  };
  if (!readJson(path, j, c.error, shown)) return fail(c.error);
  if (!j.is_object()) return fail(shown + ": expects {\"applicationIdentifier\": ..., \"storeURL\": ...}");
  for (auto& [k, v] : j.items()) {
    if (k == "textScale") {
      // Anything but a number turns into 0, which the next check refuses. The three accepted sizes
      // are exact in binary, so comparing them directly works.
      double t = v.is_number() ? v.get<double>() : 0;
      if (t != 1 && t != 1.25 && t != 1.5) return fail(shown + ": \"textScale\" expects 1, 1.25 or 1.5");
      c.textScale = float(t);
      continue;
    }
    if (k == "dailyRewardsDebug") {
      if (!v.is_boolean()) return fail(shown + ": \"dailyRewardsDebug\" expects true or false");
      continue;
    }
    if (k != "applicationIdentifier" && k != "storeURL") return fail(shown + ": unknown key \"" + k + "\"");
    if (!v.is_string()) return fail(shown + ": \"" + k + "\" expects a string");
  }
  // The loop has checked the types by now, so these get calls cannot throw on a wrong one.
  if (j.contains("dailyRewardsDebug")) c.dailyRewardsDebug = j["dailyRewardsDebug"].get<bool>();
  if (j.contains("applicationIdentifier")) {
    c.applicationIdentifier = j["applicationIdentifier"].get<std::string>();
    if (c.applicationIdentifier.empty()) return fail(shown + ": \"applicationIdentifier\" must not be empty");
  }
  if (j.contains("storeURL")) c.storeURL = j["storeURL"].get<std::string>();
  return c;
}

}  // namespace

AppConfig appConfig() {
  struct Read {
    std::string root;
    AppConfig config;
    bool loaded = false;
  };
  // These names refer to the stored record, so assigning to them below updates the cache.
  auto& [root, config, loaded] = runtime().get<Read>();
  std::string r = assetRoot();
  assertMainThread("eng::appConfig");
  // A refused file is cached as well, so it is not read again under the same root.
  if (!loaded || root != r) {
    config = read(r);
    root = r;
    loaded = true;
  }
  return config;
}

}  // namespace eng
