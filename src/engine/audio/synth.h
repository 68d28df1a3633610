// Sound recipes: small JSON descriptions of layered synth voices and note sequences,
// rendered once to 16-bit PCM at 44100 Hz when a clip is first asked for.
//
// A recipe (every key optional unless said):
//   {"level": 0.7,        peak the finished clip is normalised to (0..1)
//    "loop": false,       true: exactly "duration" (or the music's beats) long, seamless at the seam
//    "duration": 1.2,     seconds; default: until the last sound (and its echo) ends
//    "stereo": false,     a "pan" anywhere makes the clip stereo as well
//    "echo": {"delay": 0.12, "feedback": 0.3, "mix": 0.25},
//    "voices": [VOICE, ...],
//    "music": {"tempo": 120, "beats": 32, "tracks": [TRACK, ...]}}
// VOICE:
//   {"wave": "sine|square|triangle|saw|noise", "start": 0, "duration": 0.3,
//    "freq": 440 | "A4", "freqEnd": 880 | "A5" (or "bend": semitones), "sweep": "exp|linear",
//    "envelope": {"attack": 0.01, "decay": 0.1, "sustain": 0.6, "release": 0.2},
//    "volume": 1, "duty": 0.5 (square), "vibrato": {"rate": 5, "depth": 0.2 semitones},
//    "tremolo": {"rate": 6, "depth": 0.3}, "lowpass": Hz, "highpass": Hz, "pan": -1..1,
//    "fm": {"ratio": 3.5, "index": 2, "indexEnd": 0} (sine only), "semitones": 0, "cents": 0,
//    "seed": 1 (noise)}
//   Noise with a "freq" is sample-and-hold noise at that rate. In a loop recipe a voice without
//   a duration drones for the whole loop: its pitch and LFO rates are rounded to whole cycles per
//   loop and it has no attack or release, so it joins itself at the seam.
// TRACK: {"instrument": VOICE | [VOICE, ...] (layers; no start/duration; "gate": 0.9 of each
//   note's length sounds), "notes": "C4:1 E4+G4:2@0.8 R:1 x:0.5", "volume": 1}
//   A token is NOTE[+NOTE...][:beats][@velocity]; "R" rests; "x" hits an instrument that has its
//   own "freq" (drums). Note tails past a loop's end wrap to its start.
#pragma once
#include <cstdint>
#include <string>
#include <memory>
#include <string_view>
#include <vector>

namespace eng::synth {

constexpr int kSampleRate = 44100;

struct Pcm {
  int rate = kSampleRate;
  int channels = 1;
  std::vector<int16_t> samples;  // interleaved
  size_t frames() const { return channels > 0 ? samples.size() / size_t(channels) : 0; }
  double seconds() const { return double(frames()) / rate; }
};

enum class Wave { Sine, Square, Triangle, Saw, Noise };
enum class Sweep { Exponential, Linear };

struct Envelope {
  float attack = 0.005f, decay = 0, sustain = 1, release = 0.03f;
};
struct Lfo {
  float rate = 0;   // Hz
  float depth = 0;  // vibrato: semitones; tremolo: 0..1 of the amplitude
};

struct Voice {
  Wave wave = Wave::Sine;
  double start = 0;      // seconds
  double duration = 0;   // held time; the release follows it
  bool drone = false;    // spans the whole loop
  double freq = 440;     // Hz (0 for noise: white noise)
  double freqEnd = 0;    // 0: no sweep
  Sweep sweep = Sweep::Exponential;
  Envelope env;
  float volume = 1;
  float duty = 0.5f;
  Lfo vibrato, tremolo;
  float lowpass = 0, highpass = 0;  // Hz, 0 = off
  float pan = 0;
  float fmRatio = 0, fmIndex = 0, fmIndexEnd = -1;  // indexEnd < 0: constant index
  uint32_t seed = 1;
};

struct Echo {
  float delay = 0, feedback = 0, mix = 0;
};

struct Recipe {
  std::vector<Voice> voices;  // note sequences are expanded into voices
  double duration = 0;        // 0: from the voices
  bool loop = false;
  bool stereo = false;
  float level = 0.7f;
  Echo echo;
};

// False with a message naming the key that is wrong ("voices[2].wave: unknown wave \"sin\"").
bool parseRecipe(std::string_view json, Recipe& out, std::string* error);
Pcm render(const Recipe& recipe);
// render() a piece at a time (a voice, a channel's echo, the finish), the same samples; the
// recipe must outlive it.
class Rendering {
 public:
  explicit Rendering(const Recipe& recipe);
  ~Rendering();
  Rendering(Rendering&&) noexcept;
  Rendering& operator=(Rendering&&) noexcept;
  // One piece; true once the samples are made.
  bool step();
  // The samples, the pieces left made first.
  Pcm take();

 private:
  struct State;
  std::unique_ptr<State> s_;
};
// Length in seconds that render() will give, without rendering.
double renderedLength(const Recipe& recipe);

// MIDI number of "C4", "F#5", "Bb3" (A4 = 69); -1 when the text is no note name.
int noteNumber(std::string_view name);
double noteHz(double midi);

}  // namespace eng::synth
