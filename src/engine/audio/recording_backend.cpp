/*
 * Keeps two lists: voices that may still be sounding, and a bounded log of what was asked for.
 * Whether a one-time voice has ended is worked out from the clock on each query, so isPlaying()
 * and playing() are right even before update() runs; update() only drops the finished entries.
 */
#include "engine/audio/recording_backend.h"

#include <algorithm>
#include <optional>

#include "engine/render/render_stats.h"

namespace eng {

RecordingBackend::RecordingBackend(std::function<double()> clock) : clock_(std::move(clock)) {}

double RecordingBackend::audioTime() const {
  double now = clock_();
  // During a pause the two readings cancel, so time stands still: with pausedAt_ 10 and
  // pausedTotal_ 2 it stays 8 whatever the clock says.
  return now - pausedTotal_ - (paused_ ? now - pausedAt_ : 0);
}

bool RecordingBackend::sounding(const Voice& v) const { return v.loop || audioTime() < v.start + v.length; }

// Full: the older half goes at once, so each event costs its copy once on average.
void RecordingBackend::record(Event e) {
  // At 1024 events the oldest 512 go, so the log holds 513 after the push.
  if (events_.size() >= kMaxEvents) {
    size_t drop = events_.size() - kMaxEvents / 2;
    events_.erase(events_.begin(), events_.begin() + std::ptrdiff_t(drop));
    dropped_ += drop;
    render::caches().soundEvents.letGo += drop;
  }
  events_.push_back(std::move(e));
  render::caches().soundEvents.limit = kMaxEvents;
  render::caches().soundEvents.set(events_.size());
}

VoiceId RecordingBackend::play(const PlayRequest& r) {
  // Ids start at 1, so 0 matches no voice.
  if (!r.clip) return 0;
  VoiceId id = next_++;
  voices_.push_back({id, r.clip->name, r.source, r.volume, r.loop, r.oneShot, audioTime(), r.clip->length, r.clip});
  // Events carry the raw clock, pauses included, unlike the voice's start above.
  record({r.oneShot ? Event::Kind::OneShot : Event::Kind::Play, r.clip->name, r.source, r.volume, r.loop, clock_(),
          id});
  return id;
}

void RecordingBackend::stop(VoiceId id) {
  auto it = std::find_if(voices_.begin(), voices_.end(), [id](const Voice& v) { return v.id == id; });
  if (it == voices_.end()) return;
  // A voice that already ran out leaves no Stop event.
  if (sounding(*it)) record({Event::Kind::Stop, it->clip, it->source, it->volume, it->loop, clock_(), id});
  voices_.erase(it);
}

bool RecordingBackend::isPlaying(VoiceId id) const {
  const Voice* v = voice(id);
  return v && sounding(*v);
}

void RecordingBackend::setVolume(VoiceId id, float volume) {
  for (Voice& v : voices_)
    if (v.id == id) v.volume = volume;
}

void RecordingBackend::setPaused(bool paused) {
  // A repeated pause must not move pausedAt_, or the time already paused would be lost.
  if (paused == paused_) return;
  double now = clock_();
  if (paused) pausedAt_ = now;
  else pausedTotal_ += now - pausedAt_;
  paused_ = paused;
}

void RecordingBackend::stopAll() {
  // stop() erases from voices_, so the ids are copied before the loop.
  std::vector<VoiceId> ids;
  for (const Voice& v : voices_) ids.push_back(v.id);
  for (VoiceId id : ids) stop(id);
}

void RecordingBackend::update() {
  // One clock reading for the pass: looping voices never ask for it.
  std::optional<double> now;
  std::erase_if(voices_, [&](const Voice& v) {
    if (v.loop) return false;
    if (!now) now = audioTime();
    return !(*now < v.start + v.length);
  });
}

std::vector<RecordingBackend::Voice> RecordingBackend::playing() const {
  std::vector<Voice> out;
  for (const Voice& v : voices_)
    if (sounding(v)) out.push_back(v);
  return out;
}

int RecordingBackend::count(Event::Kind kind, std::string_view clip, std::string_view source) const {
  return int(std::count_if(events_.begin(), events_.end(), [&](const Event& e) {
    return e.kind == kind && (clip.empty() || e.clip == clip) && (source.empty() || e.source == source);
  }));
}

// The pointer goes into voices_: play(), stop() or update() can invalidate it.
const RecordingBackend::Voice* RecordingBackend::voice(VoiceId id) const {
  for (const Voice& v : voices_)
    if (v.id == id) return &v;
  return nullptr;
}

}  // namespace eng
