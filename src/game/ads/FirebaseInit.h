// Runs the analytics SDK's dependency check when it starts; once it passes, keeps the SDK's
// default application handle and switches analytics collection on.
#pragma once
#include <atomic>
#include <memory>

#include "engine/component.h"
#include "sdk/analytics.h"

namespace game {

class FirebaseInit : public eng::Component {
  ENG_COMPONENT(FirebaseInit)
 public:
  FirebaseInit();
  // The default application handle; null until a check started here has passed. The check
  // completes on the SDK's thread, hence the atomic slot shared with its handler.
  const sdk::AnalyticsApp* app() const { return app_->load(); }

 protected:
  void start() override;

 private:
  std::shared_ptr<std::atomic<const sdk::AnalyticsApp*>> app_;
};

}  // namespace game
