// A 2D rigid body: the simulated part of an object. Colliders on the object and on
// descendants without a body of their own join it.
//
// Scene fields: "bodyType" (0 Dynamic, 1 Kinematic, 2 Static), "gravityScale", "mass"
// (0 means the smallest positive mass; negative or not finite is refused at load), "useAutoMass" (mass from the colliders'
// densities instead), "linearDrag", "angularDrag", "fixedRotation".
#pragma once
#include <optional>

#include "engine/component.h"
#include "engine/enum_names.h"

class b2Body;

namespace eng {

class PhysicsWorld;

enum class BodyType2D { Dynamic = 0, Kinematic = 1, Static = 2 };
ENG_ENUM_NAMES(BodyType2D, Static, "Dynamic", "Kinematic", "Static")

class Rigidbody2D : public Component {
  ENG_COMPONENT(Rigidbody2D)
 public:
  static constexpr float kMinMass = 0.0001f;

  void describe(Fields& f) override;
  bool validate(std::string& why) const override;

  BodyType2D bodyType() const { return type_; }
  void setBodyType(BodyType2D t);
  float gravityScale() const { return gravityScale_; }
  void setGravityScale(float s);
  // The mass in use: the field (clamped), or the colliders' total with useAutoMass.
  float mass() const;
  void setMass(float m);
  bool useAutoMass() const { return autoMass_; }
  void setUseAutoMass(bool on);
  float linearDrag() const { return linearDrag_; }
  void setLinearDrag(float d);
  float angularDrag() const { return angularDrag_; }
  void setAngularDrag(float d);
  bool fixedRotation() const { return fixedRotation_; }
  void setFixedRotation(bool on);

  // Velocity in world units per second; angular velocity in degrees per second.
  Vec2 velocity() const;
  void setVelocity(Vec2 v);
  float angularVelocity() const;
  void setAngularVelocity(float degPerSec);
  // The body's pose as last simulated (the transform's before the first step).
  Vec2 position() const;
  float rotation() const;
  // Moves the body to p over the next physics step (a kinematic body arrives exactly).
  void movePosition(Vec2 p);
  void moveRotation(float deg);
  bool isAwake() const;
  void wakeUp();
  void sleep();

  b2Body* nativeBody() const { return body_; }

 protected:
  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  friend class PhysicsWorld;
  void applyMass();

  BodyType2D type_ = BodyType2D::Dynamic;
  float gravityScale_ = 1;
  float mass_ = 1;
  bool autoMass_ = false;
  float linearDrag_ = 0;
  float angularDrag_ = 0.05f;
  bool fixedRotation_ = false;

  // Owned by the physics world.
  PhysicsWorld* world_ = nullptr;
  b2Body* body_ = nullptr;
  unsigned long long seq_ = 0;
  unsigned syncedVersion_ = 0;  // transform version when the body and transform last agreed
  Vec2 writtenPos_;
  float writtenAngle_ = 0;  // radians
  std::optional<Vec2> movePos_;
  std::optional<float> moveRot_;  // radians
  Vec2 keptVelocity_;              // restored after a move's step
  float keptAngular_ = 0;
  int depth_ = 0;
};

}  // namespace eng
