#include "game/autoplay/AutoplayObserver.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/physics/collider2d.h"
#include "engine/prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/claw/Scene2.h"
#include "game/claw/TimeManaging.h"
#include "game/scenes/claw_machine.h"
#include "game/scenes/egg_decoration.h"
#include "game/scenes/machine_selection.h"
#include "game/scenes/main_menu.h"
#include "game/scenes/truck.h"
#include "game/state/GameManager.h"
#include "game/state/keys.h"
#include "sdk/house/screen.h"
#include "sdk/house/standins.h"

namespace game::autoplay {
namespace {
namespace cm = scenes::claw_machine;
namespace menu = scenes::main_menu;
namespace selection = scenes::machine_selection;
namespace egg = scenes::egg_decoration;
// Both side scenes leave by the same control.
static_assert(egg::Home == scenes::truck::Home);

constexpr float kReachX = 2.6f;      // the claw reaches eggs within this many units of the centre
constexpr float kPileWindow = 0.9f;  // about one egg: the span the jaws close over
constexpr float kAimSlack = 0.35f;   // close enough: no steering
constexpr float kCoast = 0.55f;      // the claw slides on about this far after the handle is let go
constexpr float kLean = 1.5f;        // world units beside the handle while holding it
constexpr float kHatched = 0.1f;     // a slot countdown at or below this has hatched
constexpr int kSlot3Price = 500;

bool shown(const eng::GameObject* o) { return o && o->activeInHierarchy(); }

eng::Button* buttonOf(eng::GameObject* o) { return o ? o->get<eng::Button>() : nullptr; }
// A press on it would click: shown, input on, interactable.
bool pressable(eng::GameObject* o) {
  eng::Button* b = buttonOf(o);
  return shown(o) && b && b->isActiveAndEnabled() && b->interactable;
}

int coins() { return GameManager::Instance().Coins; }

// The first object of that name under o, depth first.
eng::GameObject* descendant(eng::GameObject* o, std::string_view name) {
  // The object o itself is not matched, and inactive objects are, so callers test the result with
  // pressable.
  if (!o) return nullptr;
  for (auto& c : o->children()) {
    if (c->name == name) return c.get();
    if (eng::GameObject* d = descendant(c.get(), name)) return d;
  }
  return nullptr;
}

std::optional<eng::Vec2> worldToScreen(eng::Engine& e, eng::Vec2 world) {
  eng::Camera* cam = e.mainCamera();
  if (!cam) return std::nullopt;
  return cam->worldToScreen(world);
}

bool slotUsable(int n) {
  switch (n) {
    case 1: return true;
    // The key's number is one below the slot's: slot 3 depends on eggdon2, which is why the
    // purchase tests further down read that key.
    case 2: return eng::prefs().getInt(keys::eggdon1) == 1;
    case 3: return eng::prefs().getInt(keys::eggdon2) == 1;
    case 4: return eng::prefs().getInt(keys::eggdon3) == 1;
    default: return false;
  }
}

// Seconds left on slot n's egg; none for an empty or locked slot.
std::optional<float> slotTimeLeft(const Scene2& s, int n) {
  eng::GameObject* item = s.slotItem(n);
  if (!slotUsable(n) || !item || !item->activeSelf()) return std::nullopt;
  eng::GameObject* t = eng::findObject(cm::TimeForSlot(n));
  TimeManaging* tm = t ? t->get<TimeManaging>() : nullptr;
  if (!tm) return std::nullopt;
  return std::max(0.f, tm->timeCount);
}

bool freeSlot(const Scene2& s) {
  for (int n = 1; n <= 4; ++n) {
    eng::GameObject* item = s.slotItem(n);
    // A usable slot whose item object is missing counts as neither free nor occupied.
    if (slotUsable(n) && item && !item->activeSelf()) return true;
  }
  return false;
}

// The number on a price label ("20"), or fallback.
int priceOn(eng::GameObject* o, int fallback) {
  auto* t = o ? o->get<eng::Text>() : nullptr;
  if (!t || t->text.empty()) return fallback;
  int v = 0;
  for (char c : t->text) {
    // One character that is not a digit rejects the whole label, so "1,200" gives the fallback and
    // not 1.
    if (c < '0' || c > '9') return fallback;
    v = v * 10 + (c - '0');
    // Testing after each digit keeps v at 1,000,000 or less before the next multiplication, so a
    // long label cannot overflow the int.
    if (v > 1'000'000) return fallback;
  }
  return v;
}
}  // namespace

// Gives no plan when the object is null or has no screen point, so callers must test the result
// before setting counts.
std::optional<Plan> Observer::tapObject(eng::Engine& e, eng::GameObject* o, std::string what) {
  if (!o) return std::nullopt;
  auto p = e.screenPointOf(*o);
  if (!p) return std::nullopt;
  Plan plan;
  plan.what = std::move(what);
  plan.at = *p;
  return plan;
}

std::optional<Plan> Observer::decide(eng::Engine& e) {
  if (auto p = advert(e)) return p;
  if (e.frozen()) return std::nullopt;
  if (Scene2* s = Scene2::Instance.get()) return claw(e, *s);
  return frontEnd(e);
}

// A full-screen advert: its close button once it may be closed (a rewarded one after its reward).
std::optional<Plan> Observer::advert(eng::Engine& e) {
  if (!e.frozen()) return std::nullopt;
  sdk::house::AdScreen& screen = sdk::house::StandIns::current().screen();
  // The wait is the same for each advert, rewarded or not: the reward time plus a quarter of a
  // second.
  if (!screen.busy() || screen.elapsed() < sdk::house::AdScreen::kRewardAfter + 0.25f) return std::nullopt;
  Plan p;
  p.what = "close the advert";
  p.at = screen.layout().close.center();
  return p;
}

std::optional<Plan> Observer::claw(eng::Engine& e, Scene2& s) {
  if (auto p = clawPanels(e, s)) return p;
  return clawPlay(e, s);
}

// The top panel of the claw scene's stack.
std::optional<Plan> Observer::clawPanels(eng::Engine& e, Scene2& s) {
  eng::GameObject* panel = s.topPanel();
  if (!panel || panel == s.AddloadingPage.get()) return std::nullopt;  // the cover runs its own advert break
  auto closeIt = [&](std::string what) -> std::optional<Plan> {
    eng::Button* close = s.closeControl(*panel);
    return close ? tapObject(e, &close->go(), std::move(what)) : std::nullopt;
  };
  if (panel == s.finalButtons.get() || panel == s.levelcomplete.get()) {
    eng::GameObject* next = descendant(panel, cm::next);
    if (pressable(next)) {
      auto p = tapObject(e, next, "machine " + std::to_string(GameManager::Instance().lv - 1) + " complete: next");
      if (p) p->counts = Plan::Counts::NextMachine;
      return p;
    }
    eng::GameObject* replay = descendant(panel, cm::replay);
    if (pressable(replay)) {
      auto p = tapObject(e, replay, "every machine complete: replay");
      if (p) p->counts = Plan::Counts::NextMachine;
      return p;
    }
    return std::nullopt;
  }
  if (panel == s.RewardedItems.get()) return closeIt("close the reveal panel");
  if (panel == s.StorePopUp.get()) {
    eng::GameObject* slot3 = e.find(cm::Slot3Unlock);
    if (eng::prefs().getInt(keys::eggdon2) != 1 && coins() >= kSlot3Price && pressable(slot3))
      return tapObject(e, slot3, "buy slot 3 for " + std::to_string(kSlot3Price) + " coins");
    return closeIt("close the store");
  }
  if (panel == s.EggRewardPopUp.get()) {
    eng::GameObject* collect = s.coinsCollection_btn ? &s.coinsCollection_btn->go() : nullptr;
    if (pressable(collect)) {
      auto p = tapObject(e, collect, "collect the hatched " + s.Egg->tag + " egg");
      if (p) p->counts = Plan::Counts::Collect;
      return p;
    }
    eng::GameObject* early = e.find(cm::OpenWithCoins);
    int price = priceOn(e.find(cm::OpenWithCoinsPrice), 0);
    bool slot3Owned = eng::prefs().getInt(keys::eggdon2) == 1;
    if (pressable(early) && price > 0 && coins() >= price + (slot3Owned ? 0 : kSlot3Price)) {
      auto p = tapObject(e, early, "open the " + s.Egg->tag + " egg early for " + std::to_string(price) + " coins");
      if (p) p->counts = Plan::Counts::Collect;
      return p;
    }
    if (freeSlot(s)) return closeIt("close the egg popup and play on");
    return std::nullopt;  // every slot is full: wait here for the hatch
  }
  return closeIt("close " + panel->name);  // the menu, settings, hat, claw and collection lists
}

// The claw is the player's: a hatched slot, slot 3, or the next drop.
std::optional<Plan> Observer::clawPlay(eng::Engine& e, Scene2& s) {
  eng::GameObject* drop = e.find(cm::DownMovement);
  if (s.isMovingHorizontal || s.isMovingVerticaldown || s.movemnetOfHandling || !pressable(drop)) return std::nullopt;

  if (s.FirstSlotEggBool) {
    int soonest = 0;
    float best = 1e9f;
    for (int n = 1; n <= 4; ++n)
      if (auto left = slotTimeLeft(s, n); left && *left < best) {
        best = *left;
        soonest = n;
      }
    bool full = !freeSlot(s);
    if (soonest && (best <= kHatched || full)) {
      auto p = worldToScreen(e, s.slotItem(soonest)->parent()->position().xy());
      if (!p) return std::nullopt;
      Plan plan;
      plan.what = best <= kHatched ? "open slot " + std::to_string(soonest) + ": its egg hatched"
                                   : "slots full: open slot " + std::to_string(soonest) + " and wait";
      plan.at = *p;
      return plan;
    }
  }
  eng::GameObject* locker = e.find(cm::Slot3Locker);
  if (eng::prefs().getInt(keys::eggdon2) != 1 && coins() >= kSlot3Price && shown(locker)) {
    if (auto p = worldToScreen(e, locker->position().xy())) {
      Plan plan;
      plan.what = "slot 3 is affordable: open the store";
      plan.at = *p;
      return plan;
    }
  }
  if (!freeSlot(s)) return std::nullopt;

  eng::GameObject* clawObj = e.find(cm::ClawMachine);
  auto* grip = s.Handle ? s.Handle->get<eng::CircleCollider2D>() : nullptr;
  auto bounds = grip ? grip->bounds() : std::nullopt;
  std::optional<float> target = densestX(e);
  if (clawObj && bounds && target && std::abs(clawObj->position().x - *target) > kAimSlack) {
    auto at = worldToScreen(e, bounds->center());
    float side = *target > clawObj->position().x ? 1.f : -1.f;
    auto lean = worldToScreen(e, {s.Handle->position().x + side * kLean, bounds->center().y});
    if (at && lean) {
      Plan plan;
      plan.kind = Plan::Kind::Steer;
      plan.what = "steer from x " + std::to_string(clawObj->position().x).substr(0, 5) + " to the pile at x " +
                  std::to_string(*target).substr(0, 5);
      plan.at = *at;
      plan.lean = *lean;
      plan.targetX = *target;
      return plan;
    }
  }
  auto p = tapObject(e, drop, "drop");
  if (p) p->counts = Plan::Counts::Drop;
  return p;
}

bool Observer::steerDone(eng::Engine& e, const Plan& p) const {
  eng::GameObject* clawObj = e.find(cm::ClawMachine);
  Scene2* s = Scene2::Instance.get();
  if (!clawObj || !s || s->isMovingHorizontal) return true;
  float x = clawObj->position().x;
  float side = p.lean.x > p.at.x ? 1.f : -1.f;
  return (x - p.targetX) * side >= -kCoast;
}

std::optional<float> Observer::densestX(eng::Engine& e) {
  std::vector<float> xs;
  for (eng::GameObject* o : e.allObjects()) {
    // An egg of the pile is taken to be an active, tagged object without a parent that has a
    // polygon collider.
    if (o->parent() || o->tag.empty() || !o->activeSelf() || !o->get<eng::PolygonCollider2D>()) continue;
    float x = o->position().x;
    if (std::abs(x) <= kReachX) xs.push_back(x);
  }
  if (xs.empty()) return std::nullopt;
  std::sort(xs.begin(), xs.end());
  // The window of one egg's width holding the most eggs; its middle.
  size_t best = 0, bestCount = 0, j = 0;
  // Here i is the window's right end and j its left, and j only moves forward. For 0, 0.5, 0.8 and
  // 2.0 the best window ends at 0.8 with three eggs; at 2.0, j jumps to the last egg and the count
  // is 1. The sort above is what makes this work.
  for (size_t i = 0; i < xs.size(); ++i) {
    while (xs[j] < xs[i] - kPileWindow) ++j;
    // Strictly greater, so of equally full windows the leftmost wins.
    if (i - j + 1 > bestCount) {
      bestCount = i - j + 1;
      best = i;
    }
  }
  // Recovers the left end from the right end and the count: 2 + 1 - 3 = 0 in that example, giving
  // a middle of 0.4.
  size_t first = best + 1 - bestCount;
  return (xs[first] + xs[best]) / 2;
}

// The start-up and loading scenes run on their own; the daily panel, the main menu and the
// machine selection wait for a press.
std::optional<Plan> Observer::frontEnd(eng::Engine& e) {
  auto pressableNamed = [&](std::string_view name) {
    eng::GameObject* o = e.find(name);
    return pressable(o) ? o : nullptr;
  };
  if (shown(e.find(menu::RewardPopUp)))
    if (eng::GameObject* b = pressableNamed(menu::Collect)) return tapObject(e, b, "take the daily reward");
  if (shown(e.find(menu::DailyRewardsCanvas))) {
    if (eng::GameObject* b = pressableNamed(menu::Collect)) return tapObject(e, b, "take the daily reward");
    if (eng::GameObject* b = pressableNamed(menu::Claim)) return tapObject(e, b, "claim the daily reward");
    for (std::string_view close : {menu::Close, menu::CloseWindow})
      if (eng::GameObject* b = pressableNamed(close)) return tapObject(e, b, "close the daily rewards");
    return std::nullopt;
  }
  if (shown(e.find(menu::QuitPanel)))
    if (eng::GameObject* b = pressableNamed(menu::No)) return tapObject(e, b, "stay: no to quitting");
  if (eng::GameObject* b = pressableNamed(menu::CloseBtns)) return tapObject(e, b, "close the privacy page");
  if (eng::GameObject* b = pressableNamed(menu::play)) return tapObject(e, b, "play");
  // Machine selection: the first machine that can be played and is not complete yet; when
  // every playable one is complete, the first playable one again.
  eng::GameObject* first = nullptr;
  for (int n = 1; n <= 4; ++n) {
    eng::GameObject* card = pressableNamed(selection::button(n));
    if (!card || !e.find(selection::SelectionScene)) continue;
    if (!first) first = card;
    if (eng::prefs().getInt(keys::button(n + 1)) != 1)
      return tapObject(e, card, "pick machine " + std::to_string(n));
  }
  if (first) return tapObject(e, first, "every playable machine is complete: pick " + first->name);
  // A side scene (the egg studio after machine 2, the truck toy): back to the main menu.
  if (eng::GameObject* b = pressableNamed(egg::Home)) return tapObject(e, b, "leave the side scene: home");
  return std::nullopt;
}

}  // namespace game::autoplay
