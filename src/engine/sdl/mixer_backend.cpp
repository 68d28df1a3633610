// The device backend on SDL_mixer: one mixer channel per voice, chunks made once per clip
// from its rendered samples.
//
// Threads: SDL_mixer mixes on the audio thread and locks its own channel state. This file
// registers no callbacks, so nothing here is written from the audio thread; the voice table
// and the chunk cache are touched on the main thread only.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <map>
#include <unordered_map>
#include <vector>

#include "engine/audio/backend.h"
#include "engine/audio/clips.h"
#include "engine/log.h"
#include "engine/sdl/install.h"

namespace eng {
namespace {
constexpr int kRate = 44100;
constexpr int kDeviceChannels = 2;
constexpr int kFirstVoices = 32, kMostVoices = 256;

int mixVolume(float v) { return int(std::clamp(v, 0.f, 1.f) * MIX_MAX_VOLUME + 0.5f); }

class MixerBackend final : public AudioBackend {
 public:
  ~MixerBackend() override { close(); }

  bool open(std::string* why) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      if (why) *why = SDL_GetError();
      return false;
    }
    // No format changes allowed: SDL converts to the device, our chunks stay 44.1 kHz stereo s16.
    // After a failed open the subsystem stays up until the process ends: quitting it waits for
    // the back end's hotplug thread (ALSA's sleeps in 100 ms slices), a wait on the first frame.
    if (Mix_OpenAudioDevice(kRate, AUDIO_S16SYS, kDeviceChannels, 1024, nullptr, 0) != 0) {
      if (why) *why = Mix_GetError();
      return false;
    }
    open_ = true;
    owner_.assign(size_t(Mix_AllocateChannels(kFirstVoices)), 0);
    return true;
  }

  VoiceId play(const PlayRequest& r) override {
    if (!r.clip) return 0;
    VoiceId id = next_++;
    // The music may still be rendering: it starts from update() once its samples are there.
    if (!audio::ready(*r.clip)) {
      waiting_.push_back({id, r});
      return id;
    }
    return start(id, r) ? id : 0;
  }

  void stop(VoiceId v) override {
    std::erase_if(waiting_, [v](const Waiting& w) { return w.id == v; });
    int ch = channelOf(v);
    if (ch >= 0) Mix_HaltChannel(ch);
    voices_.erase(v);
    if (ch >= 0) owner_[size_t(ch)] = 0;
  }

  bool isPlaying(VoiceId v) const override {
    return channelOf(v) >= 0 ||
           std::any_of(waiting_.begin(), waiting_.end(), [v](const Waiting& w) { return w.id == v; });
  }

  void setVolume(VoiceId v, float volume) override {
    for (Waiting& w : waiting_)
      if (w.id == v) w.request.volume = volume;
    if (int ch = channelOf(v); ch >= 0) Mix_Volume(ch, mixVolume(volume));
  }

  void setPaused(bool paused) override {
    if (paused == paused_ || !open_) return;
    paused_ = paused;
    if (paused) Mix_Pause(-1);
    else Mix_Resume(-1);
  }

  void stopAll() override {
    waiting_.clear();
    if (open_) Mix_HaltChannel(-1);
    voices_.clear();
    std::fill(owner_.begin(), owner_.end(), 0);
  }

  void update() override {
    std::erase_if(voices_, [this](const auto& kv) { return channelOf(kv.first) < 0; });
    std::vector<Waiting> due;
    std::erase_if(waiting_, [&due](const Waiting& w) {
      if (!audio::ready(*w.request.clip)) return false;
      due.push_back(w);
      return true;
    });
    for (const Waiting& w : due) start(w.id, w.request);
  }

 private:
  struct Waiting {
    VoiceId id;
    PlayRequest request;
  };

  bool start(VoiceId id, const PlayRequest& r) {
    Mix_Chunk* chunk = chunkFor(*r.clip);
    if (!chunk) return false;
    int ch = freeChannel();
    if (ch < 0) {
      log::error("audio: more than " + std::to_string(kMostVoices) + " sounds at once; \"" + r.clip->name +
                 "\" is skipped");
      return false;
    }
    // Volume first so the first mixed block already has it; while paused the voice starts silent
    // and paused, so the background stays quiet.
    Mix_Volume(ch, paused_ ? 0 : mixVolume(r.volume));
    if (Mix_PlayChannel(ch, chunk, r.loop ? -1 : 0) < 0) {
      log::error(std::string("audio: cannot play \"") + r.clip->name + "\": " + Mix_GetError());
      return false;
    }
    if (paused_) {
      Mix_Pause(ch);
      Mix_Volume(ch, mixVolume(r.volume));
    }
    owner_[size_t(ch)] = id;
    voices_[id] = ch;
    return true;
  }

  struct Chunk {
    std::shared_ptr<const synth::Pcm> pcm;  // keeps the key's address unique
    std::vector<int16_t> frames;            // device layout: stereo
    Mix_Chunk* chunk = nullptr;
  };

  // The channel still playing voice v, or -1. A paused channel counts as playing.
  int channelOf(VoiceId v) const {
    auto it = voices_.find(v);
    if (it == voices_.end() || !open_) return -1;
    int ch = it->second;
    return owner_[size_t(ch)] == v && Mix_Playing(ch) ? ch : -1;
  }

  // Only this thread starts channels, so a channel found idle stays idle until we play on it.
  int freeChannel() {
    for (;;) {
      for (size_t ch = 0; ch < owner_.size(); ++ch)
        if (!Mix_Playing(int(ch))) return int(ch);
      if (owner_.size() >= size_t(kMostVoices)) return -1;
      int more = std::min(kMostVoices, int(owner_.size()) * 2);
      owner_.resize(size_t(Mix_AllocateChannels(more)), 0);
      if (owner_.size() < size_t(more)) return -1;
    }
  }

  Mix_Chunk* chunkFor(AudioClipAsset& clip) {
    std::shared_ptr<const synth::Pcm> p = audio::pcm(clip);
    if (auto it = chunks_.find(p.get()); it != chunks_.end()) return it->second.chunk;
    Chunk c;
    c.pcm = p;
    size_t n = p->frames();
    if (n == 0) return nullptr;
    c.frames.resize(n * kDeviceChannels);
    for (size_t i = 0; i < n; ++i)
      for (int k = 0; k < kDeviceChannels; ++k)
        c.frames[i * kDeviceChannels + size_t(k)] = p->samples[i * size_t(p->channels) + size_t(std::min(k, p->channels - 1))];
    c.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(c.frames.data()), Uint32(c.frames.size() * sizeof(int16_t)));
    if (!c.chunk) {
      log::error("audio: cannot use \"" + clip.name + "\": " + Mix_GetError());
      return nullptr;
    }
    Mix_Chunk* out = c.chunk;
    chunks_.emplace(p.get(), std::move(c));
    return out;
  }

  void close() {
    // The window backend may have shut SDL down already; the device is gone with it then.
    bool live = open_ && SDL_WasInit(SDL_INIT_AUDIO);
    if (live) Mix_HaltChannel(-1);
    if (live) Mix_CloseAudio();
    for (auto& [key, c] : chunks_) Mix_FreeChunk(c.chunk);  // frees the header, not our samples
    chunks_.clear();
    voices_.clear();
    if (live) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    open_ = false;
  }

  bool open_ = false, paused_ = false;
  VoiceId next_ = 1;
  std::vector<VoiceId> owner_;  // per channel: the voice last started on it
  std::unordered_map<VoiceId, int> voices_;
  std::vector<Waiting> waiting_;
  std::map<const synth::Pcm*, Chunk> chunks_;
};
}  // namespace

namespace sdl {
void installMixer() {
  registerMixerBackend([](std::string* why) -> std::unique_ptr<AudioBackend> {
    auto b = std::make_unique<MixerBackend>();
    if (!b->open(why)) return nullptr;
    return b;
  });
}
}  // namespace sdl

}  // namespace eng
