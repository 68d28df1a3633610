// The real claw-machine scene in a fresh session, driven frame by frame.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/recording_backend.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/prefs.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene_io.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/claw/Scene2.h"
#include "game/claw/TimeManaging.h"
#include "game/state/GameManager.h"
#include "support/session.h"

namespace claw_test {

class ClawScene : public testing_support::Session {
 public:
  eng::Engine& e = engine();

  void SetUp() override {
    e.random().setSeed(7);
    std::string err;
    ASSERT_TRUE(eng::readBuildList(e, &err)) << err;
  }

  // Loads the claw scene (build index 2) for machine lv and runs its first frame.
  void load(int lv = 1) {
    game::GameManager::Instance().lv = lv;
    auto err = e.loadSceneNow("2");
    ASSERT_FALSE(err) << err->message;
    e.frame(1 / 60.f);
    ASSERT_TRUE(game::Scene2::Instance);
  }
  // Loads and waits until the first batch has landed and settled.
  void loadSettled(int lv = 1) {
    load(lv);
    run(4.0f);
  }
  game::Scene2& s() { return *game::Scene2::Instance; }
  game::GameManager& gm() { return game::GameManager::Instance(); }
  eng::GameObject& find(const char* name) {
    eng::GameObject* o = e.find(name);
    EXPECT_NE(o, nullptr) << name;
    return *o;
  }
  eng::Button& button(const char* name) { return *find(name).get<eng::Button>(); }
  game::TimeManaging& timer(int n) { return *game::Scene2::slotTimer(n); }
  std::string text(const char* name) { return find(name).get<eng::Text>()->text; }

  eng::Vec2 screenOf(eng::Vec2 world) { return e.mainCamera()->worldToScreen(world); }
  void press(eng::Vec2 world) {
    e.input().push({eng::InputEvent::Down, screenOf(world)});
    e.frame(1 / 60.f);
  }
  void moveTo(eng::Vec2 world) {
    e.input().push({eng::InputEvent::Move, screenOf(world)});
    e.frame(1 / 60.f);
  }
  void release() {
    e.input().push({eng::InputEvent::Up, e.input().pointerPosition()});
    e.frame(1 / 60.f);
  }
  void tap(eng::Vec2 world) {
    press(world);
    release();
  }
  eng::Vec2 handlePoint() { return find("Handle").get<eng::CircleCollider2D>()->bounds()->center(); }
  eng::Vec2 slotPoint(int n) {
    eng::GameObject* item = s().slotItem(n);
    return item->parent()->position().xy();
  }

  // The egg objects lying in the machine.
  std::vector<eng::GameObject*> eggs() {
    std::vector<eng::GameObject*> out;
    for (auto* o : e.allObjects())
      if (o->parent() == nullptr && o->get<eng::PolygonCollider2D>() && !o->tag.empty()) out.push_back(o);
    return out;
  }

  // An egg of the batch's first template hanging from the sensor, as a grab leaves it.
  eng::GameObject& hangEgg(const std::string& tag) {
    eng::GameObject* egg = e.instantiate(*s().TotalEggs[0], eng::Vec3{0, 0, 0}, 0.f);
    egg->tag = tag;
    egg->setParent(&find("detector"), true);
    egg->setLocalPosition({0.05f, -0.7f, 0});
    egg->get<eng::PolygonCollider2D>()->setEnabled(false);
    e.destroyImmediate(egg->get<eng::Rigidbody2D>());
    gm().TagToBeTransfer = tag;
    // The sensor and the jaws are off after a grab, and the HUD since the drop.
    find("detector").get<eng::BoxCollider2D>()->setEnabled(false);
    for (const char* jaw : {"left-part", "right-part"}) find(jaw).get<eng::PolygonCollider2D>()->setEnabled(false);
    for (const char* b : {"DownMovement", "MenuButton", "CollectionButton"}) find(b).get<eng::Button>()->setEnabled(false);
    find("ClawMachine").get<eng::Animator>()->setEnabled(false);
    s().isMovingHorizontal = true;
    return *egg;
  }

  eng::RecordingBackend* audio() { return e.subsystem<eng::AudioSystem>().recording(); }
};

}  // namespace claw_test
