// The house stand-in for the ad mediation SDK: app-open adverts, interstitials and rewarded
// videos per ad unit, filled by house adverts. Main thread only; every notification is
// queued and delivered from the engine frame, never from inside the call that caused it.
#pragma once
#include <map>
#include <random>
#include <string>
#include <utility>

#include "sdk/house/scheduler.h"
#include "sdk/house/simulation.h"
#include "sdk/mediation.h"

namespace sdk::house {

class AdScreen;

class HouseMediation final : public AdMediation {
 public:
  static constexpr const char* kNetwork = "House Ads";

  HouseMediation(Scheduler& main, AdScreen& screen, const Simulation& sim);

  void setSdkKey(const std::string& key) override;
  void initialize() override;
  bool isInitialized() const override { return initialised_; }
  MediationEvents& events(AdFormat f) override { return events_[int(f)]; }
  void loadAd(AdFormat f, const std::string& adUnit) override;
  bool isAdReady(AdFormat f, const std::string& adUnit) const override;
  void showAd(AdFormat f, const std::string& adUnit) override;

  // What happened, for tests.
  int initializeCalls() const { return initializeCalls_; }
  int loadsStarted(AdFormat f, const std::string& adUnit) const;
  int shows(AdFormat f) const { return shows_[int(f)]; }
  static const char* formatName(AdFormat f);

 private:
  enum class State { Idle, Loading, Ready, Showing };
  struct Slot {
    State state = State::Idle;
    int loads = 0;
  };
  using Key = std::pair<int, std::string>;

  Slot& slot(AdFormat f, const std::string& adUnit) { return slots_[{int(f), adUnit}]; }
  AdInfo info(AdFormat f, const std::string& adUnit) const;
  void later(Scheduler::Task t) { main_.post(0, std::move(t)); }
  void failLoad(AdFormat f, const std::string& adUnit, int code, std::string message);
  void failDisplay(AdFormat f, const std::string& adUnit, int code, std::string message);
  void finishLoad(AdFormat f, const std::string& adUnit);

  Scheduler& main_;
  AdScreen& screen_;
  Simulation sim_;
  FormatSim formats_[3];
  int failuresLeft_[3];
  MediationEvents events_[3];
  std::map<Key, Slot> slots_;
  std::string key_;
  bool initStarted_ = false, initialised_ = false;
  int initializeCalls_ = 0;
  int shows_[3] = {0, 0, 0};
  std::mt19937 rng_;
};

}  // namespace sdk::house
