// Keeps one background-sound object for the whole run: the first one is kept across scene
// loads, and a copy that a later scene brings along removes itself while waking.
#pragma once
#include "engine/component.h"
#include "engine/per_engine.h"

namespace game {

class BgSoundController : public eng::Component {
  ENG_COMPONENT(BgSoundController)
 public:
  static const eng::Single<BgSoundController> instance;
  // The surviving controller, or null before the first one wakes.
  static BgSoundController* Instance() { return instance.get(); }

 protected:
  void awake() override;
};

}  // namespace game
