/*
 * Owns the scenes and their objects, takes components through their lifecycle and advances the
 * game one frame at a time. Objects enter through adopt, which places them in a tree and wakes
 * them; most leave through destroy, which only queues, so endFrame can free them when no component
 * is being walked. wake, enable, disable and retire are the steps that call the lifecycle hooks,
 * and the frame reaches components through slot lists that enlist fills and delist blanks. Any
 * hook may destroy things, so code after one works through Ref handles. Changes to the trees are
 * noted in TreeChanges, which is what keeps the cached answers of find valid.
 */
#include "engine/engine.h"

#include <algorithm>
#include <cassert>
#include <charconv>

#include "engine/asset_root.h"
#include "engine/camera.h"
#include "engine/component.h"
#include "engine/device.h"
#include "engine/log.h"
#include "engine/notice.h"
#include "engine/turn_prompt.h"
#include "engine/platform.h"
#include "engine/prefs.h"
#include "engine/render/draw.h"
#include "engine/render/sprite_renderer.h"
#include "engine/runtime.h"
#include "engine/scene_io.h"

namespace eng {
namespace {
// The whole text must be a number: "12" gives 12, while "12a" is refused because parsing stops
// before the end. out may be changed even then. A negative number parses, so the caller checks the
// range.
bool parseIndex(std::string_view s, int& out) {
  if (s.empty()) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}
}  // namespace

// The engine that was current is remembered and put back by the destructor, so engines that
// overlap must be destroyed in reverse order of creation.
Engine::Engine() : runtime_(eng::runtime()), previous_(runtime_.engine) {
  runtime_.engine = this;
  assetRoot_ = defaultAssetRoot();
}

Engine::~Engine() {
  if (platform_) platform_->attached_ = nullptr;
  platform_ = nullptr;
  runtime_.engine = this;  // teardown handlers may still reach the engine
  // All handlers run before anything is freed, so an onDestroy in one scene can still reach
  // objects of another.
  for (auto& s : scenes_)
    for (auto& r : s->roots) teardown(*r);
  scenes_.clear();
  routines_.clear();
  prefabs_.clear();
  retiredPrefabs_.clear();
  // The lists of plain pointers are emptied before the subsystems themselves, which outlast every
  // scene object.
  subsystemOrder_.clear();
  subsystemWalk_.clear();
  subsystems_.clear();
  runtime_.engine = previous_;
}

// For code that is sure an engine exists; currentOrNull is the form for code that may run without
// one.
Engine& Engine::current() {
  Engine* e = eng::runtime().engine;
  assert(e && "no Engine exists: create one (tests: an Engine in the fixture) first");
  return *e;
}
Engine* Engine::currentOrNull() {
  Runtime* r = Runtime::currentOrNull();
  return r ? r->engine : nullptr;
}

std::string Engine::assetPath(std::string_view rel) const { return assetRoot_ + "/" + std::string(rel); }

int Engine::sceneIndex(std::string_view name) const {
  for (size_t i = 0; i < buildList_.size(); ++i)
    if (buildList_[i].name == name) return int(i);
  return -1;
}

// ---------------------------------------------------------------- scenes

Scene& Engine::keptScene() {
  // The kept scene is made on first need and stands at the front of scenes_, so looking at the
  // first entry is enough. The find functions have to allow for that position.
  if (scenes_.empty() || !scenes_.front()->kept) {
    auto s = std::make_unique<Scene>();
    s->name = "DontDestroyOnLoad";
    s->kept = true;
    scenes_.insert(scenes_.begin(), std::move(s));
    TreeChanges::note();
  }
  return *scenes_.front();
}

// Text that is wholly a number is taken as a build index, anything else as a name. An unknown
// scene is refused before the unload, so the running one stays. Once the old scenes are gone, a
// file that fails to build leaves no active scene.
std::optional<LoadError> Engine::loadSceneNow(std::string_view nameOrIndex) {
  int index = -1;
  if (!parseIndex(nameOrIndex, index)) index = sceneIndex(nameOrIndex);
  if (index < 0 || index >= int(buildList_.size()))
    return LoadError{"unknown scene \"" + std::string(nameOrIndex) + "\" (not in the build list)"};
  unloadScenes();
  const SceneEntry& e = buildList_[index];
  return loadSceneFile(assetPath(e.file), e.name, index);
}

// Adds a scene beside those already loaded; unloading is up to the caller. The scene is built
// aside, so a failed build frees it and leaves scenes_ as it was.
std::optional<LoadError> Engine::loadSceneFile(const std::string& path, std::string name, int index) {
  auto scene = std::make_unique<Scene>();
  scene->name = std::move(name);
  scene->buildIndex = index;
  scene->file = path;
  refreshPrefabs();
  if (auto err = buildScene(*this, path, *scene)) return err;
  Scene* s = scene.get();
  scenes_.push_back(std::move(scene));
  TreeChanges::note();
  // Set before any awake runs, so objects that an awake creates without a parent land in the new
  // scene.
  active_ = s;
  // Every root is attached and has its activity worked out before the first awake, so an awake can
  // already find objects anywhere in the scene.
  for (auto& r : s->roots) {
    r->attachTo(this, s);
    r->refreshActive(true);
  }
  // Awake and enable in file order; roots may be added meanwhile, so index by position.
  std::vector<Ref<GameObject>> roots;
  for (auto& r : s->roots) roots.emplace_back(r.get());
  // A root destroyed by an earlier awake has an empty handle and is skipped. Roots added meanwhile
  // were woken by adopt.
  for (auto& r : roots)
    if (r) awakeAndEnable(*r);
  log::info("scene loaded: " + s->name);
  return std::nullopt;
}

// Only notes the request: endFrame does the load, so the calling component survives the rest of
// the frame. A later request in the same frame replaces this one.
void Engine::loadScene(std::string_view name) {
  if (sceneIndex(name) < 0) {
    log::error("LoadScene: no scene named \"" + std::string(name) + "\" in the build list");
    return;
  }
  pendingLoad_ = std::string(name);
}

void Engine::loadScene(int index) {
  if (index < 0 || index >= int(buildList_.size())) {
    log::error("LoadScene: no scene at build index " + std::to_string(index));
    return;
  }
  // Kept as text because names and indices share pendingLoad_; loadSceneNow turns it back into a
  // number.
  pendingLoad_ = std::to_string(index);
}

void Engine::unloadScenes() {
  // The scenes leave scenes_ before their handlers run, so a find from an onDestroy no longer sees
  // them, while gone keeps all their objects alive until the last handler is done.
  std::vector<std::unique_ptr<Scene>> gone;
  for (auto it = scenes_.begin(); it != scenes_.end();) {
    if ((*it)->kept) {
      ++it;
      continue;
    }
    gone.push_back(std::move(*it));
    it = scenes_.erase(it);
    TreeChanges::note();
  }
  // With no active scene, a parentless object created by a teardown handler goes to the kept scene
  // instead of one about to be freed.
  active_ = nullptr;
  for (auto& s : gone)
    for (auto& r : s->roots) teardown(*r);
  gone.clear();
}

// ---------------------------------------------------------------- objects

GameObject* Engine::createObject(std::string name, GameObject* parent) {
  return adopt(std::make_unique<GameObject>(std::move(name)), parent);
}

// Takes ownership and puts the tree in its place before waking it, so an awake already sees its
// parent, scene and activity. Under an inactive parent nothing wakes until the object becomes
// active.
GameObject* Engine::adopt(std::unique_ptr<GameObject> root, GameObject* parent) {
  GameObject* raw = root.get();
  Scene* s = parent ? parent->scene() : active_;
  if (!s) s = &keptScene();  // nothing loaded yet: keep it somewhere live
  raw->parent_ = parent;
  if (parent) parent->children_.push_back(std::move(root));
  else s->roots.push_back(std::move(root));
  TreeChanges::note();
  raw->attachTo(this, s);
  raw->refreshActive(parent ? parent->activeInHierarchy() : true);
  awakeAndEnable(*raw);
  return raw;
}

namespace {
// Depth first, an object before its children, and stops at the first match.
template <class F>
GameObject* searchTree(GameObject& o, F& match) {
  if (match(o)) return &o;
  for (auto& c : o.children())
    if (auto* f = searchTree(*c, match)) return f;
  return nullptr;
}
// The same order as searchTree, but gathers every match, so a parent stands before its children in
// out.
template <class F>
void collectTree(GameObject& o, F& match, std::vector<GameObject*>& out) {
  if (match(o)) out.push_back(&o);
  for (auto& c : o.children()) collectTree(*c, match, out);
}
}  // namespace

GameObject* Engine::find(std::string_view name) const {
  // The tree is as it was at the last search: its answers stand.
  if (findCacheAt_ != TreeChanges::count()) {
    findCache_.clear();
    findCacheAt_ = TreeChanges::count();
  }
  // A stored null is an answer too: a name that was not found is not searched for again until the
  // tree changes.
  if (auto it = findCache_.find(name); it != findCache_.end()) return it->second;
  GameObject* found = findUncached(name);
  // A full cache takes no more names; they are searched for each time until a tree change empties
  // it.
  if (findCache_.size() < kFindCacheSize) findCache_.emplace(std::string(name), found);
  return found;
}

// Objects already marked for destruction are passed over, although they stay in the tree until the
// end of the frame.
GameObject* Engine::findUncached(std::string_view name) const {
  auto match = [&](GameObject& o) { return o.name == name && !o.destroyPending(); };
  // Loaded scenes in load order, then the kept objects.
  for (int pass = 0; pass < 2; ++pass)
    for (auto& s : scenes_) {
      // Two passes are needed because the kept scene is first in scenes_: pass 0 skips it and pass
      // 1 takes nothing else.
      if (s->kept != (pass == 1)) continue;
      for (auto& r : s->roots)
        if (auto* f = searchTree(*r, match)) return f;
    }
  return nullptr;
}

// Goes through scenes_ as it stands, so matches among the kept objects come first, unlike in find.
std::vector<GameObject*> Engine::findAll(std::string_view name) const {
  std::vector<GameObject*> out;
  auto match = [&](GameObject& o) { return o.name == name && !o.destroyPending(); };
  for (auto& s : scenes_)
    for (auto& r : s->roots) collectTree(*r, match, out);
  return out;
}

std::vector<GameObject*> Engine::findWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  auto match = [&](GameObject& o) { return o.tag == tag && !o.destroyPending(); };
  for (auto& s : scenes_)
    for (auto& r : s->roots) collectTree(*r, match, out);
  return out;
}

// For "A/B/C" a root must be named "A", and "B/C" is looked up below it. When several roots share
// the name, one without the rest is passed over and the search goes on.
GameObject* Engine::findPath(std::string_view path) const {
  size_t slash = path.find('/');
  std::string_view head = path.substr(0, slash);
  std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  for (int pass = 0; pass < 2; ++pass)
    for (auto& s : scenes_) {
      if (s->kept != (pass == 1)) continue;
      for (auto& r : s->roots)
        if (r->name == head) {
          if (rest.empty()) return r.get();
          if (auto* f = r->find(rest)) return f;
        }
    }
  return nullptr;
}

std::vector<GameObject*> Engine::allObjects() const {
  std::vector<GameObject*> out;
  auto all = [](GameObject&) { return true; };
  for (auto& s : scenes_)
    for (auto& r : s->roots) collectTree(*r, all, out);
  return out;
}

GameObject* Engine::instantiate(const GameObject& original, std::optional<Vec3> position,
                                std::optional<float> rotation, GameObject* parent) {
  std::unique_ptr<GameObject> copy = cloneTree(original);
  if (!copy) return nullptr;
  if (position) copy->setLocalPosition(*position);
  if (rotation) copy->setLocalRotation(*rotation);
  GameObject* raw = copy.get();
  // Giving one half of the pose fixes both: with only a position, the rotation comes from the
  // original's world rotation. The pose is set after adopt because a world pose depends on the
  // parent.
  if (parent && (position || rotation)) {
    // A given pose is a world pose.
    Vec3 p = position ? *position : original.position();
    float r = rotation ? *rotation : original.rotation();
    raw = adopt(std::move(copy), parent);
    raw->setPosition(p);
    raw->setRotation(r);
    return raw;
  }
  // With a parent but no pose, the copy keeps the original's local pose under its new parent.
  return adopt(std::move(copy), parent);
}

// Without a delay the object is marked at once, which hides it from find and keeps it from waking,
// and is freed in endFrame. A second call on a marked object does nothing.
void Engine::destroy(GameObject* o, float delay) {
  if (!o || o->destroyPending_) return;
  if (delay > 0) {
    // The delay runs in game time, so it stretches with the time scale and stands still while the
    // engine is frozen.
    delayedDestroys_.push_back({Ref<GameObject>(o), time_.time + delay});
    return;
  }
  o->destroyPending_ = true;
  TreeChanges::note();
  destroyQueue_.emplace_back(o);
}

void Engine::destroy(Component* c) {
  if (!c || c->destroyed_) return;
  // Deferred like objects: the component goes at the end of the frame.
  delayedComponents_.emplace_back(c);
}

void Engine::destroyImmediate(GameObject* o) {
  if (o) destroyNow(o);
}

// Calls onDisable, then onDestroy, then frees the component. A component queued twice is handled
// once: the second time its handle is empty or destroyed_ is set.
void Engine::destroyImmediate(Component* c) {
  if (!c || c->destroyed_) return;
  Ref<Component> alive(c);
  if (!disable(*c, false)) return;  // its onDisable destroyed it (or its object)
  GameObject* o = c->gameObject();
  retire(*c);
  if (!alive) return;  // its onDestroy took the object with it
  // Looked up only now, because the hooks may have added or removed components and moved the
  // entries.
  auto& v = o->components_;
  auto it = std::find_if(v.begin(), v.end(), [c](auto& p) { return p.get() == c; });
  if (it != v.end()) {
    // Taken out of the list before it is freed, so its destructor runs when the object's list no
    // longer holds it.
    std::unique_ptr<Component> dying = std::move(*it);
    v.erase(it);
  }
}

void Engine::dontDestroyOnLoad(GameObject* o) {
  if (!o) return;
  while (o->parent()) o = o->parent();  // only whole trees move
  Scene& kept = keptScene();
  // Already kept: moving it again would only change its place among the roots.
  if (o->scene() == &kept) return;
  Scene* from = o->scene();
  if (!from) return;
  auto& v = from->roots;
  auto it = std::find_if(v.begin(), v.end(), [o](auto& p) { return p.get() == o; });
  if (it == v.end()) return;
  kept.roots.push_back(std::move(*it));
  v.erase(it);
  TreeChanges::note();
  o->attachTo(this, &kept);
}

// Templates are loaded once per name and owned by the engine. A failed load is not remembered, so
// the next call tries again.
GameObject* Engine::prefab(std::string_view name, std::string* error) {
  std::string key(name);
  if (auto it = prefabs_.find(key); it != prefabs_.end()) return it->second.object.get();
  std::string err;
  std::shared_ptr<const void> source;
  std::unique_ptr<GameObject> t = loadPrefab(*this, key, &err, &source);
  if (!t) {
    if (error) *error = err;
    return nullptr;
  }
  GameObject* raw = t.get();
  // The source is stored with the template so refreshPrefabs can tell whether the file behind it
  // has changed.
  prefabs_.emplace(key, PrefabTemplate{std::move(t), std::move(source)});
  return raw;
}

// Templates last between scene loads; a changed prefab file makes them all anew, as
// templates hold copies of the prefabs inside them.
void Engine::refreshPrefabs() {
  bool changed = false;
  for (auto& [name, t] : prefabs_)
    if (prefabSource(*this, name) != t.source) {
      changed = true;
      break;
    }
  if (!changed) return;
  // Set aside rather than freed, because prefab hands out plain pointers that callers may still
  // hold.
  for (auto& [name, t] : prefabs_) retiredPrefabs_.push_back(std::move(t.object));
  prefabs_.clear();
}

// ---------------------------------------------------------------- lifecycle
// Each transition of a component is written once, here. Any hook may destroy its component,
// its object or other objects, or switch things on and off: every step after a hook checks
// that the component still lives, and walks over snapshots taken as handles.

namespace {
template <class T, class V>
std::vector<Ref<T>> handles(const V& owned) {
  std::vector<Ref<T>> out;
  out.reserve(owned.size());
  for (auto& p : owned) out.emplace_back(p.get());
  return out;
}
}  // namespace

// Each component remembers its index in every list it joins, so delist needs no search. With
// update and lateUpdate the hooks are 1 | 4 = 5, and the component goes into lists 0 and 2.
void Engine::enlist(Component& c) {
  listsChanged_ = true;
  c.liveSlot_ = int(live_.size());
  live_.push_back(&c);
  unsigned hooks = c.frameHooks();
  for (Component::FrameHook h : Component::kFrameHooks)
    if (hooks & h) {
      int k = Component::hookIndex(h);
      c.hookSlot_[k] = int(hooked_[k].size());
      hooked_[k].push_back(&c);
    }
}

// Entries are blanked, not erased: erasing would shift the slots of other components and upset a
// pass that is walking the list. Slots of -1, as in a component that never woke, are skipped.
void Engine::delist(Component& c) {
  listsChanged_ = true;
  if (c.liveSlot_ >= 0 && c.liveSlot_ < int(live_.size())) live_[c.liveSlot_] = nullptr;
  c.liveSlot_ = -1;
  for (int k = 0; k < int(std::size(hooked_)); ++k) {
    int& slot = c.hookSlot_[k];
    if (slot >= 0 && slot < int(hooked_[k].size())) hooked_[k][slot] = nullptr;
    slot = -1;
  }
}

// True means the component lives and the caller may go on to enable it, also when it was awake
// already. awoken_ is set before the hook, so a nested call cannot run awake twice.
bool Engine::wake(Component& c) {
  if (c.awoken_ || c.destroyed_) return !c.destroyed_;
  c.awoken_ = true;
  enlist(c);
  Ref<Component> alive(&c);
  c.awake();
  return bool(alive);
}

// False only when onEnable destroyed the component; having nothing to do counts as true.
// enableCalled_ pairs each onEnable with one onDisable.
bool Engine::enable(Component& c) {
  GameObject* o = c.gameObject();
  if (c.destroyed_ || !c.awoken_ || !c.enabled_ || c.enableCalled_ || !o || !o->activeInHierarchy()) return true;
  c.enableCalled_ = true;
  Ref<Component> alive(&c);
  c.onEnable();
  if (!alive) return false;
  // A component switched off and on again before its start is queued only once.
  if (!c.started_ && !c.startQueued_) {
    c.startQueued_ = true;
    startQueue_.push_back(alive);
  }
  return true;
}

// endRoutines is true when the object goes inactive and false when only the component is switched
// off, so its routines then carry on.
bool Engine::disable(Component& c, bool endRoutines) {
  if (!c.enableCalled_) return true;
  c.enableCalled_ = false;
  if (endRoutines) stopRoutines(c);  // routines end with their object's activity
  Ref<Component> alive(&c);
  c.onDisable();
  return bool(alive);
}

void Engine::retire(Component& c) {
  if (c.destroyed_) return;
  c.destroyed_ = true;  // first, so a destroy from inside onDestroy does not repeat it
  delist(c);
  // A component that never woke gets no onDestroy. The memory is left to the caller.
  if (c.awoken_) c.onDestroy();
}

// On an inactive object nothing happens yet; awakeAndEnable picks the component up when the object
// becomes active.
void Engine::componentAdded(Component& c) {
  GameObject* o = c.gameObject();
  if (!o || !o->activeInHierarchy()) return;
  if (wake(c)) enable(c);
}

// Each component gets awake and onEnable before the next one's awake, and an object's own
// components come before its children. Marked objects are refused, which teardown relies on.
void Engine::awakeAndEnable(GameObject& o) {
  if (!o.activeInHierarchy() || o.destroyPending_) return;
  Ref<GameObject> self(&o);
  // Components added meanwhile wake as they are added.
  for (auto& r : handles<Component>(o.components_)) {
    if (!self || !o.activeInHierarchy()) break;  // switched off from a hook: the rest wait
    if (r && wake(*r)) enable(*r);
  }
  if (!self || !o.activeInHierarchy()) return;
  // A child that a hook moved to another parent is no longer this walk's business.
  for (auto& k : handles<GameObject>(o.children_))
    if (k && k->parent() == &o) awakeAndEnable(*k);
}

// Components stay awoken, so switching the tree on again calls onEnable but not awake.
void Engine::disableTree(GameObject& o) {
  Ref<GameObject> self(&o);
  for (auto& r : handles<Component>(o.components_))
    if (r) disable(*r, true);
  if (!self) return;
  for (auto& k : handles<GameObject>(o.children_))
    if (k) disableTree(*k);
}

void Engine::objectActivityChanged(GameObject& o, bool nowActive) {
  if (nowActive) awakeAndEnable(o);
  else disableTree(o);
}

void Engine::componentEnabledChanged(Component& c) {
  GameObject* o = c.gameObject();
  // Before the component wakes only its flag changes, and enable reads that flag later.
  if (!o || !o->activeInHierarchy() || !c.awoken_ || c.destroyed_) return;
  if (c.enabled_) enable(c);
  else disable(c, false);
}

// Loops until the queue is empty, so components enabled from inside a start get their own start in
// the same call.
void Engine::runStarts() {
  while (!startQueue_.empty()) {
    std::vector<Ref<Component>> batch;
    batch.swap(startQueue_);
    for (auto& r : batch) {
      Component* c = r.get();
      if (!c) continue;
      // Cleared before the activity check, so a component that is off now can be queued again when
      // it is next enabled.
      c->startQueued_ = false;
      if (c->started_ || !c->isActiveAndEnabled()) continue;
      c->started_ = true;
      c->start();
    }
  }
}

template <class F>
void Engine::forEachHooked(Component::FrameHook hook, F&& f) {
  auto& list = hooked_[Component::hookIndex(hook)];
  size_t n = list.size();  // components woken during the pass wait for the next one
  for (size_t i = 0; i < n; ++i) {
    Component* c = list[i];
    // The entry is read afresh at each step: a component destroyed earlier in the pass shows as
    // null. One that is enabled but not yet started is left out.
    if (c && c->started_ && c->enableCalled_ && !c->destroyed_) f(*c);
  }
}

int Engine::hookedComponents(Component::FrameHook hook) const {
  auto& list = hooked_[Component::hookIndex(hook)];
  return int(list.size() - std::count(list.begin(), list.end(), nullptr));
}

// Every onDisable in the tree runs before the first onDestroy. Nothing is freed here, so handlers
// can still use the rest of the tree.
void Engine::teardown(GameObject& o) {
  std::vector<GameObject*> all;
  auto every = [](GameObject&) { return true; };
  collectTree(o, every, all);
  std::vector<Ref<GameObject>> tree(all.begin(), all.end());
  // A dying tree is marked first, so nothing in it wakes again from a handler.
  for (auto& g : tree) g->destroyPending_ = true;
  TreeChanges::note();
  disableTree(o);
  for (auto& g : tree) {
    if (!g) continue;
    for (auto& r : handles<Component>(g->components_))
      if (r) retire(*r);
  }
}

void Engine::destroyNow(GameObject* o) {
  Ref<GameObject> ref(o);
  teardown(*o);
  // A handler may have freed the object itself, and then o must not be touched.
  if (!ref) return;
  std::unique_ptr<GameObject> owned;
  auto takeFrom = [&](std::vector<std::unique_ptr<GameObject>>& v) {
    auto it = std::find_if(v.begin(), v.end(), [o](auto& p) { return p.get() == o; });
    if (it != v.end()) {
      owned = std::move(*it);
      v.erase(it);
      TreeChanges::note();
    }
  };
  if (o->parent()) takeFrom(o->parent()->children_);
  else if (o->scene()) takeFrom(o->scene()->roots);
  // owned goes out of scope here: the tree is freed.
}

// ---------------------------------------------------------------- the frame

template <class F>
void Engine::forEachSubsystem(F&& f) {
  if (subsystemsChanged_ && subsystemWalks_ > 0) {
    // A module made during a walk: a nested walk takes its own copy.
    std::vector<Subsystem*> now = subsystemOrder_;
    for (Subsystem* s : now) f(*s);
    return;
  }
  if (subsystemsChanged_) {
    // The walk uses a copy, renewed only when no walk is running, so a subsystem made during a
    // walk cannot move the entries under it.
    subsystemWalk_ = subsystemOrder_;
    subsystemsChanged_ = false;
  }
  ++subsystemWalks_;
  for (Subsystem* s : subsystemWalk_) f(*s);
  --subsystemWalks_;
}

void Engine::frame(float realDt) {
  prefs().retry();  // changes the save refused are tried again once a second
  device::pollURLOpenings();  // a link opener that failed tells the one who asked
  // After a long stall both game time and realTime advance by at most kMaxFrame; a negative realDt
  // counts as zero.
  float unscaled = std::clamp(realDt, 0.f, Time::kMaxFrame);
  time_.unscaledDeltaTime = unscaled;
  time_.realTime += unscaled;
  if (!turn_prompt::text(display_).empty()) {
    // A phone held the wrong way round: nothing moves and nothing the player does reaches
    // the game until it turns back (a press under way ends with a cancel then).
    time_.unscaledDeltaTime = time_.deltaTime = 0;
    input_.dropFrame();
    forEachSubsystem([](Subsystem& s) { s.heldFrame(); });
    return;
  }
  input_.beginFrame(!frozen_);

  // Frozen, no component hooks, invokes, routines or tweens run and game time stands still, but
  // subsystems are still called and endFrame still carries out destroys and scene loads.
  if (frozen_) {
    time_.deltaTime = 0;
    forEachSubsystem([](Subsystem& s) { s.beforeUpdate(); });
    forEachSubsystem([](Subsystem& s) { s.afterUpdate(0); });
    endFrame();
    ++time_.frameCount;
    return;
  }

  float dt = unscaled * time_.timeScale;
  time_.deltaTime = dt;
  time_.time += dt;

  runStarts();
  runFixedSteps();
  // The fixed steps leave their own step in deltaTime, so the frame's value is put back for
  // update.
  time_.deltaTime = dt;
  forEachSubsystem([](Subsystem& s) { s.beforeUpdate(); });
  // Components that appeared during the fixed steps or beforeUpdate get their start before this
  // frame's update.
  runStarts();
  forEachHooked(Component::kUpdate, [](Component& c) { c.update(); });
  runInvokes();
  runRoutines();
  tweens_.update(dt, unscaled);
  forEachSubsystem([dt](Subsystem& s) { s.afterUpdate(dt); });
  // Runs after updates, invokes, routines and tweens, so lateUpdate sees where they left things.
  forEachHooked(Component::kLateUpdate, [](Component& c) { c.lateUpdate(); });
  endFrame();
  ++time_.frameCount;
}

// Spends the frame's time in equal steps and carries the remainder over. If the step were 0.02, an
// accumulated 0.05 would run two steps and keep 0.01.
void Engine::runFixedSteps() {
  fixedAccumulator_ += time_.deltaTime;
  int steps = 0;
  const float step = Time::kFixedStep;
  // The small tolerance keeps rounding from putting off a step that is due.
  while (fixedAccumulator_ >= step - 1e-6f && steps < Time::kMaxStepsPerFrame) {
    time_.inFixedStep = true;
    time_.deltaTime = step;
    runStarts();
    forEachHooked(Component::kFixedUpdate, [](Component& c) { c.fixedUpdate(); });
    forEachSubsystem([step](Subsystem& s) { s.fixedStep(step); });
    time_.inFixedStep = false;
    fixedAccumulator_ -= step;
    ++steps;
  }
  // At the step limit the backlog is cut to one step at most, so slow frames do not pile up ever
  // more work.
  if (steps == Time::kMaxStepsPerFrame) fixedAccumulator_ = std::min(fixedAccumulator_, step);
}

void Engine::scheduleInvoke(Component& c, std::string name, float delay) {
  // The handle tells whether the component still lives; the plain pointer is only compared. A
  // negative delay counts as zero.
  invokes_.push_back({Ref<Component>(&c), &c, std::move(name), time_.time + std::max(0.f, delay), invokeSeq_++});
}

// An empty name matches every pending call of the component.
void Engine::cancelInvokes(const Component& c, std::string_view name) {
  std::erase_if(invokes_, [&](const Invoke& i) { return i.owner == &c && (name.empty() || i.op == name); });
}

bool Engine::isInvoking(const Component& c, std::string_view name) const {
  return std::any_of(invokes_.begin(), invokes_.end(),
                     [&](const Invoke& i) { return i.owner == &c && i.target && (name.empty() || i.op == name); });
}

void Engine::runInvokes() {
  if (invokes_.empty()) return;
  // Due calls are taken out first, because an operation may schedule or cancel others. One
  // scheduled from here waits for the next frame, even with no delay.
  std::vector<Invoke> due;
  for (auto it = invokes_.begin(); it != invokes_.end();) {
    if (it->at <= time_.time + 1e-9) {
      due.push_back(std::move(*it));
      it = invokes_.erase(it);
    } else {
      ++it;
    }
  }
  // By due time, then by order of scheduling: (at 1.0, seq 5), (0.5, 7), (1.0, 2) run as 7, 2, 5.
  std::stable_sort(due.begin(), due.end(), [](const Invoke& a, const Invoke& b) {
    return a.at != b.at ? a.at < b.at : a.seq < b.seq;
  });
  for (auto& i : due)
    if (Component* c = i.target.get()) c->call(i.op);
}

void Engine::addRoutine(Component& c, Routine r) {
  if (r.done()) return;
  auto slot = std::make_unique<RoutineSlot>();
  slot->owner.reset(&c);
  slot->ownerRaw = &c;
  slot->routine = std::move(r);
  RoutineSlot* raw = slot.get();
  // Stored before it runs, so the routine can start or stop routines from its first stretch; raw
  // stays good because the slot does not move when the list grows.
  routines_.push_back(std::move(slot));
  // Runs at once up to its first wait.
  raw->running = true;
  raw->routine.handle().resume();
  raw->running = false;
  if (raw->routine.done()) raw->stopped = true;
}

// Only marks the slots. A routine may stop its own component's routines, and freeing it here would
// destroy the code that is running.
void Engine::stopRoutines(const Component& c) {
  for (auto& s : routines_)
    if (s->ownerRaw == &c) s->stopped = true;
}

int Engine::routineCount(const Component& c) const {
  int n = 0;
  for (auto& s : routines_) n += s->ownerRaw == &c && !s->stopped && s->owner;
  return n;
}

void Engine::runRoutines() {
  // New routines may be added while others run: index loop, slots are stable pointers.
  for (size_t i = 0; i < routines_.size(); ++i) {
    RoutineSlot* s = routines_[i].get();
    if (s->stopped || !s->owner) continue;
    auto& p = s->routine.handle().promise();
    // Both waits must be over: with waitFrame 10 the routine goes on in frame 11 at the earliest,
    // and not before game time reaches resumeAt.
    if (p.waitFrame >= time_.frameCount || time_.time + 1e-9 < p.resumeAt) continue;
    s->running = true;
    s->routine.handle().resume();
    s->running = false;
    if (s->routine.done()) s->stopped = true;
  }
  // A slot in the middle of a resume is kept even when stopped, and goes in a later pass.
  std::erase_if(routines_, [](auto& s) { return (s->stopped || !s->owner) && !s->running; });
}

void Engine::endFrame() {
  for (auto it = delayedDestroys_.begin(); it != delayedDestroys_.end();) {
    if (it->at >= 0 && it->at <= time_.time + 1e-9) {
      // Moves the object on to destroyQueue_, which is drained below in this same frame.
      if (GameObject* o = it->target.get()) destroy(o);
      it = delayedDestroys_.erase(it);
    } else {
      ++it;
    }
  }
  if (!delayedComponents_.empty()) {
    std::vector<Ref<Component>> comps;
    // Components that a hook destroys from here on wait for the next frame's end.
    comps.swap(delayedComponents_);
    for (auto& c : comps)
      if (c) destroyImmediate(c.get());
  }
  // Destroy handlers may destroy more: drain until empty.
  while (!destroyQueue_.empty()) {
    std::vector<Ref<GameObject>> batch;
    batch.swap(destroyQueue_);
    for (auto& r : batch)
      if (r) destroyNow(r.get());
  }
  if (pendingLoad_) {
    std::string what = *pendingLoad_;
    // Cleared before the load, so an awake in the new scene can ask for another one, which runs at
    // the end of the next frame.
    pendingLoad_.reset();
    if (auto err = loadSceneNow(what)) {
      log::error(err->message);
      fatal_ = err;
      quit_ = true;
    }
  }
  // Compact the component lists now and then (they only fill up as components come and go).
  if (listsChanged_) compactLists();
  forEachSubsystem([](Subsystem& s) { s.endOfFrame(); });
}

void Engine::compactLists() {
  listsChanged_ = false;
  auto compact = [](std::vector<Component*>& list, auto slotOf) {
    if (list.size() <= 256) return;
    size_t nulls = std::count(list.begin(), list.end(), nullptr);
    // Only a list that is more than half empty is worth rebuilding: of 400 entries, 201 blanks
    // lead to a list of 199, while 200 blanks leave it alone.
    if (nulls * 2 <= list.size()) return;
    std::vector<Component*> kept;
    for (Component* c : list)
      if (c) {
        // The stored index must follow the entry, or delist would later blank another component.
        slotOf(*c) = int(kept.size());
        kept.push_back(c);
      }
    list.swap(kept);
  };
  compact(live_, [](Component& c) -> int& { return c.liveSlot_; });
  for (int k = 0; k < int(std::size(hooked_)); ++k) compact(hooked_[k], [k](Component& c) -> int& { return c.hookSlot_[k]; });
}

// ---------------------------------------------------------------- misc

bool Engine::inLoadedScene(const GameObject& o) const {
  // Looks for the root and its scene in the engine's own lists, so an object whose scene
  // unloadScenes has already taken out does not count.
  if (o.engine() != this || o.isTemplate()) return false;
  const GameObject* root = &o;
  while (root->parent()) root = root->parent();
  Scene* s = root->scene();
  if (!s || std::none_of(scenes_.begin(), scenes_.end(), [s](auto& p) { return p.get() == s; })) return false;
  return std::any_of(s->roots.begin(), s->roots.end(), [root](auto& r) { return r.get() == root; });
}

void Engine::collectDrawList(DrawList& list) {
  list.clear();
  drawWorldSprites(*this, list);
  forEachSubsystem([&list](Subsystem& s) { s.draw(list); });
  notice::draw(*this, list);
  turn_prompt::draw(display_, list);
  // Sorted once, after every source has added its entries.
  list.sort();
}

bool Engine::screenshot(const std::string& path, std::string* why) {
  if (!platform_) {
    if (why) *why = "no platform is open";
    else log::error("screenshot " + path + ": no platform is open");
    return false;
  }
  return platform_->screenshot(*this, path, why);
}

Camera* Engine::mainCamera() const {
  // With a single camera the walk below could only find that one.
  // The camera found last stays in the loaded scenes while it lives, so it needs no check.
  if (Camera* only = Camera::onlyInstance();
      only && only->gameObject() && (cameraCache_.get() == only || inLoadedScene(only->go()))) {
    cameraCache_.reset(only);
    // The only camera being off means there is none to use, so the walk is skipped here too.
    return only->go().activeInHierarchy() && only->enabled() ? only : nullptr;
  }
  // Takes one camera per root: an enabled one tagged "MainCamera" wins at once, otherwise the
  // first enabled one does.
  Camera* first = nullptr;
  for (auto& s : scenes_)
    for (auto& r : s->roots)
      if (auto* c = r->getInChildren<Camera>()) {
        if (!c->enabled()) continue;
        if (c->go().tag == "MainCamera") return c;
        if (!first) first = c;
      }
  return first;
}

std::optional<Vec2> Engine::screenPointOf(GameObject& o) {
  // Locators are asked in order and the first answer wins; the main camera is used only when none
  // knows the object.
  for (auto& l : locators_)
    if (auto p = l(o)) return p;
  if (Camera* cam = mainCamera()) return cam->worldToScreen(o.position().xy());
  return std::nullopt;
}

void Engine::setApplicationPaused(bool paused) {
  if (paused_ == paused) return;
  paused_ = paused;
  // The count is fixed before the first call, so components woken by a handler are not told of
  // this change.
  size_t n = live_.size();
  for (size_t i = 0; i < n; ++i)
    if (Component* c = live_[i]; c && c->enableCalled_ && !c->destroyed_) c->onApplicationPause(paused);
}

void Engine::rebuildSubsystemOrder() {
  // Subsystems of equal order keep their present sequence. forEachSubsystem takes up the new order
  // only once subsystemsChanged_ is set, which is not done here.
  std::stable_sort(subsystemOrder_.begin(), subsystemOrder_.end(),
                   [](Subsystem* a, Subsystem* b) { return a->order() < b->order(); });
}

}  // namespace eng
