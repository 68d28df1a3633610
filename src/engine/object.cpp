/*
 * Objects form a tree in which each one owns its children and components, while parent, scene and
 * engine are plain back pointers. Only the local transform is stored, so world values are worked
 * out through the parent chain on every call. The effective active flag is cached instead, and
 * refreshActive must push it down after the own flag or the parent changes. Transform setters end
 * in touchTransform, which lets outside users notice a move by comparing versions.
 */
#include "engine/object.h"

#include <cassert>
#include <charconv>

#include "engine/component.h"
#include "engine/engine.h"

namespace eng {

GameObject::GameObject(std::string n) : name(std::move(n)) { TreeChanges::note(); }

GameObject::~GameObject() {
  TreeChanges::note();
  // Children first, then components, so handlers see a consistent tree.
  children_.clear();
  // Members are destroyed in reverse order of declaration, which would free components_ before
  // children_; the explicit clears impose the opposite order.
  components_.clear();
}

// A move changes the world pose of the whole subtree, so versions rise all the way down. Moving an
// unfollowed parent with two followed, childless children adds 2 to followedMoves.
void GameObject::touchTransform() {
  ++transformVersion_;
  if (followed_)
    if (Runtime* r = Runtime::currentOrNull()) ++r->followedMoves;
  for (auto& c : children_) c->touchTransform();
}

void GameObject::setLocalPosition(Vec3 p) {
  localPos_ = p;
  touchTransform();
}
void GameObject::setLocalRotation(float deg) {
  localRot_ = deg;
  touchTransform();
}
void GameObject::setLocalScale(Vec2 s) {
  localScale_ = s;
  touchTransform();
}

// Scales, rotates and translates, then hands the result to the parent. With scale (2, 2), no
// rotation and position (5, 0), the point (1, 0) becomes (7, 0) in the parent's space.
Vec2 GameObject::transformPoint(Vec2 p) const {
  Vec2 v{p.x * localScale_.x, p.y * localScale_.y};
  v = rotate(v, localRot_) + localPos_.xy();
  return parent_ ? parent_->transformPoint(v) : v;
}

// Undoes transformPoint in reverse, starting at the outermost parent. An axis with zero scale
// cannot be inverted and yields 0 instead of a division by zero.
Vec2 GameObject::inverseTransformPoint(Vec2 w) const {
  Vec2 v = parent_ ? parent_->inverseTransformPoint(w) : w;
  v = rotate(v - localPos_.xy(), -localRot_);
  return {localScale_.x != 0 ? v.x / localScale_.x : 0, localScale_.y != 0 ? v.y / localScale_.y : 0};
}

Vec3 GameObject::position() const {
  Vec2 p = parent_ ? parent_->transformPoint(localPos_.xy()) : localPos_.xy();
  float z = localPos_.z + (parent_ ? parent_->position().z : 0);
  return {p.x, p.y, z};
}

float GameObject::rotation() const { return localRot_ + (parent_ ? parent_->rotation() : 0); }

Vec2 GameObject::lossyScale() const {
  Vec2 s = parent_ ? parent_->lossyScale() : Vec2{1, 1};
  return {s.x * localScale_.x, s.y * localScale_.y};
}

void GameObject::setPosition(Vec3 p) {
  if (!parent_) return setLocalPosition(p);
  Vec2 l = parent_->inverseTransformPoint(p.xy());
  setLocalPosition({l.x, l.y, p.z - parent_->position().z});
}

void GameObject::setRotation(float deg) { setLocalRotation(deg - (parent_ ? parent_->rotation() : 0)); }

Vec2 GameObject::right() const { return rotate({1, 0}, rotation()); }
Vec2 GameObject::up() const { return rotate({0, 1}, rotation()); }

void GameObject::setActive(bool on) {
  if (active_ == on) return;
  active_ = on;
  bool parentActive = parent_ ? parent_->activeInHierarchy_ : (scene_ != nullptr && !template_);
  bool was = activeInHierarchy_;
  refreshActive(parentActive);
  // Under an inactive parent the own flag flips but the effective one stays false, so the engine
  // is not told.
  if (engine_ && was != activeInHierarchy_) engine_->objectActivityChanged(*this, activeInHierarchy_);
}

void GameObject::refreshActive(bool parentActive) {
  activeInHierarchy_ = parentActive && active_;
  for (auto& c : children_) c->refreshActive(activeInHierarchy_);
}

void GameObject::attachTo(Engine* e, Scene* s) {
  engine_ = e;
  scene_ = s;
  for (auto& c : children_) c->attachTo(e, s);
}

GameObject* GameObject::child(int i) const {
  return i >= 0 && i < int(children_.size()) ? children_[i].get() : nullptr;
}

int GameObject::siblingIndex() const {
  if (!parent_) {
    if (!scene_) return 0;
    for (size_t i = 0; i < scene_->roots.size(); ++i)
      if (scene_->roots[i].get() == this) return int(i);
    return 0;
  }
  for (size_t i = 0; i < parent_->children_.size(); ++i)
    if (parent_->children_[i].get() == this) return int(i);
  return 0;
}

bool GameObject::isAncestorOf(const GameObject* o) const {
  for (; o; o = o->parent_)
    if (o == this) return true;
  return false;
}

GameObject* GameObject::find(std::string_view path) const {
  const GameObject* cur = this;
  while (!path.empty() && cur) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    const GameObject* next = nullptr;
    for (auto& c : cur->children_)
      if (c->name == part) {
        next = c.get();
        break;
      }
    int index = 0;
    auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), index);
    // A name wins over an index: "a/2" takes the child of a named "2" if there is one, otherwise
    // its third child. "2x" is no index, because the number must fill the whole part.
    if (!next && ec == std::errc() && ptr == part.data() + part.size()) next = cur->child(index);
    cur = next;
  }
  return const_cast<GameObject*>(cur);
}

std::string GameObject::path() const {
  return parent_ ? parent_->path() + "/" + name : name.str();
}

void GameObject::setParent(GameObject* p, bool keepWorld) {
  assert(p != this && !(p && isAncestorOf(p)) && "setParent would make a cycle");
  if (p == parent_ && (p || scene_)) return;
  // The world pose is computed through the old parent, so it has to be read before parent_
  // changes.
  Vec3 wp = position();
  float wr = rotation();
  Vec2 ws = lossyScale();

  // Take ownership out of the current holder.
  std::unique_ptr<GameObject> self;
  // self keeps the object alive while it is in no list; erasing the entry without moving the
  // pointer out first would delete this object.
  auto takeFrom = [&](std::vector<std::unique_ptr<GameObject>>& v) {
    for (auto it = v.begin(); it != v.end(); ++it)
      if (it->get() == this) {
        self = std::move(*it);
        v.erase(it);
        return;
      }
  };
  if (parent_) takeFrom(parent_->children_);
  else if (scene_) takeFrom(scene_->roots);
  if (!self) return;  // not part of a tree (being built); caller owns it
  TreeChanges::note();

  Scene* target = p ? p->scene_ : (engine_ && engine_->activeScene() ? engine_->activeScene() : scene_);
  parent_ = p;
  if (p) p->children_.push_back(std::move(self));
  else if (target) target->roots.push_back(std::move(self));
  attachTo(engine_, target);

  if (keepWorld) {
    Vec2 ps = p ? p->lossyScale() : Vec2{1, 1};
    // A world scale of 2 under a parent scale of 4 gives a local scale of 0.5. A zero parent scale
    // cannot be divided out, so the world value is stored as it is.
    localScale_ = {ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y};
    localRot_ = wr - (p ? p->rotation() : 0);
    setPosition(wp);
  }
  touchTransform();

  bool was = activeInHierarchy_;
  refreshActive(p ? p->activeInHierarchy_ : target != nullptr);
  if (engine_ && was != activeInHierarchy_) engine_->objectActivityChanged(*this, activeInHierarchy_);
}

Component* GameObject::addComponent(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->object_ = this;
  // The component is linked and stored before the engine hears of it, so hooks that run inside the
  // call can already find it through its object.
  components_.push_back(std::move(c));
  if (engine_ && !template_) engine_->componentAdded(*raw);
  return raw;
}

void GameObject::appendChildUnbuilt(std::unique_ptr<GameObject> c) {
  TreeChanges::note();
  c->parent_ = this;
  children_.push_back(std::move(c));
}

void GameObject::markTemplate(Engine* e) {
  template_ = true;
  engine_ = e;
  for (auto& c : children_) c->markTemplate(e);
}

Component* GameObject::getByType(std::string_view typeName) const {
  for (auto& c : components_)
    if (typeName == c->typeName()) return c.get();
  return nullptr;
}

}  // namespace eng
