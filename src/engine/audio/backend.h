// Where sounds go: a device (SDL_mixer) or, headless, a recorder. Voices are numbered; a
// finished or stopped voice is never reused, so a stale number just reads "not playing".
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/assets.h"

namespace eng {

using VoiceId = uint64_t;  // 0: no voice

struct PlayRequest {
  AudioClip clip;
  float volume = 1;      // 0..1
  bool loop = false;
  bool oneShot = false;  // layered over the source's main voice
  std::string source;    // the playing object's name, for the record and messages
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // 0 when nothing could be started (no clip, no free channel).
  virtual VoiceId play(const PlayRequest& request) = 0;
  virtual void stop(VoiceId voice) = 0;
  virtual bool isPlaying(VoiceId voice) const = 0;
  virtual void setVolume(VoiceId voice, float volume) = 0;
  // The application went to the background (true) or came back.
  virtual void setPaused(bool paused) = 0;
  virtual void stopAll() = 0;
  // Once a frame: forgets finished voices.
  virtual void update() {}
};

// The device backend (SDL_mixer, registered by eng::sdl::install()); nullptr (and *why)
// when no device can be opened or the build has none.
std::unique_ptr<AudioBackend> openMixerBackend(std::string* why);
using MixerFactory = std::function<std::unique_ptr<AudioBackend>(std::string* why)>;
bool registerMixerBackend(MixerFactory f);

}  // namespace eng
