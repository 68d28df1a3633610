// Values the game keeps for one run, such as its named singletons (Scene2::Instance,
// SoundManager::instance) and their counters. The object is only a key: each Engine holds
// its own value, made from the initial one on first use and freed with that engine, so a
// new run (a new engine) starts afresh and two runtimes never share one.
//
//   static const eng::Single<Scene2> Instance;           // Instance.reset(this), Instance->...
//   static inline const eng::PerEngine<int> counter{0};  // counter += 1
#pragma once
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/engine.h"
#include "engine/handle.h"

namespace eng {

template <class T>
class PerEngine {
 public:
  constexpr PerEngine() = default;
  constexpr explicit PerEngine(T initial) : initial_(std::move(initial)) {}
  PerEngine(const PerEngine&) = delete;
  PerEngine& operator=(const PerEngine&) = delete;

  T& get() const {
    if constexpr (std::is_copy_constructible_v<T>)
      return Engine::current().perEngine<T>(this, [this] { return std::make_unique<T>(initial_); });
    else
      return Engine::current().perEngine<T>(this, [] { return std::make_unique<T>(); });
  }
  operator T&() const { return get(); }
  const PerEngine& operator=(T v) const {
    get() = std::move(v);
    return *this;
  }

 private:
  T initial_{};
};

// A handle to the game's one object of a kind in the current run; reads null once that
// object is destroyed (an eng::Ref held by the engine).
template <class T>
class Single {
 public:
  constexpr Single() = default;
  Single(const Single&) = delete;
  Single& operator=(const Single&) = delete;

  Ref<T>& ref() const { return value_.get(); }
  T* get() const { return ref().get(); }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  void reset(T* p = nullptr) const { ref().reset(p); }
  const Single& operator=(T* p) const {
    reset(p);
    return *this;
  }

 private:
  PerEngine<Ref<T>> value_;
};

}  // namespace eng
