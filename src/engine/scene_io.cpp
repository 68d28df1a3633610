/*
 * Turns JSON scene and prefab files into object trees, copies such trees, and writes loaded scenes
 * back out as JSON. Loading makes two passes: Loader::buildObject creates objects and components
 * and queues each component's JSON, then applyAll fills the fields once every object in the file
 * exists. Reading, copying and dumping all run through a component's describe, which receives a
 * different Fields visitor for each job. An object based on a prefab starts as a cloneTree copy,
 * and its own JSON is applied on top. Any error recorded by the loader makes the whole scene or
 * prefab fail.
 */
#include "engine/scene_io.h"

#include <charconv>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <variant>

#include "engine/assets.h"
#include "engine/component.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/registry.h"

namespace eng {
using json = nlohmann::json;

namespace {

// ------------------------------------------------------------------ loading

struct PendingFields {
  Component* component;
  // Points into the parsed document, which therefore has to stay alive and unchanged until
  // applyAll is done.
  const json* data;
  std::string objectPath;
};

// Holds the state of one file's load. The caller runs buildObject for each top-level object, adds
// the results to roots, and calls applyAll only if nothing has failed; resolve depends on roots
// being complete by then.
class Loader {
 public:
  Loader(Engine& e, std::string file) : engine_(e), file_(std::move(file)) {}

  std::string error;  // first error, already formatted
  bool failed() const { return !error.empty(); }
  // Keeps the first message and drops later ones, so callers may carry on after a failure without
  // hiding its cause. The file name is always put in front, so a recorded error is never empty,
  // which is what failed() tests.
  void fail(const std::string& objectPath, const std::string& what) {
    if (error.empty()) error = file_ + ": " + (objectPath.empty() ? "" : objectPath + ": ") + what;
  }

  std::unique_ptr<GameObject> buildObject(const json& j, const std::string& parentPath, bool asTemplate);
  void applyAll();
  GameObject* resolve(const std::string& ref, const std::string& at);

  std::vector<GameObject*> roots;  // for reference paths
  std::vector<PendingFields> pending;
  std::vector<json> keep;           // owned copies of patched data
 private:
  Engine& engine_;
  std::string file_;
};

// Every message starts with the path. Callers rely on that when they pass the whole message to
// displayPath to shorten the path inside it.
bool readJsonFile(const std::string& path, json& out, std::string& err) {
  std::ifstream in(path);
  if (!in) {
    err = path + ": cannot be read";
    return false;
  }
  try {
    out = json::parse(in, nullptr, true, /*ignore_comments=*/true);
  } catch (const json::parse_error& e) {
    err = path + ": not valid JSON: " + e.what();
    return false;
  }
  return true;
}

// Accepts an array of minN to maxN numbers and reports its length in n. Slots past that length are
// left as they were, so a caller that allows a shorter array has to preset them. On failure out
// may be partly overwritten.
bool toVec(const json& v, float* out, size_t minN, size_t maxN, size_t& n) {
  if (!v.is_array() || v.size() < minN || v.size() > maxN) return false;
  n = v.size();
  for (size_t i = 0; i < n; ++i) {
    if (!v[i].is_number()) return false;
    out[i] = v[i].get<float>();
  }
  return true;
}

bool toColor(const json& v, Color& c) {
  if (v.is_string()) {
    std::string s = v.get<std::string>();
    // Seven characters is "#rrggbb" and nine is "#rrggbbaa". Checking the length first also rules
    // out an empty string before s[0] is read.
    if (s.size() != 7 && s.size() != 9) return false;
    if (s[0] != '#') return false;
    unsigned x = 0;
    auto [p, ec] = std::from_chars(s.data() + 1, s.data() + s.size(), x, 16);
    // from_chars stops quietly at the first character that is not a hex digit, so "#12x456" is
    // caught only by checking that it reached the end.
    if (ec != std::errc() || p != s.data() + s.size()) return false;
    // Six digits carry no alpha, so the value moves up one byte and gets an opaque one. "#ff8000"
    // becomes 0xff8000ff, which gives red 1, green 128/255, blue 0 and alpha 1.
    if (s.size() == 7) x = (x << 8) | 0xff;
    c = {((x >> 24) & 255) / 255.f, ((x >> 16) & 255) / 255.f, ((x >> 8) & 255) / 255.f, (x & 255) / 255.f};
    return true;
  }
  // The fourth 1 is the alpha used when the array has only three numbers.
  float f[4] = {1, 1, 1, 1};
  size_t n;
  if (!toVec(v, f, 3, 4, n)) return false;
  c = {f[0], f[1], f[2], f[3]};
  return true;
}

// Fills one component's fields from JSON; unknown keys are errors.
class Reader final : public Fields {
 public:
  Reader(Loader& l, const json& root, std::string at, const char* type)
      : l_(l), at_(std::move(at)), type_(type) {
    // The bottom level is the component's own JSON object. Lists and groups push further levels,
    // and get always looks at the top one.
    stack_.push_back({&root, {}});
  }
  // Reports the keys of the current level that no get call has asked for, so it has to run after
  // describe has visited that level. The allowed names are keys handled outside describe.
  void checkUnused(std::initializer_list<const char*> allowed) {
    const json& j = *stack_.back().node;
    for (auto& [k, v] : j.items()) {
      if (stack_.back().used.count(k)) continue;
      bool ok = false;
      for (const char* a : allowed) ok |= k == a;
      if (!ok) l_.fail(at_, std::string("unknown field \"") + k + "\" of " + type_);
    }
  }

  void prop(const char* n, bool& v) override {
    // A missing key leaves the field untouched, here and in the other overloads. A new component
    // thus keeps its default, and a component from a prefab keeps the prefab's value.
    if (auto* j = get(n)) j->is_boolean() ? void(v = j->get<bool>()) : wrong(n, "true or false");
  }
  void prop(const char* n, int& v) override {
    if (auto* j = get(n)) {
      // The value is read as long long first so that the range can be tested before narrowing:
      // 3000000000 is refused rather than wrapped. A number written as 2.0 is refused too, because
      // JSON parsing stores it as a float.
      if (j->is_number_integer() && j->get<long long>() >= INT32_MIN && j->get<long long>() <= INT32_MAX)
        v = j->get<int>();
      else wrong(n, "a 32-bit integer");
    }
  }
  void prop(const char* n, float& v) override {
    if (auto* j = get(n)) j->is_number() ? void(v = j->get<float>()) : wrong(n, "a number");
  }
  void prop(const char* n, std::string& v) override {
    if (auto* j = get(n)) j->is_string() ? void(v = j->get<std::string>()) : wrong(n, "a string");
  }
  void prop(const char* n, Vec2& v) override {
    if (auto* j = get(n)) {
      float f[2];
      size_t c;
      if (toVec(*j, f, 2, 2, c)) v = {f[0], f[1]};
      else wrong(n, "[x, y]");
    }
  }
  void prop(const char* n, Vec3& v) override {
    if (auto* j = get(n)) {
      float f[3] = {0, 0, 0};
      size_t c;
      // With two numbers z stays at the 0 preset above, so [3, 4] sets the field to (3, 4, 0)
      // whatever z it held before.
      if (toVec(*j, f, 2, 3, c)) v = {f[0], f[1], f[2]};
      else wrong(n, "[x, y] or [x, y, z]");
    }
  }
  void prop(const char* n, Color& v) override {
    if (auto* j = get(n))
      if (!toColor(*j, v)) wrong(n, "a colour [r, g, b(, a)] or \"#rrggbb(aa)\"");
  }
  void prop(const char* n, Ref<GameObject>& v) override {
    if (auto* j = get(n)) {
      // An explicit null clears the reference, which lets a scene undo one set by the prefab;
      // leaving the key out would keep it.
      if (j->is_null()) return v.reset();
      if (!j->is_string()) return wrong(n, "an object path");
      v.reset(l_.resolve(j->get<std::string>(), at_));
    }
  }
  void prop(const char* n, ComponentSlot& s) override {
    if (auto* j = get(n)) {
      if (j->is_null()) return void(s.set(nullptr));
      if (!j->is_string()) return wrong(n, "an object path");
      GameObject* o = l_.resolve(j->get<std::string>(), at_);
      // resolve has already recorded why it found nothing, so a second message is not needed.
      if (!o) return;
      // The file names only an object; the slot itself picks the component on it that fits.
      Component* c = s.pick(*o);
      if (!c) l_.fail(at_, label(n) + ": \"" + j->get<std::string>() + "\" has no " + s.typeName);
      else s.set(c);
    }
  }
  void prop(const char* n, Sprite& v) override {
    if (auto* j = get(n)) {
      if (j->is_null()) return v.reset();
      if (!j->is_string()) return wrong(n, "a sprite path");
      v = assets::sprite(j->get<std::string>());
      if (!v || !v->valid) l_.fail(at_, label(n) + ": sprite \"" + j->get<std::string>() + "\" not found");
    }
  }
  void prop(const char* n, AudioClip& v) override {
    if (auto* j = get(n)) {
      if (j->is_null()) return v.reset();
      if (!j->is_string()) return wrong(n, "a sound path");
      std::string p = j->get<std::string>();
      // Opening the file is purely an existence test, so that a misspelt sound fails the load with
      // the field's name in the message.
      if (!std::ifstream(Engine::current().assetPath("sounds/" + p)))
        return l_.fail(at_, label(n) + ": sound \"" + p + "\" not found");
      v = assets::clip(p);
    }
  }
  void prop(const char* n, OpBinding& b) override {
    const json* j = get(n);
    if (!j) return;
    if (!j->is_object() || !j->contains("op") || !(*j)["op"].is_string())
      return wrong(n, "{\"target\": PATH, \"op\": NAME}");
    // Binding keys are checked here because checkUnused looks only at the level on top of the
    // stack, and a binding is read without pushing one.
    for (auto& [k, v] : j->items())
      if (k != "target" && k != "component" && k != "op" && k != "arg")
        return l_.fail(at_, label(n) + ": unknown binding key \"" + k + "\"");
    b.op = (*j)["op"].get<std::string>();
    b.component = j->value("component", std::string());
    GameObject* target = nullptr;
    if (j->contains("target") && (*j)["target"].is_string())
      target = l_.resolve((*j)["target"].get<std::string>(), at_);
    else
      return l_.fail(at_, label(n) + ": binding needs a \"target\" path");
    if (!target) return;
    b.target.reset(target);
    Component* c = nullptr;
    // Takes the first component, in the object's order, that has the operation. A "component" name
    // narrows the search to that type; without one, any type will do.
    for (auto& comp : target->components())
      if ((b.component.empty() || b.component == comp->typeName()) && comp->hasOp(b.op)) {
        c = comp.get();
        break;
      }
    if (!c) {
      std::string what = b.component.empty() ? target->name : b.component;
      return l_.fail(at_, label(n) + ": unknown operation \"" + b.op + "\" on " + what);
    }
    // Stores the type that was actually found, so a binding written without "component" names one
    // from here on.
    b.component = c->typeName();
    const OpTable::Entry* e = c->ops().find(b.op);
    if (j->contains("arg")) {
      const json& a = (*j)["arg"];
      b.hasArg = true;
      // The order matters for whole numbers: 3 goes to the int form if the operation has one, and
      // otherwise falls through to the float form as 3.0. A value like 2.5 can only match the
      // float form.
      if (a.is_number_integer() && e->withInt) b.intArg = a.get<int>();
      else if (a.is_number() && e->withFloat) b.floatArg = a.get<float>();
      else if (a.is_string() && e->withString) b.stringArg = a.get<std::string>();
      else return l_.fail(at_, label(n) + ": operation \"" + b.op + "\" takes no argument of that type");
    } else if (!e->none && !e->withFloat) {
      return l_.fail(at_, label(n) + ": operation \"" + b.op + "\" needs an \"arg\"");
    }
  }
  void list(const char* n, ListAccess& la) override {
    const json* j = get(n);
    if (!j) return;
    if (!j->is_array()) return wrong(n, "a list");
    // The list takes the length of the JSON array before any element is visited, so a list
    // inherited from a prefab is cut or extended to match rather than appended to.
    la.resize(j->size());
    for (size_t i = 0; i < j->size(); ++i) {
      // Each element becomes a level of its own, so that an unnamed read inside it returns the
      // element itself. j points into the document, not into stack_, and stays valid when the
      // stack grows.
      stack_.push_back({&(*j)[i], {}});
      std::string saved = field_;
      // Makes messages name the exact element. For "states", element 1 sets field_ to "states[1]",
      // and a field "name" read inside it is reported as "states[1].name". The old value is put
      // back afterwards so that siblings do not pick up the suffix.
      field_ = fieldPath(n) + "[" + std::to_string(i) + "]";
      la.element(i, *this);
      field_ = saved;
      stack_.pop_back();
    }
  }
  void group(const char* n, const std::function<void(Fields&)>& d) override {
    const json* j = get(n);
    if (!j) return;
    if (!j->is_object()) return wrong(n, "an object");
    stack_.push_back({j, {}});
    std::string saved = field_;
    field_ = fieldPath(n);
    d(*this);
    // Runs while the group's level is still on the stack, since that level holds the keys its
    // fields have used.
    checkUnused({});
    field_ = saved;
    stack_.pop_back();
  }

 private:
  struct Level {
    const json* node;
    std::set<std::string> used;
  };
  const json* get(const char* n) {
    Level& top = stack_.back();
    // A null name stands for the current node as a whole, as for a list element that is a plain
    // value. No key is marked as used in that case.
    if (!n) return top.node;
    if (!top.node->is_object()) return nullptr;
    auto it = top.node->find(n);
    if (it == top.node->end()) return nullptr;
    // Marked even if the value turns out to have the wrong type, so a bad value is reported as
    // such and not as an unknown field as well.
    top.used.insert(n);
    return &*it;
  }
  // Dotted path of a field inside lists and groups: "states[1].name".
  std::string fieldPath(const char* n) const {
    if (!n) return field_;
    return field_.empty() ? std::string(n) : field_ + "." + n;
  }
  std::string label(const char* n) const { return "field \"" + fieldPath(n) + "\" of " + type_; }
  void wrong(const char* n, const char* expected) { l_.fail(at_, label(n) + " expects " + expected); }

  Loader& l_;
  std::string at_;
  const char* type_;
  std::string field_;
  std::vector<Level> stack_;
};

// Sets only the parts that are present, leaving a prefab copy's other values alone. Each key is
// tested with contains first, because operator[] on a const json must not be given a missing key.
bool readTransform(Loader& l, const json& j, GameObject& o, const std::string& at) {
  float f[3] = {0, 0, 0};
  size_t n;
  if (j.contains("position")) {
    Vec3 p = o.localPosition();
    if (!toVec(j["position"], f, 2, 3, n)) return l.fail(at, "\"position\" expects [x, y(, z)]"), false;
    // A two-number position sets z to 0, also on a prefab copy that had another z.
    p = {f[0], f[1], n == 3 ? f[2] : 0};
    o.setLocalPosition(p);
  }
  if (j.contains("rotation")) {
    if (!j["rotation"].is_number()) return l.fail(at, "\"rotation\" expects degrees"), false;
    o.setLocalRotation(j["rotation"].get<float>());
  }
  if (j.contains("scale")) {
    const json& s = j["scale"];
    // A single number scales both axes: 2 means the same as [2, 2].
    if (s.is_number()) o.setLocalScale({s.get<float>(), s.get<float>()});
    else if (toVec(s, f, 2, 2, n)) o.setLocalScale({f[0], f[1]});
    else return l.fail(at, "\"scale\" expects a number or [sx, sy]"), false;
  }
  return true;
}

// Builds one object and its subtree without filling any component fields. It returns null only
// after recording an error; other errors are recorded while building goes on, so a non-null result
// does not mean success and callers have to check failed().
std::unique_ptr<GameObject> Loader::buildObject(const json& j, const std::string& parentPath, bool asTemplate) {
  if (!j.is_object()) {
    fail(parentPath, "an object entry must be a JSON object");
    return nullptr;
  }
  static const std::set<std::string> keys = {"name", "tag", "active", "position", "rotation",
                                             "scale", "components", "children", "prefab"};
  std::string name = j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : "";
  std::string at = parentPath.empty() ? name : parentPath + "/" + name;
  for (auto& [k, v] : j.items())
    if (!keys.count(k)) fail(at, "unknown key \"" + k + "\"");

  std::unique_ptr<GameObject> o;
  if (j.contains("prefab")) {
    if (!j["prefab"].is_string()) return fail(at, "\"prefab\" expects a prefab name"), nullptr;
    std::string err;
    GameObject* t = engine_.prefab(j["prefab"].get<std::string>(), &err);
    if (!t) return fail(at, err), nullptr;
    // The template itself is left alone: everything below changes this copy.
    o = cloneTree(*t);
    // An unnamed instance takes the prefab's name, and the path has to be rebuilt with it because
    // later messages use it.
    if (name.empty()) {
      name = o->name;
      at = parentPath.empty() ? name : parentPath + "/" + name;
    }
  } else {
    if (name.empty()) return fail(at, "every object needs a \"name\""), nullptr;
    o = std::make_unique<GameObject>(name);
  }
  o->name = name;
  if (j.contains("tag")) {
    if (!j["tag"].is_string()) fail(at, "\"tag\" expects a string");
    else o->tag = j["tag"].get<std::string>();
  }
  if (j.contains("active")) {
    if (!j["active"].is_boolean()) fail(at, "\"active\" expects true or false");
    else o->setActiveFlagUnbuilt(j["active"].get<bool>());
  }
  readTransform(*this, j, *o, at);

  if (j.contains("components")) {
    const json& cs = j["components"];
    if (!cs.is_array()) fail(at, "\"components\" expects a list");
    else
      for (const json& c : cs) {
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
          fail(at, "a component entry needs a \"type\"");
          continue;
        }
        std::string type = c["type"].get<std::string>();
        Component* comp = o->getByType(type);
        // In a prefab instance, an entry whose type the copy already has patches that component,
        // and a new type is added. Without a prefab each entry makes a new component, so listing a
        // type twice gives two of them.
        if (!comp || !j.contains("prefab")) {
          auto made = createComponent(type);
          if (!made) {
            fail(at, "unknown component type \"" + type + "\"");
            continue;
          }
          comp = o->addComponent(std::move(made));
        }
        // Only queued here, because the fields may refer to objects that come later in the file
        // and do not exist yet.
        pending.push_back({comp, &c, at});
      }
  }
  if (j.contains("children")) {
    const json& ch = j["children"];
    if (!ch.is_array()) fail(at, "\"children\" expects a list");
    else
      for (const json& c : ch) {
        auto kid = buildObject(c, at, asTemplate);
        if (!kid) continue;
        // Children listed on a prefab instance are added after those copied from the prefab; they
        // do not replace or patch them.
        o->appendChildUnbuilt(std::move(kid));
      }
  }
  return o;
}

// Finds the object a reference names. "prefab:" is seven characters, and the rest is a prefab
// name; anything else is a path from a root. "A/B/C" looks for "B/C" under a root named "A". Only
// this file's roots are searched.
GameObject* Loader::resolve(const std::string& ref, const std::string& at) {
  if (ref.rfind("prefab:", 0) == 0) {
    std::string err;
    GameObject* t = engine_.prefab(ref.substr(7), &err);
    if (!t) fail(at, "reference \"" + ref + "\": " + err);
    return t;
  }
  size_t slash = ref.find('/');
  std::string head = ref.substr(0, slash);
  std::string rest = slash == std::string::npos ? "" : ref.substr(slash + 1);
  for (GameObject* r : roots)
    if (r->name == head) {
      if (rest.empty()) return r;
      // Several roots may share a name, so a path missing under one of them is tried under the
      // next before it counts as an error.
      if (GameObject* f = r->find(rest)) return f;
    }
  fail(at, "reference \"" + ref + "\" resolves to nothing");
  return nullptr;
}

void Loader::applyAll() {
  for (auto& p : pending) {
    Reader r(*this, *p.data, p.objectPath, p.component->typeName());
    p.component->describe(r);
    // These two keys belong to the loader and not to the component's described fields: "type" was
    // used by buildObject, and "enabled" is read just below.
    r.checkUnused({"type", "enabled"});
    if (p.data->contains("enabled")) {
      const json& e = (*p.data)["enabled"];
      if (e.is_boolean()) p.component->setEnabled(e.get<bool>());
      else fail(p.objectPath, "\"enabled\" expects true or false");
    }
    if (failed()) return;
  }
}

// Shortens an asset path for messages: with a root of "/x/data", "/x/data/scenes/a.json" becomes
// "assets/scenes/a.json". The slash in the test keeps a sibling such as "/x/data2" from matching.
std::string displayPath(const Engine& e, const std::string& path) {
  const std::string& root = e.assetRoot();
  if (path.rfind(root + "/", 0) == 0) return "assets/" + path.substr(root.size() + 1);
  return path;
}

// ------------------------------------------------------------------ copying

using Value = std::variant<bool, int, float, std::string, Vec2, Vec3, Color, Ref<GameObject>,
                           Component*, Sprite, AudioClip, OpBinding, size_t>;

// Records a component's fields as a flat sequence without names. CopyIn reads it back by position,
// so describe has to visit the same fields in the same order on both components.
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
  void list(const char*, ListAccess& l) override {
    size_t n = l.size();
    // The length goes in ahead of the elements, because CopyIn needs it to resize the target list
    // before reading them.
    values.emplace_back(n);
    for (size_t i = 0; i < n; ++i) l.element(i, *this);
  }
  void group(const char*, const std::function<void(Fields&)>& d) override { d(*this); }
};

class CopyIn final : public Fields {
 public:
  CopyIn(const std::vector<Value>& v, const std::map<const GameObject*, GameObject*>& objs,
         const std::map<const Component*, Component*>& comps)
      : v_(v), objs_(objs), comps_(comps) {}
  template <class T>
  const T& next() {
    // A mismatch between the two describe runs throws instead of copying wrong data: at throws
    // past the end, and get throws when the stored type is not T.
    return std::get<T>(v_.at(i_++));
  }
  GameObject* mapObj(GameObject* o) const {
    auto it = objs_.find(o);
    // References inside the copied tree move to the matching copy. Those to outside objects, and
    // null ones, are not in the map and stay as they are.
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
    // The whole binding is copied first, and then its target is redirected like any other object
    // reference.
    v = next<OpBinding>();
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

// ------------------------------------------------------------------ dumping

std::string refPath(const GameObject* o) {
  if (!o) return "";
  return o->isTemplate() ? "prefab:" + o->path() : o->path();
}

class Dumper final : public Fields {
 public:
  json out = json::object();
  void put(const char* n, json v) {
    json& top = *stack_.back();
    // Needs a JSON object, or a null that can turn into one, on top of the stack; a name on an
    // array would throw.
    if (n) top[n] = std::move(v);
    else if (top.is_array()) top.push_back(std::move(v));
    else top = std::move(v);
  }
  Dumper() { stack_.push_back(&out); }
  void prop(const char* n, bool& v) override { put(n, v); }
  void prop(const char* n, int& v) override { put(n, v); }
  void prop(const char* n, float& v) override { put(n, v); }
  void prop(const char* n, std::string& v) override { put(n, v); }
  void prop(const char* n, Vec2& v) override { put(n, {v.x, v.y}); }
  void prop(const char* n, Vec3& v) override { put(n, {v.x, v.y, v.z}); }
  void prop(const char* n, Color& v) override { put(n, {v.r, v.g, v.b, v.a}); }
  void prop(const char* n, Ref<GameObject>& v) override { put(n, v ? json(refPath(v.get())) : json()); }
  void prop(const char* n, ComponentSlot& s) override {
    // The slot is written as the path of the object that owns the component, the same form Reader
    // expects for it.
    Component* c = s.get();
    put(n, c ? json(refPath(c->gameObject())) : json());
  }
  void prop(const char* n, Sprite& v) override { put(n, v ? json(v->path) : json()); }
  void prop(const char* n, AudioClip& v) override { put(n, v ? json(v->path) : json()); }
  void prop(const char* n, OpBinding& b) override {
    json j = {{"target", refPath(b.target.get())}, {"component", b.component}, {"op", b.op}};
    if (b.hasArg) j["arg"] = b.stringArg.empty() ? (b.floatArg != 0 ? json(b.floatArg) : json(b.intArg)) : json(b.stringArg);
    put(n, j);
  }
  void list(const char* n, ListAccess& l) override {
    json arr = json::array();
    stack_.push_back(&arr);
    for (size_t i = 0; i < l.size(); ++i) l.element(i, *this);
    stack_.pop_back();
    put(n, std::move(arr));
  }
  void group(const char* n, const std::function<void(Fields&)>& d) override {
    json obj = json::object();
    stack_.push_back(&obj);
    d(*this);
    stack_.pop_back();
    put(n, std::move(obj));
  }

 private:
  std::vector<json*> stack_;
};

json dumpObject(const GameObject& o) {
  Vec3 p = o.position();
  json j = {{"name", o.name},
            {"path", o.path()},
            {"tag", o.tag},
            {"active", o.activeSelf()},
            {"visible", o.activeInHierarchy()},
            {"position", {p.x, p.y, p.z}},
            {"rotation", o.rotation()}};
  json comps = json::array();
  for (auto& c : o.components()) {
    // Each component gets a fresh visitor, so its fields start from an empty object.
    Dumper d;
    c->describe(d);
    json cj = d.out;
    cj["type"] = c->typeName();
    cj["enabled"] = c->enabled();
    comps.push_back(std::move(cj));
  }
  j["components"] = std::move(comps);
  json kids = json::array();
  for (auto& ch : o.children()) kids.push_back(dumpObject(*ch));
  j["children"] = std::move(kids);
  return j;
}

}  // namespace

std::optional<LoadError> buildScene(Engine& engine, const std::string& path, Scene& into) {
  std::string shown = displayPath(engine, path);
  json doc;
  std::string err;
  // The message begins with the path, so displayPath can shorten it in place.
  if (!readJsonFile(path, doc, err)) return LoadError{displayPath(engine, err)};
  Loader l(engine, shown);
  if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array())
    return LoadError{shown + ": a scene file is {\"objects\": [...]}"};
  for (const json& j : doc["objects"]) {
    auto o = l.buildObject(j, "", false);
    if (!o) continue;
    // The raw pointer stays valid after the move below, since moving a unique_ptr does not move
    // the object it owns.
    l.roots.push_back(o.get());
    into.roots.push_back(std::move(o));
  }
  if (!l.failed()) l.applyAll();
  if (l.failed()) {
    // On failure the half-built objects are destroyed, along with any roots the scene held before
    // the call.
    into.roots.clear();
    return LoadError{l.error};
  }
  return std::nullopt;
}

// Unlike a scene, a prefab file is one object entry at the top level, so references by path inside
// it start with that object's name. On failure it returns null and fills error if the caller gave
// one.
std::unique_ptr<GameObject> loadPrefab(Engine& engine, const std::string& name, std::string* error) {
  std::string path = engine.assetPath("prefabs/" + name + ".json");
  json doc;
  std::string err;
  if (!readJsonFile(path, doc, err)) {
    if (error) *error = "prefab \"" + name + "\": " + displayPath(engine, err);
    return nullptr;
  }
  Loader l(engine, displayPath(engine, path));
  auto root = l.buildObject(doc, "", true);
  if (root) {
    l.roots.push_back(root.get());
    if (!l.failed()) l.applyAll();
  }
  if (l.failed() || !root) {
    if (error) *error = l.error;
    return nullptr;
  }
  // Done last, when all fields are in place and the load can no longer fail.
  root->markTemplate(&engine);
  return root;
}

namespace {
// Copies everything that describe does not cover, such as names, transforms and flags, and fills
// the two maps from original to copy. pairs lists the components whose fields are still to be
// copied.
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

std::unique_ptr<GameObject> cloneTree(const GameObject& original) {
  std::map<const GameObject*, GameObject*> objs;
  std::map<const Component*, Component*> comps;
  std::vector<std::pair<Component*, Component*>> pairs;
  auto root = copyStructure(original, objs, comps, pairs);
  // Starts only once the whole tree exists, because a field may refer to an object or component
  // anywhere in it and the maps have to be complete.
  for (auto& [from, to] : pairs) {
    CopyOut out;
    from->describe(out);
    // CopyIn keeps references to out.values and to both maps, so they must outlive it.
    CopyIn in(out.values, objs, comps);
    to->describe(in);
  }
  return root;
}

std::string dumpScenes(const Engine& engine) {
  json scenes = json::array();
  for (auto& s : engine.scenes()) {
    json objs = json::array();
    for (auto& r : s->roots) objs.push_back(dumpObject(*r));
    scenes.push_back({{"name", s->name}, {"buildIndex", s->buildIndex}, {"objects", std::move(objs)}});
  }
  json doc = {{"time", engine.time().time}, {"frame", engine.time().frameCount}, {"scenes", std::move(scenes)}};
  return doc.dump(1);
}

bool writeSceneDump(const Engine& engine, const std::string& path, std::string* error) {
  std::ofstream out(path);
  if (!out) {
    if (error) *error = path + ": cannot be written";
    return false;
  }
  out << dumpScenes(engine) << "\n";
  return bool(out);
}

// Checks every entry before touching the engine, so a malformed one leaves the current build list
// in place. An empty "scenes" array is valid and sets an empty list.
bool readBuildList(Engine& engine, std::string* error) {
  std::string path = engine.assetPath("scenes/build.json");
  json doc;
  std::string err;
  if (!readJsonFile(path, doc, err)) {
    if (error) *error = displayPath(engine, err);
    return false;
  }
  std::vector<SceneEntry> list;
  if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array()) {
    if (error) *error = displayPath(engine, path) + ": expects {\"scenes\": [...]}";
    return false;
  }
  for (const json& e : doc["scenes"]) {
    if (e.is_object() && e.contains("name") && e["name"].is_string() && e.contains("file") && e["file"].is_string()) {
      list.push_back({e["name"].get<std::string>(), e["file"].get<std::string>()});
    } else {
      if (error) *error = displayPath(engine, path) + ": each scene entry is {\"name\": ..., \"file\": ...}";
      return false;
    }
  }
  engine.setBuildList(std::move(list));
  if (doc.contains("start") && doc["start"].is_string()) engine.setStartScene(doc["start"].get<std::string>());
  return true;
}

}  // namespace eng
