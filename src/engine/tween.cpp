/*
 * Changes object properties or plain floats over time, one step per update call. Each tween is an
 * item with a begin function that reads the start value and an apply function that writes the
 * value for a given progress. A Tween handle holds just the owner and an id and looks the item up
 * on each call, so it does nothing once the tween has ended, but it must not outlive its Tweens.
 * Killing sets a flag, and update removes flagged items after its loop.
 */
#include "engine/tween.h"

#include <algorithm>
#include <cmath>

#include "engine/object.h"

namespace eng {

// The curves run from 0 to 1, but OutBack passes 1 on the way: at t = 0.5 it gives about 1.09, so
// apply functions must cope with progress above 1.
float applyEase(Ease e, float t) {
  t = std::clamp(t, 0.f, 1.f);
  switch (e) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.f) / 2;
    case Ease::OutCubic: return 1 - std::pow(1 - t, 3.f);
    case Ease::OutBack: {
      const float c1 = 1.70158f, c3 = c1 + 1;
      return 1 + c3 * std::pow(t - 1, 3.f) + c1 * std::pow(t - 1, 2.f);
    }
  }
  return t;
}

Tweens::Item* Tweens::find(uint64_t id) {
  // Both lists are searched so that a tween created inside a callback can still be configured
  // while it waits in pending_.
  for (auto* v : {&items_, &pending_})
    for (auto& it : *v)
      if (it.id == id && !it.killed) return &it;
  return nullptr;
}

Tween& Tween::setEase(Ease e) {
  if (auto* it = owner_ ? owner_->find(id_) : nullptr) it->ease = e;
  return *this;
}
// Runs once, after the last loop; a tween that loops forever never gets here.
Tween& Tween::onComplete(std::function<void()> fn) {
  if (auto* it = owner_ ? owner_->find(id_) : nullptr) it->complete = std::move(fn);
  return *this;
}
// The delay is used up once, before the first play, and is not repeated between loops.
Tween& Tween::setDelay(float s) {
  if (auto* it = owner_ ? owner_->find(id_) : nullptr) it->delay = s;
  return *this;
}
// Counts plays in total: 3 plays three times, and 0 behaves like 1.
Tween& Tween::setLoops(int loops) {
  if (auto* it = owner_ ? owner_->find(id_) : nullptr) it->loops = loops;
  return *this;
}
Tween& Tween::setUnscaled(bool on) {
  if (auto* it = owner_ ? owner_->find(id_) : nullptr) it->unscaled = on;
  return *this;
}
// Flagged rather than erased, since a callback may call this while update is walking the list.
void Tween::kill() {
  if (auto* it = owner_ ? owner_->find(id_) : nullptr) it->killed = true;
}
bool Tween::active() const { return owner_ && owner_->find(id_); }

Tweens::Item Tweens::make(const void* target, std::weak_ptr<const char> life, float seconds) {
  Item it;
  it.target = target;
  it.life = std::move(life);
  it.duration = seconds;
  return it;
}

// During an update new items wait in pending_: growing items_ could move the item whose callback
// is running.
Tween Tweens::add(Item item) {
  item.id = nextId_++;
  (updating_ ? pending_ : items_).push_back(std::move(item));
  return Tween(this, nextId_ - 1);
}

namespace {
// Builds an item whose start value is read when it begins, so chained tweens start
// from wherever the previous one left the object.
template <class V, class Get, class Set, class Lerp>
void bind(GameObject& o, std::function<void()>& begin, std::function<void(float)>& apply, Get get,
          Set set, Lerp lerp) {
  // The start value is shared because begin writes it and apply reads it from separate function
  // objects. The object is held as a plain pointer, which relies on update testing the life token
  // before calling either.
  auto from = std::make_shared<V>();
  GameObject* obj = &o;
  begin = [=] { *from = get(*obj); };
  apply = [=](float k) { set(*obj, lerp(*from, k)); };
}
}  // namespace

Tween Tweens::move(GameObject& o, Vec3 to, float seconds) {
  Item it = make(&o, o.lifeToken(), seconds);
  bind<Vec3>(o, it.begin, it.apply, [](GameObject& g) { return g.position(); },
             [](GameObject& g, Vec3 p) { g.setPosition(p); },
             [to](Vec3 a, float k) { return a + (to - a) * k; });
  return add(std::move(it));
}

Tween Tweens::moveLocal(GameObject& o, Vec3 to, float seconds) {
  Item it = make(&o, o.lifeToken(), seconds);
  bind<Vec3>(o, it.begin, it.apply, [](GameObject& g) { return g.localPosition(); },
             [](GameObject& g, Vec3 p) { g.setLocalPosition(p); },
             [to](Vec3 a, float k) { return a + (to - a) * k; });
  return add(std::move(it));
}

Tween Tweens::rotateTo(GameObject& o, float degrees, float seconds) {
  Item it = make(&o, o.lifeToken(), seconds);
  bind<float>(o, it.begin, it.apply, [](GameObject& g) { return g.localRotation(); },
              [](GameObject& g, float r) { g.setLocalRotation(r); },
              [degrees](float a, float k) {
                // From 350 to 10 degrees the difference of -340 wraps to 20, so the rotation runs
                // up to 370 instead of back through 180. Progress above 1 is held at the target.
                float delta = wrapAngle(degrees - a);  // the shorter way round
                return k >= 1 ? a + delta : a + delta * k;
              });
  return add(std::move(it));
}

Tween Tweens::rotateBy(GameObject& o, float degrees, float seconds) {
  Item it = make(&o, o.lifeToken(), seconds);
  bind<float>(o, it.begin, it.apply, [](GameObject& g) { return g.localRotation(); },
              [](GameObject& g, float r) { g.setLocalRotation(r); },
              [degrees](float a, float k) { return a + degrees * k; });
  return add(std::move(it));
}

Tween Tweens::scaleTo(GameObject& o, Vec2 to, float seconds) {
  Item it = make(&o, o.lifeToken(), seconds);
  bind<Vec2>(o, it.begin, it.apply, [](GameObject& g) { return g.localScale(); },
             [](GameObject& g, Vec2 s) { g.setLocalScale(s); },
             [to](Vec2 a, float k) { return a + (to - a) * k; });
  return add(std::move(it));
}

Tween Tweens::value(const void* target, std::weak_ptr<const char> life, float from, float to,
                    float seconds, std::function<void(float)> apply) {
  // An empty life token counts as expired, so such a tween ends at its first update without
  // calling apply.
  Item it = make(target, std::move(life), seconds);
  it.begin = [] {};
  it.apply = [=](float k) { apply(from + (to - from) * k); };
  return add(std::move(it));
}

int Tweens::kill(const void* target) {
  int n = 0;
  for (auto* v : {&items_, &pending_})
    for (auto& it : *v)
      if (it.target == target && !it.killed) {
        it.killed = true;
        ++n;
      }
  return n;
}

int Tweens::count(const void* target) const {
  int n = 0;
  for (auto* v : {&items_, &pending_})
    for (auto& it : *v) n += it.target == target && !it.killed;
  return n;
}

void Tweens::clear() {
  items_.clear();
  pending_.clear();
}

void Tweens::update(float dt, float unscaledDt) {
  updating_ = true;
  // Index loop: callbacks may add tweens (they go to pending_) or kill others.
  for (size_t i = 0; i < items_.size(); ++i) {
    Item& it = items_[i];
    if (it.killed) continue;
    if (it.life.expired()) {
      it.killed = true;
      continue;
    }
    float step = it.unscaled ? unscaledDt : dt;
    if (it.delay > 0) {
      it.delay -= step;
      if (it.delay > 0) continue;
      // Time left over from the delay goes into the tween: with 0.1 s to wait and a step of 0.25
      // s, it starts 0.15 s in.
      step = -it.delay;
      it.delay = 0;
    }
    if (!it.started) {
      it.started = true;
      it.begin();
    }
    it.elapsed += step;
    bool finished = it.duration <= 0 || it.elapsed >= it.duration;
    float t = it.duration <= 0 ? 1.f : std::min(1.f, it.elapsed / it.duration);
    // The last step passes exactly 1, so the tween lands on its end value whatever the frame
    // length; a duration of 0 or less gets there in its first step.
    it.apply(finished ? 1.f : applyEase(it.ease, t));
    if (!finished) continue;
    if (it.loops < 0 || it.loops > 1) {
      if (it.loops > 1) --it.loops;
      // begin is not called again, so every loop starts from the value read at first. Time beyond
      // the end of a loop is dropped.
      it.elapsed = 0;
      it.apply(0.f);
      continue;
    }
    // Marked before the callback runs, so its handle already reports the tween as inactive there.
    it.killed = true;
    if (it.complete) {
      auto fn = std::move(it.complete);  // items_ may not move: pending_ takes new tweens
      fn();
    }
  }
  updating_ = false;
  std::erase_if(items_, [](const Item& it) { return it.killed; });
  // Tweens added during this update take their first step in the next one.
  for (auto& p : pending_) items_.push_back(std::move(p));
  pending_.clear();
}

}  // namespace eng

