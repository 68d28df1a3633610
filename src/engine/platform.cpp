#include "engine/platform.h"

namespace eng {
namespace {
PlatformFactory& factory() {
  static PlatformFactory f;
  return f;
}
URLOpener& urlOpener() {
  static URLOpener f;
  return f;
}
}  // namespace

bool registerPlatformFactory(PlatformFactory f) {
  factory() = std::move(f);
  return true;
}

std::unique_ptr<Platform> createPlatform(bool headless) {
  if (factory()) return factory()(headless);
  return nullptr;
}

bool registerURLOpener(URLOpener f) {
  urlOpener() = std::move(f);
  return true;
}

bool platformOpenURL(const std::string& url, std::string* why) {
  if (urlOpener()) return urlOpener()(url, why);
  if (why) *why = "no browser in this build";
  return false;
}

}  // namespace eng
