// Resumable routines (C++20 coroutines) with timed waits.
//   Routine countdown(float d) { co_await Wait{d}; spawn(); }
//   startRoutine(countdown(0.03f));
// A routine starts running inside startRoutine() up to its first wait, and is resumed by
// the engine after the frame's updates once its wait has passed (game time).
#pragma once
#include "engine/coroutine.h"
#include <exception>
#include <utility>

namespace eng {

class Routine {
 public:
  struct promise_type {
    double resumeAt = 0;   // game time at which the wait ends
    long long waitFrame = 0;  // frame in which the wait began: resumes on a later one
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      reset();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  ~Routine() { reset(); }

  bool done() const { return !h_ || h_.done(); }
  Handle handle() const { return h_; }
  void reset() {
    if (h_) h_.destroy();
    h_ = {};
  }

 private:
  Handle h_;
};

// Waits this many seconds of game time (at least until the next frame).
struct Wait {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

// Waits until the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

}  // namespace eng
