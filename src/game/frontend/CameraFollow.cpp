/*
 * Holds two independent components: one copies the target's clamped x to its own object in
 * lateUpdate, the other turns a back press into a single scene change.
 */
#include "game/frontend/CameraFollow.h"

#include <algorithm>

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
  // std::clamp needs its low bound first, so the limits are sorted in case minX is above maxX.
  p.x = std::clamp(t->position().x + offsetX, std::min(minX, maxX), std::max(minX, maxX));
  go().setPosition(p);
}

void BackKeyRoute::describe(eng::Fields& f) { f.field("sceneNumber", sceneNumber); }

void BackKeyRoute::update() {
  if (routed_ || !eng::engine().input().backPressed()) return;
  routed_ = true;
  flow::routeTo(sceneNumber);
}

}  // namespace game
