/*
 * Imitates a secondary ad SDK whose adverts are objects that raise their own events.
 * HouseSecondary owns the scheduler, the random generator and the list of live banners, while its
 * adverts point back to it weakly and do not keep it alive. Loads wait out their latency on the
 * scheduler and are then checked for a valid ad unit, a ready network and a fill. Interstitials go
 * to the shared screen through present(); banners are only listed, for the screen to read through
 * visibleBanners().
 */
#include "sdk/house/secondary_standin.h"

#include <cassert>
#include <cmath>

#include "engine/log.h"
#include "engine/threads.h"

namespace sdk::house {
namespace {

constexpr int kNoFill = 3, kNotReady = 0, kInvalidRequest = 1, kAlreadyUsed = 4, kDisplayFailed = 5, kBusy = 6;

// A one-shot advert: kReady, kShowing, then kUsed. Queued events hold a shared pointer to it, so
// it outlives the caller's handle until they are delivered.
class HouseInterstitial final : public InterstitialAd, public std::enable_shared_from_this<HouseInterstitial> {
 public:
  HouseInterstitial(std::weak_ptr<HouseSecondary> owner, std::string adUnit, int serial, double revenue)
      : owner_(std::move(owner)), adUnit_(std::move(adUnit)), serial_(serial), revenue_(revenue) {}

  bool canShowAd() const override { return state_ == kReady; }
  void destroy() override { state_ = kDestroyed; }
  std::string responseInfo() const override {
    return "{ResponseId: house-" + std::to_string(serial_) + ", Network: " + HouseSecondary::kNetwork +
           ", AdUnit: " + adUnit_ + "}";
  }
  void show() override;

 private:
  enum { kReady, kShowing, kUsed, kDestroyed };
  // With the owner gone there is no scheduler to post to, and the failure goes unreported.
  void failLater(int code, std::string why) {
    if (auto o = owner_.lock())
      o->scheduler().post(0, [self = shared_from_this(), e = LoadAdError{code, std::move(why)}] {
        self->fullScreenContentFailed(e);
      });
  }

  std::weak_ptr<HouseSecondary> owner_;
  std::string adUnit_;
  int serial_;
  double revenue_;
  std::atomic<int> state_{kReady};
};

void HouseInterstitial::show() {
  auto owner = owner_.lock();
  if (!owner) return;
  int expected = kReady;
  // Test and change are one step, so a second show() while the first is up, or after it, fails
  // here instead of opening the advert twice.
  if (!state_.compare_exchange_strong(expected, kShowing))
    return failLater(kAlreadyUsed, "The advert was already shown or destroyed");
  if (owner->takeDisplayFailure()) {
    state_ = kUsed;
    return failLater(kDisplayFailed, "The advert failed to open (test setting)");
  }
  auto self = shared_from_this();
  std::weak_ptr<HouseSecondary> weakOwner = owner;
  // Looks the owner up afresh for each event, so one raised after the owner has gone is dropped.
  auto post = [weakOwner](Scheduler::Task t) {
    if (auto o = weakOwner.lock()) o->scheduler().post(0, std::move(t));
  };
  FullScreenAd ad;
  ad.network = "partner interstitial";
  // Both tasks fall due together and run in posting order: opened first, then impression and
  // payment.
  ad.onOpened = [self, post] {
    post([self] { self->fullScreenContentOpened(); });
    post([self] {
      self->impressionRecorded();
      // Paid values are in millionths of the currency unit: a revenue of 0.0125 becomes 12500.
      // Rounding keeps a floating-point product just below a whole number from losing one.
      self->paid(AdValue{int64_t(std::llround(self->revenue_ * 1e6)), "USD"});
    });
  };
  ad.onClicked = [self, post] { post([self] { self->clicked(); }); };
  ad.onClosed = [self, post] {
    self->state_ = kUsed;
    post([self] { self->fullScreenContentClosed(); });
  };
  if (!owner->present(std::move(ad))) {
    // A refused advert becomes ready again, so it can be shown later without another load.
    state_ = kReady;
    failLater(kBusy, "Another advert is on screen");
  }
}

}  // namespace

// A banner view: on screen once loaded, until destroyed.
class HouseBanner final : public BannerView, public std::enable_shared_from_this<HouseBanner> {
 public:
  HouseBanner(std::weak_ptr<HouseSecondary> owner, std::string adUnit, AdSize size, AdPosition position, int theme)
      : owner_(std::move(owner)), adUnit_(std::move(adUnit)), size_(size), position_(position), theme_(theme) {}

  void loadAd(const AdRequest&) override {
    auto o = owner_.lock();
    if (!o) return;
    // Sizes other than the standard banner take the medium rectangle's settings.
    const FormatSim& f = size_ == AdSize::Banner() ? o->sim().banner : o->sim().mrec;
    // The fill rate is fixed when the load is requested, but the checks run when the latency ends,
    // so a network that becomes ready in between counts.
    o->scheduler().post(f.loadLatency, [self = shared_from_this(), fill = f.fillRate] {
      auto owner = self->owner_.lock();
      if (!owner) return;
      if (self->adUnit_.empty()) return self->loadFailed(LoadAdError{kInvalidRequest, "No ad unit identifier"});
      if (!owner->networkReady()) return self->loadFailed(LoadAdError{kNotReady, "No ad network is ready"});
      // Drawn last, so requests that fail the earlier checks do not use up a random number and
      // shift later results.
      if (!owner->roll(fill)) return self->loadFailed(LoadAdError{kNoFill, "No fill"});
      self->loaded_ = true;
      self->loaded();
    });
  }
  void show() override { visible_ = true; }
  void hide() override { visible_ = false; }
  void destroy() override {
    destroyed_ = true;
    // The owner's list may hold the last reference to this banner, so touch no member after
    // forget().
    if (auto o = owner_.lock()) o->forget(this);
  }
  AdSize size() const override { return size_; }
  AdPosition position() const override { return position_; }
  // visible_ starts true: a banner appears as soon as it loads, unless hide() was called first.
  bool onScreen() const { return loaded_ && visible_ && !destroyed_; }
  int theme() const { return theme_; }

 private:
  std::weak_ptr<HouseSecondary> owner_;
  std::string adUnit_;
  AdSize size_;
  AdPosition position_;
  int theme_;
  std::atomic<bool> loaded_{false}, visible_{true}, destroyed_{false};
};

// The seed is offset by one so that this generator and the mediation's, given the same Simulation,
// do not draw the same sequence.
HouseSecondary::HouseSecondary(AdScreen& screen, const Simulation& sim)
    : screen_(&screen), sim_(sim), mainThread_(std::this_thread::get_id()),
      displayFailuresLeft_(sim.loadingInterstitial.displayFailures), rng_(sim.seed + 1) {}

// Queued tasks are dropped while the other members still exist; scheduler_ is declared first and
// so is destroyed last.
HouseSecondary::~HouseSecondary() { scheduler_.stop(); }

// Once screen_ is null, present() refuses adverts instead of reaching for a screen that may be
// gone.
void HouseSecondary::shutdown() {
  scheduler_.stop();
  screen_ = nullptr;
  eng::assertMainThread("HouseSecondary::shutdown");
  banners_.clear();
}

void HouseSecondary::initialize(InitDone done) {
  ++initializeCalls_;
  // Only the first call's callback is kept, and in Never mode not even that one is called.
  if (initStarted_.exchange(true)) return;
  if (sim_.secondaryInit == InitMode::Never) return;
  bool ok = sim_.secondaryInit == InitMode::Complete;
  scheduler_.post(sim_.secondaryInitLatency, [this, ok, done = std::move(done)] {
    // Set before the callback, so loads it starts see the result. A failed start also calls back,
    // with ok false.
    networkReady_ = ok;
    InitializationStatus status{
        {kNetwork, ok, ok ? "Ready" : "The house network failed to start (test setting)"}};
    if (done) done(status);
  });
}

// The callback gets either an advert or an error, the other being null. The error lives on the
// task's stack, so its pointer is valid only during the call.
void HouseSecondary::loadInterstitial(const std::string& adUnit, const AdRequest&, LoadDone done) {
  ++interstitialLoads_;
  int serial = ++serial_;
  std::weak_ptr<HouseSecondary> weak = weak_from_this();
  const FormatSim& f = sim_.loadingInterstitial;
  scheduler_.post(f.loadLatency, [this, weak, adUnit, serial, f, done = std::move(done)] {
    LoadAdError e;
    if (adUnit.empty()) e = {kInvalidRequest, "No ad unit identifier"};
    else if (!networkReady_) e = {kNotReady, "No ad network is ready"};
    else if (!roll(f.fillRate)) e = {kNoFill, "No fill"};
    else return done(std::make_shared<HouseInterstitial>(weak, adUnit, serial, f.revenue), nullptr);
    done(nullptr, &e);
  });
}

std::shared_ptr<BannerView> HouseSecondary::createBanner(const std::string& adUnit, AdSize size, AdPosition position) {
  eng::assertMainThread("HouseSecondary::createBanner");
  auto b = std::make_shared<HouseBanner>(weak_from_this(), adUnit, size, position, bannerThemes_++);
  // This reference keeps the banner alive until destroy() or shutdown(), even if the caller lets
  // go of its own.
  banners_.push_back(b);
  return b;
}

void HouseSecondary::forget(const HouseBanner* b) {
  eng::assertMainThread("HouseSecondary::forget");
  std::erase_if(banners_, [b](const auto& p) { return p.get() == b; });
}

size_t HouseSecondary::liveBanners() const {
  eng::assertMainThread("HouseSecondary::liveBanners");
  return banners_.size();
}

std::vector<BannerSnapshot> HouseSecondary::visibleBanners() const {
  eng::assertMainThread("HouseSecondary::visibleBanners");
  std::vector<BannerSnapshot> out;
  for (auto& b : banners_)
    if (b->onScreen()) out.push_back({b->size(), b->position(), b->theme()});
  return out;
}

bool HouseSecondary::present(FullScreenAd ad) {
  assert(std::this_thread::get_id() == mainThread_ && "show secondary-SDK adverts from the main thread");
  if (!screen_) return false;
  if (!screen_->open(std::move(ad))) return false;
  // Counts only adverts that opened, not refused ones.
  ++interstitialShows_;
  return true;
}

bool HouseSecondary::roll(double chance) {
  eng::assertMainThread("HouseSecondary::roll");
  return std::uniform_real_distribution<double>(0, 1)(rng_) < chance;
}

// A failed exchange reloads left, so the loop tests the current count again and never takes it
// below zero. Starting from 2, the calls return true, true, then false.
bool HouseSecondary::takeDisplayFailure() {
  int left = displayFailuresLeft_.load();
  while (left > 0)
    if (displayFailuresLeft_.compare_exchange_weak(left, left - 1)) return true;
  return false;
}

}  // namespace sdk::house
