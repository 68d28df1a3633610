// The two volume sliders of the settings panel: music (the "Bgsound" object's source) and
// effects (the sources on the direct children of sounfs). Values run from 0 to 1.
#pragma once
#include "engine/component.h"

namespace game {

class volumeControl : public eng::Component {
  ENG_COMPONENT(volumeControl)
 public:
  eng::Ref<eng::GameObject> sounfs;

  void describe(eng::Fields& f) override;

  void beta(float x);  // music volume
  void gama(float x);  // effects volume
};

}  // namespace game
