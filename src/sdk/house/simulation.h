// How the house stand-ins behave: latencies, fill rates, failures. Read once from the
// "simulate" section of the merged configuration (assets/config/ads.json, then --ads FILE).
#pragma once
#include <string>

#include "sdk/analytics.h"

namespace sdk {
class Config;
}

namespace sdk::house {

struct FormatSim {
  double loadLatency = 1;   // seconds from load to loaded / load failed
  double fillRate = 1;      // chance that a load fills, 0..1
  int displayFailures = 0;  // this many shows fail to display before shows work
  double revenue = 0.001;   // US dollars per impression
};

enum class InitMode { Complete, Fail, Never };

struct Simulation {
  unsigned seed = 1;
  InitMode mediationInit = InitMode::Complete;
  double mediationInitLatency = 0.5;
  InitMode secondaryInit = InitMode::Complete;
  double secondaryInitLatency = 0.8;
  DependencyStatus dependencyStatus = DependencyStatus::Available;
  double dependencyLatency = 0.3;
  FormatSim appOpen, interstitial, rewarded;  // the mediation SDK's formats
  FormatSim loadingInterstitial, banner, mrec;  // the secondary SDK's

  static Simulation read(const Config& c);
};

}  // namespace sdk::house
