// Tweens: position, rotation (absolute, the shorter way, or relative), fill amount and any
// float. Out-quad by default. Killing a target's tweens runs no callbacks.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/math.h"

namespace eng {

class GameObject;
class Engine;

class Tweens;

enum class Ease { OutQuad, Linear, InQuad, InOutQuad, OutBack, OutCubic };
float applyEase(Ease e, float t);

class Tween {
 public:
  Tween() = default;
  Tween& setEase(Ease e);
  Tween& onComplete(std::function<void()> fn);
  Tween& setDelay(float seconds);
  Tween& setLoops(int loops);  // -1: forever (restart from the start value)
  Tween& setUnscaled(bool on = true);
  void kill();
  bool active() const;

 private:
  friend class Tweens;
  Tween(Tweens* owner, uint64_t id) : owner_(owner), id_(id) {}
  Tweens* owner_ = nullptr;
  uint64_t id_ = 0;
};

class Tweens {
 public:
  // World position of an object (a rigid body follows through the physics sync).
  Tween move(GameObject& o, Vec3 to, float seconds);
  Tween moveLocal(GameObject& o, Vec3 to, float seconds);
  // Local rotation to an absolute angle, turning the shorter way.
  Tween rotateTo(GameObject& o, float degrees, float seconds);
  // Local rotation by a relative angle from where it is when the tween starts.
  Tween rotateBy(GameObject& o, float degrees, float seconds);
  Tween scaleTo(GameObject& o, Vec2 to, float seconds);
  // A float between two values; target identifies it for kill(), life ends it early.
  Tween value(const void* target, std::weak_ptr<const char> life, float from, float to,
              float seconds, std::function<void(float)> apply);

  // Stops every tween of a target without running callbacks. Returns how many.
  int kill(const void* target);
  int kill(const GameObject& o) { return kill(static_cast<const void*>(&o)); }
  int count(const void* target) const;
  void clear();

  void update(float dt, float unscaledDt);

 private:
  friend class Tween;
  struct Item {
    uint64_t id = 0;
    const void* target = nullptr;
    std::weak_ptr<const char> life;
    float duration = 0, elapsed = 0, delay = 0;
    int loops = 1;
    bool unscaled = false, started = false, killed = false;
    Ease ease = Ease::OutQuad;
    std::function<void()> begin;          // captures the start value when the delay ends
    std::function<void(float)> apply;     // eased progress 0..1
    std::function<void()> complete;
  };
  Item* find(uint64_t id);
  static Item make(const void* target, std::weak_ptr<const char> life, float seconds);
  Tween add(Item item);
  std::vector<Item> items_;
  std::vector<Item> pending_;  // added during update, joined afterwards
  bool updating_ = false;
  uint64_t nextId_ = 1;
};

}  // namespace eng
