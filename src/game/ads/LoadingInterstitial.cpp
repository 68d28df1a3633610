// The secondary SDK's side of the ad service: its initialisation and the loading
// interstitial. Every function here may run on the SDK's thread, while the main thread waits.
#include "engine/log.h"
#include "engine/threads.h"
#include "game/ads/SecondaryState.h"

namespace game {

std::shared_ptr<sdk::InterstitialAd> MediationSdk::Secondary::ad() const {
  eng::assertMainThread("MediationSdk::Secondary::ad");
  return loadingIntAd_;
}

std::shared_ptr<sdk::InterstitialAd> MediationSdk::Secondary::exchange(std::shared_ptr<sdk::InterstitialAd> next) {
  eng::assertMainThread("MediationSdk::Secondary::exchange");
  loadingIntAd_.swap(next);
  return next;
}

void MediationSdk::Secondary::OnInitialised() {
  eng::log::info("Mobile Ads Initialized");
  initSuccess = true;
  RequestLoadingInterstitial();
}

void MediationSdk::Secondary::RequestLoadingInterstitial() {
  if (!initSuccess) return eng::log::info("Mobile Ads Initialization Failed");
  // Destroyed outside the lock: the SDK may call back.
  if (auto old = exchange(nullptr)) old->destroy();
  eng::log::info("Loading Interstitial");
  auto ads = sdk.lock();
  if (!ads) return;
  std::weak_ptr<Secondary> weak = weak_from_this();
  ads->loadInterstitial(LoadingID, sdk::AdRequest{},
                        [weak](std::shared_ptr<sdk::InterstitialAd> ad, const sdk::LoadAdError* error) {
                          if (auto self = weak.lock()) self->OnLoaded(ad, error);
                        });
}

void MediationSdk::Secondary::OnLoaded(const std::shared_ptr<sdk::InterstitialAd>& ad, const sdk::LoadAdError* error) {
  if (error || !ad) {
    eng::log::error(std::string("nterstitial Failed To Load Ad With Error : ") + (error ? error->message : ""));
    retryLoading = true;  // one no-fill must not end this network's turns
    return;
  }
  eng::log::info("Interstitial Loaded With Response : " + ad->responseInfo());
  // Handlers first, so a show on the main thread can never miss its close.
  RegisterEventHandlersInterstitial(ad);
  if (auto replaced = exchange(ad); replaced && replaced != ad) replaced->destroy();
}

void MediationSdk::Secondary::RegisterEventHandlersInterstitial(const std::shared_ptr<sdk::InterstitialAd>& ad) {
  std::weak_ptr<Secondary> weak = weak_from_this();
  ad->paid.add([](const sdk::AdValue& v) {
    eng::log::info("Interstitial Paid " + std::to_string(v.valueMicros) + " " + v.currencyCode + ".");
  });
  ad->impressionRecorded.add([] { eng::log::info("Interstitial Recorded Impression."); });
  ad->clicked.add([] { eng::log::info("Interstitial Was Clicked."); });
  ad->fullScreenContentOpened.add([] { eng::log::info("Interstitial Full Ccreen Content Opened."); });
  ad->fullScreenContentClosed.add([weak] {
    eng::log::info("Interstitial Full Screen Content Closed.");
    if (auto self = weak.lock()) self->RequestLoadingInterstitial();
  });
  ad->fullScreenContentFailed.add([weak](const sdk::LoadAdError& e) {
    eng::log::error("Interstitial Failed To Open Full Screen Content With Error : " + e.message);
    if (auto self = weak.lock()) self->RequestLoadingInterstitial();
  });
}

}  // namespace game
