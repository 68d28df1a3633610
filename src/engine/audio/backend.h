// Where sounds go: a device (mixed in SDL's audio callback) or, headless, a recorder. Voices
// are numbered; a finished or stopped voice is never reused, so a stale number just reads
// "not playing".
#pragma once
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <utility>
#include <vector>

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

// A sound device's backend.
class DeviceBackend : public AudioBackend {
 public:
  // Takes over the voices sounding elsewhere while the device was opening: each starts from
  // its beginning under its own number, and later voices are numbered from `next` on.
  virtual void continueFrom(VoiceId next, const std::vector<std::pair<VoiceId, PlayRequest>>& sounding) = 0;
};

// What opening the device gave: the backend, or none and why.
struct MixerOpened {
  std::unique_ptr<DeviceBackend> backend;
  std::string why;
};

// The device backend (registered by eng::sdl::install()). The open may still be under way on
// the executor (the window starts it beside the renderer's creation); the future gives its result.
// Without a registered backend the result is ready: none, "this build has no sound device
// backend".
std::future<MixerOpened> openMixerBackendAsync();
// The same, waiting for the result: nullptr (and *why) when no device opens.
std::unique_ptr<DeviceBackend> openMixerBackend(std::string* why);
using MixerFactory = std::function<std::future<MixerOpened>()>;
// Returns the factory it replaces (tests put theirs in for a while).
MixerFactory registerMixerBackend(MixerFactory f);

}  // namespace eng
