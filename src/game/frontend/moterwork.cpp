#include "game/frontend/moterwork.h"

#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/ui/ui_system.h"
#include "game/frontend/flow.h"

namespace game {

namespace {
constexpr float kBrakeTorque = 2000;
// How fast a braked wheel slows, degrees per second each second: about 6 m/s^2 at the truck's
// wheels (0.37 m), below what their grip allows, so they never lock into a skid.
constexpr float kBrakeRate = 930;
// While the truck's nose dives faster than this (degrees per second) the wheels are slowed no
// further: braking downhill would otherwise tip the tall truck onto its nose.
constexpr float kDiveLimit = 30;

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
  f.field("Brake", Brake);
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
  if (in.pointerUp() && !onUi) {
    pointerDown = false;
    braking_ = false;
    setMotors(0, 0);
    stopSound(ReverseSound);
  }
  if (in.pointerHeld() && pointerDown) drive();
  if (in.pointerDown() && !onUi) {
    mousePos = pointerWorld();
    pointerDown = true;
  }
  pedal();
}

// Held: stop() each frame. Let go (released, or the finger slid off): the wheels roll free.
void moterwork::pedal() {
  eng::UiSystem* ui = eng::engine().findSubsystem<eng::UiSystem>();
  bool held = Brake && ui && ui->isPressed(*Brake);
  if (held) {
    stop();
  } else if (pedalHeld_) {
    braking_ = false;
    setMotors(0, 0);
  } else if (braking_) {
    brakeStep();
  }
  pedalHeld_ = held;
}

void moterwork::drive() {
  mousePos = pointerWorld();
  float truckX = go().position().x;
  if (mousePos.x != truckX) braking_ = false;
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

void moterwork::stop() {
  braking_ = true;
  brakeStep();
  stopSound(TruckSound);
  stopSound(ReverseSound);
}

// Each wheel's turning against the ground a step nearer standing still, with a strong
// torque: the wheel follows it down, then stands. A motor turns the wheel relative to the
// truck, so the truck's own pitching on its springs is taken off: held to the truck instead,
// the wheels would roll with every rock of the body.
void moterwork::brakeStep() {
  float most = kBrakeRate * eng::engine().time().deltaTime;
  eng::Rigidbody2D* body = go().get<eng::Rigidbody2D>();
  float pitch = body ? body->angularVelocity() : 0;
  auto slowed = [most, pitch](const eng::Ref<eng::WheelJoint2D>& w) {
    float turning = (w ? w->jointSpeed() : 0) + pitch;
    // Nose-down pitching, the way the truck goes (turning clockwise rolls it right).
    float diving = turning < 0 ? -pitch : pitch;
    float step = diving > kDiveLimit ? 0 : most;
    float next = std::abs(turning) <= step ? 0 : turning - std::copysign(step, turning);
    return eng::JointMotor2D{next - pitch, kBrakeTorque};
  };
  motor_F = slowed(F_wheel);
  motor_B = slowed(B_wheel);
  if (F_wheel) F_wheel->setMotor(motor_F);
  if (B_wheel) B_wheel->setMotor(motor_B);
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
