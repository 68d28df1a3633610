// Scene and prefab files and the build list: JSON to objects, through describe().
#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/assets.h"
#include "engine/component.h"
#include "engine/audio/clips.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/json_file.h"
#include "engine/log.h"
#include "engine/registry.h"
#include "engine/scene_io.h"

namespace eng {
using json = nlohmann::json;

namespace {

// One component entry waiting for its fields. data points into the parsed document and component
// into the object tree, so both must outlive applyAll; neither is owned here.
struct PendingFields {
  Component* component;
  const json* data;
  std::string objectPath;
};

// Limits that keep every recursive walk of a tree shallow and every object small.
constexpr int kMaxDepth = 256;            // object nesting, prefab contents included
// Checked twice in buildObject: against the length of the "components" list, and again before each
// addition, because a prefab copy brings components of its own. A copy with 250 takes six new
// types; the seventh is refused.
constexpr size_t kMaxComponents = 256;    // per object
constexpr size_t kMaxPrefabChain = 16;    // prefabs inside prefabs
// What keeps a scene finite (the claw scene: 409 objects, 24 children at most, a few bodies).
constexpr size_t kMaxObjects = 4096;    // a scene or prefab file, prefab contents included
constexpr size_t kMaxChildren = 512;    // of one object
constexpr size_t kMaxBodies = 512;      // Rigidbody2D components of a scene
constexpr size_t kMaxColliders = 2048;  // collider components of a scene

// Prefabs being loaded on this thread, outermost first: a prefab that contains itself
// (directly or through others) is an error, not an endless recursion.
thread_local std::vector<std::string> t_prefabChain;

// Rows of the tallest branch under o, o itself counted.
int height(const GameObject& o) {
  int h = 0;
  for (auto& c : o.children()) h = std::max(h, height(*c));
  return h + 1;
}

// Matches by suffix, so a new component type whose name ends in "Collider2D" counts towards
// kMaxColliders with no change here.
bool isCollider(std::string_view type) { return type.ends_with("Collider2D"); }

// Objects, bodies and colliders in a tree (a prefab's template).
struct Census {
  // add() accumulates, so one Census can take several trees as well as the single increments
  // buildObject makes for objects and components that don't come from a prefab.
  size_t objects = 0, bodies = 0, colliders = 0;
  void add(const GameObject& o) {
    ++objects;
    for (auto& c : o.components()) {
      std::string_view t = c->typeName();
      bodies += t == "Rigidbody2D";
      colliders += isCollider(t);
    }
    for (auto& c : o.children()) add(*c);
  }
};

// The numbers a scene may give a float field (or a part of a vector or colour): finite and
// within a million either way, so no later sum or product of them leaves what an int or a
// float holds (an anchor of -2147483649 would).
constexpr double kMaxSceneNumber = 1e6;
constexpr const char* kSceneNumber = "a number from -1000000 to 1000000";

// Writes out only on success, so a refused value leaves the field as it was. Integers are accepted
// as well as fractions, and the limit itself passes: 1000000 is fine, 1000000.5 is not.
bool finiteFloat(const json& v, float& out) {
  if (!v.is_number()) return false;
  double d = v.get<double>();
  if (!std::isfinite(d) || std::fabs(d) > kMaxSceneNumber) return false;
  out = float(d);
  return true;
}

// The unsigned test has to come first, because is_number_integer is also true for unsigned values:
// 18446744073709551615 read as a long long would become -1 and pass the range check. A number
// written as 3.0 is a float to the parser and is refused.
bool toInt(const json& v, int& out) {
  if (v.is_number_unsigned()) {
    if (v.get<unsigned long long>() > unsigned(INT32_MAX)) return false;
  } else if (v.is_number_integer()) {
    long long x = v.get<long long>();
    if (x < INT32_MIN || x > INT32_MAX) return false;
  } else {
    return false;
  }
  out = v.get<int>();
  return true;
}

// Loads one file in two passes. buildObject creates objects and components and queues each
// component's JSON in pending; once every root is listed in roots, applyAll fills the fields. A
// reference can therefore name an object that comes later in the file.
class Loader {
 public:
  Loader(Engine& e, std::string file) : engine_(e), file_(std::move(file)) {}

  std::string error;  // first error, already formatted
  bool failed() const { return !error.empty(); }
  // Later errors are dropped, so code may carry on after a failure and the message still names the
  // first cause. The text is never empty, which is what lets failed() test the string alone.
  void fail(const std::string& objectPath, const std::string& what) {
    if (error.empty()) error = file_ + ": " + (objectPath.empty() ? "" : objectPath + ": ") + what;
  }

  std::unique_ptr<GameObject> buildObject(const json& j, const std::string& parentPath, bool asTemplate, int depth = 1);
  void applyAll();
  GameObject* resolve(const std::string& ref, const std::string& at);

  // Borrowed pointers; the caller owns the objects and adds each root before applyAll runs. A root
  // not listed here can't be reached by a reference path.
  std::vector<GameObject*> roots;  // for reference paths
  std::vector<PendingFields> pending;
  std::vector<json> keep;           // owned copies of patched data
  // Covers the whole file, across all its roots. Templates reached only through "prefab:"
  // references are not counted, since nothing of them is copied into the tree.
  Census built;                     // what the file has made so far
  // False (and failed) once the file passes a limit: nothing more is built.
  bool withinLimits(const std::string& at) {
    // Tested after counting, so exactly 4096 objects pass and the 4097th fails.
    if (built.objects > kMaxObjects)
      fail(at, "more than " + std::to_string(kMaxObjects) + " objects in one file (prefab contents included)");
    else if (built.bodies > kMaxBodies)
      fail(at, "more than " + std::to_string(kMaxBodies) + " Rigidbody2D bodies in one scene");
    else if (built.colliders > kMaxColliders)
      fail(at, "more than " + std::to_string(kMaxColliders) + " colliders in one scene");
    else
      return true;
    return false;
  }
 private:
  Engine& engine_;
  std::string file_;
};


// out needs room for maxN floats. Entries past n are not touched, so a caller's preset values
// serve as defaults for the optional last part. On failure the first entries may already be
// overwritten, which is why callers pass a scratch array and copy from it only on success.
bool toVec(const json& v, float* out, size_t minN, size_t maxN, size_t& n) {
  if (!v.is_array() || v.size() < minN || v.size() > maxN) return false;
  n = v.size();
  for (size_t i = 0; i < n; ++i) {
    if (!finiteFloat(v[i], out[i])) return false;
  }
  return true;
}

// Both string forms end up as 0xRRGGBBAA before the bytes are split. "#ff8000" parses to 0xff8000,
// becomes 0xff8000ff with full alpha, and gives 1, 128/255, 0, 1. In the array form a missing
// alpha stays 1, and parts are held only to the scene number range, not to 0..1.
bool toColor(const json& v, Color& c) {
  if (v.is_string()) {
    std::string s = v.get<std::string>();
    if (s.size() != 7 && s.size() != 9) return false;
    if (s[0] != '#') return false;
    unsigned x = 0;
    auto [p, ec] = std::from_chars(s.data() + 1, s.data() + s.size(), x, 16);
    // The parse must reach the end of the string: for "#12g456" from_chars succeeds on "12" and
    // stops at the g, which only the pointer comparison catches.
    if (ec != std::errc() || p != s.data() + s.size()) return false;
    if (s.size() == 7) x = (x << 8) | 0xff;
    c = {((x >> 24) & 255) / 255.f, ((x >> 16) & 255) / 255.f, ((x >> 8) & 255) / 255.f, (x & 255) / 255.f};
    return true;
  }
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
    stack_.push_back({&root, {}});
  }
  // Has to run after describe(), since a key counts as known only once get() has been asked for
  // it. It looks at the top level of the stack alone; group() makes the same check for nested
  // objects. allowed names the keys that are read elsewhere.
  void checkUnused(std::initializer_list<const char*> allowed) {
    const json& j = *stack_.back().node;
    for (auto& [k, v] : j.items()) {
      if (stack_.back().used.count(k)) continue;
      bool ok = false;
      for (const char* a : allowed) ok |= k == a;
      if (!ok) l_.fail(at_, std::string("unknown field \"") + k + "\" of " + type_);
    }
  }

  // As in the other prop overloads, an absent key leaves v alone. That is how a new component
  // keeps its defaults and a patched prefab component keeps the prefab's values.
  void prop(const char* n, bool& v) override {
    if (auto* j = get(n)) j->is_boolean() ? void(v = j->get<bool>()) : wrong(n, "true or false");
  }
  void prop(const char* n, int& v) override {
    if (auto* j = get(n))
      if (!toInt(*j, v)) wrong(n, "a 32-bit integer");
  }
  void prop(const char* n, float& v) override {
    if (auto* j = get(n))
      if (!finiteFloat(*j, v)) wrong(n, kSceneNumber);
  }
  void prop(const char* n, std::string& v) override {
    if (auto* j = get(n)) j->is_string() ? void(v = j->get<std::string>()) : wrong(n, "a string");
  }
  void prop(const char* n, Vec2& v) override {
    if (auto* j = get(n)) {
      // Left unset because toVec succeeds here only with exactly two numbers, so both are filled
      // before they are read.
      float f[2];
      size_t c;
      if (toVec(*j, f, 2, 2, c)) v = {f[0], f[1]};
      else wrong(n, "[x, y], each from -1000000 to 1000000");
    }
  }
  void prop(const char* n, Vec3& v) override {
    if (auto* j = get(n)) {
      float f[3] = {0, 0, 0};
      size_t c;
      // Two numbers set z to 0; they don't keep the z the field had before.
      if (toVec(*j, f, 2, 3, c)) v = {f[0], f[1], f[2]};
      else wrong(n, "[x, y] or [x, y, z], each from -1000000 to 1000000");
    }
  }
  void prop(const char* n, Color& v) override {
    if (auto* j = get(n))
      if (!toColor(*j, v)) wrong(n, "a colour [r, g, b(, a)] or \"#rrggbb(aa)\"");
  }
  void prop(const char* n, Ref<GameObject>& v) override {
    if (auto* j = get(n)) {
      // An explicit null clears the reference, which lets a prefab instance drop one that the
      // prefab set. Leaving the key out keeps it.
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
      // resolve has already recorded the error, so there is nothing to add.
      if (!o) return;
      Component* c = s.pick(*o);
      if (!c) l_.fail(at_, label(n) + ": \"" + j->get<std::string>() + "\" has no " + s.typeName);
      else s.set(c);
    }
  }
  void prop(const char* n, Sprite& v) override {
    if (auto* j = get(n)) {
      if (j->is_null()) return v.reset();
      if (!j->is_string()) return wrong(n, "a sprite path");
      // The scene's one error line says what is wrong with the first bad sprite.
      v = assets::sprite(j->get<std::string>(), false);
      if (!v || !v->valid) {
        std::string name = printable(j->get<std::string>());
        if (!v || v->problem == kNoSuchFile)
          l_.fail(at_, label(n) + ": sprite \"" + name + "\" not found");
        else
          l_.fail(at_, label(n) + ": sprite assets/sprites/" + name + " " + v->problem);
      }
    }
  }
  void prop(const char* n, AudioClip& v) override {
    if (auto* j = get(n)) {
      if (j->is_null()) return v.reset();
      if (!j->is_string()) return wrong(n, "a sound path");
      std::string p = j->get<std::string>();
      std::string full = Engine::current().assetPath("sounds/" + p);
      std::string text, why;
      // The empty path is tested first, because joined to "sounds/" it would name the folder and
      // not a file.
      if (p.empty() || !readFile(full, text, &why)) {
        if (p.empty() || why == kNoSuchFile) return l_.fail(at_, label(n) + ": sound \"" + printable(p) + "\" not found");
        return l_.fail(at_, label(n) + ": sound recipe assets/sounds/" + printable(p) + " " + why);
      }
      // The recipe is checked during the load, so a bad one fails the scene with the field's name
      // in the message; the clip is fetched only after that.
      if (!audio::recipeFor(full, text, why))
        return l_.fail(at_, label(n) + ": sound recipe assets/sounds/" + p + ": " + why);
      v = assets::clip(p);
    }
  }
  // Reads the operation name, then the target, then finds the component that offers the operation,
  // and last checks the argument against the forms that operation takes. The target must be
  // resolvable, so this relies on all roots being built.
  void prop(const char* n, OpBinding& b) override {
    const json* j = get(n);
    if (!j) return;
    if (!j->is_object() || !j->contains("op") || !(*j)["op"].is_string())
      return wrong(n, "{\"target\": PATH, \"op\": NAME}");
    // get() marks only the binding's own key as used, so checkUnused never sees the keys inside it
    // and they are checked here.
    for (auto& [k, v] : j->items())
      if (k != "target" && k != "component" && k != "op" && k != "arg")
        return l_.fail(at_, label(n) + ": unknown binding key \"" + k + "\"");
    b.op = (*j)["op"].get<std::string>();
    if (j->contains("component") && !(*j)["component"].is_string())
      return l_.fail(at_, label(n) + ": \"component\" expects a type name");
    b.component = j->value("component", std::string());
    GameObject* target = nullptr;
    if (j->contains("target") && (*j)["target"].is_string())
      target = l_.resolve((*j)["target"].get<std::string>(), at_);
    else
      return l_.fail(at_, label(n) + ": binding needs a \"target\" path");
    if (!target) return;
    b.target.reset(target);
    Component* c = nullptr;
    // Without a "component", the first component in the object's order that has the operation
    // wins. With one, the type must match as well.
    for (auto& comp : target->components())
      if ((b.component.empty() || b.component == comp->typeName()) && comp->hasOp(b.op)) {
        c = comp.get();
        break;
      }
    if (!c) {
      std::string what = b.component.empty() ? target->name : b.component;
      return l_.fail(at_, label(n) + ": unknown operation \"" + b.op + "\" on " + what);
    }
    // Stores the type that was found, so a binding written without "component" names its component
    // from here on.
    b.component = c->typeName();
    const OpTable::Entry* e = c->ops().find(b.op);
    // The JSON kind and the operation's forms choose the argument type, integers first. 3 becomes
    // an int if the operation has an int form, or else the float 3.0 if it has a float form; 2.5
    // for an int-only operation is an error. With no "arg", the operation must have a form without
    // an argument or a float form.
    if (j->contains("arg")) {
      const json& a = (*j)["arg"];
      int i = 0;
      float f = 0;
      if (a.is_number_integer() && e->withInt) {
        if (!toInt(a, i)) return l_.fail(at_, label(n) + ": \"arg\" is out of range");
        b.arg = i;
      } else if (a.is_number() && e->withFloat) {
        if (!finiteFloat(a, f)) return l_.fail(at_, label(n) + ": \"arg\" expects " + kSceneNumber);
        b.arg = f;
      } else if (a.is_string() && e->withString) {
        b.arg = a.get<std::string>();
      } else return l_.fail(at_, label(n) + ": operation \"" + b.op + "\" takes no argument of that type");
    } else if (!e->none && !e->withFloat) {
      return l_.fail(at_, label(n) + ": operation \"" + b.op + "\" needs an \"arg\"");
    }
  }
  void list(const char* n, ListAccess& la) override {
    const json* j = get(n);
    if (!j) return;
    if (!j->is_array()) return wrong(n, "a list");
    // The list takes the JSON's length, so a patch gives the whole list and can't append to the
    // prefab's entries.
    la.resize(j->size());
    for (size_t i = 0; i < j->size(); ++i) {
      // Each element becomes the current level, so a field asked for with a null name reads the
      // element itself. field_ grows with it: element 1 of "states" sets it to "states[1]", and
      // label("name") then reports "states[1].name". Both are restored before the next element.
      stack_.push_back({&(*j)[i], {}});
      std::string saved = field_;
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
    // Must come before the pop, while the group's own level and its set of used keys are still on
    // top.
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
    if (!n) return top.node;
    if (!top.node->is_object()) return nullptr;
    auto it = top.node->find(n);
    if (it == top.node->end()) return nullptr;
    // Marked even if the value later proves to have the wrong type; the set records which keys the
    // component knows, not which were valid.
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

// Keys that are absent leave the object's transform alone, so a prefab instance keeps the prefab's
// position, rotation or scale unless it gives its own. The result can be ignored, since each
// failure is also recorded in the Loader.
bool readTransform(Loader& l, const json& j, GameObject& o, const std::string& at) {
  float f[3] = {0, 0, 0};
  size_t n;
  if (j.contains("position")) {
    Vec3 p = o.localPosition();
    if (!toVec(j["position"], f, 2, 3, n)) return l.fail(at, "\"position\" expects [x, y(, z)], each from -1000000 to 1000000"), false;
    p = {f[0], f[1], n == 3 ? f[2] : 0};
    o.setLocalPosition(p);
  }
  if (j.contains("rotation")) {
    float deg = 0;
    if (!finiteFloat(j["rotation"], deg)) return l.fail(at, "\"rotation\" expects degrees from -1000000 to 1000000"), false;
    o.setLocalRotation(deg);
  }
  if (j.contains("scale")) {
    const json& s = j["scale"];
    float k = 0;
    // A single number scales both axes: 2 gives {2, 2}. A number out of range fails here, then
    // fails toVec because it is no array, and so reaches the error.
    if (finiteFloat(s, k)) o.setLocalScale({k, k});
    else if (toVec(s, f, 2, 2, n)) o.setLocalScale({f[0], f[1]});
    else return l.fail(at, "\"scale\" expects a number or [sx, sy], from -1000000 to 1000000"), false;
  }
  return true;
}

// Creates the object, its components and its children, but sets no component fields. A null result
// always comes with a recorded error, yet an object may be returned after one too (an unknown key,
// say), so callers must also test failed(). Entries queued for an object that is then dropped do
// no harm only because applyAll is skipped after a failure.
std::unique_ptr<GameObject> Loader::buildObject(const json& j, const std::string& parentPath, bool asTemplate,
                                                int depth) {
  if (!j.is_object()) {
    fail(parentPath, "an object entry must be a JSON object");
    return nullptr;
  }
  if (depth > kMaxDepth) {
    fail(parentPath, "objects nest deeper than " + std::to_string(kMaxDepth) + " levels");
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
    // The template's root takes the place of this entry, hence the minus one. At depth 250 a
    // template of height 7 ends at level 256 and fits; height 8 is refused.
    if (depth - 1 + height(*t) > kMaxDepth)
      return fail(at, "with prefab \"" + j["prefab"].get<std::string>() + "\" objects nest deeper than " +
                          std::to_string(kMaxDepth) + " levels"),
             nullptr;
    built.add(*t);  // counted before it is copied
    if (!withinLimits(at)) return nullptr;
    o = cloneTree(*t);
    // An instance without a name takes the template's, and the path is rebuilt so that later
    // errors and the children's paths carry it.
    if (name.empty()) {
      name = o->name;
      at = parentPath.empty() ? name : parentPath + "/" + name;
    }
  } else {
    if (name.empty()) return fail(at, "every object needs a \"name\""), nullptr;
    ++built.objects;
    if (!withinLimits(at)) return nullptr;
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
    else if (cs.size() > kMaxComponents)
      fail(at, "more than " + std::to_string(kMaxComponents) + " components on one object");
    else
      for (const json& c : cs) {
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
          fail(at, "a component entry needs a \"type\"");
          continue;
        }
        std::string type = c["type"].get<std::string>();
        Component* comp = o->getByType(type);
        // Only a prefab instance patches a component it already has. In a plain object two entries
        // of the same type make two components; in an instance the second entry of a type always
        // patches the first one found.
        if (!comp || !j.contains("prefab")) {
          auto made = createComponent(type);
          if (!made) {
            fail(at, "unknown component type \"" + type + "\"");
            continue;
          }
          if (o->components().size() >= kMaxComponents) {
            fail(at, "more than " + std::to_string(kMaxComponents) + " components on one object");
            break;
          }
          comp = o->addComponent(std::move(made));
          // Counts only components made here; those that came with a prefab copy were counted by
          // built.add.
          built.bodies += type == "Rigidbody2D";
          built.colliders += isCollider(type);
          if (!withinLimits(at)) break;
        }
        // Keeps the address of c, which is a reference into the caller's document and not a copy;
        // the document must stay alive and unchanged until applyAll is done.
        pending.push_back({comp, &c, at});
      }
  }
  if (j.contains("children")) {
    const json& ch = j["children"];
    if (!ch.is_array()) fail(at, "\"children\" expects a list");
    else if (ch.size() > kMaxChildren)
      fail(at, "more than " + std::to_string(kMaxChildren) + " children of one object");
    else
      for (const json& c : ch) {
        if (failed()) break;
        auto kid = buildObject(c, at, asTemplate, depth + 1);
        if (!kid) continue;
        // Added behind any children the prefab copy brought, which stay in place.
        o->appendChildUnbuilt(std::move(kid));
      }
  }
  return o;
}

// "Canvas/Store/1" splits into the root name "Canvas" and the rest "Store/1", which find() looks
// up below that root. When several roots share a name, each is tried in file order until one has
// the rest of the path.
GameObject* Loader::resolve(const std::string& ref, const std::string& at) {
  if (ref.rfind("prefab:", 0) == 0) {
    std::string err;
    // The result is the shared template itself, not a copy; 7 is the length of "prefab:".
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
      if (GameObject* f = r->find(rest)) return f;
    }
  fail(at, "reference \"" + ref + "\" resolves to nothing");
  return nullptr;
}

// Runs in document order, so of two entries for the same component the later one wins field by
// field. When validate() is called, components further down the queue don't have their fields yet,
// so it can't rely on what they will hold.
void Loader::applyAll() {
  for (auto& p : pending) {
    Reader r(*this, *p.data, p.objectPath, p.component->typeName());
    p.component->describe(r);
    r.checkUnused({"type", "enabled"});
    std::string why;
    // Validation waits for a clean read, so it never judges a component whose fields were only
    // partly filled.
    if (!failed() && !p.component->validate(why)) fail(p.objectPath, std::string(p.component->typeName()) + ": " + why);
    if (p.data->contains("enabled")) {
      const json& e = (*p.data)["enabled"];
      if (e.is_boolean()) p.component->setEnabled(e.get<bool>());
      else fail(p.objectPath, "\"enabled\" expects true or false");
    }
    if (failed()) return;
  }
}

// The added slash keeps a sibling folder from matching: with root "/g/data", "/g/data/a.json"
// becomes "assets/a.json" while "/g/data2/a.json" is shown unchanged.
std::string displayPath(const Engine& e, const std::string& path) {
  const std::string& root = e.assetRoot();
  if (path.rfind(root + "/", 0) == 0) return "assets/" + path.substr(root.size() + 1);
  return path;
}

}  // namespace

std::optional<LoadError> buildScene(Engine& engine, const std::string& path, Scene& into) {
  std::string shown = displayPath(engine, path);
  std::string err;
  // Held until the function returns, because the entries in l.pending point into this document.
  std::shared_ptr<const json> kept = readJsonKept(path, err, shown);
  if (!kept) return LoadError{err};
  const json& doc = *kept;
  Loader l(engine, shown);
  try {
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array())
      return LoadError{shown + ": a scene file is {\"objects\": [...]}"};
    for (auto& [k, v] : doc.items())
      if (k != "objects") return LoadError{shown + ": unknown key \"" + k + "\""};
    for (const json& j : doc["objects"]) {
      if (l.failed()) break;
      auto o = l.buildObject(j, "", false);
      if (!o) continue;
      // Taken before the move; moving the unique_ptr leaves the object where it is, so the pointer
      // stays good.
      l.roots.push_back(o.get());
      into.roots.push_back(std::move(o));
    }
    if (!l.failed()) l.applyAll();
  } catch (const std::exception& e) {  // a library's refusal the checks above missed
    l.fail("", jsonWhat(e));
  }
  if (l.failed()) {
    // A failed load leaves no half-built tree behind. It also removes any roots the scene held
    // before the call.
    into.roots.clear();
    return LoadError{l.error};
  }
  return std::nullopt;
}

std::vector<std::string> loadableFiles(const Engine& engine) {
  std::vector<std::string> out;
  // Two build list entries may share a file, which then appears twice here; only their names have
  // to differ.
  for (const SceneEntry& s : engine.buildList()) out.push_back(engine.assetPath(s.file));
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(engine.assetPath("prefabs"), ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
    if (it->path().extension() == ".json" && it->is_regular_file(ec)) out.push_back(it->path().string());
  return out;
}

bool keepParsed(const std::string& file) {
  std::string err;
  return readJsonKept(file, err) != nullptr;
}

// Hands out the kept document itself as an opaque pointer, the same kind loadPrefab stores in
// *source. Whoever holds that source keeps its document alive, so a later parse can't reuse the
// address and look unchanged.
std::shared_ptr<const void> prefabSource(Engine& engine, const std::string& name) {
  std::string err;
  return readJsonKept(engine.assetPath("prefabs/" + name + ".json"), err);
}

std::unique_ptr<GameObject> loadPrefab(Engine& engine, const std::string& name, std::string* error,
                                       std::shared_ptr<const void>* source) {
  std::string path = engine.assetPath("prefabs/" + name + ".json");
  std::string shown = displayPath(engine, path);
  auto failWith = [&](const std::string& why) -> std::unique_ptr<GameObject> {
    if (error) *error = why;
    return nullptr;
  };
  if (name.empty() || name.find("..") != std::string::npos)
    return failWith("prefab \"" + name + "\": not a prefab name");
  if (std::find(t_prefabChain.begin(), t_prefabChain.end(), name) != t_prefabChain.end())
    return failWith("prefab \"" + name + "\" contains itself");
  if (t_prefabChain.size() >= kMaxPrefabChain)
    return failWith("prefab \"" + name + "\": prefabs nest more than " + std::to_string(kMaxPrefabChain) + " deep");
  std::string err;
  std::shared_ptr<const json> kept = readJsonKept(path, err, shown);
  if (!kept) return failWith("prefab \"" + name + "\": " + err);
  const json& doc = *kept;
  // From here to the pop nothing may return, or the name would stay on the chain and the next load
  // of this prefab on this thread would be refused as containing itself. Exceptions derived from
  // std::exception are caught in between for the same reason.
  t_prefabChain.push_back(name);
  Loader l(engine, shown);
  std::unique_ptr<GameObject> root;
  try {
    // The whole document is one OBJECT, so a prefab has a single root, and its reference paths
    // start with that root's name.
    root = l.buildObject(doc, "", true);
    if (root) {
      l.roots.push_back(root.get());
      if (!l.failed()) l.applyAll();
    }
  } catch (const std::exception& e) {
    l.fail("", jsonWhat(e));
  }
  t_prefabChain.pop_back();
  if (l.failed() || !root) return failWith(l.error);
  // Only a complete tree is marked as a template, and *source is written only then; on failure the
  // caller's *source is left untouched.
  root->markTemplate(&engine);
  if (source) *source = kept;
  return root;
}

// All or nothing: the engine's list and start scene are set only after every entry and "start"
// have passed, so an error leaves both as they were.
bool readBuildList(Engine& engine, std::string* error) {
  std::string path = engine.assetPath("scenes/build.json");
  std::string shown = displayPath(engine, path);
  json doc;
  std::string err;
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  if (!readJson(path, doc, err, shown)) return fail(err);
  std::vector<SceneEntry> list;
  if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array())
    return fail(shown + ": expects {\"scenes\": [...]}");
  const json& scenes = doc["scenes"];
  for (size_t i = 0; i < scenes.size(); ++i) {
    const json& e = scenes[i];
    std::string at = shown + ": scenes[" + std::to_string(i) + "]";
    if (!e.is_object() || !e.contains("name") || !e["name"].is_string() || !e.contains("file") ||
        !e["file"].is_string())
      return fail(at + ": each scene entry is {\"name\": ..., \"file\": ...}");
    std::string name = e["name"].get<std::string>(), file = e["file"].get<std::string>();
    if (name.empty() || file.empty()) return fail(at + ": \"name\" and \"file\" must not be empty");
    // Names must be unique because "start" picks a scene by name.
    for (auto& s : list)
      if (s.name == name) return fail(at + ": a second scene named \"" + name + "\"");
    list.push_back({name, file});
  }
  if (list.empty()) return fail(shown + ": the build list names no scene");
  std::string start;
  if (doc.contains("start")) {
    if (!doc["start"].is_string()) return fail(shown + ": \"start\" expects a scene name");
    start = doc["start"].get<std::string>();
    // An empty "start" is refused too, since no listed name is empty. That leaves the empty string
    // to mean that the key was absent, as the test before setStartScene expects.
    if (std::none_of(list.begin(), list.end(), [&](const SceneEntry& s) { return s.name == start; }))
      return fail(shown + ": \"start\" names no scene of the list: \"" + start + "\"");
  }
  engine.setBuildList(std::move(list));
  if (!start.empty()) engine.setStartScene(start);
  return true;
}

}  // namespace eng
