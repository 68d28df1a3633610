// The game's real scenes from the build list, loaded headless with fresh prefs and driven by
// input frame by frame. Adverts fill nothing unless a test asks (a full-screen advert would
// freeze the scenes and move every time in them).
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/device.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/scene_io.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/state/GameManager.h"
#include "sdk/sdk.h"

namespace front_test {

inline const char* kNoFills = R"({"simulate": {"appOpen": {"fillRate": 0}, "interstitial": {"fillRate": 0},
  "rewarded": {"fillRate": 0}, "loadingInterstitial": {"fillRate": 0}, "banner": {"fillRate": 0},
  "mrec": {"fillRate": 0}}})";

class FrontEnd : public ::testing::Test {
 public:
  eng::Engine e;
  struct Line {
    double at;
    std::string text;
  };
  std::vector<Line> lines;  // main-thread log lines with the game time they were written at

  void SetUp() override {
    eng::prefs().open(":memory:");
    // Today's daily reward is already claimed, so the main menu's reward panel stays shut.
    eng::prefs().setInt("LastReward", 1);
    eng::prefs().setString("LastRewardTime", eng::device::formatRoundTrip(eng::device::now()));
    game::GameManager::resetForTests();
    eng::device::setHeadless(true);
    eng::device::clearOpenedURLs();
    eng::device::clearQuitRequest();
    eng::device::setReachableOverride(false);
    sdk::setTestSettings("");
    sdk::setTestSettings(kNoFills);
    sink_ = eng::log::addSink([this, main = std::this_thread::get_id()](eng::log::Level, std::string_view t) {
      if (std::this_thread::get_id() == main) lines.push_back({e.time().realTime, std::string(t)});
    });
    e.random().setSeed(11);
    std::string err;
    ASSERT_TRUE(eng::readBuildList(e, &err)) << err;
  }
  void TearDown() override {
    eng::log::removeSink(sink_);
    eng::device::setReachableOverride(std::nullopt);
    eng::device::clearQuitRequest();
    sdk::setTestSettings("");
  }

  void load(const char* scene) {
    auto err = e.loadSceneNow(scene);
    ASSERT_FALSE(err) << err->message;
  }
  bool settleSdk = false;  // wait for the SDK threads after every frame (tests with adverts)
  void frame() {
    e.frame(1 / 60.f);
    if (settleSdk) sdk::settle();
  }
  void run(double seconds) {
    for (long i = 0, n = std::lround(seconds * 60); i < n; ++i) frame();
  }
  // Runs until the clock reads t (seconds since the engine started; the real clock, which
  // keeps running while an advert freezes the scenes).
  void runTo(double t) {
    while (e.time().realTime + 1e-6 < t) frame();
  }
  std::string scene() const { return e.activeScene() ? e.activeScene()->name : ""; }

  eng::GameObject& find(const std::string& name) {
    eng::GameObject* o = e.find(name);
    EXPECT_NE(o, nullptr) << name;
    static eng::GameObject none("missing");
    return o ? *o : none;
  }
  eng::Button& button(const std::string& name) { return *find(name).get<eng::Button>(); }
  eng::Vec2 pointOf(const std::string& name) {
    auto p = e.screenPointOf(find(name));
    EXPECT_TRUE(p) << name << " has no screen point";
    return p ? *p : eng::Vec2{};
  }
  void pressAt(eng::Vec2 p) {
    e.input().push({eng::InputEvent::Down, p});
    frame();
  }
  void moveTo(eng::Vec2 p) {
    e.input().push({eng::InputEvent::Move, p});
    frame();
  }
  void release() {
    e.input().push({eng::InputEvent::Up, e.input().pointerPosition()});
    frame();
  }
  void tapAt(eng::Vec2 p) {
    pressAt(p);
    release();
  }
  void tap(const std::string& name) { tapAt(pointOf(name)); }
  void back() {
    e.input().push({eng::InputEvent::Back, {}});
    frame();
  }
  // Time of the first log line equal to text, or a negative value.
  double lineAt(const std::string& text) const {
    for (auto& l : lines)
      if (l.text == text) return l.at;
    return -1;
  }
  int count(const std::string& text) const {
    return int(std::count_if(lines.begin(), lines.end(), [&](const Line& l) { return l.text == text; }));
  }
  game::GameManager& gm() { return game::GameManager::Instance(); }

 private:
  int sink_ = 0;
};

}  // namespace front_test
