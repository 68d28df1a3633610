// The rule of the game's one-per-run objects (the advert service, the daily rewards, the
// background music): the first of its type to wake is kept; a later copy, such as the one
// each scene brings along, is destroyed at the end of the frame.
#pragma once
#include "engine/engine.h"
#include "engine/per_engine.h"

namespace eng {

struct KeepFirst {
  bool acrossLoads = true;  // the kept one survives scene loads
  // The copy's object is switched off at once, so none of its components runs or is found
  // (music that must not start). Otherwise they run until the end of the frame: a scene may
  // hang its own work on the copy's object (the start-up screen's loader).
  bool copyOffAtOnce = false;
};

// From T's awake(): true when self is the one kept in slot, false for a later copy, which
// is on its way out.
template <class T>
bool keepFirstInstance(T& self, Ref<T>& slot, KeepFirst how = {}) {
  if (slot && slot.get() != &self) {
    if (how.copyOffAtOnce) self.go().setActive(false);
    engine().destroy(self.gameObject());
    return false;
  }
  if (how.acrossLoads) engine().dontDestroyOnLoad(self.gameObject());
  slot.reset(&self);
  return true;
}

template <class T>
bool keepFirstInstance(T& self, const Single<T>& slot, KeepFirst how = {}) {
  return keepFirstInstance(self, slot.ref(), how);
}

}  // namespace eng
