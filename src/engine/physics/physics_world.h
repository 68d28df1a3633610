// The 2D physics bridge over Box2D, one per Engine: engine().subsystem<PhysicsWorld>().
//
// Each fixed step: transforms changed by code (tweens, setPosition, re-parenting) teleport
// their bodies; colliders that moved under their body get new fixtures; Box2D steps; moved
// bodies write their poses back; then trigger contacts found by an overlap pass are
// delivered as onTriggerEnter2D / onTriggerExit2D to the enabled components of both
// colliders' objects (and of their bodies' objects). A collider switched off ends its
// contacts (the exits follow the next step); switched on while overlapping, it enters again.
//
// Triggers are found by our own pass rather than Box2D's contact list, because Box2D makes
// no contact between a kinematic and a static body (the claw's sensor against the floor).
#pragma once
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/engine.h"

class b2World;
class b2Body;
class b2ContactFilter;
class b2Fixture;

namespace eng {

class Collider2D;
class Rigidbody2D;
class WheelJoint2D;

class PhysicsWorld : public Subsystem {
 public:
  static constexpr int kVelocityIterations = 8;
  static constexpr int kPositionIterations = 3;

  explicit PhysicsWorld(Engine& engine);
  ~PhysicsWorld() override;

  void setGravity(Vec2 g);
  Vec2 gravity() const;
  void setAllowSleeping(bool on);
  void fixedStep(float dt) override;
  long long stepCount() const { return steps_; }
  b2World& native() { return *world_; }

  // A fixture found overlapping a trigger fixture.
  struct TriggerHit {
    b2Fixture* fixture;
    Collider2D* collider;
  };

 private:
  friend class Rigidbody2D;
  friend class Collider2D;
  friend class WheelJoint2D;

  struct Pair {
    unsigned long long a, b;  // collider sequence numbers, a < b
    Collider2D* ca;
    Collider2D* cb;
    bool operator<(const Pair& o) const { return a != o.a ? a < o.a : b < o.b; }
    bool operator==(const Pair& o) const { return a == o.a && b == o.b; }
  };
  // Who hears a contact is fixed when it is found: handlers re-parent things.
  struct Event {
    Ref<Collider2D> a, b;
    Ref<GameObject> bodyA, bodyB;  // the bodies' objects, when not the colliders' own
    bool enter;
  };

  // Called by the components.
  void addBody(Rigidbody2D& rb);
  void removeBody(Rigidbody2D& rb);
  void bodyEnabled(Rigidbody2D& rb, bool on);
  void addCollider(Collider2D& c);
  void removeCollider(Collider2D& c);
  void addJoint(WheelJoint2D& j);
  void removeJoint(WheelJoint2D& j);
  void dropJoint(WheelJoint2D& j);
  b2Body& ground();

  // The step, in order.
  void syncBodies();
  void syncColliders();
  void syncJoints();
  void beginMoves(float dt);
  void endMoves();
  void writeBack();
  void findOverlaps();
  void deliver();

  void teleport(Rigidbody2D& rb);
  Rigidbody2D* bodyFor(const GameObject& o) const;
  void attach(Collider2D& c, Rigidbody2D* rb);
  void buildFixtures(Collider2D& c);
  void destroyFixtures(Collider2D& c);
  Event makeEvent(const Pair& p, bool enter) const;
  void sendTo(GameObject* o, const Ref<Collider2D>& other, bool enter);

  Engine& engine_;
  std::unique_ptr<b2World> world_;
  std::unique_ptr<b2ContactFilter> filter_;
  b2Body* ground_ = nullptr;
  long long steps_ = 0;
  unsigned long long nextSeq_ = 1;

  std::vector<Rigidbody2D*> bodies_;  // parents before children, then in creation order
  std::unordered_map<const GameObject*, Rigidbody2D*> bodyByObject_;
  std::vector<Collider2D*> colliders_;
  std::vector<WheelJoint2D*> joints_;
  bool attachmentsDirty_ = false;
  bool orderDirty_ = false;
  bool collidersDirty_ = true;  // a collider was added, changed shape or lost its body
  unsigned syncedMoves_ = 0;     // GameObject::followedMoves() at the last sync
  bool movesPending_ = false;  // a registered body has a movePosition / moveRotation to make

  // Trigger overlaps are tested again only where a body is awake, was moved or switched by
  // code, or fixtures came or went since the last pass; elsewhere the last answer holds.
  std::unordered_map<const b2Fixture*, std::vector<TriggerHit>> triggerHits_;
  bool fixturesChanged_ = true;
  std::vector<const b2Body*> handled_;  // moved or switched by code since the last pass
  std::vector<const b2Body*> live_;     // scratch: awake now or at the last pass, or handled; sorted
  std::vector<const b2Body*> wasAwake_;  // awake at the last pass: they moved in the step they slept
  std::vector<const b2Body*> awakeBefore_;  // wasAwake_ of the pass before (this step's start)
  unsigned writtenMoves_ = 0;  // GameObject::followedMoves() after the last write-back
  void collectAwake();
  void touchedByCode(const b2Body* b) { handled_.push_back(b); }

  std::vector<Pair> pairs_;     // overlapping after the last step, sorted
  std::vector<Pair> current_;   // scratch for this step
  std::vector<Event> pending_;  // exits of colliders switched off since the last delivery
  std::vector<Event> events_;   // snapshot being delivered
  std::vector<Ref<Component>> recipients_;
  std::vector<Vec2> work_, hull_;
};

}  // namespace eng
