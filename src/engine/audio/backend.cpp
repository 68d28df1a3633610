/*
 * Keeps the factory that opens the sound device, one per runtime, and offers its result as a
 * future or by waiting for it.
 */
#include "engine/audio/backend.h"

#include "engine/runtime.h"

namespace eng {
namespace {
struct Installed {
  MixerFactory factory;
};
MixerFactory& mixerFactory() { return runtime().get<Installed>().factory; }
}  // namespace

MixerFactory registerMixerBackend(MixerFactory f) {
  // After the swap f holds the former factory, empty if none was set, ready to be put back.
  std::swap(mixerFactory(), f);
  return f;
}

std::future<MixerOpened> openMixerBackendAsync() {
  if (mixerFactory()) return mixerFactory()();
  std::promise<MixerOpened> none;
  none.set_value({nullptr, "this build has no sound device backend"});
  return none.get_future();
}

std::unique_ptr<DeviceBackend> openMixerBackend(std::string* why) {
  MixerOpened r = openMixerBackendAsync().get();
  if (!r.backend && why) *why = r.why;
  return std::move(r.backend);
}

}  // namespace eng
