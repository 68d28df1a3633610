// `--autoplay`: the game plays itself. The observer (game/autoplay) decides; this driver turns
// each decision into the pointer events a player's finger makes (press, hold, lean, release)
// and logs one "autoplay: ..." line per decision. Headless it is the soak driver; in a window
// it is an attract mode that ends the moment a real press or key arrives.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "game/autoplay/AutoplayObserver.h"

namespace eng {
class Engine;
}

namespace app {

class Autoplay {
 public:
  struct Stats {
    int decisions = 0, drops = 0, eggs = 0, machines = 0;
    double lastDecision = 0;  // game seconds
  };

  // Pushes this frame's pointer events; call once before each engine frame.
  void beforeFrame(eng::Engine& e);
  // A player's own press or key (queued since `from`) ends the attract mode.
  void checkTakeOver(eng::Engine& e, size_t from);
  bool active() const { return active_; }
  const Stats& stats() const { return stats_; }
  // One summary line, also logged every ten game minutes.
  std::string summary(eng::Engine& e) const;

  // Resident memory of this process in kB (0 where /proc is missing).
  static int64_t residentKb();
  static int64_t peakResidentKb();

 private:
  enum class Phase { Idle, Release, Lean, Hold, Settle };
  void start(eng::Engine& e, game::autoplay::Plan plan, double now);

  game::autoplay::Observer observer_;
  bool active_ = true;
  Phase phase_ = Phase::Idle;
  game::autoplay::Plan plan_;
  double phaseEnd_ = 0, holdStart_ = 0, nextStatus_ = 600;
  std::string last_;
  const void* scene_ = nullptr;  // the active scene when last looked at
  int repeats_ = 0;
  Stats stats_;
};

}  // namespace app
