// Audio: recipe rendering, the recording backend's play/stop rules through AudioSource, the
// SDL_mixer backend on SDL's dummy driver.
#include <gtest/gtest.h>

#include <thread>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <vector>

#include "engine/assets.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/clips.h"
#include "engine/audio/recording_backend.h"
#include "engine/audio/synth.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "support/log_capture.h"

namespace {
using eng::synth::Pcm;
using Kind = eng::RecordingBackend::Event::Kind;

Pcm renderText(const std::string& json) {
  eng::synth::Recipe r;
  std::string why;
  EXPECT_TRUE(eng::synth::parseRecipe(json, r, &why)) << why << "\n" << json;
  return eng::synth::render(r);
}

int peak(const Pcm& p) {
  int m = 0;
  for (int16_t s : p.samples) m = std::max(m, std::abs(int(s)));
  return m;
}

// One channel as floats.
std::vector<double> channel(const Pcm& p, int c) {
  std::vector<double> out;
  for (size_t i = 0; i < p.frames(); ++i) out.push_back(p.samples[i * size_t(p.channels) + size_t(c)] / 32767.0);
  return out;
}

// Upward zero crossings per second over [from, to) seconds.
double pitchOf(const Pcm& p, double from, double to) {
  std::vector<double> s = channel(p, 0);
  size_t a = size_t(from * p.rate), b = std::min(s.size(), size_t(to * p.rate));
  int n = 0;
  for (size_t i = a + 1; i < b; ++i) n += s[i - 1] < 0 && s[i] >= 0;
  return n / (to - from);
}

// How far the jump from the last sample to the first stands out from the clip's own steps.
double seamRatio(const Pcm& p) {
  double worst = 0;
  for (int c = 0; c < p.channels; ++c) {
    std::vector<double> s = channel(p, c);
    std::vector<double> steps;
    for (size_t i = 1; i < s.size(); ++i) steps.push_back(std::abs(s[i] - s[i - 1]));
    std::sort(steps.begin(), steps.end());
    double typical = steps[steps.size() * 999 / 1000];  // 99.9th percentile
    worst = std::max(worst, std::abs(s.front() - s.back()) / std::max(typical, 1e-6));
  }
  return worst;
}

TEST(AudioRecipe, LengthsFollowVoicesDurationsAndBeats) {
  struct Case {
    const char* json;
    double seconds;
    int channels;
  } cases[] = {
      // held 0.25 s, then a 0.05 s release
      {R"({"voices": [{"freq": 440, "duration": 0.25, "envelope": {"release": 0.05}}]})", 0.30, 1},
      // a later voice sets the end; a pan makes it stereo
      {R"({"voices": [{"freq": 440, "duration": 0.1}, {"freq": 660, "start": 0.5, "duration": 0.2, "pan": 0.5,
          "envelope": {"release": 0.1}}]})", 0.8, 2},
      // a fixed duration cuts the tail
      {R"({"duration": 0.1, "voices": [{"freq": 440, "duration": 1}]})", 0.1, 1},
      // four beats at 120 bpm, the last note's release after it
      {R"({"music": {"tempo": 120, "tracks": [{"instrument": {"gate": 1, "envelope": {"release": 0.2}},
          "notes": "C4 D4 E4 F4"}]}})", 2.2, 1},
      // a loop is exactly its beats long, whatever the tails
      {R"({"loop": true, "music": {"tempo": 120, "beats": 8, "tracks": [{"instrument": {"envelope": {"release": 1}},
          "notes": "C4:2 E4:2 G4:2 C5:2"}]}})", 4.0, 1},
      {R"({"loop": true, "duration": 1.5, "voices": [{"wave": "saw", "freq": 100}]})", 1.5, 1},
  };
  for (const Case& c : cases) {
    Pcm p = renderText(c.json);
    EXPECT_NEAR(p.seconds(), c.seconds, 1.5 / p.rate) << c.json;
    EXPECT_EQ(p.channels, c.channels) << c.json;
    EXPECT_EQ(p.rate, 44100);
  }
}

TEST(AudioRecipe, IsNormalisedToItsLevelWithoutClipping) {
  // Ten loud layers would clip if they were summed as they are.
  std::string voices;
  for (int i = 0; i < 10; ++i)
    voices += std::string(i ? "," : "") + R"({"wave": "square", "freq": )" + std::to_string(200 + 37 * i) +
              R"(, "duration": 0.3, "volume": 4})";
  for (double level : {0.3, 0.7, 1.0}) {
    Pcm p = renderText(R"({"level": )" + std::to_string(level) + R"(, "voices": [)" + voices + "]}");
    EXPECT_NEAR(peak(p), level * 32767, 2) << level;
  }
}

TEST(AudioRecipe, PlaysTheNotesAndSweepsAskedFor) {
  Pcm a4 = renderText(R"({"voices": [{"freq": "A4", "duration": 1}]})");
  EXPECT_NEAR(pitchOf(a4, 0.1, 0.9), 440, 3);
  Pcm c5 = renderText(R"({"voices": [{"wave": "triangle", "freq": "C5", "duration": 1}]})");
  EXPECT_NEAR(pitchOf(c5, 0.1, 0.9), 523.25, 3);
  // A track transposed by its layer's semitones: E4 + 12 = E5.
  Pcm e5 = renderText(R"({"music": {"tempo": 60, "tracks": [{"instrument": {"semitones": 12, "gate": 1},
      "notes": "E4:1"}]}})");
  EXPECT_NEAR(pitchOf(e5, 0.1, 0.9), 659.26, 4);
  // 200 Hz to 800 Hz: the pitch rises through the note.
  Pcm sweep = renderText(R"({"voices": [{"freq": 200, "freqEnd": 800, "sweep": "linear", "duration": 1}]})");
  EXPECT_NEAR(pitchOf(sweep, 0.0, 0.1), 230, 15);
  EXPECT_NEAR(pitchOf(sweep, 0.9, 1.0), 770, 15);
}

TEST(AudioRecipe, LoopsJoinAtTheSeam) {
  // A pitch that does not fit the loop a whole number of times, vibrato, tremolo and a filter,
  // notes whose release runs past the end, and an echo.
  Pcm drone = renderText(R"({"loop": true, "duration": 0.5, "voices": [
      {"wave": "saw", "freq": 441.37, "lowpass": 1500, "vibrato": {"rate": 5.3, "depth": 0.3},
       "tremolo": {"rate": 3.7, "depth": 0.4}},
      {"wave": "sine", "freq": 97.1, "fm": {"ratio": 1.41, "index": 2}}]})");
  EXPECT_LT(seamRatio(drone), 1.0);
  Pcm tune = renderText(R"({"loop": true, "echo": {"delay": 0.2, "feedback": 0.4, "mix": 0.3},
      "music": {"tempo": 150, "beats": 4, "tracks": [{"instrument": {"wave": "triangle",
      "envelope": {"release": 0.8}}, "notes": "C4 E4 G4 C5+E5"}]}})");
  EXPECT_LT(seamRatio(tune), 1.0);
  // The check itself: a plain render of the same drone, not looped, jumps at its seam.
  Pcm cut = renderText(R"({"duration": 0.5, "voices": [{"wave": "sine", "freq": 441.37, "duration": 1,
      "envelope": {"attack": 0}}]})");
  std::vector<double> s = channel(cut, 0);
  EXPECT_GT(std::abs(s[s.size() - 300] - s[0]), 0.1);
}

TEST(AudioRecipe, BadRecipesSayWhatIsWrong) {
  struct Case {
    const char* json;
    const char* says;
  } cases[] = {
      {R"({"voices": [)", "not valid JSON"},
      {R"({"voices": [{"freq": 440, "duraton": 0.2}]})", "voices[0]: unknown key \"duraton\""},
      {R"({"voices": [{"wave": "sin", "duration": 0.2}]})", "voices[0].wave: unknown wave \"sin\""},
      {R"({"voices": [{"freq": "H4", "duration": 0.2}]})", "voices[0].freq: \"H4\" is no note name"},
      {R"({"voices": [{"freq": 440}]})", "voices[0]: needs a \"duration\""},
      {R"({"voices": [{"freq": 440, "duration": 0.2, "volume": -1}]})", "voices[0].volume: must be between"},
      {R"({"music": {"tracks": [{"instrument": {}, "notes": "C4 Q7:2"}]}})", "\"Q7\" in \"Q7:2\" is no note name"},
      {R"({"music": {"tracks": [{"instrument": {}, "notes": "C4:zero"}]}})", "bad length in \"C4:zero\""},
      {R"({"music": {"tracks": [{"instrument": {}, "notes": "x"}]}})", "\"x\" needs an instrument with its own"},
      {R"({"loop": true, "voices": [{"freq": 440}]})", "a loop needs a \"duration\" or music"},
      {R"({"voices": []})", "has no voices and no notes"},
      {R"({"duration": 100, "voices": [{"freq": 440, "duration": 1}]})", "recipe.duration: must be between"},
  };
  const std::string deep = std::string(1200, '[') + std::string(1200, ']');
  const std::string tooDeep = R"({"voices": )" + deep + "}";
  for (const Case& c : cases) {
    eng::synth::Recipe r;
    std::string why;
    EXPECT_FALSE(eng::synth::parseRecipe(c.json, r, &why)) << c.json;
    EXPECT_NE(why.find(c.says), std::string::npos) << c.json << "\n  said: " << why;
  }
  eng::synth::Recipe r;
  std::string why;
  EXPECT_FALSE(eng::synth::parseRecipe(tooDeep, r, &why));
  EXPECT_NE(why.find("nested deeper than"), std::string::npos) << why;
  // The one JSON reader's comments are allowed, as in every other asset file.
  EXPECT_TRUE(eng::synth::parseRecipe("// a beep\n{\"voices\": [{\"freq\": 440, \"duration\": 0.2}]}", r, &why)) << why;
}

TEST(AudioRecipe, NoteNames) {
  struct Case {
    const char* name;
    int midi;
  } cases[] = {{"A4", 69}, {"C4", 60}, {"C#4", 61}, {"Db4", 61}, {"Bb3", 58}, {"C0", 12}, {"G9", 127},
               {"H4", -1}, {"C", -1}, {"c4", -1}, {"C#", -1}, {"C4x", -1}, {"C10", -1}, {"", -1}};
  for (const Case& c : cases) EXPECT_EQ(eng::synth::noteNumber(c.name), c.midi) << c.name;
  EXPECT_DOUBLE_EQ(eng::synth::noteHz(69), 440);
}

// --- clips through the asset cache

struct ErrorLines {
  ErrorLines() {
    id = eng::log::addSink([this](eng::log::Level l, std::string_view t) {
      if (l == eng::log::Level::Error) lines.emplace_back(t);
    });
  }
  ~ErrorLines() { eng::log::removeSink(id); }
  std::vector<std::string> lines;
  int id;
};

TEST(AudioClip, MalformedRecipeLogsOneLineAndGivesShortSilence) {
  eng::Engine e;
  e.setAssetRoot(std::string(CLAWHATCH_TEST_DATA) + "/audio");
  for (const char* file : {"fixture_unknown_key.json", "fixture_not_json.json", "fixture_missing.json"}) {
    ErrorLines errors;
    eng::AudioClip c = eng::assets::clip(file);
    ASSERT_EQ(errors.lines.size(), 1u) << file;
    EXPECT_NE(errors.lines[0].find(std::string("assets/sounds/") + file), std::string::npos) << errors.lines[0];
    EXPECT_NEAR(c->length, eng::audio::kSilentClipSeconds, 1e-4);
    auto p = eng::audio::pcm(*c);
    EXPECT_EQ(p->frames(), size_t(eng::audio::kSilentClipSeconds * 44100));
    EXPECT_EQ(peak(*p), 0) << file;
  }
  ErrorLines errors;
  eng::AudioClip tone = eng::assets::clip("fixture_tone.json");
  EXPECT_TRUE(errors.lines.empty());
  EXPECT_NEAR(tone->length, 0.30, 1e-4);
  EXPECT_EQ(tone->name, "fixture_tone");
  EXPECT_NEAR(peak(*eng::audio::pcm(*tone)), 0.5 * 32767, 2);
}

// Every sound the game ships renders cleanly, at a sane level, and its loops join.
TEST(AudioClip, ShippedRecipesRenderCleanly) {
  eng::Engine e;
  std::string dir = e.assetPath("sounds");
  int loops = 0, files = 0;
  for (auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() != ".json") continue;
    ++files;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    eng::synth::Recipe r;
    std::string why;
    std::string name = entry.path().filename().string();
    ASSERT_TRUE(eng::synth::parseRecipe(text.str(), r, &why)) << name << ": " << why;
    Pcm p = eng::synth::render(r);
    EXPECT_GT(peak(p), 0.25 * 32767) << name;
    EXPECT_LT(peak(p), 0.95 * 32767) << name;
    EXPECT_GT(p.seconds(), 0.03) << name;
    EXPECT_LT(p.seconds(), 31) << name;
    if (r.loop) {
      ++loops;
      EXPECT_LT(seamRatio(p), 1.0) << name;
    }
  }
  EXPECT_GE(files, 20);
  EXPECT_GE(loops, 2);  // the claw motor and the music at least
}

// The music rendered a piece at a time (as a page takes it, a few pieces a frame) gives the
// samples of a render made in one go, also when taken part-way.
TEST(AudioClip, ARenderInPiecesGivesTheSameSamples) {
  eng::Engine e;
  std::ifstream in(e.assetPath("sounds/bg_music.json"));
  std::stringstream text;
  text << in.rdbuf();
  eng::synth::Recipe r;
  std::string why;
  ASSERT_TRUE(eng::synth::parseRecipe(text.str(), r, &why)) << why;
  Pcm whole = eng::synth::render(r);
  eng::synth::Rendering pieces(r);
  int steps = 1;
  while (!pieces.step()) ++steps;
  EXPECT_GT(steps, 50) << "the music is many pieces";
  EXPECT_TRUE(pieces.step()) << "done stays done";
  EXPECT_EQ(pieces.take().samples, whole.samples);
  eng::synth::Rendering partWay(r);
  for (int i = 0; i < steps / 2; ++i) ASSERT_FALSE(partWay.step());
  EXPECT_EQ(partWay.take().samples, whole.samples);
}

// --- sources on the recording backend

class AudioSourceTest : public ::testing::Test {
 protected:
  AudioSourceTest() {
    beep->name = "beep";
    beep->length = 0.5f;
    chime->name = "chime";
    chime->length = 0.3f;
    obj = e.createObject("Speaker");
    src = obj->add<eng::AudioSource>();
    src->setClip(beep);
  }
  eng::RecordingBackend& rec() { return *e.subsystem<eng::AudioSystem>().recording(); }
  void run(double seconds) {
    for (int i = 0; i < int(std::lround(seconds / 0.05)); ++i) e.frame(0.05f);
  }
  std::vector<Kind> kinds() {
    std::vector<Kind> k;
    for (auto& ev : rec().events()) k.push_back(ev.kind);
    return k;
  }

  eng::Engine e;
  eng::AudioClip beep = std::make_shared<eng::AudioClipAsset>();
  eng::AudioClip chime = std::make_shared<eng::AudioClipAsset>();
  eng::GameObject* obj = nullptr;
  eng::AudioSource* src = nullptr;
};

TEST_F(AudioSourceTest, PlayTwiceRestartsTheMainVoice) {
  src->play();
  run(0.2);
  src->play();
  EXPECT_EQ(kinds(), (std::vector<Kind>{Kind::Play, Kind::Stop, Kind::Play}));
  ASSERT_EQ(rec().playing().size(), 1u);
  // The restarted voice runs its whole length from the second play.
  run(0.4);
  EXPECT_TRUE(src->isPlaying());
  run(0.15);
  EXPECT_FALSE(src->isPlaying());
  EXPECT_EQ(rec().events()[0].source, "Speaker");
  EXPECT_EQ(rec().events()[0].clip, "beep");
}

// Hours of play record a sound every few seconds: the recorder keeps the latest events only,
// in order, and counts the rest.
TEST_F(AudioSourceTest, TheRecordedEventsStayWithinTheirLimit) {
  const size_t n = eng::RecordingBackend::kMaxEvents * 3 + 7;
  for (size_t i = 0; i < n; ++i) {
    src->playOneShot(i + 1 == n ? chime : beep);
    if (i % 16 == 15) e.frame(1);  // the voices end
  }
  const auto& events = rec().events();
  EXPECT_LE(events.size(), eng::RecordingBackend::kMaxEvents);
  EXPECT_GE(events.size(), eng::RecordingBackend::kMaxEvents / 2);
  EXPECT_EQ(rec().eventsDropped() + events.size(), n);
  EXPECT_EQ(events.back().clip, "chime") << "the newest is kept";
  for (size_t i = 1; i < events.size(); ++i) ASSERT_LT(events[i - 1].voice, events[i].voice) << "in order";
}

TEST_F(AudioSourceTest, OneShotsLayerOverTheMainVoice) {
  src->setLoop(true);
  src->play();
  src->playOneShot(chime, 0.5f);
  src->playOneShot(chime);
  EXPECT_TRUE(src->isPlaying());
  EXPECT_EQ(rec().playing().size(), 3u);
  EXPECT_EQ(kinds(), (std::vector<Kind>{Kind::Play, Kind::OneShot, Kind::OneShot}));
  EXPECT_FLOAT_EQ(rec().events()[1].volume, 0.5f);
  EXPECT_FALSE(rec().events()[1].loop);
  // One-shots end by themselves; stop() ends only the main voice.
  run(0.4);
  EXPECT_EQ(rec().playing().size(), 1u);
  src->playOneShot(chime);
  src->stop();
  EXPECT_FALSE(src->isPlaying());
  ASSERT_EQ(rec().playing().size(), 1u);
  EXPECT_TRUE(rec().playing()[0].oneShot);
}

TEST_F(AudioSourceTest, LoopedVoicesOutliveTheirClipOthersEnd) {
  src->setLoop(true);
  src->play();
  auto* other = e.createObject("Once")->add<eng::AudioSource>();
  other->setClip(beep);
  other->play();
  run(0.45);
  EXPECT_TRUE(src->isPlaying());
  EXPECT_TRUE(other->isPlaying());
  run(0.1);
  EXPECT_TRUE(src->isPlaying());
  EXPECT_FALSE(other->isPlaying());
  run(5);
  EXPECT_TRUE(src->isPlaying());
  EXPECT_TRUE(rec().events()[0].loop);
}

TEST_F(AudioSourceTest, DeactivatingOrDestroyingSilencesEverything) {
  src->setLoop(true);
  src->play();
  src->playOneShot(chime);
  obj->setActive(false);
  EXPECT_FALSE(src->isPlaying());
  EXPECT_TRUE(rec().playing().empty());
  EXPECT_EQ(rec().count(Kind::Stop), 2);
  // An inactive source plays nothing.
  src->play();
  src->playOneShot(chime);
  EXPECT_TRUE(rec().playing().empty());
  obj->setActive(true);
  src->play();
  src->setEnabled(false);
  EXPECT_TRUE(rec().playing().empty());
  src->setEnabled(true);
  src->play();
  e.destroy(obj);
  e.frame(0.01f);
  EXPECT_TRUE(rec().playing().empty());
  EXPECT_EQ(rec().count(Kind::Stop), 4);
}

TEST_F(AudioSourceTest, VolumeAndMuteReachTheVoicesSounding) {
  src->setVolume(0.8f);
  src->setLoop(true);
  src->play();
  src->playOneShot(chime, 0.5f);
  auto volumes = [&] {
    std::vector<float> v;
    for (auto& voice : rec().playing()) v.push_back(voice.volume);
    return v;
  };
  EXPECT_EQ(volumes(), (std::vector<float>{0.8f, 0.4f}));
  src->setVolume(0.5f);
  EXPECT_EQ(volumes(), (std::vector<float>{0.5f, 0.25f}));
  src->setMute(true);
  EXPECT_EQ(volumes(), (std::vector<float>{0.f, 0.f}));
  EXPECT_TRUE(src->isPlaying());
  src->setMute(false);
  src->setVolume(3);  // out of range
  EXPECT_FLOAT_EQ(src->volume(), 1);
  src->setVolume(std::nanf(""));
  EXPECT_FLOAT_EQ(src->volume(), 0);
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsWithinTheFirstFrame) {
  auto* o = e.createObject("Music");
  o->setActive(false);
  auto* music = o->add<eng::AudioSource>();
  music->setClip(beep);
  music->setLoop(true);
  music->setPlayOnAwake(true);
  o->setActive(true);
  EXPECT_EQ(rec().count(Kind::Play), 0);
  e.frame(0.02f);
  EXPECT_TRUE(music->isPlaying());
  EXPECT_EQ(rec().count(Kind::Play, "beep", "Music"), 1);
  // Comes back on re-enable, like a fresh wake.
  o->setActive(false);
  o->setActive(true);
  e.frame(0.02f);
  EXPECT_EQ(rec().count(Kind::Play, "beep", "Music"), 2);
}

TEST_F(AudioSourceTest, BindingsReachPlayAndStop) {
  EXPECT_TRUE(src->call("Play"));
  EXPECT_TRUE(src->isPlaying());
  EXPECT_TRUE(src->call("Stop"));
  EXPECT_FALSE(src->isPlaying());
}

TEST_F(AudioSourceTest, TheBackgroundFreezesTheClock) {
  src->play();
  run(0.3);
  e.setApplicationPaused(true);
  run(1);
  EXPECT_TRUE(rec().paused());
  EXPECT_TRUE(src->isPlaying());
  e.setApplicationPaused(false);
  run(0.15);
  EXPECT_TRUE(src->isPlaying());
  run(0.1);
  EXPECT_FALSE(src->isPlaying());
}

// --- the sound device still opening when the first sounds play

// A device that keeps what it is asked; a test finishes the open when it likes.
class FakeDevice final : public eng::DeviceBackend {
 public:
  struct Voice {
    eng::VoiceId id;
    std::string clip;
    bool loop;
  };
  eng::VoiceId play(const eng::PlayRequest& r) override {
    if (!r.clip) return 0;
    voices.push_back({next++, r.clip->name, r.loop});
    return voices.back().id;
  }
  void continueFrom(eng::VoiceId from, const std::vector<std::pair<eng::VoiceId, eng::PlayRequest>>& sounding) override {
    next = std::max(next, from);
    for (const auto& [id, r] : sounding) {
      voices.push_back({id, r.clip->name, r.loop});
      taken.push_back(id);
    }
  }
  void stop(eng::VoiceId v) override {
    std::erase_if(voices, [v](const Voice& x) { return x.id == v; });
  }
  bool isPlaying(eng::VoiceId v) const override {
    return std::any_of(voices.begin(), voices.end(), [v](const Voice& x) { return x.id == v; });
  }
  void setVolume(eng::VoiceId, float) override {}
  void setPaused(bool p) override { paused = p; }
  void stopAll() override { voices.clear(); }

  std::vector<Voice> voices;
  std::vector<eng::VoiceId> taken;  // numbers handed over by continueFrom
  eng::VoiceId next = 1;
  bool paused = false;
};

class DeviceOpening : public ::testing::Test {
 protected:
  DeviceOpening() {
    previous = eng::registerMixerBackend([this] { return opened.get_future(); });
    beep->name = "beep";
    beep->length = 0.5f;
    music->name = "music";
    music->length = 2;
    e.setHeadless(false);
  }
  // The sources: the first one's wake starts the audio module, which asks for the device.
  void makeSources() {
    src = e.createObject("Speaker")->add<eng::AudioSource>();
    src->setClip(beep);
    bg = e.createObject("Music")->add<eng::AudioSource>();
    bg->setClip(music);
    bg->setLoop(true);
  }
  ~DeviceOpening() override { eng::registerMixerBackend(previous); }
  eng::AudioSystem& audio() { return e.subsystem<eng::AudioSystem>(); }
  void run(double seconds) {
    for (int i = 0; i < int(std::lround(seconds / 0.05)); ++i) e.frame(0.05f);
  }
  // A device opens: it is the fake's, kept by the audio module.
  FakeDevice* succeed() {
    auto d = std::make_unique<FakeDevice>();
    FakeDevice* out = d.get();
    opened.set_value({std::move(d), ""});
    return out;
  }

  testing_support::LogCapture log;
  eng::MixerFactory previous;
  std::promise<eng::MixerOpened> opened;
  eng::Engine e;
  eng::AudioClip beep = std::make_shared<eng::AudioClipAsset>();
  eng::AudioClip music = std::make_shared<eng::AudioClipAsset>();
  eng::AudioSource* src = nullptr;
  eng::AudioSource* bg = nullptr;
};

// Sounds played while the device opens are recorded with the recorder's timing; the device,
// once open, takes those still sounding under their numbers, and numbers later ones after.
TEST_F(DeviceOpening, SoundsPlayedBeforeTheDeviceIsReadyMoveToIt) {
  makeSources();
  bg->play();
  src->play();
  src->playOneShot(beep);
  run(0.2);
  ASSERT_TRUE(audio().deviceOpening());
  ASSERT_TRUE(audio().recording());
  EXPECT_EQ(audio().recording()->count(Kind::Play), 2);
  EXPECT_TRUE(src->isPlaying());
  src->stop();  // stopped while opening: not handed over
  run(0.4);     // the one-shot has ended, the music loops on
  EXPECT_EQ(audio().recording()->playing().size(), 1u);

  FakeDevice* device = succeed();
  e.frame(0.05f);
  EXPECT_FALSE(audio().deviceOpening());
  EXPECT_EQ(audio().recording(), nullptr) << "the device plays now";
  ASSERT_EQ(device->voices.size(), 1u);
  EXPECT_EQ(device->voices[0].clip, "music");
  EXPECT_TRUE(device->voices[0].loop);
  EXPECT_TRUE(bg->isPlaying()) << "the music's number is the device's now";
  bg->stop();
  EXPECT_TRUE(device->voices.empty());
  src->play();
  ASSERT_EQ(device->voices.size(), 1u);
  EXPECT_GT(device->voices[0].id, 3u) << "a new voice is numbered after those of the recorder";
  EXPECT_TRUE(src->isPlaying());
  EXPECT_TRUE(log.infos().empty()) << log.infos().front();
}

// A device that fails late leaves the recorder as a failure at the start does: voices end on
// its clock from when they were played, and the reason is logged once, when it comes.
TEST_F(DeviceOpening, AFailureThatComesLateKeepsTheRecordersTiming) {
  makeSources();
  src->play();
  e.setApplicationPaused(true);
  run(0.2);
  EXPECT_TRUE(audio().recording()->paused());
  e.setApplicationPaused(false);
  run(0.2);
  opened.set_value({nullptr, "no card"});
  run(0.2);
  EXPECT_FALSE(audio().deviceOpening());
  ASSERT_TRUE(audio().recording());
  EXPECT_EQ(log.infos(), (std::vector<std::string>{"audio: no sound device (no card); sounds are silent"}));
  EXPECT_TRUE(src->isPlaying()) << "0.4 s of 0.5 have sounded: the paused stretch does not count";
  run(0.15);
  EXPECT_FALSE(src->isPlaying());
  EXPECT_EQ(audio().recording()->count(Kind::Play, "beep", "Speaker"), 1);
  run(1);
  EXPECT_EQ(log.infos().size(), 1u);
}

// An open that is done by the time the module starts (the window began it): the device
// plays from the first sound, as with a device opened there and then.
TEST_F(DeviceOpening, AnOpenDoneBeforeTheFirstSoundIsUsedAtOnce) {
  FakeDevice* device = succeed();
  makeSources();
  bg->play();
  EXPECT_EQ(audio().recording(), nullptr);
  ASSERT_EQ(device->voices.size(), 1u);
  EXPECT_EQ(device->voices[0].id, 1u);
  EXPECT_TRUE(device->taken.empty());
}

// Threads asking for the same clip at once (the main thread and a device's) share one
// render on the worker; run under ThreadSanitizer by tools/tsan.sh.
TEST(AudioClip, ThreadsAskingAtOnceShareOneRender) {
  eng::Engine e;
  e.setAssetRoot(std::string(CLAWHATCH_TEST_DATA) + "/audio");
  eng::assets::clearCache();
  eng::AudioClip tone = eng::assets::clip("fixture_tone.json");
  long long before = eng::audio::rendersStarted();
  std::vector<std::shared_ptr<const eng::synth::Pcm>> got(4);
  {
    std::vector<std::thread> askers;
    for (size_t i = 0; i < got.size(); ++i) askers.emplace_back(eng::onThisRuntime([&, i] { got[i] = eng::audio::pcm(*tone); }));
    for (std::thread& t : askers) t.join();
  }
  EXPECT_LE(eng::audio::rendersStarted(), before + 1);
  for (const auto& p : got) {
    ASSERT_TRUE(p);
    EXPECT_EQ(p, got[0]);
    EXPECT_NEAR(double(p->frames()), 0.30 * 44100, 2);
  }
  eng::assets::clearCache();
}

// --- the device backend, on SDL's dummy driver so it runs without a sound card

// Loading a clip reads its recipe and length only. Headless, where sounds are recorded, nothing
// is ever rendered; a device renders a clip when it first plays it, once, off the caller's
// thread (the voice counts as playing while it waits).
TEST(AudioClip, RecipesRenderOnlyWhenADevicePlaysThem) {
  eng::Engine e;
  e.setAssetRoot(std::string(CLAWHATCH_TEST_DATA) + "/audio");
  eng::assets::clearCache();  // a clip another test rendered would not render again
  long long before = eng::audio::rendersStarted();
  eng::AudioClip tone = eng::assets::clip("fixture_tone.json");
  EXPECT_NEAR(tone->length, 0.30, 1e-4);
  eng::GameObject* o = e.createObject("Speaker");
  auto* src = o->add<eng::AudioSource>();
  src->setClip(tone);
  src->play();
  for (int i = 0; i < 30; ++i) e.frame(1 / 60.f);
  EXPECT_EQ(e.subsystem<eng::AudioSystem>().recording()->events().size(), 1u);
  EXPECT_EQ(eng::audio::rendersStarted(), before) << "headless never renders";

  setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::string why;
  auto mixer = eng::openMixerBackend(&why);
  if (!mixer) GTEST_SKIP() << "no dummy audio driver: " << why;
  eng::VoiceId v = mixer->play({tone, 0.5f, false, false, "first"});
  EXPECT_TRUE(mixer->isPlaying(v));
  EXPECT_EQ(eng::audio::rendersStarted(), before + 1);
  EXPECT_NEAR(double(eng::audio::pcm(*tone)->frames()), 0.30 * 44100, 2);
  mixer->update();
  mixer->play({tone, 0.5f, false, true, "again"});
  EXPECT_EQ(eng::audio::rendersStarted(), before + 1) << "a clip renders once";
  mixer->stopAll();
}

TEST(AudioMixer, PlaysStopsAndGrowsItsChannels) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::string why;
  auto mixer = eng::openMixerBackend(&why);
  if (!mixer) GTEST_SKIP() << "no dummy audio driver: " << why;
  eng::Engine e;
  e.setAssetRoot(std::string(CLAWHATCH_TEST_DATA) + "/audio");
  eng::AudioClip tone = eng::assets::clip("fixture_tone.json");
  eng::AudioClip bg = eng::assets::clip("fixture_bg.json");
  std::vector<eng::VoiceId> voices;
  for (int i = 0; i < 40; ++i) voices.push_back(mixer->play({tone, 0.1f, false, true, "many"}));
  for (eng::VoiceId v : voices) {
    EXPECT_NE(v, 0u);
    EXPECT_TRUE(mixer->isPlaying(v));
  }
  eng::VoiceId loop = mixer->play({bg, 1, true, false, "loop"});
  mixer->stop(voices[3]);
  EXPECT_FALSE(mixer->isPlaying(voices[3]));
  EXPECT_TRUE(mixer->isPlaying(voices[4]));
  mixer->setPaused(true);
  EXPECT_TRUE(mixer->isPlaying(loop));
  mixer->setPaused(false);
  mixer->stopAll();
  EXPECT_FALSE(mixer->isPlaying(loop));
  EXPECT_EQ(mixer->play({nullptr, 1, false, false, "none"}), 0u);

  // The device's callback plays the voices through: a 0.3 s tone ends, a looped one goes
  // on; paused, nothing moves on.
  // Frames go on too: without threads a clip renders on the frame after the one that asked.
  auto waitFor = [&](double seconds) {
    for (int i = 0; i < int(seconds * 100); ++i) {
      e.frame(0.01f);
      mixer->update();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  };
  eng::VoiceId once = mixer->play({tone, 0.5f, false, false, "once"});
  loop = mixer->play({tone, 0.5f, true, false, "loop"});
  mixer->setPaused(true);
  waitFor(0.6);
  EXPECT_TRUE(mixer->isPlaying(once)) << "paused";
  mixer->setPaused(false);
  waitFor(0.8);
  EXPECT_FALSE(mixer->isPlaying(once));
  EXPECT_TRUE(mixer->isPlaying(loop));
  mixer->stopAll();

  // At most 256 sounds at once: later ones are skipped with a line each.
  testing_support::LogCapture log;
  int started = 0;
  for (int i = 0; i < 260; ++i) started += mixer->play({tone, 0.1f, true, true, "crowd"}) != 0;
  EXPECT_EQ(started, 256);
  EXPECT_EQ(log.count("audio: more than 256 sounds at once; \"fixture_tone\" is skipped"), 4);
  mixer->stopAll();

  // The game's music renders on a worker: it counts as playing while it waits, then starts.
  e.setAssetRoot(std::string(CLAWHATCH_SOURCE_DIR) + "/assets");
  eng::AudioClip music = eng::assets::clip("bg_music.json");
  EXPECT_GT(music->length, 16);
  eng::VoiceId m = mixer->play({music, 0.5f, true, false, "Bgsound"});
  EXPECT_TRUE(mixer->isPlaying(m));
  eng::audio::pcm(*music);  // waits for the render
  mixer->update();
  EXPECT_TRUE(mixer->isPlaying(m));
  mixer->stop(m);
  EXPECT_FALSE(mixer->isPlaying(m));
}

}  // namespace
