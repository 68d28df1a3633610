/*
 * Forwards a scene name to the analytics SDK, either joined into the event's name or as a
 * parameter's value.
 */
#include "game/ads/Analytics.h"

#include "sdk/sdk.h"

namespace game {

void Analytics::LogGamePlay(const std::string& SceneSequnce) {
  sdk::analytics().logEvent("Level_Start_" + SceneSequnce, {});
}

void Analytics::LogLevelStart(const std::string& SceneSequnce) {
  sdk::AnalyticsSdk& a = sdk::analytics();
  a.logEvent(a.levelStartEvent(), {{a.levelNameParameter(), SceneSequnce}});
}

}  // namespace game
