// The audio module: owns the backend (the sound device with a window, the recorder headless or
// when no device opens) and starts sources that play on awake. Reached through
// engine().subsystem<AudioSystem>(); sources create it when they wake.
//
// The device may still be opening on the executor when the module starts: sounds go to the
// recorder meanwhile, with its timing. A device that then opens takes over the voices still
// sounding (each from its beginning); one that fails leaves the recorder, as a failed open
// at the start does.
#pragma once
#include <future>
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
  // The recorder when sounds are silent (headless, no device, the device still opening); null
  // when a device plays.
  RecordingBackend* recording();
  bool deviceOpening() const { return opening_.valid(); }

  void afterUpdate(float dt) override;
  void endOfFrame() override;
  void heldFrame() override;
  int order() const override { return 50; }

  // A source that plays on awake starts at the end of its first frame's updates, so an
  // object that removes itself while waking never makes a sound.
  void queueAutoPlay(AudioSource& source);

 private:
  void tick(bool held = false);
  void takeDevice();

  Engine& engine_;
  std::future<MixerOpened> opening_;  // valid until the device's open has been taken
  std::unique_ptr<AudioBackend> backend_;
  std::vector<Ref<AudioSource>> autoPlay_;
};

}  // namespace eng
