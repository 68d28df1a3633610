#include "sdk/house/scheduler.h"

#include <algorithm>

#include "engine/threads.h"

namespace sdk::house {

void Scheduler::post(double delay, Task task) {
  eng::assertMainThread("sdk::house::Scheduler::post");
  if (stopping_) return;
  double due = now_ + std::max(0.0, delay);
  timed_.push_back({due, seq_++, std::move(task)});
  nextDue_ = std::min(nextDue_, due);
}

void Scheduler::tick(double now) {
  now_ = now;
  if (nextDue_ > now + 1e-9) return;  // nothing due yet
  // Tasks posted while this tick runs wait for the next one.
  auto split = std::stable_partition(timed_.begin(), timed_.end(), [now](const Timed& t) { return t.due > now + 1e-9; });
  std::vector<Timed> due(std::make_move_iterator(split), std::make_move_iterator(timed_.end()));
  timed_.erase(split, timed_.end());
  nextDue_ = std::numeric_limits<double>::infinity();
  for (const Timed& t : timed_) nextDue_ = std::min(nextDue_, t.due);
  std::sort(due.begin(), due.end(),
            [](const Timed& a, const Timed& b) { return a.due != b.due ? a.due < b.due : a.seq < b.seq; });
  for (Timed& t : due) {
    if (stopping_) return;
    if (t.task) t.task();
  }
}

void Scheduler::stop() {
  stopping_ = true;
  std::vector<Timed> drop;
  drop.swap(timed_);  // freed here: a capture's destructor may post, which is refused now
  nextDue_ = std::numeric_limits<double>::infinity();
}

}  // namespace sdk::house
