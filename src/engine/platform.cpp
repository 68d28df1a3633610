/*
 * Keeps the backend's hooks in one runtime() record and links a platform with the engine it
 * serves. Hooks are tested before they are called, as calling an empty std::function throws.
 */
#include "engine/platform.h"

#include "engine/engine.h"
#include "engine/runtime.h"

namespace eng {
namespace {
struct Installed {
  PlatformFactory factory;
  URLOpener urlOpener;
  ReachabilityProbe reachable;
};
PlatformFactory& factory() { return runtime().get<Installed>().factory; }
URLOpener& urlOpener() { return runtime().get<Installed>().urlOpener; }
}  // namespace

void Platform::attach(Engine& engine) {
  detach();
  // The engine's earlier platform forgets it here, so the two do not both claim one engine.
  if (engine.platform_) engine.platform_->attached_ = nullptr;
  engine.platform_ = this;
  attached_ = &engine;
}

void Platform::detach() {
  // The engine may have moved to another platform; only a link that still names this one is
  // cleared.
  if (attached_ && attached_->platform_ == this) attached_->platform_ = nullptr;
  attached_ = nullptr;
}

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

bool registerReachabilityProbe(ReachabilityProbe f) {
  runtime().get<Installed>().reachable = std::move(f);
  return true;
}

std::optional<bool> platformReachable() {
  auto& probe = runtime().get<Installed>().reachable;
  if (probe) return probe();
  return std::nullopt;
}

URLOpening platformOpenURL(const std::string& url) {
  if (urlOpener()) return urlOpener()(url);
  return {false, "no browser in this build", nullptr};
}

}  // namespace eng
