/*
 * Plays the scene's sound cues and particle bursts, and gives UI buttons their click. Scene events
 * can reach the cues as named ops registered in describe; the task cues go through oneShot, clipAt
 * and burst, which log a missing source, clip or particle system and carry on. Those cues share
 * one counter, so each continues from where the other left it. The click hook works with whichever
 * board is current, and awake makes the latest board to wake the current one.
 */
#include "game/audio/SoundManager.h"

#include <filesystem>

#include "engine/audio/audio_system.h"
#include "engine/audio/clips.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/ui/ui_system.h"

namespace game {

namespace {
constexpr const char* kClickClip = "button_click.json";

}  // namespace

// Every button of every scene clicks: through the scene's sound board when it has one,
// else straight to the audio device.
void SoundManager::installClickSound() {
  eng::UiSystem::setClickHook([](eng::Button& b) {
    // Looked up at each click because the board can change with the scene. A board without a
    // buttonClick clip falls through to the direct path below.
    SoundManager* sm = SoundManager::instance.get();
    if (sm && sm->buttonClick) return sm->PlayEffect(sm->buttonClick);
    eng::Engine* e = b.gameObject() ? b.go().engine() : nullptr;
    if (!e) return;
    // Without the file the buttons are silent: a scene that names it reports it, once.
    std::error_code ec;
    // The error_code overload reports failure without throwing; a path that cannot be examined
    // counts as missing, and the click is skipped.
    if (!std::filesystem::exists(e->assetPath(std::string("sounds/") + kClickClip), ec)) return;
    eng::PlayRequest r;
    r.clip = eng::assets::clip(kClickClip);
    r.oneShot = true;
    r.source = "ButtonClick";
    if (r.clip) e->subsystem<eng::AudioSystem>().backend().play(r);
  });
}

// True means the click file is usable or absent. False means it could not be read or gave no
// recipe, with the reason in *error when the caller passed one.
bool SoundManager::checkClickSound(const eng::Engine& e, std::string* error) {
  std::string label = std::string("assets/sounds/") + kClickClip + " (the buttons' click sound)";
  std::string full = e.assetPath(std::string("sounds/") + kClickClip);
  std::string text, why;
  if (!eng::readFile(full, text, &why)) {
    if (why == eng::kNoSuchFile) return true;  // no click (a scene that names it says so)
    if (error) *error = label + " " + why;
    return false;
  }
  if (!eng::audio::recipeFor(full, text, why)) {
    if (error) *error = label + ": " + why;
    return false;
  }
  return true;
}

const eng::Single<SoundManager> SoundManager::instance{};
const eng::PerEngine<int> SoundManager::counter{0};

void SoundManager::describe(eng::Fields& f) {
  f.field("effectSource", effectSource);
  f.field("effectSource2", effectSource2);
  f.field("loopSource", loopSource);
  f.field("buttonClick", buttonClick);
  f.field("hitPSEffect", hitPSEffect);
  f.field("TaskSound", TaskSound);
  f.field("GreetSound", GreetSound);
  f.field("LoopSound", LoopSound);
  f.field("SingleSound", SingleSound);
  f.field("TaskParticles", TaskParticles);
  bindClipOp(f, "PlayEffect", &SoundManager::PlayEffect);
  bindClipOp(f, "PlayEffect2", &SoundManager::PlayEffect2);
  bindClipOp(f, "PlayLoop", &SoundManager::PlayLoop);
  f.op("StopLoop", [this] { StopLoop(); });
  f.op("StopLoopForCurrent", [this] { StopLoopForCurrent(); });
  f.op("PLayParticleAndSOund", [this] { PLayParticleAndSOund(); });
  f.op("PlayParticlesAndTaskSOundOnly", [this] { PlayParticlesAndTaskSOundOnly(); });
  f.op("FinalTaskP", [this] { FinalTaskP(); });
}

void SoundManager::bindClipOp(eng::Fields& f, const char* name, void (SoundManager::*op)(const eng::AudioClip&)) {
  // The path is turned into a clip at each call, not when the op is registered.
  f.op(name, std::function<void(const std::string&)>(
                 [this, op](const std::string& path) { (this->*op)(eng::assets::clip(path)); }));
}

void SoundManager::awake() { instance = this; }

void SoundManager::PlayEffect(const eng::AudioClip& x) { oneShot(effectSource, "effectSource", x); }

void SoundManager::PlayEffect2(const eng::AudioClip& x) { oneShot(effectSource2, "effectSource2", x); }

void SoundManager::PlayLoop(const eng::AudioClip& x) {
  eng::AudioSource* s = loopSource.get();
  if (!s) return eng::log::error("SoundManager: loopSource is not set");
  s->setClip(x);
  // A source that is already playing gets the new clip but no second play call.
  if (!s->isPlaying()) s->play();
}

void SoundManager::StopLoop() {
  if (eng::AudioSource* s = loopSource.get()) {
    s->stop();
    // Clearing the clip sets this apart from StopLoopForCurrent, which leaves it on the source.
    s->setClip(nullptr);
  }
}

void SoundManager::StopLoopForCurrent() {
  if (eng::AudioSource* s = loopSource.get()) s->stop();
}

void SoundManager::PLayParticleAndSOund() {
  // Advances before playing, so from 0 the first cue uses index 1, and index 0 comes after the
  // wrap: 4 becomes 5, then 0. A 5 or 6 left by PlayParticlesAndTaskSOundOnly also ends at 0.
  counter += 1;
  if (counter >= 5) counter = 0;
  if (auto* c = clipAt(TaskSound, "TaskSound", counter)) oneShot(effectSource, "effectSource", *c);
  if (auto* c = clipAt(GreetSound, "GreetSound", counter)) oneShot(effectSource, "effectSource", *c);
}

void SoundManager::PlayParticlesAndTaskSOundOnly() {
  counter += 1;
  // The index runs from 0 to 6 here, so TaskSound and TaskParticles need seven entries, while
  // GreetSound, used only by the cue above, needs five.
  if (counter >= 7) counter = 0;
  burst(counter);
  if (auto* c = clipAt(TaskSound, "TaskSound", counter)) oneShot(effectSource, "effectSource", *c);
}

void SoundManager::FinalTaskP() {
  // The last particle system is the extra one for the finale. An empty list gives -1, which burst
  // logs instead of reading.
  burst(int(TaskParticles.size()) - 1);
  // The counter is not advanced, so this burst and the sound below use the index of the latest
  // cue.
  burst(counter);
  if (auto* c = clipAt(TaskSound, "TaskSound", counter)) oneShot(effectSource, "effectSource", *c);
}

void SoundManager::oneShot(const eng::Ref<eng::AudioSource>& source, const char* sourceName,
                           const eng::AudioClip& clip) {
  eng::AudioSource* s = source.get();
  if (!s) return eng::log::error(std::string("SoundManager: ") + sourceName + " is not set");
  s->playOneShot(clip);
}

// Lists shorter than the cue needs are a scene fault: said once per call, and skipped.
const eng::AudioClip* SoundManager::clipAt(const std::vector<eng::AudioClip>& list, const char* listName,
                                           int i) const {
  // The range test comes first so the list is not read out of bounds, and an entry without a clip
  // is treated like a missing one. The result points into the list, so use it before the list
  // changes.
  if (i >= 0 && i < int(list.size()) && list[size_t(i)]) return &list[size_t(i)];
  eng::log::error(std::string("SoundManager: ") + listName + " has no clip at index " + std::to_string(i));
  return nullptr;
}

void SoundManager::burst(int i) {
  eng::ParticleSystem* p = i >= 0 && i < int(TaskParticles.size()) ? TaskParticles[size_t(i)].get() : nullptr;
  if (!p) return eng::log::error("SoundManager: TaskParticles has no particle system at index " + std::to_string(i));
  p->play();
}

}  // namespace game
