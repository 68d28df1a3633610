#include "sdk/house/scheduler.h"

#include <algorithm>
#include <limits>

#include "engine/threads.h"
#include "engine/runtime.h"

namespace sdk::house {

namespace {
constexpr double kNever = std::numeric_limits<double>::infinity();
}

Scheduler::Scheduler() : nextDue_(kNever) {}

Scheduler::~Scheduler() { stop(); }

void Scheduler::post(On on, double delay, Task task) {
  std::lock_guard lock(mutex_);
  if (stopping_) return;
  double due = now_.load() + std::max(0.0, delay);
  timed_.push_back({due, seq_++, on, std::move(task)});
  if (due < nextDue_.load()) nextDue_.store(due);
}

void Scheduler::tick(double now) {
  now_.store(now);
  if (nextDue_.load() > now + 1e-9) return;  // nothing due yet
  std::vector<Timed> due;
  {
    std::lock_guard lock(mutex_);
    auto isDue = [now](const Timed& t) { return !(t.due > now + 1e-9); };
    if (std::none_of(timed_.begin(), timed_.end(), isDue)) return;
    // Tasks posted while this tick runs wait for the next one.
    auto split = std::stable_partition(timed_.begin(), timed_.end(),
                                       [now](const Timed& t) { return t.due > now + 1e-9; });
    due.assign(std::make_move_iterator(split), std::make_move_iterator(timed_.end()));
    timed_.erase(split, timed_.end());
    double next = kNever;
    for (const Timed& t : timed_) next = std::min(next, t.due);
    nextDue_.store(next);
  }
  std::sort(due.begin(), due.end(),
            [](const Timed& a, const Timed& b) { return a.due != b.due ? a.due < b.due : a.seq < b.seq; });
  for (Timed& t : due) {
    if (!t.task) continue;
    if (t.on == On::Main) t.task();
    else runOnWorker(std::move(t.task));
  }
}

void Scheduler::runOnWorker(Task task) {
  if constexpr (!eng::kThreads) {
    // No worker in this build: the task runs here, exactly where the worker would have.
    {
      std::lock_guard lock(mutex_);
      if (stopping_) return;
    }
    eng::WorkerScope worker;
    if (task) task();
    return;
  }
  std::unique_lock lock(mutex_);
  if (stopping_) return;
  if (!thread_.joinable()) thread_ = std::thread(eng::onThisRuntime([this] { workerLoop(); }));
  work_.push_back(std::move(task));
  wake_.notify_one();
  idle_.wait(lock, [this] { return work_.empty() && !busy_; });
}

void Scheduler::workerLoop() {
  eng::WorkerScope worker;
  // Every task here runs while tick waits for it.
  eng::LockstepScope lockstep;
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !work_.empty(); });
    if (work_.empty()) break;  // stopping with nothing left
    Task t = std::move(work_.front());
    work_.pop_front();
    busy_ = true;
    lock.unlock();
    if (t) t();
    t = nullptr;  // captured state goes before the scheduler looks idle
    lock.lock();
    busy_ = false;
    if (work_.empty()) idle_.notify_all();
  }
  busy_ = false;
  idle_.notify_all();
}

void Scheduler::settle() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return work_.empty() && !busy_; });
}

void Scheduler::stop() {
  std::deque<Task> dropWork;
  std::vector<Timed> dropTimed;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    dropWork.swap(work_);  // released outside the lock: captures may post on the way out
    dropTimed.swap(timed_);
    nextDue_.store(kNever);
  }
  wake_.notify_all();
  if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

}  // namespace sdk::house
