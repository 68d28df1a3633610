// The rule of the game's one-per-run objects (the advert service, the daily rewards, the
// background music): the first of its type to wake is kept; a later copy, such as the one
// each scene brings along, is switched off at once, so no component of its object runs
// or is found, and destroyed at the end of the frame.
#pragma once
#include "engine/engine.h"

namespace eng {

// From T's awake(): true when self is the one kept in slot (across scene loads when
// keepAcrossLoads), false for a later copy, which is on its way out.
template <class T>
bool keepFirstInstance(T& self, Ref<T>& slot, bool keepAcrossLoads = true) {
  if (slot && slot.get() != &self) {
    self.go().setActive(false);
    engine().destroy(self.gameObject());
    return false;
  }
  if (keepAcrossLoads) engine().dontDestroyOnLoad(self.gameObject());
  slot.reset(&self);
  return true;
}

}  // namespace eng
