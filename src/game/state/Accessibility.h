// The player's accessibility settings, saved in prefs: the text scale (1, 1.25 or 1.5) that
// every UI text follows, reduced motion (no looping flourishes, no particle bursts, no
// vibration) and vibration. AccessibilityToggles is the settings panel's buttons for them.
#pragma once
#include <string>
#include <vector>

#include "engine/component.h"

namespace eng {
class Text;
}

namespace game {

namespace accessibility {
inline constexpr float kScales[] = {1.f, 1.25f, 1.5f};
// Reads the saved settings (a missing scale: the configured one) and applies them.
void load(float configuredScale = 1);
float textScale();
void setTextScale(float k);  // to the nearest of kScales; saved
bool reducedMotion();
void setReducedMotion(bool on);  // saved
bool vibration();                 // the player's switch (on unless turned off)
void setVibration(bool on);       // saved
}  // namespace accessibility

// Short vibrations where the device has them: a tick when the claw catches an egg, a short
// pattern when an opened egg reveals its creature. None with the switch off or under
// reduced motion, none without a platform that vibrates.
namespace haptics {
enum class Cue { Catch, Reveal };
const std::vector<int>& pattern(Cue cue);
void play(Cue cue);
}  // namespace haptics

class AccessibilityToggles : public eng::Component {
  ENG_COMPONENT(AccessibilityToggles)
 public:
  eng::Ref<eng::Text> textScaleLabel;      // "Text 125%"
  eng::Ref<eng::Text> reducedMotionLabel;  // "Motion: reduced" / "Motion: full"
  eng::Ref<eng::Text> vibrationLabel;      // "Vibration: on" / "Vibration: off"

  void describe(eng::Fields& f) override;
  void CycleTextScale();       // 1 -> 1.25 -> 1.5 -> 1
  void ToggleReducedMotion();
  void ToggleVibration();

 protected:
  void onEnable() override { refresh(); }

 private:
  void refresh();
};

}  // namespace game
