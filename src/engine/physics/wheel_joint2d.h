// A wheel joint: holds a wheel body on a line through an anchor of this object's body,
// with a spring along that line and an optional motor turning the wheel.
//
// Sits on an object with a Rigidbody2D. Scene fields: "connectedBody" (the wheel; none
// pins to the world), "anchor" (this object's local units), "connectedAnchor" (the
// wheel's), "autoConfigureConnectedAnchor" (place connectedAnchor under anchor when the
// joint is made), "enableCollision", "useMotor",
// "motor" {"motorSpeed" (degrees per second, positive turns anticlockwise), "maxMotorTorque"},
// "suspension" {"frequency" (Hz; 0 leaves the wheel free along the line), "dampingRatio",
// "angle" (world direction of the line, degrees)}.
#pragma once
#include "engine/component.h"

class b2Joint;

namespace eng {

class PhysicsWorld;
class Rigidbody2D;

struct JointMotor2D {
  float motorSpeed = 0;         // degrees per second
  float maxMotorTorque = 10000;
  void describe(Fields& f) {
    f.field("motorSpeed", motorSpeed);
    f.field("maxMotorTorque", maxMotorTorque);
  }
};

struct JointSuspension2D {
  float frequency = 2;
  float dampingRatio = 0.7f;
  float angle = 90;
  void describe(Fields& f) {
    f.field("frequency", frequency);
    f.field("dampingRatio", dampingRatio);
    f.field("angle", angle);
  }
};

class WheelJoint2D : public Component {
  ENG_COMPONENT(WheelJoint2D)
 public:
  void describe(Fields& f) override;

  Rigidbody2D* connectedBody() const { return connected_.get(); }
  void setConnectedBody(Rigidbody2D* rb);
  Vec2 anchor() const { return anchor_; }
  void setAnchor(Vec2 a);
  Vec2 connectedAnchor() const { return connectedAnchor_; }
  void setConnectedAnchor(Vec2 a);  // also switches the automatic placement off
  bool enableCollision() const { return collide_; }
  void setEnableCollision(bool on);

  bool useMotor() const { return useMotor_; }
  void setUseMotor(bool on);
  const JointMotor2D& motor() const { return motor_; }
  // Gives the wheel new motor values and switches the motor on.
  void setMotor(const JointMotor2D& m);
  void setMotorSpeed(float degPerSec);
  void setMaxMotorTorque(float t);
  const JointSuspension2D& suspension() const { return suspension_; }
  void setSuspension(const JointSuspension2D& s);

  // The wheel's turning speed relative to this body, degrees per second; 0 without a joint.
  float jointSpeed() const;
  // How far the wheel sits along the suspension line from the anchor.
  float jointTranslation() const;
  bool isConnected() const { return joint_ != nullptr; }

 protected:
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  friend class PhysicsWorld;
  void applyMotor();
  void applySuspension();
  void rebuild();

  Ref<Rigidbody2D> connected_;
  Vec2 anchor_;
  Vec2 connectedAnchor_;
  bool autoAnchor_ = true;
  bool collide_ = false;
  bool useMotor_ = false;
  JointMotor2D motor_;
  JointSuspension2D suspension_;

  // Owned by the physics world.
  PhysicsWorld* world_ = nullptr;
  b2Joint* joint_ = nullptr;
  bool dirty_ = true;
  bool registered_ = false;
  bool warned_ = false;
};

}  // namespace eng
