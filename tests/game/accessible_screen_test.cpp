// The screen as assistive technology reads it: the top panel's title and its reachable
// controls by name, in focus order; pressing one through it presses the control.
#include <algorithm>

#include "engine/ui/ui_system.h"
#include "front_fixture.h"

namespace front_test {
namespace {

class AccessibleScreen : public FrontEnd {
 public:
  eng::UiSystem& ui() { return e.subsystem<eng::UiSystem>(); }
  std::vector<std::string> names() {
    std::vector<std::string> out;
    for (const auto& c : ui().accessibleScreen().controls) out.push_back(c.name);
    return out;
  }
  int indexOf(const std::string& name) {
    auto all = names();
    auto it = std::find(all.begin(), all.end(), name);
    return it == all.end() ? -1 : int(it - all.begin());
  }
};

TEST_F(AccessibleScreen, TheDailyPanelsControlsByNameAndClaimThroughThem) {
  eng::prefs().deleteKey("LastReward");
  eng::prefs().deleteKey("LastRewardTime");
  load("MainMenu");
  run(2.0);
  const auto& screen = ui().accessibleScreen();
  EXPECT_EQ(screen.title, "Daily Rewards");
  int claim = indexOf("Claim");
  ASSERT_GE(claim, 0) << testing::PrintToString(names());
  EXPECT_EQ(indexOf("Play"), -1) << "the menu under the panel is out of reach";
  for (const auto& c : screen.controls) EXPECT_GT(c.bounds.w * c.bounds.h, 0) << c.name;
  ui().takeAnnouncements();
  ASSERT_TRUE(ui().pressAccessible(size_t(claim)));
  run(0.5);
  EXPECT_EQ(count(" Reward [50 Coins] Claimed!"), 1);
  auto said = ui().takeAnnouncements();
  EXPECT_NE(std::find(said.begin(), said.end(), "50 coins"), said.end()) << testing::PrintToString(said);
  EXPECT_FALSE(ui().pressAccessible(99)) << "no such control";
}

TEST_F(AccessibleScreen, TheMainMenuInFocusOrderAndTheRingFollowsTheLayersFocus) {
  load("MainMenu");
  run(1.0);
  std::vector<std::string> all = names();
  // Icon buttons go by their labels, the rest by their texts.
  EXPECT_EQ(all, (std::vector<std::string>{"Daily rewards", "Play", "Egg Studio", "Truck Toy", "Rate the game",
                                           "Privacy policy"}));
  // Tab order and the layer's order are one: Tab's first stop is the layer's first control.
  e.input().push({eng::InputEvent::KeyDown, {}, eng::Key::Tab});
  e.input().push({eng::InputEvent::KeyUp, {}, eng::Key::Tab});
  frame();
  EXPECT_EQ(ui().accessibleScreen().focused, 0);
  int play = indexOf("Play");
  ASSERT_TRUE(ui().focusAccessible(size_t(play)));
  EXPECT_EQ(ui().focused(), ui().accessibleScreen().controls[size_t(play)].button.get());
  EXPECT_EQ(ui().accessibleScreen().focused, play);
}

}  // namespace
}  // namespace front_test
