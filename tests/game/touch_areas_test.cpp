// Every control a finger presses is thumb-sized on a 360x640 CSS-pixel phone (1080x1920
// pixels at three pixels a CSS pixel): at least 44 CSS pixels a side (the handle 56), and
// every point of its press area reaches that control and no other. The real scenes and
// their panels, walked headless.
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "claw_fixture.h"
#include "engine/camera.h"
#include "engine/physics/collider2d.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_walk.h"
#include "front_fixture.h"

namespace {

constexpr eng::Vec2 kPhone{1080, 1920};
constexpr float kCss = 3;  // screen pixels a CSS pixel

struct Control {
  eng::Component* handler;
  std::string name;
  eng::ui::UiNode node;
  eng::Rect area;  // the press area in the node's reference units
};

eng::Rect pressArea(eng::GameObject& o) {
  auto n = eng::ui::nodeOf(o);
  if (!n) return {};
  auto* img = o.get<eng::Image>();
  return n->hitBounds(img ? img->minHitSize : eng::Vec2{});
}

std::optional<Control> control(eng::Component& handler) {
  auto n = eng::ui::nodeOf(handler.go());
  if (!n) return std::nullopt;
  auto* img = handler.go().get<eng::Image>();
  return Control{&handler, handler.go().path(), *n, n->hitRect(img ? img->minHitSize : eng::Vec2{})};
}

// The buttons a press can reach on the top panel, and the visible sliders.
std::vector<Control> controls(eng::Engine& e) {
  auto& ui = e.subsystem<eng::UiSystem>();
  std::vector<Control> out;
  for (eng::Button* b : ui.reachableButtons())
    if (auto c = control(*b)) out.push_back(*c);
  for (eng::GameObject* o : e.allObjects())
    if (auto* s = o->get<eng::Slider>(); s && o->activeInHierarchy() && s->interactable)
      if (auto c = control(*s); c && ui.handlerAt(pressArea(*o).center()) == s) out.push_back(*c);
  return out;
}

// Each control's press area is at least `least` CSS pixels a side, and its centre, corners
// and edge midpoints all press that control.
void expectThumbSized(eng::Engine& e, const std::string& where, size_t atLeast = 1) {
  e.frame(1 / 60.f);
  auto& ui = e.subsystem<eng::UiSystem>();
  std::vector<Control> all = controls(e);
  EXPECT_GE(all.size(), atLeast) << where << ": the controls were not found";
  for (const Control& c : all) {
    SCOPED_TRACE(where + ": " + c.name);
    float k = c.node.pixelScale;
    EXPECT_GE(c.area.w * k * std::fabs(c.node.scale.x), 44 * kCss);
    EXPECT_GE(c.area.h * k * std::fabs(c.node.scale.y), 44 * kCss);
    // Points a screen pixel inside the area's edges, where they are on a turned control too.
    const eng::Rect& a = c.area;
    float in = 1 / k;
    float x0 = a.x + in, x1 = a.x + a.w - in, y0 = a.y + in, y1 = a.y + a.h - in, mx = a.x + a.w / 2, my = a.y + a.h / 2;
    for (eng::Vec2 local : {eng::Vec2{mx, my}, {x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}, {mx, y0}, {mx, y1}, {x0, my}, {x1, my}}) {
      eng::Vec2 p = c.node.screenPoint(local);
      // Past the screen's edge nothing is pressed; the rest of the area still counts.
      if (p.x < 0 || p.y < 0 || p.x >= kPhone.x || p.y >= kPhone.y) continue;
      eng::Component* h = ui.handlerAt(p);
      EXPECT_EQ(h, c.handler) << "a press at " << p.x << "," << p.y << " reaches "
                              << (h ? h->go().path() : std::string("nothing"));
    }
  }
}

}  // namespace

namespace front_test {
namespace {

class ThumbSizedFrontEnd : public FrontEnd {
 public:
  void SetUp() override {
    FrontEnd::SetUp();
    e.display().screenSize = kPhone;
  }
  void open(const std::string& name, bool on = true) {
    find(name).setActive(on);
    e.frame(1 / 60.f);
  }
};

TEST_F(ThumbSizedFrontEnd, MainMenuAndItsPanels) {
  load("MainMenu");
  e.frame(1 / 60.f);
  expectThumbSized(e, "main menu", 6);
  for (const char* panel : {"box", "Policy", "EraseConfirm"}) {
    open(panel);
    if (std::string(panel) == "Policy") open("CloseBtns");
    expectThumbSized(e, panel, 2);
    open(panel, false);
    if (std::string(panel) == "Policy") open("CloseBtns", false);
  }
  open("DailyRewardsCanvas");
  expectThumbSized(e, "daily rewards", 2);
}

TEST_F(ThumbSizedFrontEnd, MachineSelection) {
  load("MachineSelection");
  expectThumbSized(e, "machine selection", 3);
}

}  // namespace
}  // namespace front_test

namespace claw_test {
namespace {

class ThumbSizedClaw : public ClawScene {
 public:
  void SetUp() override {
    ClawScene::SetUp();
    e.display().screenSize = kPhone;
  }
  // A world control's press area in screen pixels.
  eng::Rect worldArea(const char* name) {
    eng::GameObject& o = find(name);
    eng::Collider2D* c = o.get<eng::Collider2D>();
    if (!c || !c->bounds()) return {};
    eng::Bounds b = *c->bounds();
    eng::Vec2 a = screenOf({b.min.x, b.max.y}), z = screenOf({b.max.x, b.min.y});
    return {a.x, a.y, z.x - a.x, z.y - a.y};
  }
};

TEST_F(ThumbSizedClaw, TheHudAndEveryPanel) {
  loadSettled();
  expectThumbSized(e, "claw scene", 3);
  for (const char* panel : {"MenuTable", "SettingPopUp", "StorePopUp", "HatsInMenu", "ClawPopUp", "CollectionTable",
                            "EggRewardPopUp", "RewardedItems", "levelcomplete", "finalButtons"}) {
    find(panel).setActive(true);
    e.frame(1 / 60.f);
    expectThumbSized(e, panel);
    find(panel).setActive(false);
  }
}

TEST_F(ThumbSizedClaw, TheHandleAndTheSlotsAreThumbSizedAndApart) {
  loadSettled();
  for (int n = 1; n <= 4; ++n) s().slotItem(n)->setActive(true);  // each slot holding an egg
  eng::Rect handle = worldArea("Handle");
  EXPECT_GE(handle.w, 56 * kCss);
  EXPECT_GE(handle.h, 56 * kCss);
  std::vector<eng::Rect> row{handle};
  for (const char* slot : {"FirstSlotItem", "SecondSlotItem", "ThirdSlotItem", "FourthSlotItem"}) {
    eng::Rect r = worldArea(slot);
    EXPECT_GE(r.w, 44 * kCss) << slot;
    EXPECT_GE(r.h, 44 * kCss) << slot;
    row.push_back(r);
  }
  eng::Rect lock = worldArea("Slot3Locker");
  EXPECT_GE(lock.w, 44 * kCss);
  EXPECT_GE(lock.h, 44 * kCss);
  for (size_t i = 1; i < row.size(); ++i)
    EXPECT_LE(row[i - 1].x + row[i - 1].w, row[i].x) << "the areas " << i - 1 << " and " << i << " meet";
  // The drop button stays clear of the last slot.
  eng::Rect drop = pressArea(find("DownMovement"));
  EXPECT_LE(row.back().x + row.back().w, drop.x);
}

}  // namespace
}  // namespace claw_test
