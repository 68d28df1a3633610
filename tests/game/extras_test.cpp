// The blinking picture on its own object, the claw scene's back key and the claw's cable.
#include <algorithm>
#include <set>

#include "claw_fixture.h"
#include "engine/render/sprite_renderer.h"
#include "game/claw/ClawCable.h"
#include "game/frontend/RandomBlink.h"

namespace {

TEST(RandomBlink, BlinksForItsDurationAtRandomIntervalsWithinTheBounds) {
  eng::Engine e;
  e.random().setSeed(5);
  eng::Sprite open = eng::assets::sprite("frontend/mascot.svg"), shut = eng::assets::sprite("frontend/mascot_blink.svg");
  ASSERT_TRUE(open && shut);
  auto* o = e.createObject("Face");
  auto* r = o->add<eng::SpriteRenderer>();
  r->sprite = open;
  auto* b = o->add<game::RandomBlink>();
  b->closedSprite = shut;
  b->minInterval = 1.0f;
  b->maxInterval = 2.0f;
  b->blinkDuration = 0.2f;
  const float dt = 1 / 60.f;
  std::vector<double> closes, opens;
  bool wasShut = false;
  for (int i = 0; i < 60 * 30; ++i) {
    e.frame(dt);
    bool isShut = r->sprite == shut;
    EXPECT_TRUE(isShut || r->sprite == open);
    if (isShut && !wasShut) closes.push_back(e.time().time);
    if (!isShut && wasShut) opens.push_back(e.time().time);
    wasShut = isShut;
  }
  ASSERT_GE(closes.size(), 10u);  // 30 s at one blink every 1.2..2.2 s
  std::set<long> gaps;
  for (size_t i = 0; i < opens.size(); ++i) EXPECT_NEAR(opens[i] - closes[i], 0.2, dt + 1e-4);
  for (size_t i = 1; i < closes.size(); ++i) {
    double gap = closes[i] - opens[i - 1];
    EXPECT_GE(gap, 1.0 - dt - 1e-4);
    EXPECT_LE(gap, 2.0 + dt + 1e-4);
    gaps.insert(std::lround(gap * 100));
  }
  EXPECT_GT(gaps.size(), 3u);  // random, not one fixed period
  // Hidden in the middle of a blink, it shows open eyes when it comes back.
  while (r->sprite != shut) e.frame(dt);
  o->setActive(false);
  EXPECT_EQ(r->sprite, open);
}

class ClawBack : public claw_test::ClawScene {
 public:
  int clicks(const char* name) {
    int* n = new int(0);
    counters_.emplace_back(n);
    button(name).addListener([n] { ++*n; });
    return counters_.size() - 1;
  }
  int clicked(int id) { return *counters_[id]; }
  void back() {
    e.input().push({eng::InputEvent::Back, {}});
    e.frame(1 / 60.f);
  }

 private:
  std::vector<std::unique_ptr<int>> counters_;
};

TEST_F(ClawBack, OpensTheMenuWhenNoPanelIsOpen) {
  loadSettled();
  int menu = clicks("MenuButton");
  EXPECT_EQ(s().topPanel(), nullptr);
  back();
  EXPECT_EQ(clicked(menu), 1);
  // With the HUD held off (a drop under way) the key does nothing.
  find("MenuButton").get<eng::Button>()->setEnabled(false);
  back();
  EXPECT_EQ(clicked(menu), 1);
}

TEST_F(ClawBack, OpensAndClosesTheMenuThroughItsOwnButtons) {
  loadSettled();
  back();
  EXPECT_TRUE(find("MenuTable").activeSelf());
  back();
  EXPECT_FALSE(find("MenuTable").activeSelf());
  EXPECT_TRUE(find("MenuButton").get<eng::Button>()->enabled());
}

TEST_F(ClawBack, ClosesTheTopOpenPanelOnly) {
  loadSettled();
  int menu = clicks("MenuButton"), menuClose = clicks("MenuClose"), settingClose = clicks("SettingClose");
  s().MenuButtonFunction();
  s().SettingButtonFunction();
  EXPECT_EQ(s().openPanels(), (std::vector<eng::GameObject*>{&find("MenuTable"), &find("SettingPopUp")}));
  back();
  EXPECT_EQ(clicked(settingClose), 1);
  EXPECT_EQ(clicked(menuClose), 0);
  EXPECT_EQ(clicked(menu), 0);
  EXPECT_EQ(s().topPanel(), &find("MenuTable"));
  back();
  EXPECT_EQ(clicked(menuClose), 1);
  EXPECT_EQ(s().topPanel(), nullptr);
}

// The stack is the order the panels opened in, not the order they are drawn in; a panel
// hidden by other means leaves it, and one shown by other means joins on top.
TEST_F(ClawBack, TheLastPanelShownIsOnTop) {
  loadSettled();
  s().showPanel(s().SettingPopUp, true);
  s().showPanel(s().MenuTable, true);  // drawn below the settings
  EXPECT_EQ(s().topPanel(), &find("MenuTable"));
  EXPECT_EQ(s().closeControl(*s().topPanel()), &button("MenuClose"));
  s().showPanel(s().SettingPopUp, true);  // shown again: on top again
  EXPECT_EQ(s().topPanel(), &find("SettingPopUp"));
  find("SettingPopUp").setActive(false);
  find("CollectionTable").setActive(true);
  EXPECT_EQ(s().openPanels(), (std::vector<eng::GameObject*>{&find("MenuTable"), &find("CollectionTable")}));
  // A close control that cannot be pressed now is none: the key does nothing.
  button("CollectionTableClose").setEnabled(false);
  EXPECT_EQ(s().closeControl(find("CollectionTable")), nullptr);
  EXPECT_FALSE(s().back());
}

TEST_F(ClawBack, PanelsThatNeedAChoiceKeepTheKeyIdle) {
  loadSettled();
  int menu = clicks("MenuButton");
  for (const char* panel : {"levelcomplete", "finalButtons", "AddloadingPage"}) {
    SCOPED_TRACE(panel);
    s().showPanel(eng::Ref<eng::GameObject>(&find(panel)), true);
    EXPECT_EQ(s().topPanel(), &find(panel));
    EXPECT_EQ(s().closeControl(find(panel)), nullptr);
    EXPECT_FALSE(s().back());
    back();
    s().showPanel(eng::Ref<eng::GameObject>(&find(panel)), false);
  }
  EXPECT_EQ(clicked(menu), 0);
}

}  // namespace

namespace {

// The cable hangs from topY down to the claw: after the claw (or what holds it) moves, after
// code rescales the cable, and after its settings change.
TEST(ClawCable, FollowsTheClawAndRestoresItselfAfterEdits) {
  eng::Engine e;
  auto* rig = e.createObject("Rig");
  auto* claw = e.createObject("Claw", rig);
  auto* cable = e.createObject("Cable", claw);
  cable->setLocalScale({0.5f, 1});
  auto* c = cable->add<game::ClawCable>();
  c->topY = 10;
  c->bottom = 0.5f;
  c->spriteLength = 4;
  auto expect = [&](float clawY, const char* when) {
    float length = std::max(0.f, 10 - (clawY + c->bottom));
    EXPECT_FLOAT_EQ(cable->localScale().y, length / c->spriteLength) << when;
    EXPECT_FLOAT_EQ(cable->localScale().x, 0.5f) << when;
    EXPECT_FLOAT_EQ(cable->localPosition().y, c->bottom + length / 2) << when;
  };
  e.frame(1 / 60.f);
  expect(0, "at rest");
  claw->setLocalPosition({1, 3, 0});
  e.frame(1 / 60.f);
  expect(3, "claw moved");
  rig->setLocalPosition({0, -2, 0});
  e.frame(1 / 60.f);
  expect(1, "its holder moved");
  cable->setLocalScale({0.5f, 9});
  e.frame(1 / 60.f);
  expect(1, "cable rescaled by code");
  c->bottom = 1;
  e.frame(1 / 60.f);
  expect(1, "bottom changed");
  claw->setLocalPosition({1, 12, 0});
  e.frame(1 / 60.f);
  expect(10, "claw above the top");
}

}  // namespace
