/*
 * Emits short-lived particles, moves them and turns them into draw commands. play() reseeds the
 * generator and releases a burst through emit(); simulate() then ages the particles, drops the
 * dead ones and emits what the rate or a new cycle calls for. Removal comes before emission, so
 * dead particles free room under maxParticles. Positions are kept with y up in both spaces, and
 * draw() alone maps them to the screen.
 */
#include "engine/anim/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/anim_system.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/motion.h"
#include "engine/render/draw.h"

namespace eng {

namespace {
// Canvas n draws its whole tree at kUiLayer + n * this step.
constexpr int64_t kCanvasLayerStep = 10000;

float lerp(float a, float b, float u) { return a + (b - a) * u; }
Color lerp(Color a, Color b, float u) {
  return {lerp(a.r, b.r, u), lerp(a.g, b.g, u), lerp(a.b, b.b, u), lerp(a.a, b.a, u)};
}
}  // namespace

void ParticleSystem::describe(Fields& f) {
  f.field("count", count);
  f.field("rate", rate);
  f.field("duration", duration);
  f.field("loop", loop);
  f.field("playOnAwake", playOnAwake);
  f.field("maxParticles", maxParticles);
  f.field("area", area);
  f.field("lifetimeMin", lifetimeMin);
  f.field("lifetimeMax", lifetimeMax);
  f.field("speedMin", speedMin);
  f.field("speedMax", speedMax);
  f.field("direction", direction);
  f.field("spread", spread);
  f.field("gravity", gravity);
  f.field("drag", drag);
  f.field("rotationSpeedMin", rotationSpeedMin);
  f.field("rotationSpeedMax", rotationSpeedMax);
  f.field("randomRotation", randomRotation);
  f.field("startSize", startSize);
  f.field("endSize", endSize);
  f.field("startColor", startColor);
  f.field("endColor", endColor);
  f.field("sprites", sprites);
  f.field("sortingOrder", sortingOrder);
  f.field("screenSpace", screenSpace);
  f.op("Play", std::function<void()>([this] { play(); }));
  f.op("Stop", std::function<void()>([this] { stop(); }));
  f.op("Clear", std::function<void()>([this] { clear(); }));
}

// ------------------------------------------------------------------ lifecycle

void ParticleSystem::onEnable() {
  system_ = &engine().subsystem<AnimSystem>();
  system_->add(*this);
  if (playOnAwake) play();
}

void ParticleSystem::onDisable() {
  if (system_) system_->remove(*this);
  system_ = nullptr;
  // Emission ends here too, so switching the component on again stays quiet unless playOnAwake is
  // set.
  emitting_ = false;
  particles_.clear();
}

void ParticleSystem::onDestroy() {
  if (system_) system_->remove(*this);
  system_ = nullptr;
}

// ------------------------------------------------------------------ control

void ParticleSystem::play() {
  if (!isActiveAndEnabled()) return;  // an inactive system neither runs nor draws
  if (motion::reduced()) return;        // the player asked for no bursts
  // Drawing the seed from the engine's generator gives each play a new pattern that still repeats
  // for the same engine seed.
  rng_.setSeed(engine().random().next());
  emitting_ = loop || rate > 0;  // a plain burst is all out at once
  cycleTime_ = 0;
  rateCarry_ = 0;
  emit(count);
}

void ParticleSystem::stop() { emitting_ = false; }

void ParticleSystem::clear() {
  emitting_ = false;
  particles_.clear();
}

// Where new particles start: world units, or UI reference pixels with y up.
Vec2 ParticleSystem::emitterPoint() const {
  if (!screenSpace) return go().position().xy();
  Engine& e = engine();
  std::optional<Vec2> s = e.screenPointOf(go());
  // Without a screen point the emitter falls back to the reference origin.
  Vec2 ref = s ? e.display().screenToReference(*s) : Vec2{};
  // Reference y grows downwards, so it is flipped here and back in draw(); simulate() can then
  // pull gravity the same way in both spaces.
  return {ref.x, -ref.y};
}

void ParticleSystem::emit(int n) {
  // Live particles count towards the limit: with 490 of 500 alive, a burst of 40 yields 10. A full
  // system or a negative count ends at the next line.
  n = std::min(n, maxParticles - int(particles_.size()));
  if (n <= 0) return;
  Vec2 origin = emitterPoint();
  float base = direction + go().rotation();
  for (int i = 0; i < n; ++i) {
    Particle p;
    p.pos = origin + Vec2{rng_.range(-area.x / 2, area.x / 2), rng_.range(-area.y / 2, area.y / 2)};
    // The spread is centred on the heading: base 90 and spread 60 give 60 to 120 degrees.
    float heading = degToRad(base + rng_.range(-spread / 2, spread / 2));
    float speed = rng_.range(speedMin, speedMax);
    p.vel = Vec2{std::cos(heading), std::sin(heading)} * speed;
    // A negative lifetime becomes 0, and such a particle is removed by the next simulate().
    p.life = std::max(rng_.range(lifetimeMin, lifetimeMax), 0.f);
    p.spin = rng_.range(rotationSpeedMin, rotationSpeedMax);
    p.angle = randomRotation ? rng_.range(0.f, 360.f) : 0.f;
    p.sprite = sprites.empty() ? -1 : rng_.range(0, int(sprites.size()));
    particles_.push_back(p);
  }
}

// ------------------------------------------------------------------ simulation

void ParticleSystem::simulate(float dt) {
  // The clamp at 0 lets strong drag or a long frame stop a particle but never reverse it. Drag 2
  // with dt 0.1 keeps 0.8 of the speed.
  float keep = drag > 0 ? std::max(0.f, 1 - drag * dt) : 1.f;
  for (Particle& p : particles_) {
    p.age += dt;
    p.vel.y -= gravity * dt;
    p.vel = p.vel * keep;
    p.pos = p.pos + p.vel * dt;
    p.angle += p.spin * dt;
  }
  // Order is kept so overlapping particles do not swap places when one dies.
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });

  // Only emission stops here; the particles above have already moved, so a stopped system plays
  // out.
  if (!emitting_) return;
  cycleTime_ += dt;
  if (rate > 0) {
    // Whole particles are emitted and the fraction is carried over: rate 25 with dt 0.1 owes 2.5,
    // so 2 now and 3 on the next step. Particles cut off by maxParticles are not owed later.
    rateCarry_ += rate * dt;
    int n = int(rateCarry_);
    rateCarry_ -= float(n);
    emit(n);
  }
  if (cycleTime_ < duration) return;
  // A looping system with no duration takes the else branch and ends emission, which also keeps a
  // zero divisor away from fmod.
  if (loop && duration > 0) {
    cycleTime_ = std::fmod(cycleTime_, duration);  // one burst per frame at most
    emit(count);
  } else {
    emitting_ = false;
  }
}

void ParticleSystem::draw(DrawList& out, const Camera* camera, const Display& display) const {
  // Only world systems need a camera; screen-space ones draw without it.
  if (particles_.empty() || (!screenSpace && !camera)) return;
  // Both spaces map to the screen by an offset and a scale (y flips): find them once.
  Vec2 origin, unit;
  if (screenSpace) {
    origin = display.referenceToScreen({0, 0});
    unit = display.referenceToScreen({1, 0});
  } else {
    origin = camera->worldToScreen({0, 0});
    unit = camera->worldToScreen({1, 0});
  }
  // Screen pixels per unit, used for both axes and for sizes.
  float scale = unit.x - origin.x;
  // The half step places it between two canvases: sortingOrder 2 gives kUiLayer + 25000, above
  // canvas 2 at 20000 and below canvas 3 at 30000.
  int64_t layer = screenSpace ? kUiLayer + sortingOrder * kCanvasLayerStep + kCanvasLayerStep / 2  // over its canvas
                              : int64_t(sortingOrder);
  for (const Particle& p : particles_) {
    // A zero lifetime counts as fully aged, which avoids the division.
    float u = p.life > 0 ? std::clamp(p.age / p.life, 0.f, 1.f) : 1.f;
    Color tint = lerp(startColor, endColor, u);
    float h = lerp(startSize, endSize, u) * scale;
    if (tint.a <= 0 || h <= 0) continue;
    // sprites is public and may have changed since the particle was born, so its index is checked
    // again; a particle without a usable sprite becomes a filled square.
    const Sprite* s = p.sprite >= 0 && p.sprite < int(sprites.size()) ? &sprites[p.sprite] : nullptr;
    if (s && !*s) s = nullptr;
    // Height leads and width follows the image: a 200 by 100 sprite at height 10 is 20 wide.
    float w = s && (*s)->sizePx.y > 0 ? h * (*s)->sizePx.x / (*s)->sizePx.y : h;
    Vec2 at{origin.x + p.pos.x * scale, origin.y - p.pos.y * scale};
    DrawCmd c;
    c.kind = s ? DrawCmd::Kind::Sprite : DrawCmd::Kind::FillRect;
    c.layer = layer;
    // dest starts at a corner, so half the size is taken off to centre it on the particle.
    c.dest = {at.x - w / 2, at.y - h / 2, w, h};
    c.angle = p.angle;
    c.tint = tint;
    if (s) c.sprite = *s;
    out.add(std::move(c));
  }
}

}  // namespace eng
