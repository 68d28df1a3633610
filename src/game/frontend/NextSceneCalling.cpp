/*
 * Leaves a screen in two steps: the target scene's number is stored in the GameManager, then the
 * common loading scene is loaded.
 */
#include "game/frontend/NextSceneCalling.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "game/ads/StorePage.h"
#include "game/frontend/flow.h"
#include "game/state/GameManager.h"

namespace game {

void NextSceneCalling::describe(eng::Fields& f) {
  f.op("SelectAscene", std::function<void(int)>([this](int n) { SelectAscene(n); }));
  f.op("CAllingnextScene2", [this] { CAllingnextScene2(); });
  f.op("rate_us", [this] { rate_us(); });
  f.op("AnalyticalCalling", [this] { AnalyticalCalling(); });
}

void NextSceneCalling::SelectAscene(int temp) {
  // Stored at once while the load waits, so a second choice within the half second replaces the
  // first.
  GameManager::Instance().sceneNumber = temp;
  invoke("CAllingnextScene2", 0.5f);
}

void NextSceneCalling::CAllingnextScene2() { eng::engine().loadScene(flow::kLoadingScene); }

void NextSceneCalling::rate_us() {
  eng::log::info("rate");
  openStorePage(storePageURL());
}

}  // namespace game
