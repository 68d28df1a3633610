// Timed work for the stand-ins. Time is the engine's real (unscaled) time, handed in by the
// main thread each frame. A task runs either on the main thread (inside tick) or on this
// scheduler's own worker thread; either way it runs at the tick where its time is due, and
// tick returns only once the worker has finished it. So a simulated latency is a span of
// game time, and a headless run gives the same results whatever the operating system does.
// A build without threads (eng::kThreads) runs worker tasks inside tick as well.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sdk::house {

class Scheduler {
 public:
  enum class On { Main, Worker };
  using Task = std::function<void()>;

  Scheduler();
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // Any thread. The task runs at the first tick at least delay seconds from the last tick's
  // time, and never inside the call that posted it.
  void post(On on, double delay, Task task);
  // Main thread: runs the due tasks in due order, main ones inline, worker ones on the
  // worker (waiting for each to finish).
  void tick(double now);
  // Blocks until the worker has nothing queued or running.
  void settle();
  // Joins the worker; later posts are dropped.
  void stop();

 private:
  struct Timed {
    double due;
    uint64_t seq;
    On on;
    Task task;
  };
  void workerLoop();
  void runOnWorker(Task task);

  std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::atomic<double> now_{0};
  // The earliest due time in timed_ (infinity when empty): a tick before it takes no lock.
  std::atomic<double> nextDue_;
  uint64_t seq_ = 0;
  std::vector<Timed> timed_;
  std::deque<Task> work_;
  bool busy_ = false, stopping_ = false;
  std::thread thread_;  // started on the first worker task
};

}  // namespace sdk::house
