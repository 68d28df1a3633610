// The house stand-in for the analytics SDK: events become JSON lines in analytics.jsonl in
// the data folder ({"time", "name", "parameters"} with the parameters in the order given).
// Events handed over while collection is off are kept, in order, and written when it comes
// on. The dependency check completes later, from a main-thread timer (a real SDK may complete
// it on a thread of its own); every call comes from the main thread (eng::assertMainThread).
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "sdk/analytics.h"
#include "sdk/house/scheduler.h"
#include "sdk/house/simulation.h"

namespace sdk::house {

class HouseAnalytics final : public AnalyticsSdk {
 public:
  static constexpr size_t kMaxKept = 10000;  // events kept while collection is off

  HouseAnalytics(std::string dataDir, const Simulation& sim);
  ~HouseAnalytics() override;
  void shutdown() { scheduler_.stop(); }
  void tick(double now) { scheduler_.tick(now); }

  const char* levelStartEvent() const override { return "level_start"; }
  const char* levelNameParameter() const override { return "level_name"; }
  void logEvent(const std::string& name, const std::vector<Parameter>& parameters) override;
  void setAnalyticsCollectionEnabled(bool on) override;
  void checkAndFixDependencies(std::function<void(DependencyStatus)> done) override;
  const AnalyticsApp* defaultApp() const override;

  std::string filePath() const { return path_; }
  bool collectionEnabled() const;
  size_t keptEvents() const;

 private:
  void write(const std::vector<std::string>& lines);

  Scheduler scheduler_;
  Simulation sim_;
  std::string path_;
  AnalyticsApp app_;
  bool collecting_ = false, appReady_ = false, droppedReported_ = false, pathReported_ = false;
  std::vector<std::string> kept_;
};

}  // namespace sdk::house
