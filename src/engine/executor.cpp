#include "engine/executor.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <system_error>

#include "engine/runtime.h"

namespace eng {
namespace {
thread_local const Executor* t_worker = nullptr;

unsigned machineWorkers() {
  unsigned cores = std::thread::hardware_concurrency();
  // The calling thread works too (forEach) or waits: one core is its.
  return std::clamp(cores > 1 ? cores - 1 : 1u, 1u, Executor::kMaxWorkers);
}
}  // namespace

Executor::Executor(unsigned workers)
    : size_(kThreads ? (workers ? workers : machineWorkers()) : 0), runtime_(Runtime::currentOrNull()) {}

Executor::~Executor() {
  finishSlices();
  std::vector<std::thread> threads;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    threads.swap(threads_);
  }
  wake_.notify_all();
  for (std::thread& t : threads) t.join();
}

bool Executor::onWorker() const { return t_worker == this; }

void Executor::start() {
  while (threads_.size() < size_) {
    try {
      threads_.emplace_back([this] { workerLoop(); });
    } catch (const std::system_error&) {  // no more threads to be had: the pool is smaller
      size_ = unsigned(threads_.size());
    }
  }
}

void Executor::post(Job job) {
  if constexpr (kThreads) {
    std::unique_lock lock(mutex_);
    if (!stopping_) {
      if (threads_.empty()) start();
      if (!threads_.empty()) {
        queue_.push_back(std::move(job));
        lock.unlock();
        wake_.notify_one();
        return;
      }
    }
  }
  job();  // no worker: the caller runs it, here and now
}

void Executor::workerLoop() {
  t_worker = this;
  Runtime::Bind bind(runtime_);  // jobs use the state of the runtime that owns the pool
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (queue_.empty()) return;  // stopping, with every queued job run
    Job job = std::move(queue_.front());
    queue_.pop_front();
    lock.unlock();
    job();
    job = nullptr;  // what it captured goes before the next wait
    lock.lock();
  }
}

void Executor::forEach(size_t n, const std::function<void(size_t)>& body) {
  if (n == 0) return;
  unsigned helpers = unsigned(std::min<size_t>(n - 1, size_));
  if (helpers == 0 || onWorker()) {  // a worker waiting for other workers could wait for itself
    for (size_t i = 0; i < n; ++i) body(i);
    return;
  }
  // Helpers that start once the calls are all taken leave body alone: forEach may have returned.
  struct Shared {
    std::atomic<size_t> next{0};
    size_t n;
    const std::function<void(size_t)>* body;
    std::mutex mutex;
    std::condition_variable idle;
    int running = 0;
    bool closed = false;
  };
  auto shared = std::make_shared<Shared>();
  shared->n = n;
  shared->body = &body;
  auto take = [](Shared& s) {
    for (size_t i; (i = s.next++) < s.n;) (*s.body)(i);
  };
  for (unsigned h = 0; h < helpers; ++h)
    post([shared, take] {
      {
        std::lock_guard lock(shared->mutex);
        if (shared->closed) return;
        ++shared->running;
      }
      take(*shared);
      std::lock_guard lock(shared->mutex);
      if (--shared->running == 0) shared->idle.notify_all();
    });
  take(*shared);
  std::unique_lock lock(shared->mutex);
  shared->closed = true;
  shared->idle.wait(lock, [&] { return shared->running == 0; });
}

bool Executor::runSlices() {
  auto until = std::chrono::steady_clock::now() + std::chrono::duration<double, std::milli>(sliceBudgetMs_);
  while (!slices_.empty()) {
    if (slices_.front()()) slices_.pop_front();
    if (std::chrono::steady_clock::now() >= until) break;
  }
  return !slices_.empty();
}

void Executor::finishSlices() {
  while (!slices_.empty())
    if (slices_.front()()) slices_.pop_front();
}

Executor& executor() { return runtime().get<Executor>(); }

}  // namespace eng
