// UiSystem: the screen as assistive technology reads it. The page mirrors it into elements
// over the canvas (a name per reachable button, the panel's title, lines to announce).
#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>

#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_walk.h"

namespace eng {
namespace {

bool endsWith(std::string_view s, std::string_view end) {
  return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

// The first non-empty text at or below o, depth first, active objects only.
std::string textUnder(const GameObject& o) {
  if (auto* t = o.get<Text>(); t && t->isActiveAndEnabled() && !t->text.empty()) return t->text;
  for (auto& ch : o.children()) {
    if (!ch->activeInHierarchy()) continue;
    if (std::string s = textUnder(*ch); !s.empty()) return s;
  }
  return {};
}

// The text of an active object named ...Title or ...TitleText at or below o.
std::string titleUnder(const GameObject& o) {
  if (endsWith(o.name.str(), "Title") || endsWith(o.name.str(), "TitleText"))
    if (std::string s = textUnder(o); !s.empty()) return s;
  for (auto& ch : o.children()) {
    if (!ch->activeInHierarchy()) continue;
    if (std::string s = titleUnder(*ch); !s.empty()) return s;
  }
  return {};
}

std::string nameOf(const Button& b) {
  if (!b.label.empty()) return b.label;
  if (std::string s = textUnder(b.go()); !s.empty()) return s;
  return b.go().name.str();
}

}  // namespace

const UiSystem::AccessibleScreen& UiSystem::accessibleScreen() {
  // What the screen is made from: the layout's rebuilds, each button's state, the focus.
  std::vector<Button*> buttons = buttonsInOrder();
  std::vector<Slider*> sliders = slidersInOrder();
  std::vector<uint64_t> key{uint64_t(rebuilds_), reinterpret_cast<uintptr_t>(focused())};
  for (Button* b : buttons) {
    key.push_back(reinterpret_cast<uintptr_t>(b));
    key.push_back(uint64_t(b->isActiveAndEnabled()) | uint64_t(b->interactable) << 1);
  }
  for (Slider* sl : sliders) {
    key.push_back(reinterpret_cast<uintptr_t>(sl));
    key.push_back(uint64_t(sl->isActiveAndEnabled()) | uint64_t(sl->interactable) << 1);
  }
  if (key != accessKey_) {
    accessKey_ = std::move(key);
    access_.controls.clear();
    Button* ring = focused();
    access_.focused = -1;
    for (Button* b : reachableButtons()) {
      auto n = ui::nodeOf(b->go());
      if (!n) continue;
      if (b == ring) access_.focused = int(access_.controls.size());
      access_.controls.push_back({{}, n->screenBounds(), Ref<Button>(b), {}, 0});
    }
    // Sliders after the buttons (the focus ring does not visit them).
    for (Slider* sl : sliders) {
      if (!sl->isActiveAndEnabled() || !sl->interactable) continue;
      auto n = ui::nodeOf(sl->go());
      if (!n || handlerAt(n->screenPoint(n->rect.center())) != sl) continue;
      access_.controls.push_back({{}, n->screenBounds(), {}, Ref<Slider>(sl), 0});
    }
    access_.title.clear();
    if (!access_.controls.empty())
      for (GameObject* g = access_.controls.front().button->go().parent(); g && access_.title.empty(); g = g->parent())
        access_.title = titleUnder(*g);
  }
  // Names and values are read live: a label's text may change with no change of layout.
  for (AccessibleControl& c : access_.controls) {
    if (Button* b = c.button.get()) c.name = nameOf(*b);
    if (Slider* sl = c.slider.get()) {
      c.name = sl->label.empty() ? sl->go().name.str() : sl->label;
      c.value = sl->normalizedValue();
    }
  }
  return access_;
}

void UiSystem::announce(std::string text) {
  if (!text.empty() && announcements_.size() < 32) announcements_.push_back(std::move(text));
}

std::vector<std::string> UiSystem::takeAnnouncements() { return std::exchange(announcements_, {}); }

bool UiSystem::pressAccessible(size_t i) {
  if (engine_.frozen() || i >= access_.controls.size()) return false;
  Button* b = access_.controls[i].button.get();
  return b && pressButton(*b);
}

bool UiSystem::setAccessibleValue(size_t i, float fraction) {
  if (engine_.frozen() || i >= access_.controls.size() || !std::isfinite(fraction)) return false;
  Slider* sl = access_.controls[i].slider.get();
  if (!sl || !sl->isActiveAndEnabled() || !sl->interactable) return false;
  fraction = std::clamp(fraction, 0.f, 1.f);
  sl->setValue(sl->minValue + fraction * (sl->maxValue - sl->minValue));
  return true;
}

bool UiSystem::focusAccessible(size_t i) {
  if (i >= access_.controls.size()) return false;
  Button* b = access_.controls[i].button.get();
  std::vector<Button*> all = reachableButtons();
  if (!b || std::find(all.begin(), all.end(), b) == all.end()) return false;
  focus_.reset(b);
  showFocus_ = true;
  return true;
}

}  // namespace eng
