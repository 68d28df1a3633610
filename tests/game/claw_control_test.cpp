// The claw cycle: steering, the drop, the grab sensor, the rise and the close steps.
#include "claw_fixture.h"
#include "engine/anim/animator.h"
#include "game/ads/MediationSdk.h"
#include "game/claw/colider2.h"
#include "sdk/house/standins.h"
#include "game/state/keys.h"

namespace claw_test {
namespace {

eng::Rigidbody2D& clawBody(ClawScene& t) { return *t.find("ClawMachine").get<eng::Rigidbody2D>(); }

bool hudOn(ClawScene& t, const char* name) { return t.button(name).enabled(); }

TEST_F(ClawScene, ClawHandleSteersAndTheReleaseKeepsTheLastVelocity) {
  loadSettled();
  float x0 = find("ClawMachine").position().x;
  eng::Vec2 h = handlePoint();
  press(h);
  EXPECT_TRUE(s().movemnetOfHandling);
  for (const char* b : {"DownMovement", "MenuButton", "CollectionButton"}) EXPECT_FALSE(hudOn(*this, b)) << b;
  moveTo({h.x + 2, h.y});
  run(0.5f);
  EXPECT_TRUE(s().isHandle);
  EXPECT_NEAR(clawBody(*this).velocity().x, 2.0f, 0.25f);
  EXPECT_LT(find("Handle").localRotation(), -5.f) << "the handle leans right";
  EXPECT_TRUE(find("ClawMachineSound").get<eng::AudioSource>()->isPlaying());
  EXPECT_GT(find("ClawMachine").position().x, x0 + 0.5f);

  moveTo({h.x - 2, h.y});
  run(0.3f);
  EXPECT_LT(clawBody(*this).velocity().x, -1.5f);
  float v = clawBody(*this).velocity().x;
  e.input().push({eng::InputEvent::Up, e.input().pointerPosition()});
  e.frame(1 / 60.f);
  EXPECT_NEAR(clawBody(*this).velocity().x, v, 0.3f) << "the release does not stop the claw";
  EXPECT_FALSE(s().isHandle);
  EXPECT_FALSE(s().movemnetOfHandling);
  EXPECT_FALSE(find("ClawMachineSound").get<eng::AudioSource>()->isPlaying());
  for (const char* b : {"DownMovement", "MenuButton", "CollectionButton"}) EXPECT_TRUE(hudOn(*this, b)) << b;
  run(1.2f);
  EXPECT_NEAR(find("Handle").localRotation(), 0, 0.5f);
}

TEST_F(ClawScene, ClawStaysInsideTheMachineWhenSteeredIntoAWall) {
  loadSettled();
  for (float dir : {+1.f, -1.f}) {
    eng::Vec2 h = handlePoint();
    press(h);
    moveTo({h.x + 3 * dir, h.y});
    run(6.f);
    release();
    run(1.f);
    float x = find("ClawMachine").position().x;
    EXPECT_LT(std::abs(x), 3.0f) << "claw x " << x;
    EXPECT_NEAR(find("ClawMachine").position().y, 8.61f, 0.05f);
  }
}

// A press on the handle while the claw is busy (the steering lock is on) steers only if it
// is still held when the lock lifts; once released it never steers by itself.
TEST_F(ClawScene, ClawPressOnTheHandleWhileLockedSteersOnlyWhileHeld) {
  loadSettled();
  s().isMovingHorizontal = true;
  float x0 = find("ClawMachine").position().x;
  eng::Vec2 h = handlePoint();
  press(h);
  moveTo({h.x + 2, h.y});
  run(0.5f);
  EXPECT_TRUE(s().movemnetOfHandling) << "armed while held";
  release();
  EXPECT_FALSE(s().movemnetOfHandling) << "the release ends it";
  EXPECT_FALSE(s().isHandle);
  EXPECT_FALSE(hudOn(*this, "DownMovement")) << "the release did not hand the HUD back mid-cycle";
  EXPECT_NEAR(find("ClawMachine").position().x, x0, 0.01f);
  s().isMovingHorizontal = false;  // the cycle ends
  run(1.f);
  EXPECT_FALSE(s().isHandle);
  EXPECT_NEAR(find("ClawMachine").position().x, x0, 0.01f) << "nothing steers after the release";
  EXPECT_FALSE(find("ClawMachineSound").get<eng::AudioSource>()->isPlaying());

  // Still held when the lock lifts: the player is steering.
  s().isMovingHorizontal = true;
  press(h);
  moveTo({h.x + 2, h.y});
  s().isMovingHorizontal = false;
  run(0.3f);
  EXPECT_TRUE(s().isHandle);
  EXPECT_GT(find("ClawMachine").position().x, x0 + 0.1f);
  release();
  EXPECT_FALSE(s().movemnetOfHandling);
}

// A whole drop from the drop button, driven by input.
struct Outcome {
  std::string tag;
  float clawX;
  std::vector<float> eggXs;
};

Outcome dropOnce(ClawScene& t) {
  t.loadSettled();
  t.tap(t.e.mainCamera()->screenToWorld(*t.e.screenPointOf(t.find("DownMovement"))));
  t.run(8.f);
  Outcome o{t.gm().TagToBeTransfer, t.find("ClawMachine").position().x, {}};
  for (auto* egg : t.eggs()) o.eggXs.push_back(egg->position().x);
  return o;
}

TEST_F(ClawScene, ClawDropCatchesAnEggAndPutsItInTheFirstSlot) {
  Outcome o = dropOnce(*this);
  int drop = lineIndex("movementDownWards");
  int grab = lineIndex("eggs has detected");
  ASSERT_NE(drop, -1);
  ASSERT_GT(grab, drop) << "the claw came down on the pile";
  EXPECT_GT(lineIndex("GameManager.Instance.counter1", grab), grab);
  EXPECT_GT(lineIndex("close-bar1", grab), grab);
  EXPECT_TRUE(s().FirstSlotItem->activeSelf());
  EXPECT_EQ(s().FirstSlotItem->tag, o.tag);
  EXPECT_EQ(s().Egg->tag, o.tag);
  EXPECT_EQ(gm().SlotActivity, 1);
  EXPECT_TRUE(s().EggRewardPopUp->activeSelf());
  EXPECT_EQ(find("detector").childCount(), 0) << "the caught egg is gone";
  using Kind = eng::RecordingBackend::Event::Kind;
  EXPECT_EQ(audio()->count(Kind::Play, "grab", "picking"), 1);
  EXPECT_EQ(audio()->count(Kind::OneShot, "button_click", "EffectSource"), 1) << "the drop button clicks";
  EXPECT_EQ(audio()->count(Kind::OneShot, "", "EffectSource"), 3) << "and the slot's task and greeting cue";
  EXPECT_EQ(int(eggs().size()), s().z - 1);
  EXPECT_TRUE(s().isMovingHorizontal) << "the popup holds the claw";
  EXPECT_NEAR(find("ClawMachine").position().y, 8.61f, 0.01f);
  EXPECT_NEAR(find("left-part").localRotation(), 62.61f, 0.5f) << "jaws stay closed";

  // Closing the popup opens the jaws and hands the claw back.
  tap(e.mainCamera()->screenToWorld(*e.screenPointOf(find("EggPopUpClose"))));
  EXPECT_FALSE(s().EggRewardPopUp->activeSelf());
  EXPECT_FALSE(s().isMovingHorizontal);
  run(0.4f);
  EXPECT_NEAR(find("left-part").localRotation(), 0, 0.5f);
  EXPECT_TRUE(hudOn(*this, "DownMovement"));
  EXPECT_TRUE(find("detector").get<eng::BoxCollider2D>()->enabled());
  EXPECT_EQ(find("ClawMachine").get<eng::Animator>()->currentState(), "movementofclaw");
  EXPECT_TRUE(timer(1).timerS) << "the slot keeps hatching";
  EXPECT_FALSE(s().popupTimer()->timerS);
}

TEST(ClawDeterminism, TheSameSeedGivesTheSameDrop) {
  struct Runner : ClawScene {
    void TestBody() override {}
  };
  auto once = [] {
    Runner t;
    t.SetUp();
    Outcome o = dropOnce(t);
    t.TearDown();
    return o;
  };
  Outcome a = once(), b = once();
  EXPECT_EQ(a.tag, b.tag);
  EXPECT_EQ(a.clawX, b.clawX);
  EXPECT_EQ(a.eggXs, b.eggXs);
}

TEST_F(ClawScene, ClawEmptyGrabRearmsButLeavesMenuAndCollectionOff) {
  loadSettled();
  for (auto* egg : eggs()) e.destroy(egg);  // nothing left to catch
  e.frame(1 / 60.f);
  button("DownMovement").click();
  run(10.f);
  EXPECT_NE(lineIndex("table has detected"), -1);
  EXPECT_EQ(lineIndex("eggs has detected"), -1);
  EXPECT_EQ(lineIndex("close-bar1"), -1);
  EXPECT_FALSE(s().FirstSlotItem->activeSelf());
  EXPECT_FALSE(s().isMovingHorizontal);
  EXPECT_TRUE(hudOn(*this, "DownMovement"));
  EXPECT_FALSE(hudOn(*this, "MenuButton"));
  EXPECT_FALSE(hudOn(*this, "CollectionButton"));
  EXPECT_NEAR(find("right-part").localRotation(), 0, 0.5f);
  EXPECT_TRUE(find("left-part").get<eng::PolygonCollider2D>()->enabled());
  EXPECT_GT(find("ClawMachine").position().y, 8.6f);
}

// The jaws re-arm the claw after an empty grab or a let-fall; if the player opened the egg
// popup meanwhile (a slot tap), the drop, menu and collection stay off until it closes.
TEST_F(ClawScene, ClawRearmUnderAPopupLeavesTheControlsOff) {
  for (bool letFall : {true, false}) {
    SCOPED_TRACE(letFall ? "let-fall" : "empty grab");
    resetState();
    SetUp();
    loadSettled();
    s().slotItem(1)->tag = "Epic";
    s().slotItem(1)->setActive(true);
    timer(1).timeCount = 30;
    timer(1).timerS = true;
    eng::GameObject& egg = hangEgg("Rare");  // slot 1 is full, the others locked: it falls back
    if (!letFall) e.destroyImmediate(&egg);
    s().moveback();
    run(1.05f);
    EXPECT_EQ(lineIndex("close-bar has filled") != -1, letFall);
    tap(slotPoint(1));  // the jaws are still opening
    ASSERT_TRUE(s().EggRewardPopUp->activeInHierarchy());
    run(1.2f);
    EXPECT_NEAR(find("right-part").localRotation(), 0, 0.5f) << "the jaws have opened";
    EXPECT_TRUE(find("detector").get<eng::BoxCollider2D>()->enabled()) << "the claw is re-armed";
    for (const char* b : {"DownMovement", "MenuButton", "CollectionButton"}) EXPECT_FALSE(hudOn(*this, b)) << b;
    // Closing the popup hands everything back.
    tap(e.mainCamera()->screenToWorld(*e.screenPointOf(find("EggPopUpClose"))));
    run(0.5f);
    for (const char* b : {"DownMovement", "MenuButton", "CollectionButton"}) EXPECT_TRUE(hudOn(*this, b)) << b;
  }
}

// A batch that ends while the claw is on a drop does not switch the drop back on: the
// cycle's own close step does, once the claw is back and the popup closed.
TEST_F(ClawScene, ClawBatchEndDuringADropLeavesTheDropOff) {
  loadSettled();
  s().callforeggstogenerateagain();
  button("DownMovement").click();
  run(4.f);  // the batch of 15 or 16 eggs has ended meanwhile
  EXPECT_EQ(s().runningRoutines(), 0);
  EXPECT_TRUE(s().isMovingHorizontal) << "the claw is still busy";
  EXPECT_FALSE(hudOn(*this, "DownMovement"));
  run(6.f);
  ASSERT_TRUE(s().EggRewardPopUp->activeSelf());
  EXPECT_FALSE(hudOn(*this, "DownMovement")) << "not under the popup";
  tap(e.mainCamera()->screenToWorld(*e.screenPointOf(find("EggPopUpClose"))));
  run(0.5f);
  EXPECT_TRUE(hudOn(*this, "DownMovement"));
  EXPECT_EQ(count("movementDownWards"), 1);
}

// Which slot a caught egg goes to, for the saved unlocks and the slots already full.
struct SlotCase {
  const char* what;
  bool eggdon1, eggdon2, eggdon3;
  std::vector<int> full;
  int expected;  // 0: no slot, the egg falls back
};
void PrintTo(const SlotCase& c, std::ostream* os) { *os << c.what; }

class ClawSlotChoice : public ClawScene, public ::testing::WithParamInterface<SlotCase> {};

TEST_P(ClawSlotChoice, FollowsTheOrderOneTwoFourThree) {
  const SlotCase& c = GetParam();
  eng::prefs().setInt(game::keys::eggdon1, c.eggdon1);
  eng::prefs().setInt(game::keys::eggdon2, c.eggdon2);
  eng::prefs().setInt(game::keys::eggdon3, c.eggdon3);
  loadSettled();
  for (int n : c.full) {
    s().slotItem(n)->tag = "Epic";
    s().slotItem(n)->setActive(true);
    timer(n).timeCount = 30;
    timer(n).timerS = true;
  }
  int z = s().z;
  hangEgg("Rare");
  s().moveback();
  run(1.1f);
  for (int n = 1; n <= 4; ++n) {
    bool full = std::find(c.full.begin(), c.full.end(), n) != c.full.end();
    EXPECT_EQ(s().slotItem(n)->activeSelf(), full || n == c.expected) << "slot " << n;
    if (full) {
      EXPECT_EQ(s().slotItem(n)->tag, "Epic") << "slot " << n << " is left alone";
      EXPECT_GT(timer(n).timeCount, 28.f);
    }
  }
  if (c.expected) {
    EXPECT_EQ(gm().SlotActivity, c.expected);
    EXPECT_EQ(s().slotItem(c.expected)->tag, "Rare");
    EXPECT_NEAR(timer(c.expected).timeCount, 25, 0.2f) << "a Rare egg hatches in 25 s";
    EXPECT_NE(lineIndex("close-bar" + std::to_string(c.expected)), -1);
    return;
  }
  // Let-fall: the egg drops back into the machine and the claw comes back after the jaws open.
  EXPECT_NE(lineIndex("close-bar has filled"), -1);
  EXPECT_EQ(s().z, z);
  EXPECT_FALSE(s().EggRewardPopUp->activeSelf());
  EXPECT_EQ(find("detector").childCount(), 0);
  EXPECT_EQ(audio()->count(eng::RecordingBackend::Event::Kind::Play, "ohno"), 1);
  run(0.8f);
  EXPECT_FALSE(hudOn(*this, "MenuButton")) << "the HUD waits for the jaws";
  run(0.3f);
  for (const char* b : {"DownMovement", "MenuButton", "CollectionButton"}) EXPECT_TRUE(hudOn(*this, b)) << b;
  EXPECT_FALSE(s().isMovingHorizontal);
  EXPECT_FALSE(find("ClawMachine").get<eng::Animator>()->enabled()) << "the claw's animation waits 0.5 s";
  run(0.6f);
  EXPECT_TRUE(find("ClawMachine").get<eng::Animator>()->enabled());
  EXPECT_EQ(find("ClawMachine").get<eng::Animator>()->currentState(), "movementofclaw");
  run(4.f);
  eng::GameObject* fallen = nullptr;
  for (auto* egg : eggs())
    if (egg->tag == "Rare" && egg->get<eng::Rigidbody2D>()->gravityScale() == 0.2f) fallen = egg;
  ASSERT_NE(fallen, nullptr);
  EXPECT_LT(fallen->position().y, 1.5f) << "it fell back among the others";
  EXPECT_GT(fallen->position().y, -3.2f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClawSlotChoice,
    ::testing::Values(SlotCase{"fresh", false, false, false, {}, 1},
                      SlotCase{"slot2_open", true, false, false, {1}, 2},
                      SlotCase{"slot2_locked_slot4_open", false, true, true, {1}, 4},
                      SlotCase{"slot2_locked_slot3_open", false, true, false, {1}, 3},
                      SlotCase{"four_before_three", true, true, true, {1, 2}, 4},
                      SlotCase{"three_last", true, true, true, {1, 2, 4}, 3},
                      SlotCase{"locked_slots_stay_empty", false, false, false, {1}, 0},
                      SlotCase{"all_full", true, true, true, {1, 2, 3, 4}, 0}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(ClawScene, ClawSensorIgnoresWallsAndActsOncePerDrop) {
  loadSettled();
  button("DownMovement").click();
  e.frame(1 / 60.f);
  auto* sensor = find("detector").get<game::colider2>();
  sensor->onTriggerEnter2D(*find("wall-left").get<eng::BoxCollider2D>());
  EXPECT_TRUE(s().isMovingVerticaldown) << "a wall does not end the descent";
  EXPECT_TRUE(find("detector").get<eng::BoxCollider2D>()->enabled());

  // Two eggs met in the same physics step: only the first is taken.
  auto pile = eggs();
  ASSERT_GE(pile.size(), 2u);
  sensor->onTriggerEnter2D(*pile[0]->get<eng::PolygonCollider2D>());
  sensor->onTriggerEnter2D(*pile[1]->get<eng::PolygonCollider2D>());
  EXPECT_FALSE(s().isMovingVerticaldown);
  EXPECT_EQ(gm().counter, 1);
  EXPECT_EQ(gm().TagToBeTransfer, pile[0]->tag);
  ASSERT_EQ(find("detector").childCount(), 1);
  EXPECT_EQ(find("detector").child(0), pile[0]);
  EXPECT_EQ(pile[0]->get<eng::Rigidbody2D>(), nullptr) << "a held egg is no physics body";
  EXPECT_FALSE(pile[0]->get<eng::PolygonCollider2D>()->enabled());
  EXPECT_EQ(pile[0]->localPosition(), (eng::Vec3{0.05f, -0.7f, 0}));
  EXPECT_TRUE(pile[1]->get<eng::Rigidbody2D>() != nullptr);
  EXPECT_FALSE(find("ClawMachine").get<eng::Animator>()->enabled());
  EXPECT_EQ(audio()->count(eng::RecordingBackend::Event::Kind::Play, "grab"), 1);
  run(1.05f);
  EXPECT_NEAR(find("left-part").localRotation(), 62.61f, 0.2f);
  EXPECT_NEAR(find("right-part").localRotation(), -62.61f, 0.2f);
  EXPECT_EQ(count("eggs has detected"), 1);
  run(1.1f);
  EXPECT_EQ(count("close-bar1"), 1) << "one rise, one slot";
  EXPECT_FALSE(s().SecondSlotItem->activeSelf());
}

TEST_F(ClawScene, ClawNewBatchStartsWhenTheTwelfthEggOfFifteenIsClosed) {
  loadSettled();
  s().z = 15;
  for (int i = 0; i < 11; ++i) s().closeFunction();
  EXPECT_EQ(s().z, 4);
  EXPECT_EQ(s().runningRoutines(), 0);
  EXPECT_EQ(lineIndex("4:value"), -1);
  find("detector").get<eng::BoxCollider2D>()->setEnabled(false);
  s().closeFunction();
  EXPECT_NE(lineIndex("3:value"), -1);
  EXPECT_TRUE(s().z == 15 || s().z == 16) << s().z;
  EXPECT_EQ(s().counter, 0);
  EXPECT_EQ(s().runningRoutines(), 1);
  EXPECT_TRUE(find("detector").get<eng::BoxCollider2D>()->enabled());
  size_t before = eggs().size();
  run(3.5f);
  EXPECT_EQ(eggs().size(), before + size_t(s().z)) << "the leftover eggs stay";
  EXPECT_EQ(count("closing mechanism"), 12);
}

}  // namespace
}  // namespace claw_test

namespace claw_test {
namespace {

// How far the claw gets, steered into each wall; and where the eggs of a batch come to rest.
// Every resting egg must overlap the column the grab sensor sweeps from some claw position,
// or no drop could ever catch it.
TEST_F(ClawScene, ClawReachesEveryEggThatComesToRest) {
  loadSettled();
  auto sensor = find("detector").get<eng::BoxCollider2D>()->bounds();
  ASSERT_TRUE(sensor);
  float sensorHalf = sensor->size().x / 2;
  float reach[2];
  for (int side = 0; side < 2; ++side) {
    float dir = side ? 1.f : -1.f;
    eng::Vec2 h = handlePoint();
    press(h);
    moveTo({h.x + 3 * dir, h.y});
    run(5.f);
    release();
    run(1.f);
    reach[side] = find("ClawMachine").position().x;
    // A drop from against the wall still comes down on the pile and back up.
    if (side == 1) {
      lines.clear();
      button("DownMovement").click();
      run(7.f);
      EXPECT_NE(lineIndex("eggs has detected"), -1) << "the slope keeps eggs under the claw at the wall";
      EXPECT_NEAR(find("ClawMachine").position().y, 8.61f, 0.05f);
    }
  }
  for (uint64_t seed : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    e.random().setSeed(seed);
    ASSERT_FALSE(e.loadSceneNow("2"));
    e.frame(1 / 60.f);
    run(8.f);
    for (auto* egg : eggs()) {
      auto b = egg->get<eng::PolygonCollider2D>()->bounds();
      ASSERT_TRUE(b);
      EXPECT_LT(b->min.x, reach[1] + sensorHalf - 0.05f) << "egg at " << egg->position().x << "," << egg->position().y << " beyond the right reach " << reach[1];
      EXPECT_GT(b->max.x, reach[0] - sensorHalf + 0.05f) << "egg at " << egg->position().x << "," << egg->position().y << " beyond the left reach " << reach[0];
    }
  }
}

}  // namespace
}  // namespace claw_test

namespace claw_test {
namespace {

// A full-screen advert opens while the player holds the handle. The game sees that press
// end there (a cancel): the handle lets go, the motor stops and the HUD comes back, whether
// the finger lifts during the advert or is still down when it closes.
TEST_F(ClawScene, ClawHandleHeldWhenAnAdvertOpensIsLetGo) {
  for (bool liftDuringAdvert : {true, false}) {
    SCOPED_TRACE(liftDuringAdvert ? "lifted during the advert" : "still down after it");
    resetState();
    SetUp();
    loadSettled();
    eng::Vec2 h = handlePoint();
    press(h);
    moveTo({h.x + 2, h.y});
    run(0.3f);
    ASSERT_TRUE(s().isHandle);
    game::MediationSdk::instance()->ShowInterstitial();
    ASSERT_TRUE(e.frozen()) << "the interstitial is up";
    run(1.f);
    if (liftDuringAdvert) e.input().push({eng::InputEvent::Up, e.input().pointerPosition()});
    run(2.5f);
    e.input().push({eng::InputEvent::Back, {}});  // closes it
    e.frame(1 / 60.f);
    ASSERT_FALSE(e.frozen());
    e.frame(1 / 60.f);
    EXPECT_FALSE(s().isHandle);
    EXPECT_FALSE(s().movemnetOfHandling);
    EXPECT_FALSE(find("ClawMachineSound").get<eng::AudioSource>()->isPlaying());
    for (const char* b : {"DownMovement", "MenuButton", "CollectionButton"}) EXPECT_TRUE(hudOn(*this, b)) << b;
    float x = find("ClawMachine").position().x;
    run(2.f);
    EXPECT_NEAR(find("ClawMachine").position().x, x, 1.f) << "it coasts at most; nothing steers after the advert";
    EXPECT_NEAR(find("Handle").localRotation(), 0, 0.5f);
    if (!liftDuringAdvert) {
      release();  // the end of the old gesture is nobody's
      EXPECT_FALSE(e.input().pointerUp());
    }
  }
}

}  // namespace

// The machine reads the pointer through the camera in use: none while it is off, and the
// new one once it is replaced.
TEST_F(ClawScene, ClawPointerFollowsTheCameraInUse) {
  loadSettled();
  eng::Vec2 h = handlePoint();
  eng::Vec2 at = screenOf(h);
  auto pressAt = [&](eng::Vec2 screen) {
    e.input().push({eng::InputEvent::Down, screen});
    e.frame(1 / 60.f);
  };
  auto* cam = find("Main Camera").get<eng::Camera>();
  cam->setEnabled(false);
  pressAt(at);
  EXPECT_FALSE(s().movemnetOfHandling) << "no camera, no press on the machine";
  release();
  cam->setEnabled(true);
  pressAt(at);
  EXPECT_TRUE(s().movemnetOfHandling);
  release();

  // A wider camera in its place shows the handle elsewhere on screen.
  eng::Vec3 p = find("Main Camera").position();
  float size = cam->orthographicSize;
  e.destroyImmediate(&find("Main Camera"));
  eng::GameObject* o = e.createObject("Wide Camera");
  o->tag = "MainCamera";
  o->setLocalPosition(p);
  auto* wide = o->add<eng::Camera>();
  wide->orthographicSize = size * 2;
  e.frame(1 / 60.f);
  ASSERT_EQ(e.mainCamera(), wide);
  ASSERT_GT(std::abs(screenOf(h).y - at.y), 20.f);
  pressAt(at);
  EXPECT_FALSE(s().movemnetOfHandling) << "the old camera's point misses the handle";
  release();
  press(h);
  EXPECT_TRUE(s().movemnetOfHandling) << "the handle where the new camera shows it";
  release();
}

}  // namespace claw_test
