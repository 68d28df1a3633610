// Trigger contacts: after each step every enabled trigger fixture asks the broad phase for
// fixtures near it and tests the shapes for overlap. Pairs are kept sorted by the colliders'
// creation numbers, so enters and exits come out in the same order on every run.
#include <box2d/box2d.h>

#include <algorithm>

#include "engine/physics/collider2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody2d.h"

namespace eng {
namespace {

Collider2D* colliderOf(b2Fixture* f) { return reinterpret_cast<Collider2D*>(f->GetUserData().pointer); }

class OverlapQuery final : public b2QueryCallback {
 public:
  OverlapQuery(b2Fixture* self, Collider2D* owner, std::vector<Collider2D*>& out)
      : self_(self), owner_(owner), out_(out) {}

  bool ReportFixture(b2Fixture* f) override {
    b2Body* a = self_->GetBody();
    b2Body* b = f->GetBody();
    // Colliders of one body never touch, and two static bodies never meet.
    if (a == b || (a->GetType() == b2_staticBody && b->GetType() == b2_staticBody)) return true;
    Collider2D* other = colliderOf(f);
    if (!other || other == owner_) return true;
    if (b2TestOverlap(self_->GetShape(), 0, f->GetShape(), 0, a->GetTransform(), b->GetTransform()))
      out_.push_back(other);
    return true;
  }

 private:
  b2Fixture* self_;
  Collider2D* owner_;
  std::vector<Collider2D*>& out_;
};

}  // namespace

PhysicsWorld::Event PhysicsWorld::makeEvent(const Pair& p, bool enter) const {
  auto bodyObject = [](const Collider2D* c) -> GameObject* {
    return c->body_ && c->body_->gameObject() != c->gameObject() ? c->body_->gameObject() : nullptr;
  };
  return {Ref<Collider2D>(p.ca), Ref<Collider2D>(p.cb), Ref<GameObject>(bodyObject(p.ca)),
          Ref<GameObject>(bodyObject(p.cb)), enter};
}

void PhysicsWorld::findOverlaps() {
  current_.clear();
  for (Collider2D* c : colliders_) {
    if (!c->trigger_) continue;
    for (b2Fixture* f : c->fixtures_) {
      if (!f->GetBody()->IsEnabled()) continue;
      hits_.clear();
      OverlapQuery q(f, c, hits_);
      world_->QueryAABB(&q, f->GetAABB(0));
      for (Collider2D* o : hits_) {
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
