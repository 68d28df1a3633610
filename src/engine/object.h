// Scene objects: name, tag, active flag, transform, ordered children, components.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/handle.h"
#include "engine/math.h"
#include "engine/runtime.h"

namespace eng {

class Component;
class Engine;
class Scene;

// Bumped on every change that can change what a search by name finds: an object made or
// freed, renamed, moved in a tree, marked for destruction, a scene added or removed.
// Searches may keep their answers while it stays the same.
// Counted per runtime (no runtime: nothing can be keeping an answer).
class TreeChanges {
 public:
  static uint64_t count() {
    Runtime* r = Runtime::currentOrNull();
    return r ? r->treeChanges : 0;
  }
  static void note() {
    if (Runtime* r = Runtime::currentOrNull()) ++r->treeChanges;
  }
};

// An object's name: reads as a std::string; every assignment is a tree change.
class ObjectName {
 public:
  explicit ObjectName(std::string s = {}) : s_(std::move(s)) {}
  explicit ObjectName(const char* s) : s_(s) {}
  ObjectName(const ObjectName& o) : s_(o.s_) {}
  ObjectName& operator=(const ObjectName& o) { return assign(o.s_); }
  ObjectName& operator=(std::string s) { return assign(std::move(s)); }
  ObjectName& operator=(const char* s) { return assign(s); }

  const std::string& str() const { return s_; }
  operator const std::string&() const { return s_; }
  operator std::string_view() const { return s_; }
  const char* c_str() const { return s_.c_str(); }
  bool empty() const { return s_.empty(); }
  size_t size() const { return s_.size(); }
  char operator[](size_t i) const { return s_[i]; }

  friend bool operator==(const ObjectName& a, std::string_view b) { return a.s_ == b; }
  friend bool operator==(const ObjectName& a, const ObjectName& b) { return a.s_ == b.s_; }
  friend bool operator<(const ObjectName& a, const ObjectName& b) { return a.s_ < b.s_; }
  friend std::string operator+(const ObjectName& a, std::string_view b) { return a.s_ + std::string(b); }
  friend std::string operator+(std::string_view a, const ObjectName& b) { return std::string(a) + b.s_; }
  friend std::string operator+(const std::string& a, const ObjectName& b) { return a + b.s_; }
  friend std::string operator+(const ObjectName& a, const std::string& b) { return a.s_ + b; }
  friend std::string operator+(const char* a, const ObjectName& b) { return a + b.s_; }
  friend std::string operator+(const ObjectName& a, const char* b) { return a.s_ + b; }
  template <class Out>
  friend auto operator<<(Out& out, const ObjectName& n) -> decltype(out << std::declval<const std::string&>()) {
    return out << n.s_;
  }

 private:
  ObjectName& assign(std::string s) {
    s_ = std::move(s);
    TreeChanges::note();
    return *this;
  }
  std::string s_;
};

class GameObject {
 public:
  explicit GameObject(std::string name = "GameObject");
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  ObjectName name;  // an assignment counts as a tree change (TreeChanges)
  std::string tag;

  // Local transform: position (z kept for sorting/compat), rotation about z in degrees, scale.
  Vec3 localPosition() const { return localPos_; }
  float localRotation() const { return localRot_; }
  Vec2 localScale() const { return localScale_; }
  void setLocalPosition(Vec3 p);
  void setLocalRotation(float deg);
  void setLocalScale(Vec2 s);

  // World transform through the parent chain.
  Vec3 position() const;
  float rotation() const;
  Vec2 lossyScale() const;
  void setPosition(Vec3 p);
  void setRotation(float deg);
  Vec2 right() const;  // world direction of local +x
  Vec2 up() const;
  Vec2 transformPoint(Vec2 local) const;
  Vec2 inverseTransformPoint(Vec2 world) const;

  // Active state: own flag, and the effective one (all ancestors active too).
  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool on);

  // Hierarchy.
  GameObject* parent() const { return parent_; }
  // Moves this object under p (nullptr: top level of its scene). keepWorld keeps the world pose.
  void setParent(GameObject* p, bool keepWorld = true);
  int childCount() const { return int(children_.size()); }
  GameObject* child(int index) const;  // nullptr when out of range
  const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
  int siblingIndex() const;
  // A direct child by name, or a path "a/b/2" below this object (numbers pick by index).
  GameObject* find(std::string_view path) const;
  // Path from the scene root: "Canvas/StorePopUp/1" style names joined by '/'.
  std::string path() const;
  bool isAncestorOf(const GameObject* o) const;

  // Components.
  // On a live object the component wakes inside the call; should its hooks destroy it (or
  // this object), the pointer returned is dangling: hold a Ref to check.
  Component* addComponent(std::unique_ptr<Component> c);
  template <class T, class... A>
  T* add(A&&... args) {
    auto owned = std::make_unique<T>(std::forward<A>(args)...);
    T* raw = owned.get();  // taken first: the hooks run inside addComponent
    addComponent(std::move(owned));
    return raw;
  }
  template <class T>
  T* get() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> getAll() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  // Depth-first search of this object and its descendants.
  template <class T>
  T* getInChildren(bool includeInactive = false) const {
    if (includeInactive || activeInHierarchy_)
      if (auto* t = get<T>()) return t;
    for (auto& ch : children_)
      if (auto* t = ch->getInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  T* getInParent() const {
    for (const GameObject* o = this; o; o = o->parent_)
      if (auto* t = o->get<T>()) return t;
    return nullptr;
  }
  Component* getByType(std::string_view typeName) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  Scene* scene() const { return scene_; }
  Engine* engine() const { return engine_; }
  const LifeToken& lifeToken() const { return life_; }
  bool destroyPending() const { return destroyPending_; }
  // Bumped on every transform change of this object or an ancestor's re-parenting.
  unsigned transformVersion() const { return transformVersion_; }
  // True for prefab templates: never awake, never found, only copied.
  bool isTemplate() const { return template_; }
  // Objects a module follows (physics bodies and colliders): every transform change of a
  // followed object bumps followedMoves(), so the module can tell that none of them moved.
  void setFollowed() { followed_ = true; }
  static unsigned followedMoves() {
    Runtime* r = Runtime::currentOrNull();
    return r ? r->followedMoves : 0;
  }

  // Tree building before an object is live (loaders, copies): no lifecycle calls.
  void appendChildUnbuilt(std::unique_ptr<GameObject> c);
  void setActiveFlagUnbuilt(bool on) { active_ = on; }
  void markTemplate(Engine* e);

 private:
  friend class Engine;
  void refreshActive(bool parentActive);
  void touchTransform();
  void attachTo(Engine* e, Scene* s);

  Vec3 localPos_;
  float localRot_ = 0;
  Vec2 localScale_{1, 1};
  bool active_ = true;
  bool activeInHierarchy_ = false;  // false until it is in a live scene
  bool destroyPending_ = false;
  bool template_ = false;
  bool followed_ = false;
  unsigned transformVersion_ = 0;
  GameObject* parent_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  Scene* scene_ = nullptr;
  Engine* engine_ = nullptr;
  LifeToken life_ = makeLifeToken();
};

}  // namespace eng
