/*
 * Stateless helpers that hand each request on to the engine or GameManager, with null checks
 * gathered here so that screens can pass lookup results straight in.
 */
#include "game/frontend/flow.h"

#include "engine/anim/animator.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/state/GameManager.h"

namespace game::flow {

void routeTo(int n) {
  // Stored before the load, because the loading scene reads this number to know where to go.
  GameManager::Instance().sceneNumber = n;
  eng::engine().loadScene(kLoadingScene);
}

void setCameraAspect(float aspect) {
  if (eng::Camera* cam = eng::engine().mainCamera()) cam->setAspect(aspect);
}

void forceOrientation(eng::Display::Orientation o) { eng::engine().display().orientation = o; }

void fill(eng::Image& image, float to, float seconds, std::function<void()> done) {
  // The callbacks outlive this call, so they hold a checked reference in place of the caller's.
  // Filling 0.5 to 1 over 2 s adds 0.25 each second.
  eng::Ref<eng::Image> img(&image);
  float from = image.fillAmount;
  eng::engine()
      .tweens()
      .value(&image, image.lifeToken(), from, to, seconds,
             [img](float v) {
               if (img) img->setFillAmount(v);
             })
      .setEase(eng::Ease::Linear)
      .onComplete([img, done = std::move(done)] {
        if (img && done) done();
      });
}

void setButtonOn(eng::Button* b, bool on) {
  if (b) b->setEnabled(on);
}

void setAnimatorOn(eng::Animator* a, bool on) {
  if (a) a->setEnabled(on);
}

}  // namespace game::flow
