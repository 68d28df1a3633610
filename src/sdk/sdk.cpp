#include "sdk/sdk.h"

#include <fstream>
#include <optional>
#include <set>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/asset_root.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/json_file.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/threads.h"
#include "sdk/house/standins.h"

namespace sdk {

struct Config::Doc {
  nlohmann::json json;
};

namespace {

// Set before the first engine and read by the stand-ins on the main thread.
struct Settings {
  std::string dataDir;
  // Must stay an object: merging a patch that is not an object replaces the whole document.
  nlohmann::json patch = nlohmann::json::object();  // test settings, merged in order
  std::string loadedRoot;
  std::string loadError;  // why config/ads.json was refused
  bool loaded = false;
  Config config;
  Backends backends;
};
Settings& settings() { return eng::runtime().get<Settings>(); }

// Every key the configuration may hold, as JSON pointers; a pointer ending in "/" is an
// object whose keys are listed too. Anything else is refused, as scene files refuse an
// unknown field: a misspelt key would otherwise be silently ignored.
bool knownKey(const std::string& pointer) {
  static const std::set<std::string, std::less<>> known = [] {
    std::set<std::string, std::less<>> k = {
        "/moreFunURL", "/rectPosition", "/width", "/height", "/bannerPosition", "/bannerPosition2", "/RectID",
        "/BannerID", "/twoBanner", "/BannerID2", "/LoadingID", "/mediationSdkKey", "/AppOpenID", "/InterstitialID",
        "/RewardedID", "/simulate/", "/simulate/seed", "/simulate/mediation/", "/simulate/mediation/init",
        "/simulate/mediation/initLatency", "/simulate/secondary/", "/simulate/secondary/init",
        "/simulate/secondary/initLatency", "/simulate/analytics/", "/simulate/analytics/dependencyStatus",
        "/simulate/analytics/checkLatency"};
    for (const char* f : {"appOpen", "interstitial", "rewarded", "loadingInterstitial", "banner", "mrec"}) {
      std::string at = std::string("/simulate/") + f;
      k.insert(at + "/");
      for (const char* v : {"loadLatency", "fillRate", "displayFailures", "revenue"}) k.insert(at + "/" + v);
    }
    return k;
  }();
  return known.count(pointer) > 0;
}

// The first key of doc (an object at pointer `at`) that the configuration does not know.
std::optional<std::string> unknownKey(const nlohmann::json& doc, const std::string& at = "") {
  // The trailing slash tells an object from a plain value. For {"simulate": {"appOpen":
  // {"fillrate": 1}}} the walk goes down through "/simulate/" and "/simulate/appOpen/", then finds
  // "/simulate/appOpen/fillrate" neither with nor without the slash and returns that pointer.
  for (auto& [k, v] : doc.items()) {
    std::string p = at + "/" + k;
    if (knownKey(p + "/")) {
      if (!v.is_object()) continue;  // the reader reports a value of the wrong type
      if (auto bad = unknownKey(v, p)) return bad;
    } else if (!knownKey(p)) {
      return p;
    }
  }
  return std::nullopt;
}

bool parseObject(const std::string& text, const std::string& what, nlohmann::json& out, std::string* error) {
  std::string why;
  if (!eng::parseJson(text, out, why, what)) {
    if (error) *error = why;
    return false;
  }
  if (!out.is_object()) {
    if (error) *error = what + " must hold a JSON object";
    return false;
  }
  if (auto bad = unknownKey(out)) {
    if (error) *error = what + ": unknown key " + *bad;
    return false;
  }
  return true;
}

// The value at pointer, or null (missing, or a malformed pointer).
const nlohmann::json* at(const nlohmann::json& doc, const std::string& pointer) {
  // The json_pointer constructor throws on non-empty text without a leading slash, so it has to be
  // inside the try. The result points into doc and lives no longer than it does.
  try {
    nlohmann::json::json_pointer p(pointer);
    return doc.contains(p) ? &doc.at(p) : nullptr;
  } catch (const std::exception&) {
    return nullptr;
  }
}

void wrongType(const std::string& pointer, const char* wanted) {
  eng::log::error("ads configuration: " + pointer + " should be " + wanted + "; using the default");
}

}  // namespace

// ------------------------------------------------------------------ data folder

void setDataDir(const std::string& path) {
  eng::assertMainThread("sdk::setDataDir");
  settings().dataDir = path;
}

std::string dataDir() {
  eng::assertMainThread("sdk::dataDir");
  return settings().dataDir;
}

// ------------------------------------------------------------------ configuration

std::string Config::text(const std::string& pointer, const std::string& fallback) const {
  // doc_ is null in a Config that config() has not filled; every key then reads as its fallback.
  const nlohmann::json* v = doc_ ? at(doc_->json, pointer) : nullptr;
  if (!v) return fallback;
  if (!v->is_string()) return wrongType(pointer, "text"), fallback;
  return v->get<std::string>();
}

double Config::number(const std::string& pointer, double fallback) const {
  const nlohmann::json* v = doc_ ? at(doc_->json, pointer) : nullptr;
  if (!v) return fallback;
  if (!v->is_number()) return wrongType(pointer, "a number"), fallback;
  return v->get<double>();
}

int Config::integer(const std::string& pointer, int fallback) const {
  const nlohmann::json* v = doc_ ? at(doc_->json, pointer) : nullptr;
  if (!v) return fallback;
  if (!v->is_number_integer()) return wrongType(pointer, "a whole number"), fallback;
  // The JSON library stores whole numbers without a minus sign as unsigned, so each kind is
  // compared in its own type. 3000000000 fails the first test and -3000000000 the second; without
  // them get<int>() would silently cut the value to 32 bits.
  if (v->is_number_unsigned() ? v->get<unsigned long long>() > unsigned(INT32_MAX)
                              : v->get<long long>() < INT32_MIN || v->get<long long>() > INT32_MAX)
    return wrongType(pointer, "a 32-bit whole number"), fallback;
  return v->get<int>();
}

bool Config::flag(const std::string& pointer, bool fallback) const {
  const nlohmann::json* v = doc_ ? at(doc_->json, pointer) : nullptr;
  if (!v) return fallback;
  if (!v->is_boolean()) return wrongType(pointer, "true or false"), fallback;
  return v->get<bool>();
}

bool Config::has(const std::string& pointer) const { return doc_ && at(doc_->json, pointer); }

const Config& config() {
  Settings& s = settings();
  eng::assertMainThread("sdk::config");
  std::string root = eng::assetRoot();
  if (s.loaded && s.loadedRoot == root) return s.config;
  nlohmann::json doc = nlohmann::json::object();
  std::string text, error;
  std::string path = root + "/config/ads.json";
  s.loadError.clear();
  std::string why;
  if (!eng::readFile(path, text, &why)) {
    // A missing file is logged but leaves loadError empty, so checkConfig still passes; a file
    // that is there but cannot be read fails it.
    if (why == eng::kNoSuchFile) {
      eng::log::error("ads configuration: " + path + " is missing; adverts use no ad units");
    } else {
      s.loadError = "ads configuration: assets/config/ads.json " + why;
      eng::log::error(s.loadError);
    }
  } else if (!parseObject(text, "assets/config/ads.json", doc, &error)) {
    s.loadError = "ads configuration: " + error;
    eng::log::error(s.loadError);
    // parseObject fills doc before it checks the keys, so a refused document has to be dropped
    // here.
    doc = nlohmann::json::object();
  }
  // Runs even when the file was missing or refused, so test settings work without it. Objects
  // merge key by key: {"simulate": {"banner": {"fillRate": 0}}} changes that one rate and keeps
  // the other values.
  doc.merge_patch(s.patch);
  auto d = std::make_shared<Config::Doc>();
  d->json = std::move(doc);
  s.config.doc_ = std::move(d);
  // Set after a failed read too: the error is logged once instead of at each lookup, and the file
  // is tried again when the asset root or the test settings change.
  s.loaded = true;
  s.loadedRoot = root;
  return s.config;
}

bool checkConfig(std::string* error) {
  config();
  eng::assertMainThread("sdk::checkConfig");
  if (error) *error = settings().loadError;
  return settings().loadError.empty();
}

bool setTestSettings(const std::string& json, std::string* error) {
  nlohmann::json patch = nlohmann::json::object();
  // Parsed before the settings are touched, so refused text leaves the earlier patch in force.
  if (!json.empty() && !parseObject(json, "the advert test settings", patch, error)) return false;
  Settings& s = settings();
  eng::assertMainThread("sdk::setTestSettings");
  if (json.empty()) s.patch = nlohmann::json::object();
  else s.patch.merge_patch(patch);
  s.loaded = false;
  return true;
}

bool loadTestSettings(const std::string& path, std::string* error) {
  std::string text, why;
  if (!eng::readFile(path, text, &why)) {
    if (error) *error = "advert test settings " + path + " " + why;
    return false;
  }
  nlohmann::json patch;
  // This first parse puts the file's path in the error; setTestSettings, which parses the text
  // again, would say just "the advert test settings".
  if (!parseObject(text, path, patch, error)) return false;
  return setTestSettings(text, error);
}

// ------------------------------------------------------------------ the SDKs

void setBackends(Backends b) {
  eng::assertMainThread("sdk::setBackends");
  settings().backends = std::move(b);
}

namespace {
// Returned by value, so the function a caller has picked stays valid while it runs, even if
// setBackends is called meanwhile.
Backends backends() {
  eng::assertMainThread("sdk::backends");
  return settings().backends;
}
}  // namespace

AdMediation& mediation() {
  if (auto f = backends().mediation) return f();
  return house::StandIns::current().mediation();
}

std::shared_ptr<SecondaryAds> secondaryAdsShared() {
  if (auto f = backends().secondaryAds) return f();
  return house::StandIns::current().secondary();
}

std::shared_ptr<AnalyticsSdk> analyticsShared() {
  if (auto f = backends().analytics) return f();
  return house::StandIns::current().analytics();
}

SecondaryAds& secondaryAds() { return *secondaryAdsShared(); }
AnalyticsSdk& analytics() { return *analyticsShared(); }

// ------------------------------------------------------------------ names

const char* positionName(AdPosition p) { return eng::enumName(p, "Bottom"); }
bool parsePosition(const std::string& name, AdPosition& out) { return eng::enumFromName(name, out); }
const char* statusName(DependencyStatus s) { return eng::enumName(s, "unavailable-other"); }
bool parseStatus(const std::string& name, DependencyStatus& out) { return eng::enumFromName(name, out); }

}  // namespace sdk
