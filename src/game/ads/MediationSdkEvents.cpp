// The ad service's analytics events: the family scene controls may be bound to, and the
// revenue of every mediation impression.
#include "game/ads/MediationSdk.h"
#include "sdk/sdk.h"

namespace game {

// The level becomes part of the event name and is not a parameter: OnLevelCompleteEvent(7) sends
// "level_7_completed", so each level has its own event.
void MediationSdk::OnLevelCompleteEvent(int level) { EventLog("level_" + std::to_string(level) + "_completed"); }
void MediationSdk::OnLevelStartEvent(int level) { EventLog("level_" + std::to_string(level) + "_start"); }
void MediationSdk::OnLevelFailedEvent(int level) { EventLog("level_" + std::to_string(level) + "_failed"); }
void MediationSdk::OnLevelSelectionEvent() { EventLog("level_selection"); }
void MediationSdk::OnRewardedShownEvent() { EventLog("rewarded_shown"); }
void MediationSdk::OnInterstitialShownEvent() { EventLog("interstitial_shown"); }
void MediationSdk::OnPlayerSelectionEvent() { EventLog("player_selection"); }
void MediationSdk::OnIAPPEvent() { EventLog("iapp_purchased"); }
// The text is used as the event name unchanged, with an empty parameter list.
void MediationSdk::EventLog(const std::string& str) { sdk::analytics().logEvent(str, {}); }

// InitializeRequests adds this as the revenue handler of the app-open, interstitial and rewarded
// formats. The unit name comes from info, and the adUnit argument stands in when that is empty.
// Platform and currency are fixed text, while source, format and value pass through unconverted.
// The loading interstitial's paid notice is only logged, so it is not counted here.
void MediationSdk::OnAdRevenuePaidEvent(const std::string& adUnit, const sdk::AdInfo& info) {
  // Every impression is sent, a zero revenue too.
  sdk::analytics().logEvent("ad_impression", {
                                                 {"ad_platform", std::string("AppLovin")},
                                                 {"ad_source", info.networkName},
                                                 {"ad_unit_name", info.adUnitIdentifier.empty() ? adUnit : info.adUnitIdentifier},
                                                 {"ad_format", info.format},
                                                 {"value", info.revenue},
                                                 {"currency", std::string("USD")},
                                             });
}

}  // namespace game
