// The player's accessibility settings, saved in prefs: the text scale (1, 1.25 or 1.5) that
// every UI text follows, and reduced motion (no looping flourishes, no particle bursts).
// AccessibilityToggles is the settings panel's pair of buttons.
#pragma once
#include <string>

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
}  // namespace accessibility

class AccessibilityToggles : public eng::Component {
  ENG_COMPONENT(AccessibilityToggles)
 public:
  eng::Ref<eng::Text> textScaleLabel;      // "Text 125%"
  eng::Ref<eng::Text> reducedMotionLabel;  // "Motion: reduced" / "Motion: full"

  void describe(eng::Fields& f) override;
  void CycleTextScale();       // 1 -> 1.25 -> 1.5 -> 1
  void ToggleReducedMotion();

 protected:
  void onEnable() override { refresh(); }

 private:
  void refresh();
};

}  // namespace game
