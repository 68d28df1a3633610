#include "engine/audio/backend.h"

namespace eng {
namespace {
MixerFactory& mixerFactory() {
  static MixerFactory f;
  return f;
}
}  // namespace

bool registerMixerBackend(MixerFactory f) {
  mixerFactory() = std::move(f);
  return true;
}

std::unique_ptr<AudioBackend> openMixerBackend(std::string* why) {
  if (mixerFactory()) return mixerFactory()(why);
  if (why) *why = "this build has no sound device backend";
  return nullptr;
}

}  // namespace eng
