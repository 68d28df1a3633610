// The job executor: every piece of parallel work (rasterising, clip rendering, scene
// parsing, the sound device's open) runs on its fixed pool of worker threads, one fewer than
// the machine has cores (at least one, at most kMaxWorkers), started on the first job.
//
// Without threads (eng::kThreads false) a job runs on the caller inside submit() and
// forEach() runs its body there in order: callers submit at the point of the frame where
// the threaded build joins the job, so results come at the same game times.
//
//   auto done = eng::executor().submit([] { return render(recipe); });   // std::future
//   eng::executor().forEach(jobs.size(), [&](size_t i) { raster(jobs[i]); });
//
// A page has no thread but its own: there a job made of pieces (submitSteps) can be taken a
// few pieces a frame (setSliceBudget, runSlices), so no frame holds the page for all of it.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <vector>

#include "engine/threads.h"

namespace eng {

class Runtime;

class Executor {
 public:
  static constexpr unsigned kMaxWorkers = 8;
  using Job = std::function<void()>;

  // workers 0: sized to the machine. The jobs run with the runtime current here (none: none).
  explicit Executor(unsigned workers = 0);
  // Runs the jobs still queued, then joins the workers.
  ~Executor();
  Executor(const Executor&) = delete;
  Executor& operator=(const Executor&) = delete;

  // Any thread. f runs once on a worker (on the caller without threads); its result or
  // exception comes through the future.
  template <class F>
  auto submit(F f) -> std::future<std::invoke_result_t<F&>> {
    using R = std::invoke_result_t<F&>;
    auto task = std::make_shared<std::packaged_task<R()>>(std::move(f));
    std::future<R> out = task->get_future();
    post([task] { (*task)(); });
    return out;
  }

  // A job in pieces: each call of f does one and returns the result once there is one
  // (a std::optional). With threads it runs through on a worker. Without, it runs through on
  // the caller inside submitSteps, unless pieces are taken across frames (setSliceBudget):
  // then runSlices() runs them, and a caller that must wait for the result calls
  // finishSlices() first.
  template <class F>
  auto submitSteps(F f) -> std::future<typename std::invoke_result_t<F&>::value_type> {
    using R = typename std::invoke_result_t<F&>::value_type;
    if (kThreads || sliceBudgetMs_ <= 0)
      return submit([f = std::move(f)]() mutable -> R {
        for (;;)
          if (auto r = f()) return std::move(*r);
      });
    auto done = std::make_shared<std::promise<R>>();
    std::future<R> out = done->get_future();
    slices_.push_back([done, f = std::move(f)]() mutable {
      try {
        auto r = f();
        if (r) done->set_value(std::move(*r));
        return bool(r);
      } catch (...) {
        done->set_exception(std::current_exception());
        return true;
      }
    });
    return out;
  }
  // Without threads: submitSteps jobs from now on are left to runSlices(), which takes their
  // pieces for about budgetMs a call (0: they run through at once). Main thread only.
  void setSliceBudget(double budgetMs) { sliceBudgetMs_ = budgetMs; }
  // Pieces of the jobs left, oldest job first, until the budget is spent (at least one);
  // true while some are left.
  bool runSlices();
  // Every job left, run through.
  void finishSlices();

  // body(0) ... body(n - 1), spread over the workers and the calling thread; returns when
  // every call has returned. Calls may run in any order and at once: body must allow that.
  void forEach(size_t n, const std::function<void(size_t)>& body);

  // The pool's size: worker threads once the first job came (0 without threads).
  unsigned workers() const { return size_; }
  // True on one of this executor's workers.
  bool onWorker() const;

 private:
  void post(Job job);
  void start();  // with mutex_ held
  void workerLoop();

  std::atomic<unsigned> size_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> queue_;
  std::vector<std::thread> threads_;
  bool stopping_ = false;
  Runtime* runtime_;  // current on every worker
  // Without threads: jobs in pieces (a piece returns true once its job is done).
  double sliceBudgetMs_ = 0;
  std::deque<std::function<bool()>> slices_;
};

// The current runtime's executor, made on its first job and destroyed with the runtime: what
// is queued runs then, so a job may only use runtime state made before the executor (or be
// waited for by its owner before the runtime goes).
Executor& executor();

}  // namespace eng
