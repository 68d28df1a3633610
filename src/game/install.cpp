/*
 * Hooks the game into an engine runtime: the save's hooks and the click sound first, then the
 * component types, one registration line for each. There is no branching and no result to check.
 * The included headers serve only to make the types and the two set-up calls known here.
 */
#include "game/install.h"

#include "engine/registry.h"
#include "game/ads/FirebaseInit.h"
#include "game/ads/MediationSdk.h"
#include "game/ads/RewardedVideo.h"
#include "game/audio/BgSoundController.h"
#include "game/audio/SoundManager.h"
#include "game/audio/volumeControl.h"
#include "game/claw/ClawBackKey.h"
#include "game/claw/ClawCable.h"
#include "game/claw/Scene2.h"
#include "game/claw/Slot3Locker.h"
#include "game/claw/StoreLabels.h"
#include "game/claw/TimeManaging.h"
#include "game/claw/Toast.h"
#include "game/claw/clawmoment.h"
#include "game/claw/colider2.h"
#include "game/frontend/CameraFollow.h"
#include "game/frontend/CentreWhenAlone.h"
#include "game/frontend/DragAndReturn.h"
#include "game/frontend/Loading.h"
#include "game/frontend/MainMenu.h"
#include "game/frontend/NextSceneCalling.h"
#include "game/frontend/PagingScrollView.h"
#include "game/frontend/ProgressBackup.h"
#include "game/frontend/RandomBlink.h"
#include "game/frontend/SavedKeyUnlock.h"
#include "game/frontend/Scene1Loading.h"
#include "game/frontend/SelectionScene.h"
#include "game/frontend/Splash.h"
#include "game/frontend/loadingSCene.h"
#include "game/frontend/minigame.h"
#include "game/frontend/moterwork.h"
#include "game/rewards/DailyRewardScript.h"
#include "game/rewards/DailyRewardUI.h"
#include "game/rewards/DailyRewards.h"
#include "game/rewards/DailyRewardsButton.h"
#include "game/rewards/DailyRewardsInterface.h"
#include "game/rewards/IntegrationDailyRewards.h"
#include "game/state/Accessibility.h"
#include "game/state/keys.h"

namespace game {

// A new component needs its header in the list above and a line below. The lines run
// alphabetically, ignoring case, so a missing or repeated one is easy to spot.
void install() {
  keys::hookSave();
  SoundManager::installClickSound();
  // Every component type a scene file may name.
  eng::registerComponent<AccessibilityToggles>();
  // BackKeyRoute, EggPrice, MainMenuCoinController and OwnedMark have no header of their own name
  // above, so removing an include that looks unneeded can break a line here.
  eng::registerComponent<BackKeyRoute>();
  eng::registerComponent<BgSoundController>();
  eng::registerComponent<CameraFollow>();
  eng::registerComponent<CentreWhenAlone>();
  eng::registerComponent<ClawBackKey>();
  eng::registerComponent<ClawCable>();
  eng::registerComponent<clawmoment>();
  eng::registerComponent<colider2>();
  // The calendar shares an object with its panel: DailyRewardsInterface looks for a DailyRewards
  // beside itself when it wakes and logs an error if there is none.
  eng::registerComponent<DailyRewards>();
  eng::registerComponent<DailyRewardsButton>();
  eng::registerComponent<DailyRewardScript>();
  eng::registerComponent<DailyRewardsInterface>();
  // Sits on the tile template that the panel copies once for each day; a copy without it ends the
  // building of tiles.
  eng::registerComponent<DailyRewardUI>();
  eng::registerComponent<DragAndReturn>();
  eng::registerComponent<EggPrice>();
  eng::registerComponent<FirebaseInit>();
  eng::registerComponent<IntegrationDailyRewards>();
  eng::registerComponent<Loading>();
  // A separate type from Loading above, with a header of its own.
  eng::registerComponent<loadingSCene>();
  eng::registerComponent<MainMenu>();
  eng::registerComponent<MainMenuCoinController>();
  eng::registerComponent<MediationSdk>();
  eng::registerComponent<minigame>();
  eng::registerComponent<moterwork>();
  eng::registerComponent<NextSceneCalling>();
  eng::registerComponent<OwnedMark>();
  eng::registerComponent<PagingScrollView>();
  eng::registerComponent<ProgressBackup>();
  eng::registerComponent<RandomBlink>();
  eng::registerComponent<RewardedVideo>();
  // The numbered variants are types of their own, so RewardedVideo's line does not cover them.
  eng::registerComponent<RewardedVideo2>();
  eng::registerComponent<RewardedVideo3>();
  eng::registerComponent<SavedKeyUnlock>();
  eng::registerComponent<Scene1Loading>();
  eng::registerComponent<Scene2>();
  eng::registerComponent<SelectionScene>();
  eng::registerComponent<Slot3Locker>();
  eng::registerComponent<SoundManager>();
  eng::registerComponent<Splash>();
  eng::registerComponent<TimeManaging>();
  eng::registerComponent<Toast>();
  eng::registerComponent<volumeControl>();
}

}  // namespace game
