// Components: behaviour attached to a GameObject, driven by the engine's lifecycle.
//   created -> awake -> onEnable -> start (before the first update) -> update / fixedUpdate /
//   lateUpdate -> onDisable -> onDestroy. Plus trigger contacts and application pause.
#pragma once
#include <bit>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/fields.h"
#include "engine/handle.h"
#include "engine/object.h"
#include "engine/routine.h"

namespace eng {

class Collider2D;
struct OpTable;

// Declares the type name used by scene files and the registry.
// It also tells the engine which per-frame hooks the type overrides, so the frame calls
// update, fixedUpdate and lateUpdate only on components that have them.
#define ENG_COMPONENT(Type)                                                                    \
 public:                                                                                       \
  static constexpr const char* kTypeName = #Type;                                              \
  const char* typeName() const override { return kTypeName; }                                  \
  unsigned frameHooks() const override {                                                       \
    return ::eng::Component::overriddenHooks<decltype(&Type::update), decltype(&Type::fixedUpdate), \
                                             decltype(&Type::lateUpdate)>();                   \
  }                                                                                            \
                                                                                               \
 private:

class Component {
 public:
  Component();
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  virtual const char* typeName() const = 0;
  // Which of update / fixedUpdate / lateUpdate the type overrides (ENG_COMPONENT fills it in;
  // a type without the macro is called for all three).
  enum FrameHook : unsigned { kUpdate = 1, kFixedUpdate = 2, kLateUpdate = 4, kAllFrameHooks = 7 };
  static constexpr FrameHook kFrameHooks[] = {kUpdate, kFixedUpdate, kLateUpdate};
  // Where a hook's bit stands: the engine's list of components called for it.
  static constexpr int hookIndex(FrameHook h) { return std::countr_zero(unsigned(h)); }
  virtual unsigned frameHooks() const { return kAllFrameHooks; }
  template <class U, class F, class L>
  static constexpr unsigned overriddenHooks() {
    using Base = void (Component::*)();
    return (std::is_same_v<U, Base> ? 0u : unsigned(kUpdate)) | (std::is_same_v<F, Base> ? 0u : unsigned(kFixedUpdate)) |
           (std::is_same_v<L, Base> ? 0u : unsigned(kLateUpdate));
  }
  // Fields filled by scene data, and operations callable by name.
  virtual void describe(Fields&) {}
  // Checked once a scene or prefab has filled the fields: false and why for values the
  // component cannot work with (the load then fails with that reason).
  virtual bool validate(std::string& /*why*/) const { return true; }

  GameObject* gameObject() const { return object_; }
  GameObject& go() const { return *object_; }
  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  bool isActiveAndEnabled() const;
  template <class T>
  T* get() const { return object_ ? object_->get<T>() : nullptr; }

  // Calls a described operation by name after delay seconds of game time.
  void invoke(std::string_view op, float delay);
  void cancelInvoke();                  // every pending call of this component
  void cancelInvoke(std::string_view op);
  bool isInvoking(std::string_view op) const;
  // Runs an operation by name now. False (and an error line) when there is none.
  bool call(std::string_view op);
  bool call(std::string_view op, int arg);
  bool call(std::string_view op, float arg);
  bool call(std::string_view op, const std::string& arg);
  bool hasOp(std::string_view op) const;
  const OpTable& ops() const;

  // Resumable routines; all of a component's routines stop together.
  void startRoutine(Routine r);
  void stopAllRoutines();
  int runningRoutines() const;

  const LifeToken& lifeToken() const { return life_; }
  bool started() const { return started_; }

 protected:
  virtual void awake() {}
  virtual void onEnable() {}
  virtual void start() {}
  virtual void update() {}
  virtual void fixedUpdate() {}
  virtual void lateUpdate() {}
  virtual void onDisable() {}
  virtual void onDestroy() {}

 public:
  // Engine-driven callbacks that other engine modules deliver.
  virtual void onTriggerEnter2D(Collider2D&) {}
  virtual void onTriggerExit2D(Collider2D&) {}
  virtual void onApplicationPause(bool /*paused*/) {}

 private:
  friend class Engine;
  friend class GameObject;
  GameObject* object_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool enableCalled_ = false;  // onEnable ran without a matching onDisable
  bool destroyed_ = false;
  int liveSlot_ = -1;  // index in the engine's list of awoken components
  int hookSlot_[std::size(kFrameHooks)] = {-1, -1, -1};  // index in the engine's update / fixedUpdate / lateUpdate lists
  mutable std::unique_ptr<OpTable> ops_;
  LifeToken life_ = makeLifeToken();
};

// The operations a component described, by name.
struct OpTable {
  struct Entry {
    std::function<void()> none;
    std::function<void(int)> withInt;
    std::function<void(float)> withFloat;
    std::function<void(const std::string&)> withString;
  };
  std::vector<std::pair<std::string, Entry>> entries;
  const Entry* find(std::string_view name) const {
    for (auto& [n, e] : entries)
      if (n == name) return &e;
    return nullptr;
  }
};

}  // namespace eng
