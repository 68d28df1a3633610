// Short advert calls for scenes. Each forwards to the registered ad service and does
// nothing when there is none. The interstitial alternation and the loading-scene gate,
// shared by every interstitial break, live here too.
#pragma once

namespace game {

class OrvelAdHandler {
 public:
  static void ShowMediationInterstitial();  // MediationSdk::ShowInterstitial
  static void ShowLoadingInterstitial();    // MediationSdk::ShowLoading
  static void ShowOpenAd();                 // MediationSdk::ShowOpenAdIfReady
  static void showMREC();                   // MediationSdk::ShowRectBanner
  static void hideMREC();                   // MediationSdk::HideRectBanner
  static void hideBanner();                 // MediationSdk::HideBanner

  // An interstitial break (the level-complete panel, the final buttons): the secondary
  // SDK's loading interstitial and the mediation interstitial take turns on
  // GameManager::Alternate_AdCall, starting with the mediation SDK. The flag flips even
  // when the chosen SDK has nothing ready.
  static void ShowAlternatingInterstitial();
  // The loading scene's half-bar break: the first one after Play (Add_Bool false) only
  // sets Add_Bool; later ones are an alternating break.
  static void LoadingSceneBreak();
};

}  // namespace game
