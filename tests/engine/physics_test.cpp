// The physics bridge: bodies, colliders, trigger contacts and wheel joints driven by frames.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <box2d/box2d.h>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/physics/wheel_joint2d.h"
#include "engine/registry.h"
#include "support/test_components.h"

namespace {
using namespace eng;

// Records trigger contacts as "enter:other" / "exit:other". With label "disarm" it acts like
// the claw's sensor: the first contact switches its own box off and stops its body.
class PhysicsProbe : public Component {
  ENG_COMPONENT(PhysicsProbe)
 public:
  // Set from a scene file or by a test; any value other than "disarm" leaves the probe a pure
  // recorder.
  std::string label;
  // Grows in the order contacts are delivered and is emptied only by a test, so an exact
  // comparison also catches a doubled or missing contact.
  std::vector<std::string> events;
  // Optional extra step of a test, called last in the enter handler, so it may destroy objects:
  // the probe touches nothing after it.
  std::function<void(Collider2D&)> onEnter;

  // Only the label is a described field; the recorded events and the callback live in the running
  // object alone.
  void describe(Fields& f) override { f.field("label", label); }
  void onTriggerEnter2D(Collider2D& other) override {
    // The name is copied into the entry before anything below can switch off or destroy the other
    // side.
    events.push_back("enter:" + other.go().name);
    if (label == "disarm") {
      // This path needs a BoxCollider2D on the probe's own object and a parent above it, since
      // neither is checked; only the parent's body may be absent.
      get<BoxCollider2D>()->setEnabled(false);
      if (auto* rb = go().parent()->get<Rigidbody2D>()) rb->setVelocity({0, 0});
    }
    if (onEnter) onEnter(other);
  }
  void onTriggerExit2D(Collider2D& other) override { events.push_back("exit:" + other.go().name); }
};
TEST_REGISTER_COMPONENT(PhysicsProbe)

using Events = std::vector<std::string>;

// An egg as ten corners, 36 degrees apart and counter-clockwise, 1.1 high, with the upper half
// narrowed by 0.85. Corner 1 has y = 0.55 * sin 36 = 0.32 and x = 0.45 * cos 36 * 0.85 = 0.31,
// while its mirror below, corner 9, has x = 0.36. Ten corners are also more than the eight that
// Box2D by default allows one polygon.
std::vector<Vec2> eggOutline() {
  std::vector<Vec2> pts;
  for (int i = 0; i < 10; ++i) {
    float a = 2 * kPi * float(i) / 10;
    float y = 0.55f * std::sin(a);
    pts.push_back({0.45f * std::cos(a) * (y > 0 ? 0.85f : 1.f), y});
  }
  return pts;
}

class Physics : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so each starts with an empty world and its own
  // clock; nothing created through it needs cleaning up.
  Engine e;

  PhysicsWorld& world() { return e.subsystem<PhysicsWorld>(); }
  // Runs the engine by frames, not by physics steps. run(0.02f) gives ceil(1.199) = 2 frames, or
  // 0.033 s, which holds one step or two depending on the time left over from earlier frames. The
  // small subtraction keeps float rounding from adding a frame: run(0.5f) is 30 frames, not 31.
  void run(float seconds) {
    // Whole frames covering at least that much time (a step is 0.02 s, a frame 1/60 s).
    for (int i = 0, n = int(std::ceil(seconds * 60 - 1e-3f)); i < n; ++i) e.frame(1 / 60.f);
  }
  // Makes a box without a body, which therefore collides as a static one until body() is called on
  // it or an ancestor has a body. The position is in world space even under a parent: a box at y 4
  // below a parent at y 5 gets local y -1.
  GameObject* box(const char* name, Vec2 at, Vec2 size, GameObject* parent = nullptr) {
    GameObject* o = e.createObject(name, parent);
    o->setPosition({at.x, at.y, 0});
    o->add<BoxCollider2D>()->setSize(size);
    return o;
  }
  // Gives an object its own body; the object owns the component, so the pointer is good only until
  // the body or the object is destroyed.
  Rigidbody2D* body(GameObject* o, BodyType2D type = BodyType2D::Dynamic) {
    auto* rb = o->add<Rigidbody2D>();
    rb->setBodyType(type);
    return rb;
  }
  // Every egg has the same name, so events read "enter:egg" whichever it was; a test that must
  // tell them apart renames them.
  GameObject* egg(Vec2 at) {
    GameObject* o = e.createObject("egg");
    o->setPosition({at.x, at.y, 0});
    o->add<PolygonCollider2D>()->setPoints(eggOutline());
    body(o);
    return o;
  }
  // A floor whose top is at y = 0.
  GameObject* floor() { return box("floor", {0, -0.5f}, {40, 1}); }
  // A failed ASSERT leaves only this helper, not the test that called it, so after a failed load
  // the test's own lookups still run.
  void load(const char* file) {
    auto err = e.loadSceneFile(std::string(CLAWHATCH_TEST_DATA) + "/physics/" + file, "Test", 0);
    ASSERT_FALSE(err) << err->message;
  }
  // Both the object and its probe must exist, because the result of find is used unchecked.
  PhysicsProbe* probe(const char* name) { return e.find(name)->get<PhysicsProbe>(); }
};

// ---------------------------------------------------------------- bodies

TEST_F(Physics, BodiesFallAndRestOnTheFloorAtTheirScaledSize) {
  // The text is the object's name as well as the failure message: the second loop finds each
  // object by it, so it must be unique.
  struct Case {
    const char* what;
    std::function<Collider2D*(GameObject*)> shape;
    Vec2 scale;
    float restY;  // centre height at rest
  };
  // Corners start at angle 0, so the 16-gon has one straight down (i = 12, 270 degrees) at exactly
  // -r, which is why its centre rests at 0.5.
  auto ngon = [](int n, float r) {
    std::vector<Vec2> pts;
    for (int i = 0; i < n; ++i) pts.push_back({r * std::cos(2 * kPi * i / n), r * std::sin(2 * kPi * i / n)});
    return pts;
  };
  const Case cases[] = {
      {"unit box", [](GameObject* o) { return o->add<BoxCollider2D>(); }, {1, 1}, 0.5f},
      {"box scaled 2", [](GameObject* o) { return o->add<BoxCollider2D>(); }, {2, 2}, 1.f},
      {"circle r 0.5 scaled 3", [](GameObject* o) { return o->add<CircleCollider2D>(); }, {3, 3}, 1.5f},
      {"16-gon (more corners than one Box2D polygon)",
       [&](GameObject* o) {
         auto* p = o->add<PolygonCollider2D>();
         p->setPoints(ngon(16, 0.5f));
         return p;
       },
       {1, 1}, 0.5f},
      {"concave U collides as its hull",
       [](GameObject* o) {
         auto* p = o->add<PolygonCollider2D>();
         // The outer corners of this U form the unit square, so its hull rests at the same height
         // as the unit box.
         p->setPoints({{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {0.3f, 0.5f}, {0.3f, -0.2f},
                       {-0.3f, -0.2f}, {-0.3f, 0.5f}, {-0.5f, 0.5f}});
         return p;
       },
       {1, 1}, 0.5f},
  };
  floor();
  for (size_t i = 0; i < std::size(cases); ++i) {
    GameObject* o = e.createObject(cases[i].what);
    // Four units apart, from x = -8 to 8: the widest shape is 3 across, so none touch, and the
    // floor reaches from -20 to 20.
    o->setPosition({float(i) * 4 - 8, 3, 0});
    o->setLocalScale(cases[i].scale);
    cases[i].shape(o);
    // Without a fixed rotation the round shapes could roll and the 16-gon tip off its corner, and
    // the tight check on x below would fail.
    body(o)->setFixedRotation(true);
  }
  // The longest fall takes about 0.7 s; the rest is time for the bodies to settle and stay still
  // long enough for Box2D to put them to sleep.
  run(4);
  for (size_t i = 0; i < std::size(cases); ++i) {
    GameObject* o = e.find(cases[i].what);
    auto* rb = o->get<Rigidbody2D>();
    EXPECT_NEAR(o->position().y, cases[i].restY, 0.03f) << cases[i].what;
    EXPECT_NEAR(o->position().x, float(i) * 4 - 8, 1e-4f) << cases[i].what;
    EXPECT_LT(std::fabs(rb->velocity().y), 0.01f) << cases[i].what;
    EXPECT_FALSE(rb->isAwake()) << cases[i].what << " never went to sleep";
  }
}

TEST_F(Physics, BodySettingsShapeTheMotion) {
  floor();
  GameObject* full = box("full", {-4, 20}, {1, 1});
  GameObject* light = box("light", {0, 20}, {1, 1});
  GameObject* dragged = box("dragged", {4, 20}, {1, 1});
  body(full);
  auto* l = body(light);
  l->setGravityScale(0.2f);  // the let-fall of an egg
  // Zero is raised to the smallest allowed mass, which the last check of this group reads back;
  // the fall itself does not depend on mass.
  l->setMass(0);
  body(dragged)->setLinearDrag(5);
  run(1);
  float fallFull = 20 - full->position().y, fallLight = 20 - light->position().y;
  // Box2D updates the velocity before the position, so 50 steps fall 9.81 * 0.0004 * 1275 = 5.00
  // rather than the exact 4.91. The tolerance has to cover that difference.
  EXPECT_NEAR(fallFull, 0.5f * 9.81f, 0.15f);
  EXPECT_NEAR(fallLight, 0.5f * 9.81f * 0.2f, 0.05f);
  // With a drag of 5 the speed levels off near 9.81 / 5, about 2 units a second, so the box falls
  // well under half as far.
  EXPECT_LT(20 - dragged->position().y, fallFull * 0.5f);
  EXPECT_FLOAT_EQ(l->mass(), Rigidbody2D::kMinMass);

  auto* a = body(box("auto", {8, 20}, {2, 1}));
  a->go().get<BoxCollider2D>()->setDensity(3);
  a->setUseAutoMass(true);
  run(0.1f);
  // The mass follows from the shape: an area of 2 * 1 times the density of 3.
  EXPECT_NEAR(a->mass(), 6, 0.01f);
}

TEST_F(Physics, SetPositionAndReparentingTeleportABody) {
  floor();
  GameObject* o = box("crate", {0, 0.5f}, {1, 1});
  auto* rb = body(o);
  run(0.5f);
  o->setPosition({5, 4, 0});
  run(0.02f);
  EXPECT_NEAR(rb->position().x, 5, 1e-5f);
  // The one or two steps since the teleport let it fall only about a hundredth, so anything lower
  // would mean that it was not moved to y = 4.
  EXPECT_GT(rb->position().y, 3.9f);
  run(3);
  EXPECT_NEAR(o->position().x, 5, 1e-3f);
  EXPECT_NEAR(o->position().y, 0.5f, 0.03f);

  // Moving a parent moves the body under it; its local pose stays what it was.
  GameObject* holder = e.createObject("holder");
  // The world pose is kept, so under a holder at the origin the crate's local pose is (5, 0.5).
  // Moving the holder to (-3, 2) puts it at (2, 2.5), from where it falls to world y 0.5, which is
  // local y -1.5.
  o->setParent(holder, true);
  holder->setPosition({-3, 2, 0});
  run(0.02f);
  EXPECT_NEAR(rb->position().x, 2, 1e-4f);
  run(3);
  EXPECT_NEAR(o->position().x, 2, 1e-3f);
  EXPECT_NEAR(o->position().y, 0.5f, 0.03f);
  EXPECT_NEAR(o->localPosition().y, 0.5f - 2, 0.03f);
}

TEST_F(Physics, MovingAStaticColliderWakesWhatRestsOnIt) {
  GameObject* shelf = box("shelf", {0, 2}, {2, 0.2f});
  GameObject* crate = box("crate", {0, 2.7f}, {1, 1});
  auto* rb = body(crate);
  run(3);
  // The test means something only if the crate sleeps: an awake one would fall without being woken
  // by the shelf's move.
  ASSERT_FALSE(rb->isAwake());
  float y = crate->position().y;
  shelf->setPosition({5, 2, 0});
  run(0.5f);
  // Half a second of free fall is about 1.2 units, so a drop of 0.5 cannot be mere settling.
  EXPECT_LT(crate->position().y, y - 0.5f);
}

// Once everything sleeps, nothing is re-synced until something changes: a shape change, or a
// move of an ancestor of a collider, still reaches the world and wakes what rests there.
TEST_F(Physics, ChangesAfterEverythingSleepsStillReachTheWorld) {
  struct Case {
    const char* what;
    std::function<void(GameObject& holder, GameObject& shelf)> change;
  } cases[] = {
      {"the shelf shrinks", [](GameObject&, GameObject& shelf) { shelf.get<BoxCollider2D>()->setSize({0.1f, 0.2f}); }},
      {"the shelf's parent moves", [](GameObject& holder, GameObject&) { holder.setPosition({5, 0, 0}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* holder = e.createObject("holder");
    GameObject* shelf = box("shelf", {-2, 2}, {2, 0.2f}, holder);
    // The crate stands off centre on purpose. It covers x -2.7 to -2.1 and the shelf -3 to -1;
    // once shrunk, the shelf covers only -2.05 to -1.95 and is no longer under it.
    GameObject* crate = box("crate", {-2.4f, 2.7f}, {0.6f, 1});
    auto* rb = body(crate);
    run(3);
    ASSERT_FALSE(rb->isAwake());
    float y = crate->position().y;
    // More time with everything asleep, so that the change below arrives when no earlier one is
    // still being carried over.
    run(0.5f);
    c.change(*holder, *shelf);
    run(0.5f);
    EXPECT_LT(crate->position().y, y - 0.5f);
    // Takes the shelf along as its child, so the next case starts from an empty world and can use
    // the same names.
    e.destroyImmediate(holder);
    e.destroyImmediate(crate);
  }
}

// Objects follow their bodies to the last step: the one a body falls asleep in, and the
// first after code wakes it.
TEST_F(Physics, ObjectsKeepTheLastPoseOfTheirBodies) {
  box("floor", {0, 0}, {10, 0.2f});
  GameObject* crate = box("crate", {0.3f, 1.5f}, {1, 1});
  auto* rb = body(crate);
  // The spin makes the crate turn as it falls, so the angle is put to the test along with the
  // position.
  rb->setAngularVelocity(2);
  // Compares for exact equality, since the object's pose should be a copy of the body's: even one
  // step of lag near rest, far too small for a tolerance to notice, must show.
  auto agrees = [&] {
    b2Vec2 p = rb->nativeBody()->GetPosition();
    return crate->position().x == p.x && crate->position().y == p.y &&
           crate->rotation() == radToDeg(rb->nativeBody()->GetAngle());
  };
  // Checks after every two frames and stops as soon as the body sleeps, so the comparison below
  // sees the pose of that moment. The limit of 600 rounds, 20 s, ends the loop if it never sleeps.
  for (int i = 0; i < 600 && rb->isAwake(); ++i) run(0.02f);
  ASSERT_FALSE(rb->isAwake());
  EXPECT_TRUE(agrees()) << "the step it fell asleep in";
  run(0.5f);
  rb->setVelocity({3, 0});
  run(0.02f);
  EXPECT_GT(crate->position().x, 0.3f);
  EXPECT_TRUE(agrees()) << "woken by code";
}

TEST_F(Physics, KinematicMovePositionArrivesInOneStepAndKeepsVelocity) {
  GameObject* o = e.createObject("claw");
  auto* rb = body(o, BodyType2D::Kinematic);
  rb->setVelocity({1, 0});
  rb->movePosition({0, -3});
  // From a fresh engine these two frames hold exactly one step. The move replaces the body's own
  // velocity for that step: x ends at 0, not at 0.02, and the velocity of 1 carries on afterwards.
  run(0.02f);
  EXPECT_FLOAT_EQ(o->position().x, 0);
  EXPECT_FLOAT_EQ(o->position().y, -3);
  EXPECT_FLOAT_EQ(rb->velocity().x, 1);
  run(1);
  EXPECT_NEAR(o->position().x, 1, 0.03f);
}

// A move asked for while the body cannot make it (switched off, not yet in the world) is
// made on the first step it can, and only once.
TEST_F(Physics, AMoveWaitsForItsBodyToBeOn) {
  GameObject* off = e.createObject("off");
  auto* a = body(off, BodyType2D::Kinematic);
  off->setActive(false);
  a->movePosition({2, -3});

  // Built outside the engine, so the move below is asked for before the body has any world to move
  // in; adopt brings it in.
  auto later = std::make_unique<GameObject>("later");
  auto* b = later->add<Rigidbody2D>();
  b->setBodyType(BodyType2D::Kinematic);
  b->movePosition({-1, 4});
  GameObject* lateObj = e.adopt(std::move(later));
  EXPECT_EQ(lateObj->position().y, 0) << "not moved before a step";

  run(0.1f);
  EXPECT_EQ(off->position().x, 0) << "a switched-off body stays";
  EXPECT_FLOAT_EQ(lateObj->position().x, -1);
  EXPECT_FLOAT_EQ(lateObj->position().y, 4);

  off->setActive(true);
  run(0.02f);
  EXPECT_FLOAT_EQ(off->position().x, 2);
  EXPECT_FLOAT_EQ(off->position().y, -3);
  // A request still pending would pull the body back to (2, -3) on one of the next steps.
  off->setPosition({0, 0, 0});
  run(0.1f);
  EXPECT_EQ(off->position().x, 0) << "the move is made once";
}

TEST_F(Physics, ADeactivatedBodyHoldsStillAndResumes) {
  GameObject* o = box("crate", {0, 10}, {1, 1});
  auto* rb = body(o);
  run(0.5f);
  Vec2 v = rb->velocity();
  float y = o->position().y;
  o->setActive(false);
  run(1);
  EXPECT_EQ(o->position().y, y);
  EXPECT_FALSE(o->get<BoxCollider2D>()->bounds());
  o->setActive(true);
  // Read before any frame runs, so this is the velocity kept through the pause and not one
  // regained by falling.
  EXPECT_NEAR(rb->velocity().y, v.y, 1e-4f);
  run(0.2f);
  // From rest it would fall only 0.2 in this time; passing 0.5 needs the speed it had before.
  EXPECT_LT(o->position().y, y - 0.5f);
}

// ---------------------------------------------------------------- colliders and bodies

TEST_F(Physics, ChildCollidersJoinTheNearestAncestorsBody) {
  floor();
  GameObject* parent = e.createObject("parent");
  parent->setPosition({0, 5, 0});
  auto* rb = body(parent);
  rb->setFixedRotation(true);
  // Has neither body nor collider, so the leg's search for a body must go past its direct parent.
  GameObject* mid = e.createObject("mid", parent);
  GameObject* leg = box("leg", {0, 4}, {1, 1}, mid);  // one unit below the parent
  auto* legBox = leg->get<BoxCollider2D>();
  EXPECT_EQ(legBox->attachedRigidbody(), rb);
  run(3);
  // The leg carries the body: it rests on the floor, the parent one unit above it.
  EXPECT_NEAR(leg->position().y, 0.5f, 0.03f);
  EXPECT_NEAR(parent->position().y, 1.5f, 0.03f);
  EXPECT_FLOAT_EQ(leg->localPosition().y, -1);
}

TEST_F(Physics, BodiesAddedAndDestroyedAtRunTimeTakeAndGiveBackColliders) {
  floor();
  GameObject* parent = e.createObject("parent");
  parent->setPosition({0, 6, 0});
  auto* outer = body(parent, BodyType2D::Kinematic);
  GameObject* o = box("crate", {0, 3}, {1, 1}, parent);
  auto* col = o->get<BoxCollider2D>();
  run(0.5f);
  EXPECT_EQ(col->attachedRigidbody(), outer);
  EXPECT_FLOAT_EQ(o->position().y, 3);  // held by the kinematic parent

  auto* own = body(o);
  // The new body takes the collider over at once, without waiting for a frame, unlike the deferred
  // destroy further down.
  EXPECT_EQ(col->attachedRigidbody(), own);
  run(3);
  EXPECT_NEAR(o->position().y, 0.5f, 0.03f);  // now it falls on its own

  e.destroy(own);  // at the end of the frame
  run(0.02f);
  EXPECT_EQ(col->attachedRigidbody(), outer);
  float y = o->position().y;
  parent->setPosition({0, 9, 0});
  run(0.1f);
  EXPECT_NEAR(o->position().y, y + 3, 1e-5f);  // carried by the parent again

  // Without any body the collider is static: a crate dropped on it rests there.
  o->setParent(nullptr, true);
  // The collider's static place is the one it had when it left the parent, y + 3, and the dropped
  // crate comes to rest one unit above that.
  run(0.02f);
  EXPECT_EQ(col->attachedRigidbody(), nullptr);
  GameObject* dropped = box("dropped", {0, 6}, {1, 1});
  body(dropped);
  run(3);
  EXPECT_NEAR(o->position().y, y + 3, 1e-5f);
  EXPECT_NEAR(dropped->position().y, y + 4, 0.03f);
}

TEST_F(Physics, CopiesOfABodyAreIndependent) {
  GameObject* original = e.createObject("egg");
  original->add<PolygonCollider2D>()->setPoints(eggOutline());
  auto* rb = body(original);
  // Without gravity the original has no reason to move, so its x can be compared exactly with 0,
  // and the copy moves only by its own velocity.
  rb->setGravityScale(0);
  rb->setLinearDrag(0.5f);
  GameObject* copy = e.instantiate(*original, Vec3{3, 0, 0});
  auto* crb = copy->get<Rigidbody2D>();
  ASSERT_NE(crb, nullptr);
  EXPECT_EQ(crb->gravityScale(), 0);
  EXPECT_EQ(crb->linearDrag(), 0.5f);
  EXPECT_EQ(copy->get<PolygonCollider2D>()->points().size(), 10u);
  crb->setVelocity({2, 0});
  run(1);
  EXPECT_EQ(original->position().x, 0);
  // It starts at 3 with speed 2, and a drag of 0.5 leaves it about 1.6 units of travel in the
  // second.
  EXPECT_GT(copy->position().x, 4);
  e.destroyImmediate(copy);
  run(0.1f);
  EXPECT_EQ(original->position().x, 0);
}

TEST_F(Physics, BoundsFollowTheTransformAndVanishWhenOff) {
  GameObject* handle = e.createObject("Handle");
  handle->setPosition({1, 2, 0});
  handle->setLocalScale({2, 1});
  auto* circle = handle->add<CircleCollider2D>();
  GameObject* slot = e.createObject("FirstSlotItem");
  slot->setPosition({-1, 0, 0});
  slot->setLocalRotation(90);
  auto* poly = slot->add<PolygonCollider2D>();
  // Worked through: the offset makes the corners (1,0), (3,0), (3,1); the quarter turn makes them
  // (0,1), (0,3), (-1,3); the slot's position then gives (-1,1), (-1,3), (-2,3). Their bounds are
  // the (-2,1) to (-1,3) expected below.
  poly->setPoints({{0, 0}, {2, 0}, {2, 1}});
  poly->setOffset({1, 0});

  // Missing bounds count as not near, so a collider that is off fails the check instead of being
  // read.
  auto near = [](std::optional<Bounds> b, Bounds want) {
    return b && std::fabs(b->min.x - want.min.x) < 1e-5f && std::fabs(b->min.y - want.min.y) < 1e-5f &&
           std::fabs(b->max.x - want.max.x) < 1e-5f && std::fabs(b->max.y - want.max.y) < 1e-5f;
  };
  EXPECT_TRUE(near(circle->bounds(), {{0, 1}, {2, 3}}));  // radius 0.5 by the larger scale
  EXPECT_TRUE(near(poly->bounds(), {{-2, 1}, {-1, 3}}));

  slot->setActive(false);
  EXPECT_FALSE(poly->bounds()) << "a hidden slot item has no bounds";
  slot->setActive(true);
  EXPECT_TRUE(poly->bounds());
  circle->setEnabled(false);
  EXPECT_FALSE(circle->bounds());
  GameObject* root = e.createObject("root");
  handle->setParent(root);
  circle->setEnabled(true);
  root->setActive(false);
  EXPECT_FALSE(circle->bounds()) << "an inactive parent hides it too";
}

TEST_F(Physics, DegenerateOutlinesReportOnceAndDoNotCollide) {
  std::vector<std::string> errors;
  // The sink writes into a local vector, so it has to be removed before that vector goes out of
  // scope.
  int sink = log::addSink([&](log::Level l, std::string_view t) {
    if (l == log::Level::Error) errors.emplace_back(t);
  });
  floor();
  GameObject* o = e.createObject("flat");
  o->setPosition({0, 2, 0});
  // Three corners on one line enclose no area, so no shape can be made of them.
  o->add<PolygonCollider2D>()->setPoints({{0, 0}, {1, 0}, {2, 0}});
  body(o);
  box("thin", {3, 2}, {0, 1});
  run(1);
  log::removeSink(sink);
  EXPECT_LT(o->position().y, -1) << "no fixture: it falls through the floor";
  // One error from each object although the world ran for 60 frames: the report is not repeated at
  // each step.
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("flat: PolygonCollider2D"), std::string::npos) << errors[0];
  EXPECT_NE(errors[1].find("thin: BoxCollider2D"), std::string::npos) << errors[1];
}

TEST_F(Physics, AnUnknownBodyTypeInASceneFileLogsAndFallsAsDynamic) {
  std::vector<std::string> errors;
  int sink = log::addSink([&](log::Level l, std::string_view t) {
    if (l == log::Level::Error) errors.emplace_back(t);
  });
  load("bad_body.json");
  run(0.5f);
  log::removeSink(sink);
  auto* rb = e.find("crate")->get<Rigidbody2D>();
  EXPECT_EQ(rb->bodyType(), BodyType2D::Dynamic);
  // Half a second squared is 0.25, and the factor 2 is a doubled gravity: a fall of 2.45, where
  // plain gravity would give only 1.23.
  EXPECT_NEAR(e.find("crate")->position().y, 5 - 0.5f * 9.81f * 2 * 0.25f, 0.15f) << "its other fields apply";
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("crate: Rigidbody2D bodyType 7"), std::string::npos) << errors[0];
}

// ---------------------------------------------------------------- trigger contacts

TEST_F(Physics, ClawSensorMovingDownMeetsTheStaticTable) {
  load("claw.json");
  GameObject* claw = e.find("ClawMachine");
  auto* rb = claw->get<Rigidbody2D>();
  auto* sensor = e.find("detector")->get<BoxCollider2D>();
  EXPECT_EQ(sensor->attachedRigidbody(), rb);
  rb->setVelocity({0, -2});
  run(3);
  // Jaws are solid but kinematic: they pass into the table without contacts of their own.
  // Switching the sensor off in its handler ends the contact: an exit follows.
  Events once{"enter:table", "exit:table"};
  EXPECT_EQ(probe("detector")->events, once);
  EXPECT_EQ(probe("ClawMachine")->events, once) << "the body's object hears it too";
  EXPECT_EQ(probe("table")->events, (Events{"enter:detector", "exit:detector"}));
  // It stopped within one step of the table's top (y = -2.5).
  float bottom = e.find("detector")->position().y - 0.15f;
  // The detector's lower edge is 0.15 below its centre. At speed 2 it covers 0.04 in a step, so
  // stopping in the step that found the contact leaves it at most about that far inside the table.
  EXPECT_LT(bottom, -2.5f + 0.02f);
  EXPECT_GT(bottom, -2.5f - 0.06f);
  EXPECT_FALSE(sensor->enabled());

  // Switched back on while still touching: a new contact.
  probe("detector")->label.clear();
  // The label is empty by now, so the handler no longer switches the sensor off and the new enter
  // has no exit after it.
  sensor->setEnabled(true);
  run(0.1f);
  EXPECT_EQ(probe("detector")->events, (Events{"enter:table", "exit:table", "enter:table"}));
  EXPECT_EQ(probe("table")->events, (Events{"enter:detector", "exit:detector", "enter:detector"}));
}

TEST_F(Physics, TriggersBetweenDynamicBodiesEnterAndExit) {
  world().setGravity({0, 0});
  GameObject* zone = e.createObject("zone");
  zone->add<PhysicsProbe>();
  // The body's object has no collider of its own, so what its probe hears can come only from the
  // ring below it.
  body(zone);
  GameObject* ring = e.createObject("ring", zone);  // the trigger sits on a child of the body
  ring->add<CircleCollider2D>()->setTrigger(true);
  ring->add<PhysicsProbe>();
  GameObject* ball = box("ball", {-3, 0}, {0.5f, 0.5f});
  ball->add<PhysicsProbe>();
  body(ball)->setVelocity({4, 0});
  run(2);
  Events both{"enter:ball", "exit:ball"};
  EXPECT_EQ(ring->get<PhysicsProbe>()->events, both);
  EXPECT_EQ(zone->get<PhysicsProbe>()->events, both);
  // The other side is named by the object holding the collider, here the ring, not by the object
  // that holds the body.
  EXPECT_EQ(ball->get<PhysicsProbe>()->events, (Events{"enter:ring", "exit:ring"}));
  EXPECT_GT(ball->position().x, 3) << "a trigger does not block";

  // A disabled component hears nothing.
  ball->get<PhysicsProbe>()->setEnabled(false);
  // Sends the ball back through the ring: the ring's probe gains a second enter and exit while the
  // disabled one stays at two entries.
  ball->get<Rigidbody2D>()->setVelocity({-4, 0});
  run(2);
  EXPECT_EQ(ball->get<PhysicsProbe>()->events.size(), 2u);
  EXPECT_EQ(ring->get<PhysicsProbe>()->events.size(), 4u);
}

// Pairs whose bodies all sleep or are static keep their answer; code moving or switching
// either side of such a pair is seen at the next step.
TEST_F(Physics, SleepingPairsKeepTheirContactsUntilCodeMovesEitherSide) {
  floor();
  GameObject* zone = box("zone", {0, 0.5f}, {3, 1});  // a static sensor over the floor
  zone->get<BoxCollider2D>()->setTrigger(true);
  auto* heard = zone->add<PhysicsProbe>();
  GameObject* a = egg({-0.6f, 0.6f});
  GameObject* b = egg({0.6f, 0.6f});
  run(4);
  ASSERT_FALSE(a->get<Rigidbody2D>()->isAwake());
  ASSERT_FALSE(b->get<Rigidbody2D>()->isAwake());
  EXPECT_EQ(heard->events, (Events{"enter:egg", "enter:egg"}));
  run(2);
  EXPECT_EQ(heard->events.size(), 2u) << "a resting pile stays inside without new contacts";

  struct Case {
    const char* what;
    std::function<void()> act;
    Events then;
  };
  // The cases run in order and each starts from the state the one before left: after the first egg
  // is moved to x = 8, the later events all come from the second.
  Case cases[] = {
      {"the static sensor moved away", [&] { zone->setPosition({0, 5, 0}); }, {"exit:egg", "exit:egg"}},
      {"and back", [&] { zone->setPosition({0, 0.5f, 0}); }, {"enter:egg", "enter:egg"}},
      {"a sleeping egg teleported out", [&] { a->setPosition({8, 0.6f, 0}); }, {"exit:egg"}},
      {"the other egg switched off", [&] { b->setActive(false); }, {"exit:egg"}},
      {"and on again", [&] { b->setActive(true); }, {"enter:egg"}},
      {"asleep again, then made static: two static bodies never meet",
       [&] {
         // These three seconds run after the events were cleared, so the single exit expected also
         // shows that falling asleep adds none.
         run(3);
         b->get<Rigidbody2D>()->setBodyType(BodyType2D::Static);
       },
       {"exit:egg"}},
  };
  for (const Case& c : cases) {
    heard->events.clear();
    c.act();
    run(0.1f);
    EXPECT_EQ(heard->events, c.then) << c.what;
  }
}

// Two eggs reach the sensor in one step: the first handler disarms the sensor and takes its
// egg, the second contact is still delivered; destroying things mid-delivery is safe.
TEST_F(Physics, HandlersMayDisableReparentAndDestroyDuringDelivery) {
  world().setGravity({0, 0});
  GameObject* sensor = box("detector", {0, 0}, {3, 1});
  sensor->get<BoxCollider2D>()->setTrigger(true);
  body(sensor, BodyType2D::Kinematic);
  auto* p = sensor->add<PhysicsProbe>();
  // Both eggs start inside the sensor, so both contacts begin in the very first step and are
  // delivered one after the other.
  GameObject* a = egg({-0.8f, 0});
  GameObject* b = egg({0.8f, 0});
  a->name = "a", b->name = "b";
  int calls = 0;
  p->onEnter = [&](Collider2D& other) {
    if (++calls == 1) {
      // The second contact is already waiting for delivery when its sensor goes off here.
      sensor->get<BoxCollider2D>()->setEnabled(false);
      other.setEnabled(false);
      e.destroyImmediate(other.get<Rigidbody2D>());
      other.go().setParent(sensor, true);
    } else {
      // Destroys the object of the collider being reported, so nothing after this line may use it;
      // the probe copied its name beforehand.
      e.destroyImmediate(&other.go());
    }
  };
  run(0.1f);
  // Switching the sensor off ends its contacts; the destroyed egg's exit has nobody to name.
  Events want{"enter:a", "enter:b", "exit:a"};
  EXPECT_EQ(p->events, want);
  EXPECT_EQ(a->parent(), sensor);
  EXPECT_EQ(e.find("b"), nullptr);
  run(0.5f);
  // The first egg now hangs under the sensor's body and both colliders are off, so further steps
  // must add nothing.
  EXPECT_EQ(p->events, want);
}

TEST_F(Physics, AJawTurningUnderItsBodyMovesItsFixture) {
  GameObject* claw = e.createObject("claw");
  body(claw, BodyType2D::Kinematic);
  GameObject* jaw = e.createObject("jaw", claw);
  auto* c = jaw->add<BoxCollider2D>();
  c->setSize({0.2f, 2});
  // The box reaches from the pivot down to y = -2, clear of the prize. Turned by 90 degrees it
  // covers x 0 to 2 and y -0.1 to 0.1, which overlaps the prize's top edge at y = -0.05.
  c->setOffset({0, -1});  // hangs below its pivot
  c->setTrigger(true);
  auto* p = jaw->add<PhysicsProbe>();
  box("prize", {1.5f, -0.3f}, {0.5f, 0.5f});
  run(0.1f);
  EXPECT_TRUE(p->events.empty());
  jaw->setLocalRotation(90);  // now points along +x
  run(0.05f);
  EXPECT_EQ(p->events, Events{"enter:prize"});
  jaw->setLocalRotation(0);
  run(0.05f);
  EXPECT_EQ(p->events, (Events{"enter:prize", "exit:prize"}));
}

// ---------------------------------------------------------------- joints

TEST_F(Physics, MotorisedWheelJointsDriveTheTruck) {
  load("truck.json");
  GameObject* truck = e.find("truck");
  auto joints = truck->getAll<WheelJoint2D>();
  ASSERT_EQ(joints.size(), 2u);
  EXPECT_EQ(joints[0]->connectedBody(), e.find("B_wheel")->get<Rigidbody2D>());
  run(2);
  ASSERT_TRUE(joints[0]->isConnected());
  float x = truck->position().x;
  EXPECT_GT(x, 2) << "clockwise wheels roll the truck to the right";
  // The joint speed is in degrees a second and negative when the wheel turns clockwise.
  EXPECT_NEAR(joints[1]->jointSpeed(), -360, 20);
  EXPECT_NEAR(e.find("F_wheel")->position().x - x, 0.8f, 0.1f) << "the wheel stays on its line";

  // New motor values at run time: reverse.
  for (auto* j : joints) j->setMotor({360, 50});
  run(2);
  EXPECT_LT(truck->position().x, x - 1);
  // No torque: the truck coasts and slows down.
  for (auto* j : joints) j->setMotor({0, 0});
  float before = truck->position().x;
  run(0.5f);
  float rolled = std::fabs(truck->position().x - before);
  EXPECT_GT(rolled, 0.05f);
  EXPECT_LT(rolled, 2);
}

TEST_F(Physics, AWheelJointWaitsForItsWheelAndLetsGoWhenItGoes) {
  GameObject* car = box("car", {0, 0}, {2, 0.5f});
  // A kinematic car stays where it is, so the wheel's height depends on the joint alone.
  body(car, BodyType2D::Kinematic);
  auto* j = car->add<WheelJoint2D>();
  GameObject* wheel = e.createObject("wheel");
  // Switched off before it gets its body, so the joint is given a wheel that is not yet taking
  // part in the world.
  wheel->setActive(false);
  wheel->setPosition({1, -1, 0});
  wheel->add<CircleCollider2D>();
  auto* wrb = body(wheel);
  j->setConnectedBody(wrb);
  j->setAnchor({1, -1});
  run(0.1f);
  EXPECT_FALSE(j->isConnected());
  wheel->setActive(true);
  run(0.1f);
  EXPECT_TRUE(j->isConnected());
  EXPECT_NEAR(wheel->position().y, -1, 0.05f) << "held up by the spring";
  // Only the body goes and the wheel object stays; the joint has to let go of it without being
  // told.
  e.destroyImmediate(wrb);
  run(0.1f);
  EXPECT_FALSE(j->isConnected());
}

// ---------------------------------------------------------------- determinism

uint64_t runMachine() {
  Engine e;
  e.random().setSeed(7);
  auto wall = [&](const char* n, Vec2 at, Vec2 size) {
    GameObject* o = e.createObject(n);
    o->setPosition({at.x, at.y, 0});
    o->add<BoxCollider2D>()->setSize(size);
  };
  wall("floor", {0, -3.5f}, {8, 1});
  wall("left", {-3.5f, 0}, {1, 8});
  wall("right", {3.5f, 0}, {1, 8});
  std::vector<GameObject*> eggs;
  for (int i = 0; i < 16; ++i) {
    GameObject* o = e.createObject("egg");
    // Braces fix the order of evaluation, so x is drawn before y in every build. Each egg starts
    // 0.6 higher than the last, up to 9 more for the sixteenth, to keep new eggs clear of the
    // growing pile.
    o->setPosition({e.random().range(-2.8f, 2.6f), e.random().range(-2.5f, 0.5f) + float(i) * 0.6f, 0});
    o->setLocalRotation(e.random().range(0.f, 360.f));
    o->add<PolygonCollider2D>()->setPoints(eggOutline());
    o->add<Rigidbody2D>();
    eggs.push_back(o);
    for (int f = 0; f < 5; ++f) e.frame(1 / 60.f);
  }
  for (int f = 0; f < 300; ++f) e.frame(1 / 60.f);
  uint64_t h = 1469598103934665603ull;  // FNV-1a over the raw bits
  for (GameObject* o : eggs) {
    float v[3] = {o->position().x, o->position().y, o->rotation()};
    unsigned char bytes[sizeof v];
    std::memcpy(bytes, v, sizeof v);
    // Hashing the bytes rather than rounded values makes a difference in the last bit of any float
    // change the result.
    for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
    EXPECT_LT(o->position().y, 4) << "the eggs settle inside the machine";
    EXPECT_GT(o->position().y, -3);
  }
  return h;
}

TEST(PhysicsDeterminism, IdenticalRunsEndBitForBitTheSame) {
  uint64_t first = runMachine();
  // Compared with another run in the same process, not with a stored number, so a different
  // compiler or processor may give another hash without failing.
  EXPECT_EQ(runMachine(), first);
}

}  // namespace
