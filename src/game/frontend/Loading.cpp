/*
 * Schedules the scene change and the advert by name at start, using the names registered in
 * describe(). A copy whose object is already being destroyed schedules nothing itself and adds a
 * guest Loading to the kept service instead.
 */
#include "game/frontend/Loading.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "game/ads/MediationSdk.h"
#include "game/ads/OrvelAdHandler.h"

namespace game {

void Loading::describe(eng::Fields& f) {
  f.op("StartWithoutOpenAd", [this] { StartWithoutOpenAd(); });
  f.op("ShowOpenAd", [this] { ShowOpenAd(); });
  f.op("ChangeScene", [this] { ChangeScene(); });
}

void Loading::start() {
  if (go().destroyPending()) {
    MediationSdk* kept = MediationSdk::instance();
    if (kept && &kept->go() != &go()) kept->go().add<Loading>()->guest_ = true;
    return;
  }
  invoke("ChangeScene", 4);
  invoke("ShowOpenAd", 6);
}

void Loading::StartWithoutOpenAd() { invoke("ChangeScene", 5); }

void Loading::ShowOpenAd() {
  eng::log::info("Show App Open Ad");
  OrvelAdHandler::ShowOpenAd();
  // The advert is the later of the two calls start() schedules, so the guest can leave now; only
  // the component goes, not the service's object.
  if (guest_) eng::engine().destroy(this);
}

void Loading::ChangeScene() { eng::engine().loadScene("MainMenu"); }

}  // namespace game
