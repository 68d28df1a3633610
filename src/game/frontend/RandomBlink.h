// Blinks a picture at random intervals: every minInterval..maxInterval seconds the Image or
// SpriteRenderer on this object shows closedSprite for blinkDuration seconds.
#pragma once
#include "engine/assets.h"
#include "engine/component.h"

namespace eng {
class Graphic;
}

namespace game {

class RandomBlink : public eng::Component {
  ENG_COMPONENT(RandomBlink)
 public:
  eng::Sprite closedSprite;
  float minInterval = 2;
  float maxInterval = 5;
  float blinkDuration = 0.15f;

  void describe(eng::Fields& f) override;
  bool blinking() const { return blinking_; }
  // Seconds until the next change (the next blink, or the end of this one).
  float timeLeft() const { return left_; }

 protected:
  void onEnable() override;
  void onDisable() override;
  void update() override;

 private:
  eng::Graphic* graphic() const;
  void scheduleNext();
  void open();

  bool blinking_ = false;
  float left_ = 0;
  eng::Sprite openSprite_;
};

}  // namespace game
