// Whether this build starts threads of its own. With CMake's CLAWHATCH_THREADS off (the
// browser build) the work done on workers elsewhere runs on the calling thread instead, at
// the same point of the frame, so the game sees the same results at the same game times.
#pragma once

#ifndef CLAWHATCH_THREADS
#define CLAWHATCH_THREADS 1
#endif

namespace eng {
inline constexpr bool kThreads = CLAWHATCH_THREADS != 0;

// True while worker work runs on this thread: on a worker, or without threads inside the
// task run in its place. Readers that keep to the main thread's own log lines ask this.
inline thread_local bool t_onWorker = false;
inline bool onWorker() { return t_onWorker; }
// Marks the current thread as doing worker work while it lives.
class WorkerScope {
 public:
  WorkerScope() : was_(t_onWorker) { t_onWorker = true; }
  ~WorkerScope() { t_onWorker = was_; }
  WorkerScope(const WorkerScope&) = delete;
  WorkerScope& operator=(const WorkerScope&) = delete;

 private:
  bool was_;
};
}  // namespace eng
