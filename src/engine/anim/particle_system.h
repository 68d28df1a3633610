// ParticleSystem: bursts of short-lived sprites (confetti, sparkles, coins).
//
// Scene form (every field optional):
//   {"type": "ParticleSystem", "count": 40, "rate": 0, "duration": 1, "loop": false,
//    "playOnAwake": false, "maxParticles": 500, "area": [0, 0],
//    "lifetimeMin": 0.8, "lifetimeMax": 1.2, "speedMin": 2, "speedMax": 4,
//    "direction": 90, "spread": 360, "gravity": 9.8, "drag": 0,
//    "rotationSpeedMin": -180, "rotationSpeedMax": 180, "randomRotation": true,
//    "startSize": 0.2, "endSize": 0.1, "startColor": [1, 1, 1, 1], "endColor": [1, 1, 1, 0],
//    "sprites": ["particles/confetti1.svg", ...], "sortingOrder": 10, "screenSpace": false}
//
// play() bursts `count` particles at the emitter and keeps emitting `rate` per second for
// `duration` seconds; a looping system bursts again at the start of every cycle. Each play
// emits a fresh burst, whatever is still alive. A system with no rate and no loop is done
// emitting once its burst is out. stop() ends emission and lets the live particles finish;
// clear() removes them too. isPlaying() holds while emitting or while particles live.
// Particles live in world space: after birth they no longer follow the emitter.
//
// Units: world units (and degrees, seconds). `direction` is relative to the emitter's
// rotation, 0 = right, 90 = up; `spread` is the full width of the cone of directions.
// `gravity` pulls down; `drag` slows particles by that fraction per second. A particle's
// size is its height; the width follows its sprite's aspect. A particle picks one sprite of
// `sprites` at random (none: a plain square of the colour). Colour and size go from start to
// end over each particle's life.
//
// screenSpace: the emitter sits at its UI position (Engine::screenPointOf) and every length,
// speed and gravity is in UI reference pixels (720 wide in portrait), so a burst over a panel
// looks the same at every window size. A screen-space sortingOrder names the canvas sort
// order the burst sits over: it draws above every canvas up to that one, below the next.
// World systems draw at layer sortingOrder (as sprite renderers do) through the main camera.
//
// Each play reseeds the system's own generator from the engine's random source, so a run is
// reproducible for a given engine seed. Nothing simulates or draws while the component is off
// or its object inactive; switching off clears the particles.
#pragma once
#include <vector>

#include "engine/assets.h"
#include "engine/component.h"
#include "engine/random.h"

namespace eng {

class AnimSystem;
class Camera;
class DrawList;
struct Display;

struct Particle {
  Vec2 pos, vel;
  float age = 0, life = 1;
  float angle = 0, spin = 0;  // degrees, degrees per second
  int sprite = -1;            // index into sprites, -1 for none
};

class ParticleSystem : public Component {
  ENG_COMPONENT(ParticleSystem)
 public:
  // Emission.
  int count = 20;
  float rate = 0;
  float duration = 1;
  bool loop = false;
  bool playOnAwake = false;  // plays each time the component comes on
  int maxParticles = 500;
  Vec2 area{0, 0};  // spawn box centred on the emitter; 0 x 0 is a point
  // Motion.
  float lifetimeMin = 1, lifetimeMax = 1;
  float speedMin = 1, speedMax = 2;
  float direction = 90, spread = 360;
  float gravity = 0;
  float drag = 0;
  float rotationSpeedMin = 0, rotationSpeedMax = 0;
  bool randomRotation = false;
  // Look.
  float startSize = 0.2f, endSize = 0.2f;
  Color startColor = Color::white(), endColor = Color::white();
  std::vector<Sprite> sprites;
  int sortingOrder = 0;
  bool screenSpace = false;

  void describe(Fields& f) override;

  void play();
  void stop();
  void clear();
  bool isEmitting() const { return emitting_; }
  // Emitting, or particles still alive.
  bool isPlaying() const { return emitting_ || !particles_.empty(); }
  const std::vector<Particle>& particles() const { return particles_; }

  // Called by the animation system: one step of dt seconds, and this system's draw commands.
  void simulate(float dt);
  void draw(DrawList& out, const Camera* camera, const Display& display) const;

 protected:
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  Vec2 emitterPoint() const;
  void emit(int n);

  std::vector<Particle> particles_;
  Random rng_;
  bool emitting_ = false;
  float cycleTime_ = 0;
  float rateCarry_ = 0;  // fractional particles owed by the rate
  AnimSystem* system_ = nullptr;
};

}  // namespace eng
