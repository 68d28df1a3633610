/*
 * Shows one message at a time on a shared label: the static show() passes it to the registered
 * instance, which sets the text, activates its object and restarts the countdown that update()
 * runs down.
 */
#include "game/claw/Toast.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/time.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

namespace game {

const eng::Single<Toast> Toast::instance{};

void Toast::describe(eng::Fields& f) { f.field("label", label); }

void Toast::awake() {
  // Registered before the object hides itself, so show() can reach a toast that is inactive.
  instance.reset(this);
  go().setActive(false);
}

void Toast::onDestroy() {
  // A newer toast may have taken the slot; its registration must survive this one's end.
  if (instance.get() == this) instance.reset();
}

void Toast::show(const std::string& message) {
  eng::log::info("toast: " + message);
  if (Toast* t = instance.get()) t->display(message);
}

void Toast::display(const std::string& message) {
  if (eng::Text* t = label.get()) t->setText(message);
  eng::engine().subsystem<eng::UiSystem>().announce(message);
  left_ = kSeconds;
  go().setActive(true);
}

std::string Toast::current() const {
  const eng::Text* t = label.get();
  return go().activeInHierarchy() && t ? t->text : std::string();
}

void Toast::update() {
  left_ -= eng::engine().time().deltaTime;
  if (left_ <= 0) go().setActive(false);
}

}  // namespace game
