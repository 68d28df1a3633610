/*
 * Counts timeCount down frame by frame while timerS is set and writes the remainder to the
 * object's text. setTime() starts it, and update() either takes off one frame's time or, at kEndAt
 * or below, hands over to finish(). finish() clears timerS, so one start gives one ending. The
 * object's name then picks the ending: the popup timer works on the scene controller's controls,
 * and other timers play the egg's animation and show "Ready".
 */
#include "game/claw/TimeManaging.h"

#include <cmath>
#include <cstdio>

#include "engine/anim/animator.h"
#include "engine/anim/particle_system.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/claw/Scene2.h"
#include "game/scenes/claw_machine.h"

namespace game {

namespace names = scenes::claw_machine;

namespace {
constexpr float kEndAt = 0.1f;  // the countdown ends on the first frame that starts at or below this

// The sign is written apart from the padding: -1 gives "-01", where a plain %02d would give "-1".
std::string twoDigits(int v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, v < 0 ? "-%02d" : "%02d", v < 0 ? -v : v);
  return buf;
}
}  // namespace

void TimeManaging::describe(eng::Fields& f) {
  f.field("timeCount", timeCount);
  f.field("timerS", timerS);
  f.field("abc", abc);
  f.field("Eggtransformation", Eggtransformation);
  f.field("VideoAd", VideoAd);
  f.op("setTime", [this] { setTime(); });
  f.op("SetTimeIfGotcoins", [this] { SetTimeIfGotcoins(); });
}

// Both parts are rounded down: 125.7 gives floor(2.095) = 2 minutes and floor(5.7) = 5 seconds, so
// "02:05".
std::string TimeManaging::format(float seconds) {
  int minutes = int(std::floor(seconds / 60));
  int secs = int(std::floor(std::fmod(seconds, 60.f)));
  return twoDigits(minutes) + ":" + twoDigits(secs);
}

bool TimeManaging::isPopupTimer() const { return go().name == names::TextEgg; }

void TimeManaging::onEnable() {
  if (isPopupTimer() && timeCount > kEndAt && VideoAd) VideoAd->setActive(true);
}

void TimeManaging::start() { Timer.reset(get<eng::Text>()); }

eng::Text* TimeManaging::timer() {
  // Looked up again while the reference is empty, so a caller that comes before start() still
  // finds the text.
  if (!Timer) Timer.reset(get<eng::Text>());
  return Timer.get();
}

void TimeManaging::setTime() { timerS = true; }

void TimeManaging::SetTimeIfGotcoins() {
  if (eng::Text* t = timer()) t->setText("");
}

void TimeManaging::update() {
  if (!timerS) return;
  if (timeCount > kEndAt) {
    timeCount -= eng::engine().time().deltaTime;
    if (eng::Text* t = timer()) t->setText(format(timeCount));
    return;
  }
  finish();
}

void TimeManaging::finish() {
  // Cleared before anything else, because the popup branch returns early and update() would
  // otherwise finish again on the next frame.
  timerS = false;
  eng::log::info(go().name);
  if (abc) abc->play();
  if (isPopupTimer()) {
    eng::log::info("Check1");
    Scene2* scene = Scene2::Instance.get();
    if (!scene) return eng::log::error("TimeManaging: no claw scene controller for the popup timer");
    claw::setActive(scene->RewardedPopUp_TimerSlot, false);
    claw::setInteractable(scene->coinsCollection_btn.get(), true);
    return;
  }
  if (auto* anim = Eggtransformation ? Eggtransformation->get<eng::Animator>() : nullptr) anim->play("eggtimer");
  if (eng::Text* t = timer()) t->setText("Ready");
}

}  // namespace game
