/*
 * Runs the game's adverts through two SDKs, a mediation SDK and a secondary one, and switches on
 * analytics collection. Construction fills the fields from the configuration, awake settles which
 * instance stays and starts both ad SDKs, and the mediation SDK's initialized event leads to
 * InitializeRequests, which hooks up its events and makes the first requests. From then on the
 * events drive the reloading, while the Show methods present what is ready. State that the
 * secondary SDK's callbacks touch lives in secondary_, apart from the component, so those
 * callbacks need only a weak pointer to it.
 */
#include "game/ads/MediationSdk.h"

#include "engine/device.h"
#include "engine/engine.h"
#include "engine/first_instance.h"
#include "engine/log.h"
#include "engine/per_engine.h"
#include "engine/ui/enum_field.h"
#include "game/ads/SecondaryState.h"
#include "game/ads/StorePage.h"
#include "sdk/config_fields.h"
#include "sdk/sdk.h"

namespace game {

namespace {

using sdk::AdFormat;

// instance() and awake() share this record, so whichever runs first settles which component is the
// instance.
eng::Ref<MediationSdk>& registered() {
  static const eng::Single<MediationSdk> r;
  return r.ref();
}

}  // namespace

MediationSdk::MediationSdk() : secondary_(std::make_shared<Secondary>()) { applyConfiguration(); }
MediationSdk::~MediationSdk() = default;

// The same fields the scene fills, from the advert configuration.
void MediationSdk::applyConfiguration() {
  sdk::ConfigFields from(sdk::config());
  describe(from);
}

// One list of names serves every kind of Fields passed in, so a field added here is offered to the
// configuration as well as to the scene.
void MediationSdk::describe(eng::Fields& f) {
  f.field("moreFunURL", moreFunURL);
  eng::ui::enumField(f, "rectPosition", rectPosition, *this);
  f.field("width", width);
  f.field("height", height);
  eng::ui::enumField(f, "bannerPosition", bannerPosition, *this);
  eng::ui::enumField(f, "bannerPosition2", bannerPosition2, *this);
  f.field("RectID", RectID);
  f.field("BannerID", BannerID);
  f.field("twoBanner", twoBanner);
  f.field("BannerID2", BannerID2);
  f.field("LoadingID", LoadingID);
  f.field("mediationSdkKey", mediationSdkKey);
  f.field("AppOpenID", AppOpenID);
  f.field("InterstitialID", InterstitialID);
  f.field("RewardedID", RewardedID);

  // Operations are found by name. The delayed retries pass "RequestInterstitial",
  // "RequestRewarded" and "RequestLoadingInterstitial" to invoke, so those strings must stay the
  // same in both places.
  f.op("ShowInterstitial", [this] { ShowInterstitial(); });
  f.op("ShowLoading", [this] { ShowLoading(); });
  f.op("isRewardedAvailable", [this] { isRewardedAvailable(); });
  f.op("ShowBanner", [this] { ShowBanner(); });
  f.op("ShowRectBanner", [this] { ShowRectBanner(); });
  f.op("HideRectBanner", [this] { HideRectBanner(); });
  f.op("HideBanner", [this] { HideBanner(); });
  f.op("ShowOpenAdIfReady", [this] { ShowOpenAdIfReady(); });
  f.op("RequestRewarded", [this] { RequestRewarded(); });
  f.op("RequestInterstitial", [this] { RequestInterstitial(); });  // the retries
  f.op("RequestLoadingInterstitial", [this] { RequestLoadingInterstitial(); });
  f.op("RateUs", [this] { RateUs(); });
  f.op("MoreFun", [this] { MoreFun(); });
  f.op("OnLevelCompleteEvent", std::function<void(int)>([this](int l) { OnLevelCompleteEvent(l); }));
  f.op("OnLevelStartEvent", std::function<void(int)>([this](int l) { OnLevelStartEvent(l); }));
  f.op("OnLevelFailedEvent", std::function<void(int)>([this](int l) { OnLevelFailedEvent(l); }));
  f.op("OnLevelSelectionEvent", [this] { OnLevelSelectionEvent(); });
  f.op("OnRewardedShownEvent", [this] { OnRewardedShownEvent(); });
  f.op("OnInterstitialShownEvent", [this] { OnInterstitialShownEvent(); });
  f.op("OnPlayerSelectionEvent", [this] { OnPlayerSelectionEvent(); });
  f.op("OnIAPPEvent", [this] { OnIAPPEvent(); });
  f.op("EventLog", std::function<void(const std::string&)>([this](const std::string& s) { EventLog(s); }));
}

bool MediationSdk::initSuccess() const { return secondary_->initSuccess; }
std::shared_ptr<sdk::InterstitialAd> MediationSdk::loadingIntAd() const { return secondary_->ad(); }

sdk::Event<>& MediationSdk::OnRewardedVideoCompletedEvent() {
  // One event per engine, so listeners in one engine do not hear rewards earned in another.
  static const eng::PerEngine<sdk::Event<>> e;
  return e.get();
}

MediationSdk* MediationSdk::instance() {
  if (MediationSdk* s = registered().get()) return s;
  eng::Engine* e = eng::Engine::currentOrNull();
  if (!e) return nullptr;
  // Reached when a caller asks before any awake has registered an instance: the component found is
  // registered and kept across scene loads here. A copy that awake has already marked as a
  // duplicate is not adopted.
  MediationSdk* found = e->findComponent<MediationSdk>();
  if (!found || found->duplicate_) return nullptr;
  registered().reset(found);
  e->dontDestroyOnLoad(found->gameObject());
  return found;
}

// ------------------------------------------------------------------ start-up

void MediationSdk::awake() {
  // A later copy goes, and neither SDK is started again.
  if (!eng::keepFirstInstance(*this, registered())) {
    // start, update and onApplicationPause test this flag, so a rejected copy starts no check,
    // retry or advert if they still run on it.
    duplicate_ = true;
    return;
  }

  // The unit ID and SDK handle must be set before initialize: its answer runs OnInitialised, which
  // requests an interstitial at once with both, perhaps on another thread.
  secondary_->LoadingID = LoadingID;
  secondary_->sdk = sdk::secondaryAdsShared();
  // Weak, so an answer that arrives after the state has been released does nothing.
  std::weak_ptr<Secondary> weak = secondary_;
  sdk::secondaryAds().initialize([weak](const sdk::InitializationStatus&) {
    if (auto s = weak.lock()) s->OnInitialised();
  });

  sdk::AdMediation& m = sdk::mediation();
  // Added before initialize() so that the event cannot be missed.
  m.initialized.add([self = eng::Ref<MediationSdk>(this)] {
    if (self) self->InitializeRequests();
  });
  m.setSdkKey(mediationSdkKey);
  m.initialize();
}

void MediationSdk::start() {
  if (duplicate_) return;
  std::weak_ptr<sdk::AnalyticsSdk> analytics = sdk::analyticsShared();
  sdk::analytics().checkAndFixDependencies([analytics](sdk::DependencyStatus s) {
    if (s != sdk::DependencyStatus::Available)
      return eng::log::error(std::string("Could not resolve all Firebase dependencies: ") + sdk::statusName(s));
    if (auto a = analytics.lock()) a->setAnalyticsCollectionEnabled(true);
  });
}

void MediationSdk::update() {
  // A failed load of the loading interstitial, reported on the SDK's thread, is asked
  // again on the same schedule as the mediation interstitial.
  if (!duplicate_ && secondary_->retryLoading.exchange(false)) invoke("RequestLoadingInterstitial", kRetryDelay);
}

// Each call adds another full set of handlers, so this belongs to the initialized event and is not
// a way to reload adverts. For each format the handlers go in before the first load, so an early
// answer finds them. They test self because the SDK's events can outlive this component.
void MediationSdk::InitializeRequests() {
  sdk::AdMediation& m = sdk::mediation();
  eng::Ref<MediationSdk> self(this);
  auto revenue = [self](const std::string& unit, const sdk::AdInfo& info) {
    if (self) self->OnAdRevenuePaidEvent(unit, info);
  };

  // App-open adverts have no timed retry: after a failed load, ShowOpenAdIfReady asks again when
  // it finds none ready.
  sdk::MediationEvents& appOpen = m.events(AdFormat::AppOpen);
  appOpen.hidden.add([self](const std::string& unit, const sdk::AdInfo& info) {
    if (self) self->OnAppOpenDismissedEvent(unit, info);
  });
  appOpen.revenuePaid.add(revenue);
  m.loadAd(AdFormat::AppOpen, AppOpenID);

  sdk::MediationEvents& inter = m.events(AdFormat::Interstitial);
  // A failed load waits kRetryDelay, so a dead connection is not asked in a tight loop. An advert
  // that was closed or could not be displayed is replaced at once.
  inter.loadFailed.add([self](const std::string&, const sdk::AdError&) {
    if (self) self->invoke("RequestInterstitial", kRetryDelay);
  });
  inter.hidden.add([self](const std::string&, const sdk::AdInfo&) {
    if (self) self->RequestInterstitial();
  });
  inter.displayFailed.add([self](const std::string&, const sdk::AdError&, const sdk::AdInfo&) {
    if (self) self->RequestInterstitial();
  });
  inter.revenuePaid.add(revenue);
  RequestInterstitial();

  sdk::MediationEvents& rewarded = m.events(AdFormat::Rewarded);
  rewarded.loadFailed.add([self](const std::string&, const sdk::AdError&) {
    if (self) self->invoke("RequestRewarded", kRetryDelay);
  });
  // Closing the video only loads the next one; the reward comes through rewardReceived, a separate
  // event.
  rewarded.hidden.add([self](const std::string&, const sdk::AdInfo&) {
    if (self) self->RequestRewarded();
  });
  rewarded.displayed.add([self](const std::string&, const sdk::AdInfo&) {
    if (self) eng::log::info("Rewarded Ad Shown...");
  });
  rewarded.displayFailed.add([self](const std::string&, const sdk::AdError& error, const sdk::AdInfo&) {
    if (self) self->OnRewardedDisplayFailed(error);
  });
  rewarded.rewardReceived.add([self](const std::string&, const sdk::Reward&, const sdk::AdInfo&) {
    if (self) self->OnRewardReceived();
  });
  rewarded.revenuePaid.add(revenue);
  RequestRewarded();
}

// ------------------------------------------------------------------ mediation adverts

void MediationSdk::RequestInterstitial() { sdk::mediation().loadAd(AdFormat::Interstitial, InterstitialID); }
void MediationSdk::RequestRewarded() { sdk::mediation().loadAd(AdFormat::Rewarded, RewardedID); }

// Does nothing when no advert is ready; the load and retry handlers are already working on the
// next one.
void MediationSdk::ShowInterstitial() {
  sdk::AdMediation& m = sdk::mediation();
  if (m.isAdReady(AdFormat::Interstitial, InterstitialID)) m.showAd(AdFormat::Interstitial, InterstitialID);
}

void MediationSdk::ShowRewarded(std::function<void()> Success, std::function<void()> Fail) {
  // Stored before showAd, because the outcome arrives later through the rewarded events. When no
  // video is ready, Fail runs before this method returns, so callers must be ready for it at once.
  successAction = std::move(Success);
  failAction = std::move(Fail);
  sdk::AdMediation& m = sdk::mediation();
  if (m.isAdReady(AdFormat::Rewarded, RewardedID)) {
    // "Shown" is logged when the SDK reports the video on screen; a show that fails (another
    // advert holds the screen) reports that instead and runs the failure callback.
    m.showAd(AdFormat::Rewarded, RewardedID);
    return;
  }
  // A copy: the callback may itself call ShowRewarded and replace failAction.
  if (std::function<void()> fail = failAction) fail();
  eng::log::info("Rewarded Ad Not Ready...");
}

void MediationSdk::OnRewardedDisplayFailed(const sdk::AdError& error) {
  eng::log::error("Rewarded Ad Failed To Show: " + error.message);
  if (std::function<void()> fail = failAction) fail();
  // A rewarded load follows each failed display, so a later ShowRewarded can find a video ready.
  RequestRewarded();
}

void MediationSdk::OnRewardReceived() {
  // Copied like failAction: the callback may start another rewarded advert and replace
  // successAction while it runs. The caller's own callback comes first, then the listeners of the
  // shared event.
  if (std::function<void()> success = successAction) success();
  OnRewardedVideoCompletedEvent()();
}

bool MediationSdk::isRewardedAvailable() { return sdk::mediation().isAdReady(AdFormat::Rewarded, RewardedID); }

// When nothing is ready this only starts a load; that advert waits for a later call, such as the
// next return to the game, and does not pop up when it arrives.
void MediationSdk::ShowOpenAdIfReady() {
  sdk::AdMediation& m = sdk::mediation();
  if (m.isAdReady(AdFormat::AppOpen, AppOpenID)) m.showAd(AdFormat::AppOpen, AppOpenID);
  else m.loadAd(AdFormat::AppOpen, AppOpenID);
}

void MediationSdk::OnAppOpenDismissedEvent(const std::string&, const sdk::AdInfo&) {
  // Loaded on dismissal so that the next resume can find one ready.
  sdk::mediation().loadAd(AdFormat::AppOpen, AppOpenID);
}

void MediationSdk::onApplicationPause(bool paused) {
  // Called for both pausing and resuming; only the return to the game shows an advert.
  if (!paused && !duplicate_) ShowOpenAdIfReady();
}

// ------------------------------------------------------------------ secondary SDK

void MediationSdk::RequestLoadingInterstitial() { secondary_->RequestLoadingInterstitial(); }

void MediationSdk::ShowLoading() {
  // ad() asserts the main thread, so this must be called there. The local pointer keeps the advert
  // alive through show(), even if a callback swaps the stored one meanwhile.
  std::shared_ptr<sdk::InterstitialAd> ad = secondary_->ad();
  if (ad && ad->canShowAd()) {
    eng::log::info("Showing Interstitial");
    ad->show();
  } else {
    eng::log::error("Interstitial Not Ready Yet");
  }
}

void MediationSdk::ShowBanner() {
  // The flag turns true only when the secondary SDK reports that it has initialised, so a call
  // made too early is logged and dropped, not queued.
  if (!initSuccess()) return eng::log::info("Mobile Ads Initialization Failed");
  RequestBanner1();
  if (twoBanner) RequestBanner2();
}

void MediationSdk::RequestBanner1() {
  eng::log::info("Banner Ad 1 Req");
  bannerView = sdk::secondaryAds().createBanner(BannerID, sdk::AdSize::Banner(), bannerPosition);
  // createBanner may give nothing; returning here keeps loadAd from being called on null.
  if (!bannerView) return noBannerView(BannerID);
  bannerView->loadAd(sdk::AdRequest{});
}

void MediationSdk::RequestBanner2() {
  eng::log::info("Banner Ad 2 Req");
  bannerView2 = sdk::secondaryAds().createBanner(BannerID2, sdk::AdSize::Banner(), bannerPosition2);
  if (!bannerView2) return noBannerView(BannerID2);
  bannerView2->loadAd(sdk::AdRequest{});
}

void MediationSdk::noBannerView(const std::string& adUnit) {
  eng::log::error("The secondary ad SDK gave no banner view for \"" + adUnit + "\"; none is shown");
}

void MediationSdk::ShowRectBanner() {
  if (!initSuccess()) return eng::log::info("Mobile Ads Initialization Failed");
  // A view that exists is kept, so repeated calls do not stack rectangles; HideRectBanner must
  // clear it before a new one can be made.
  if (rectBannerView) return;
  rectBannerView = sdk::secondaryAds().createBanner(RectID, sdk::AdSize{width, height}, rectPosition);
  if (!rectBannerView) return noBannerView(RectID);
  rectBannerView->loadAd(sdk::AdRequest{});
  rectBannerView->show();
}

void MediationSdk::HideRectBanner() {
  if (!rectBannerView) return;
  rectBannerView->destroy();
  // The null pointer is what lets the next ShowRectBanner build a view, and what makes a second
  // hide return early.
  rectBannerView.reset();
}

void MediationSdk::HideBanner() {
  if (!bannerView) return;
  bannerView->hide();
  bannerView->destroy();
  // Cleared after destroy(), so a repeated call stops at the null test and does not use a
  // destroyed view.
  bannerView.reset();
}

// ------------------------------------------------------------------ links

void MediationSdk::RateUs() {
  // An empty address means there is no page to open, and the call does nothing.
  if (std::string url = storePageURL(); !url.empty()) eng::device::openURL(url);
}
void MediationSdk::MoreFun() { eng::device::openURL(moreFunURL); }

}  // namespace game
