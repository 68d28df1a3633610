#include "game/frontend/CameraFollow.h"

#include <algorithm>

#include "engine/camera.h"
#include "engine/engine.h"
#include "game/frontend/flow.h"

namespace game {

void CameraFollow::describe(eng::Fields& f) {
  f.field("target", target);
  f.field("offsetX", offsetX);
  f.field("minX", minX);
  f.field("maxX", maxX);
}

void CameraFollow::lateUpdate() {
  eng::GameObject* t = target.get();
  if (!t) return;
  eng::Vec3 p = go().position();
  // minX..maxX keep the game area over the road; a wider screen shows more on either side,
  // which stays over it too (its middle when the screen shows all of it).
  float lo = std::min(minX, maxX), hi = std::max(minX, maxX);
  if (auto* cam = go().get<eng::Camera>()) {
    eng::Bounds area = cam->visibleWorld(), screen = cam->screenWorld();
    lo += std::max(0.f, area.min.x - screen.min.x);
    hi -= std::max(0.f, screen.max.x - area.max.x);
    if (lo > hi) lo = hi = (lo + hi) / 2;
  }
  p.x = std::clamp(t->position().x + offsetX, lo, hi);
  go().setPosition(p);
}

void BackKeyRoute::describe(eng::Fields& f) { f.field("sceneNumber", sceneNumber); }

void BackKeyRoute::update() {
  if (routed_ || !eng::engine().input().backPressed()) return;
  routed_ = true;
  flow::routeTo(sceneNumber);
}

}  // namespace game
