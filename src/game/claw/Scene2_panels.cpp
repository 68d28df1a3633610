// Scene2: the panels over the machine. Each is shown and hidden through showPanel, which
// keeps them in a stack, the last shown on top; the back key and the autoplay read it.
#include <algorithm>

#include "engine/object.h"
#include "engine/ui/button.h"
#include "game/claw/Scene2.h"
#include "game/scenes/claw_machine.h"

namespace game {

namespace names = scenes::claw_machine;

namespace {
// A pointer to member rather than an object, so one constant table serves whatever objects the
// controller's fields hold when it is read.
struct PanelClose {
  eng::Ref<eng::GameObject> Scene2::*panel;
  std::string_view close;  // empty: none
};
// Every panel and its close control (a child named so, anywhere under it).
const PanelClose kPanels[] = {
    {&Scene2::EggRewardPopUp, names::EggPopUpClose}, {&Scene2::RewardedItems, names::RewardedItemsClose},
    {&Scene2::MenuTable, names::MenuClose},          {&Scene2::SettingPopUp, names::SettingClose},
    {&Scene2::StorePopUp, names::StoreClose},        {&Scene2::HatsInMenu, names::HatListClose},
    {&Scene2::ClawPopUp, names::ClawClose},          {&Scene2::CollectionTable, names::CollectionTableClose},
    {&Scene2::levelcomplete, {}},                    {&Scene2::finalButtons, {}},
    {&Scene2::AddloadingPage, {}},
};

// Null counts as not usable, so a failed lookup can be passed straight in.
bool usable(const eng::Button* b) { return b && b->isActiveAndEnabled() && b->interactable; }

// Depth first: a child is tested, then its whole subtree, before the next sibling. With duplicate
// names the first in that order wins, even if a later one lies less deep. The start object itself
// is not tested.
eng::GameObject* descendant(const eng::GameObject& o, std::string_view name) {
  for (int i = 0; i < o.childCount(); ++i) {
    eng::GameObject* c = o.child(i);
    if (c->name == name) return c;
    if (eng::GameObject* d = descendant(*c, name)) return d;
  }
  return nullptr;
}

// Gives -1 for an object without a parent, which sorts it before those that have one.
int siblingIndex(const eng::GameObject& o) {
  eng::GameObject* p = o.parent();
  for (int i = 0; p && i < p->childCount(); ++i)
    if (p->child(i) == &o) return i;
  return -1;
}

bool open(const eng::GameObject* o) { return o && o->activeInHierarchy(); }
}  // namespace

void Scene2::showPanel(const eng::Ref<eng::GameObject>& panel, bool on) {
  eng::GameObject* o = panel.get();
  if (!o) return;
  // The panel is taken out before it is added again, so it is listed once and showing it again
  // raises it: with menu then store open, showing the menu gives store then menu.
  std::erase_if(openPanels_, [o](const eng::Ref<eng::GameObject>& p) { return !p || p.get() == o; });
  if (on) openPanels_.push_back(panel);
  o->setActive(on);
}

// Brings the stack in line with the scene before returning it, bottom first. Entries no longer
// active in the hierarchy drop out, and active panels from the table that showPanel did not record
// are added.
std::vector<eng::GameObject*> Scene2::openPanels() {
  std::erase_if(openPanels_, [](const eng::Ref<eng::GameObject>& p) { return !open(p.get()); });
  std::vector<eng::GameObject*> out;
  for (const auto& p : openPanels_) out.push_back(p.get());
  std::vector<eng::GameObject*> others;
  for (const PanelClose& k : kPanels) {
    eng::GameObject* o = (this->*k.panel).get();
    if (open(o) && std::find(out.begin(), out.end(), o) == out.end()) others.push_back(o);
  }
  std::stable_sort(others.begin(), others.end(),
                   [](const eng::GameObject* a, const eng::GameObject* b) { return siblingIndex(*a) < siblingIndex(*b); });
  // Newly found panels go above the recorded ones, in sibling order, and are stored so that they
  // keep their place on later calls.
  for (eng::GameObject* o : others) {
    openPanels_.emplace_back(o);
    out.push_back(o);
  }
  return out;
}

eng::GameObject* Scene2::topPanel() {
  std::vector<eng::GameObject*> panels = openPanels();
  return panels.empty() ? nullptr : panels.back();
}

// Null covers three cases alike: a panel not in the table, one with no close name, and one whose
// button cannot be pressed now.
eng::Button* Scene2::closeControl(const eng::GameObject& panel) const {
  for (const PanelClose& k : kPanels) {
    if ((this->*k.panel).get() != &panel) continue;
    eng::GameObject* c = k.close.empty() ? nullptr : descendant(panel, k.close);
    eng::Button* b = c ? c->get<eng::Button>() : nullptr;
    return usable(b) ? b : nullptr;
  }
  return nullptr;
}

// Acts on the top panel alone. If that has no usable close button the result is false and nothing
// beneath it is touched; the menu button is clicked only when no panel is open.
bool Scene2::back() {
  if (eng::GameObject* panel = topPanel()) {
    eng::Button* close = closeControl(*panel);
    if (!close) return false;
    close->click();
    return true;
  }
  eng::Button* menu = MenuButton.get();
  if (!usable(menu)) return false;
  menu->click();
  return true;
}

}  // namespace game
