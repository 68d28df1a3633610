// The headless backend: plays nothing, records every request with its time, and ends a
// non-looping voice once its clip's length has passed on the clock it is given.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/backend.h"

namespace eng {

class RecordingBackend final : public AudioBackend {
 public:
  struct Event {
    enum class Kind { Play, OneShot, Stop };
    Kind kind;
    std::string clip;    // the clip's name ("grab" for grab.json)
    std::string source;  // the object that played it
    float volume;
    bool loop;
    double time;         // on the backend's clock
    VoiceId voice;
  };
  struct Voice {
    VoiceId id;
    std::string clip, source;
    float volume;
    bool loop, oneShot;
    double start, length;  // start on the pause-free clock
    AudioClip asset;
  };

  // clock: seconds (the engine's real time).
  explicit RecordingBackend(std::function<double()> clock);

  VoiceId play(const PlayRequest& request) override;
  void stop(VoiceId voice) override;
  bool isPlaying(VoiceId voice) const override;
  void setVolume(VoiceId voice, float volume) override;
  void setPaused(bool paused) override;
  void stopAll() override;
  void update() override;

  // The latest events, oldest first: at most kMaxEvents (a run of hours plays sounds all the
  // while, about 2000 events a game hour); those let go are counted. Small enough to be full
  // within the first half hour, so a long run's memory stays level after it.
  static constexpr size_t kMaxEvents = 1024;
  const std::vector<Event>& events() const { return events_; }
  uint64_t eventsDropped() const { return dropped_; }
  void clearEvents() { events_.clear(); }
  // Voices sounding now, in start order.
  std::vector<Voice> playing() const;
  // Events of a kind, of one clip (empty: any) and one source (empty: any).
  int count(Event::Kind kind, std::string_view clip = {}, std::string_view source = {}) const;
  const Voice* voice(VoiceId id) const;
  bool paused() const { return paused_; }
  // The number the next voice gets.
  VoiceId nextVoice() const { return next_; }

 private:
  double audioTime() const;  // the clock with paused stretches taken out
  bool sounding(const Voice& v) const;
  void record(Event e);

  std::function<double()> clock_;
  std::vector<Voice> voices_;
  std::vector<Event> events_;
  uint64_t dropped_ = 0;
  VoiceId next_ = 1;
  bool paused_ = false;
  double pausedAt_ = 0, pausedTotal_ = 0;
};

}  // namespace eng
