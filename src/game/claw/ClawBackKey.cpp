#include "game/claw/ClawBackKey.h"

#include <string_view>

#include "engine/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "game/claw/Scene2.h"

namespace game {

namespace {

// Collects the objects a component's fields refer to.
class RefCollector final : public eng::Fields {
 public:
  std::vector<eng::GameObject*> objects;
  void prop(const char*, bool&) override {}
  void prop(const char*, int&) override {}
  void prop(const char*, float&) override {}
  void prop(const char*, std::string&) override {}
  void prop(const char*, eng::Vec2&) override {}
  void prop(const char*, eng::Vec3&) override {}
  void prop(const char*, eng::Color&) override {}
  void prop(const char*, eng::Ref<eng::GameObject>& v) override {
    if (eng::GameObject* o = v.get()) objects.push_back(o);
  }
  void prop(const char*, eng::ComponentSlot&) override {}
  void prop(const char*, eng::Sprite&) override {}
  void prop(const char*, eng::AudioClip&) override {}
  void prop(const char*, eng::OpBinding&) override {}
  void list(const char*, eng::ListAccess& l) override {
    for (size_t i = 0, n = l.size(); i < n; ++i) l.element(i, *this);
  }
  void group(const char*, const std::function<void(eng::Fields&)>& d) override { d(*this); }
};

bool usable(const eng::Button* b) {
  return b && b->isActiveAndEnabled() && b->interactable;
}

bool endsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

eng::Button* findClose(eng::GameObject& o) {
  if (!o.activeSelf()) return nullptr;
  if (auto* b = o.get<eng::Button>(); endsWith(o.name, "Close") && usable(b)) return b;
  for (int i = 0; i < o.childCount(); ++i)
    if (eng::Button* b = findClose(*o.child(i))) return b;
  return nullptr;
}

int siblingIndex(const eng::GameObject& o) {
  eng::GameObject* p = o.parent();
  for (int i = 0; p && i < p->childCount(); ++i)
    if (p->child(i) == &o) return i;
  return -1;
}

}  // namespace

eng::GameObject* ClawBackKey::topOpenPanel() {
  Scene2* s = Scene2::Instance.get();
  if (!s) return nullptr;
  RefCollector refs;
  s->describe(refs);
  eng::GameObject* top = nullptr;
  for (eng::GameObject* o : refs.objects) {
    eng::GameObject* p = o->parent();
    if (!p || !p->get<eng::Canvas>() || !o->activeInHierarchy()) continue;
    if (!top || siblingIndex(*o) > siblingIndex(*top)) top = o;
  }
  return top;
}

eng::Button* ClawBackKey::closeControl(eng::GameObject& panel) { return findClose(panel); }

bool ClawBackKey::press() {
  if (eng::GameObject* panel = topOpenPanel()) {
    eng::Button* close = closeControl(*panel);
    if (!close) return false;
    close->click();
    return true;
  }
  Scene2* s = Scene2::Instance.get();
  eng::Button* menu = s ? s->MenuButton.get() : nullptr;
  if (!usable(menu)) return false;
  menu->click();
  return true;
}

void ClawBackKey::update() {
  if (eng::engine().input().backPressed()) press();
}

}  // namespace game
