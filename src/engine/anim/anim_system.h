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

  // Appends the live particles of every running system (the draw pass calls this).
  void draw(DrawList& out) const;

 private:
  Engine& engine_;
  std::vector<Animator*> animators_;
  std::vector<ParticleSystem*> particles_;
  int drawPass_ = 0;
  bool ticking_ = false;  // removals during a tick leave a null slot, swept afterwards
  bool leftDuringTick_ = false;
};

}  // namespace eng
