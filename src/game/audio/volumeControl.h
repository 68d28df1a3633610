// The two volume sliders of the settings panel: music (the "Bgsound" object's source) and
// effects (the sources on the direct children of sounfs). Values run from 0 to 1. Each time
// the panel opens, the sliders show the volumes the sources play at.
#pragma once
#include "engine/component.h"

namespace eng {
class AudioSource;
class Slider;
}  // namespace eng

namespace game {

class volumeControl : public eng::Component {
  ENG_COMPONENT(volumeControl)
 public:
  eng::Ref<eng::GameObject> sounfs;
  eng::Ref<eng::Slider> musicSlider, effectsSlider;  // optional: set to the volumes on opening

  void describe(eng::Fields& f) override;

  void beta(float x);  // music volume
  void gama(float x);  // effects volume

 protected:
  void onEnable() override;

 private:
  static eng::AudioSource* music();
};

}  // namespace game
