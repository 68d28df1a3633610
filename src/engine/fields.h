// One description per component of its editor-filled fields and bindable operations.
// The same describe() serves the scene loader, cloning, the scene dump, button
// bindings and timed calls by name. Visitors implement the virtual overloads.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/handle.h"
#include "engine/math.h"

namespace eng {

class Component;
class GameObject;
struct SpriteAsset;
struct AudioClipAsset;
using Sprite = std::shared_ptr<const SpriteAsset>;
using AudioClip = std::shared_ptr<AudioClipAsset>;

// A reference to a component of a given type, seen through its type-erased slot.
struct ComponentSlot {
  const char* typeName;                    // expected type, for messages
  std::function<Component*()> get;         // current target or nullptr
  std::function<bool(Component*)> set;     // false when c is of the wrong type
  std::function<Component*(GameObject&)> pick;  // the matching component on an object
};

// The argument a binding passes: none, or exactly one of an int, a float or a string. The
// held type picks the overload, so a float 0 stays a float.
using BoundArg = std::variant<std::monostate, int, float, std::string>;

// A button or slider binding: an operation of a component, by name, with an optional argument.
struct OpBinding {
  Ref<GameObject> target;
  std::string component;  // type name; empty = the first component with that operation
  std::string op;
  BoundArg arg;
  bool hasArg() const { return arg.index() != 0; }
};

class Fields;

// Element access for list fields (vectors of values, references or groups).
struct ListAccess {
  std::function<size_t()> size;
  std::function<void(size_t)> resize;
  std::function<void(size_t, Fields&)> element;  // visits element i as a nameless field
};

template <class T>
concept Describable = requires(T& t, Fields& f) { t.describe(f); };

class Fields {
 public:
  virtual ~Fields() = default;

  virtual void prop(const char* name, bool& v) = 0;
  virtual void prop(const char* name, int& v) = 0;
  virtual void prop(const char* name, float& v) = 0;
  virtual void prop(const char* name, std::string& v) = 0;
  virtual void prop(const char* name, Vec2& v) = 0;
  virtual void prop(const char* name, Vec3& v) = 0;
  virtual void prop(const char* name, Color& v) = 0;
  virtual void prop(const char* name, Ref<GameObject>& v) = 0;
  virtual void prop(const char* name, ComponentSlot& v) = 0;
  virtual void prop(const char* name, Sprite& v) = 0;
  virtual void prop(const char* name, AudioClip& v) = 0;
  virtual void prop(const char* name, OpBinding& v) = 0;
  virtual void list(const char* name, ListAccess& l) = 0;
  virtual void group(const char* name, const std::function<void(Fields&)>& describe) = 0;

  // A value `given` for an enum field that has no such name; the field keeps `kept`. By
  // default one error line naming owner, the field and the names it takes.
  virtual void badEnumName(const Component& owner, const char* field, const std::string& given, const char* kept,
                           const std::string& known);

  // Operations callable by name (timed calls, bindings). Most visitors ignore them.
  virtual void op(const char*, std::function<void()>) {}
  virtual void op(const char*, std::function<void(int)>) {}
  virtual void op(const char*, std::function<void(float)>) {}
  virtual void op(const char*, std::function<void(const std::string&)>) {}

  // One entry point for every field type.
  template <class T>
  void field(const char* name, T& v) {
    if constexpr (std::is_enum_v<T>) {
      int i = int(v);
      prop(name, i);
      v = T(i);
    } else if constexpr (requires { prop(name, v); }) {
      prop(name, v);
    } else if constexpr (Describable<T>) {
      group(name, [&v](Fields& f) { v.describe(f); });
    } else {
      componentRef(name, v);
    }
  }
  template <class T>
  void field(const char* name, std::vector<T>& v) {
    ListAccess l{[&v] { return v.size(); }, [&v](size_t n) { v.resize(n); },
                 [&v](size_t i, Fields& f) {
                   if constexpr (std::is_same_v<T, bool>) {
                     bool b = v[i];
                     f.field(nullptr, b);
                     v[i] = b;
                   } else {
                     f.field(nullptr, v[i]);
                   }
                 }};
    list(name, l);
  }

 private:
  template <class T>
  void componentRef(const char* name, Ref<T>& r) {
    static_assert(std::is_base_of_v<Component, T>, "field() takes values, Ref<GameObject>, Ref<SomeComponent>, assets, vectors and describable groups");
    ComponentSlot slot{T::kTypeName, [&r]() -> Component* { return r.get(); },
                       [&r](Component* c) {
                         if (!c) { r.reset(); return true; }
                         auto* t = dynamic_cast<T*>(c);
                         if (!t) return false;
                         r.reset(t);
                         return true;
                       },
                       [](GameObject& o) -> Component* { return pickComponent<T>(o); }};
    prop(name, slot);
  }
  template <class T>
  static Component* pickComponent(GameObject& o);
};

}  // namespace eng

#include "engine/object.h"

template <class T>
eng::Component* eng::Fields::pickComponent(GameObject& o) {
  return o.get<T>();
}
