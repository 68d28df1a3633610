// Rendering recipes: band-limited oscillators, envelopes, filters, echo, peak normalisation.
// Loop recipes wrap every tail around the seam and keep drones periodic, so the clip repeats
// without a click.
#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <string>

#include "engine/audio/synth.h"

namespace eng::synth {
namespace {
constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr double kMinAttack = 0.002;   // seconds: edges shorter than this click
constexpr double kMinRelease = 0.005;
constexpr double kEndFade = 0.01;      // fade when a fixed duration cuts sound off
constexpr size_t kMaxKeptFloats = size_t(16) << 20;  // 64 MB of notes kept for reuse

size_t framesOf(double seconds) { return size_t(std::llround(std::max(0.0, seconds) * kSampleRate)); }

// White noise from a counter: the same index gives the same value, so loops repeat exactly.
float noise(uint32_t seed, uint64_t i) {
  uint64_t z = i * 0x9E3779B97F4A7C15ull + uint64_t(seed) * 0xD1B54A32D192ED69ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  return float(double(z >> 11) / double(1ull << 52) - 1.0);
}

// Smooths the step of a saw or square wave over one sample (polyBLEP): no harsh aliasing.
double blep(double t, double dt) {
  if (dt <= 0) return 0;
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1;
  }
  if (t > 1 - dt) {
    t = (t - 1) / dt;
    return t * t + t + t + 1;
  }
  return 0;
}

// Multiplies buf by the envelope: linear attack, curved decay to the sustain level, curved
// release from wherever the level stood when the note was let go.
void applyEnvelope(const Envelope& e, size_t heldFrames, double gain, std::vector<float>& buf) {
  size_t n = buf.size();
  size_t attack = std::max<size_t>(1, framesOf(std::max<double>(e.attack, kMinAttack)));
  size_t decay = framesOf(e.decay);
  double sustain = e.sustain;
  auto held = [&](size_t i) {
    if (i < attack) return double(i) / double(attack);
    if (i - attack < decay) {
      double x = 1 - double(i - attack) / double(decay);
      return sustain + (1 - sustain) * x * x;
    }
    return sustain;
  };
  size_t end = std::min(n, heldFrames);
  size_t i = 0;
  for (double k = gain / double(attack); i < std::min(end, attack); ++i) buf[i] *= float(double(i) * k);
  for (double k = decay ? 1.0 / double(decay) : 0; i < std::min(end, attack + decay); ++i) {
    double x = 1 - double(i - attack) * k;
    buf[i] *= float(gain * (sustain + (1 - sustain) * x * x));
  }
  for (float g = float(gain * sustain); i < end; ++i) buf[i] *= g;
  double from = heldFrames > 0 ? gain * held(heldFrames) : 0;
  size_t release = std::max<size_t>(1, n - std::min(n, heldFrames));
  for (double k = 1.0 / double(release); i < n; ++i) {
    double x = 1 - double(i - heldFrames) * k;
    buf[i] *= float(from * x * x);
  }
}

// A sine/cosine pair turned by a fixed angle per sample: an LFO without a sin() per sample.
class Phasor {
 public:
  explicit Phasor(double hz) : dc_(std::cos(kTwoPi * hz / kSampleRate)), ds_(std::sin(kTwoPi * hz / kSampleRate)) {}
  double sin() const { return s_; }
  double cos() const { return c_; }
  void next() {
    double c = c_ * dc_ - s_ * ds_;
    s_ = s_ * dc_ + c_ * ds_;
    c_ = c;
    if (++n_ % 4096 == 0) {  // keep it on the unit circle
      double r = 1 / std::sqrt(c_ * c_ + s_ * s_);
      c_ *= r;
      s_ *= r;
    }
  }

 private:
  double c_ = 1, s_ = 0, dc_, ds_;
  unsigned n_ = 0;
};

// sin(2 pi x) by a polynomial: far cheaper than std::sin, error below 1e-5. Branch-free,
// because a frequency-modulated argument jumps about and would defeat branch prediction.
double sinCycles(double x) {
  double r = x + 0.5;
  double whole = double(int64_t(r));
  whole -= double(r < whole);                  // floor, also below zero
  x -= whole;                                  // -0.5 .. 0.5
  double a = std::min(std::abs(x), 0.5 - std::abs(x));  // sin(pi - t) = sin(t): 0 .. 0.25
  double y = kTwoPi * a, y2 = y * y;
  double s = y * (1 + y2 * (-1.0 / 6 + y2 * (1.0 / 120 + y2 * (-1.0 / 5040 + y2 * (1.0 / 362880)))));
  return std::copysign(s, x);
}

// Per-sample phase increments (cycles) of a voice, after sweep and vibrato.
std::vector<double> increments(const Voice& v, size_t n, double held, double vibratoRate) {
  double f0 = v.freq, f1 = v.freqEnd > 0 ? v.freqEnd : v.freq;
  bool vibrato = v.vibrato.depth > 0 && vibratoRate > 0;
  if (f1 == f0 && !vibrato) return {};  // constant: the caller uses freq itself
  std::vector<double> inc(n, f0 / kSampleRate);
  size_t sweepFrames = std::max<size_t>(1, framesOf(held));
  if (f1 != f0) {
    double step = v.sweep == Sweep::Linear ? (f1 - f0) / double(sweepFrames) : std::pow(f1 / f0, 1.0 / double(sweepFrames));
    double f = f0;
    for (size_t i = 0; i < n; ++i) {
      inc[i] = f / kSampleRate;
      if (i + 1 < sweepFrames) f = v.sweep == Sweep::Linear ? f + step : f * step;
      else f = f1;
    }
  }
  if (vibrato) {
    Phasor lfo(vibratoRate);
    for (size_t i = 0; i < n; ++i, lfo.next()) inc[i] *= std::exp2(v.vibrato.depth * lfo.sin() / 12);
  }
  return inc;
}

// Scales increments so a drone ends on a whole cycle and joins its start; returns the cycles.
double wholeCycles(std::vector<double>& inc) {
  double total = 0;
  for (double d : inc) total += d;
  if (total <= 0) return 0;
  double cycles = std::max(1.0, std::round(total));
  for (double& d : inc) d *= cycles / total;
  return cycles;
}

double wholeRate(double rate, double loopSeconds) {
  return rate <= 0 ? 0 : std::max(1.0, std::round(rate * loopSeconds)) / loopSeconds;
}

struct ConstantStep {
  double d;
  double operator[](size_t) const { return d; }
};
struct VaryingStep {
  const double* p;
  double operator[](size_t i) const { return p[i]; }
};

// Fills out with the raw waveform, one loop per wave so each loop stays simple.
template <class Step>
void oscillate(const Voice& v, Step inc, std::vector<float>& out) {
  size_t n = out.size();
  double phase = 0;
  auto step = [&](size_t i) {
    phase += inc[i];
    if (phase >= 1) phase -= std::floor(phase);
  };
  switch (v.wave) {
    case Wave::Sine: {
      if (v.fmRatio <= 0) {
        for (size_t i = 0; i < n; step(i), ++i) out[i] = float(sinCycles(phase));
        break;
      }
      double mod = 0, from = v.fmIndex, to = v.fmIndexEnd >= 0 ? v.fmIndexEnd : v.fmIndex;
      double slope = n > 1 ? (to - from) / double(n - 1) : 0;
      for (size_t i = 0; i < n; step(i), ++i) {
        double index = from + slope * double(i);
        out[i] = float(sinCycles(phase + index / kTwoPi * sinCycles(mod)));
        mod += inc[i] * v.fmRatio;
        if (mod >= 1) mod -= std::floor(mod);
      }
      break;
    }
    case Wave::Triangle:
      for (size_t i = 0; i < n; step(i), ++i) out[i] = float(1 - 4 * std::abs(phase - 0.5));
      break;
    case Wave::Saw:
      for (size_t i = 0; i < n; step(i), ++i) out[i] = float(2 * phase - 1 - blep(phase, inc[i]));
      break;
    case Wave::Square:
      for (size_t i = 0; i < n; step(i), ++i) {
        double down = phase + 1 - v.duty;
        down -= down >= 1 ? 1 : 0;
        out[i] = float((phase < v.duty ? 1 : -1) + blep(phase, inc[i]) - blep(down, inc[i]));
      }
      break;
    case Wave::Noise:
      if (v.freq <= 0) {
        for (size_t i = 0; i < n; ++i) out[i] = noise(v.seed, i);
        break;
      }
      // Sample-and-hold: a new value each cycle.
      for (size_t i = 0, cycle = 0; i < n; ++i) {
        out[i] = noise(v.seed, cycle);
        phase += inc[i];
        if (phase >= 1) {
          cycle += size_t(phase);
          phase -= std::floor(phase);
        }
      }
      break;
  }
}

// Two one-pole low-pass stages and a one-pole high-pass. A drone runs the filters over itself
// once first, so the state at its start is the state at its end.
void filter(const Voice& v, std::vector<float>& buf, bool drone) {
  if (v.lowpass <= 0 && v.highpass <= 0) return;
  double a = v.lowpass > 0 ? 1 - std::exp(-kTwoPi * v.lowpass / kSampleRate) : 1;
  double h = v.highpass > 0 ? std::exp(-kTwoPi * v.highpass / kSampleRate) : 0;
  double l1 = 0, l2 = 0, hx = 0, hy = 0;
  for (int pass = drone ? 0 : 1; pass < 2; ++pass)
    for (float& s : buf) {
      double x = s;
      if (v.lowpass > 0) {
        l1 += a * (x - l1);
        l2 += a * (l1 - l2);
        x = l2;
      }
      if (v.highpass > 0) {
        double y = h * (hy + x - hx);
        hx = x;
        hy = y;
        x = y;
      }
      if (pass == 1) s = float(x);
    }
}

std::vector<float> renderVoice(const Voice& v, const Recipe& r) {
  bool drone = v.drone && r.loop;
  double loopSec = r.duration;
  double held = drone ? loopSec : v.duration;
  size_t n = drone ? framesOf(loopSec) : framesOf(held + std::max<double>(v.env.release, kMinRelease));
  double vibratoRate = drone ? wholeRate(v.vibrato.rate, loopSec) : v.vibrato.rate;
  double tremoloRate = drone ? wholeRate(v.tremolo.rate, loopSec) : v.tremolo.rate;
  std::vector<double> inc = increments(v, n, held, vibratoRate);
  Voice w = v;
  double cycles = 0;
  if (drone) {
    if (inc.empty()) inc.assign(n, v.freq / kSampleRate);
    cycles = wholeCycles(inc);
    if (w.fmRatio > 0 && cycles > 0) w.fmRatio = float(std::max(1.0, std::round(w.fmRatio * cycles)) / cycles);
  }
  std::vector<float> out(n);
  if (inc.empty()) oscillate(w, ConstantStep{v.freq / kSampleRate}, out);
  else oscillate(w, VaryingStep{inc.data()}, out);
  if (drone) {
    for (float& s : out) s *= v.volume;
  } else {
    applyEnvelope(v.env, framesOf(held), v.volume, out);
  }
  if (v.tremolo.depth > 0 && tremoloRate > 0) {
    Phasor lfo(tremoloRate);
    for (float& s : out) {
      s *= float(1 - v.tremolo.depth * 0.5 * (1 - lfo.cos()));
      lfo.next();
    }
  }
  filter(v, out, drone);
  return out;
}

// Everything that shapes a voice's samples; start and pan only place them.
std::string voiceKey(const Voice& v) {
  std::string k;
  auto put = [&k](const auto& x) { k.append(reinterpret_cast<const char*>(&x), sizeof x); };
  put(v.wave), put(v.duration), put(v.drone), put(v.freq), put(v.freqEnd), put(v.sweep);
  put(v.env.attack), put(v.env.decay), put(v.env.sustain), put(v.env.release), put(v.volume), put(v.duty);
  put(v.vibrato.rate), put(v.vibrato.depth), put(v.tremolo.rate), put(v.tremolo.depth);
  put(v.lowpass), put(v.highpass), put(v.fmRatio), put(v.fmIndex), put(v.fmIndexEnd), put(v.seed);
  return k;
}

bool isStereo(const Recipe& r) {
  return r.stereo || std::any_of(r.voices.begin(), r.voices.end(), [](const Voice& v) { return v.pan != 0; });
}

size_t echoTail(const Echo& e) {
  if (e.mix <= 0) return 0;
  double repeats = e.feedback > 0 ? std::ceil(std::log(0.005 / e.mix) / std::log(e.feedback)) : 1;
  return framesOf(std::min(3.0, std::max(1.0, repeats) * e.delay));
}

// Feedback echo. On a loop it runs round the buffer a few times to reach its steady state.
void echo(const Echo& e, std::vector<float>& ch, bool loop) {
  size_t n = ch.size(), d = framesOf(e.delay);
  if (e.mix <= 0 || d == 0 || n == 0) return;
  std::vector<float> line(n, 0.f);
  if (loop) {
    d %= n;
    if (d == 0) return;
    // Enough turns that what is left of the silent start has died away.
    double turns = e.feedback > 0 ? std::log(1e-4) / std::log(e.feedback) * double(d) / double(n) : 0;
    int passes = 1 + int(std::ceil(std::min(turns, 8.0)));
    for (int pass = 0; pass < passes; ++pass)
      for (size_t i = 0; i < n; ++i) {
        size_t j = i >= d ? i - d : i + n - d;
        line[i] = ch[j] + e.feedback * line[j];
      }
  } else {
    for (size_t i = d; i < n; ++i) line[i] = ch[i - d] + e.feedback * line[i - d];
  }
  for (size_t i = 0; i < n; ++i) ch[i] += e.mix * line[i];
}

// Adds src * gain into dst from frame at; a loop wraps what runs past its end to the start.
void addAt(std::vector<float>& dst, const std::vector<float>& src, size_t at, float gain, bool loop) {
  size_t n = dst.size();
  if (n == 0) return;
  if (loop) at %= n;
  for (size_t i = 0; i < src.size() && at < n;) {
    size_t run = std::min(src.size() - i, n - at);
    float* d = dst.data() + at;
    const float* s = src.data() + i;
    for (size_t k = 0; k < run; ++k) d[k] += s[k] * gain;
    i += run;
    at += run;
    if (loop && at == n) at = 0;
  }
}

size_t contentFrames(const Recipe& r) {
  size_t end = 0;
  for (const Voice& v : r.voices)
    end = std::max(end, framesOf(v.start) + framesOf(v.duration + std::max<double>(v.env.release, kMinRelease)));
  return end + echoTail(r.echo);
}
}  // namespace

double renderedLength(const Recipe& r) {
  size_t n = std::max<size_t>(1, r.duration > 0 ? framesOf(r.duration) : contentFrames(r));
  return double(n) / kSampleRate;
}

struct Rendering::State {
  State(const Recipe& recipe, size_t frames, int ch)
      : r(recipe), n(frames), channels(ch), mix{std::vector<float>(n, 0.f), std::vector<float>(ch == 2 ? n : 0, 0.f)} {}
  const Recipe& r;
  size_t n;
  int channels;
  std::vector<float> mix[2];
  // Tunes repeat their notes: each distinct note is rendered once, up to a memory bound.
  std::map<std::string, std::vector<float>> rendered;
  size_t keptFloats = 0;
  size_t voice = 0;  // the next voice to mix, then the echo of channel voice - voices.size()
  Pcm out;
  bool done = false;
};

Rendering::Rendering(const Recipe& r) {
  size_t n = r.duration > 0 ? framesOf(r.duration) : contentFrames(r);
  n = std::max<size_t>(n, 1);
  int channels = isStereo(r) ? 2 : 1;
  s_ = std::make_unique<State>(r, n, channels);
}

Rendering::~Rendering() = default;
Rendering::Rendering(Rendering&&) noexcept = default;
Rendering& Rendering::operator=(Rendering&&) noexcept = default;

bool Rendering::step() {
  State& st = *s_;
  const Recipe& r = st.r;
  if (st.done) return true;
  if (st.voice < r.voices.size()) {
    const Voice& v = r.voices[st.voice++];
    std::string key = voiceKey(v);
    std::vector<float> scratch;
    const std::vector<float>* found = nullptr;
    if (auto it = st.rendered.find(key); it != st.rendered.end()) {
      found = &it->second;
    } else {
      scratch = renderVoice(v, r);
      if (st.keptFloats + scratch.size() <= kMaxKeptFloats) {
        st.keptFloats += scratch.size();
        found = &st.rendered.emplace(std::move(key), std::move(scratch)).first->second;
      }
    }
    const std::vector<float>& buf = found ? *found : scratch;
    double angle = (v.pan + 1) * std::numbers::pi / 4;  // equal power
    float gain[2] = {st.channels == 2 ? float(std::cos(angle) * std::numbers::sqrt2) : 1.f,
                     float(std::sin(angle) * std::numbers::sqrt2)};
    for (int c = 0; c < st.channels; ++c) addAt(st.mix[c], buf, framesOf(v.start), gain[c], r.loop);
    return false;
  }
  if (size_t c = st.voice - r.voices.size(); c < size_t(st.channels)) {
    if (c == 0) st.rendered.clear();  // every voice is mixed
    echo(r.echo, st.mix[c], r.loop);
    ++st.voice;
    return false;
  }
  size_t n = st.n;
  int channels = st.channels;
  auto& mix = st.mix;
  // A fixed duration may cut a sound off: fade the last few milliseconds.
  if (!r.loop && r.duration > 0) {
    size_t fade = std::min(n, framesOf(kEndFade));
    for (int c = 0; c < channels; ++c)
      for (size_t i = 0; i < fade; ++i) mix[c][n - 1 - i] *= float(i) / float(fade);
  }
  float peak = 0;
  for (int c = 0; c < channels; ++c)
    for (float s : mix[c]) peak = std::max(peak, std::abs(s));
  float gain = peak > 1e-9f ? r.level / peak : 0.f;
  Pcm& out = st.out;
  out.channels = channels;
  out.samples.resize(n * size_t(channels));
  for (size_t i = 0; i < n; ++i)
    for (int c = 0; c < channels; ++c) {
      float s = std::clamp(mix[c][i] * gain, -1.f, 1.f);
      out.samples[i * size_t(channels) + size_t(c)] = int16_t(s * 32767.f + (s < 0 ? -0.5f : 0.5f));
    }
  for (auto& m : mix) m = {};
  st.done = true;
  return true;
}

Pcm Rendering::take() {
  while (!step()) {
  }
  return std::move(s_->out);
}

Pcm render(const Recipe& r) { return Rendering(r).take(); }

}  // namespace eng::synth
