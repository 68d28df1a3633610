/*
 * Applies the text scale and reduced motion to the engine and saves them, along with the vibration
 * switch, in prefs. After load() has carried the saved values over, scale and motion are read back
 * from the engine, while vibration is read from prefs on each call. The settings buttons change
 * values through these same functions and then rewrite their labels.
 */
#include "game/state/Accessibility.h"

#include <cmath>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/motion.h"
#include "engine/platform.h"
#include "engine/prefs.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_draw.h"
#include "game/state/keys.h"

namespace game {

namespace accessibility {
namespace {
// The strict comparison keeps the smaller scale on a tie: 1.125 is as far from 1 as from 1.25 and
// gives 1.
float nearest(float k) {
  float best = kScales[0];
  for (float s : kScales)
    if (std::fabs(s - k) < std::fabs(best - k)) best = s;
  return best;
}
}  // namespace

void load(float configuredScale) {
  // The scale is saved as a percentage, and 0 means none was saved. A saved 130 logs an error and
  // becomes 1.3, which nearest() turns into 1.25; the saved number itself is left alone.
  int pct = eng::prefs().getInt(keys::TextScale);
  float k = pct == 0 ? configuredScale : float(pct) / 100.f;
  if (pct != 0 && pct != 100 && pct != 125 && pct != 150)
    eng::log::error("TextScale " + std::to_string(pct) + " is not 100, 125 or 150; using the nearest");
  eng::ui::setTextScale(nearest(k));
  eng::motion::setReduced(eng::prefs().getInt(keys::ReducedMotion) == 1);
}

float textScale() { return nearest(eng::ui::textScale()); }

void setTextScale(float k) {
  k = nearest(k);
  eng::ui::setTextScale(k);
  eng::prefs().setInt(keys::TextScale, int(std::lround(k * 100)));
}

bool reducedMotion() { return eng::motion::reduced(); }

void setReducedMotion(bool on) {
  eng::motion::setReduced(on);
  eng::prefs().setInt(keys::ReducedMotion, on ? 1 : 0);
}

// The key stores "off", so a setting that was never saved reads as on.
bool vibration() { return eng::prefs().getInt(keys::VibrationOff) != 1; }

void setVibration(bool on) { eng::prefs().setInt(keys::VibrationOff, on ? 0 : 1); }
}  // namespace accessibility

namespace haptics {
const std::vector<int>& pattern(Cue cue) {
  static const std::vector<int> kCatch{18};
  static const std::vector<int> kReveal{30, 60, 30, 60, 70};
  return cue == Cue::Catch ? kCatch : kReveal;
}

void play(Cue cue) {
  if (!accessibility::vibration() || accessibility::reducedMotion()) return;
  eng::Engine* e = eng::Engine::currentOrNull();
  if (eng::Platform* p = e ? e->platform() : nullptr) p->vibrate(pattern(cue));
}
}  // namespace haptics

void AccessibilityToggles::describe(eng::Fields& f) {
  f.field("textScaleLabel", textScaleLabel);
  f.field("reducedMotionLabel", reducedMotionLabel);
  f.field("vibrationLabel", vibrationLabel);
  f.op("CycleTextScale", [this] { CycleTextScale(); });
  f.op("ToggleReducedMotion", [this] { ToggleReducedMotion(); });
  f.op("ToggleVibration", [this] { ToggleVibration(); });
}

void AccessibilityToggles::CycleTextScale() {
  float k = accessibility::textScale();
  // The loop stops before the last scale, so 1.5 finds no match and this first value wraps it
  // round to 1.
  float next = accessibility::kScales[0];
  for (size_t i = 0; i + 1 < std::size(accessibility::kScales); ++i)
    if (std::fabs(accessibility::kScales[i] - k) < 0.01f) next = accessibility::kScales[i + 1];
  accessibility::setTextScale(next);
  refresh();
}

void AccessibilityToggles::ToggleReducedMotion() {
  accessibility::setReducedMotion(!accessibility::reducedMotion());
  refresh();
}

void AccessibilityToggles::ToggleVibration() {
  accessibility::setVibration(!accessibility::vibration());
  refresh();
}

// Labels are built from the settings as they now stand, and a label that is not set is skipped.
void AccessibilityToggles::refresh() {
  if (eng::Text* t = textScaleLabel.get())
    t->setText("Text " + std::to_string(int(std::lround(accessibility::textScale() * 100))) + "%");
  if (eng::Text* t = reducedMotionLabel.get())
    t->setText(accessibility::reducedMotion() ? "Motion: reduced" : "Motion: full");
  if (eng::Text* t = vibrationLabel.get()) t->setText(accessibility::vibration() ? "Vibration: on" : "Vibration: off");
}

}  // namespace game
