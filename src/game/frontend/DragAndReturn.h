// A world object the player can pick up and drag; let go, it springs back to where it
// started. The grab area is grabSize (world units) centred on the object; presses on the UI
// are left alone.
#pragma once
#include "engine/component.h"

namespace game {

class DragAndReturn : public eng::Component {
  ENG_COMPONENT(DragAndReturn)
 public:
  eng::Vec2 grabSize{1, 1};
  float returnTime = 0.4f;

  void describe(eng::Fields& f) override;
  bool dragging() const { return dragging_; }
  eng::Vec3 home() const { return home_; }

 protected:
  void start() override;
  void update() override;
  void onDisable() override;

 private:
  eng::Vec2 pointerWorld() const;
  void letGo();

  bool dragging_ = false;
  eng::Vec3 home_;
  eng::Vec2 grabOffset_;
};

}  // namespace game
