// Deep copies of object trees (prefab instances, instantiate), through describe().
#include <map>
#include <variant>

#include "engine/component.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/registry.h"
#include "engine/scene_io.h"

namespace eng {

namespace {
using Value = std::variant<bool, int, float, std::string, Vec2, Vec3, Color, Ref<GameObject>,
                           Component*, Sprite, AudioClip, OpBinding, size_t>;

// Flattens a component's fields into a plain list in the order describe() visits them. Names are
// dropped, so position alone ties a value to its field.
class CopyOut final : public Fields {
 public:
  std::vector<Value> values;
  void prop(const char*, bool& v) override { values.emplace_back(v); }
  void prop(const char*, int& v) override { values.emplace_back(v); }
  void prop(const char*, float& v) override { values.emplace_back(v); }
  void prop(const char*, std::string& v) override { values.emplace_back(v); }
  void prop(const char*, Vec2& v) override { values.emplace_back(v); }
  void prop(const char*, Vec3& v) override { values.emplace_back(v); }
  void prop(const char*, Color& v) override { values.emplace_back(v); }
  void prop(const char*, Ref<GameObject>& v) override { values.emplace_back(v); }
  void prop(const char*, ComponentSlot& v) override { values.emplace_back(v.get()); }
  void prop(const char*, Sprite& v) override { values.emplace_back(v); }
  void prop(const char*, AudioClip& v) override { values.emplace_back(v); }
  void prop(const char*, OpBinding& v) override { values.emplace_back(v); }
  // The count goes in before the elements so that CopyIn can size its list first: the ints 7 and 9
  // are stored as 2, 7, 9.
  void list(const char*, ListAccess& l) override {
    size_t n = l.size();
    values.emplace_back(n);
    for (size_t i = 0; i < n; ++i) l.element(i, *this);
  }
  void group(const char*, const std::function<void(Fields&)>& d) override { d(*this); }
};

// Replays a CopyOut list into another component of the same type, turning references inside the
// copied tree into references to the copies. It holds the list and both maps by reference, so they
// must outlive it.
class CopyIn final : public Fields {
 public:
  CopyIn(const std::vector<Value>& v, const std::map<const GameObject*, GameObject*>& objs,
         const std::map<const Component*, Component*>& comps)
      : v_(v), objs_(objs), comps_(comps) {}
  // Both describe() passes must visit the same fields in the same order: a value of another type
  // makes std::get throw, and reading past the end makes at() throw.
  template <class T>
  const T& next() {
    return std::get<T>(v_.at(i_++));
  }
  // An object outside the copied tree isn't in the map and is returned as it is, so the copy
  // shares it with the original. Null passes through the same way.
  GameObject* mapObj(GameObject* o) const {
    auto it = objs_.find(o);
    return it == objs_.end() ? o : it->second;
  }
  void prop(const char*, bool& v) override { v = next<bool>(); }
  void prop(const char*, int& v) override { v = next<int>(); }
  void prop(const char*, float& v) override { v = next<float>(); }
  void prop(const char*, std::string& v) override { v = next<std::string>(); }
  void prop(const char*, Vec2& v) override { v = next<Vec2>(); }
  void prop(const char*, Vec3& v) override { v = next<Vec3>(); }
  void prop(const char*, Color& v) override { v = next<Color>(); }
  void prop(const char*, Ref<GameObject>& v) override { v.reset(mapObj(next<Ref<GameObject>>().get())); }
  void prop(const char*, ComponentSlot& s) override {
    Component* c = next<Component*>();
    auto it = comps_.find(c);
    s.set(it == comps_.end() ? c : it->second);
  }
  void prop(const char*, Sprite& v) override { v = next<Sprite>(); }
  void prop(const char*, AudioClip& v) override { v = next<AudioClip>(); }
  void prop(const char*, OpBinding& v) override {
    v = next<OpBinding>();
    // The copied binding still targets the original's object until this line redirects it.
    v.target.reset(mapObj(v.target.get()));
  }
  void list(const char*, ListAccess& l) override {
    size_t n = next<size_t>();
    l.resize(n);
    for (size_t i = 0; i < n; ++i) l.element(i, *this);
  }
  void group(const char*, const std::function<void(Fields&)>& d) override { d(*this); }

 private:
  const std::vector<Value>& v_;
  size_t i_ = 0;
  const std::map<const GameObject*, GameObject*>& objs_;
  const std::map<const Component*, Component*>& comps_;
};

// Builds the objects and default-made components without their described fields, and records each
// original with its copy. Children are appended in source order, which keeps the hierarchy order.
std::unique_ptr<GameObject> copyStructure(const GameObject& src, std::map<const GameObject*, GameObject*>& objs,
                                          std::map<const Component*, Component*>& comps,
                                          std::vector<std::pair<Component*, Component*>>& pairs) {
  auto o = std::make_unique<GameObject>(src.name);
  o->tag = src.tag;
  o->setLocalPosition(src.localPosition());
  o->setLocalRotation(src.localRotation());
  o->setLocalScale(src.localScale());
  o->setActiveFlagUnbuilt(src.activeSelf());
  objs[&src] = o.get();
  for (auto& c : src.components()) {
    auto made = createComponent(c->typeName());
    if (!made) {
      log::error(std::string("cannot copy component ") + c->typeName() + ": type not registered");
      // A skipped component gets no entry in comps, so a slot in the copy that refers to it keeps
      // pointing at the original's component.
      continue;
    }
    made->setEnabled(c->enabled());
    Component* raw = o->addComponent(std::move(made));
    comps[c.get()] = raw;
    pairs.emplace_back(c.get(), raw);
  }
  for (auto& ch : src.children()) o->appendChildUnbuilt(copyStructure(*ch, objs, comps, pairs));
  return o;
}
}  // namespace

// Copies in two passes because a field may refer to an object or component that comes later in the
// tree. The maps must be complete before any reference is translated, so fields are filled only
// once the whole structure exists.
std::unique_ptr<GameObject> cloneTree(const GameObject& original) {
  std::map<const GameObject*, GameObject*> objs;
  std::map<const Component*, Component*> comps;
  std::vector<std::pair<Component*, Component*>> pairs;
  auto root = copyStructure(original, objs, comps, pairs);
  for (auto& [from, to] : pairs) {
    CopyOut out;
    from->describe(out);
    // A new reader for each pair starts again at the first value, matching the new list in out.
    CopyIn in(out.values, objs, comps);
    to->describe(in);
  }
  return root;
}

}  // namespace eng
