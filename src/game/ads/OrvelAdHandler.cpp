/*
 * Looks the service up on every call and keeps no pointer, so it holds nothing that could go
 * stale.
 */
#include "game/ads/OrvelAdHandler.h"

#include "game/ads/MediationSdk.h"
#include "game/state/GameManager.h"

namespace game {

void OrvelAdHandler::ShowMediationInterstitial() {
  if (MediationSdk* s = MediationSdk::instance()) s->ShowInterstitial();
}
void OrvelAdHandler::ShowLoadingInterstitial() {
  if (MediationSdk* s = MediationSdk::instance()) s->ShowLoading();
}
void OrvelAdHandler::ShowOpenAd() {
  if (MediationSdk* s = MediationSdk::instance()) s->ShowOpenAdIfReady();
}
void OrvelAdHandler::showMREC() {
  if (MediationSdk* s = MediationSdk::instance()) s->ShowRectBanner();
}
void OrvelAdHandler::hideMREC() {
  if (MediationSdk* s = MediationSdk::instance()) s->HideRectBanner();
}
void OrvelAdHandler::hideBanner() {
  if (MediationSdk* s = MediationSdk::instance()) s->HideBanner();
}

void OrvelAdHandler::ShowAlternatingInterstitial() {
  GameManager& gm = GameManager::Instance();
  // The flag is changed before the show. Starting from false, three breaks use mediation, loading,
  // mediation and leave it true.
  if (gm.Alternate_AdCall) {
    gm.Alternate_AdCall = false;
    ShowLoadingInterstitial();
  } else {
    gm.Alternate_AdCall = true;
    ShowMediationInterstitial();
  }
}

void OrvelAdHandler::LoadingSceneBreak() {
  GameManager& gm = GameManager::Instance();
  // The skipped break returns before the alternation, so it does not use up either SDK's turn.
  // This method never sets Add_Bool back to false.
  if (!gm.Add_Bool) {
    gm.Add_Bool = true;
    return;
  }
  ShowAlternatingInterstitial();
}

}  // namespace game
