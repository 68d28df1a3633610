// Trigger contacts: after each step every enabled trigger fixture asks the broad phase for
// fixtures near it and tests the shapes for overlap, where anything may have changed: when
// every body of a pair sleeps or is static and code moved neither, the last answer holds. Pairs are kept sorted by the colliders'
// creation numbers, so enters and exits come out in the same order on every run.
#include <box2d/box2d.h>

#include <algorithm>

#include "engine/physics/collider2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody2d.h"

namespace eng {
namespace {

Collider2D* colliderOf(b2Fixture* f) { return reinterpret_cast<Collider2D*>(f->GetUserData().pointer); }

// The fixtures near a trigger fixture that overlap it. A fixture whose body, like the
// trigger's, has not changed since the last pass keeps its last answer (`kept`); with known
// set, only the changed ones are tested.
class OverlapQuery final : public b2QueryCallback {
 public:
  OverlapQuery(b2Fixture* self, Collider2D* owner, const std::vector<const b2Body*>& live,
               const std::vector<PhysicsWorld::TriggerHit>* kept, std::vector<PhysicsWorld::TriggerHit>& out)
      : self_(self), owner_(owner), live_(live), kept_(kept), out_(out) {}

  bool ReportFixture(b2Fixture* f) override {
    b2Body* a = self_->GetBody();
    b2Body* b = f->GetBody();
    // Colliders of one body never touch, and two static bodies never meet.
    if (a == b || (a->GetType() == b2_staticBody && b->GetType() == b2_staticBody)) return true;
    Collider2D* other = colliderOf(f);
    if (!other || other == owner_) return true;
    bool hit;
    if (kept_ && !std::binary_search(live_.begin(), live_.end(), b))
      hit = std::any_of(kept_->begin(), kept_->end(), [f](const PhysicsWorld::TriggerHit& h) { return h.fixture == f; });
    else
      hit = b2TestOverlap(self_->GetShape(), 0, f->GetShape(), 0, a->GetTransform(), b->GetTransform());
    if (hit) out_.push_back({f, other});
    return true;
  }

 private:
  b2Fixture* self_;
  Collider2D* owner_;
  const std::vector<const b2Body*>& live_;
  const std::vector<PhysicsWorld::TriggerHit>* kept_;
  std::vector<PhysicsWorld::TriggerHit>& out_;
};

}  // namespace

PhysicsWorld::Event PhysicsWorld::makeEvent(const Pair& p, bool enter) const {
  auto bodyObject = [](const Collider2D* c) -> GameObject* {
    return c->body_ && c->body_->gameObject() != c->gameObject() ? c->body_->gameObject() : nullptr;
  };
  return {Ref<Collider2D>(p.ca), Ref<Collider2D>(p.cb), Ref<GameObject>(bodyObject(p.ca)),
          Ref<GameObject>(bodyObject(p.cb)), enter};
}

// Right after the step: the bodies awake at its start (awake at the last pass, or woken by
// code since and so still awake) and at its end.
void PhysicsWorld::collectAwake() {
  awakeBefore_.swap(wasAwake_);
  wasAwake_.clear();
  for (b2Body* b = world_->GetBodyList(); b; b = b->GetNext())
    if (b->IsAwake()) wasAwake_.push_back(b);
}

void PhysicsWorld::findOverlaps() {
  current_.clear();
  // Bodies whose overlaps may have changed: awake ones, and those code moved or switched.
  live_.assign(handled_.begin(), handled_.end());
  handled_.clear();
  live_.insert(live_.end(), awakeBefore_.begin(), awakeBefore_.end());
  live_.insert(live_.end(), wasAwake_.begin(), wasAwake_.end());
  std::sort(live_.begin(), live_.end());
  live_.erase(std::unique(live_.begin(), live_.end()), live_.end());
  if (fixturesChanged_) triggerHits_.clear();
  // Nothing moved, nothing was switched and no fixture came or went: every pair stands.
  bool still = live_.empty() && !fixturesChanged_ && pending_.empty();
  fixturesChanged_ = false;
  if (still) return;
  std::vector<TriggerHit> fresh;
  for (Collider2D* c : colliders_) {
    if (!c->trigger_) continue;
    for (b2Fixture* f : c->fixtures_) {
      if (!f->GetBody()->IsEnabled()) continue;
      auto it = triggerHits_.find(f);
      bool selfLive = std::binary_search(live_.begin(), live_.end(), f->GetBody());
      if (it == triggerHits_.end() || selfLive || !live_.empty()) {
        const std::vector<TriggerHit>* kept = it != triggerHits_.end() && !selfLive ? &it->second : nullptr;
        fresh.clear();
        OverlapQuery q(f, c, live_, kept, fresh);
        world_->QueryAABB(&q, f->GetAABB(0));
        if (it == triggerHits_.end()) it = triggerHits_.emplace(f, std::vector<TriggerHit>{}).first;
        it->second.swap(fresh);
      }
      for (const TriggerHit& h : it->second) {
        Collider2D* o = h.collider;
        if (c->seq_ < o->seq_) current_.push_back({c->seq_, o->seq_, c, o});
        else current_.push_back({o->seq_, c->seq_, o, c});
      }
    }
  }
  std::sort(current_.begin(), current_.end());
  current_.erase(std::unique(current_.begin(), current_.end()), current_.end());

  // Exits (of colliders switched off, then of pairs that parted), then enters.
  events_.clear();
  events_.insert(events_.end(), pending_.begin(), pending_.end());
  pending_.clear();
  for (int pass = 0; pass < 2; ++pass) {
    const bool enters = pass == 1;
    const auto& from = enters ? current_ : pairs_;
    const auto& against = enters ? pairs_ : current_;
    size_t j = 0;
    for (const Pair& p : from) {
      while (j < against.size() && against[j] < p) ++j;
      if (j < against.size() && against[j] == p) continue;
      events_.push_back(makeEvent(p, enters));
    }
  }
  pairs_.swap(current_);
}

// Handlers may switch colliders off, re-parent and destroy: everything goes through handles,
// and a collider switched off after the step still gets the contacts found in it.
void PhysicsWorld::deliver() {
  for (size_t i = 0; i < events_.size(); ++i) {
    const Event e = events_[i];
    for (int side = 0; side < 2; ++side) {
      Collider2D* self = (side == 0 ? e.a : e.b).get();
      const Ref<Collider2D>& other = side == 0 ? e.b : e.a;
      if (!self || !other) break;
      const Ref<GameObject>& bodyObject = side == 0 ? e.bodyA : e.bodyB;
      sendTo(self->gameObject(), other, e.enter);
      if (bodyObject) sendTo(bodyObject.get(), other, e.enter);
    }
  }
  events_.clear();
}

void PhysicsWorld::sendTo(GameObject* o, const Ref<Collider2D>& other, bool enter) {
  if (!o) return;
  recipients_.clear();
  for (auto& c : o->components()) recipients_.emplace_back(c.get());
  for (auto& r : recipients_) {
    Component* c = r.get();
    Collider2D* oc = other.get();
    if (!oc) return;
    if (!c || !c->isActiveAndEnabled()) continue;
    if (enter) c->onTriggerEnter2D(*oc);
    else c->onTriggerExit2D(*oc);
  }
}

}  // namespace eng
