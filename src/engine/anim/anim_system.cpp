/*
 * Keeps two lists of plain pointers to running components, steps them in afterUpdate, and passes
 * the main camera and display to the particle systems when the frame is drawn. Components add and
 * remove themselves, possibly from inside a step, so a removal during a tick only blanks its slot
 * and the sweep waits until both loops are over.
 */
#include "engine/anim/anim_system.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/anim/particle_system.h"
#include "engine/render/draw.h"

namespace eng {

namespace {
template <class T>
void join(std::vector<T*>& v, T& item) {
  // A second entry for the same item would step it twice a frame, so joining again does nothing.
  if (std::find(v.begin(), v.end(), &item) == v.end()) v.push_back(&item);
}
template <class T>
void leave(std::vector<T*>& v, T& item, bool ticking, bool& swept) {
  auto it = std::find(v.begin(), v.end(), &item);
  if (it == v.end()) return;
  // Erasing here would shift the later items under the running loop, which would skip one and read
  // past the count it took at the start.
  if (ticking) *it = nullptr, swept = true;
  else v.erase(it);
}
}  // namespace

AnimSystem::AnimSystem(Engine& e) : engine_(e) {}

AnimSystem::~AnimSystem() = default;

void AnimSystem::add(Animator& a) { join(animators_, a); }
void AnimSystem::remove(Animator& a) { leave(animators_, a, ticking_, leftDuringTick_); }
void AnimSystem::add(ParticleSystem& p) { join(particles_, p); }
void AnimSystem::remove(ParticleSystem& p) { leave(particles_, p, ticking_, leftDuringTick_); }

void AnimSystem::afterUpdate(float dt) {
  ticking_ = true;
  // Animators first: an emitter they move sends this frame's particles from its new place.
  // Members that join during the tick wait for the next frame.
  for (size_t i = 0, n = animators_.size(); i < n; ++i)
    if (Animator* a = animators_[i]) a->advance(dt);
  for (size_t i = 0, n = particles_.size(); i < n; ++i)
    if (ParticleSystem* p = particles_[i]) p->simulate(dt);
  ticking_ = false;
  if (!leftDuringTick_) return;
  leftDuringTick_ = false;
  std::erase(animators_, nullptr);
  std::erase(particles_, nullptr);
}

void AnimSystem::draw(DrawList& out) {
  if (particles_.empty()) return;
  const Camera* camera = engine_.mainCamera();
  for (const ParticleSystem* p : particles_)
    if (p) p->draw(out, camera, engine_.display());
}

}  // namespace eng
