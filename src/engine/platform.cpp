#include "engine/platform.h"

#include <chrono>

namespace eng {
namespace {
PlatformFactory& factory() {
  static PlatformFactory f;
  return f;
}

// No window, no audio device: virtual time is driven by the caller.
class HeadlessPlatform final : public Platform {
 public:
  bool open(Engine&, const PlatformConfig&) override { return true; }
  void pollEvents(Engine&) override {}
  void present(Engine&) override {}
  double seconds() override {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
  }
};
}  // namespace

bool registerPlatformFactory(PlatformFactory f) {
  factory() = std::move(f);
  return true;
}

std::unique_ptr<Platform> createPlatform(bool headless) {
  if (factory()) return factory()(headless);
  if (headless) return std::make_unique<HeadlessPlatform>();
  return nullptr;
}

}  // namespace eng
