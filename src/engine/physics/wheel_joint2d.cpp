/*
 * Holds a wheel joint's settings and turns them into a Box2D joint. Changes to what is connected
 * or where go through rebuild(), and syncJoints() makes the joint afresh; motor and spring values
 * are written to the live joint instead. Without a joint the apply functions return at once, and
 * syncJoints() calls both after creating one, so earlier settings still take effect.
 */
#include "engine/physics/wheel_joint2d.h"

#include <box2d/box2d.h>

#include <algorithm>

#include "engine/log.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody2d.h"

namespace eng {

namespace {
b2WheelJoint* wheel(b2Joint* j) { return static_cast<b2WheelJoint*>(j); }
}  // namespace

void WheelJoint2D::describe(Fields& f) {
  f.field("connectedBody", connected_);
  f.field("anchor", anchor_);
  f.field("connectedAnchor", connectedAnchor_);
  f.field("autoConfigureConnectedAnchor", autoAnchor_);
  f.field("enableCollision", collide_);
  f.field("useMotor", useMotor_);
  f.field("motor", motor_);
  f.field("suspension", suspension_);
}

void WheelJoint2D::onEnable() { go().engine()->subsystem<PhysicsWorld>().addJoint(*this); }
void WheelJoint2D::onDisable() {
  if (world_) world_->removeJoint(*this);
}
void WheelJoint2D::onDestroy() {
  if (world_) world_->removeJoint(*this);
}

// Changes to what the joint connects remake it at the next step.
void WheelJoint2D::rebuild() {
  if (world_) world_->dropJoint(*this);
}

void WheelJoint2D::setConnectedBody(Rigidbody2D* rb) {
  connected_.reset(rb);
  rebuild();
}
void WheelJoint2D::setAnchor(Vec2 a) {
  anchor_ = a;
  rebuild();
}
// syncJoints() would overwrite this anchor if autoAnchor_ stayed on.
void WheelJoint2D::setConnectedAnchor(Vec2 a) {
  connectedAnchor_ = a;
  autoAnchor_ = false;
  rebuild();
}
void WheelJoint2D::setEnableCollision(bool on) {
  collide_ = on;
  rebuild();
}

void WheelJoint2D::setUseMotor(bool on) {
  useMotor_ = on;
  applyMotor();
}
void WheelJoint2D::setMotor(const JointMotor2D& m) {
  motor_ = m;
  useMotor_ = true;
  applyMotor();
}
// Leaves useMotor_ alone: a speed set while the motor is off counts once it is switched on.
void WheelJoint2D::setMotorSpeed(float degPerSec) {
  motor_.motorSpeed = degPerSec;
  applyMotor();
}
void WheelJoint2D::setMaxMotorTorque(float t) {
  motor_.maxMotorTorque = t;
  applyMotor();
}
void WheelJoint2D::setSuspension(const JointSuspension2D& s) {
  bool turned = s.angle != suspension_.angle;
  suspension_ = s;
  if (turned) rebuild();  // the line is fixed in the body when the joint is made
  else applySuspension();
}

void WheelJoint2D::applyMotor() {
  if (!joint_) return;
  b2WheelJoint* w = wheel(joint_);
  w->EnableMotor(useMotor_);
  w->SetMotorSpeed(degToRad(motor_.motorSpeed));
  w->SetMaxMotorTorque(std::max(0.f, motor_.maxMotorTorque));
  // Box2D does not solve sleeping bodies, so a new speed would go unnoticed without waking both.
  w->GetBodyA()->SetAwake(true);
  w->GetBodyB()->SetAwake(true);
}

// The spring follows the bodies' masses, so it is worked out again each step.
void WheelJoint2D::applySuspension() {
  if (!joint_) return;
  b2WheelJoint* w = wheel(joint_);
  float k = 0, d = 0;
  // Uses the pair's reduced mass: for masses 4 and 1 that is 0.8, so 2 Hz with ratio 0.7 gives a
  // stiffness near 126 and a damping near 14.
  b2LinearStiffness(k, d, std::max(0.f, suspension_.frequency), std::max(0.f, suspension_.dampingRatio),
                    w->GetBodyA(), w->GetBodyB());
  if (w->GetStiffness() != k) w->SetStiffness(k);
  if (w->GetDamping() != d) w->SetDamping(d);
}

float WheelJoint2D::jointSpeed() const { return joint_ ? radToDeg(wheel(joint_)->GetJointAngularSpeed()) : 0; }
float WheelJoint2D::jointTranslation() const { return joint_ ? wheel(joint_)->GetJointTranslation() : 0; }

// ---------------------------------------------------------------- made by the world

void PhysicsWorld::syncJoints() {
  for (WheelJoint2D* j : joints_) {
    if (j->joint_ && !j->dirty_) {
      j->applySuspension();
      continue;
    }
    dropJoint(*j);
    GameObject& o = j->go();
    auto own = bodyByObject_.find(&o);
    if (own == bodyByObject_.end() || !own->second->body_) {
      if (!j->warned_) log::error(o.path() + ": WheelJoint2D needs a Rigidbody2D on its own object");
      j->warned_ = true;
      continue;
    }
    Rigidbody2D* a = own->second;
    Rigidbody2D* wheelBody = j->connected_.get();
    // A null wheelBody means the ground further down, so without this test a destroyed wheel would
    // leave the body pinned to the world.
    if (j->connected_.raw() && !wheelBody) continue;  // the wheel is gone: nothing to hold
    if (wheelBody && !wheelBody->body_) continue;     // the wheel has not woken yet
    if (wheelBody == a) {
      if (!j->warned_) log::error(o.path() + ": WheelJoint2D is connected to its own body");
      j->warned_ = true;
      continue;
    }
    b2Body* b = wheelBody ? wheelBody->body_ : &ground();
    Vec2 worldAnchor = o.transformPoint(j->anchor_);
    if (j->autoAnchor_)
      j->connectedAnchor_ = wheelBody ? wheelBody->go().inverseTransformPoint(worldAnchor) : worldAnchor;
    // Bodies carry no scale, so local anchors are multiplied by it: (0.5, -1) at scale 2 becomes
    // (1, -2). The ground counts as scale 1.
    Vec2 sa = o.lossyScale();
    Vec2 sb = wheelBody ? wheelBody->go().lossyScale() : Vec2{1, 1};
    // The angle is a world direction and Box2D wants it in the body's frame: 90 with the body
    // turned 30 gives a local axis at 60 degrees, which then turns with the body.
    Vec2 axis = rotate(rotate({1, 0}, j->suspension_.angle), -radToDeg(a->body_->GetAngle()));
    b2WheelJointDef def;
    def.bodyA = a->body_;
    def.bodyB = b;
    def.localAnchorA.Set(j->anchor_.x * sa.x, j->anchor_.y * sa.y);
    def.localAnchorB.Set(j->connectedAnchor_.x * sb.x, j->connectedAnchor_.y * sb.y);
    def.localAxisA.Set(axis.x, axis.y);
    def.localAxisA.Normalize();
    def.collideConnected = j->collide_;
    j->joint_ = world_->CreateJoint(&def);
    j->dirty_ = false;
    j->applyMotor();
    j->applySuspension();
  }
}

}  // namespace eng
