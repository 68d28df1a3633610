#include "engine/audio/audio_system.h"

#include "engine/audio/audio_source.h"
#include "engine/audio/recording_backend.h"
#include "engine/log.h"

namespace eng {

AudioSystem::AudioSystem(Engine& engine) : engine_(engine) {
  if (!engine.headless()) {
    std::string why;
    backend_ = openMixerBackend(&why);
    if (!backend_) log::info("audio: no sound device (" + why + "); sounds are silent");
  }
  if (!backend_) backend_ = std::make_unique<RecordingBackend>([&engine] { return engine.time().realTime; });
}

AudioSystem::~AudioSystem() {
  if (backend_) backend_->stopAll();
}

RecordingBackend* AudioSystem::recording() { return dynamic_cast<RecordingBackend*>(backend_.get()); }

void AudioSystem::queueAutoPlay(AudioSource& source) { autoPlay_.emplace_back(&source); }

void AudioSystem::tick() {
  // Polled: the engine tells components, not modules, about the background.
  backend_->setPaused(engine_.applicationPaused());
  if (!autoPlay_.empty()) {
    std::vector<Ref<AudioSource>> due;
    due.swap(autoPlay_);
    for (auto& s : due)
      if (AudioSource* src = s.get()) src->runAutoPlay();
  }
  backend_->update();
}

void AudioSystem::afterUpdate(float) { tick(); }
// Scenes load at the end of a frame: their music starts in that same frame.
void AudioSystem::endOfFrame() { tick(); }

}  // namespace eng
