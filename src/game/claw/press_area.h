// Where a finger's press takes the claw scene's world controls: the collider's box grown to
// a fingertip's size about its centre. The colliders keep their size (they are in the physics
// world, whose results must not move); only the presses reach further.
#pragma once
#include <algorithm>

#include "engine/math.h"

namespace game::press {

// World units (the claw camera shows 45.9 reference pixels a unit): a slot's area as wide as
// the slots are apart, so neighbours never meet (89 reference pixels), and 96 tall; the
// handle's 2.6 units across (about 120 reference pixels, a thumb's).
inline constexpr eng::Vec2 kSlot{1.93f, 2.09f};
inline constexpr eng::Vec2 kHandle{2.6f, 2.6f};

inline eng::Bounds grown(const eng::Bounds& b, eng::Vec2 least) {
  eng::Vec2 c = b.center(), s = b.size();
  eng::Vec2 h{std::max(s.x, least.x) / 2, std::max(s.y, least.y) / 2};
  return {{c.x - h.x, c.y - h.y}, {c.x + h.x, c.y + h.y}};
}

}  // namespace game::press
