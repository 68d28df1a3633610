// The scene runtime's contract: lifecycle, destroy, scene loads, kept objects, timed calls,
// routines, copies and the scene dump, on a small fixture scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/camera.h"
#include "engine/component.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene_io.h"
#include "support/probe.h"

using testing_support::events;
using testing_support::Probe;

namespace {

// Every test gets a new fixture, and so its own engine e. The event log behind events() is shared,
// so SetUp empties it first; then it points the engine at the runtime test data and reads the
// build list, which must succeed before any scene is loaded.
class Runtime : public ::testing::Test {
 protected:
  void SetUp() override {
    events().clear();
    e.setAssetRoot(std::string(CLAWHATCH_TEST_DATA) + "/runtime");
    std::string err;
    ASSERT_TRUE(eng::readBuildList(e, &err)) << err;
  }
  // A failed assertion returns from load alone, so the calling test goes on after the failure is
  // recorded.
  void load(const char* scene) {
    auto err = e.loadSceneNow(scene);
    ASSERT_FALSE(err) << err->message;
  }
  // Time moves only through these calls: n default frames add n/60 s, so tick(30) is half a second
  // whatever the machine's speed.
  void tick(int frames = 1, float dt = 1 / 60.f) {
    for (int i = 0; i < frames; ++i) e.frame(dt);
  }
  // Keeps log order. The strict size test asks for a label before the suffix: ":start" picks
  // "A:start" but not a bare ":start".
  static std::vector<std::string> only(const std::string& suffix) {
    std::vector<std::string> out;
    for (auto& s : events())
      if (s.size() > suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0) out.push_back(s);
    return out;
  }
  // The name must belong to an object that find can reach, since the result is dereferenced
  // unchecked; a destroyed or dying object won't do.
  Probe* probe(const char* name) { return e.find(name)->get<Probe>(); }
  eng::Engine e;
};

TEST_F(Runtime, LifecycleRunsInFileOrderAndStartsBeforeTheFirstUpdate) {
  load("First");
  // Awake and enable object by object in file order; the inactive one waits.
  std::vector<std::string> expected = {"A:awake", "A:enable", "B:awake", "B:enable", "D:awake", "D:enable"};
  EXPECT_EQ(events(), expected);
  events().clear();
  tick();
  std::vector<std::string> first = {"A:start", "B:start", "D:start", "A:update", "B:update", "D:update"};
  EXPECT_EQ(events(), first);

  // Waking late gives awake and enable inside setActive itself, while start waits for the next
  // frame. A, B and D have started already and must not start again.
  events().clear();
  e.find("Hidden")->setActive(true);
  EXPECT_EQ(events(), (std::vector<std::string>{"C:awake", "C:enable"}));
  tick();
  EXPECT_EQ(only(":start"), (std::vector<std::string>{"C:start"}));

  events().clear();
  // Switching the parent off disables the components below it, yet Item keeps its own flag:
  // activeSelf stays true while activeInHierarchy turns false.
  e.find("Holder")->setActive(false);
  EXPECT_EQ(events(), (std::vector<std::string>{"B:disable", "C:disable"}));
  EXPECT_FALSE(e.find("Item")->activeInHierarchy());
  EXPECT_TRUE(e.find("Item")->activeSelf());
}

TEST_F(Runtime, FieldsAndReferencesLoadFromTheSceneFile) {
  load("First");
  Probe* a = probe("Controller");
  EXPECT_EQ(a->other.get(), e.findPath("Holder/Item"));
  // The target sits on an inactive object that has not woken yet; the reference must resolve all
  // the same.
  EXPECT_EQ(a->peer.get(), e.find("Hidden")->get<Probe>());
  EXPECT_EQ(a->numbers, (std::vector<int>{3, 1, 2}));
  ASSERT_EQ(a->targets.size(), 2u);
  EXPECT_EQ(a->targets[1].get(), e.find("Hidden"));  // "Holder/1": child by index
  EXPECT_FLOAT_EQ(a->speed, 2.5f);
  EXPECT_EQ(a->point, (eng::Vec3{1, 2, 0}));
  EXPECT_NEAR(a->tint.a, 128 / 255.f, 1e-6);
  EXPECT_EQ(a->binding.op, "Add");
  EXPECT_EQ(a->binding.arg, eng::BoundArg(4));
  // World transform through a rotated parent.
  eng::Vec3 p = e.find("Item")->position();
  EXPECT_NEAR(p.x, 10, 1e-5);
  EXPECT_NEAR(p.y, 1, 1e-5);
  EXPECT_EQ(e.find("Item")->tag, "Regular");
}

// Between destroy and the end of the frame the object is in a middle state: references still hold
// it, but searches by name already skip it. The next tick removes it with its children, and every
// reference to them reads null.
TEST_F(Runtime, DestroyTakesEffectAtTheEndOfTheFrame) {
  load("First");
  tick();
  eng::GameObject* holder = e.find("Holder");
  eng::Ref<eng::GameObject> ref(holder);
  // Item is a child of Holder, so this reference shows that destroying a parent takes the
  // components of its children too.
  eng::Ref<Probe> item(e.find("Item")->get<Probe>());
  events().clear();
  e.destroy(holder);
  EXPECT_TRUE(ref);
  EXPECT_EQ(e.find("Holder"), nullptr);  // a dying object is not found
  tick();
  EXPECT_FALSE(ref);
  EXPECT_FALSE(item);
  EXPECT_EQ(probe("Controller")->other.get(), nullptr);  // references read null
  EXPECT_NE(std::find(events().begin(), events().end(), "B:destroy"), events().end());
  // The immediate form.
  eng::Ref<eng::GameObject> last(e.find("Last"));
  e.destroyImmediate(e.find("Last"));
  EXPECT_FALSE(last);
  e.destroy(static_cast<eng::GameObject*>(nullptr));  // harmless
  tick();
}

// Loads another scene from inside an update; the frame finishes first.
class Loader : public eng::Component {
  ENG_COMPONENT(Loader)
 public:
  std::string target;
  int updates = 0;
  void update() override {
    // Counting first and asking on the first update alone keeps a later update from requesting the
    // same load again.
    ++updates;
    if (updates == 1) eng::engine().loadScene(target);
  }
};

// Removes its own object while waking, as a second copy of a singleton does.
class SelfRemover : public eng::Component {
  ENG_COMPONENT(SelfRemover)
 public:
  // The call removes the object that owns this component, so nothing may touch a member after it.
  void awake() override { eng::engine().destroyImmediate(gameObject()); }
};

// Both ways of waking are covered: adopting a finished tree, and activating an object already in a
// scene. In each the object disappears in the middle of its own waking, and the engine must come
// out of that intact.
TEST_F(Runtime, AnObjectMayRemoveItselfWhileWaking) {
  load("First");
  auto owned = std::make_unique<eng::GameObject>("Copy");
  owned->add<SelfRemover>();
  // Added after SelfRemover, so a component is still waiting its turn to wake when the object
  // goes.
  owned->add<Probe>()->label = "X";
  e.adopt(std::move(owned));
  EXPECT_EQ(e.find("Copy"), nullptr);
  e.find("Hidden")->add<SelfRemover>();  // inactive: nothing happens yet
  e.find("Hidden")->setActive(true);
  EXPECT_EQ(e.find("Hidden"), nullptr);
  // Two more frames show that nothing left over from the removed objects breaks the loop.
  tick(2);
}

TEST_F(Runtime, SceneLoadRequestedDuringAFrameHappensAtItsEnd) {
  load("First");
  auto* l = e.find("Controller")->add<Loader>();
  l->target = "Second";
  eng::Ref<Loader> ref(l);
  tick();  // Loader's first update asks for the load
  EXPECT_EQ(e.activeScene()->name, "Second");
  EXPECT_FALSE(ref);
  EXPECT_NE(e.find("Other"), nullptr);
  EXPECT_EQ(e.find("Controller"), nullptr);
  EXPECT_EQ(e.activeScene()->buildIndex, 1);
  // Unknown names are refused without a load.
  e.loadScene("Nowhere");
  tick();
  EXPECT_EQ(e.activeScene()->name, "Second");
}

TEST_F(Runtime, KeptObjectsSurviveLoadsAndAreFound) {
  load("First");
  eng::GameObject* kept = e.find("Last");
  e.dontDestroyOnLoad(kept);
  // Emptied here so that the count below covers the load alone.
  events().clear();
  load("Second");
  // Compares addresses: the same object must survive, not an equal one made again.
  EXPECT_EQ(e.find("Last"), kept);
  EXPECT_EQ(std::count(events().begin(), events().end(), "D:destroy"), 0);
  load("First");
  // The scene's own copy is found before the kept one.
  EXPECT_NE(e.find("Last"), kept);
  EXPECT_EQ(e.findAll("Last").size(), 2u);
}

// A search by name keeps its answers between tree changes: after any change it must answer
// what a walk of the whole tree finds.
eng::GameObject* walkFind(const eng::Engine& e, std::string_view name) {
  // A std::function because the lambda has to call itself. Depth first, parent before children; a
  // dying object is passed over but its children are still visited, each judged by its own
  // destroyPending().
  std::function<eng::GameObject*(eng::GameObject&)> walk = [&](eng::GameObject& o) -> eng::GameObject* {
    if (o.name == name && !o.destroyPending()) return &o;
    for (auto& c : o.children())
      if (auto* f = walk(*c)) return f;
    return nullptr;
  };
  // Two passes put the kept objects last whatever their place in scenes(). With "Last" both kept
  // and loaded again, the scene's copy wins.
  for (bool kept : {false, true})
    for (auto& s : e.scenes()) {
      if (s->kept != kept) continue;
      for (auto& r : s->roots)
        if (auto* f = walk(*r)) return f;
    }
  return nullptr;
}

// Each case searches once before the change, so there is a remembered answer that could go stale,
// then compares with the walk right after the change and again after a frame, when pending
// destroys have taken effect. For "Nobody" the remembered answer is a miss.
TEST_F(Runtime, FindAnswersAsAWalkAfterEveryChange) {
  struct Case {
    const char* what;
    const char* query;
    std::function<void(eng::Engine&)> change;
  };
  auto obj = [](eng::Engine& e, const char* n) { return e.find(n); };
  const Case cases[] = {
      {"an earlier object renamed to it", "Item", [&](eng::Engine& e) { obj(e, "Controller")->name = "Item"; }},
      {"the found object renamed", "Item", [&](eng::Engine& e) { obj(e, "Item")->name = "Gone"; }},
      {"renamed from another name", "Item", [&](eng::Engine& e) { obj(e, "Controller")->name = obj(e, "Item")->name; }},
      {"a missing name created", "Nobody", [&](eng::Engine& e) { e.createObject("Nobody", obj(e, "Controller")); }},
      {"a twin made ahead of it", "Item", [&](eng::Engine& e) { e.createObject("Item", obj(e, "Controller")); }},
      {"a later twin moved ahead", "Item",
       [&](eng::Engine& e) {
         // The searches between the steps matter: each lets an answer be remembered before the
         // next change. The twin starts as a later root, so the first Item should still win; moved
         // under Controller, it comes ahead of Holder's child.
         eng::GameObject* twin = e.createObject("Twin");
         e.find("Twin");
         twin->name = "Item";
         e.find("Item");
         twin->setParent(obj(e, "Controller"));
       }},
      {"destroyed at the end of the frame", "Item", [&](eng::Engine& e) { e.destroy(obj(e, "Item")); }},
      {"destroyed at once", "Hidden", [&](eng::Engine& e) { e.destroyImmediate(obj(e, "Hidden")); }},
      {"its parent destroyed", "Item", [&](eng::Engine& e) { e.destroy(obj(e, "Holder")); }},
      {"a copy made", "Shell", [&](eng::Engine& e) { e.instantiate(*e.prefab("egg")); }},
      {"kept, then the scene loaded again", "Last",
       [&](eng::Engine& e) {
         // Kept objects outlive the reload at the top of the loop, so cases after this one also
         // start with a kept "Last".
         e.dontDestroyOnLoad(obj(e, "Last"));
         e.find("Last");
         ASSERT_FALSE(e.loadSceneNow("First"));
       }},
      {"another scene loaded", "Item", [&](eng::Engine& e) { ASSERT_FALSE(e.loadSceneNow("Second")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    load("First");
    tick();
    // Taken before the change to give the search something to remember, not just to check it.
    eng::GameObject* before = e.find(c.query);
    EXPECT_EQ(before, walkFind(e, c.query));
    c.change(e);
    EXPECT_EQ(e.find(c.query), walkFind(e, c.query));
    tick();
    EXPECT_EQ(e.find(c.query), walkFind(e, c.query));
  }
}

TEST_F(Runtime, TimedCallsRunOnTimeAndCanBeCancelled) {
  load("First");
  Probe* b = probe("Item");
  b->invoke("Hit", 0.5f);
  // Two calls of one name are pending at once; the first firing must leave the second in place,
  // which isInvoking shows below.
  b->invoke("Hit", 1.0f);
  tick(29);  // 0.483 s
  EXPECT_EQ(b->hits, 0);
  tick(2);
  EXPECT_EQ(b->hits, 1);
  EXPECT_TRUE(b->isInvoking("Hit"));
  b->cancelInvoke("Hit");
  // Runs to about 1.52 s, past the second call's due time of 1.0 s, so an uncancelled call would
  // have shown.
  tick(60);
  EXPECT_EQ(b->hits, 1);
  // Unknown operations are refused with an error line.
  std::vector<std::string> errors;
  // The text arrives as a view, so each line is copied into errors. The sink refers to that local
  // vector and must be removed before the vector goes out of scope.
  int sink = eng::log::addSink([&](eng::log::Level l, std::string_view t) {
    if (l == eng::log::Level::Error) errors.emplace_back(t);
  });
  b->invoke("Nope", 0.1f);
  eng::log::removeSink(sink);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Nope"), std::string::npos);
  // A call whose component died does nothing.
  b->invoke("Hit", 0.1f);
  // The object goes at the end of the next frame, before the 0.1 s are up; 20 frames then carry
  // the clock past the due time. b must not be used after this.
  e.destroy(b->gameObject());
  tick(20);
}

class Runner : public eng::Component {
  ENG_COMPONENT(Runner)
 public:
  std::vector<std::string> log;
  // name is taken by value: the coroutine keeps its own copy across waits, where a reference to
  // the caller's temporary string would dangle after the first one.
  eng::Routine chain(std::string name, float wait, int times) {
    for (int i = 0; i < times; ++i) {
      log.push_back(name + std::to_string(i));
      co_await eng::Wait{wait};
    }
    log.push_back(name + "-done");
  }
  // Stopping from inside does not cut the routine off mid-step: it runs on to its next co_await
  // and is not resumed from there, so "never" is not logged.
  eng::Routine selfStop() {
    log.push_back("self");
    co_await eng::Wait{0.1f};
    log.push_back("self-stop");
    stopAllRoutines();
    co_await eng::Wait{0.1f};
    log.push_back("never");
  }
};

TEST_F(Runtime, RoutinesWaitAndStopTogether) {
  load("First");
  auto* r = e.find("Controller")->add<Runner>();
  r->startRoutine(r->chain("a", 0.2f, 3));
  r->startRoutine(r->chain("b", 0.5f, 3));
  EXPECT_EQ(r->log, (std::vector<std::string>{"a0", "b0"}));  // run at once to the first wait
  EXPECT_EQ(r->runningRoutines(), 2);
  tick(13);  // 0.217 s
  EXPECT_EQ(r->log.back(), "a1");
  r->stopAllRoutines();
  tick(120);
  EXPECT_EQ(r->log, (std::vector<std::string>{"a0", "b0", "a1"}));
  EXPECT_EQ(r->runningRoutines(), 0);

  r->log.clear();
  r->startRoutine(r->selfStop());
  r->startRoutine(r->chain("c", 1.0f, 2));
  // Half a second: enough for selfStop's first wait, but short of c's 1 s. So the log alone can't
  // show that c was stopped; the count of running routines does.
  tick(30);
  EXPECT_EQ(r->log, (std::vector<std::string>{"self", "c0", "self-stop"}));
  EXPECT_EQ(r->runningRoutines(), 0);

  // Deactivating the object ends its routines.
  r->log.clear();
  r->startRoutine(r->chain("d", 0.1f, 5));
  e.find("Controller")->setActive(false);
  // One second, longer than the waits d had left, so a routine still alive would have logged more.
  tick(60);
  EXPECT_EQ(r->log, (std::vector<std::string>{"d0"}));
}

TEST_F(Runtime, InstantiateCopiesTreesAndRedirectsInnerReferences) {
  load("Second");
  eng::GameObject* egg = e.find("Egg");
  ASSERT_NE(egg, nullptr);
  EXPECT_EQ(egg->tag, "Rare");
  EXPECT_EQ(egg->position(), (eng::Vec3{0, 5, 0}));
  Probe* p = egg->get<Probe>();
  EXPECT_EQ(p->other.get(), egg->find("Shell"));  // into its own copy, not the template
  EXPECT_EQ(p->binding.target.get(), egg->find("Shell"));

  // The position given replaces the template's (0, 5, 0).
  eng::GameObject* copy = e.instantiate(*egg, eng::Vec3{1, 2, 0}, 0.f);
  EXPECT_EQ(copy->position(), (eng::Vec3{1, 2, 0}));
  EXPECT_EQ(copy->get<Probe>()->other.get(), copy->find("Shell"));
  EXPECT_TRUE(copy->activeInHierarchy());
  EXPECT_EQ(e.activeScene()->roots.back().get(), copy);

  // A reference outside the copied tree keeps pointing where it did.
  load("First");
  eng::GameObject* item = e.find("Item");
  // Controller's other is Holder/Item, outside the copied tree, so there is no copy to redirect it
  // to.
  eng::GameObject* dup = e.instantiate(*e.find("Controller"));
  EXPECT_EQ(dup->get<Probe>()->other.get(), item);
}

TEST_F(Runtime, ParentingKeepsTheWorldPose) {
  load("First");
  eng::GameObject* item = e.find("Item");
  eng::GameObject* last = e.find("Last");
  // Moves the new parent off its old place, so that keeping the world pose takes a real change of
  // local position.
  last->setPosition({3, 4, 0});
  item->setParent(last, true);
  EXPECT_NEAR(item->position().x, 10, 1e-4);
  EXPECT_NEAR(item->position().y, 1, 1e-4);
  EXPECT_NEAR(item->rotation(), 90, 1e-4);
  EXPECT_EQ(last->child(0), item);
  // Now the local position is set, so the world one follows the parent: 3 + 0.05 = 3.05 and 4 -
  // 0.7 = 3.3. Detaching below must keep that 3.3.
  item->setLocalPosition({0.05f, -0.7f, 0});
  EXPECT_NEAR(item->position().x, 3.05f, 1e-4);
  item->setParent(nullptr, true);
  EXPECT_EQ(item->parent(), nullptr);
  EXPECT_NEAR(item->position().y, 3.3f, 1e-4);
  EXPECT_EQ(e.findPath("Item"), item);
}

TEST_F(Runtime, ApplicationPauseReachesEnabledComponents) {
  load("First");
  tick();
  events().clear();
  e.setApplicationPaused(true);
  e.setApplicationPaused(false);
  // C is missing because Hidden was never activated.
  EXPECT_EQ(only(":pause"), (std::vector<std::string>{"A:pause", "B:pause", "D:pause"}));
  EXPECT_EQ(only(":resume").size(), 3u);
}

TEST_F(Runtime, DumpListsTheLiveTreeWithFields) {
  load("First");
  tick();
  auto doc = nlohmann::json::parse(eng::dumpScenes(e));
  auto& objs = doc["scenes"][0]["objects"];
  ASSERT_EQ(objs.size(), 3u);
  // The second child of the second root. Inactive objects are listed too, marked by their flags.
  auto& hidden = objs[1]["children"][1];
  EXPECT_EQ(hidden["path"], "Holder/Hidden");
  EXPECT_EQ(hidden["active"], false);
  EXPECT_EQ(hidden["visible"], false);
  auto& probe = objs[0]["components"][0];
  EXPECT_EQ(probe["type"], "Probe");
  EXPECT_EQ(probe["other"], "Holder/Item");
  EXPECT_EQ(probe["numbers"], nlohmann::json::array({3, 1, 2}));
  EXPECT_EQ(probe["binding"]["op"], "Add");
}

class Counter : public eng::Component {
  ENG_COMPONENT(Counter)
 public:
  int steps = 0;
  void fixedUpdate() override { ++steps; }
};

TEST_F(Runtime, FixedStepsFollowTheAccumulator) {
  load("First");
  auto* c = e.find("Controller")->add<Counter>();
  // Steps depend on time passed, not on frames: 60 frames give 50 steps.
  tick(60);  // one second at 60 Hz: 50 steps of 0.02 s
  EXPECT_EQ(c->steps, 50);
  tick(1, 2.0f);  // a stall is capped at a third of a second
  // The capped third of a second holds 16 whole steps of 0.02 s; 17 leaves room for a remainder
  // carried over from before.
  EXPECT_LE(c->steps, 50 + 17);
  EXPECT_NEAR(e.time().time, 1.0 + 1.0 / 3.0, 1e-4);
}

// The main camera: the enabled one tagged "MainCamera", else the first enabled one, in a
// loaded scene or among the kept objects; never one outside them.
TEST_F(Runtime, MainCameraFollowsCamerasComingAndGoing) {
  load("First");
  EXPECT_EQ(e.mainCamera(), nullptr);
  auto loose = std::make_unique<eng::GameObject>("Loose");
  loose->add<eng::Camera>();
  EXPECT_EQ(e.mainCamera(), nullptr) << "a camera on an object outside every scene";

  eng::GameObject* a = e.createObject("A");
  auto* ca = a->add<eng::Camera>();
  EXPECT_EQ(e.mainCamera(), ca);
  // Destroying the loose camera must not disturb the choice among those in scenes.
  loose.reset();
  EXPECT_EQ(e.mainCamera(), ca) << "the only camera";
  // Two separate ways to drop out: the component's own switch here, the object's active flag
  // below. Either one alone is enough.
  ca->setEnabled(false);
  EXPECT_EQ(e.mainCamera(), nullptr);
  ca->setEnabled(true);
  a->setActive(false);
  EXPECT_EQ(e.mainCamera(), nullptr);
  a->setActive(true);

  eng::GameObject* b = e.createObject("B");
  auto* cb = b->add<eng::Camera>();
  EXPECT_EQ(e.mainCamera(), ca) << "the first of two untagged";
  // The tag is changed after the camera was added, so the choice must take in the current tag, not
  // the one at creation.
  b->tag = "MainCamera";
  EXPECT_EQ(e.mainCamera(), cb);
  e.destroyImmediate(b);
  EXPECT_EQ(e.mainCamera(), ca);

  e.dontDestroyOnLoad(a);
  load("Second");
  EXPECT_EQ(e.mainCamera(), ca) << "kept across a load";
  e.destroyImmediate(a);
  EXPECT_EQ(e.mainCamera(), nullptr);
}

TEST(RandomSource, RangesAndSeeds) {
  // Equal seeds must give equal sequences as long as both make the same calls in the same order.
  // That is why b repeats each draw of a, even where its result is dropped.
  eng::Random a(42), b(42);
  bool sawLow = false, sawHigh = false;
  for (int i = 0; i < 20000; ++i) {
    int n = a.range(15, 17);
    // Whole-number ranges leave out the upper end: range(15, 17) gives 15 or 16. The float form is
    // checked with both ends allowed.
    EXPECT_TRUE(n == 15 || n == 16);
    EXPECT_EQ(n, b.range(15, 17));
    float f = a.range(-2.8f, 2.6f);
    EXPECT_GE(f, -2.8f);
    EXPECT_LE(f, 2.6f);
    b.range(-2.8f, 2.6f);
    int k = a.range(0, 3);
    b.range(0, 3);
    sawLow |= k == 0;
    sawHigh |= k == 2;
    EXPECT_LT(k, 3);
  }
  EXPECT_TRUE(sawLow && sawHigh);
  // An empty range returns its lower bound.
  EXPECT_EQ(a.range(5, 5), 5);
  eng::Random c(1);
  bool differs = false;
  eng::Random d(2);
  // Ten draws are compared because a single one could match by chance; one difference is enough.
  for (int i = 0; i < 10; ++i) differs |= c.next() != d.next();
  EXPECT_TRUE(differs);
}

}  // namespace

#include "engine/registry.h"
#include "support/test_components.h"
// Placed after the unnamed namespace closes; its classes can still be named here because this is
// the same translation unit.
TEST_REGISTER_COMPONENT(Loader)
TEST_REGISTER_COMPONENT(Runner)
TEST_REGISTER_COMPONENT(SelfRemover)
