// The secondary ad SDK as the game sees it: initialisation, full-screen interstitials
// (load, can-show, show, destroy) and banner views of a standard or custom size.
//
// Threads: calls may come from any thread except show(), which is made on the main
// thread. Notifications may arrive on another thread (initialisation, load results,
// paid, impression, closed, failed to open) or on the main thread (opened, clicked);
// handlers must be safe either way.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/enum_names.h"
#include "sdk/event.h"

namespace sdk {

// Where a banner view sits on the screen.
enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };
ENG_ENUM_NAMES(AdPosition, Center, "Top", "Bottom", "TopLeft", "TopRight", "BottomLeft", "BottomRight", "Center")

// Sizes in the SDK's units (density units): 360 span the short side of the game area.
struct AdSize {
  int width = 320, height = 50;
  static AdSize Banner() { return {320, 50}; }
  bool operator==(const AdSize&) const = default;
};

struct AdRequest {};  // no targeting, no extras

struct LoadAdError {
  int code = 0;
  std::string message;
};

struct AdValue {
  int64_t valueMicros = 0;  // revenue in millionths of the currency unit
  std::string currencyCode;
};

// Per-network state reported when initialisation completes.
struct AdapterStatus {
  std::string network;
  bool ready = false;
  std::string description;
};
using InitializationStatus = std::vector<AdapterStatus>;

class InterstitialAd {
 public:
  virtual ~InterstitialAd() = default;
  virtual bool canShowAd() const = 0;
  virtual void show() = 0;
  virtual void destroy() = 0;
  virtual std::string responseInfo() const = 0;

  Event<const AdValue&> paid;
  Event<> impressionRecorded;
  Event<> clicked;
  Event<> fullScreenContentOpened;
  Event<> fullScreenContentClosed;
  Event<const LoadAdError&> fullScreenContentFailed;
};

class BannerView {
 public:
  virtual ~BannerView() = default;
  virtual void loadAd(const AdRequest& request) = 0;  // a loaded banner shows itself
  virtual void show() = 0;
  virtual void hide() = 0;
  virtual void destroy() = 0;
  virtual AdSize size() const = 0;
  virtual AdPosition position() const = 0;

  Event<> loaded;
  Event<const LoadAdError&> loadFailed;
};

class SecondaryAds {
 public:
  virtual ~SecondaryAds() = default;
  using InitDone = std::function<void(const InitializationStatus&)>;
  using LoadDone = std::function<void(std::shared_ptr<InterstitialAd> ad, const LoadAdError* error)>;

  // Completes later, possibly on another thread. It may never complete.
  virtual void initialize(InitDone done) = 0;
  // Exactly one of ad and error is set when done runs (possibly on another thread).
  virtual void loadInterstitial(const std::string& adUnit, const AdRequest& request, LoadDone done) = 0;
  // The SDK keeps the view on screen until destroy(), whoever holds the handle.
  virtual std::shared_ptr<BannerView> createBanner(const std::string& adUnit, AdSize size,
                                                   AdPosition position) = 0;
};

const char* positionName(AdPosition p);
// False when name is not one of "Top", "Bottom", "TopLeft", "TopRight", "BottomLeft",
// "BottomRight", "Center".
bool parsePosition(const std::string& name, AdPosition& out);

}  // namespace sdk
