/*
 * Plays a component's sounds through the AudioSystem's backend, keeping only voice numbers: one
 * main voice and a list of one-shots with their scales. Enabling a play-on-awake source just
 * queues it; the AudioSystem later calls runAutoPlay, unless a play, stop or disable came first.
 * Volume and mute changes are sent to the voices already started.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_system.h"
#include "engine/engine.h"
#include "engine/log.h"

namespace eng {

void AudioSource::describe(Fields& f) {
  f.field("clip", clip_);
  f.field("volume", volume_);
  f.field("loop", loop_);
  f.field("playOnAwake", playOnAwake_);
  f.field("mute", mute_);
  f.op("Play", [this] { play(); });
  f.op("Stop", [this] { stop(); });
}

// Prefers the engine that owns the object over the current one. With create false it may return
// null, so stopping or changing volume never starts the audio module.
AudioSystem* AudioSource::system(bool create) const {
  Engine* e = gameObject() && gameObject()->engine() ? gameObject()->engine() : Engine::currentOrNull();
  if (!e) return nullptr;
  return create ? &e->subsystem<AudioSystem>() : e->findSubsystem<AudioSystem>();
}

void AudioSource::awake() {
  // describe() binds volume_ directly, past setVolume's limits. NaN needs its own test because
  // std::clamp would return it unchanged.
  volume_ = std::isfinite(volume_) ? std::clamp(volume_, 0.f, 1.f) : 0.f;
  system(true);  // opens the device while the scene loads rather than at the first sound
}

void AudioSource::onEnable() {
  if (!playOnAwake_ || !clip_) return;
  autoPlayPending_ = true;
  if (AudioSystem* a = system(true)) a->queueAutoPlay(*this);
}

// Clearing the flag means a source queued twice, by a disable and enable before the tick, starts
// once.
void AudioSource::runAutoPlay() {
  if (autoPlayPending_ && isActiveAndEnabled()) play();
  autoPlayPending_ = false;
}

void AudioSource::play() {
  autoPlayPending_ = false;
  if (!isActiveAndEnabled()) {
    log::info("AudioSource on \"" + go().name + "\" is inactive; Play does nothing");
    return;
  }
  AudioSystem* a = system(true);
  // Stopped before the clip is checked, so playing without a clip still ends the old voice.
  if (main_) a->backend().stop(main_);
  main_ = 0;
  if (!clip_) {
    log::error("AudioSource on \"" + go().name + "\" has no clip to play");
    return;
  }
  main_ = a->backend().play({clip_, level(1), loop_, false, go().name});
}

void AudioSource::playOneShot(const AudioClip& c, float volumeScale) {
  if (!isActiveAndEnabled()) {
    log::info("AudioSource on \"" + go().name + "\" is inactive; PlayOneShot does nothing");
    return;
  }
  if (!c) {
    log::error("AudioSource on \"" + go().name + "\": PlayOneShot with no clip");
    return;
  }
  AudioBackend& b = system(true)->backend();
  // Finished shots are dropped here, so the list does not grow with every sound played.
  std::erase_if(shots_, [&b](const Shot& s) { return !b.isPlaying(s.id); });
  float scale = std::max(0.f, volumeScale);
  // The scale is kept for applyVolume: at volume 0.5 a shot of scale 0.4 plays at 0.2, and at 0.4
  // once the volume is 1.
  if (VoiceId id = b.play({c, level(scale), false, true, go().name})) shots_.push_back({id, scale});
}

void AudioSource::stop() {
  // Cleared before the early return, so a stop also cancels a start still queued.
  autoPlayPending_ = false;
  if (!main_) return;
  if (AudioSystem* a = system(false)) a->backend().stop(main_);
  main_ = 0;
}

bool AudioSource::isPlaying() const {
  AudioSystem* a = main_ ? system(false) : nullptr;
  return a && a->backend().isPlaying(main_);
}

void AudioSource::setVolume(float v) {
  volume_ = std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 0.f;
  applyVolume();
}

void AudioSource::setMute(bool on) {
  mute_ = on;
  applyVolume();
}

void AudioSource::applyVolume() {
  AudioSystem* a = system(false);
  if (!a) return;
  if (main_) a->backend().setVolume(main_, level(1));
  for (const Shot& s : shots_) a->backend().setVolume(s.id, level(s.scale));
}

// stop() leaves one-shots playing, so they are ended here. A second call finds nothing left to
// stop.
void AudioSource::silence() {
  stop();
  if (AudioSystem* a = system(false))
    for (const Shot& s : shots_) a->backend().stop(s.id);
  shots_.clear();
}

void AudioSource::onDisable() { silence(); }
void AudioSource::onDestroy() { silence(); }

}  // namespace eng
