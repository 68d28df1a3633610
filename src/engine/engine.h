// The scene runtime: scenes and the build list, object lookup, instantiate/destroy,
// the frame loop (fixed physics step with an accumulator), timed calls and routines.
// One Engine is current at a time; components reach it through Engine::current().
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/component.h"
#include "engine/input.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/random.h"
#include "engine/routine.h"
#include "engine/time.h"
#include "engine/tween.h"

namespace eng {

class Runtime;

class Component;
class Camera;
class DrawList;
class Platform;

class Scene {
 public:
  std::string name;
  int buildIndex = -1;
  std::string file;
  std::vector<std::unique_ptr<GameObject>> roots;
  bool kept = false;  // the scene that holds objects kept across loads
};

struct SceneEntry {
  std::string name;
  std::string file;  // relative to the asset root
};

// Engine modules (physics, UI, drawing, audio) hook into the frame through this.
class Subsystem {
 public:
  virtual ~Subsystem() = default;
  virtual void beforeUpdate() {}       // after input, before component updates (UI events)
  virtual void fixedStep(float) {}     // after components' fixedUpdate
  virtual void afterUpdate(float) {}   // after updates, routines and tweens (animation)
  virtual void endOfFrame() {}         // after destroys and scene loads
  virtual void heldFrame() {}          // a frame the game holds still in (the phone turned away)
  // Appends this module's draw commands, in screen pixels, whenever a frame is drawn.
  virtual void draw(DrawList&) {}
  virtual int order() const { return 0; }  // lower runs first
};

struct LoadError {
  std::string message;  // "file: object/path: what is wrong"
};

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& current();
  static Engine* currentOrNull();
  // The runtime this engine was made on.
  Runtime& runtime() const { return runtime_; }

  // --- configuration
  void setAssetRoot(std::string dir) { assetRoot_ = std::move(dir); }
  const std::string& assetRoot() const { return assetRoot_; }
  std::string assetPath(std::string_view relative) const;
  void setBuildList(std::vector<SceneEntry> list) { buildList_ = std::move(list); }
  const std::vector<SceneEntry>& buildList() const { return buildList_; }
  // The scene a run opens when none is asked for (the build list's "start", else index 0).
  void setStartScene(std::string s) { startScene_ = std::move(s); }
  const std::string& startScene() const { return startScene_; }
  int sceneIndex(std::string_view name) const;  // -1 when not in the build list

  // --- scenes
  // Loads at once, replacing the open scenes (start-up and tests). Data errors are returned.
  std::optional<LoadError> loadSceneNow(std::string_view nameOrIndex);
  std::optional<LoadError> loadSceneFile(const std::string& path, std::string name, int buildIndex);
  // Requests a load at the end of this frame. Unknown scenes log an error and do nothing.
  void loadScene(std::string_view name);
  void loadScene(int buildIndex);
  Scene* activeScene() const { return active_; }
  const std::vector<std::unique_ptr<Scene>>& scenes() const { return scenes_; }
  // A data error met while loading a requested scene (the game exits on it).
  const std::optional<LoadError>& fatalError() const { return fatal_; }

  // --- objects
  GameObject* createObject(std::string name, GameObject* parent = nullptr);
  // Adopts a built tree at the top level of the active scene and brings it to life.
  GameObject* adopt(std::unique_ptr<GameObject> root, GameObject* parent = nullptr);
  // First object of that name in every loaded scene and the kept objects, depth first in file
  // order, inactive ones included. Answers are kept until the next tree change
  // (TreeChanges), so a repeated search is a map lookup.
  GameObject* find(std::string_view name) const;
  std::vector<GameObject*> findAll(std::string_view name) const;
  std::vector<GameObject*> findWithTag(std::string_view tag) const;
  // "Root/Child/2/Leaf": names from a scene root; a number picks a child by index.
  GameObject* findPath(std::string_view path) const;
  template <class T>
  T* findComponent(bool includeInactive = false) const {
    for (auto& s : scenes_)
      for (auto& r : s->roots)
        if (auto* t = r->getInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  // Copies an object (a scene object or a prefab template) with its children and components;
  // references inside the copy point into the copy.
  GameObject* instantiate(const GameObject& original, std::optional<Vec3> position = {},
                          std::optional<float> rotation = {}, GameObject* parent = nullptr);
  void destroy(GameObject* o, float delay = 0);  // at the end of the frame (or after delay)
  void destroy(Component* c);
  void destroyImmediate(GameObject* o);
  void destroyImmediate(Component* c);
  void dontDestroyOnLoad(GameObject* o);
  // Prefab templates by path under assets/prefabs ("eggs/regular1"); loaded once.
  GameObject* prefab(std::string_view name, std::string* error = nullptr);
  // Every object of every scene, depth first (handlers may change the tree: it is a snapshot).
  std::vector<GameObject*> allObjects() const;

  // --- the frame
  void frame(float realDt);
  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Input& input() { return input_; }
  Display& display() { return display_; }
  Random& random() { return random_; }
  Tweens& tweens() { return tweens_; }
  Camera* mainCamera() const;
  void setApplicationPaused(bool paused);
  bool applicationPaused() const { return paused_; }
  // While frozen (a full-screen advert is up) scenes do not advance; subsystems still run.
  void setFrozen(bool frozen) { frozen_ = frozen; }
  bool frozen() const { return frozen_; }
  void requestQuit() { quit_ = true; }
  bool quitRequested() const { return quit_; }
  // The save changed under the game (a backup restored): the app starts a new run over it
  // from the start-up scene after this frame, as a tap on the end screen does.
  void requestNewRun() { newRun_ = true; }
  bool newRunRequested() const { return newRun_; }
  bool headless() const { return headless_; }
  void setHeadless(bool h) { headless_ = h; }

  // A value kept for this engine's run (eng::PerEngine, eng::Single): made by make() on
  // first use, freed with the engine after its scenes.
  template <class T, class Make>
  T& perEngine(const void* key, Make make) {
    std::shared_ptr<void>& p = perEngine_[key];
    if (!p) p = std::shared_ptr<T>(make());
    return *static_cast<T*>(p.get());
  }

  // --- modules
  template <class T>
  T& subsystem() {
    auto it = subsystems_.find(typeid(T));
    if (it == subsystems_.end()) {
      auto owned = std::make_unique<T>(*this);
      T* raw = owned.get();
      subsystems_.emplace(typeid(T), std::move(owned));
      subsystemOrder_.push_back(raw);
      rebuildSubsystemOrder();
      subsystemsChanged_ = true;
      return *raw;
    }
    return static_cast<T&>(*it->second);
  }
  template <class T>
  T* findSubsystem() const {
    auto it = subsystems_.find(typeid(T));
    return it == subsystems_.end() ? nullptr : static_cast<T*>(it->second.get());
  }
  // Screen point of an object for scripted clicks: modules add locators (UI rectangles);
  // the fallback projects the world position through the main camera.
  using Locator = std::function<std::optional<Vec2>(GameObject&)>;
  void addScreenLocator(Locator l) { locators_.push_back(std::move(l)); }
  std::optional<Vec2> screenPointOf(GameObject& o);
  // The frame's draw list, sorted: the world's sprites through the main camera, then every
  // module's draw() in frame order, then the notice.
  void collectDrawList(DrawList& list);
  // Draws the current state to a PNG through the open platform (headless: its software
  // renderer). False when it cannot be written: with why set to the reason, or (without
  // why) an error line.
  bool screenshot(const std::string& path, std::string* why = nullptr);
  // The platform open on this engine (set by Platform::attach), or null.
  Platform* platform() const { return platform_; }

  // --- called by GameObject / Component
  void objectActivityChanged(GameObject& o, bool nowActive);
  void componentEnabledChanged(Component& c);
  void componentAdded(Component& c);
  void scheduleInvoke(Component& c, std::string name, float delay);
  void cancelInvokes(const Component& c, std::string_view name = {});
  bool isInvoking(const Component& c, std::string_view name) const;
  void addRoutine(Component& c, Routine r);
  void stopRoutines(const Component& c);
  int routineCount(const Component& c) const;
  // How many live components the frame calls for that hook.
  int hookedComponents(Component::FrameHook hook) const;

 private:
  GameObject* findUncached(std::string_view name) const;
  static constexpr size_t kFindCacheSize = 256;
  mutable std::map<std::string, GameObject*, std::less<>> findCache_;
  mutable uint64_t findCacheAt_ = 0;
  struct Invoke {
    Ref<Component> target;
    const Component* owner;
    std::string op;
    double at;
    uint64_t seq;
  };
  struct RoutineSlot {
    Ref<Component> owner;
    const Component* ownerRaw;
    Routine routine;
    bool stopped = false;
    bool running = false;
  };
  struct DelayedDestroy {
    Ref<GameObject> target;
    double at;
  };

  // The component transitions; each returns false when the component died in its hook.
  bool wake(Component& c);
  bool enable(Component& c);
  bool disable(Component& c, bool endRoutines);
  void retire(Component& c);  // onDestroy, and out of every list (the owner frees it)
  void enlist(Component& c);
  void delist(Component& c);
  void awakeAndEnable(GameObject& o);
  void disableTree(GameObject& o);
  void runStarts();
  void runFixedSteps();
  void runInvokes();
  void runRoutines();
  void endFrame();
  void compactLists();
  void destroyNow(GameObject* o);
  void teardown(GameObject& o);
  void unloadScenes();
  void refreshPrefabs();
  void rebuildSubsystemOrder();
  // Calls f on each module in order, over a copy: a module's work may wake an object whose
  // component makes a new module, which waits for the next walk.
  template <class F>
  void forEachSubsystem(F&& f);
  Scene& keptScene();
  bool inLoadedScene(const GameObject& o) const;  // in a tree under a root of scenes_
  template <class F>
  void forEachHooked(Component::FrameHook hook, F&& f);

  std::string assetRoot_;
  std::vector<SceneEntry> buildList_;
  std::string startScene_ = "0";
  std::vector<std::unique_ptr<Scene>> scenes_;  // the kept scene is scenes_[0] once made
  Scene* active_ = nullptr;
  std::optional<std::string> pendingLoad_;
  std::optional<LoadError> fatal_;

  std::vector<Component*> live_;  // awoken components in awake order; null when gone
  std::vector<Component*> hooked_[std::size(Component::kFrameHooks)];  // the same, for each frame hook a type overrides
  bool listsChanged_ = false;          // a component joined or left them since the last compaction
  std::vector<Ref<Component>> startQueue_;
  std::vector<Invoke> invokes_;
  uint64_t invokeSeq_ = 0;
  std::vector<std::unique_ptr<RoutineSlot>> routines_;
  std::vector<Ref<GameObject>> destroyQueue_;
  std::vector<DelayedDestroy> delayedDestroys_;
  std::vector<Ref<Component>> delayedComponents_;
  struct PrefabTemplate {
    std::unique_ptr<GameObject> object;
    std::shared_ptr<const void> source;  // the file's contents it was built from
  };
  std::unordered_map<std::string, PrefabTemplate> prefabs_;
  // Templates of files changed since: references to them stay valid until the engine goes.
  std::vector<std::unique_ptr<GameObject>> retiredPrefabs_;

  Time time_;
  float fixedAccumulator_ = 0;
  Input input_;
  Display display_;
  Random random_;
  Tweens tweens_;
  bool paused_ = false, frozen_ = false, quit_ = false, headless_ = true, newRun_ = false;

  std::unordered_map<const void*, std::shared_ptr<void>> perEngine_;  // freed after the scenes
  std::unordered_map<std::type_index, std::unique_ptr<Subsystem>> subsystems_;
  std::vector<Subsystem*> subsystemOrder_;
  std::vector<Subsystem*> subsystemWalk_;  // the copy walked, remade when the order changed
  bool subsystemsChanged_ = false;
  int subsystemWalks_ = 0;  // walks in progress
  std::vector<Locator> locators_;
  Platform* platform_ = nullptr;
  mutable Ref<Camera> cameraCache_;  // the only camera, last time it was asked for
  Runtime& runtime_;
  Engine* previous_ = nullptr;
  friend class Platform;
};

// Short forms for component code.
inline Engine& engine() { return Engine::current(); }
inline GameObject* findObject(std::string_view name) { return Engine::current().find(name); }

}  // namespace eng
