// A sound-emitting component: a main voice (play/stop, optionally looped) plus one-shot voices
// layered over it. Everything it plays stops when it is disabled, deactivated or destroyed.
//
// Scene fields: "clip" (a recipe path), "volume" 0..1, "loop", "playOnAwake" (default false:
// a source sounds only when asked), "mute". Operations for bindings: "Play", "Stop".
#pragma once
#include <vector>

#include "engine/assets.h"
#include "engine/audio/backend.h"
#include "engine/component.h"

namespace eng {

class AudioSystem;

class AudioSource final : public Component {
  ENG_COMPONENT(AudioSource)
 public:
  void describe(Fields& f) override;

  // Restarts the main voice with the current clip, volume and loop flag.
  void play();
  // Plays c once at volume * volumeScale, over whatever the source plays; stops nothing.
  void playOneShot(const AudioClip& c, float volumeScale = 1);
  // Stops the main voice; one-shots play out.
  void stop();
  // True while the main voice sounds (a looped one until stopped).
  bool isPlaying() const;

  const AudioClip& clip() const { return clip_; }
  // Takes effect at the next play(); a voice already sounding keeps its clip.
  void setClip(AudioClip c) { clip_ = std::move(c); }
  float volume() const { return volume_; }
  void setVolume(float v);  // clamped to 0..1, applied to the voices sounding now
  bool loop() const { return loop_; }
  void setLoop(bool on) { loop_ = on; }  // read by the next play()
  bool mute() const { return mute_; }
  void setMute(bool on);
  bool playOnAwake() const { return playOnAwake_; }
  void setPlayOnAwake(bool on) { playOnAwake_ = on; }

 protected:
  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  friend class AudioSystem;
  struct Shot {
    VoiceId id;
    float scale;
  };
  AudioSystem* system(bool create) const;
  float level(float scale) const { return mute_ ? 0.f : volume_ * scale; }
  void applyVolume();
  void silence();
  void runAutoPlay();

  AudioClip clip_;
  float volume_ = 1;
  bool loop_ = false;
  bool playOnAwake_ = false;
  bool mute_ = false;
  VoiceId main_ = 0;
  std::vector<Shot> shots_;
  bool autoPlayPending_ = false;
};

}  // namespace eng
