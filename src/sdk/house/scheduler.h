// Timed work for the stand-ins: main-thread timers. Time is the engine's real (unscaled)
// time, handed in by the main thread each frame; a task runs inside the tick where its time
// is due, in due order (ties in posting order). So a simulated latency is a span of game
// time, and a headless run gives the same results whatever the operating system does.
// The SDK callbacks a real SDK may deliver on a thread of its own come from here too, on the
// main thread; the game's handlers for them are written for either.
#pragma once
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

namespace sdk::house {

class Scheduler {
 public:
  using Task = std::function<void()>;

  Scheduler() = default;
  ~Scheduler() { stop(); }
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // Main thread. The task runs at the first tick at least delay seconds from the last tick's
  // time, and never inside the call that posted it.
  void post(double delay, Task task);
  // Main thread: runs the due tasks in due order.
  void tick(double now);
  // Drops what is queued; later posts are dropped too.
  void stop();

 private:
  struct Timed {
    double due;
    uint64_t seq;
    Task task;
  };

  double now_ = 0;
  double nextDue_ = std::numeric_limits<double>::infinity();  // a tick before it does nothing
  uint64_t seq_ = 0;
  std::vector<Timed> timed_;
  bool stopping_ = false;
};

}  // namespace sdk::house
