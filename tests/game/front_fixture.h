// The game's real scenes from the build list in a fresh session, driven by input frame by
// frame. Adverts fill nothing unless a test asks (a full-screen advert would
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
#include "support/session.h"

namespace front_test {

inline const char* kNoFills = R"({"simulate": {"appOpen": {"fillRate": 0}, "interstitial": {"fillRate": 0},
  "rewarded": {"fillRate": 0}, "loadingInterstitial": {"fillRate": 0}, "banner": {"fillRate": 0},
  "mrec": {"fillRate": 0}}})";

class FrontEnd : public testing_support::Session {
 public:
  eng::Engine& e = engine();

  void SetUp() override {
    // Today's daily reward is already claimed, so the main menu's reward panel stays shut.
    eng::prefs().setInt("LastReward", 1);
    eng::prefs().setString("LastRewardTime", eng::device::formatRoundTrip(eng::device::now()));
    ASSERT_TRUE(sdk::setTestSettings(kNoFills));
    e.random().setSeed(11);
    std::string err;
    ASSERT_TRUE(eng::readBuildList(e, &err)) << err;
  }

  void load(const char* scene) {
    auto err = e.loadSceneNow(scene);
    ASSERT_FALSE(err) << err->message;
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
  game::GameManager& gm() { return game::GameManager::Instance(); }
};

}  // namespace front_test
