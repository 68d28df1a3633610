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

// The thread game state belongs to: the process's main thread (the one that ran static
// initialisation), or a stand-in's worker task, which runs while the main thread waits for
// it (sdk/house/scheduler.h). State only that thread touches takes no lock; its functions
// call assertMainThread instead.
bool onMainThread();
// Marks the current thread as running a task the main thread waits for, while it lives.
class LockstepScope {
 public:
  LockstepScope() : was_(t_lockstep) { t_lockstep = true; }
  ~LockstepScope() { t_lockstep = was_; }
  LockstepScope(const LockstepScope&) = delete;
  LockstepScope& operator=(const LockstepScope&) = delete;

 private:
  inline static thread_local bool t_lockstep = false;
  bool was_;
  friend bool onMainThread();
};
// Checks the caller is on the main thread (or a lockstep task). Off it: one [error] line
// naming `what`, once per `what` (a string literal), and the process aborts when the checks
// are fatal. Cheap enough to stay in every build: a fault of this kind shows at random, so it
// must not depend on a debug build.
void assertMainThread(const char* what);
// Tests make a failed check abort, so it cannot pass unseen.
void setThreadChecksFatal(bool fatal);
}  // namespace eng
