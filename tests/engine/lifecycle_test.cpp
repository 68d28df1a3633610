// Component transitions when hooks change the world under the engine's feet: a component
// that destroys or deactivates its own object, or adds components, from inside a hook. Run
// these under the sanitizer build: a stale read after a hook is what they guard against.
// Also: the frame calls update / fixedUpdate / lateUpdate only on components that have them.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/component.h"
#include "engine/engine.h"
#include "engine/scene_io.h"
#include "support/probe.h"

using testing_support::events;
using testing_support::Probe;

namespace {

// A probe labelled when it is made: adding to a live object wakes the component at once.
class Named : public Probe {
  ENG_COMPONENT(Named)
 public:
  static inline std::string next;
  Named() { label = next; }
};
void addNamed(eng::GameObject& o, const char* label) {
  Named::next = label;
  o.add<Named>();
}

// Does `act` to its own object from inside the hook named `when`. The plan is taken when it
// is made, since adding a component to a live object wakes it at once.
class Saboteur : public eng::Component {
  ENG_COMPONENT(Saboteur)
 public:
  static inline std::string nextWhen, nextAct;
  Saboteur() : when(nextWhen), act(nextAct) {}
  std::string when, act;

 protected:
  void awake() override { hook("awake"); }
  void onEnable() override { hook("enable"); }
  void start() override { hook("start"); }
  void onDisable() override { events().push_back("S:disable"); }
  void onDestroy() override { events().push_back("S:destroy"); }

 private:
  void hook(const char* name) {
    if (when != name) return;
    if (act == "destroy object") eng::engine().destroyImmediate(gameObject());
    else if (act == "destroy self") eng::engine().destroyImmediate(this);
    else if (act == "deactivate") gameObject()->setActive(false);
    else if (act == "disable self") setEnabled(false);
    else if (act == "add probe") addNamed(go(), "N");
  }
};

// How the saboteur's object comes to life.
enum class Path { Adopted, AddedToLiveObject, Activated };
const char* pathName(Path p) {
  switch (p) {
    case Path::Adopted: return "Adopted";
    case Path::AddedToLiveObject: return "AddedToLiveObject";
    case Path::Activated: return "Activated";
  }
  return "?";
}

struct Case {
  const char* when;
  const char* act;
  bool objectSurvives;
  std::vector<std::string> expected;  // the events of the object's components up to its first update
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.when << ": " << c.act; }
void PrintTo(Path p, std::ostream* os) { *os << pathName(p); }

class LifecycleFixture {
 protected:
  void setUp() {
    events().clear();
    e.setAssetRoot(std::string(CLAWHATCH_TEST_DATA) + "/runtime");
    std::string err;
    ASSERT_TRUE(eng::readBuildList(e, &err)) << err;
    auto loadErr = e.loadSceneNow("First");
    ASSERT_FALSE(loadErr) << loadErr->message;
    e.frame(1 / 60.f);
    events().clear();
  }
  // Events of the components under test (the scene's own probes keep updating).
  static std::vector<std::string> mine() {
    std::vector<std::string> out;
    for (auto& s : events())
      if (s[0] == 'P' || s[0] == 'Q' || s[0] == 'S' || s[0] == 'N') out.push_back(s);
    return out;
  }
  eng::Engine e;
};

class Lifecycle : public LifecycleFixture, public ::testing::TestWithParam<std::tuple<Case, Path>> {
 protected:
  void SetUp() override { setUp(); }
};

// Probe "P" sits before the saboteur on the same object, probe "Q" after it.
TEST_P(Lifecycle, HooksThatChangeTheirOwnObjectLeaveTheEngineSound) {
  const auto& [c, path] = GetParam();
  Saboteur::nextWhen = c.when;
  Saboteur::nextAct = c.act;
  eng::Ref<eng::GameObject> obj;
  if (path == Path::AddedToLiveObject) {
    obj.reset(e.createObject("Target"));
    addNamed(*obj, "P");
    obj->add<Saboteur>();
    if (obj) addNamed(*obj, "Q");
  } else {
    auto owned = std::make_unique<eng::GameObject>("Target");
    if (path == Path::Activated) owned->setActive(false);
    addNamed(*owned, "P");
    owned->add<Saboteur>();
    addNamed(*owned, "Q");
    obj.reset(owned.get());  // adopt may hand back an object its hooks destroyed
    e.adopt(std::move(owned));
    if (path == Path::Activated) obj->setActive(true);
  }
  e.frame(1 / 60.f);
  EXPECT_EQ(bool(obj), c.objectSurvives);
  EXPECT_EQ(mine(), c.expected);
  if (obj) e.destroyImmediate(obj.get());
  e.frame(1 / 60.f);
}

const Case kCases[] = {
    {"awake", "destroy object", false, {"P:awake", "P:enable", "P:disable", "P:destroy", "S:destroy"}},
    {"enable", "destroy object", false,
     {"P:awake", "P:enable", "P:disable", "S:disable", "P:destroy", "S:destroy"}},
    {"start", "destroy object", false,
     {"P:awake", "P:enable", "Q:awake", "Q:enable", "P:start", "P:disable", "S:disable", "Q:disable", "P:destroy",
      "S:destroy", "Q:destroy"}},
    {"enable", "destroy self", true,
     {"P:awake", "P:enable", "S:disable", "S:destroy", "Q:awake", "Q:enable", "P:start", "Q:start", "P:update",
      "Q:update"}},
    // The rest of the object waits, unwoken, until it is switched on again.
    {"enable", "deactivate", true, {"P:awake", "P:enable", "P:disable", "S:disable"}},
    {"enable", "disable self", true,
     {"P:awake", "P:enable", "S:disable", "Q:awake", "Q:enable", "P:start", "Q:start", "P:update", "Q:update"}},
    {"enable", "add probe", true,
     {"P:awake", "P:enable", "N:awake", "N:enable", "Q:awake", "Q:enable", "P:start", "N:start", "Q:start",
      "P:update", "N:update", "Q:update"}},
};

std::string caseName(const ::testing::TestParamInfo<std::tuple<Case, Path>>& info) {
  const auto& [c, path] = info.param;
  std::string n = std::string(c.when) + "_" + c.act + "_" + pathName(path);
  for (char& ch : n)
    if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return n;
}

INSTANTIATE_TEST_SUITE_P(Hooks, Lifecycle,
                         ::testing::Combine(::testing::ValuesIn(kCases),
                                            ::testing::Values(Path::Adopted, Path::AddedToLiveObject,
                                                              Path::Activated)),
                         caseName);

class LifecycleSwitch : public LifecycleFixture, public ::testing::Test {
 protected:
  void SetUp() override { setUp(); }
};

// Switching a component on runs its onEnable, which may take the whole object down.
TEST_F(LifecycleSwitch, EnablingAComponentWhoseOnEnableDestroysItsObject) {
  Saboteur::nextWhen = "enable";
  Saboteur::nextAct = "destroy object";
  eng::Ref<eng::GameObject> obj(e.createObject("Target"));
  addNamed(*obj, "P");
  obj->add<Saboteur>();  // awake and onEnable: the object goes
  EXPECT_FALSE(obj);
  Saboteur::nextAct = "none";
  obj.reset(e.createObject("Target"));
  auto* s = obj->add<Saboteur>();
  s->setEnabled(false);
  s->act = "destroy object";
  events().clear();
  s->setEnabled(true);
  EXPECT_FALSE(obj);
  EXPECT_EQ(mine(), (std::vector<std::string>{"S:disable", "S:destroy"}));
  e.frame(1 / 60.f);
}

// An object that was switched off from inside a hook wakes the rest when switched on again.
TEST_F(LifecycleSwitch, ObjectSwitchedOffWhileWakingFinishesWakingLater) {
  Saboteur::nextWhen = "enable";
  Saboteur::nextAct = "deactivate";
  auto owned = std::make_unique<eng::GameObject>("Target");
  owned->add<Saboteur>();
  addNamed(*owned, "Q");
  eng::GameObject* o = e.adopt(std::move(owned));
  EXPECT_FALSE(o->activeSelf());
  o->get<Saboteur>()->act = "none";
  o->setActive(true);
  e.frame(1 / 60.f);
  EXPECT_EQ(mine(), (std::vector<std::string>{"S:disable", "Q:awake", "Q:enable", "Q:start", "Q:update"}));
}

// ---------------------------------------------------------------- frame hooks

class Quiet : public eng::Component {
  ENG_COMPONENT(Quiet)
};

class LateOnly : public eng::Component {
  ENG_COMPONENT(LateOnly)
 public:
  int lates = 0;

 private:
  void lateUpdate() override { ++lates; }  // private overrides count too
};

// A base that moves, and a type built on it that declares nothing itself.
class Mover : public eng::Component {
  ENG_COMPONENT(Mover)
 public:
  int updates = 0, steps = 0;

 protected:
  void update() override { ++updates; }
  void fixedUpdate() override { ++steps; }
};
class FastMover : public Mover {
  ENG_COMPONENT(FastMover)
};

TEST(FrameHooks, OnlyComponentsThatOverrideAHookAreCalledForIt) {
  eng::Engine e;
  eng::GameObject* o = e.createObject("Holder");
  for (int i = 0; i < 5; ++i) o->add<Quiet>();
  auto* late = o->add<LateOnly>();
  auto* fast = o->add<FastMover>();
  EXPECT_EQ(e.hookedComponents(eng::Component::kUpdate), 1);
  EXPECT_EQ(e.hookedComponents(eng::Component::kFixedUpdate), 1);
  EXPECT_EQ(e.hookedComponents(eng::Component::kLateUpdate), 1);
  for (int i = 0; i < 6; ++i) e.frame(1 / 60.f);
  EXPECT_EQ(late->lates, 6);
  EXPECT_EQ(fast->updates, 6);
  EXPECT_EQ(fast->steps, 5);  // 0.1 s of 0.02 s steps
  // Leaving the lists: destroyed components are no longer counted or called.
  e.destroyImmediate(static_cast<eng::Component*>(fast));
  EXPECT_EQ(e.hookedComponents(eng::Component::kUpdate), 0);
  o->setActive(false);
  e.frame(1 / 60.f);
  EXPECT_EQ(late->lates, 6);
}

// Update order stays the wake order across hook lists, whatever each type overrides.
TEST(FrameHooks, UpdatesRunInWakeOrder) {
  events().clear();
  eng::Engine e;
  eng::GameObject* a = e.createObject("A");
  a->add<Quiet>();
  a->add<Probe>()->label = "1";
  eng::GameObject* b = e.createObject("B");
  b->setActive(false);
  b->add<Probe>()->label = "3";
  a->add<Probe>()->label = "2";
  b->setActive(true);
  e.frame(1 / 60.f);
  std::vector<std::string> updates;
  for (auto& s : events())
    if (s.ends_with(":update")) updates.push_back(s);
  EXPECT_EQ(updates, (std::vector<std::string>{"1:update", "2:update", "3:update"}));
}

}  // namespace
