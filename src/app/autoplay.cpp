/*
 * Plays the game by feeding pointer events into the engine's input queue, paced by game time.
 * start() takes one decision, queues its press and chooses the path: a tap is released on the next
 * frame, a steer moves to the lean point, holds and then releases. beforeFrame() walks that path
 * at most one event per call, settles, and asks the observer again only when idle. checkTakeOver()
 * clears active_, and nothing sets it again, so the driver then stays silent.
 */
#include "app/autoplay.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/engine.h"
#include "engine/log.h"
#include "game/state/GameManager.h"

namespace app {
namespace {
constexpr double kAfterTap = 0.35;     // game seconds for the scene to answer a tap
constexpr double kAfterSteer = 0.8;    // the claw coasts to a stop
constexpr double kIdlePoll = 0.1;      // nothing to do: look again
constexpr double kAfterLoad = 0.5;     // a new scene settles
constexpr double kMaxHold = 6;         // the longest lean on the handle
constexpr double kStatusEvery = 600;   // game seconds between status lines
constexpr int kStuckAfter = 40;        // the same decision this many times in a row

std::string seconds(double t) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", t);
  return buf;
}
}  // namespace

namespace {
int64_t statusKb(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  // The colon makes the match cover the whole field name, so a longer name with the same beginning
  // is passed over.
  const std::string want = std::string(field) + ":";
  while (std::getline(in, line))
    if (line.rfind(want, 0) == 0) {
      std::istringstream ss(line.substr(want.size()));
      int64_t kb = 0;
      ss >> kb;
      return kb;
    }
  return 0;
}
}  // namespace

int64_t Autoplay::residentKb() { return statusKb("VmRSS"); }
int64_t Autoplay::peakResidentKb() { return statusKb("VmHWM"); }

std::string Autoplay::summary(eng::Engine& e) const {
  return "autoplay: status at " + seconds(e.time().realTime) + " s: drops " + std::to_string(stats_.drops) +
         ", eggs " + std::to_string(stats_.eggs) + ", machines " + std::to_string(stats_.machines) + ", coins " +
         std::to_string(game::GameManager::Instance().Coins) + ", rss " + std::to_string(residentKb()) + " kB, peak " + std::to_string(peakResidentKb()) + " kB";
}

void Autoplay::checkTakeOver(eng::Engine& e, size_t from) {
  if (!active_) return;
  // The driver's own presses go through this same queue, so `from` must be taken after they are
  // pushed, or the driver would stop itself. Moves and releases do not count as a takeover.
  const auto& q = e.input().queued();
  for (size_t i = from; i < q.size(); ++i) {
    auto t = q[i].type;
    if (t == eng::InputEvent::Down || t == eng::InputEvent::KeyDown || t == eng::InputEvent::Back) {
      active_ = false;
      eng::log::info("autoplay: a player took over");
      return;
    }
  }
}

void Autoplay::start(eng::Engine& e, game::autoplay::Plan plan, double now) {
  ++stats_.decisions;
  stats_.lastDecision = now;
  using C = game::autoplay::Plan::Counts;
  if (plan.counts == C::Drop) ++stats_.drops;
  if (plan.counts == C::Collect) ++stats_.eggs;
  if (plan.counts == C::NextMachine) ++stats_.machines;
  // Compared before last_ is overwritten. The first of a run counts 0, so the error below comes at
  // the 41st equal decision, and once per run because the test is for equality.
  repeats_ = plan.what == last_ ? repeats_ + 1 : 0;
  last_ = plan.what;
  eng::log::info("autoplay: at " + seconds(now) + " s: " + plan.what);
  if (repeats_ == kStuckAfter) eng::log::error("autoplay: stuck: \"" + plan.what + "\" changed nothing");
  plan_ = std::move(plan);
  e.input().push({eng::InputEvent::Down, plan_.at});
  phase_ = plan_.kind == game::autoplay::Plan::Kind::Steer ? Phase::Lean : Phase::Release;
  holdStart_ = now;
}

void Autoplay::beforeFrame(eng::Engine& e) {
  if (!active_) return;
  const double now = e.time().realTime;
  if (now >= nextStatus_) {
    eng::log::info(summary(e));
    // Stepping from the old mark keeps the lines on multiples of 600 s instead of drifting with
    // the frame times.
    nextStatus_ += kStatusEvery;
  }
  eng::Input& in = e.input();
  switch (phase_) {
    case Phase::Release:
      in.push({eng::InputEvent::Up, plan_.at});
      phase_ = Phase::Settle;
      phaseEnd_ = now + kAfterTap;
      return;
    case Phase::Lean:
      in.push({eng::InputEvent::Move, plan_.lean});
      phase_ = Phase::Hold;
      return;
    case Phase::Hold:
      // Whichever comes first ends the hold. Pressed at 10 s with steerDone() still false, the
      // handle is let go on the first frame at or after 16 s.
      if (!observer_.steerDone(e, plan_) && now - holdStart_ < kMaxHold) return;
      in.push({eng::InputEvent::Up, plan_.lean});
      phase_ = Phase::Settle;
      phaseEnd_ = now + kAfterSteer;
      return;
    case Phase::Settle:
      if (now < phaseEnd_) return;
      phase_ = Phase::Idle;
      [[fallthrough]];
    case Phase::Idle:
      // The scene pointer is only compared, so an old one does no harm after its scene is gone.
      if (e.activeScene() != scene_) {
        // A scene that just loaded has not started yet: give it a moment.
        scene_ = e.activeScene();
        // The later wait wins: at 100 s with phaseEnd_ at 99.9 the next decision waits until
        // 100.5.
        phaseEnd_ = std::max(phaseEnd_, now + kAfterLoad);
      }
      if (now < phaseEnd_) return;
      if (auto plan = observer_.decide(e)) return start(e, std::move(*plan), now);
      phaseEnd_ = now + kIdlePoll;
      return;
  }
}

}  // namespace app
