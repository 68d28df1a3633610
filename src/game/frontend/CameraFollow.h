// Keeps the main camera over a target sideways (the truck), within minX..maxX.
#pragma once
#include "engine/component.h"

namespace game {

class CameraFollow : public eng::Component {
  ENG_COMPONENT(CameraFollow)
 public:
  eng::Ref<eng::GameObject> target;
  float offsetX = 0;
  float minX = -1e6f, maxX = 1e6f;
  void describe(eng::Fields& f) override;

 protected:
  void lateUpdate() override;
};

// The back key routes to a scene (the main menu from the side scenes), once.
class BackKeyRoute : public eng::Component {
  ENG_COMPONENT(BackKeyRoute)
 public:
  int sceneNumber = 5;
  void describe(eng::Fields& f) override;

 protected:
  void update() override;

 private:
  bool routed_ = false;
};

}  // namespace game
