// The per-scene sound board: two one-shot effect channels, one loop channel, and the rotating
// task/greeting cue with its particle bursts. Other components reach the newest board through
// SoundManager::instance.
#pragma once
#include <string_view>
#include <vector>

#include "engine/anim/particle_system.h"
#include "engine/assets.h"
#include "engine/audio/audio_source.h"
#include "engine/component.h"
#include "engine/per_engine.h"

namespace game {

class SoundManager : public eng::Component {
  ENG_COMPONENT(SoundManager)
 public:
  // The board of the scene loaded last; reads null once that scene is gone.
  static const eng::Single<SoundManager> instance;
  // The rotating cue index, shared by every board for the whole run.
  static const eng::PerEngine<int> counter;
  // Every button's click sound, on the current runtime's UI.
  static void installClickSound();
  // The click sound's recipe (assets/sounds/button_click.json, named by code rather than by
  // a scene) read and checked before the first scene, as configuration is: false with the
  // one error line's text when it is broken. Without the file the buttons make no sound.
  static bool checkClickSound(const eng::Engine& e, std::string* error);

  eng::Ref<eng::AudioSource> effectSource;
  eng::Ref<eng::AudioSource> effectSource2;
  eng::Ref<eng::AudioSource> loopSource;
  eng::AudioClip buttonClick;
  eng::AudioClip hitPSEffect;
  std::vector<eng::AudioClip> TaskSound;
  std::vector<eng::AudioClip> GreetSound;
  std::vector<eng::AudioClip> LoopSound;
  std::vector<eng::AudioClip> SingleSound;
  std::vector<eng::Ref<eng::ParticleSystem>> TaskParticles;

  void describe(eng::Fields& f) override;

  void PlayEffect(const eng::AudioClip& x);
  void PlayEffect2(const eng::AudioClip& x);
  // x becomes the loop channel's clip; the channel starts only if it is not already playing.
  void PlayLoop(const eng::AudioClip& x);
  void StopLoop();            // stops the loop channel and clears its clip
  void StopLoopForCurrent();  // stops it and keeps the clip
  // Greeting step: next index (wrapping at 5), then that task clip and greeting clip together.
  void PLayParticleAndSOund();
  // Particle step: next index (wrapping at 7), that burst and that task clip.
  void PlayParticlesAndTaskSOundOnly();
  // The final burst, the burst and task clip at the current index; the index stays.
  void FinalTaskP();

 protected:
  void awake() override;

 private:
  // Bindings name clips by their recipe path.
  void bindClipOp(eng::Fields& f, const char* name, void (SoundManager::*op)(const eng::AudioClip&));
  void oneShot(const eng::Ref<eng::AudioSource>& source, const char* sourceName, const eng::AudioClip& clip);
  const eng::AudioClip* clipAt(const std::vector<eng::AudioClip>& list, const char* listName, int i) const;
  void burst(int i);
};

}  // namespace game
