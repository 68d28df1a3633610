// The house stand-in for the secondary ad SDK: initialisation, the loading interstitial and
// banner views, filled by house adverts. Every notification comes from a main-thread timer
// at its game time (a real SDK delivers initialisation, load results, paid, impression,
// closed and failed-to-open on a thread of its own; the game's handlers allow that). Calls
// come from the main thread (eng::assertMainThread).
#pragma once
#include <atomic>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "sdk/house/scheduler.h"
#include "sdk/house/screen.h"
#include "sdk/house/simulation.h"
#include "sdk/secondary_ads.h"

namespace sdk::house {

class HouseBanner;

class HouseSecondary final : public SecondaryAds, public std::enable_shared_from_this<HouseSecondary> {
 public:
  static constexpr const char* kNetwork = "House Ads";

  HouseSecondary(AdScreen& screen, const Simulation& sim);
  ~HouseSecondary() override;
  // Main thread, before the engine goes: drops the timers and lets go of the screen.
  void shutdown();
  void tick(double now) { scheduler_.tick(now); }

  void initialize(InitDone done) override;
  void loadInterstitial(const std::string& adUnit, const AdRequest& request, LoadDone done) override;
  std::shared_ptr<BannerView> createBanner(const std::string& adUnit, AdSize size, AdPosition position) override;

  // What happened, for tests and drawing.
  int initializeCalls() const { return initializeCalls_; }
  int interstitialLoads() const { return interstitialLoads_; }
  int interstitialShows() const { return interstitialShows_; }
  size_t liveBanners() const;
  std::vector<BannerSnapshot> visibleBanners() const;

  // For its adverts.
  Scheduler& scheduler() { return scheduler_; }
  bool present(FullScreenAd ad);  // main thread
  bool roll(double chance);
  bool takeDisplayFailure();
  void forget(const HouseBanner* b);
  bool networkReady() const { return networkReady_; }
  const Simulation& sim() const { return sim_; }

 private:
  Scheduler scheduler_;
  AdScreen* screen_;
  Simulation sim_;
  std::thread::id mainThread_;
  std::atomic<bool> initStarted_{false}, networkReady_{false};
  std::atomic<int> initializeCalls_{0}, interstitialLoads_{0}, interstitialShows_{0}, serial_{0};
  std::atomic<int> displayFailuresLeft_;
  std::mt19937 rng_;
  std::vector<std::shared_ptr<HouseBanner>> banners_;
  int bannerThemes_ = 0;
};

}  // namespace sdk::house
