// A hatch countdown shown as "mm:ss" on its object's text. On "TimeForSlot" + n it is the
// slot's timer and reads "Ready" when the egg has hatched; on "TextEgg" it is the egg
// popup's mirror, which hides the timer panel and frees the collect button when it ends.
#pragma once
#include <string>

#include "engine/component.h"

namespace eng {
class ParticleSystem;
class Text;
}  // namespace eng

namespace game {

class TimeManaging : public eng::Component {
  ENG_COMPONENT(TimeManaging)
 public:
  float timeCount = 0;                      // seconds left; never clamped
  bool timerS = false;                      // counting
  eng::Ref<eng::ParticleSystem> abc;        // played once when the countdown ends
  eng::Ref<eng::GameObject> Eggtransformation;  // slot timers: the slot's egg ("eggtimer")
  eng::Ref<eng::GameObject> VideoAd;        // popup timer: the video-skip control

  void describe(eng::Fields& f) override;

  void setTime();
  void SetTimeIfGotcoins();
  bool isPopupTimer() const;

  // "{0:00}:{1:00}" of whole minutes and seconds; a negative part keeps its sign.
  static std::string format(float seconds);

 protected:
  void onEnable() override;
  void start() override;
  void update() override;

 private:
  void finish();
  eng::Text* timer();

  eng::Ref<eng::Text> Timer;
};

}  // namespace game
