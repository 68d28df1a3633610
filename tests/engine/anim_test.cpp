// Animators (keyframed states on an object and its children) and particle bursts.
#include <gtest/gtest.h>

#include "engine/motion.h"

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <unistd.h>

#include "engine/anim/animator.h"
#include "engine/anim/particle_system.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/registry.h"
#include "engine/render/draw.h"
#include "engine/render/graphic.h"
#include "engine/scene_io.h"
#include "support/test_components.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {
using namespace eng;

// A plain Graphic, so these tests need no particular renderer.
class AnimTestGraphic : public Graphic {
  ENG_COMPONENT(AnimTestGraphic)
};

// Moves its object every update, to show the animator has the last word.
class Pusher : public Component {
  ENG_COMPONENT(Pusher)
 protected:
  // Writes the same position on each update, so a track on localPosition can hold another value
  // only if animators are applied after component updates.
  void update() override { go().setLocalPosition({100, 100, 0}); }
};

}  // namespace

// Stands between two blocks of the unnamed namespace, so the macro expands at global scope. The
// class name still resolves there because an unnamed namespace's members are visible in the
// enclosing scope.
TEST_REGISTER_COMPONENT(AnimTestGraphic)

namespace {

// One frame at 60 a second; the tests turn frame counts into time with it, so 30 frames are 0.5 s
// and 15 are 0.25 s.
constexpr float kDt = 1 / 60.f;

using testing_support::LogCapture;

// Builds a numeric key. The count matters as much as the values: {2, 4} on localPosition leaves z
// alone, while {0, 0, 2} drives it. The list must fit in k.v, as the loop does not check its
// length.
AnimKey key(float t, std::initializer_list<float> v, std::string ease = "") {
  AnimKey k;
  k.t = t;
  int i = 0;
  for (float x : v) k.v[i++] = x;
  k.count = int(v.size());
  k.ease = std::move(ease);
  return k;
}

AnimKey spriteKey(float t, Sprite s) {
  AnimKey k;
  k.t = t;
  k.sprite = std::move(s);
  return k;
}

// An empty path means the animator's own object; otherwise it names a descendant, with a slash
// between levels as in "body/eye".
AnimTrack track(std::string path, std::string property, std::vector<AnimKey> keys) {
  AnimTrack tr;
  tr.path = std::move(path);
  tr.property = std::move(property);
  tr.keys = std::move(keys);
  return tr;
}

AnimState state(std::string name, bool loop, std::vector<AnimTrack> tracks) {
  AnimState s;
  s.name = std::move(name);
  s.loop = loop;
  s.tracks = std::move(tracks);
  return s;
}

// Makes a sprite in memory without reading a file, so valid is set by hand and the path is only a
// label. Comparing two sprites compares pointers: a second call with the same path gives a
// different sprite.
Sprite makeSprite(const char* path, Vec2 size) {
  auto s = std::make_shared<SpriteAsset>();
  s->path = path;
  s->sizePx = size;
  s->valid = true;
  return s;
}

// Reads a property back in the order its keys use, padded with zeros to four numbers. Any name but
// the three transform ones falls through to the colour, so the object must then have a Graphic.
std::array<float, 4> read(const GameObject& o, std::string_view property) {
  if (property == "localPosition") return {o.localPosition().x, o.localPosition().y, o.localPosition().z, 0};
  if (property == "localRotation") return {o.localRotation(), 0, 0, 0};
  if (property == "localScale") return {o.localScale().x, o.localScale().y, 0, 0};
  Color c = o.get<Graphic>()->color;
  return {c.r, c.g, c.b, c.a};
}

class Anim : public ::testing::Test {
 protected:
  void frames(int n) {
    for (int i = 0; i < n; ++i) e.frame(kDt);
  }
  // Plays a state and runs it t seconds in (t a multiple of 1/60): its first frame shows time 0.
  void runTo(Animator& a, const std::string& s, float t) {
    // The extra frame is the one that shows time 0: t = 0.5 takes 31 frames, t = 0 takes one.
    // Rounding keeps a product just under a whole number from losing a frame.
    a.play(s);
    frames(1 + int(std::lround(t * 60)));
  }
  // Gives the object a Graphic as well, so tint and sprite tracks have something to write to. No
  // default state is set, so nothing moves until the test calls play().
  Animator* animated(const char* name, std::vector<AnimState> states) {
    GameObject* o = e.createObject(name);
    o->add<AnimTestGraphic>();
    auto* a = o->add<Animator>();
    a->states = std::move(states);
    return a;
  }

  Engine e;
  LogCapture log;
};

// ------------------------------------------------------------------ keyframes

struct KeyCase {
  // Serves as the object's name as well as the failure message.
  const char* what;
  const char* property;
  std::vector<AnimKey> keys;
  // Seconds into the state; runTo() needs a multiple of 1/60.
  float at;
  std::array<float, 4> expect;  // as read() reports it
};

TEST_F(Anim, KeyframesInterpolateEachProperty) {
  // The eased rows by hand: smooth is 3t² - 2t³, so t = 0.25 gives 0.1875 - 0.03125 = 0.15625;
  // outQuad is 1 - (1 - t)², so t = 0.5 gives 0.75. In the tint row the first key has no alpha and
  // counts as 1, so halfway to 0 it is 0.5.
  const KeyCase cases[] = {
      {"position halfway, z left alone", "localPosition", {key(0, {0, 0}), key(1, {2, 4})}, 0.5f, {1, 2, 5, 0}},
      {"position on the first frame", "localPosition", {key(0, {0, 0}), key(1, {2, 4})}, 0, {0, 0, 5, 0}},
      {"position held after the last key", "localPosition", {key(0, {0, 0}), key(1, {2, 4})}, 1.5f, {2, 4, 5, 0}},
      {"position with z", "localPosition", {key(0, {0, 0, 0}), key(1, {0, 0, 2})}, 0.5f, {0, 0, 1, 0}},
      {"rotation", "localRotation", {key(0, {0}), key(1, {90})}, 0.25f, {22.5f, 0, 0, 0}},
      {"rotation past 360 is not wrapped", "localRotation", {key(0, {0}), key(1, {720})}, 0.75f, {540, 0, 0, 0}},
      {"three keys, second segment", "localRotation", {key(0, {0}), key(1, {10}), key(2, {0})}, 1.5f, {5, 0, 0, 0}},
      {"before the first key holds it", "localRotation", {key(0.5f, {5}), key(1, {7})}, 0.25f, {5, 0, 0, 0}},
      {"uniform scale", "localScale", {key(0, {1}), key(1, {3})}, 0.5f, {2, 2, 0, 0}},
      {"scale per axis", "localScale", {key(0, {1, 1}), key(1, {3, 2})}, 0.5f, {2, 1.5f, 0, 0}},
      {"tint, alpha 1 when left out", "tint", {key(0, {1, 0, 0}), key(1, {0, 0, 1, 0})}, 0.5f, {0.5f, 0, 0.5f, 0.5f}},
      {"smooth ease", "localRotation", {key(0, {0}, "smooth"), key(1, {1})}, 0.25f, {0.15625f, 0, 0, 0}},
      {"outQuad ease", "localRotation", {key(0, {0}, "outQuad"), key(1, {1})}, 0.5f, {0.75f, 0, 0, 0}},
      {"step holds until the next key", "localRotation", {key(0, {0}, "step"), key(1, {1})}, 0.9f, {0, 0, 0, 0}},
      {"the ease belongs to the segment it starts", "localRotation",
       {key(0, {0}), key(1, {10}, "step"), key(2, {20})}, 0.5f, {5, 0, 0, 0}},
  };
  for (const KeyCase& c : cases) {
    Animator* a = animated(c.what, {state("s", false, {track("", c.property, c.keys)})});
    // The z of 5 is what the two-number position rows expect to find untouched; the row with z in
    // its keys must overwrite it.
    a->go().setLocalPosition({0, 0, 5});
    runTo(*a, "s", c.at);
    auto got = read(a->go(), c.property);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], c.expect[i], 1e-4) << c.what << " [" << i << "]";
  }
  // The message is evaluated only when the expectation fails, so front() is not reached on an
  // empty list.
  EXPECT_TRUE(log.errors().empty()) << log.errors().front();
}

TEST_F(Anim, SpriteTracksStep) {
  Sprite closed = makeSprite("eggs/a.svg", {10, 10}), open = makeSprite("eggs/b.svg", {10, 10});
  Animator* a = animated("egg", {state("s", false, {track("", "sprite", {spriteKey(0, closed), spriteKey(0.5f, open)})})});
  Graphic* g = a->go().get<Graphic>();
  // The last frame here shows 27/60 = 0.45 s, before the second key. Four more reach 31/60,
  // clearly past 0.5; three would land on the key itself, where float rounding could decide the
  // result.
  runTo(*a, "s", 0.45f);
  EXPECT_EQ(g->sprite, closed);
  frames(4);
  EXPECT_EQ(g->sprite, open);
}

TEST_F(Anim, LoopingWrapsAndAFinishedStateLetsGo) {
  auto ramp = [] { return track("", "localRotation", {key(0, {0}), key(1, {10})}); };
  Animator* a = animated("A", {state("once", false, {ramp()}), state("cycle", true, {ramp()})});
  GameObject& o = a->go();

  // Half a second beyond the last key: the value stays at that key's 10 and the state counts as
  // finished.
  runTo(*a, "once", 1.5f);
  EXPECT_FLOAT_EQ(o.localRotation(), 10);
  EXPECT_TRUE(a->finished());
  EXPECT_FLOAT_EQ(a->normalizedTime(), 1);
  o.setLocalRotation(3);  // code takes over once the state has ended
  frames(10);
  EXPECT_FLOAT_EQ(o.localRotation(), 3);

  // The state is as long as its last key's time, 1 s, so 2.25 s wraps to 0.25 and the ramp shows
  // 2.5.
  runTo(*a, "cycle", 2.25f);
  EXPECT_NEAR(o.localRotation(), 2.5f, 1e-3);
  EXPECT_NEAR(a->normalizedTime(), 0.25f, 1e-3);
  EXPECT_FALSE(a->finished());
}

// Reduced motion: a looping flourish holds its first frame; a one-off state still plays out.
TEST_F(Anim, ReducedMotionHoldsLoopsStillAndLetsOneOffStatesPlay) {
  auto ramp = [] { return track("", "localRotation", {key(0, {0}), key(1, {10})}); };
  Animator* a = animated("A", {state("once", false, {ramp()}), state("cycle", true, {ramp()})});
  eng::motion::setReduced(true);
  runTo(*a, "cycle", 0.5f);
  EXPECT_FLOAT_EQ(a->go().localRotation(), 0);
  runTo(*a, "once", 1.5f);
  EXPECT_FLOAT_EQ(a->go().localRotation(), 10);
  // The setting is not made through the engine, so the test puts it back itself. The run after it
  // shows that the same loop moves again: 0.5 s gives 5.
  eng::motion::setReduced(false);
  runTo(*a, "cycle", 0.5f);
  EXPECT_NEAR(a->go().localRotation(), 5, 1e-3);
}

TEST_F(Anim, PlayRestartsTheStateFromItsFirstKey) {
  Animator* a = animated("A", {state("cycle", true, {track("", "localRotation", {key(0, {0}), key(1, {10})})})});
  runTo(*a, "cycle", 0.5f);
  EXPECT_NEAR(a->go().localRotation(), 5, 1e-3);
  a->play("cycle");
  // Playing the state that is already current rewinds it at once, before any frame runs. The next
  // frame then shows time 0, and 15 more reach 0.25 s, or 2.5.
  EXPECT_EQ(a->stateTime(), 0);
  frames(1);
  EXPECT_FLOAT_EQ(a->go().localRotation(), 0);
  frames(15);
  EXPECT_NEAR(a->go().localRotation(), 2.5f, 1e-3);
}

TEST_F(Anim, SwitchedOffItFreezesWhereItStandsAndOnItResumes) {
  Animator* a = animated("Claw", {state("move", false, {track("", "localPosition", {key(0, {0, 0}), key(1, {6, 0})})}),
                                  state("other", false, {track("", "localPosition", {key(0, {-1, -1})})})});
  GameObject& o = a->go();
  runTo(*a, "move", 0.5f);
  EXPECT_NEAR(o.localPosition().x, 3, 1e-3);

  a->setEnabled(false);
  frames(30);
  EXPECT_NEAR(o.localPosition().x, 3, 1e-3);
  o.setLocalPosition({9, 9, 0});  // others may move it while it is off
  frames(5);
  EXPECT_EQ(o.localPosition(), (Vec3{9, 9, 0}));
  // The state's clock stood still through all 35 frames the animator was off.
  EXPECT_NEAR(a->stateTime(), 0.5f, 1e-4);

  a->setEnabled(true);
  // Resuming is not a replay, so there is no extra frame for time 0: 0.5 s plus 15 frames is 0.75
  // s, and x is 6 * 0.75 = 4.5. The track also writes y, which replaces the 9 set meanwhile.
  frames(15);
  EXPECT_NEAR(o.localPosition().x, 4.5f, 1e-3);  // 0.75 s into the state
  EXPECT_FLOAT_EQ(o.localPosition().y, 0);

  // Play while off only picks the state; it shows when the animator is on again.
  a->setEnabled(false);
  a->play("other");
  frames(3);
  EXPECT_NEAR(o.localPosition().x, 4.5f, 1e-3);
  EXPECT_EQ(a->currentState(), "other");
  a->setEnabled(true);
  frames(1);
  EXPECT_EQ(o.localPosition(), (Vec3{-1, -1, 0}));
}

TEST_F(Anim, AHiddenObjectStartsItsDefaultStateAfreshWhenShown) {
  Animator* a = animated("Egg", {state("idle", true, {track("", "localRotation", {key(0, {0}), key(1, {10})})}),
                                 state("eggtimer", true, {track("", "localRotation", {key(0, {50})})})});
  // Set before the first frame, which is when the default state starts; the 30 frames after that
  // one bring it to 0.5 s.
  a->defaultState = "idle";
  frames(1 + 30);
  EXPECT_EQ(a->currentState(), "idle");
  EXPECT_NEAR(a->go().localRotation(), 5, 1e-3);
  a->play("eggtimer");
  frames(1);
  EXPECT_FLOAT_EQ(a->go().localRotation(), 50);

  // Hiding the object differs from switching the animator off: the state picked with play() is
  // forgotten, and showing the object starts the default from its first key instead of resuming.
  a->go().setActive(false);
  frames(5);
  a->go().setActive(true);
  frames(1);
  EXPECT_EQ(a->currentState(), "idle");
  EXPECT_FLOAT_EQ(a->go().localRotation(), 0);
}

TEST_F(Anim, TracksReachChildrenByPath) {
  GameObject* root = e.createObject("Claw");
  GameObject* left = e.createObject("left-part", root);
  GameObject* body = e.createObject("body", root);
  GameObject* eye = e.createObject("eye", body);
  // The tint track needs a Graphic on the object its path leads to, so the grandchild gets one and
  // the root does not.
  eye->add<AnimTestGraphic>();
  auto* a = root->add<Animator>();
  a->states = {state("s", false,
                     {track("left-part", "localRotation", {key(0, {0}), key(1, {30})}),
                      track("body/eye", "tint", {key(0, {1, 1, 1}), key(1, {0, 0, 0})})})};
  root->setLocalPosition({4, 4, 0});
  runTo(*a, "s", 0.5f);
  EXPECT_NEAR(left->localRotation(), 15, 1e-3);
  EXPECT_NEAR(eye->get<Graphic>()->color.g, 0.5f, 1e-3);
  EXPECT_EQ(root->localPosition(), (Vec3{4, 4, 0}));  // no track of its own: left alone
  EXPECT_TRUE(log.errors().empty());
}

TEST_F(Anim, AnUnknownStateLogsOneLineAndKeepsTheCurrentOne) {
  Animator* a = animated("Claw", {state("cycle", true, {track("", "localRotation", {key(0, {0}), key(1, {10})})})});
  runTo(*a, "cycle", 0.5f);
  a->play("movementofclaws");
  // Asserted, not just expected, because the next lines index the first error.
  ASSERT_EQ(log.errors().size(), 1u);
  EXPECT_NE(log.errors()[0].find("Claw"), std::string::npos);
  EXPECT_NE(log.errors()[0].find("\"movementofclaws\""), std::string::npos);
  EXPECT_EQ(a->currentState(), "cycle");
  frames(15);
  EXPECT_NEAR(a->go().localRotation(), 7.5f, 1e-3);  // carried on undisturbed
  // call() returns true although no such state exists: the result does not tell whether the state
  // was found. That failure shows only as the second logged error.
  EXPECT_TRUE(a->call("Play", std::string("nothing")));
  EXPECT_EQ(log.errors().size(), 2u);
}

TEST_F(Anim, BadTracksReportOnceEachAndTheRestStillRuns) {
  struct Bad {
    AnimTrack track;
    // Part of the expected log line. It must be specific to its own row, since each text is
    // counted across the whole log and has to occur exactly once.
    const char* says;
  };
  std::vector<Bad> bad = {
      {track("", "position", {key(0, {1, 1})}), "unknown property"},
      {track("", "localRotation", {key(0, {1, 2})}), "must hold 1 number"},
      {track("", "tint", {key(0, {1, 2})}), "must hold 3 to 4 numbers"},
      {track("missing", "localRotation", {key(0, {1})}), "no object at that path"},
      {track("plain", "tint", {key(0, {1, 1, 1})}), "no sprite renderer or image"},
      {track("", "sprite", {key(0, {})}), "has no \"sprite\""},
      {track("", "localScale", {}), "has no keys"},
      {track("", "localScale", {key(0, {1}, "bouncy"), key(1, {3})}), "unknown ease \"bouncy\""},
      {track("left", "localRotation", {key(1, {10}), key(0, {0})}), "out of time order"},
  };
  GameObject* root = e.createObject("M");
  root->add<AnimTestGraphic>();
  GameObject* left = e.createObject("left", root);
  e.createObject("plain", root);
  std::vector<AnimTrack> tracks;
  // Copied, not moved, because the rows are read again for the log checks.
  for (auto& b : bad) tracks.push_back(b.track);
  auto* a = root->add<Animator>();
  a->states = {state("s", false, tracks)};
  runTo(*a, "s", 0.5f);
  // The second entry guards against reports repeated on each play, which would make every count
  // below 2.
  runTo(*a, "s", 0.5f);  // entering again reports nothing new
  for (auto& b : bad) EXPECT_EQ(log.count(b.says), 1) << b.says;
  EXPECT_EQ(log.errors().size(), bad.size());
  // Halfway from 1 to 3 in a straight line. The other localScale track, the one without keys, must
  // not disturb it.
  EXPECT_NEAR(root->localScale().x, 2, 1e-3);  // bad ease: linear
  // The keys were given as 10 at 1 s, then 0 at 0 s; put in time order they ramp from 0 to 10, so
  // 0.5 s gives 5.
  EXPECT_NEAR(left->localRotation(), 5, 1e-3);  // sorted and played
}

TEST_F(Anim, AnimatorsRunAfterUpdatesAndTweens) {
  // Looping on a single key keeps the state from ever finishing. A one-off state would let go of
  // the object, and Pusher's (100, 100) would then show.
  Animator* a = animated("A", {state("hold", true, {track("", "localPosition", {key(0, {1, 1})})})});
  a->go().add<Pusher>();
  GameObject* b = e.createObject("B");
  // This object has no animator. It checks that the tween still arrives on its own: 0.5 s of
  // movement fits well within the 60 frames.
  e.tweens().move(*b, {5, 0, 0}, 0.5f).setEase(Ease::Linear);
  a->play("hold");
  frames(60);
  EXPECT_EQ(a->go().localPosition(), (Vec3{1, 1, 0}));
  EXPECT_NEAR(b->position().x, 5, 1e-4);
}

// A real scene: the claw's states, a slot egg's "eggtimer" and a burst at a slot.
TEST_F(Anim, SceneFileStatesCopiesAndDump) {
  // The load returns an error when it fails and nothing when it succeeds, hence the check for
  // false.
  ASSERT_FALSE(e.loadSceneFile(std::string(CLAWHATCH_TEST_DATA) + "/anim/claw.json", "Claw", 0));
  GameObject* claw = e.find("ClawMachine");
  auto* a = claw->get<Animator>();
  GameObject* left = claw->find("left-part");
  frames(1);
  EXPECT_EQ(a->currentState(), "movementofclaw");
  EXPECT_EQ(claw->localPosition(), (Vec3{-2, 3, 0}));
  frames(30);
  EXPECT_NEAR(claw->localPosition().x, 0, 1e-3);
  EXPECT_NEAR(left->localRotation(), -5, 1e-3);
  frames(45);  // 1.25 s: the smooth segment back
  // 30 + 45 frames after time 0 are 1.25 s, a quarter into the segment from x = 2 back to -2.
  // Smooth ease turns 0.25 into 0.15625, so x is 2 - 0.625 = 1.375.
  EXPECT_NEAR(claw->localPosition().x, 2 - 4 * 0.15625f, 1e-3);

  // Descending, closing (switched off), then re-armed: on again and playing the movement.
  a->play("idle");
  frames(1);
  EXPECT_FLOAT_EQ(left->localRotation(), 0);
  a->setEnabled(false);
  claw->setLocalPosition({0.5f, 1, 0});
  frames(20);
  EXPECT_EQ(claw->localPosition(), (Vec3{0.5f, 1, 0}));
  a->setEnabled(true);
  // Playing the state anew begins it at its first key, so the position set while the animator was
  // off is replaced on the next frame.
  ASSERT_TRUE(a->call("Play", std::string("movementofclaw")));
  frames(1);
  EXPECT_EQ(claw->localPosition(), (Vec3{-2, 3, 0}));

  GameObject* egg = e.find("Eggtransformation");
  auto* eggAnim = egg->get<Animator>();
  Graphic* eggLook = egg->get<Graphic>();
  // Without a default state the animator has no current state and leaves the scale as it is until
  // told to play.
  EXPECT_EQ(eggAnim->currentState(), "");
  EXPECT_EQ(egg->localScale(), (Vec2{1, 1}));
  ASSERT_TRUE(eggAnim->call("Play", std::string("eggtimer")));
  frames(1 + 30);
  EXPECT_NEAR(egg->localScale().x, 1.2f, 1e-3);
  EXPECT_NEAR(egg->localScale().y, 0.8f, 1e-3);
  EXPECT_NEAR(eggLook->color.b, 0.6f, 1e-3);
  EXPECT_EQ(eggLook->sprite->path, "particles/sparkle.svg");
  frames(40);
  EXPECT_TRUE(eggAnim->finished());
  EXPECT_EQ(egg->localScale(), (Vec2{1, 1}));

  // Off in the scene: nothing runs until it is switched on, then its default state starts.
  GameObject* tile = e.find("tile");
  EXPECT_EQ(tile->get<Animator>()->currentState(), "");
  tile->get<Animator>()->setEnabled(true);
  frames(1 + 15);
  EXPECT_EQ(tile->get<Animator>()->currentState(), "collected");
  EXPECT_NEAR(tile->localScale().x, 1.25f, 1e-3);

  auto* hit = e.find("hit1")->get<ParticleSystem>();
  ASSERT_TRUE(hit->call("Play"));
  // The burst is made inside Play itself; no frame has run in between.
  EXPECT_EQ(hit->particles().size(), 24u);
  ASSERT_TRUE(hit->call("Stop"));
  EXPECT_FALSE(hit->isEmitting());

  // A copy carries the description and runs on its own.
  GameObject* copy = e.instantiate(*claw, Vec3{0, -3, 0});
  auto* ca = copy->get<Animator>();
  ASSERT_EQ(ca->states.size(), 2u);
  EXPECT_EQ(ca->states[1].tracks[0].keys[1].ease, "smooth");
  frames(1);
  EXPECT_EQ(ca->currentState(), "movementofclaw");
  // The copy was placed at (0, -3, 0), but its default state writes the local position, so after
  // one frame it stands on the first key like the original.
  EXPECT_EQ(copy->localPosition(), (Vec3{-2, 3, 0}));
  GameObject* hitCopy = e.instantiate(*e.find("hit1"));
  EXPECT_EQ(hitCopy->get<ParticleSystem>()->sprites.size(), 4u);
  EXPECT_EQ(hitCopy->get<ParticleSystem>()->gravity, 6);

  // The dump shows states in the scene-file shape.
  nlohmann::json dump = nlohmann::json::parse(dumpScenes(e));
  const nlohmann::json* found = nullptr;
  // A std::function, because the lambda has to call itself by name. The match is kept as a pointer
  // into dump, which must stay alive while it is used.
  std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& j) {
    // The is_object() test comes first because value() throws on any other JSON type. The original
    // and its copy both match; the later one wins, and either will do since they hold the same
    // states.
    if (j.is_object() && j.value("type", "") == "Animator" && j.value("defaultState", "") == "movementofclaw")
      found = &j;
    if (j.is_structured())
      for (auto& v : j) walk(v);
  };
  walk(dump);
  ASSERT_TRUE(found);
  const auto& k = (*found)["states"][1]["tracks"][0]["keys"][1];
  EXPECT_EQ(k["v"], nlohmann::json::parse("[2, 3]"));
  EXPECT_EQ(k["ease"], "smooth");
}

TEST_F(Anim, SceneKeysOfTheWrongShapeFailTheLoad) {
  struct Case {
    const char* key;
    const char* says;
  };
  // These mistakes are in the file's shape, so the load itself fails. Well-formed tracks that
  // merely cannot play are logged when the state is entered instead. The message must name the
  // object and the field or sprite at fault.
  const Case cases[] = {
      {R"({"t":0,"v":45})", "A: field \"states[0].tracks[0].keys[0].v\" of Animator expects a list"},
      {R"({"t":0,"value":[45]})", "A: unknown field \"value\" of Animator"},
      {R"({"t":0,"sprite":"particles/nothere.svg"})", "sprite \"particles/nothere.svg\" not found"},
  };
  testing_support::TempDir dir("clawhatch-anim");
  for (const Case& c : cases) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the load reads the file. Each case overwrites the previous one.
    std::ofstream(dir / "bad.json")
        << R"({"objects":[{"name":"A","components":[{"type":"Animator","states":[{"name":"s","tracks":[)"
        << R"({"property":"localRotation","keys":[)" << c.key << "]}]}]}]}]}";
    auto err = e.loadSceneFile((dir / "bad.json").string(), "Bad", 0);
    ASSERT_TRUE(err) << c.key;
    EXPECT_NE(err->message.find(c.says), std::string::npos) << err->message;
  }
}

// ------------------------------------------------------------------ particles

class Particles : public Anim {
 protected:
  ParticleSystem* emitter(Vec3 at = {}) {
    GameObject* o = e.createObject("fx");
    o->setLocalPosition(at);
    return o->add<ParticleSystem>();
  }
  void camera() {
    GameObject* c = e.createObject("Main Camera");
    c->tag = "MainCamera";
    // The size is half the visible height, so 1080 / (2 * 5) = 108.
    c->add<Camera>()->orthographicSize = 5;  // 720 x 1080: 108 pixels per unit
  }
  // Collects what would be drawn now without advancing time, so a test can look right after play()
  // or a change of state. The commands are returned by value and outlive the local list.
  std::vector<DrawCmd> drawn() {
    DrawList list;
    e.collectDrawList(list);
    return list.commands();
  }
};

TEST_F(Particles, ABurstLivesItsLifetimeAndIsGone) {
  ParticleSystem* p = emitter();
  p->count = 30;
  p->lifetimeMin = 0.5f;
  p->lifetimeMax = 1;
  p->play();
  EXPECT_EQ(p->particles().size(), 30u);
  EXPECT_TRUE(p->isPlaying());
  // 29 frames are 0.483 s, just short of the shortest lifetime. The next check is at 45 frames,
  // 0.75 s, in the middle of the lifetime range, and the last at 61 frames, past the longest.
  frames(29);
  EXPECT_EQ(p->particles().size(), 30u);  // nobody dies before the shortest lifetime
  frames(16);
  EXPECT_GT(p->particles().size(), 0u);
  EXPECT_LT(p->particles().size(), 30u);
  frames(16);
  EXPECT_EQ(p->particles().size(), 0u);
  EXPECT_FALSE(p->isPlaying());

  // Each play bursts anew, up to the cap.
  p->maxParticles = 40;
  // Two bursts of 30 would make 60; the second is cut short at the cap of 40.
  p->play();
  p->play();
  EXPECT_EQ(p->particles().size(), 40u);
}

TEST_F(Particles, ReducedMotionBurstsNothing) {
  ParticleSystem* p = emitter();
  p->count = 30;
  eng::motion::setReduced(true);
  p->play();
  EXPECT_TRUE(p->particles().empty());
  EXPECT_FALSE(p->isPlaying());
  eng::motion::setReduced(false);
  // The burst skipped under reduced motion is not made up for later; it takes a new play().
  p->play();
  EXPECT_EQ(p->particles().size(), 30u);
}

TEST_F(Particles, EachParticlePicksOneOfTheSprites) {
  ParticleSystem* p = emitter();
  for (const char* s : {"c1", "c2", "c3", "c4"}) p->sprites.push_back(makeSprite(s, {10, 10}));
  // Large enough that a random choice among four sprites practically cannot miss one. Each
  // particle stores an index into the sprites list.
  p->count = 200;
  p->play();
  std::set<int> used;
  for (auto& q : p->particles()) used.insert(q.sprite);
  EXPECT_EQ(used, (std::set<int>{0, 1, 2, 3}));
}

TEST_F(Particles, GravityPullsDownInWorldSpace) {
  ParticleSystem* p = emitter({2, 3, 0});
  p->count = 1;
  // With no starting speed, gravity alone moves the particle.
  p->speedMin = p->speedMax = 0;
  p->gravity = 10;
  p->lifetimeMin = p->lifetimeMax = 5;
  p->play();
  frames(30);
  const Particle& q = p->particles().at(0);
  EXPECT_FLOAT_EQ(q.pos.x, 2);
  EXPECT_NEAR(q.vel.y, -5, 1e-3);
  // Velocity is advanced before position in each frame, so the steps add up as 1 + 2 + ... + 30 =
  // 465 and the fall is 10 * 465 / 3600 = 1.292. The exact curve would give 1.25, and the
  // tolerance tells the two apart.
  EXPECT_NEAR(q.pos.y, 3 - 10 * kDt * kDt * (30 * 31 / 2), 1e-3);
  p->go().setLocalPosition({50, 50, 0});  // born particles stay where they are
  frames(1);
  EXPECT_FLOAT_EQ(p->particles().at(0).pos.x, 2);
}

TEST_F(Particles, DirectionAndSpreadBoundTheHeadings) {
  struct Case {
    float direction, spread, emitterRotation, lo, hi;  // heading range in degrees
  };
  // The range is the emitter's rotation plus the direction, give or take half the spread: 90 with
  // a spread of 60 gives 60 to 120.
  for (Case c : {Case{0, 0, 0, 0, 0}, Case{0, 0, 90, 90, 90}, Case{90, 60, 0, 60, 120}, Case{-90, 20, 0, -100, -80}}) {
    ParticleSystem* p = emitter();
    p->go().setLocalRotation(c.emitterRotation);
    p->direction = c.direction;
    p->spread = c.spread;
    p->speedMin = p->speedMax = 2;
    p->count = 50;
    p->play();
    float lo = 1e9f, hi = -1e9f;
    for (auto& q : p->particles()) {
      // atan2 jumps at 180 degrees, so the cases keep to ranges that do not cross it.
      float h = radToDeg(std::atan2(q.vel.y, q.vel.x));
      lo = std::min(lo, h);
      hi = std::max(hi, h);
      EXPECT_NEAR(std::hypot(q.vel.x, q.vel.y), 2, 1e-4);
    }
    EXPECT_GE(lo, c.lo - 1e-3) << c.direction << "/" << c.spread;
    EXPECT_LE(hi, c.hi + 1e-3) << c.direction << "/" << c.spread;
    // The headings must cover at least 80% of the range, 48 of 60 degrees for instance, so a
    // spread that is ignored fails. The small slack lets a spread of 0 pass the strict comparison.
    EXPECT_GT(hi - lo, (c.hi - c.lo) * 0.8f - 1e-3) << "spread used";
  }
}

TEST_F(Particles, TheSameEngineSeedGivesTheSameBurst) {
  auto run = [](uint64_t seed) {
    // A fresh engine for each run, so nothing but the seed can differ. The positions are copied
    // out because the particles go with the engine.
    Engine e;
    e.random().setSeed(seed);
    auto* p = e.createObject("fx")->add<ParticleSystem>();
    p->count = 20;
    p->speedMin = 1;
    p->speedMax = 3;
    p->lifetimeMin = 1;
    p->lifetimeMax = 2;
    p->gravity = 4;
    p->play();
    for (int i = 0; i < 20; ++i) e.frame(kDt);
    std::vector<Vec2> at;
    for (auto& q : p->particles()) at.push_back(q.pos);
    return at;
  };
  EXPECT_EQ(run(42), run(42));
  EXPECT_NE(run(42), run(43));
}

TEST_F(Particles, LoopingRateAndStop) {
  ParticleSystem* p = emitter();
  p->count = 5;
  p->rate = 30;
  p->duration = 1;
  p->loop = true;
  p->lifetimeMin = p->lifetimeMax = 10;
  p->play();
  frames(61);  // a second of rate, then the next cycle's burst
  // 5 from the first burst, 30 from a second at the given rate and 5 from the next cycle's burst.
  // One either way allows for rounding at the cycle's edge.
  EXPECT_NEAR(double(p->particles().size()), 40, 1);
  p->stop();
  EXPECT_FALSE(p->isEmitting());
  size_t n = p->particles().size();
  // Lifetimes of 10 s mean nobody dies here, so an unchanged count proves that emission stopped.
  // The system still counts as playing while particles live.
  frames(60);
  EXPECT_EQ(p->particles().size(), n);
  EXPECT_TRUE(p->isPlaying());
  p->clear();
  EXPECT_FALSE(p->isPlaying());

  p->loop = false;
  p->count = 0;
  p->play();
  // Twice the duration: a one-off run emits for its single second, 30 in all, and then stops by
  // itself.
  frames(120);
  EXPECT_NEAR(double(p->particles().size()), 30, 1);
  EXPECT_FALSE(p->isEmitting());
}

TEST_F(Particles, DrawnOnlyWhileAliveAndActive) {
  camera();
  ParticleSystem* p = emitter({1, 2, 0});
  p->sprites = {makeSprite("wide", {20, 10})};
  p->count = 3;
  p->speedMin = p->speedMax = 0;
  p->startSize = p->endSize = 0.5f;
  p->endColor = {1, 1, 1, 0};
  p->sortingOrder = 7;
  p->lifetimeMin = p->lifetimeMax = 1;
  EXPECT_TRUE(drawn().empty());
  p->play();
  frames(30);
  auto cmds = drawn();
  ASSERT_EQ(cmds.size(), 3u);
  // The size is the height: 0.5 units * 108 = 54 px, and the 20x10 sprite makes the width twice
  // that. World (1, 2) lies 108 px right of and 216 px above the screen's middle. Halfway through
  // its life the alpha is near 0.5, with a tolerance of about one frame's fade.
  for (const DrawCmd& c : cmds) {
    EXPECT_EQ(c.kind, DrawCmd::Kind::Sprite);
    EXPECT_EQ(c.layer, 7);
    EXPECT_NEAR(c.dest.h, 54, 1e-3);
    EXPECT_NEAR(c.dest.w, 108, 1e-3);
    EXPECT_NEAR(c.dest.center().x, 360 + 108, 1e-2);
    EXPECT_NEAR(c.dest.center().y, 540 - 216, 1e-2);
    EXPECT_NEAR(c.tint.a, 0.5f, 0.02f);
  }

  p->go().setActive(false);
  EXPECT_TRUE(drawn().empty());
  p->play();  // an inactive system does nothing
  p->go().setActive(true);
  EXPECT_TRUE(drawn().empty());  // switching off cleared them
  p->play();
  EXPECT_EQ(drawn().size(), 3u);
  frames(61);
  EXPECT_TRUE(drawn().empty());

  // playOnAwake fires as the object comes on.
  p->go().setActive(false);
  // Set while the object is inactive, so that it is in place when setActive(true) fires it; the
  // particles are there before any frame runs.
  p->playOnAwake = true;
  p->go().setActive(true);
  EXPECT_EQ(drawn().size(), 3u);
}

TEST_F(Particles, ScreenSpaceUsesUiPixelsAndTheUiLayer) {
  camera();
  // Sizes and gravity in screen space are in reference pixels, so the size of 20 is drawn 40 high
  // and the fall is doubled too.
  e.display().screenSize = {1440, 2160};  // twice the reference size
  ParticleSystem* p = emitter();          // world (0, 0): the middle of the screen
  p->screenSpace = true;
  p->count = 1;
  p->speedMin = p->speedMax = 0;
  p->startSize = p->endSize = 20;
  p->gravity = 100;
  p->lifetimeMin = p->lifetimeMax = 2;
  p->sortingOrder = 3;
  p->play();
  auto cmds = drawn();
  ASSERT_EQ(cmds.size(), 1u);
  EXPECT_GT(cmds[0].layer, kUiLayer + 3 * 10000);  // over canvas 3's content
  EXPECT_LT(cmds[0].layer, kUiLayer + 4 * 10000);  // under canvas 4's
  EXPECT_EQ(cmds[0].kind, DrawCmd::Kind::FillRect);  // no sprite: a square of the colour
  EXPECT_NEAR(cmds[0].dest.h, 40, 1e-3);
  EXPECT_NEAR(cmds[0].dest.center().x, 720, 1e-2);
  EXPECT_NEAR(cmds[0].dest.center().y, 1080, 1e-2);
  frames(30);
  float fell = drawn().at(0).dest.center().y - 1080;
  // The same frame-by-frame sum as in world space: 2 * 100 * 465 / 3600 = 25.8 px. It is positive
  // because screen y grows downwards.
  EXPECT_NEAR(fell, 2 * 100 * kDt * kDt * (30 * 31 / 2), 0.05);  // down the screen, in screen pixels
}

}  // namespace
