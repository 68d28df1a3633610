// Reading sound recipes: strict about keys and ranges, so a typo is an error line rather
// than a silently different sound.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/audio/synth.h"
#include "engine/json_file.h"

namespace eng::synth {
namespace {
using json = nlohmann::json;

constexpr double kMaxSeconds = 60;
constexpr size_t kMaxVoices = 20000;
constexpr double kMaxVoiceSeconds = 1200;  // bounds the rendering time and memory

// Thrown only inside this file and caught in parseRecipe.
struct Bad {
  std::string what;
};

// Marked noreturn so that functions such as wave() can end on this call without returning a value.
[[noreturn]] void fail(const std::string& at, const std::string& what) { throw Bad{at + ": " + what}; }

// Checks for an object first, so the lookups that follow it can use contains() and operator[].
// Keys may be absent; only unknown ones are errors.
void onlyKeys(const json& j, const std::string& at, std::initializer_list<const char*> keys) {
  if (!j.is_object()) fail(at, "must be an object");
  for (auto& item : j.items()) {
    const std::string& k = item.key();
    if (std::none_of(keys.begin(), keys.end(), [&k](const char* a) { return k == a; }))
      fail(at, "unknown key \"" + k + "\"");
  }
}

// The fallback is returned without a range check, so callers can pass one outside lo..hi to mean
// "not given": 0 for a recipe's duration, -1 for "indexEnd".
double number(const json& j, const char* key, const std::string& at, double fallback, double lo, double hi) {
  if (!j.contains(key)) return fallback;
  const json& v = j[key];
  if (!v.is_number()) fail(at + "." + key, "must be a number");
  double d = v.get<double>();
  // NaN compares false with both bounds, so the range test alone would let it through.
  if (!std::isfinite(d) || d < lo || d > hi) {
    std::ostringstream s;
    s << "must be between " << lo << " and " << hi;
    fail(at + "." + key, s.str());
  }
  return d;
}

bool boolean(const json& j, const char* key, const std::string& at, bool fallback) {
  if (!j.contains(key)) return fallback;
  if (!j[key].is_boolean()) fail(at + "." + key, "must be true or false");
  return j[key].get<bool>();
}

// A frequency in Hz or a note name.
double pitch(const json& j, const char* key, const std::string& at) {
  // The key must be present, as the callers check: operator[] on a const json has no defined
  // result for a missing one.
  const json& v = j[key];
  if (v.is_string()) {
    int n = noteNumber(v.get<std::string>());
    if (n < 0) fail(at + "." + key, "\"" + v.get<std::string>() + "\" is no note name");
    return noteHz(n);
  }
  return number(j, key, at, 0, 1, 20000);
}

Wave wave(const json& j, const std::string& at) {
  if (!j.contains("wave")) return Wave::Sine;
  if (!j["wave"].is_string()) fail(at + ".wave", "must be a name");
  std::string w = j["wave"].get<std::string>();
  if (w == "sine") return Wave::Sine;
  if (w == "square") return Wave::Square;
  if (w == "triangle") return Wave::Triangle;
  if (w == "saw") return Wave::Saw;
  if (w == "noise") return Wave::Noise;
  fail(at + ".wave", "unknown wave \"" + w + "\" (sine, square, triangle, saw, noise)");
}

// A missing key, or a missing "rate" or "depth" inside it, leaves the modulation off, since the
// renderer needs both above 0. Depth is in semitones for vibrato (up to 12) and a fraction of the
// volume for tremolo (up to 1).
Lfo lfo(const json& j, const char* key, const std::string& at, double maxDepth) {
  Lfo l;
  if (!j.contains(key)) return l;
  std::string here = at + "." + key;
  onlyKeys(j[key], here, {"rate", "depth"});
  l.rate = float(number(j[key], "rate", here, 0, 0, 100));
  l.depth = float(number(j[key], "depth", here, 0, 0, maxDepth));
  return l;
}

// The parts of a voice that an instrument shares with a plain voice.
void sound(const json& j, const std::string& at, Voice& v) {
  // The wave comes first: the default for "freq" and the check on "fm" depend on it.
  v.wave = wave(j, at);
  // Noise without a "freq" gets 0, which the renderer takes as a new random value on each sample;
  // with one, it holds each value for a cycle. Other waves keep the frequency the Voice came with.
  if (j.contains("freq")) v.freq = pitch(j, "freq", at);
  else if (v.wave == Wave::Noise) v.freq = 0;
  if (j.contains("freqEnd") && j.contains("bend")) fail(at, "give \"freqEnd\" or \"bend\", not both");
  if (j.contains("freqEnd")) v.freqEnd = pitch(j, "freqEnd", at);
  if (j.contains("sweep")) {
    std::string s = j["sweep"].is_string() ? j["sweep"].get<std::string>() : "";
    if (s == "exp") v.sweep = Sweep::Exponential;
    else if (s == "linear") v.sweep = Sweep::Linear;
    else fail(at + ".sweep", "must be \"exp\" or \"linear\"");
  }
  if (j.contains("envelope")) {
    const json& e = j["envelope"];
    std::string here = at + ".envelope";
    onlyKeys(e, here, {"attack", "decay", "sustain", "release"});
    // The voice's present values are the fallbacks, so an envelope may name just the parts it
    // changes.
    v.env.attack = float(number(e, "attack", here, v.env.attack, 0, 10));
    v.env.decay = float(number(e, "decay", here, v.env.decay, 0, 10));
    v.env.sustain = float(number(e, "sustain", here, v.env.sustain, 0, 1));
    v.env.release = float(number(e, "release", here, v.env.release, 0, 10));
  }
  v.volume = float(number(j, "volume", at, 1, 0, 4));
  v.duty = float(number(j, "duty", at, 0.5, 0.05, 0.95));
  v.vibrato = lfo(j, "vibrato", at, 12);
  v.tremolo = lfo(j, "tremolo", at, 1);
  v.lowpass = float(number(j, "lowpass", at, 0, 0, 20000));
  v.highpass = float(number(j, "highpass", at, 0, 0, 20000));
  v.pan = float(number(j, "pan", at, 0, -1, 1));
  // The fallback is the seed the caller put in v, so voice() and instrument() must set it before
  // calling sound().
  v.seed = uint32_t(number(j, "seed", at, v.seed, 0, 1e9));
  if (j.contains("fm")) {
    std::string here = at + ".fm";
    onlyKeys(j["fm"], here, {"ratio", "index", "indexEnd"});
    if (v.wave != Wave::Sine) fail(here, "frequency modulation needs a sine wave");
    v.fmRatio = float(number(j["fm"], "ratio", here, 1, 0.01, 32));
    v.fmIndex = float(number(j["fm"], "index", here, 1, 0, 50));
    // The fallback -1 means no "indexEnd": the renderer then holds the index constant. A given
    // value runs from 0 up, so the two can't be confused.
    v.fmIndexEnd = float(number(j["fm"], "indexEnd", here, -1, 0, 50));
  }
  // Cents are hundredths of a semitone, and 12 semitones double the frequency: "semitones" 11 with
  // "cents" 100 gives a shift of 12 and a ratio of 2.
  double shift = number(j, "semitones", at, 0, -48, 48) + number(j, "cents", at, 0, -1200, 1200) / 100;
  double ratio = std::exp2(shift / 12);
  // Start and end move together, so a sweep keeps its interval. A freqEnd of 0, meaning no sweep,
  // stays 0.
  v.freq *= ratio;
  v.freqEnd *= ratio;
  // Comes after the transposition because the bend counts from the shifted start: 440 Hz with
  // "semitones" 12 and "bend" -12 sweeps from 880 back to 440.
  if (j.contains("bend")) v.freqEnd = v.freq * std::exp2(number(j, "bend", at, 0, -48, 48) / 12);
}

// Shared by plain voices and instrument layers; soundKeys() adds the few keys that belong to just
// one of them. A key read in sound() must be listed here or it is rejected as unknown.
const std::initializer_list<const char*> kSoundKeys = {
    "wave", "freq", "freqEnd", "bend", "sweep", "envelope", "volume", "duty", "vibrato", "tremolo",
    "lowpass", "highpass", "pan", "fm", "semitones", "cents", "seed"};

bool allowed(const std::string& k, std::initializer_list<const char*> extra) {
  auto is = [&](const char* a) { return k == a; };
  return std::any_of(kSoundKeys.begin(), kSoundKeys.end(), is) || std::any_of(extra.begin(), extra.end(), is);
}
void soundKeys(const json& j, const std::string& at, std::initializer_list<const char*> extra) {
  if (!j.is_object()) fail(at, "must be an object");
  for (auto& [k, v] : j.items())
    if (!allowed(k, extra)) fail(at, "unknown key \"" + k + "\"");
}

Voice voice(const json& j, const std::string& at, bool loop, uint32_t index) {
  soundKeys(j, at, {"start", "duration"});
  Voice v;
  // Gives each noise voice its own sequence unless the recipe sets a seed; otherwise two of them
  // would play the same samples.
  v.seed = index + 1;
  sound(j, at, v);
  v.start = number(j, "start", at, 0, 0, kMaxSeconds);
  if (j.contains("duration")) {
    v.duration = number(j, "duration", at, 0, 0.001, kMaxSeconds);
  } else if (loop) {
    // A drone lasts the whole loop, whose length may not be known until parse() has read the
    // music.
    v.drone = true;
  } else {
    fail(at, "needs a \"duration\" (only loop recipes have drones)");
  }
  if (v.drone && v.start > 0) fail(at, "a drone (no duration) starts at 0");
  return v;
}

// One voice of an instrument, copied for each note. gate is the part of the note's length that is
// held, and may pass 1 to overlap the next note. ownPitch layers ignore the note's pitch and are
// the ones that accept "x".
struct Layer {
  Voice voice;
  double gate = 0.9;
  bool ownPitch = false;
};

// Takes one layer or a list of them; the layers sound together on every note. Seeds count up from
// seedBase, so noise layers differ from each other.
std::vector<Layer> instrument(const json& j, const std::string& at, uint32_t seedBase) {
  std::vector<Layer> out;
  auto one = [&](const json& l, const std::string& here) {
    soundKeys(l, here, {"gate"});
    Layer layer;
    layer.voice.seed = seedBase + uint32_t(out.size());
    sound(l, here, layer.voice);
    layer.gate = number(l, "gate", here, 0.9, 0.05, 4);
    layer.ownPitch = l.contains("freq") || layer.voice.wave == Wave::Noise;  // white noise has no pitch
    out.push_back(layer);
  };
  if (j.is_array()) {
    if (j.empty()) fail(at, "needs at least one layer");
    for (size_t i = 0; i < j.size(); ++i) one(j[i], at + "[" + std::to_string(i) + "]");
  } else {
    one(j, at);
  }
  return out;
}

// Splits "C4+E4:2@0.8" into its notes, its length in beats and its velocity.
void token(const std::string& t, const std::string& at, std::vector<int>& notes, bool& hit, double& beats,
           double& velocity) {
  std::string body = t;
  beats = 1;
  velocity = 1;
  // Reads the number after mark and cuts both off body; without the mark, the default set above
  // stays.
  auto numberAfter = [&](char mark, double& into, double lo, double hi) {
    size_t p = body.find(mark);
    if (p == std::string::npos) return;
    std::string s = body.substr(p + 1);
    body.erase(p);
    char* end = nullptr;
    into = std::strtod(s.c_str(), &end);
    // *end catches trailing characters, and the range test is written as a negation so that the
    // "nan" strtod accepts also fails.
    if (s.empty() || *end || !(into >= lo && into <= hi))
      fail(at, "bad " + std::string(mark == ':' ? "length" : "velocity") + " in \"" + t + "\"");
  };
  numberAfter('@', velocity, 0, 4);
  numberAfter(':', beats, 0.0625, 256);
  // track() reuses one vector for all its tokens, so the previous chord has to go.
  notes.clear();
  hit = false;
  // A rest returns with no notes and no hit: track() adds no voice but still moves on by its
  // beats.
  if (body == "R" || body == "-") return;
  if (body == "x") {
    hit = true;
    return;
  }
  size_t from = 0;
  // With <=, a trailing plus as in "C4+" yields one more, empty name, which is rejected rather
  // than ignored.
  while (from <= body.size()) {
    size_t plus = body.find('+', from);
    std::string name = body.substr(from, plus == std::string::npos ? std::string::npos : plus - from);
    int n = noteNumber(name);
    if (n < 0) fail(at, "\"" + name + "\" in \"" + t + "\" is no note name");
    notes.push_back(n);
    if (plus == std::string::npos) break;
    from = plus + 1;
  }
}

std::vector<std::string> tokens(const json& j, const std::string& at) {
  std::string text;
  if (j.is_string()) {
    text = j.get<std::string>();
  } else if (j.is_array()) {
    for (auto& s : j) {
      if (!s.is_string()) fail(at, "must be a string of notes or a list of strings");
      // The space keeps the last note of one string from running into the first of the next.
      text += s.get<std::string>() + " ";
    }
  } else {
    fail(at, "must be a string of notes or a list of strings");
  }
  std::istringstream in(text);
  std::vector<std::string> out;
  for (std::string t; in >> t;) out.push_back(t);
  return out;
}

// Expands one track into voices; returns its length in beats.
double track(const json& j, const std::string& at, double beatSec, Recipe& r) {
  onlyKeys(j, at, {"instrument", "notes", "volume"});
  if (!j.contains("instrument")) fail(at, "needs an \"instrument\"");
  if (!j.contains("notes")) fail(at, "needs \"notes\"");
  // Seeds go on from the voices already there: after three plain voices with seeds 1 to 3, the
  // first layer gets 4. Notes of one layer share its seed, so the renderer can reuse equal notes.
  std::vector<Layer> layers = instrument(j["instrument"], at + ".instrument", uint32_t(r.voices.size() + 1));
  double trackVolume = number(j, "volume", at, 1, 0, 4);
  double beat = 0;
  std::vector<int> notes;
  for (const std::string& t : tokens(j["notes"], at + ".notes")) {
    bool hit = false;
    double beats = 1, velocity = 1;
    token(t, at + ".notes", notes, hit, beats, velocity);
    for (const Layer& l : layers) {
      if (hit && !l.ownPitch) fail(at + ".notes", "\"x\" needs an instrument with its own \"freq\"");
      auto add = [&](double hz) {
        Voice v = l.voice;
        // At tempo 120 a beat is 0.5 s: a token of 2 beats after 3 beats starts at 1.5 s and, with
        // gate 0.9, is held for 0.9 s.
        v.start = beat * beatSec;
        v.duration = std::max(0.005, beats * beatSec * l.gate);
        v.volume = float(v.volume * trackVolume * velocity);
        if (hz > 0) {
          // Kept as a ratio and taken before freq changes, so the sweep covers the same interval
          // on every note. A layer raised 12 semitones stands at 880 Hz, so the note A3 (220 Hz)
          // plays at 440.
          double bend = v.freqEnd > 0 ? v.freqEnd / v.freq : 0;
          v.freq = hz * (v.freq / 440.0);  // the layer's transposition rides on the note
          v.freqEnd = bend > 0 ? v.freq * bend : 0;
        }
        r.voices.push_back(v);
      };
      // A layer with its own pitch sounds once per token, even for a chord; 0 tells add() to leave
      // its frequency alone.
      if (hit || l.ownPitch) {
        if (hit || !notes.empty()) add(0);
      } else {
        for (int n : notes) add(noteHz(n));
      }
    }
    if (r.voices.size() > kMaxVoices) fail(at, "too many notes");
    beat += beats;
  }
  return beat;
}

// Layers of an instrument start at 440 Hz so that note pitches can scale them.
void music(const json& j, Recipe& r, double& lengthBeats, double& beatSec) {
  onlyKeys(j, "music", {"tempo", "beats", "tracks"});
  double tempo = number(j, "tempo", "music", 120, 20, 1200);
  beatSec = 60.0 / tempo;
  if (!j.contains("tracks") || !j["tracks"].is_array() || j["tracks"].empty())
    fail("music.tracks", "needs a list of tracks");
  double longest = 0;
  for (size_t i = 0; i < j["tracks"].size(); ++i)
    longest = std::max(longest, track(j["tracks"][i], "music.tracks[" + std::to_string(i) + "]", beatSec, r));
  // "beats" replaces the longest track's length, for instance to leave a gap before the repeat. It
  // matters just for a loop without a "duration".
  lengthBeats = number(j, "beats", "music", longest, 0.25, 4096);
}

// Order matters: voice() needs r.loop, and track() takes its seeds from the number of voices
// already read, so "voices" come before "music".
void parse(const json& j, Recipe& r) {
  onlyKeys(j, "recipe", {"level", "loop", "duration", "stereo", "echo", "voices", "music"});
  r.level = float(number(j, "level", "recipe", 0.7, 0.01, 1));
  r.loop = boolean(j, "loop", "recipe", false);
  r.stereo = boolean(j, "stereo", "recipe", false);
  r.duration = number(j, "duration", "recipe", 0, 0.01, kMaxSeconds);
  if (j.contains("echo")) {
    onlyKeys(j["echo"], "echo", {"delay", "feedback", "mix"});
    r.echo.delay = float(number(j["echo"], "delay", "echo", 0.15, 0.01, 2));
    r.echo.feedback = float(number(j["echo"], "feedback", "echo", 0.3, 0, 0.9));
    r.echo.mix = float(number(j["echo"], "mix", "echo", 0.3, 0, 1));
  }
  if (j.contains("voices")) {
    if (!j["voices"].is_array()) fail("voices", "must be a list");
    for (size_t i = 0; i < j["voices"].size(); ++i)
      r.voices.push_back(voice(j["voices"][i], "voices[" + std::to_string(i) + "]", r.loop, uint32_t(i)));
  }
  double lengthBeats = 0, beatSec = 0.5;
  if (j.contains("music")) music(j["music"], r, lengthBeats, beatSec);
  if (r.voices.empty()) fail("recipe", "has no voices and no notes");
  // 0 means no "duration" was given. A loop then takes the music's length: 16 beats at tempo 120
  // make 8 s. Other recipes keep 0 and last as long as their voices and echo.
  if (r.loop && r.duration == 0) {
    if (lengthBeats == 0) fail("recipe", "a loop needs a \"duration\" or music");
    r.duration = lengthBeats * beatSec;
  }
  // Checked again here because a length taken from beats, or from the voices with release and
  // echo, has passed no range check.
  if (r.duration > kMaxSeconds || renderedLength(r) > kMaxSeconds) fail("recipe", "is longer than 60 s");
  double voiceSeconds = 0;
  // A drone counts for the whole loop: twenty in a 60 s loop reach exactly 1200 s and pass, one
  // more fails.
  for (const Voice& v : r.voices) voiceSeconds += v.drone ? r.duration : v.duration + v.env.release;
  if (voiceSeconds > kMaxVoiceSeconds) fail("recipe", "holds more than 1200 s of notes; too much to render");
}
}  // namespace

bool parseRecipe(std::string_view text, Recipe& out, std::string* error) {
  out = Recipe{};
  json j;
  std::string why;
  // The one JSON reader: comments allowed, nesting limited. Its message starts ": ".
  if (!parseJson(std::string(text), j, why, "")) {
    // Drops the leading ": "; the min keeps substr from throwing on a shorter message.
    if (error) *error = why.substr(std::min<size_t>(2, why.size()));
    return false;
  }
  try {
    parse(j, out);
    return true;
  } catch (const Bad& b) {
    if (error) *error = b.what;
  } catch (const std::exception& e) {
    // Exceptions from the JSON library or the standard library end up as an error text too, not in
    // the caller.
    if (error) *error = jsonWhat(e);
  }
  // Parsing may have stopped halfway, so the partly filled recipe is thrown away.
  out = Recipe{};
  return false;
}

// Returns the MIDI number of a note such as "A4" or "C#5", or -1. Steps count from C, so A4 is 12
// * 5 + 9 = 69. Accidentals may cross the octave: "Cb4" is 59, the same as B3. The lowest name,
// "Cb0", gives 11, so no valid note meets the -1.
int noteNumber(std::string_view s) {
  static constexpr int kSteps[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (s.size() < 2 || s[0] < 'A' || s[0] > 'G') return -1;
  int n = kSteps[s[0] - 'A'];
  size_t i = 1;
  if (s[i] == '#') n += 1, ++i;
  else if (s[i] == 'b') n -= 1, ++i;
  if (i >= s.size()) return -1;
  int octave = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return -1;
    octave = octave * 10 + (s[i] - '0');
    // Tested on each digit, so a long run of digits can't overflow the int.
    if (octave > 9) return -1;
  }
  return 12 * (octave + 1) + n;
}

// Equal temperament around note 69 at 440 Hz: 81 gives 880, 57 gives 220.
double noteHz(double midi) { return 440.0 * std::exp2((midi - 69) / 12); }

}  // namespace eng::synth
