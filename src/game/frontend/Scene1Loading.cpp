/*
 * Fills a bar in two chained tweens, both owned by this component so that one kill(this) stops
 * either. onEnable starts the first half, its completion calls ComplateLoading for the second, and
 * that one's completion switches the object off.
 */
#include "game/frontend/Scene1Loading.h"

#include "engine/device.h"
#include "engine/engine.h"
#include "engine/ui/image.h"
#include "game/ads/MediationSdk.h"
#include "game/ads/OrvelAdHandler.h"

namespace game {

void showLoadingPicture(eng::Image* img, bool on) {
  if (!img) return;
  img->setEnabled(on);
  img->go().setActive(on);
}

void Scene1Loading::describe(eng::Fields& f) {
  f.field("fillBar", fillBar);
  f.field("loading", loading);
  f.field("loadingAd", loadingAd);
  f.op("ComplateLoading", [this] { ComplateLoading(); });
}

void Scene1Loading::setFill(float v) {
  if (fillBar) fillBar->setFillAmount(v);
}

void Scene1Loading::onEnable() {
  setFill(0);
  if (eng::device::internetReachable()) {
    showLoadingPicture(loadingAd.get(), true);
    showLoadingPicture(loading.get(), false);
  }
  FillBarFilling();
  OrvelAdHandler::showMREC();
}

// A cover switched off part-way leaves no tween behind and no rectangle up; shown again,
// it starts over from an empty bar.
void Scene1Loading::onDisable() {
  eng::engine().tweens().kill(this);
  OrvelAdHandler::hideMREC();
}

void Scene1Loading::FillBarFilling() {
  eng::Tweens& tw = eng::engine().tweens();
  // Ends a fill still running, which would otherwise write the bar alongside this one.
  tw.kill(this);
  eng::Ref<Scene1Loading> self(this);
  tw.value(this, lifeToken(), 0, 0.5f, kHalfTime, [self](float v) { if (self) self->setFill(v); })
      .setEase(eng::Ease::Linear)
      .onComplete([self] {
        if (!self) return;
        // The second half starts before the interstitial is asked for, so a missing MediationSdk
        // instance does not hold the cover up.
        self->ComplateLoading();
        if (MediationSdk* ads = MediationSdk::instance()) ads->ShowInterstitial();
      });
}

void Scene1Loading::ComplateLoading() {
  // Starts from the bar's present fill: 0.5 to 1 over 2 s is 0.25 a second. Without a bar the
  // timing still runs and hides the cover.
  float from = fillBar ? fillBar->fillAmount : 0.5f;
  eng::Ref<Scene1Loading> self(this);
  eng::engine()
      .tweens()
      .value(this, lifeToken(), from, 1, kHalfTime, [self](float v) { if (self) self->setFill(v); })
      .setEase(eng::Ease::Linear)
      .onComplete([self] {
        if (!self) return;
        OrvelAdHandler::hideMREC();
        self->go().setActive(false);
      });
}

}  // namespace game
