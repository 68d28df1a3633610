/*
 * Starts the analytics check with a handler that holds only weak references, so a late answer
 * neither keeps the SDK or the slot alive nor touches a destroyed component; a failed check is
 * logged and stores nothing.
 */
#include "game/ads/FirebaseInit.h"

#include "engine/log.h"
#include "sdk/sdk.h"

namespace game {

FirebaseInit::FirebaseInit() : app_(std::make_shared<std::atomic<const sdk::AnalyticsApp*>>(nullptr)) {}

void FirebaseInit::start() {
  std::weak_ptr<sdk::AnalyticsSdk> analytics = sdk::analyticsShared();
  std::weak_ptr<std::atomic<const sdk::AnalyticsApp*>> slot = app_;
  sdk::analytics().checkAndFixDependencies([analytics, slot](sdk::DependencyStatus s) {
    if (s != sdk::DependencyStatus::Available)
      return eng::log::error(std::string("Could not resolve all Firebase dependencies: ") + sdk::statusName(s));
    auto a = analytics.lock();
    if (!a) return;
    // The slot may be gone with its component; collection is switched on regardless.
    if (auto app = slot.lock()) app->store(a->defaultApp());
    a->setAnalyticsCollectionEnabled(true);
  });
}

}  // namespace game
