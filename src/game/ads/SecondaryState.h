// What the ad service shares with the secondary SDK's handlers. Those handlers may run on
// the SDK's own thread, even after the service component is gone, so they hold this state
// (weakly) rather than the component: a flag set once, the loaded advert, and the ad unit
// fixed before any SDK thread starts. The SDK's thread runs while the main thread waits for
// it, so the advert needs no lock (eng::assertMainThread).
#pragma once
#include <atomic>
#include <memory>
#include <string>

#include "game/ads/MediationSdk.h"
#include "sdk/secondary_ads.h"

namespace game {

struct MediationSdk::Secondary : std::enable_shared_from_this<Secondary> {
  std::weak_ptr<sdk::SecondaryAds> sdk;
  std::string LoadingID;
  std::atomic<bool> initSuccess{false};
  // Set by a failed load of the loading interstitial; the service takes it on the main
  // thread and asks again after the mediation interstitial's retry delay.
  std::atomic<bool> retryLoading{false};

  std::shared_ptr<sdk::InterstitialAd> ad() const;
  // Swaps the stored advert; returns the one it held.
  std::shared_ptr<sdk::InterstitialAd> exchange(std::shared_ptr<sdk::InterstitialAd> next);

  void OnInitialised();
  void RequestLoadingInterstitial();
  void OnLoaded(const std::shared_ptr<sdk::InterstitialAd>& ad, const sdk::LoadAdError* error);
  void RegisterEventHandlersInterstitial(const std::shared_ptr<sdk::InterstitialAd>& ad);

 private:
  std::shared_ptr<sdk::InterstitialAd> loadingIntAd_;
};

}  // namespace game
