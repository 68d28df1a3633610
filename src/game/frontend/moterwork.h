// The truck toy (landscape): holding the pointer right of the truck drives both wheel motors
// with (speedB, torqueB), left of it with (speedF, torquef); releasing sets both motors to 0
// so the truck coasts and stops the reversing sound. stop() brakes: it holds the wheels and
// stops both sounds. The engine sound starts with driving forward and the reversing sound
// with driving backward. Presses on the UI are not the truck's: they neither
// drive it nor, when released, set it coasting.
//
// stop() brakes: the wheels slow at a steady rate a tyre can grip at (no skid, so the truck
// does not rock back on its springs) until they stand, then hold there, on a slope too; the
// slowing waits while the nose dives (braking downhill would tip the tall truck over). The
// brake pedal (Brake, a button) calls it while held down; let go, the motors are off and the
// truck rolls. A click that came with no hold (a key) brakes until the truck is driven again.
//
// The wheel joints sit on the truck's own body. A joint reference the scene leaves unset is
// taken from the truck's joints in order: the first is the back wheel, the second the front.
#pragma once
#include "engine/assets.h"
#include "engine/component.h"
#include "engine/physics/wheel_joint2d.h"
#include "engine/ui/button.h"

namespace game {

class moterwork : public eng::Component {
  ENG_COMPONENT(moterwork)
 public:
  eng::Vec3 mousePos;
  bool pointerDown = false;
  eng::Ref<eng::WheelJoint2D> F_wheel, B_wheel;
  eng::JointMotor2D motor_F, motor_B;
  float speedF = 0, torquef = 0;  // pointer left of the truck
  float speedB = 0, torqueB = 0;  // pointer right of the truck
  eng::Ref<eng::GameObject> TruckSound;
  eng::Ref<eng::GameObject> ReverseSound;
  eng::Ref<eng::GameObject> Carton;
  eng::Sprite face1, face2, face3;
  eng::Ref<eng::Button> Brake;  // the pedal held to brake

  void describe(eng::Fields& f) override;
  void stop();

 protected:
  void start() override;
  void update() override;

 private:
  void setMotors(float speed, float torque);
  void drive();
  void pedal();
  void brakeStep();
  eng::Vec3 pointerWorld() const;

  bool braking_ = false;  // stop() holds the wheels until the truck is driven or let roll
  bool pedalHeld_ = false;  // the pedal was held down last frame
};

}  // namespace game
