// The sound board's cues, the background sound kept across scene loads, the volume sliders:
// real scene files loaded headless, heard through the recording backend.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/anim/particle_system.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/recording_backend.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "game/audio/BgSoundController.h"
#include "game/audio/SoundManager.h"
#include "game/audio/volumeControl.h"
#include "support/session.h"

namespace {
using game::SoundManager;
using Kind = eng::RecordingBackend::Event::Kind;

// Scene files from the test data, clips from the game's own sounds.
std::string sceneFile(const eng::Engine& e, const char* name) {
  // The scene list is given paths relative to the asset root, and these files lie in the test data
  // directory, so the path is rewritten from one to the other.
  auto file = std::filesystem::path(CLAWHATCH_TEST_DATA) / "audio" / "scenes" / name;
  return std::filesystem::relative(file, e.assetRoot()).string();
}

// Fixture for the sound tests. SetUp registers a full board and a short one and loads the full
// one; tests then trigger cues on the SoundManager and read from the recording backend what was
// started, stopped or is still sounding. Tests clear the events just before the cues they examine,
// so counts and positions cover only those. The expected clips assume that SoundManager::counter
// starts at 0.
class SoundBoard : public testing_support::Session {
 protected:
  void SetUp() override {
    e.setBuildList({{"Board", sceneFile(e, "board.json")}, {"Short", sceneFile(e, "short_board.json")}});
    load("Board");
  }
  void load(const char* scene) {
    auto err = e.loadSceneNow(scene);
    ASSERT_FALSE(err) << err->message;
    e.frame(0.02f);
  }
  void reload(const char* scene) {
    // Unlike loadSceneNow(), this call hands back no error. The load happens during the next
    // frame, so a failure is looked for in fatalError() after it.
    e.loadScene(scene);
    e.frame(0.02f);
    ASSERT_FALSE(e.fatalError()) << e.fatalError()->message;
    e.frame(0.02f);
  }
  eng::RecordingBackend& rec() { return *e.subsystem<eng::AudioSystem>().recording(); }
  // Reads the static instance at each call, so after a reload it gives the new board. A reference
  // kept from before the reload would not.
  SoundManager& board() { return *SoundManager::instance; }
  eng::AudioSource& source(const char* name) { return *e.find(name)->get<eng::AudioSource>(); }
  // Clip names of the one-shots a source played since the last clear.
  std::vector<std::string> shots(const char* sourceName) {
    std::vector<std::string> out;
    // Events are kept in playing order, so the result shows the sequence as well as the clips.
    // Loops and music started with Play are left out.
    for (auto& ev : rec().events())
      if (ev.kind == Kind::OneShot && ev.source == sourceName) out.push_back(ev.clip);
    return out;
  }
  eng::ParticleSystem* particles(int i) {
    std::string name = std::to_string(i);
    // Builds the object name from the index: 3 becomes "P3".
    name.insert(name.begin(), 'P');
    return e.find(name)->get<eng::ParticleSystem>();
  }
  bool bursting(int i) { return particles(i)->isPlaying(); }
  // Stops what earlier steps started, so that bursting() afterwards reports only the next step.
  void clearParticles() {
    for (int i = 0; i < 7; ++i) particles(i)->clear();
  }

  eng::Engine& e = engine();
};

TEST_F(SoundBoard, GreetingStepRotatesFromTheSecondClip) {
  rec().clearEvents();
  // The index moves before it is used and wraps at five: 1, 2, 3, 4, 0, 1. Clip names count from
  // one, so index 1 plays task2 and then greet2.
  for (int i = 0; i < 6; ++i) board().PLayParticleAndSOund();
  EXPECT_EQ(shots("effectSource"), (std::vector<std::string>{"task2", "greet2", "task3", "greet3", "task4", "greet4",
                                                               "task5", "greet5", "task1", "greet1", "task2", "greet2"}));
  EXPECT_EQ(SoundManager::counter, 1);
  // Every clip is layered: nothing was cut off, the music and all twelve still sound.
  EXPECT_EQ(rec().count(Kind::Stop), 0);
  // Twelve one-shots plus the background music. No frame runs in between, so none of them has had
  // time to end.
  EXPECT_EQ(rec().playing().size(), 13u);
  for (int i = 0; i < 7; ++i) EXPECT_FALSE(bursting(i)) << "the greeting step plays no particles";
}

TEST_F(SoundBoard, ParticleStepsWrapAtSevenAndTheFinalStepKeepsTheIndex) {
  rec().clearEvents();
  std::vector<int> burst;
  for (int step = 0; step < 7; ++step) {
    clearParticles();
    board().PlayParticlesAndTaskSOundOnly();
    // All seven systems are looked at after each step, so a second burst in the same step would
    // lengthen the list and fail the comparison.
    for (int i = 0; i < 7; ++i)
      if (bursting(i)) burst.push_back(i);
  }
  EXPECT_EQ(burst, (std::vector<int>{1, 2, 3, 4, 5, 6, 0}));
  EXPECT_EQ(shots("effectSource"),
            (std::vector<std::string>{"task2", "task3", "task4", "task5", "task6", "task7", "task1"}));

  board().PlayParticlesAndTaskSOundOnly();
  board().PlayParticlesAndTaskSOundOnly();  // counter 2
  clearParticles();
  rec().clearEvents();
  // The final step bursts system 6 together with the one at the current index, here 2, and plays
  // the task clip of that index, task3, without moving on.
  board().FinalTaskP();
  EXPECT_EQ(SoundManager::counter, 2);
  EXPECT_TRUE(bursting(6));
  EXPECT_TRUE(bursting(2));
  EXPECT_EQ(shots("effectSource"), (std::vector<std::string>{"task3"}));

  // The shared index: after the particle step reaches 5, a greeting step wraps straight to 0.
  SoundManager::counter = 4;
  // Takes the index from 4 to 5, which is valid for the seven particle steps but already past the
  // five greetings. The greeting step must therefore wrap from any index of 4 or more, not only
  // from 4.
  board().PlayParticlesAndTaskSOundOnly();
  rec().clearEvents();
  board().PLayParticleAndSOund();
  EXPECT_EQ(shots("effectSource"), (std::vector<std::string>{"task1", "greet1"}));
}

TEST_F(SoundBoard, LoopChannelStartsOnceAndStopsWithOrWithoutItsClip) {
  rec().clearEvents();
  eng::AudioClip motor = eng::assets::clip("claw_motor.json"), engine = eng::assets::clip("truck_engine.json");
  board().PlayLoop(motor);
  board().PlayLoop(engine);  // already playing: not started again
  EXPECT_EQ(rec().count(Kind::Play, "", "loopSource"), 1);
  EXPECT_EQ(rec().count(Kind::Play, "claw_motor", "loopSource"), 1);
  // The second call did replace the clip on the source, although only the first clip was ever
  // started.
  EXPECT_EQ(source("loopSource").clip(), engine);
  board().StopLoopForCurrent();
  EXPECT_FALSE(source("loopSource").isPlaying());
  EXPECT_EQ(source("loopSource").clip(), engine);
  board().PlayLoop(motor);
  // The count runs from clearEvents(), so 2 means that the motor started again after the stop.
  EXPECT_EQ(rec().count(Kind::Play, "claw_motor", "loopSource"), 2);
  board().StopLoop();
  EXPECT_FALSE(source("loopSource").isPlaying());
  // StopLoop() also takes the clip off the source; StopLoopForCurrent() above left it in place.
  EXPECT_EQ(source("loopSource").clip(), nullptr);
}

TEST_F(SoundBoard, EffectChannelsLayerAndBindByClipPath) {
  rec().clearEvents();
  // Called by method name with the clip's path as a string, so the path has to be turned into a
  // clip before the method runs.
  EXPECT_TRUE(board().call("PlayEffect", std::string("coin.json")));
  EXPECT_TRUE(board().call("PlayEffect", std::string("coin.json")));
  EXPECT_TRUE(board().call("PlayEffect2", std::string("button_click.json")));
  EXPECT_EQ(shots("effectSource"), (std::vector<std::string>{"coin", "coin"}));
  EXPECT_EQ(shots("effectSource2"), (std::vector<std::string>{"button_click"}));
  EXPECT_FLOAT_EQ(rec().events()[0].volume, 0.9f);  // the source's scene volume
  EXPECT_TRUE(board().call("StopLoop"));
  EXPECT_TRUE(board().call("FinalTaskP"));
}

TEST_F(SoundBoard, NewestBoardWinsAndTheIndexOutlivesIt) {
  // Kept only to compare addresses. The reload replaces this board, so the pointer must not be
  // dereferenced afterwards.
  SoundManager* first = SoundManager::instance.get();
  board().PLayParticleAndSOund();
  board().PLayParticleAndSOund();
  reload("Board");
  ASSERT_TRUE(SoundManager::instance);
  EXPECT_NE(SoundManager::instance.get(), first);
  EXPECT_EQ(SoundManager::counter, 2);
  rec().clearEvents();
  // The counter is static and stays at 2 across the reload, so this step uses index 3: task4 and
  // greet4.
  board().PLayParticleAndSOund();
  EXPECT_EQ(shots("effectSource"), (std::vector<std::string>{"task4", "greet4"}));
  // The board's channels belong to its scene: they stop with it.
  board().PlayLoop(eng::assets::clip("claw_motor.json"));
  reload("Short");
  EXPECT_EQ(rec().count(Kind::Stop, "claw_motor", "loopSource"), 1);
}

TEST_F(SoundBoard, ShortListsAreReportedAndSkipped) {
  reload("Short");
  std::vector<std::string> errors;
  // The sink writes into the local vector by reference, so it is removed before the vector goes
  // out of scope.
  int sink = eng::log::addSink([&](eng::log::Level l, std::string_view t) {
    if (l == eng::log::Level::Error) errors.emplace_back(t);
  });
  rec().clearEvents();
  board().PLayParticleAndSOund();  // index 1: a task clip, no greeting clip
  // The index advances to 2 although the lists are shorter, so wrapping does not follow their
  // length. A missing entry is logged and the rest of the step still runs; the particle system is
  // looked up before the clip.
  board().PlayParticlesAndTaskSOundOnly();  // index 2: no particles, no task clip
  eng::log::removeSink(sink);
  EXPECT_EQ(shots("fx"), (std::vector<std::string>{"task2"}));
  EXPECT_EQ(errors, (std::vector<std::string>{"SoundManager: GreetSound has no clip at index 1",
                                              "SoundManager: TaskParticles has no particle system at index 2",
                                              "SoundManager: TaskSound has no clip at index 2"}));
}

TEST_F(SoundBoard, OneBackgroundSoundAfterReloading) {
  game::BgSoundController* kept = game::BgSoundController::Instance();
  ASSERT_NE(kept, nullptr);
  EXPECT_TRUE(source("Bgsound").isPlaying());
  for (const char* scene : {"Board", "Board", "Short", "Board"}) {
    reload(scene);
    EXPECT_EQ(e.findAll("Bgsound").size(), 1u) << "after loading " << scene;
    EXPECT_EQ(game::BgSoundController::Instance(), kept);
  }
  // The music started once and never stopped; the copies made no sound.
  EXPECT_EQ(rec().count(Kind::Play, "bg_music"), 1);
  EXPECT_EQ(rec().count(Kind::Stop, "bg_music"), 0);
  EXPECT_TRUE(source("Bgsound").isPlaying());
  // The kept object has moved out of the scene it was loaded with, which is why loading another
  // one does not destroy it.
  EXPECT_EQ(e.find("Bgsound")->scene()->name, "DontDestroyOnLoad");
}

TEST_F(SoundBoard, VolumeSlidersReachTheirSources) {
  auto* sliders = e.find("Settings")->get<game::volumeControl>();
  // "gama" sets the three effect sources and leaves the music at its 0.7; "beta" below sets the
  // music and leaves the effects at 0.25.
  EXPECT_TRUE(sliders->call("gama", 0.25f));
  for (const char* name : {"effectSource", "effectSource2", "loopSource"})
    EXPECT_FLOAT_EQ(source(name).volume(), 0.25f) << name;
  EXPECT_FLOAT_EQ(source("Bgsound").volume(), 0.7f);
  EXPECT_TRUE(sliders->call("beta", 0.4f));
  EXPECT_FLOAT_EQ(source("Bgsound").volume(), 0.4f);
  EXPECT_FLOAT_EQ(source("effectSource").volume(), 0.25f);
  // Applied to the music already playing.
  auto voices = rec().playing();
  // Only the music is sounding, so voices[0] must be it.
  ASSERT_EQ(voices.size(), 1u);
  EXPECT_FLOAT_EQ(voices[0].volume, 0.4f);
  // Volumes are not saved: a new scene's effects start at their scene volumes, while the kept
  // music keeps what the slider set.
  reload("Board");
  // source() finds the object of the newly loaded scene, which has its volume from the scene file,
  // while Bgsound is still the object the slider changed.
  EXPECT_FLOAT_EQ(source("effectSource").volume(), 0.9f);
  EXPECT_FLOAT_EQ(source("Bgsound").volume(), 0.4f);
}

}  // namespace
