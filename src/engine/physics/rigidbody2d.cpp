/*
 * Keeps a body's settings in plain fields and passes changes on to the Box2D body when there is
 * one. A setting given before the body exists stays in its field; velocities and sleep state live
 * in Box2D alone and are dropped without a body. The physics world owns world_ and body_. Angles
 * are degrees to callers and radians in Box2D.
 */
#include "engine/physics/rigidbody2d.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/physics_world.h"

namespace eng {

namespace {
b2BodyType toB2(BodyType2D t) {
  switch (t) {
    case BodyType2D::Kinematic: return b2_kinematicBody;
    case BodyType2D::Static: return b2_staticBody;
    default: return b2_dynamicBody;
  }
}
}  // namespace

void Rigidbody2D::describe(Fields& f) {
  f.field("bodyType", type_);
  f.field("gravityScale", gravityScale_);
  f.field("mass", mass_);
  f.field("useAutoMass", autoMass_);
  f.field("linearDrag", linearDrag_);
  f.field("angularDrag", angularDrag_);
  f.field("fixedRotation", fixedRotation_);
}

bool Rigidbody2D::validate(std::string& why) const {
  auto ok = [](float v, float lo, float hi) { return std::isfinite(v) && v >= lo && v <= hi; };
  // An unknown bodyType is logged and played as Dynamic when the body joins the world.
  if (!ok(mass_, 0, 1e9f)) return why = "mass must be a number from 0 to 1e9", false;
  if (!ok(gravityScale_, -1000, 1000)) return why = "gravityScale must be a number from -1000 to 1000", false;
  if (!ok(linearDrag_, 0, 1e6f)) return why = "linearDrag must be a number from 0", false;
  if (!ok(angularDrag_, 0, 1e6f)) return why = "angularDrag must be a number from 0", false;
  return true;
}

void Rigidbody2D::awake() { go().engine()->subsystem<PhysicsWorld>().addBody(*this); }
// world_ is filled in by the physics world, so callbacks that come while it is null do nothing.
void Rigidbody2D::onEnable() {
  if (world_) world_->bodyEnabled(*this, true);
}
void Rigidbody2D::onDisable() {
  if (world_) world_->bodyEnabled(*this, false);
}
void Rigidbody2D::onDestroy() {
  if (world_) world_->removeBody(*this);
}

void Rigidbody2D::setBodyType(BodyType2D t) {
  if (int(t) < 0 || size_t(t) >= enumCount<BodyType2D>()) t = BodyType2D::Dynamic;
  type_ = t;
  if (!body_) return;
  body_->SetType(toB2(t));
  if (world_) world_->touchedByCode(body_);  // which pairs can meet has changed
  applyMass();
}

void Rigidbody2D::setGravityScale(float s) {
  gravityScale_ = s;
  if (body_) body_->SetGravityScale(s);
}

// Box2D holds mass 0 for kinematic and static bodies, so without auto mass those report the
// clamped field instead.
float Rigidbody2D::mass() const {
  if (body_ && (autoMass_ || type_ == BodyType2D::Dynamic)) return body_->GetMass();
  return std::max(mass_, kMinMass);
}

void Rigidbody2D::setMass(float m) {
  mass_ = m;
  applyMass();
}

void Rigidbody2D::setUseAutoMass(bool on) {
  autoMass_ = on;
  applyMass();
}

void Rigidbody2D::setLinearDrag(float d) {
  linearDrag_ = d;
  if (body_) body_->SetLinearDamping(std::max(0.f, d));
}

void Rigidbody2D::setAngularDrag(float d) {
  angularDrag_ = d;
  if (body_) body_->SetAngularDamping(std::max(0.f, d));
}

void Rigidbody2D::setFixedRotation(bool on) {
  fixedRotation_ = on;
  if (!body_) return;
  // Box2D recomputes mass from the densities when this flag changes, so the field's mass has to be
  // applied again.
  body_->SetFixedRotation(on);
  applyMass();
}

// Box2D works out mass from the fixtures' densities; unless asked for that, keep its
// distribution (centre, inertia) and scale it to the mass the field gives.
void Rigidbody2D::applyMass() {
  if (!body_ || body_->GetType() != b2_dynamicBody) return;
  body_->ResetMassData();
  if (autoMass_) return;
  b2MassData md;
  body_->GetMassData(&md);
  float target = std::max(mass_, kMinMass);
  float c2 = b2Dot(md.center, md.center);
  float centralI = md.I - md.mass * c2;
  // With no mass from the fixtures there is nothing to scale, and k = 0 avoids a division by zero.
  float k = md.mass > 0 ? target / md.mass : 0;
  md.I = centralI * k + target * c2;
  md.mass = target;
  body_->SetMassData(&md);
}

Vec2 Rigidbody2D::velocity() const {
  if (!body_) return {};
  b2Vec2 v = body_->GetLinearVelocity();
  return {v.x, v.y};
}

void Rigidbody2D::setVelocity(Vec2 v) {
  if (body_) body_->SetLinearVelocity({v.x, v.y});
}

float Rigidbody2D::angularVelocity() const { return body_ ? radToDeg(body_->GetAngularVelocity()) : 0; }

void Rigidbody2D::setAngularVelocity(float degPerSec) {
  if (body_) body_->SetAngularVelocity(degToRad(degPerSec));
}

Vec2 Rigidbody2D::position() const {
  if (!body_) return gameObject() ? go().position().xy() : Vec2{};
  b2Vec2 p = body_->GetPosition();
  return {p.x, p.y};
}

float Rigidbody2D::rotation() const {
  if (!body_) return gameObject() ? go().rotation() : 0;
  return radToDeg(body_->GetAngle());
}

// Only records the target: position() does not change until the step, and a second call before it
// replaces the first.
void Rigidbody2D::movePosition(Vec2 p) {
  movePos_ = p;
  if (world_) world_->movesPending_ = true;
}
void Rigidbody2D::moveRotation(float deg) {
  moveRot_ = degToRad(deg);
  if (world_) world_->movesPending_ = true;
}

bool Rigidbody2D::isAwake() const { return body_ && body_->IsAwake(); }
void Rigidbody2D::wakeUp() {
  if (body_) body_->SetAwake(true);
}
// Box2D zeroes the velocities of a body it puts to sleep, so velocity() reads zero afterwards.
void Rigidbody2D::sleep() {
  if (body_) body_->SetAwake(false);
}

}  // namespace eng
