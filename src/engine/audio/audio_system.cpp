#include "engine/audio/audio_system.h"

#include <chrono>

#include "engine/audio/audio_source.h"
#include "engine/audio/recording_backend.h"
#include "engine/log.h"

namespace eng {

AudioSystem::AudioSystem(Engine& engine) : engine_(engine) {
  backend_ = std::make_unique<RecordingBackend>([&engine] { return engine.time().realTime; });
  if (engine.headless()) return;
  opening_ = openMixerBackendAsync();
  takeDevice();
}

AudioSystem::~AudioSystem() {
  if (backend_) backend_->stopAll();
}

RecordingBackend* AudioSystem::recording() { return dynamic_cast<RecordingBackend*>(backend_.get()); }

// Once the open has finished: the device takes the recorder's voices, or the recorder stays.
void AudioSystem::takeDevice() {
  if (opening_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
  MixerOpened r = opening_.get();
  if (!r.backend) {
    log::info("audio: no sound device (" + r.why + "); sounds are silent");
    return;
  }
  RecordingBackend& rec = *recording();
  std::vector<std::pair<VoiceId, PlayRequest>> sounding;
  for (const RecordingBackend::Voice& v : rec.playing())
    sounding.push_back({v.id, {v.asset, v.volume, v.loop, v.oneShot, v.source}});
  r.backend->setPaused(engine_.applicationPaused());
  r.backend->continueFrom(rec.nextVoice(), sounding);
  backend_ = std::move(r.backend);
}

void AudioSystem::queueAutoPlay(AudioSource& source) { autoPlay_.emplace_back(&source); }

void AudioSystem::tick(bool held) {
  if (opening_.valid()) takeDevice();
  // Polled: the engine tells components, not modules, about the background. A game held
  // still (the phone turned away) is silent too.
  backend_->setPaused(engine_.applicationPaused() || held);
  if (held) return;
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
void AudioSystem::heldFrame() { tick(true); }

}  // namespace eng
