// The autoplay's eyes: it reads the live scenes (objects, their active flags, a few fields,
// the saved keys) and decides what a patient player would press next. It never calls into
// a component; the driver in src/app turns each plan into the pointer events a player makes.
//
//   claw scene: close an advert, close the reveal panel, collect a hatched egg, open early
//   when coins allow, buy slot 3 when affordable, steer over the densest part of the pile and
//   drop, move on from a completed machine.
//   front end: wait out the start-up and loading scenes, claim the daily reward when due,
//   Play, and pick the first playable machine not yet complete.
#pragma once
#include <optional>
#include <string>

#include "engine/math.h"

namespace eng {
class Engine;
class GameObject;
}  // namespace eng

namespace game {
class Scene2;
}

namespace game::autoplay {

struct Plan {
  enum class Kind { Tap, Steer };
  Kind kind = Kind::Tap;
  std::string what;  // the log text
  eng::Vec2 at;      // screen pixels: the tap, or where the press on the handle starts
  eng::Vec2 lean;    // Steer: the pointer's place while holding, beside the handle
  float targetX = 0; // Steer: the claw's goal, world units
  enum class Counts { None, Drop, Collect, NextMachine } counts = Counts::None;
};

class Observer {
 public:
  // The next press, or none while the game is busy (an animation, a countdown, a load).
  std::optional<Plan> decide(eng::Engine& e);
  // During a Steer: true once the claw is near enough its goal to let go (it coasts on).
  bool steerDone(eng::Engine& e, const Plan& p) const;

  // The x (world units) over the most eggs of the pile; none with no eggs in reach.
  static std::optional<float> densestX(eng::Engine& e);

 private:
  std::optional<Plan> advert(eng::Engine& e);
  std::optional<Plan> claw(eng::Engine& e, Scene2& s);
  std::optional<Plan> clawPanels(eng::Engine& e, Scene2& s);
  std::optional<Plan> clawPlay(eng::Engine& e, Scene2& s);
  std::optional<Plan> frontEnd(eng::Engine& e);
  std::optional<Plan> tapObject(eng::Engine& e, eng::GameObject* o, std::string what);
};

}  // namespace game::autoplay
