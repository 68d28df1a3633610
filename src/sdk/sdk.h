// Where the game finds its SDKs, and the settings they run with.
//
//   Data folder ..... setDataDir, dataDir
//   Configuration ... config (assets/config/ads.json with test settings merged over it),
//                     loadTestSettings (--ads FILE), setTestSettings (tests)
//   SDKs ............ mediation, secondaryAds, analytics: the house stand-ins of the current
//                     engine unless a real SDK's adapter was installed with setBackends
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "sdk/analytics.h"
#include "sdk/mediation.h"
#include "sdk/secondary_ads.h"

namespace sdk {

// The folder for files the SDKs write (analytics.jsonl). Call before the first SDK use.
void setDataDir(const std::string& path);
std::string dataDir();

// Read-only view of the merged configuration; values are addressed by JSON pointer
// ("/InterstitialID", "/simulate/interstitial/fillRate"). A value of the wrong type logs
// one error line and reads as the fallback.
class Config {
 public:
  std::string text(const std::string& pointer, const std::string& fallback = "") const;
  double number(const std::string& pointer, double fallback) const;
  int integer(const std::string& pointer, int fallback) const;
  bool flag(const std::string& pointer, bool fallback) const;
  bool has(const std::string& pointer) const;

 private:
  friend const Config& config();
  struct Doc;
  std::shared_ptr<const Doc> doc_;
};
// Reads assets/config/ads.json of the current engine's asset root the first time it is
// asked for (and again after the test settings change).
const Config& config();
// Reads the configuration if it was not yet: false and *error (already logged) when
// config/ads.json is there but unusable.
bool checkConfig(std::string* error);

// Merges a JSON file over the configuration (later files win). False with *error when the
// file cannot be read or is not a JSON object; the settings are then unchanged.
bool loadTestSettings(const std::string& path, std::string* error = nullptr);
// The same from text (tests). Empty text clears every test setting.
bool setTestSettings(const std::string& json, std::string* error = nullptr);

AdMediation& mediation();
SecondaryAds& secondaryAds();
AnalyticsSdk& analytics();
// Shared handles for code that calls back from other threads: hold them weakly.
std::shared_ptr<SecondaryAds> secondaryAdsShared();
std::shared_ptr<AnalyticsSdk> analyticsShared();

// A real SDK's adapter replaces a stand-in here (an empty function keeps the stand-in).
struct Backends {
  std::function<AdMediation&()> mediation;
  std::function<std::shared_ptr<SecondaryAds>()> secondaryAds;
  std::function<std::shared_ptr<AnalyticsSdk>()> analytics;
};
void setBackends(Backends b);

}  // namespace sdk
