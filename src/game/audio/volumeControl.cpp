/*
 * Moves volumes both ways between two sliders and the audio sources: opening the panel copies the
 * volumes to the sliders, and the ops beta and gama write values back to the sources. No volume is
 * stored here; the sources hold the state and are looked up again on each call.
 */
#include "game/audio/volumeControl.h"
#include "game/scenes/start_up.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/ui/slider.h"

namespace game {

void volumeControl::describe(eng::Fields& f) {
  f.field("sounfs", sounfs);
  f.field("musicSlider", musicSlider);
  f.field("effectsSlider", effectsSlider);
  f.op("beta", std::function<void(float)>([this](float x) { beta(x); }));
  f.op("gama", std::function<void(float)>([this](float x) { gama(x); }));
}

eng::AudioSource* volumeControl::music() {
  eng::GameObject* o = eng::findObject(scenes::start_up::Bgsound);  // kept from the first scene
  return o ? o->get<eng::AudioSource>() : nullptr;
}

// The music slider shows the music's volume, the effects slider the loudest effect's.
void volumeControl::onEnable() {
  if (eng::Slider* s = musicSlider.get())
    if (eng::AudioSource* m = music()) s->setValueWithoutNotify(m->volume());
  eng::Slider* s = effectsSlider.get();
  eng::GameObject* group = sounfs.get();
  if (!s || !group) return;
  // Minus one means no source was found, which leaves the slider alone, while a volume of 0 still
  // counts. Sources at 0.3 and 0.8 show 0.8, and the next gama call sets both to one value.
  float loudest = -1;
  for (auto& child : group->children())
    if (auto* src = child->get<eng::AudioSource>()) loudest = std::max(loudest, src->volume());
  if (loudest >= 0) s->setValueWithoutNotify(loudest);
}

void volumeControl::beta(float x) {
  eng::AudioSource* s = music();
  if (!s) return eng::log::error("volumeControl: no audio source on a scene object named \"Bgsound\"");
  s->setVolume(x);
}

void volumeControl::gama(float x) {
  eng::GameObject* group = sounfs.get();
  if (!group) return eng::log::error("volumeControl: sounfs is not set");
  for (auto& child : group->children())
    if (auto* s = child->get<eng::AudioSource>()) s->setVolume(x);
}

}  // namespace game
