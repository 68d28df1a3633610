/*
 * Decides a claw drop from the first trigger contact that the sensor accepts. onTriggerEnter2D
 * sorts the contact into floor or egg; both paths stop the descent, disarm the claw, close the
 * jaws and, once these are shut, ask the Scene2 controller to move back. An egg also raises the
 * GameManager's counter, and the first one counted is attached to the sensor and leaves its tag
 * there. The sensor's own enabled flag marks a drop as decided.
 */
#include "game/claw/colider2.h"

#include "engine/anim/animator.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "game/claw/Scene2.h"
#include "game/scenes/claw_machine.h"
#include "game/state/Accessibility.h"
#include "game/state/GameManager.h"

namespace game {

namespace names = scenes::claw_machine;

namespace {
const eng::Vec3 kHeldAt{0.05f, -0.7f, 0};  // the caught egg's place below the sensor

bool isRarity(const std::string& tag) {
  return tag == "Rare" || tag == "Regular" || tag == "Epic" || tag == "GoldenOne";
}

// Found by name on each use and not kept, so callbacks that run after the jaws close look it up
// afresh. Callers must test for null.
Scene2* controller() {
  eng::GameObject* o = eng::findObject(names::Scene2);
  Scene2* s = o ? o->get<Scene2>() : nullptr;
  if (!s) eng::log::error("colider2: no Scene2 controller on \"Scene2\"");
  return s;
}

void setJawCollider(std::string_view name, bool on) {
  eng::GameObject* jaw = eng::findObject(name);
  if (auto* c = jaw ? jaw->get<eng::PolygonCollider2D>() : nullptr) c->setEnabled(on);
  else eng::log::error("colider2: no jaw \"" + std::string(name) + "\" with a polygon collider");
}
}  // namespace

void colider2::onTriggerEnter2D(eng::Collider2D& other) {
  if (go().name != names::detector) return;
  // Contacts found in the same physics step as the accepted one arrive after the sensor is
  // off; the drop has been decided already.
  auto* own = get<eng::BoxCollider2D>();
  if (own && !own->enabled()) return;
  eng::GameObject& o = other.go();
  if (o.name == names::table) touchedFloor();
  else if (isRarity(o.tag)) touchedEgg(o);
}

void colider2::touchedFloor() {
  eng::log::info("table has detected");
  if (Scene2* s = controller()) s->isMovingVerticaldown = false;
  disarm();
  // The rise waits for the jaws: moveback() runs from the tween's completion, not here.
  closeJaws([] {
    if (Scene2* s = controller()) s->moveback();
  });
}

void colider2::touchedEgg(eng::GameObject& egg) {
  GameManager& gm = GameManager::Instance();
  // Comes before the counter goes up, so later contacts of the same drop are turned away by the
  // enabled test and can't count a second egg.
  disarm();
  ++gm.counter;
  claw::playSource(names::picking);
  eng::log::info("eggs has detected");
  if (Scene2* s = controller()) s->isMovingVerticaldown = false;
  // Only the egg that brings the counter to 1 is attached and felt as a catch.
  if (gm.counter == 1) {
    attach(egg);
    haptics::play(haptics::Cue::Catch);
  }
  // The callback runs about a second later, so it holds a reference it can test, not the bare egg
  // reference.
  eng::Ref<eng::GameObject> held(&egg);
  closeJaws([held] {
    eng::log::info("GameManager.Instance.counter" + std::to_string(GameManager::Instance().counter));
    if (held) held->setLocalPosition(kHeldAt);
    if (Scene2* s = controller()) s->moveback();
  });
}

// The egg stops being a physics body and hangs below the sensor as its child 0.
void colider2::attach(eng::GameObject& egg) {
  egg.setParent(&go(), true);
  // Set after the parenting, so the offset is measured from the sensor.
  egg.setLocalPosition(kHeldAt);
  if (auto* shape = egg.get<eng::PolygonCollider2D>()) shape->setEnabled(false);
  if (auto* rb = egg.get<eng::Rigidbody2D>()) eng::engine().destroyImmediate(rb);
  GameManager::Instance().TagToBeTransfer = egg.tag;
}

void colider2::disarm() {
  if (auto* own = get<eng::BoxCollider2D>()) own->setEnabled(false);
  setJawCollider(names::left_part, false);
  setJawCollider(names::right_part, false);
  eng::GameObject* clawObj = eng::findObject(names::ClawMachine);
  if (auto* anim = clawObj ? clawObj->get<eng::Animator>() : nullptr) anim->setEnabled(false);
}

// Left jaw +62.61 degrees, right jaw -62.61, each relative to where it stands.
void colider2::closeJaws(std::function<void()> whenClosed) {
  eng::GameObject* left = eng::findObject(names::left_part);
  eng::GameObject* right = eng::findObject(names::right_part);
  eng::Tweens& tw = eng::engine().tweens();
  if (left) tw.rotateBy(*left, kJawTurn, kJawCloseTime);
  if (!right) return eng::log::error("colider2: no jaw \"right-part\"");
  // Both jaws turn for the same time, so the right one's completion stands for both. whenClosed
  // hangs on this tween alone and doesn't run when the right jaw is absent.
  tw.rotateBy(*right, -kJawTurn, kJawCloseTime).onComplete(std::move(whenClosed));
}

}  // namespace game
