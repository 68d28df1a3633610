// The text scale and reduced motion settings: the settings panel's buttons, what they save,
// and what the next start reads back.
#include "claw_fixture.h"
#include "engine/motion.h"
#include "engine/platform.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_system.h"
#include "engine/render/draw.h"
#include "engine/ui/ui_draw.h"
#include "game/state/Accessibility.h"
#include "game/state/keys.h"
#include "support/log_capture.h"

namespace claw_test {
namespace {

// Adds one probe to the claw scene: the size at which the coin total is really drawn, so a scale
// change is checked on screen and not just in the setting.
class Accessibility : public ClawScene {
 public:
  // Collects the draw list and returns the font size of the first text command whose string equals
  // the CoinsTotal label. It returns 0 when no such text is drawn, so a caller must check for that
  // before using the size as a base.
  float coinTextSize() {
    eng::DrawList list;
    e.collectDrawList(list);
    for (const eng::DrawCmd& c : list.commands())
      if (c.kind == eng::DrawCmd::Kind::Text && c.text == text("CoinsTotal")) return c.fontSize;
    return 0;
  }
};

TEST_F(Accessibility, TheSettingsButtonsCycleTheTextScaleAndSwitchMotionAndSaveBoth) {
  loadSettled();
  // Measured before a button is touched, so the sizes in the loop below are ratios against the
  // size the scene starts with.
  float base = coinTextSize();
  ASSERT_GT(base, 0);
  button("MenuButton").click();
  button("SettingButton").click();
  // The clicks above are direct calls with no frame between them. One frame runs before the labels
  // are read and the buttons are tapped at their screen points.
  e.frame(1 / 60.f);
  EXPECT_EQ(text("TextScaleButtonLabel"), "Text 100%");
  EXPECT_EQ(text("MotionButtonLabel"), "Motion: full");
  const char* labels[] = {"Text 125%", "Text 150%", "Text 100%"};
  // Three taps go once round the cycle: 100 to 125, 125 to 150, then 150 back to 100. The last
  // step checks the wrap.
  const int saved[] = {125, 150, 100};
  const float scales[] = {1.25f, 1.5f, 1.f};
  for (int i = 0; i < 3; ++i) {
    // tap() takes a world position, so the button's screen point is converted through the main
    // camera.
    tap(e.mainCamera()->screenToWorld(*e.screenPointOf(find("TextScaleButton"))));
    EXPECT_EQ(text("TextScaleButtonLabel"), labels[i]);
    EXPECT_EQ(eng::prefs().getInt(game::keys::TextScale), saved[i]);
    EXPECT_NEAR(coinTextSize(), base * scales[i], 0.01f) << "every text follows";
  }
  tap(e.mainCamera()->screenToWorld(*e.screenPointOf(find("MotionButton"))));
  EXPECT_EQ(text("MotionButtonLabel"), "Motion: reduced");
  EXPECT_EQ(eng::prefs().getInt(game::keys::ReducedMotion), 1);
  EXPECT_TRUE(eng::motion::reduced());
}

TEST_F(Accessibility, StartReadsTheSavedSettingsElseTheConfiguredScale) {
  testing_support::LogCapture log;
  // A saved 100 beats a configured 1.5, while no saved value lets the configured 1.25 through. A
  // saved 130 is not one of the button's steps: it ends at 1.25 and logs an error. In the last row
  // -7 ends at 1, and a motion value of 2 counts as full motion.
  struct Case {
    int savedPct;  // 0: none saved
    int reduced;
    float configured, scale;
    bool error;
  } cases[] = {{0, 0, 1.25f, 1.25f, false},
               {150, 1, 1.f, 1.5f, false},
               {100, 0, 1.5f, 1.f, false},
               {130, 0, 1.f, 1.25f, true},
               {-7, 2, 1.f, 1.f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.savedPct);
    // Preferences outlive a round of the loop, so the "none saved" case has to delete the key and
    // not merely skip writing it.
    if (c.savedPct) eng::prefs().setInt(game::keys::TextScale, c.savedPct);
    else eng::prefs().deleteKey(game::keys::TextScale);
    eng::prefs().setInt(game::keys::ReducedMotion, c.reduced);
    // One capture serves the whole loop, so each case compares the error count with the one just
    // before its own load.
    size_t errors = log.errors().size();
    game::accessibility::load(c.configured);
    EXPECT_FLOAT_EQ(game::accessibility::textScale(), c.scale);
    EXPECT_EQ(eng::motion::reduced(), c.reduced == 1) << "only 1 means reduced";
    EXPECT_EQ(log.errors().size() > errors, c.error);
  }
}

// A device that records the vibrations asked of it.
class Buzzer final : public eng::Platform {
 public:
  // The patterns in the order they were asked for. Tests compare the whole list, so an extra
  // vibration fails as surely as a missing one.
  std::vector<std::vector<int>> buzzes;
  bool open(eng::Engine& e, const eng::PlatformConfig&) override {
    attach(e);
    return true;
  }
  void pollEvents(eng::Engine&) override {}
  void present(eng::Engine&) override {}
  double seconds() override { return 0; }
  bool screenshot(eng::Engine&, const std::string&, std::string*) override { return false; }
  void vibrate(const std::vector<int>& pattern) override { buzzes.push_back(pattern); }
};

// A real drop that catches an egg ticks once; opening the hatched egg buzzes the reveal's
// pattern. The settings' switch and reduced motion each keep the device still, and the
// switch is saved and shown.
TEST_F(Accessibility, VibrationOnACatchAndAReveal) {
  using game::haptics::Cue;
  using game::haptics::pattern;
  struct Case {
    const char* name;
    bool switchOff, reduced;
  };
  // Each round loads the scene anew with a fresh device, so its list of buzzes starts empty.
  for (Case c : {Case{"on", false, false}, Case{"switched off", true, false}, Case{"reduced motion", false, true}}) {
    SCOPED_TRACE(c.name);
    // The "switched off" round saves 1 here. Without this reset the round after it would start
    // with vibration already off and prove nothing about reduced motion.
    eng::prefs().setInt(game::keys::VibrationOff, 0);
    Buzzer device;
    ASSERT_TRUE(device.open(e, {}));
    loadSettled();
    game::accessibility::setReducedMotion(c.reduced);
    if (c.switchOff) {
      button("MenuButton").click();
      button("SettingButton").click();
      e.frame(1 / 60.f);
      EXPECT_EQ(text("VibrationButtonLabel"), "Vibration: on");
      tap(e.mainCamera()->screenToWorld(*e.screenPointOf(find("VibrationButton"))));
      EXPECT_EQ(text("VibrationButtonLabel"), "Vibration: off");
      EXPECT_EQ(eng::prefs().getInt(game::keys::VibrationOff), 1);
      // Both panels are closed again because the next tap has to reach the DownMovement button
      // beneath them.
      button("SettingClose").click();
      button("MenuClose").click();
      e.frame(1 / 60.f);
    }
    int grabs = count("eggs has detected");
    tap(e.mainCamera()->screenToWorld(*e.screenPointOf(find("DownMovement"))));
    run(8.f);
    ASSERT_EQ(count("eggs has detected"), grabs + 1);
    // The expected list grows through the round as the device's list does: empty, then the catch,
    // then the catch and the reveal. In the two quiet rounds it stays empty throughout.
    std::vector<std::vector<int>> want;
    if (!c.switchOff && !c.reduced) want.push_back(pattern(Cue::Catch));
    EXPECT_EQ(device.buzzes, want);
    // Both timers are cut to 0.05 s, so the 0.2 s run below carries the game past them without
    // their full wait.
    timer(1).timeCount = 0.05f;
    s().popupTimer()->timeCount = 0.05f;
    run(0.2f);
    s().CollectionAfterPopUpApears();
    ASSERT_TRUE(s().RewardedItems->activeSelf()) << "the creature is revealed";
    if (!c.switchOff && !c.reduced) want.push_back(pattern(Cue::Reveal));
    EXPECT_EQ(device.buzzes, want);
  }
}

// The settings panel as assistive technology reads it: its title, its buttons by their
// texts and the volumes as sliders by name; setting a slider through it moves the volume.
TEST_F(Accessibility, TheSettingsPanelsControlsAndVolumesThroughTheAccessibleScreen) {
  loadSettled();
  button("MenuButton").click();
  button("SettingButton").click();
  e.frame(1 / 60.f);
  auto& ui = e.subsystem<eng::UiSystem>();
  const auto& screen = ui.accessibleScreen();
  EXPECT_EQ(screen.title, "Settings");
  std::vector<std::string> names;
  // Controls are addressed by their index in the list, so the loop keeps the slider's index; -1
  // means it was not found.
  int music = -1;
  for (size_t i = 0; i < screen.controls.size(); ++i) {
    names.push_back(screen.controls[i].name);
    if (screen.controls[i].name == "Music volume") music = int(i);
  }
  for (const char* want : {"Close", "Text 100%", "Motion: full", "Vibration: on", "Sound volume"})
    EXPECT_NE(std::find(names.begin(), names.end(), want), names.end()) << want << ": " << testing::PrintToString(names);
  EXPECT_EQ(std::find(names.begin(), names.end(), "Menu"), names.end()) << "the HUD under the panel is out of reach";
  ASSERT_GE(music, 0) << testing::PrintToString(names);
  eng::Slider* slider = find("MusicSlider").get<eng::Slider>();
  ASSERT_TRUE(ui.setAccessibleValue(size_t(music), 0.3f));
  EXPECT_NEAR(slider->normalizedValue(), 0.3f, 1e-4);
  // The screen is fetched again, so this checks what a reader would be told after the change,
  // beside the slider's own value.
  EXPECT_NEAR(ui.accessibleScreen().controls[size_t(music)].value, 0.3f, 1e-4);
  EXPECT_FALSE(ui.pressAccessible(size_t(music))) << "a slider is not pressed";
  auto close = std::find(names.begin(), names.end(), "Close");
  // The names were added one per control in list order, so a position in names is also the
  // control's index.
  EXPECT_FALSE(ui.setAccessibleValue(size_t(close - names.begin()), 0.5f)) << "a button has no value";
}

}  // namespace
}  // namespace claw_test
