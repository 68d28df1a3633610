/*
 * Counts left_ down each frame and swaps the sprite of the object's first Graphic when it runs
 * out. blinking_ says which swap comes next, and openSprite_ keeps the picture to put back.
 */
#include "game/frontend/RandomBlink.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/render/graphic.h"

namespace game {

void RandomBlink::describe(eng::Fields& f) {
  f.field("closedSprite", closedSprite);
  f.field("minInterval", minInterval);
  f.field("maxInterval", maxInterval);
  f.field("blinkDuration", blinkDuration);
}

eng::Graphic* RandomBlink::graphic() const {
  for (auto& c : go().components())
    if (auto* g = dynamic_cast<eng::Graphic*>(c.get())) return g;
  return nullptr;
}

void RandomBlink::scheduleNext() {
  // Swapped limits are put in order and a floor applied: 5 and 2 give 2..5 s, 0 and 0 give 0.05 s.
  float lo = std::max(0.05f, std::min(minInterval, maxInterval));
  float hi = std::max(lo, std::max(minInterval, maxInterval));
  left_ = eng::engine().random().range(lo, hi);
}

void RandomBlink::onEnable() {
  blinking_ = false;
  scheduleNext();
}

// A blink cut short by hiding the object leaves the eyes open.
void RandomBlink::onDisable() { open(); }

void RandomBlink::open() {
  if (!blinking_) return;
  blinking_ = false;
  if (eng::Graphic* g = graphic()) g->sprite = openSprite_;
}

void RandomBlink::update() {
  left_ -= eng::engine().time().deltaTime;
  if (left_ > 0) return;
  eng::Graphic* g = graphic();
  if (blinking_) {
    open();
    scheduleNext();
  } else if (g && closedSprite) {
    // Taken afresh at each blink, so a picture changed between blinks is the one restored.
    openSprite_ = g->sprite;
    g->sprite = closedSprite;
    blinking_ = true;
    left_ = std::max(0.01f, blinkDuration);
  } else {
    // Nothing to swap: wait another interval instead of trying each frame.
    scheduleNext();
  }
}

}  // namespace game
