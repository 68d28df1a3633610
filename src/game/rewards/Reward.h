// One day of the daily reward calendar, filled in the scene.
#pragma once
#include <string>

#include "engine/assets.h"
#include "engine/fields.h"

namespace game {

struct Reward {
  std::string unit;  // label shown after the amount
  int reward = 0;    // amount; for coins, the number of coins
  eng::Sprite sprite;

  void describe(eng::Fields& f) {
    f.field("unit", unit);
    f.field("reward", reward);
    f.field("sprite", sprite);
  }
  // "100 Coins"
  std::string text() const { return std::to_string(reward) + " " + unit; }
};

}  // namespace game
