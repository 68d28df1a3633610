#include "sdk/house/simulation.h"

#include <algorithm>

#include "engine/log.h"
#include "sdk/sdk.h"

namespace sdk::house {
namespace {

InitMode initMode(const Config& c, const std::string& key) {
  std::string v = c.text(key, "complete");
  if (v == "complete") return InitMode::Complete;
  if (v == "fail") return InitMode::Fail;
  if (v == "never") return InitMode::Never;
  eng::log::error("ads configuration: " + key + " is \"" + v + "\"; expected complete, fail or never");
  return InitMode::Complete;
}

// Takes d by value: it comes in holding the defaults and goes out with the overrides. A fillRate
// of 1.5 becomes 1, and a loadLatency of -2 becomes 0.
FormatSim format(const Config& c, const std::string& name, FormatSim d) {
  std::string at = "/simulate/" + name + "/";
  d.loadLatency = std::max(0.0, c.number(at + "loadLatency", d.loadLatency));
  d.fillRate = std::clamp(c.number(at + "fillRate", d.fillRate), 0.0, 1.0);
  d.displayFailures = std::max(0, c.integer(at + "displayFailures", d.displayFailures));
  d.revenue = std::max(0.0, c.number(at + "revenue", d.revenue));
  return d;
}

}  // namespace

Simulation Simulation::read(const Config& c) {
  Simulation s;
  // A negative seed wraps instead of failing: -1 becomes 4294967295.
  s.seed = unsigned(c.integer("/simulate/seed", int(s.seed)));
  s.mediationInit = initMode(c, "/simulate/mediation/init");
  s.mediationInitLatency = std::max(0.0, c.number("/simulate/mediation/initLatency", s.mediationInitLatency));
  s.secondaryInit = initMode(c, "/simulate/secondary/init");
  s.secondaryInitLatency = std::max(0.0, c.number("/simulate/secondary/initLatency", s.secondaryInitLatency));
  std::string status = c.text("/simulate/analytics/dependencyStatus", "available");
  if (!parseStatus(status, s.dependencyStatus))
    eng::log::error("ads configuration: /simulate/analytics/dependencyStatus \"" + status + "\" is not a status");
  s.dependencyLatency = std::max(0.0, c.number("/simulate/analytics/checkLatency", s.dependencyLatency));
  s.appOpen = format(c, "appOpen", s.appOpen);
  s.interstitial = format(c, "interstitial", s.interstitial);
  s.rewarded = format(c, "rewarded", s.rewarded);
  s.loadingInterstitial = format(c, "loadingInterstitial", s.loadingInterstitial);
  s.banner = format(c, "banner", s.banner);
  s.mrec = format(c, "mrec", s.mrec);
  return s;
}

}  // namespace sdk::house
