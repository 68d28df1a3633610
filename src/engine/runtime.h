// The runtime: what the engine, the stand-ins and the app keep for the life of a run of
// the process (the save, the log, the notice, device services, caches, registries,
// factories, settings). main(), the browser's entry and each test make one; a new run of
// the game is a new Engine on the same runtime, a test is a new runtime.
//
// A runtime is current on the thread that made it until it is destroyed; Runtime::Bind
// makes another current for a scope (a worker thread, a test stepping two runtimes).
// Modules keep their state in a slot: `runtime().get<MyState>()` makes it on first use
// and it lives until the runtime goes (the last made is destroyed first).
#pragma once
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

namespace eng {

class Engine;

class Runtime {
 public:
  Runtime();  // current on this thread from now on
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  static Runtime& current();         // asserts there is one
  static Runtime* currentOrNull();

  // Makes a runtime current on this thread for the scope (the previous one after it).
  class Bind {
   public:
    explicit Bind(Runtime& r);
    explicit Bind(Runtime* r);  // null: no runtime for the scope
    ~Bind();
    Bind(const Bind&) = delete;
    Bind& operator=(const Bind&) = delete;

   private:
    Runtime* previous_;
  };

  template <class T>
  T& get() {
    const size_t id = slotId<T>();
    void* p = slots_[id].load(std::memory_order_acquire);
    if (!p) p = make(id, [] { return static_cast<void*>(new T()); }, [](void* q) { delete static_cast<T*>(q); });
    return *static_cast<T*>(p);
  }

  // The engine components reach (Engine::current()): the newest live one.
  Engine* engine = nullptr;
  // Changes that can change what a search by name finds (TreeChanges), and moves of the
  // objects a physics world follows (GameObject::followedMoves): main thread only.
  uint64_t treeChanges = 0;
  unsigned followedMoves = 0;

  static constexpr size_t kMaxSlots = 64;

 private:
  using Maker = void* (*)();
  using Destroyer = void (*)(void*);
  static size_t nextSlotId();
  template <class T>
  static size_t slotId() {
    static const size_t id = nextSlotId();
    return id;
  }
  void* make(size_t id, Maker maker, Destroyer destroyer);

  std::recursive_mutex mutex_;  // making a slot; a state's constructor may reach another
  std::array<std::atomic<void*>, kMaxSlots> slots_{};
  std::vector<std::pair<size_t, Destroyer>> made_;  // in the order made
  Runtime* previous_;
};

inline Runtime& runtime() { return Runtime::current(); }

// f, to run on another thread with the calling thread's runtime current there.
template <class F>
auto onThisRuntime(F f) {
  return [rt = &Runtime::current(), f = std::move(f)](auto&&... args) mutable -> decltype(auto) {
    Runtime::Bind bind(*rt);
    return f(std::forward<decltype(args)>(args)...);
  };
}

}  // namespace eng
