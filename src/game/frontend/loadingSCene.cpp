#include "game/frontend/loadingSCene.h"

#include "engine/device.h"
#include "engine/engine.h"
#include "engine/ui/image.h"
#include "game/ads/OrvelAdHandler.h"
#include "game/frontend/flow.h"
#include "game/state/GameManager.h"

namespace game {

namespace {
constexpr float kHalf = 2.0f;

void showImage(const eng::Ref<eng::Image>& img, bool on) {
  if (eng::Image* i = img.get()) i->go().setActive(on);
}
}  // namespace

void loadingSCene::describe(eng::Fields& f) {
  f.field("fillBar", fillBar);
  f.field("loading", loading);
  f.field("loadingAd", loadingAd);
  f.op("ComplateLoading", [this] { ComplateLoading(); });
}

// The truck toy turns the screen and every route out of it passes through here. Turned as
// the scene loads, so its first frame is drawn upright: start comes a frame later.
void loadingSCene::awake() { flow::forceOrientation(eng::Display::Orientation::Portrait); }

void loadingSCene::start() {
  flow::setCameraAspect();
  if (eng::device::internetReachable()) {
    showImage(loadingAd, true);
    showImage(loading, false);
  }
  FillBarFilling();
  OrvelAdHandler::showMREC();
}

void loadingSCene::FillBarFilling() {
  eng::Image* bar = fillBar.get();
  if (!bar) return;
  bar->setFillAmount(0);
  eng::Ref<loadingSCene> self(this);
  flow::fill(*bar, 0.5f, kHalf, [self] {
    if (!self) return;
    self->ComplateLoading();
    OrvelAdHandler::LoadingSceneBreak();
  });
}

void loadingSCene::ComplateLoading() {
  eng::Image* bar = fillBar.get();
  if (!bar) return;
  flow::fill(*bar, 1.0f, kHalf, [] {
    OrvelAdHandler::hideMREC();
    eng::engine().loadScene(GameManager::Instance().sceneNumber);
  });
}

}  // namespace game
