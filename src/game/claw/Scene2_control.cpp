// Scene2: the per-frame claw control, the drop, the rise and what follows it, and the
// close steps that hand the claw back to the player.
#include <cmath>
#include <optional>

#include "engine/anim/animator.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/prefs.h"
#include "engine/render/sprite_renderer.h"
#include "engine/time.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_system.h"
#include "game/audio/SoundManager.h"
#include "game/claw/Scene2.h"
#include "game/claw/TimeManaging.h"
#include "game/claw/Toast.h"
#include "game/scenes/claw_machine.h"
#include "game/state/GameManager.h"
#include "game/state/keys.h"

namespace game {

namespace names = scenes::claw_machine;

namespace {
constexpr float kHandleTilt = 15;      // degrees while steering
constexpr float kHandleTiltTime = 1;
constexpr float kSteerFactor = 100;    // claw speed = fixed step x this
constexpr float kDescentSpeed = 2;     // world units per second
constexpr float kClawTopY = 8.61f;
constexpr float kRiseTime = 1;
constexpr float kJawOpenTime = 0.3f;
constexpr float kJawLetFallTime = 1;
constexpr float kAfterDropDelay = 0.5f;
constexpr float kLetFallGravity = 0.2f;
constexpr int kNewBatchAt = 3;

bool keyIs1(const char* key) { return eng::prefs().getInt(key) == 1; }

eng::GameObject* named(std::string_view name) {
  eng::GameObject* o = eng::findObject(name);
  if (!o) eng::log::error("Scene2: no scene object \"" + std::string(name) + "\"");
  return o;
}
}  // namespace

void Scene2::describeControlOps(eng::Fields& f) {
  f.op("movementDownWards", [this] { movementDownWards(); });
  f.op("moveback", [this] { moveback(); });
  f.op("closeFunction", [this] { closeFunction(); });
  f.op("CloseFunctionIncaseFirstPopApears", [this] { CloseFunctionIncaseFirstPopApears(); });
  f.op("callforeggstogenerateagain", [this] { callforeggstogenerateagain(); });
  f.op("afterdroping", [this] { afterdroping(); });
}

// ------------------------------------------------------------------ per frame

void Scene2::update() {
  eng::Engine& e = eng::engine();
  e.display().orientation = eng::Display::Orientation::Portrait;
  eng::Camera* cam = e.mainCamera();
  if (!cam) return;
  // The pointer in the world, worked out once and only on frames that use it.
  std::optional<eng::Vec2> at;
  auto point = [&] {
    if (!at) at = cam->screenToWorld(e.input().pointerPosition());
    return *at;
  };
  // A press that a panel or button took is not a press on the machine below it.
  if (e.input().pointerDown() && !eng::UiSystem::pressTaker(e)) pointerPressed(point());
  // Steering needs the press still held: a handle pressed while the claw was busy never
  // steers after its release.
  if (movemnetOfHandling && !isMovingHorizontal && e.input().pointerHeld()) steer(point());
  if (isMovingVerticaldown) descend();
  if (e.input().pointerUp()) {
    if (lockedPress_) lockedSlotReleased(point());
    if (isHandle) releaseHandle();
    else movemnetOfHandling = false;  // it never steered: the HUD stays as the claw left it
  }
  completionCheck();
  keyboard();
}


void Scene2::pointerPressed(eng::Vec2 point) {
  auto* handleArea = Handle ? Handle->get<eng::CircleCollider2D>() : nullptr;
  if (auto b = handleArea ? handleArea->bounds() : std::nullopt; b && b->contains(point)) {
    movemnetOfHandling = true;
    setHudInput(false);
  }
  const bool open[5] = {false, true, keyIs1(keys::eggdon1), keyIs1(keys::eggdon2), keyIs1(keys::eggdon3)};
  lockedPress_ = lockedSlotAt(point, open);
  if (!FirstSlotEggBool) return;
  for (int n = 1; n <= 4; ++n) {
    eng::GameObject* item = slotItem(n);
    auto* area = item && open[n] ? item->get<eng::PolygonCollider2D>() : nullptr;
    auto b = area ? area->bounds() : std::nullopt;
    if (!b || !b->contains(point)) continue;
    auto* from = item->get<eng::SpriteRenderer>();
    auto* to = Egg ? Egg->get<eng::Graphic>() : nullptr;
    if (from && to) to->sprite = from->sprite;
    if (Egg) Egg->tag = item->tag;
    SelectionSlotCalling(n);
    return;
  }
}

// The handle leans towards the pointer and the claw slides that way. A new tilt starts only
// when the side changes, so a long drag keeps one tween on the handle instead of a pile.
void Scene2::steer(eng::Vec2 point) {
  if (!claw::sourcePlaying(names::ClawMachineSound)) claw::playSource(names::ClawMachineSound);
  isHandle = true;
  auto* body = Catcher ? Catcher->get<eng::Rigidbody2D>() : nullptr;
  eng::Vec2 right = go().right();
  float speed = eng::Time::kFixedStep * kSteerFactor;
  auto lean = [&](int side) {
    if (side != tiltSide_ || eng::engine().tweens().count(Handle.get()) == 0) {
      eng::engine().tweens().kill(*Handle);
      eng::engine().tweens().rotateTo(*Handle, -kHandleTilt * float(side), kHandleTiltTime);
      tiltSide_ = side;
    }
    if (body) body->setVelocity(right * (speed * float(side)));
  };
  if (!Handle) return;
  if (point.x > Handle->position().x) lean(+1);
  if (point.x < Handle->position().x) lean(-1);
}

void Scene2::descend() {
  if (!Catcher) return;
  eng::Vec3 p = Catcher->position();
  if (p.y <= yPosDown) return;
  Catcher->setPosition({p.x, p.y - kDescentSpeed * eng::engine().time().deltaTime, p.z});
}

// The claw keeps the velocity the last steering frame gave it.
void Scene2::releaseHandle() {
  eng::Tweens& tw = eng::engine().tweens();
  if (Handle) {
    tw.kill(*Handle);
    tw.rotateTo(*Handle, 0, kHandleTiltTime);
  }
  tiltSide_ = 0;
  if (Catcher) tw.kill(*Catcher);
  isHandle = false;
  movemnetOfHandling = false;
  claw::stopSource(names::ClawMachineSound);
  setHudInput(true);
}

// ------------------------------------------------------------------ drop and rise

void Scene2::movementDownWards() {
  FirstSlotEggBool = false;
  if (eng::Animator* anim = clawAnimator()) anim->play("idle");
  eng::log::info("movementDownWards");
  setHudInput(false);
  isMovingHorizontal = true;
  isMovingVerticaldown = true;
}

void Scene2::moveback() {
  GameManager::Instance().counter = 0;
  if (!Catcher) return;
  eng::Vec3 p = Catcher->position();
  eng::Ref<Scene2> self(this);
  eng::engine().tweens().move(*Catcher, {p.x, kClawTopY, 0}, kRiseTime).onComplete([self] {
    if (self) self->resolveRise();
  });
}

void Scene2::resolveRise() {
  FirstSlotEggBool = true;
  if (eng::GameObject* clawObj = named(names::ClawMachine))
    if (auto* rb = clawObj->get<eng::Rigidbody2D>()) rb->setVelocity({0, 0});
  GameManager& gm = GameManager::Instance();
  eng::log::info(std::to_string(gm.SlotActivity));
  eng::GameObject* sensor = named(names::detector);
  eng::GameObject* egg = sensor ? sensor->child(0) : nullptr;
  if (!egg) {
    Toast::show("Nothing grabbed — try again");
    return openJaws(kJawOpenTime, &Scene2::rearmAfterEmptyGrab);
  }
  int n = chooseSlot();
  if (n == 0) return letFall(*egg);
  putInSlot(n, *egg);
}

// The first free usable slot, in the order 1, 2, 4, 3; 0 when every usable slot is full.
int Scene2::chooseSlot() const {
  auto freeSlot = [this](int n) {
    eng::GameObject* item = slotItem(n);
    return item && !item->activeSelf();
  };
  if (freeSlot(1)) return 1;
  if (freeSlot(2) && keyIs1(keys::eggdon1)) return 2;
  if (freeSlot(4) && keyIs1(keys::eggdon3)) return 4;
  if (freeSlot(3) && keyIs1(keys::eggdon2)) return 3;
  return 0;
}

void Scene2::putInSlot(int n, eng::GameObject& egg) {
  GameManager& gm = GameManager::Instance();
  eng::GameObject* item = slotItem(n);
  auto* from = egg.get<eng::SpriteRenderer>();
  auto* to = item->get<eng::SpriteRenderer>();
  if (from && to) to->sprite = from->sprite;
  item->setActive(true);
  gm.SlotActivity = n;
  if (Egg) Egg->tag = gm.TagToBeTransfer;
  item->tag = gm.TagToBeTransfer;
  claw::playParticles(names::hit(n));
  if (SoundManager* sm = SoundManager::instance.get()) sm->PLayParticleAndSOund();
  if (n == 1) eng::log::info("firstSLotcheking");
  movebackPartFor();
}

// Every usable slot is full: the egg drops back into the machine to be caught again.
void Scene2::letFall(eng::GameObject& egg) {
  egg.setParent(nullptr, true);
  auto* rb = egg.add<eng::Rigidbody2D>();
  rb->setGravityScale(kLetFallGravity);
  rb->setMass(0);
  if (auto* shape = egg.get<eng::PolygonCollider2D>()) shape->setEnabled(true);
  eng::log::info("close-bar has filled");
  Toast::show("Slots full — open an egg");
  claw::playSource(names::ohno);
  openJaws(kJawLetFallTime, &Scene2::rearmAfterLetFall);
}

// ------------------------------------------------------------------ close steps

void Scene2::closeFunction() {
  // Closing the last reveal of the machine leads to its completion panel, not back to play.
  completionCheck();
  if (machineCompleted()) {
    showPanel(EggRewardPopUp, false);
    showPanel(RewardedItems, false);
    claw::setInteractable(coinsCollection_btn.get(), false);
    isMovingVerticaldown = false;
    return scheduleCompletionPanel();
  }
  if (CollectionButton) CollectionButton->setEnabled(true);
  if (MenuButton) MenuButton->setEnabled(true);
  --z;
  if (z <= kNewBatchAt) {
    eng::log::info(std::to_string(z) + ":value");
    callforeggstogenerateagain();
  }
  FirstSlotEggBool = true;
  eng::log::info("closing mechanism");
  showPanel(EggRewardPopUp, false);
  showPanel(RewardedItems, false);
  claw::setInteractable(coinsCollection_btn.get(), false);
  claw::setActive(RewardedPopUp_TimerSlot, true);
  isMovingHorizontal = false;
  isMovingVerticaldown = false;
  openJaws(kJawOpenTime, &Scene2::rearm);
}

void Scene2::CloseFunctionIncaseFirstPopApears() {
  showPanel(EggRewardPopUp, false);
  showPanel(RewardedItems, false);
  if (TimeManaging* t = popupTimer()) t->timerS = false;
  if (CollectionButton) CollectionButton->setEnabled(true);
  if (MenuButton) MenuButton->setEnabled(true);
  FirstSlotEggBool = true;
  isMovingHorizontal = false;
  isMovingVerticaldown = false;
  claw::setInteractable(coinsCollection_btn.get(), false);
  openJaws(kJawOpenTime, &Scene2::rearm);
}

void Scene2::callforeggstogenerateagain() {
  setSensor(true);
  ObjectsInstantiate();
}

void Scene2::afterdroping() {
  playClawAnimation("movementofclaw");
}

// ------------------------------------------------------------------ jaws and re-arming

// Both jaws turn back to 0 degrees; the right jaw's tween finishing hands over to onOpen.
void Scene2::openJaws(float seconds, void (Scene2::*onOpen)()) {
  eng::GameObject* left = named(names::left_part);
  eng::GameObject* right = named(names::right_part);
  eng::Tweens& tw = eng::engine().tweens();
  if (left) tw.rotateTo(*left, 0, seconds);
  if (!right) return;
  eng::Ref<Scene2> self(this);
  tw.rotateTo(*right, 0, seconds).onComplete([self, onOpen] {
    if (self) (self.get()->*onOpen)();
  });
}

void Scene2::rearm() {
  setSensor(true);
  claw::setButtonInput(names::DownMovement, true);
  setJawColliders(true);
  playClawAnimation("movementofclaw");
}

// An empty grab leaves the collection and menu buttons as they were. While a popup or panel
// covers the playing screen the drop stays off too: its close step hands the claw back.
void Scene2::rearmAfterEmptyGrab() {
  isMovingHorizontal = false;
  bool covered = playfieldCovered();
  rearm();
  if (covered) claw::setButtonInput(names::DownMovement, false);
}

void Scene2::rearmAfterLetFall() {
  isMovingHorizontal = false;
  setSensor(true);
  setJawColliders(true);
  if (!playfieldCovered()) {
    claw::setButtonInput(names::DownMovement, true);
    claw::setButtonInput(names::CollectionButton, true);
    if (MenuButton) MenuButton->setEnabled(true);
  }
  invoke("afterdroping", kAfterDropDelay);
}

// No drop, grab, rise or steering under way.
bool Scene2::clawIdleAtTop() const { return !isMovingHorizontal && !isMovingVerticaldown && !movemnetOfHandling; }

// A popup or panel over the playing screen.
bool Scene2::playfieldCovered() const {
  for (const eng::Ref<eng::GameObject>* p : {&EggRewardPopUp, &RewardedItems, &MenuTable, &SettingPopUp, &ClawPopUp,
                                             &StorePopUp, &CollectionTable, &levelcomplete, &AddloadingPage})
    if (eng::GameObject* o = p->get(); o && o->activeInHierarchy()) return true;
  return false;
}

void Scene2::setJawColliders(bool on) {
  for (std::string_view name : {names::left_part, names::right_part})
    if (eng::GameObject* jaw = named(name))
      if (auto* c = jaw->get<eng::PolygonCollider2D>()) c->setEnabled(on);
}

void Scene2::setSensor(bool on) {
  if (eng::GameObject* s = named(names::detector))
    if (auto* c = s->get<eng::BoxCollider2D>()) c->setEnabled(on);
}

void Scene2::setHudInput(bool on) {
  claw::setButtonInput(names::DownMovement, on);
  claw::setButtonInput(names::CollectionButton, on);
  if (MenuButton) MenuButton->setEnabled(on);
}

eng::Animator* Scene2::clawAnimator() const {
  eng::GameObject* clawObj = named(names::ClawMachine);
  auto* anim = clawObj ? clawObj->get<eng::Animator>() : nullptr;
  if (!anim) eng::log::error("Scene2: the claw has no animator");
  return anim;
}

// Switches the claw's animator on and plays a state.
void Scene2::playClawAnimation(std::string_view state) {
  if (eng::Animator* anim = clawAnimator()) {
    anim->setEnabled(true);
    anim->play(state);
  }
}

}  // namespace game
