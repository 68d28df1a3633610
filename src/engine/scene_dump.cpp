// The scene dump: every loaded scene's live tree with each component's described fields.
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/assets.h"
#include "engine/component.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/scene_io.h"

namespace eng {
using json = nlohmann::json;

namespace {
// Gives the reference text for an object: its path, with "prefab:" in front for a template, or ""
// for null. The prefix is the one Loader::resolve in scene_io.cpp looks for.
std::string refPath(const GameObject* o) {
  if (!o) return "";
  return o->isTemplate() ? "prefab:" + o->path() : o->path();
}

class Dumper final : public Fields {
 public:
  json out = json::object();
  // Writes into the innermost open container. A named value becomes a key; an unnamed one is
  // appended to an array, or else replaces the container's whole value.
  void put(const char* n, json v) {
    json& top = *stack_.back();
    if (n) top[n] = std::move(v);
    else if (top.is_array()) top.push_back(std::move(v));
    else top = std::move(v);
  }
  // stack_ starts with the address of this object's own out, so a copied Dumper would still write
  // into the source's JSON.
  Dumper() { stack_.push_back(&out); }
  void prop(const char* n, bool& v) override { put(n, v); }
  void prop(const char* n, int& v) override { put(n, v); }
  void prop(const char* n, float& v) override { put(n, v); }
  void prop(const char* n, std::string& v) override { put(n, v); }
  void prop(const char* n, Vec2& v) override { put(n, {v.x, v.y}); }
  void prop(const char* n, Vec3& v) override { put(n, {v.x, v.y, v.z}); }
  void prop(const char* n, Color& v) override { put(n, {v.r, v.g, v.b, v.a}); }
  // A null reference is written as JSON null rather than left out, so the key is present either
  // way.
  void prop(const char* n, Ref<GameObject>& v) override { put(n, v ? json(refPath(v.get())) : json()); }
  void prop(const char* n, ComponentSlot& s) override {
    Component* c = s.get();
    put(n, c ? json(refPath(c->gameObject())) : json());
  }
  void prop(const char* n, Sprite& v) override { put(n, v ? json(v->path) : json()); }
  void prop(const char* n, AudioClip& v) override { put(n, v ? json(v->path) : json()); }
  void prop(const char* n, OpBinding& b) override {
    // Unlike a plain reference, a null target shows up here as "", because refPath is called
    // without a null check.
    json j = {{"target", refPath(b.target.get())}, {"component", b.component}, {"op", b.op}};
    if (auto* i = std::get_if<int>(&b.arg)) j["arg"] = *i;
    else if (auto* f = std::get_if<float>(&b.arg)) j["arg"] = double(*f);  // written with a point: 0.0
    else if (auto* s = std::get_if<std::string>(&b.arg)) j["arg"] = *s;
    put(n, j);
  }
  void list(const char* n, ListAccess& l) override {
    json arr = json::array();
    stack_.push_back(&arr);
    for (size_t i = 0; i < l.size(); ++i) l.element(i, *this);
    // Must come before put: with arr still on top, put would add the list to itself instead of to
    // its parent.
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

// Recurses through the children, so one call returns the whole subtree. Position and rotation come
// from position() and rotation(), not from the local values the loader sets.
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
    Dumper d;
    c->describe(d);
    json cj = d.out;
    // Set after describe has run, so "type" and "enabled" replace any described field of the same
    // name.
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

std::string dumpScenes(const Engine& engine) {
  json scenes = json::array();
  for (auto& s : engine.scenes()) {
    json objs = json::array();
    for (auto& r : s->roots) objs.push_back(dumpObject(*r));
    scenes.push_back({{"name", s->name}, {"buildIndex", s->buildIndex}, {"objects", std::move(objs)}});
  }
  json doc = {{"time", engine.time().time}, {"frame", engine.time().frameCount}, {"scenes", std::move(scenes)}};
  // Indents by one space per level. Keys come out in alphabetical order, since nlohmann::json
  // keeps objects sorted by default.
  return doc.dump(1);
}

bool writeSceneDump(const Engine& engine, const std::string& path, std::string* error) {
  std::string why;
  if (writeFile(path, dumpScenes(engine) + "\n", &why)) return true;
  if (error) *error = path + " cannot be written: " + why;
  return false;
}
}  // namespace eng
