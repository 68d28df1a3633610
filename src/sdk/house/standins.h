// The house stand-ins of one engine: the three SDKs and the advert screen, created on the
// first SDK use and driven by the frame (notifications, timers, the advert overlay).
// Destroyed with the engine, after every scene: their timers are dropped then.
#pragma once
#include <memory>

#include "engine/engine.h"
#include "sdk/house/analytics_standin.h"
#include "sdk/house/mediation_standin.h"
#include "sdk/house/scheduler.h"
#include "sdk/house/screen.h"
#include "sdk/house/secondary_standin.h"

namespace sdk::house {

class StandIns final : public eng::Subsystem {
 public:
  explicit StandIns(eng::Engine& engine);
  ~StandIns() override;

  void beforeUpdate() override;
  void draw(eng::DrawList& list) override { screen_.draw(list); }
  int order() const override { return -50; }  // notifications before the UI's events

  HouseMediation& mediation() { return mediation_; }
  const std::shared_ptr<HouseSecondary>& secondary() { return secondary_; }
  const std::shared_ptr<HouseAnalytics>& analytics() { return analytics_; }
  AdScreen& screen() { return screen_; }
  const Simulation& sim() const { return sim_; }

  // The current engine's stand-ins, made on first use.
  static StandIns& current();

 private:
  eng::Engine& engine_;
  Simulation sim_;
  Scheduler main_;
  AdScreen screen_;
  HouseMediation mediation_;
  std::shared_ptr<HouseSecondary> secondary_;
  std::shared_ptr<HouseAnalytics> analytics_;
};

}  // namespace sdk::house
