#include "game/audio/volumeControl.h"

#include "engine/audio/audio_source.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/registry.h"

namespace game {

ENG_REGISTER_COMPONENT(volumeControl)

void volumeControl::describe(eng::Fields& f) {
  f.field("sounfs", sounfs);
  f.op("beta", std::function<void(float)>([this](float x) { beta(x); }));
  f.op("gama", std::function<void(float)>([this](float x) { gama(x); }));
}

void volumeControl::beta(float x) {
  eng::GameObject* music = eng::findObject("Bgsound");
  eng::AudioSource* s = music ? music->get<eng::AudioSource>() : nullptr;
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
