// The ad mediation SDK as the game sees it: app-open adverts, interstitials and rewarded
// videos per ad unit, with load, is-ready and show, and per-format notifications.
//
// Contract for every implementation (the house stand-in, or a real SDK's adapter):
//   - every call is made on the main thread and returns at once;
//   - every notification is delivered on the main thread, never from inside the call that
//     caused it (a reward handler may change scene objects and saved keys).
#pragma once
#include <memory>
#include <string>

#include "sdk/event.h"

namespace sdk {

enum class AdFormat { AppOpen, Interstitial, Rewarded };

// What the SDK tells about one advert (an impression, a load, a display).
struct AdInfo {
  std::string adUnitIdentifier;
  std::string format;       // the SDK's own name of the format
  std::string networkName;  // the ad network that served it
  std::string placement;
  std::string creativeIdentifier;
  double revenue = 0;       // in US dollars, as reported
};

struct AdError {
  int code = 0;
  std::string message;
};

struct Reward {
  std::string label;
  int amount = 0;
};

// Notifications of one format. Handlers receive the ad unit first.
struct MediationEvents {
  Event<const std::string&, const AdInfo&> loaded;
  Event<const std::string&, const AdError&> loadFailed;
  Event<const std::string&, const AdInfo&> displayed;
  Event<const std::string&, const AdError&, const AdInfo&> displayFailed;
  Event<const std::string&, const AdInfo&> hidden;
  Event<const std::string&, const AdInfo&> revenuePaid;
  Event<const std::string&, const Reward&, const AdInfo&> rewardReceived;  // rewarded only
};

class AdMediation {
 public:
  virtual ~AdMediation() = default;

  // Given before initialize(); never logged in full.
  virtual void setSdkKey(const std::string& key) = 0;
  // Starts initialisation; `initialized` is raised once it has finished.
  virtual void initialize() = 0;
  virtual bool isInitialized() const = 0;
  Event<> initialized;

  virtual MediationEvents& events(AdFormat format) = 0;
  virtual void loadAd(AdFormat format, const std::string& adUnit) = 0;
  virtual bool isAdReady(AdFormat format, const std::string& adUnit) const = 0;
  // No placement, no custom data: the game uses none.
  virtual void showAd(AdFormat format, const std::string& adUnit) = 0;
};

}  // namespace sdk
