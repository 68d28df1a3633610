/*
 * Each frame turns the pointer into motor settings for both wheels. pointerDown records that the
 * current press belongs to the truck; while it is held, drive compares the pointer's world x with
 * the truck's and setMotors passes the result to the joints. stop reaches the motors by the same
 * path without looking at the pointer.
 */
#include "game/frontend/moterwork.h"

#include "engine/audio/audio_source.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/registry.h"
#include "engine/ui/ui_system.h"
#include "game/frontend/flow.h"

namespace game {

ENG_REGISTER_COMPONENT(moterwork)

namespace {
constexpr float kBrakeTorque = 2000;

eng::AudioSource* sourceOf(const eng::Ref<eng::GameObject>& o) { return o ? o->get<eng::AudioSource>() : nullptr; }
// drive calls this every frame of a hold, so the check keeps a sound already running from being
// started again.
void playIfQuiet(const eng::Ref<eng::GameObject>& o) {
  if (eng::AudioSource* s = sourceOf(o); s && !s->isPlaying()) s->play();
}
void stopSound(const eng::Ref<eng::GameObject>& o) {
  if (eng::AudioSource* s = sourceOf(o)) s->stop();
}
}  // namespace

void moterwork::describe(eng::Fields& f) {
  f.field("mousePos", mousePos);
  f.field("pointerDown", pointerDown);
  f.field("F_wheel", F_wheel);
  f.field("B_wheel", B_wheel);
  f.field("motor_F", motor_F);
  f.field("motor_B", motor_B);
  f.field("speedF", speedF);
  f.field("torquef", torquef);
  f.field("speedB", speedB);
  f.field("torqueB", torqueB);
  f.field("TruckSound", TruckSound);
  f.field("ReverseSound", ReverseSound);
  f.field("Carton", Carton);
  f.field("face1", face1);
  f.field("face2", face2);
  f.field("face3", face3);
  f.op("stop", [this] { stop(); });
}

void moterwork::start() {
  std::vector<eng::WheelJoint2D*> own;
  for (auto& c : go().components())
    if (auto* j = dynamic_cast<eng::WheelJoint2D*>(c.get())) own.push_back(j);
  // With both references unset and a single joint, that joint becomes the back wheel and the error
  // below is logged.
  if (!B_wheel && own.size() > 0) B_wheel = own[0];
  if (!F_wheel && own.size() > 1) F_wheel = own[1];
  if (!F_wheel || !B_wheel) eng::log::error("moterwork: the truck needs a front and a back wheel joint");
}

void moterwork::update() {
  flow::forceOrientation(eng::Display::Orientation::Landscape);
  const eng::Input& in = eng::engine().input();
  // A press on the UI (home, brake) neither drives nor, when it ends, lets the truck coast:
  // the brake's click comes before its release.
  bool onUi = eng::UiSystem::pressTaker(eng::engine());
  // Zero speed with zero torque lets the wheels roll freely, unlike stop, which uses zero speed
  // with a strong torque.
  if (in.pointerUp() && !onUi) {
    pointerDown = false;
    setMotors(0, 0);
    stopSound(ReverseSound);
  }
  if (in.pointerHeld() && pointerDown) drive();
  // Handled after the drive step, so a new press first moves the truck on the next frame it is
  // still held.
  if (in.pointerDown() && !onUi) {
    mousePos = pointerWorld();
    pointerDown = true;
  }
}

void moterwork::drive() {
  mousePos = pointerWorld();
  float truckX = go().position().x;
  // The side is judged again every frame, so a truck that passes the pointer changes direction.
  // With the truck at x 3, a pointer at 2 uses speedF and one at 4 uses speedB; exactly 3 leaves
  // motors and sounds as they were.
  if (mousePos.x < truckX) {
    eng::log::info("backward");
    playIfQuiet(ReverseSound);
    setMotors(speedF, torquef);
  } else if (mousePos.x > truckX) {
    stopSound(ReverseSound);
    eng::log::info("forward");
    playIfQuiet(TruckSound);
    setMotors(speedB, torqueB);
  }
}

// Speed 0 with a strong torque holds the wheels still (a non-zero speed would drive them).
void moterwork::stop() {
  setMotors(0, kBrakeTorque);
  stopSound(TruckSound);
  stopSound(ReverseSound);
}

void moterwork::setMotors(float speed, float torque) {
  // The fields keep the last setting even when a joint is missing, and the other wheel is still
  // driven.
  motor_F = {speed, torque};
  motor_B = {speed, torque};
  if (F_wheel) F_wheel->setMotor(motor_F);
  if (B_wheel) B_wheel->setMotor(motor_B);
}

eng::Vec3 moterwork::pointerWorld() const {
  eng::Camera* cam = eng::engine().mainCamera();
  eng::Vec2 p = eng::engine().input().pointerPosition();
  // With no main camera the raw screen position stands in for the world position.
  eng::Vec2 w = cam ? cam->screenToWorld(p) : p;
  return {w.x, w.y, 0};
}

}  // namespace game
