// PhysicsWorld: bodies, colliders and joints kept in step with their objects.
//   registration ........ addBody / removeBody / addCollider / removeCollider / joints
//   the step ............ fixedStep: sync, moves, Box2D, write-back, overlaps, delivery
//   fixtures ............ attach / buildFixtures / destroyFixtures
// Trigger contacts live in physics_contacts.cpp.
#include "engine/physics/physics_world.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/physics/shape_math.h"
#include "engine/physics/wheel_joint2d.h"

namespace eng {
namespace {

constexpr float kMinArea = 1e-5f;  // m²; below this Box2D cannot find a centroid
constexpr float kMaxCoordinate = 1e5f;   // body-frame coordinates Box2D is given, at most
constexpr size_t kMaxCollidersPerBody = 256;

// The limit is inclusive and applies to the magnitude: -100000 passes, 100001 does not, and NaN or
// an infinity fails.
bool sane(float v) { return std::isfinite(v) && std::fabs(v) <= kMaxCoordinate; }

// Sensors make no Box2D contacts: the overlap pass reports triggers, so Box2D skips their
// narrow phase.
class SensorFilter final : public b2ContactFilter {
  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
    // One sensor in the pair is enough to refuse it; two solid fixtures still go through Box2D's
    // own group, category and mask rules.
    if (a->IsSensor() || b->IsSensor()) return false;
    return b2ContactFilter::ShouldCollide(a, b);
  }
};

b2BodyType toB2(BodyType2D t) {
  switch (t) {
    case BodyType2D::Kinematic: return b2_kinematicBody;
    case BodyType2D::Static: return b2_staticBody;
    default: return b2_dynamicBody;
  }
}

// Counts ancestors: a root object gives 0, its grandchild 2. writeBack sorts bodies by this
// number.
int depthOf(const GameObject& o) {
  int d = 0;
  for (const GameObject* p = o.parent(); p; p = p->parent()) ++d;
  return d;
}

// Box2D does not wake bodies resting on a static body that was moved.
void wakeTouching(b2Body& b) {
  for (b2ContactEdge* ce = b.GetContactList(); ce; ce = ce->next) ce->other->SetAwake(true);
}

template <class T>
void eraseValue(std::vector<T*>& v, T* x) {
  auto it = std::find(v.begin(), v.end(), x);
  if (it != v.end()) v.erase(it);
}

}  // namespace

PhysicsWorld::PhysicsWorld(Engine& engine)
    : engine_(engine),
      world_(std::make_unique<b2World>(b2Vec2(0, -9.81f))),
      filter_(std::make_unique<SensorFilter>()) {
  // Box2D keeps only a raw pointer to the filter, so filter_ has to stay alive for as long as the
  // world is stepped.
  world_->SetContactFilter(filter_.get());
}

// Components still registered (only possible if the world goes before its scenes) forget it.
PhysicsWorld::~PhysicsWorld() {
  // The b2World frees its bodies, fixtures and joints itself, so only the components' pointers are
  // cleared. Their null checks then turn later calls, such as onDestroy, into no-ops.
  for (Rigidbody2D* rb : bodies_) rb->world_ = nullptr, rb->body_ = nullptr;
  for (Collider2D* c : colliders_) {
    c->world_ = nullptr;
    c->ownBody_ = nullptr;
    c->body_ = nullptr;
    c->fixtures_.clear();
    c->registered_ = false;
  }
  for (WheelJoint2D* j : joints_) j->world_ = nullptr, j->joint_ = nullptr, j->registered_ = false;
}

void PhysicsWorld::setGravity(Vec2 g) { world_->SetGravity({g.x, g.y}); }
Vec2 PhysicsWorld::gravity() const {
  b2Vec2 g = world_->GetGravity();
  return {g.x, g.y};
}
void PhysicsWorld::setAllowSleeping(bool on) { world_->SetAllowSleeping(on); }

b2Body& PhysicsWorld::ground() {
  if (!ground_) {
    // A default b2BodyDef is a static body at the origin. It is made on first use, has no
    // fixtures, and is freed with the world.
    b2BodyDef def;
    ground_ = world_->CreateBody(&def);
  }
  return *ground_;
}

Rigidbody2D* PhysicsWorld::bodyFor(const GameObject& o) const {
  // The walk starts at the object itself and the nearest body wins: with bodies on both parent and
  // grandparent, a collider joins the parent's.
  for (const GameObject* g = &o; g; g = g->parent())
    if (auto it = bodyByObject_.find(g); it != bodyByObject_.end()) return it->second;
  return nullptr;
}

// ---------------------------------------------------------------- registration

void PhysicsWorld::addBody(Rigidbody2D& rb) {
  GameObject& o = rb.go();
  // The ignored component keeps null world_ and body_, so its enable, disable and destroy calls do
  // nothing and the first body's map entry stays intact.
  if (bodyByObject_.count(&o)) {
    log::error(o.path() + ": a second Rigidbody2D on one object is ignored");
    return;
  }
  if (int(rb.type_) < 0 || size_t(rb.type_) >= enumCount<BodyType2D>()) {
    std::string known;
    for (size_t i = 0; i < enumCount<BodyType2D>(); ++i)
      known += (i ? (i + 1 == enumCount<BodyType2D>() ? " or " : ", ") : "") + std::to_string(i) + " (" +
               enumName(BodyType2D(i)) + ")";
    log::error(o.path() + ": Rigidbody2D bodyType " + std::to_string(int(rb.type_)) + " is not " + known +
               "; using Dynamic");
    rb.type_ = BodyType2D::Dynamic;
  }
  Vec3 p = o.position();
  b2BodyDef def;
  def.type = toB2(rb.type_);
  def.position.Set(p.x, p.y);
  def.angle = degToRad(o.rotation());
  def.gravityScale = rb.gravityScale_;
  // The drag setters store negative values as given, while Box2D expects damping of at least 0;
  // the clamp is applied wherever the value is handed over.
  def.linearDamping = std::max(0.f, rb.linearDrag_);
  def.angularDamping = std::max(0.f, rb.angularDrag_);
  def.fixedRotation = rb.fixedRotation_;
  def.enabled = false;  // onEnable switches it on
  def.userData.pointer = reinterpret_cast<uintptr_t>(&rb);
  rb.body_ = world_->CreateBody(&def);
  rb.world_ = this;
  rb.seq_ = nextSeq_++;
  // Recording the version and pose marks body and object as agreeing, so the next syncBodies does
  // not teleport a body that has just been placed.
  rb.syncedVersion_ = o.transformVersion();
  rb.writtenPos_ = {p.x, p.y};
  rb.writtenAngle_ = def.angle;
  rb.applyMass();
  o.setFollowed();
  // A move requested before registration could only store its target, because there was no world
  // to flag. Without this line beginMoves would not run for it.
  if (rb.movePos_ || rb.moveRot_) movesPending_ = true;
  bodies_.push_back(&rb);
  bodyByObject_[&o] = &rb;
  // Colliders at or below this object may now belong to it instead of an ancestor's body or their
  // own static one, and the body was appended without regard to depth.
  attachmentsDirty_ = orderDirty_ = true;
}

void PhysicsWorld::bodyEnabled(Rigidbody2D& rb, bool on) {
  if (!rb.body_) return;
  // The pose has to be set before SetEnabled, which creates the broad-phase proxies from the
  // body's current transform.
  if (on) teleport(rb);  // it may have been moved while off
  rb.body_->SetEnabled(on);
  touchedByCode(rb.body_);
}

void PhysicsWorld::removeBody(Rigidbody2D& rb) {
  if (!rb.body_) return;
  // Box2D frees a body's joints with it: let ours go first.
  for (WheelJoint2D* j : joints_)
    if (j->joint_ && (j->joint_->GetBodyA() == rb.body_ || j->joint_->GetBodyB() == rb.body_)) dropJoint(*j);
  for (Collider2D* c : colliders_)
    if (c->body_ == &rb) {
      // DestroyBody would free these fixtures as well and leave fixtures_ full of dangling
      // pointers. With body_ null and dirty_ set, the next syncColliders attaches the collider to
      // an ancestor's body or to a static body of its own.
      destroyFixtures(*c);
      c->body_ = nullptr;
      c->dirty_ = true;
      collidersDirty_ = true;
    }
  world_->DestroyBody(rb.body_);
  rb.body_ = nullptr;
  rb.world_ = nullptr;
  eraseValue(bodies_, &rb);
  if (auto it = bodyByObject_.find(rb.gameObject()); it != bodyByObject_.end() && it->second == &rb)
    bodyByObject_.erase(it);
  attachmentsDirty_ = true;
}

void PhysicsWorld::addCollider(Collider2D& c) {
  if (c.registered_) return;
  c.world_ = this;
  c.registered_ = true;
  // The number is given once and survives switching off and on, so a collider keeps its place in
  // the a < b order of its pairs.
  if (!c.seq_) c.seq_ = nextSeq_++;
  // No fixture is made here. The next syncColliders finds the host, attaches the collider and
  // builds its shapes, so one added between steps joins the simulation at the next step.
  c.body_ = nullptr;
  c.dirty_ = true;
  collidersDirty_ = true;
  c.go().setFollowed();
  colliders_.push_back(&c);
}

void PhysicsWorld::removeCollider(Collider2D& c) {
  if (!c.registered_) return;
  // Its contacts end now; the exits go out with the next delivery.
  auto ends = [&](const Pair& p) { return p.ca == &c || p.cb == &c; };
  // The exits are made before body_ is cleared below, since an Event also records the objects of
  // the bodies involved.
  for (const Pair& p : pairs_)
    if (ends(p)) pending_.push_back(makeEvent(p, false));
  std::erase_if(pairs_, ends);
  Rigidbody2D* host = c.body_;
  destroyFixtures(c);
  // Destroying a fixture makes Box2D recompute the body's mass from the remaining densities, so
  // the mass set by the field has to be applied again.
  if (host) host->applyMass();
  if (c.ownBody_) world_->DestroyBody(c.ownBody_);
  c.ownBody_ = nullptr;
  c.body_ = nullptr;
  c.registered_ = false;
  c.world_ = nullptr;
  eraseValue(colliders_, &c);
}

void PhysicsWorld::addJoint(WheelJoint2D& j) {
  if (j.registered_) return;
  j.world_ = this;
  j.registered_ = true;
  j.dirty_ = true;
  joints_.push_back(&j);
}

void PhysicsWorld::removeJoint(WheelJoint2D& j) {
  if (!j.registered_) return;
  dropJoint(j);
  j.registered_ = false;
  j.world_ = nullptr;
  eraseValue(joints_, &j);
}

void PhysicsWorld::dropJoint(WheelJoint2D& j) {
  // The component stays registered and dirty, so losing one of its bodies does not unregister it;
  // removeJoint does that separately.
  if (j.joint_) world_->DestroyJoint(j.joint_);
  j.joint_ = nullptr;
  j.dirty_ = true;
}

// ---------------------------------------------------------------- the step

void PhysicsWorld::fixedStep(float dt) {
  // When nothing followed moved and no collider changed, bodies and colliders are in step.
  if (GameObject::followedMoves() != syncedMoves_ || collidersDirty_ || attachmentsDirty_) {
    // This branch also runs after a step whose write-back raised the move counter. Bodies whose
    // version was recorded then are skipped, and colliders whose body-frame key is unchanged keep
    // their fixtures.
    syncBodies();
    syncColliders();
    syncedMoves_ = GameObject::followedMoves();
    collidersDirty_ = false;
  }
  syncJoints();
  bool moves = movesPending_;  // most steps have none: no walk over the bodies for them
  if (moves) beginMoves(dt);
  world_->Step(dt, kVelocityIterations, kPositionIterations);
  // Runs exactly when beginMoves did, because it restores the velocities saved there and reads the
  // targets that are still set.
  if (moves) endMoves();
  collectAwake();
  // Poses change only on bodies awake in the step, bodies code touched, and followed objects
  // that moved: with none of them every body still agrees with its object.
  if (!awakeBefore_.empty() || !wasAwake_.empty() || !handled_.empty() || orderDirty_ ||
      GameObject::followedMoves() != writtenMoves_) {
    writeBack();
    // Read after the write-back, so the moves it made itself do not count as moves by code in the
    // next step.
    writtenMoves_ = GameObject::followedMoves();
  }
  findOverlaps();
  ++steps_;
  // Delivery comes last because handlers may re-parent, remove or switch things; by now the step
  // has finished walking its lists, and stepCount() already includes this step.
  deliver();
}

void PhysicsWorld::teleport(Rigidbody2D& rb) {
  GameObject& o = rb.go();
  Vec3 p = o.position();
  float a = degToRad(o.rotation());
  rb.body_->SetTransform({p.x, p.y}, a);
  // SetTransform does not wake a body, and a sleeping one would stay at its new place without
  // falling or reacting.
  rb.body_->SetAwake(true);
  touchedByCode(rb.body_);
  if (rb.body_->GetType() == b2_staticBody) wakeTouching(*rb.body_);
  // The pose just read is stored as already written, so writeBack does not count the teleport
  // itself as simulated motion.
  rb.writtenPos_ = {p.x, p.y};
  rb.writtenAngle_ = a;
  rb.syncedVersion_ = o.transformVersion();
}

// A transform changed since the body last wrote it was moved by code: the body follows.
void PhysicsWorld::syncBodies() {
  for (Rigidbody2D* rb : bodies_)
    if (rb->go().transformVersion() != rb->syncedVersion_) {
      teleport(*rb);
      orderDirty_ = true;  // a re-parenting may have changed its depth
    }
}

void PhysicsWorld::syncColliders() {
  for (Collider2D* c : colliders_) {
    GameObject& o = c->go();
    unsigned v = o.transformVersion();
    if (!c->dirty_ && !attachmentsDirty_ && v == c->syncedVersion_) continue;
    Rigidbody2D* rb = bodyFor(o);
    bool rebuild = c->dirty_;
    // The second half catches a collider with no body above it that has no static body yet: rb and
    // body_ are then both null and compare equal.
    if (rb != c->body_ || (!rb && !c->ownBody_)) {
      attach(*c, rb);
      // The new host has none of this collider's shapes, so they must be built even if the key
      // happens to match the old one.
      rebuild = true;
    } else if (!rb && v != c->syncedVersion_) {
      // A collider without a Rigidbody2D is carried by its own static body, so moving or turning
      // it needs no new fixtures. Scaled by (2, 1), its key stays 2, 0, 0, 1, 0, 0 wherever it
      // stands; only a change of scale alters it.
      Vec3 p = o.position();
      c->ownBody_->SetTransform({p.x, p.y}, degToRad(o.rotation()));
      wakeTouching(*c->ownBody_);
      touchedByCode(c->ownBody_);
    }
    Affine2 m = toBodyFrame(o, rb ? rb->go() : o);
    float key[6] = {m.a, m.b, m.c, m.d, m.tx, m.ty};
    if (rebuild || !std::equal(key, key + 6, c->key_)) {
      // The key has to be stored first, because buildFixtures takes its transform from key_ and
      // not from the object.
      std::copy(key, key + 6, c->key_);
      buildFixtures(*c);
    }
    c->syncedVersion_ = v;
    c->dirty_ = false;
  }
  // Cleared only after the loop, since each collider has to see the flag to look up its host
  // again.
  attachmentsDirty_ = false;
}

// Moves give the body the velocity that reaches the target in one step.
void PhysicsWorld::beginMoves(float dt) {
  for (Rigidbody2D* rb : bodies_) {
    b2Body* b = rb->body_;
    if (!b || !b->IsEnabled() || (!rb->movePos_ && !rb->moveRot_)) continue;  // a switched-off body moves later
    // The solver does not move static bodies by velocity, so they jump straight to the target.
    // Their targets are cleared here, which makes endMoves pass over them.
    if (b->GetType() == b2_staticBody) {
      b->SetTransform(rb->movePos_ ? b2Vec2(rb->movePos_->x, rb->movePos_->y) : b->GetPosition(),
                      rb->moveRot_.value_or(b->GetAngle()));
      touchedByCode(b);
      rb->movePos_.reset();
      rb->moveRot_.reset();
      continue;
    }
    b2Vec2 v = b->GetLinearVelocity();
    rb->keptVelocity_ = {v.x, v.y};
    rb->keptAngular_ = b->GetAngularVelocity();
    if (rb->movePos_) {
      b2Vec2 p = b->GetPosition();
      // With dt 0.02, going from x = 1 to x = 1.5 takes a velocity of 25. The body sweeps there
      // through the solver, so it can push and be stopped on the way.
      b->SetLinearVelocity({(rb->movePos_->x - p.x) / dt, (rb->movePos_->y - p.y) / dt});
    }
    // The difference is not wrapped: from 10 to 350 degrees the body turns 340 degrees forward,
    // not 20 back.
    if (rb->moveRot_) b->SetAngularVelocity((*rb->moveRot_ - b->GetAngle()) / dt);
    // A zero velocity does not wake a body, and the step leaves sleeping bodies out.
    b->SetAwake(true);
  }
}

void PhysicsWorld::endMoves() {
  for (Rigidbody2D* rb : bodies_) {
    b2Body* b = rb->body_;
    if (!b || !b->IsEnabled() || (!rb->movePos_ && !rb->moveRot_)) continue;
    // A dynamic body is left where the solver put it, since a collision may have stopped it short
    // of the target.
    if (b->GetType() == b2_kinematicBody) {
      // Land exactly on the target rather than where float steps put it.
      b2Vec2 p = rb->movePos_ ? b2Vec2(rb->movePos_->x, rb->movePos_->y) : b->GetPosition();
      b->SetTransform(p, rb->moveRot_.value_or(b->GetAngle()));
    }
    // The move's velocity was meant for one step only; left in place, the body would glide on at
    // that speed.
    b->SetLinearVelocity({rb->keptVelocity_.x, rb->keptVelocity_.y});
    b->SetAngularVelocity(rb->keptAngular_);
    rb->movePos_.reset();
    rb->moveRot_.reset();
  }
  // A switched-off body keeps its move for later.
  movesPending_ = std::any_of(bodies_.begin(), bodies_.end(), [](const Rigidbody2D* rb) {
    return rb->movePos_ || rb->moveRot_;
  });
}

// Parents are written before children, so a body under a moved body keeps its own pose.
void PhysicsWorld::writeBack() {
  if (orderDirty_) {
    for (Rigidbody2D* rb : bodies_) rb->depth_ = depthOf(rb->go());
    std::sort(bodies_.begin(), bodies_.end(), [](const Rigidbody2D* a, const Rigidbody2D* b) {
      // Equal depths fall back to the creation number, which is unique per body, so the order is
      // the same on every run.
      return a->depth_ != b->depth_ ? a->depth_ < b->depth_ : a->seq_ < b->seq_;
    });
    orderDirty_ = false;
  }
  for (Rigidbody2D* rb : bodies_) {
    b2Body* b = rb->body_;
    if (!b || !b->IsEnabled() || b->GetType() == b2_staticBody) continue;
    GameObject& o = rb->go();
    b2Vec2 p = b->GetPosition();
    float a = b->GetAngle();
    bool moved = p.x != rb->writtenPos_.x || p.y != rb->writtenPos_.y || a != rb->writtenAngle_;
    // A body that stood still can still need writing, because its parent was written earlier in
    // this loop and dragged its transform along. If the parent went from x = 0 to 1 and the body
    // rests at 5, its object now reads 6 and is put back to 5.
    if (!moved && o.transformVersion() == rb->syncedVersion_) continue;
    // Box2D knows no depth, so the object's own z is carried over.
    o.setPosition({p.x, p.y, o.position().z});
    o.setRotation(radToDeg(a));
    rb->writtenPos_ = {p.x, p.y};
    rb->writtenAngle_ = a;
    // Taken after both setters, so syncBodies does not mistake this write for a move by code and
    // teleport the body.
    rb->syncedVersion_ = o.transformVersion();
  }
}

// ---------------------------------------------------------------- fixtures

void PhysicsWorld::attach(Collider2D& c, Rigidbody2D* rb) {
  Rigidbody2D* old = c.body_;
  // The old shapes must go while their host still exists, as the collider's own static body may be
  // destroyed just below. New ones are left to the caller, which rebuilds after attaching.
  destroyFixtures(c);
  if (old) old->applyMass();
  if (rb) {
    if (c.ownBody_) world_->DestroyBody(c.ownBody_);
    c.ownBody_ = nullptr;
  } else if (!c.ownBody_) {
    GameObject& o = c.go();
    Vec3 p = o.position();
    b2BodyDef def;  // static
    def.position.Set(p.x, p.y);
    def.angle = degToRad(o.rotation());
    c.ownBody_ = world_->CreateBody(&def);
  }
  c.body_ = rb;
}

void PhysicsWorld::destroyFixtures(Collider2D& c) {
  if (!c.fixtures_.empty()) fixturesChanged_ = true;
  for (b2Fixture* f : c.fixtures_) f->GetBody()->DestroyFixture(f);
  c.fixtures_.clear();
}

void PhysicsWorld::buildFixtures(Collider2D& c) {
  destroyFixtures(c);
  // Set even when there was nothing to destroy, because a first build adds fixtures that the
  // overlap pass has not tested.
  fixturesChanged_ = true;
  b2Body* host = c.body_ ? c.body_->body_ : c.ownBody_;
  if (!host) return;
  const GameObject& o = c.go();
  const Affine2 m{c.key_[0], c.key_[1], c.key_[2], c.key_[3], c.key_[4], c.key_[5]};
  b2FixtureDef def;
  def.friction = std::max(0.f, c.friction_);
  def.restitution = std::max(0.f, c.bounciness_);
  def.density = std::max(0.f, c.density_);
  def.isSensor = c.trigger_;
  def.userData.pointer = reinterpret_cast<uintptr_t>(&c);
  if (c.body_) {
    // Counts what is left on the body after this collider's own fixtures were removed, and stops
    // walking at the limit.
    size_t n = 0;
    for (b2Fixture* f = host->GetFixtureList(); f && n < kMaxCollidersPerBody; f = f->GetNext()) ++n;
    if (n >= kMaxCollidersPerBody) {
      if (!c.warned_) {
        c.warned_ = true;
        log::error(o.path() + ": " + c.typeName() + " would give its Rigidbody2D more than " +
                   std::to_string(kMaxCollidersPerBody) + " shapes; it does not collide");
      }
      c.body_->applyMass();
      return;
    }
  }
  ColliderOutline ol;
  c.outline(ol);
  bool bad = false;
  if (ol.circle) {
    Vec2 s = o.lossyScale();
    b2CircleShape shape;
    Vec2 centre = m.apply(ol.center);
    shape.m_p.Set(centre.x, centre.y);
    // Box2D has no ellipses, so the larger axis scale is used, without its sign: radius 0.5 under
    // scale (2, -3) becomes 1.5.
    shape.m_radius = ol.radius * std::max(std::fabs(s.x), std::fabs(s.y));
    // Written as a negated comparison so that a NaN radius counts as bad too.
    bad = !(shape.m_radius > 0) || !sane(shape.m_radius) || !sane(centre.x) || !sane(centre.y);
    def.shape = &shape;
    if (!bad) c.fixtures_.push_back(host->CreateFixture(&def));
  } else if (ol.count > 0) {
    work_.clear();
    for (int i = 0; i < ol.count; ++i) {
      // The offset is added before the transform, so it is in the collider's local units and is
      // scaled and rotated with the points.
      Vec2 p = m.apply(ol.points[i] + ol.offset);
      if (!sane(p.x) || !sane(p.y)) bad = true;
      work_.push_back(p);
    }
    // A NaN would break the ordering that convexHull sorts by, so bad points never reach it.
    if (!bad) convexHull(work_, b2_linearSlop, hull_);
    else hull_.clear();
    int n = int(hull_.size());
    bad = bad || n < 3 || !(std::fabs(polygonArea(hull_.data(), n)) >= kMinArea);
    // More corners than Box2D takes: a fan of convex pieces sharing the first corner.
    for (int start = 1; !bad && start < n - 1;) {
      // With Box2D's limit of 8 corners, a hull of 10 gives two pieces: corners 0 and 1 to 7, then
      // 0 and 7 to 9. Neighbouring pieces share an edge, so no gap opens between them.
      int end = std::min(start + b2_maxPolygonVertices - 2, n - 1);
      b2Vec2 piece[b2_maxPolygonVertices];
      int k = 0;
      piece[k++] = {hull_[0].x, hull_[0].y};
      for (int i = start; i <= end; ++i) piece[k++] = {hull_[i].x, hull_[i].y};
      // Advanced before the area test, so that skipping a sliver still moves the loop on.
      start = end;
      Vec2 corners[b2_maxPolygonVertices];
      for (int i = 0; i < k; ++i) corners[i] = {piece[i].x, piece[i].y};
      if (!(std::fabs(polygonArea(corners, k)) >= kMinArea)) continue;  // a sliver of the fan
      b2PolygonShape shape;
      shape.Set(piece, k);
      def.shape = &shape;
      c.fixtures_.push_back(host->CreateFixture(&def));
    }
  }
  if (bad && !c.warned_) {
    c.warned_ = true;
    log::error(o.path() + ": " + c.typeName() +
               " has no area (a radius or size of 0, or points on one line) or lies beyond the world; it does not "
               "collide");
  }
  // Adding and removing fixtures both disturb the mass Box2D holds, so it is applied again even
  // when no new shape was made.
  if (c.body_) c.body_->applyMass();
}

}  // namespace eng
