#include "sdk/house/standins.h"

#include "sdk/sdk.h"

namespace sdk::house {

StandIns::StandIns(eng::Engine& engine)
    : engine_(engine), sim_(Simulation::read(config())), screen_(engine), mediation_(main_, screen_, sim_),
      secondary_(std::make_shared<HouseSecondary>(screen_, sim_)),
      analytics_(std::make_shared<HouseAnalytics>(dataDir(), sim_)) {
  screen_.setBannerSource([s = secondary_.get()] { return s->visibleBanners(); });
  // Delays count from now, not from the engine's start.
  double now = engine.time().realTime;
  main_.tick(now);
  secondary_->tick(now);
  analytics_->tick(now);
}

StandIns::~StandIns() {
  // Timers first: nothing may call back into what goes next.
  secondary_->shutdown();
  analytics_->shutdown();
  main_.stop();
  screen_.setBannerSource(nullptr);
}

StandIns& StandIns::current() { return eng::Engine::current().subsystem<StandIns>(); }

void StandIns::beforeUpdate() {
  double now = engine_.time().realTime;
  main_.tick(now);
  secondary_->tick(now);
  analytics_->tick(now);
  screen_.update();
}

}  // namespace sdk::house
