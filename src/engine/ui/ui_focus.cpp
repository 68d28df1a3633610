// UiSystem: the keyboard side of the UI. Tab moves the focus over the buttons a press could
// reach, Enter clicks the focused or default one, and every click runs the click hook.
#include <algorithm>
#include <utility>

#include "engine/ui/canvas.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_walk.h"
#include "engine/runtime.h"

namespace eng {
namespace {
constexpr float kRingGap = 6;  // reference pixels between a button and its focus ring
constexpr const char* kRingSprite = "ui/focus_ring.svg";

struct ClickHook {
  std::function<void(Button&)> hook;
};
std::function<void(Button&)>& clickHook() { return runtime().get<ClickHook>().hook; }
}  // namespace

// Hands back the previous hook, so a caller can put it back later.
std::function<void(Button&)> UiSystem::setClickHook(std::function<void(Button&)> hook) {
  return std::exchange(clickHook(), std::move(hook));
}

void UiSystem::runClickHook(Button& b) {
  if (clickHook()) clickHook()(b);
}

// A button counts only if a raycast at its centre leads back to it, so one covered there by
// another raycast target is left out. Buttons keep the order of buttonsInOrder.
std::vector<Button*> UiSystem::reachableButtons() {
  std::vector<Button*> out;
  for (Button* b : buttonsInOrder()) {
    if (!b->isActiveAndEnabled() || !b->interactable) continue;
    auto n = ui::nodeOf(b->go());
    if (!n) continue;
    if (handlerAt(n->screenPoint(n->rect.center())) == b) out.push_back(b);
  }
  return out;
}

// Reachability is checked again on each call. focus_ is not cleared when the button is covered, so
// the focus returns once it can be reached again.
Button* UiSystem::focused() {
  Button* f = focus_.get();
  if (!showFocus_ || !f) return nullptr;
  std::vector<Button*> all = reachableButtons();
  return std::find(all.begin(), all.end(), f) != all.end() ? f : nullptr;
}

Button* UiSystem::defaultButton() {
  std::vector<Button*> all = reachableButtons();
  if (all.empty()) return nullptr;
  // Searched from the end, so the last button in order wins among several defaults.
  for (auto it = all.rbegin(); it != all.rend(); ++it)
    if ((*it)->keyboardDefault) return *it;
  return all.back();
}

bool UiSystem::pressButton(Button& b) {
  std::vector<Button*> all = reachableButtons();
  if (std::find(all.begin(), all.end(), &b) == all.end()) return false;
  // The hook runs before the click, as in endPress, because the click's handlers may destroy the
  // button.
  runClickHook(b);
  b.click();
  return true;
}

void UiSystem::handleKeys() {
  const Input& in = engine_.input();
  if (in.keyPressed(Key::Tab)) {
    std::vector<Button*> all = reachableButtons();
    if (all.empty()) {
      focus_.reset();
    } else {
      auto at = std::find(all.begin(), all.end(), focus_.get());
      // -1 means no visible focus: after a pointer press Tab starts again from an end, not from
      // the old button.
      long i = at == all.end() || !showFocus_ ? -1 : long(at - all.begin());
      long n = long(all.size());
      bool back = in.shiftPressed(Key::Tab);
      // Going back adds n - 1, since subtracting 1 could leave a negative remainder: from 0 of 3
      // buttons, (0 + 2) % 3 = 2.
      i = i < 0 ? (back ? n - 1 : 0) : (i + (back ? n - 1 : 1)) % n;
      focus_.reset(all[size_t(i)]);
    }
    showFocus_ = true;
  }
  if (in.keyPressed(Key::Enter)) {
    Button* b = focused();
    if (!b) b = defaultButton();
    if (b) pressButton(*b);
  }
}

// A rounded ring just outside the focused button, above its canvas's content.
void UiSystem::drawFocus(DrawList& list) {
  if (engine_.frozen()) return;
  Button* b = focused();
  if (!b) return;
  auto n = ui::nodeOf(b->go());
  if (!n || !n->canvas) return;
  Rect r = n->screenBounds();
  float gap = kRingGap * n->pixelScale;
  DrawCmd c;
  c.kind = DrawCmd::Kind::Sprite;
  c.sprite = assets::sprite(kRingSprite);
  c.dest = {r.x - gap, r.y - gap, r.w + 2 * gap, r.h + 2 * gap};
  c.sliced = true;
  c.sliceScale = n->pixelScale;
  // Canvas layers are 10000 apart, so 9999 stays below the next sortOrder.
  c.layer = kUiLayer + int64_t(n->canvas->sortOrder) * 10000 + 9999;
  list.add(std::move(c));
}

}  // namespace eng
