/*
 * Imitates ad mediation with a small state machine for each pair of format and ad unit. A slot
 * goes from Idle to Loading on loadAd, to Ready when a random draw fills it, to Showing on showAd,
 * and back to Idle when the advert closes. The scheduler supplies the simulated latencies, and
 * callbacks from the screen queue their events instead of raising them on the spot. The key must
 * be set before initialize(), and loads are refused until initialisation has completed.
 */
#include "sdk/house/mediation_standin.h"

#include "engine/log.h"
#include "sdk/house/screen.h"

namespace sdk::house {
namespace {
// Error codes of the house stand-in.
constexpr int kNoFill = 204, kNotInitialised = -1, kInvalidUnit = -2, kNotReady = -23, kDisplayFailed = -24,
              kScreenBusy = -25;
}  // namespace

// The per-format arrays are indexed by int(AdFormat), so the order used here has to match the
// enum's values.
HouseMediation::HouseMediation(Scheduler& main, AdScreen& screen, const Simulation& sim)
    : main_(main), screen_(screen), sim_(sim),
      formats_{sim.appOpen, sim.interstitial, sim.rewarded},
      failuresLeft_{sim.appOpen.displayFailures, sim.interstitial.displayFailures, sim.rewarded.displayFailures},
      rng_(sim.seed) {}

const char* HouseMediation::formatName(AdFormat f) {
  switch (f) {
    case AdFormat::AppOpen: return "app_open";
    case AdFormat::Interstitial: return "interstitial";
    case AdFormat::Rewarded: return "rewarded";
  }
  return "unknown";
}

void HouseMediation::setSdkKey(const std::string& key) {
  key_ = key;
  // The key is a credential: only its length is ever logged.
  eng::log::info("House mediation: SDK key set (" + std::to_string(key.size()) + " characters)");
}

// The first call uses up the one attempt, even when it stops for want of a key; later calls are
// only counted.
void HouseMediation::initialize() {
  ++initializeCalls_;
  if (initStarted_) return;
  initStarted_ = true;
  if (key_.empty()) return eng::log::error("House mediation: no SDK key was given; adverts stay off");
  switch (sim_.mediationInit) {
    case InitMode::Never: return;
    case InitMode::Fail:
      return main_.post(sim_.mediationInitLatency,
                        [] { eng::log::error("House mediation: initialisation failed (test setting)"); });
    case InitMode::Complete:
      return main_.post(sim_.mediationInitLatency, [this] {
        // Set before the notification, so a handler that calls loadAd from inside it is accepted.
        initialised_ = true;
        initialized();
      });
  }
}

// Searches with find because slot() would insert an entry for an ad unit that was never loaded.
int HouseMediation::loadsStarted(AdFormat f, const std::string& adUnit) const {
  auto it = slots_.find({int(f), adUnit});
  return it == slots_.end() ? 0 : it->second.loads;
}

AdInfo HouseMediation::info(AdFormat f, const std::string& adUnit) const {
  AdInfo i;
  i.adUnitIdentifier = adUnit;
  i.format = formatName(f);
  i.networkName = kNetwork;
  i.creativeIdentifier = std::string("house-") + formatName(f);
  i.revenue = formats_[int(f)].revenue;
  return i;
}

void HouseMediation::failLoad(AdFormat f, const std::string& adUnit, int code, std::string message) {
  later([this, f, adUnit, e = AdError{code, std::move(message)}] { events(f).loadFailed(adUnit, e); });
}

void HouseMediation::failDisplay(AdFormat f, const std::string& adUnit, int code, std::string message) {
  later([this, f, adUnit, e = AdError{code, std::move(message)}] { events(f).displayFailed(adUnit, e, info(f, adUnit)); });
}

// A request for a slot that is not Idle is dropped without an event; the load already under way
// reports for both.
void HouseMediation::loadAd(AdFormat f, const std::string& adUnit) {
  if (!initialised_) return failLoad(f, adUnit, kNotInitialised, "The SDK is not initialised");
  if (adUnit.empty()) return failLoad(f, adUnit, kInvalidUnit, "No ad unit identifier");
  Slot& s = slot(f, adUnit);
  if (s.state != State::Idle) return;  // already loading, loaded or on screen
  s.state = State::Loading;
  ++s.loads;
  main_.post(formats_[int(f)].loadLatency, [this, f, adUnit] { finishLoad(f, adUnit); });
}

void HouseMediation::finishLoad(AdFormat f, const std::string& adUnit) {
  Slot& s = slot(f, adUnit);
  if (s.state != State::Loading) return;
  // The draw lies in [0, 1), so a fillRate of 1 always fills, 0 never does, and 0.25 fills about
  // one load in four.
  bool filled = std::uniform_real_distribution<double>(0, 1)(rng_) < formats_[int(f)].fillRate;
  if (!filled) {
    s.state = State::Idle;
    return events(f).loadFailed(adUnit, AdError{kNoFill, "No fill"});
  }
  // The state changes before the event, so a handler may call showAd at once.
  s.state = State::Ready;
  events(f).loaded(adUnit, info(f, adUnit));
}

bool HouseMediation::isAdReady(AdFormat f, const std::string& adUnit) const {
  auto it = slots_.find({int(f), adUnit});
  return it != slots_.end() && it->second.state == State::Ready;
}

void HouseMediation::showAd(AdFormat f, const std::string& adUnit) {
  Slot& s = slot(f, adUnit);
  if (s.state != State::Ready) return failDisplay(f, adUnit, kNotReady, "No advert is ready");
  // The countdown is shared by the format's ad units: with displayFailures at 2, the first two
  // shows of a ready advert fail and the third reaches the screen.
  if (failuresLeft_[int(f)] > 0) {
    --failuresLeft_[int(f)];
    s.state = State::Idle;  // a failed display uses the advert up
    return failDisplay(f, adUnit, kDisplayFailed, "The advert failed to display (test setting)");
  }
  FullScreenAd ad;
  ad.rewarded = f == AdFormat::Rewarded;
  ad.network = std::string("mediation, ") + formatName(f);
  AdInfo i = info(f, adUnit);
  ad.onOpened = [this, f, adUnit, i] {
    later([this, f, adUnit, i] {
      events(f).displayed(adUnit, i);
      events(f).revenuePaid(adUnit, i);
    });
  };
  ad.onRewardEarned = [this, adUnit, i] {
    later([this, adUnit, i] { events(AdFormat::Rewarded).rewardReceived(adUnit, Reward{"coins", 1}, i); });
  };
  // The slot is freed at once but hidden is queued, so its handler can already load the next
  // advert.
  ad.onClosed = [this, f, adUnit, i] {
    slot(f, adUnit).state = State::Idle;
    later([this, f, adUnit, i] { events(f).hidden(adUnit, i); });
  };
  s.state = State::Showing;
  if (!screen_.open(std::move(ad))) {
    s.state = State::Ready;  // still loaded: another advert holds the screen
    return failDisplay(f, adUnit, kScreenBusy, "Another advert is on screen");
  }
  ++shows_[int(f)];
}

}  // namespace sdk::house
