// The audio module: owns the backend (SDL_mixer with a window, the recorder headless or when
// no device opens) and starts sources that play on awake. Reached through
// engine().subsystem<AudioSystem>(); sources create it when they wake.
#pragma once
#include <memory>
#include <vector>

#include "engine/audio/backend.h"
#include "engine/engine.h"
#include "engine/handle.h"

namespace eng {

class AudioSource;
class RecordingBackend;

class AudioSystem final : public Subsystem {
 public:
  explicit AudioSystem(Engine& engine);
  ~AudioSystem() override;

  AudioBackend& backend() { return *backend_; }
  // The recorder when sounds are silent (headless, no device); null when a device plays.
  RecordingBackend* recording();

  void afterUpdate(float dt) override;
  void endOfFrame() override;
  int order() const override { return 50; }

  // A source that plays on awake starts at the end of its first frame's updates, so an
  // object that removes itself while waking never makes a sound.
  void queueAutoPlay(AudioSource& source);

 private:
  void tick();

  Engine& engine_;
  std::unique_ptr<AudioBackend> backend_;
  std::vector<Ref<AudioSource>> autoPlay_;
};

}  // namespace eng
