// The device backend on SDL's own audio: the voices are mixed in the device's callback from
// chunks made once per clip (its rendered samples in the device layout, 44.1 kHz stereo s16;
// SDL converts to what the device takes), each at its volume, as SDL_MixAudioFormat adds them.
//
// Threads: the callback runs on SDL's audio thread and reads the voice table and the pause
// flag under the device's lock, which SDL holds around every call; the main thread changes
// them only under SDL_LockAudioDevice. Chunks are made on the main thread before a voice
// points at them and live until the device is closed. The open runs on the executor
// (started beside the window's renderer); until its result is taken nothing else touches the
// backend, and the window's close waits for it.
#include <SDL.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "engine/audio/backend.h"
#include "engine/audio/clips.h"
#include "engine/executor.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/sdl/install.h"
#include "engine/threads.h"

namespace eng {
namespace {
constexpr int kRate = 44100;
constexpr int kDeviceChannels = 2;
constexpr Uint16 kBlockFrames = 1024;
constexpr size_t kMostVoices = 256;

int mixVolume(float v) { return int(std::clamp(v, 0.f, 1.f) * SDL_MIX_MAXVOLUME + 0.5f); }

class MixerBackend final : public DeviceBackend {
 public:
  ~MixerBackend() override { close(); }

  bool open(std::string* why) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      if (why) *why = SDL_GetError();
      return false;
    }
    // No format changes allowed: SDL converts to the device, our chunks stay 44.1 kHz stereo s16.
    // After a failed open the subsystem stays up until the process ends: quitting it waits for
    // the back end's hotplug thread (ALSA's sleeps in 100 ms slices).
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_S16SYS;
    want.channels = kDeviceChannels;
    want.samples = kBlockFrames;
    want.callback = [](void* self, Uint8* out, int len) { static_cast<MixerBackend*>(self)->mix(out, len); };
    want.userdata = this;
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
      if (why) *why = SDL_GetError();
      return false;
    }
    SDL_PauseAudioDevice(device_, 0);
    return true;
  }

  VoiceId play(const PlayRequest& r) override {
    if (!r.clip) return 0;
    VoiceId id = next_++;
    return begin(id, r) ? id : 0;
  }

  void continueFrom(VoiceId next, const std::vector<std::pair<VoiceId, PlayRequest>>& sounding) override {
    next_ = std::max(next_, next);
    for (const auto& [id, r] : sounding)
      if (r.clip) begin(id, r);
  }

  void stop(VoiceId v) override {
    std::erase_if(waiting_, [v](const Waiting& w) { return w.id == v; });
    Locked lock(device_);
    std::erase_if(voices_, [v](const Voice& x) { return x.id == v; });
  }

  bool isPlaying(VoiceId v) const override {
    if (std::any_of(waiting_.begin(), waiting_.end(), [v](const Waiting& w) { return w.id == v; })) return true;
    Locked lock(device_);
    return std::any_of(voices_.begin(), voices_.end(), [v](const Voice& x) { return x.id == v && !x.done; });
  }

  void setVolume(VoiceId v, float volume) override {
    for (Waiting& w : waiting_)
      if (w.id == v) w.request.volume = volume;
    Locked lock(device_);
    for (Voice& x : voices_)
      if (x.id == v) x.volume = mixVolume(volume);
  }

  // Paused voices keep their place and sound nothing; new ones start paused.
  void setPaused(bool paused) override {
    if (paused == paused_) return;
    Locked lock(device_);
    paused_ = paused;
  }

  void stopAll() override {
    waiting_.clear();
    Locked lock(device_);
    voices_.clear();
  }

  void update() override {
    {
      Locked lock(device_);
      std::erase_if(voices_, [](const Voice& x) { return x.done; });
    }
    std::vector<Waiting> due;
    std::erase_if(waiting_, [&due](const Waiting& w) {
      if (!audio::ready(*w.request.clip)) return false;
      due.push_back(w);
      return true;
    });
    for (const Waiting& w : due) start(w.id, w.request);
  }

 private:
  struct Locked {
    explicit Locked(SDL_AudioDeviceID d) : device(d) {
      if (device) SDL_LockAudioDevice(device);
    }
    ~Locked() {
      if (device) SDL_UnlockAudioDevice(device);
    }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;
    SDL_AudioDeviceID device;
  };
  struct Chunk {
    std::shared_ptr<const synth::Pcm> pcm;  // keeps the key's address unique
    std::vector<int16_t> frames;            // device layout: stereo
  };
  // What the callback reads.
  struct Voice {
    VoiceId id;
    const Chunk* chunk;
    size_t at;   // bytes into the chunk
    bool loop;
    int volume;  // 0..SDL_MIX_MAXVOLUME
    bool done;   // a voice that is not looping has reached its end
  };
  struct Waiting {
    VoiceId id;
    PlayRequest request;
  };

  // The music may still be rendering: it starts from update() once its samples are there.
  bool begin(VoiceId id, const PlayRequest& r) {
    if (!audio::ready(*r.clip)) {
      waiting_.push_back({id, r});
      return true;
    }
    return start(id, r);
  }

  bool start(VoiceId id, const PlayRequest& r) {
    const Chunk* chunk = chunkFor(*r.clip);
    if (!chunk) return false;
    Locked lock(device_);
    size_t sounding = size_t(std::count_if(voices_.begin(), voices_.end(), [](const Voice& x) { return !x.done; }));
    if (sounding >= kMostVoices) {
      log::error("audio: more than " + std::to_string(kMostVoices) + " sounds at once; \"" + r.clip->name +
                 "\" is skipped");
      return false;
    }
    std::erase_if(voices_, [](const Voice& x) { return x.done; });
    voices_.push_back({id, chunk, 0, r.loop, mixVolume(r.volume), false});
    return true;
  }

  const Chunk* chunkFor(AudioClipAsset& clip) {
    std::shared_ptr<const synth::Pcm> p = audio::pcm(clip);
    if (auto it = chunks_.find(p.get()); it != chunks_.end()) return &it->second;
    size_t n = p->frames();
    if (n == 0) return nullptr;
    Chunk c;
    c.pcm = p;
    c.frames.resize(n * kDeviceChannels);
    for (size_t i = 0; i < n; ++i)
      for (int k = 0; k < kDeviceChannels; ++k)
        c.frames[i * kDeviceChannels + size_t(k)] = p->samples[i * size_t(p->channels) + size_t(std::min(k, p->channels - 1))];
    return &chunks_.emplace(p.get(), std::move(c)).first->second;
  }

  // On SDL's audio thread, under the device's lock.
  void mix(Uint8* out, int len) {
    SDL_memset(out, 0, size_t(len));  // silence for signed samples
    if (paused_) return;
    for (Voice& v : voices_) {
      const auto* bytes = reinterpret_cast<const Uint8*>(v.chunk->frames.data());
      size_t size = v.chunk->frames.size() * sizeof(int16_t);
      size_t done = 0;
      while (!v.done && done < size_t(len)) {
        size_t n = std::min(size - v.at, size_t(len) - done);
        SDL_MixAudioFormat(out + done, bytes + v.at, AUDIO_S16SYS, Uint32(n), v.volume);
        done += n;
        v.at += n;
        if (v.at < size) continue;
        v.at = 0;
        v.done = !v.loop;
      }
    }
  }

  void close() {
    // The window backend may have shut SDL down already; the device is gone with it then.
    bool live = device_ != 0 && SDL_WasInit(SDL_INIT_AUDIO);
    if (live) SDL_CloseAudioDevice(device_);  // waits for the callback to return
    device_ = 0;
    voices_.clear();
    chunks_.clear();
    if (live) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  SDL_AudioDeviceID device_ = 0;
  bool paused_ = false;
  VoiceId next_ = 1;
  std::vector<Voice> voices_;
  std::vector<Waiting> waiting_;
  std::map<const synth::Pcm*, Chunk> chunks_;
};

MixerOpened openNow() {
  auto b = std::make_unique<MixerBackend>();
  MixerOpened out;
  if (b->open(&out.why)) out.backend = std::move(b);
  return out;
}

// The open under way or done and not taken yet: one a runtime (SDL opens one device).
struct Opening {
  std::mutex lock;
  std::future<void> job;  // the open on the executor, until it has run
  std::future<MixerOpened> result;
  bool deferred = false;
  std::optional<std::promise<MixerOpened>> held;  // a deferred open not made yet
  ~Opening() { finish(); }
  void start() {
    std::lock_guard<std::mutex> hold(lock);
    startLocked();
  }
  void startLocked() {
    if (result.valid() || held) return;
    if (job.valid()) job.wait();
    std::promise<MixerOpened> p;
    result = p.get_future();
    if (deferred && !kThreads) {
      held = std::move(p);
      return;
    }
    // SDL keeps per-thread data (its error text) for a thread it did not make until told.
    job = executor().submit([p = std::move(p)]() mutable {
      p.set_value(openNow());
      if (executor().onWorker()) SDL_TLSCleanup();
    });
  }
  std::future<MixerOpened> take() {
    std::lock_guard<std::mutex> hold(lock);
    startLocked();
    return std::move(result);
  }
  void openHeld() {
    std::lock_guard<std::mutex> hold(lock);
    if (!held) return;
    held->set_value(openNow());
    held.reset();
  }
  // Waits for an open under way; one nobody took is closed.
  void finish() {
    std::lock_guard<std::mutex> hold(lock);
    if (job.valid()) job.wait();
    job = {};
    if (held) held->set_value({nullptr, "the window was closed"});
    held.reset();
    result = {};
  }
};

Opening& opening() { return runtime().get<Opening>(); }
}  // namespace

namespace sdl {
void startAudioOpen() {
  if constexpr (kThreads) opening().start();
}

void finishAudioOpen() { opening().finish(); }

void deferAudioOpen(bool on) {
  std::lock_guard<std::mutex> hold(opening().lock);
  opening().deferred = on;
}

void openDeferredAudio() { opening().openHeld(); }

void installMixer() {
  registerMixerBackend([] { return opening().take(); });
}
}  // namespace sdl

}  // namespace eng
