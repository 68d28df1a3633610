// Advances animators and particle systems once a frame, after updates, routines and tweens
// (so a tween and an animator on different objects never fight), and draws the particles.
// One per Engine, made on first use: engine().subsystem<AnimSystem>().
#pragma once
#include <vector>

#include "engine/engine.h"

namespace eng {

class Animator;
class ParticleSystem;
class DrawList;

class AnimSystem : public Subsystem {
 public:
  explicit AnimSystem(Engine& e);
  ~AnimSystem() override;

  void afterUpdate(float dt) override;

  // Components join while enabled and active; they leave in onDisable.
  void add(Animator& a);
  void remove(Animator& a);
  void add(ParticleSystem& p);
  void remove(ParticleSystem& p);

  // Appends the live particles of every running system.
  void draw(DrawList& out) override;

 private:
  Engine& engine_;
  std::vector<Animator*> animators_;
  std::vector<ParticleSystem*> particles_;
  bool ticking_ = false;  // removals during a tick leave a null slot, swept afterwards
  bool leftDuringTick_ = false;
};

}  // namespace eng
