// The ad service: the one place the game talks to its two advertising SDKs. The first
// instance registers itself and survives scene changes; later copies remove themselves.
// It starts both SDKs, keeps adverts loaded, shows them when asked, reloads them after use
// or failure, shows an app-open advert on every resume and sends ad revenue to analytics.
//
// Threads: scene code calls it on the main thread, and the mediation SDK's notifications
// arrive there. The secondary SDK's notifications and the analytics dependency check may
// complete on the SDK's worker while the main thread waits for it; their handlers touch
// only `Secondary`, never the component or a scene object.
#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "engine/component.h"
#include "sdk/event.h"
#include "sdk/mediation.h"
#include "sdk/secondary_ads.h"

namespace game {

class MediationSdk : public eng::Component {
  ENG_COMPONENT(MediationSdk)
 public:
  using CompleteRewarded = std::function<void()>;
  static constexpr float kRetryDelay = 3;  // seconds before a failed load is asked again

  // Configuration: assets/config/ads.json fills these when the component is made; a scene
  // may still override them.
  std::string moreFunURL;
  sdk::AdPosition rectPosition = sdk::AdPosition::Bottom;
  int width = 300;
  int height = 250;
  sdk::AdPosition bannerPosition = sdk::AdPosition::Top;
  sdk::AdPosition bannerPosition2 = sdk::AdPosition::Bottom;
  std::string RectID;
  std::string BannerID;
  bool twoBanner = false;
  std::string BannerID2;
  std::string LoadingID;
  std::string mediationSdkKey;
  std::string AppOpenID;
  std::string InterstitialID;
  std::string RewardedID;

  // Banner views as created by the latest ShowBanner / ShowRectBanner.
  std::shared_ptr<sdk::BannerView> bannerView;
  std::shared_ptr<sdk::BannerView> bannerView2;
  std::shared_ptr<sdk::BannerView> rectBannerView;
  // Callbacks of the latest ShowRewarded, kept after use.
  std::function<void()> successAction;
  std::function<void()> failAction;

  // Set by the secondary SDK's threads; read through these.
  bool initSuccess() const;
  std::shared_ptr<sdk::InterstitialAd> loadingIntAd() const;

  // The registered service; looks one up (and keeps it across scenes) when none is.
  static MediationSdk* instance();
  // Raised after every granted reward.
  static sdk::Event<>& OnRewardedVideoCompletedEvent();

  MediationSdk();
  ~MediationSdk() override;
  void describe(eng::Fields& f) override;

  void ShowInterstitial();
  void ShowLoading();
  // Fail runs before this returns when no video is ready, and later when the video fails to
  // show; Success runs later on the main thread once the reward is earned. Capture scene
  // objects through eng::Ref.
  void ShowRewarded(std::function<void()> Success, std::function<void()> Fail);
  bool isRewardedAvailable();
  void ShowBanner();
  void ShowRectBanner();
  void HideRectBanner();
  void HideBanner();
  void ShowOpenAdIfReady();
  void RequestRewarded();
  void OnAppOpenDismissedEvent(const std::string& adUnit, const sdk::AdInfo& info);
  void RateUs();
  void MoreFun();

  // Analytics events scene controls may be bound to.
  void OnLevelCompleteEvent(int level);
  void OnLevelStartEvent(int level);
  void OnLevelFailedEvent(int level);
  void OnLevelSelectionEvent();
  void OnRewardedShownEvent();
  void OnInterstitialShownEvent();
  void OnPlayerSelectionEvent();
  void OnIAPPEvent();
  void EventLog(const std::string& str);
  void OnAdRevenuePaidEvent(const std::string& adUnit, const sdk::AdInfo& info);

  void onApplicationPause(bool paused) override;

  // State the secondary SDK's handlers share with the component, outliving it if need be.
  struct Secondary;

 protected:
  void awake() override;
  void start() override;
  void update() override;

 private:
  void applyConfiguration();
  void RequestInterstitial();
  void RequestLoadingInterstitial();
  void RequestBanner1();
  void RequestBanner2();
  void InitializeRequests();
  void OnRewardReceived();
  void OnRewardedDisplayFailed(const sdk::AdError& error);
  void noBannerView(const std::string& adUnit);

  std::shared_ptr<Secondary> secondary_;
  bool duplicate_ = false;
};

}  // namespace game
