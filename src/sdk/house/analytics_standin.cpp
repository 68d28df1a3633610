/*
 * Events are turned into JSON text as they arrive, then appended to the data folder's file at once
 * or held in memory until collection is switched on. Logging and switching share the collecting
 * flag and the kept list and both end in one write step, which reports its first failure only. The
 * dependency check runs apart from this through the scheduler, and its success makes the
 * application handle available.
 */
#include "sdk/house/analytics_standin.h"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/device.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/threads.h"

namespace sdk::house {

HouseAnalytics::HouseAnalytics(std::string dataDir, const Simulation& sim)
    : sim_(sim), path_(dataDir.empty() ? "" : (std::filesystem::path(dataDir) / "analytics.jsonl").string()) {
  app_.name = "[DEFAULT]";
  app_.appId = eng::device::applicationIdentifier();
}

// Posted checks hold this object's address, so the scheduler is stopped here, before any member is
// destroyed.
HouseAnalytics::~HouseAnalytics() { scheduler_.stop(); }

void HouseAnalytics::logEvent(const std::string& name, const std::vector<Parameter>& parameters) {
  // Stamped when handed over, so kept events carry the time they happened.
  nlohmann::ordered_json line;
  line["time"] = eng::device::formatRoundTrip(eng::device::now());
  line["name"] = name;
  line["parameters"] = nlohmann::ordered_json::object();
  for (const Parameter& p : parameters)
    std::visit([&](const auto& v) { line["parameters"][p.name] = v; }, p.value);
  // Compact output keeps an event on one line, and invalid UTF-8 is replaced instead of making
  // dump throw.
  std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);

  eng::assertMainThread("HouseAnalytics::logEvent");
  if (collecting_) return write({text});
  // At the limit the newest event is dropped and the oldest stay; this is logged once per object.
  if (kept_.size() >= kMaxKept) {
    if (!droppedReported_) eng::log::error("analytics: collection is off and the event buffer is full; dropping events");
    droppedReported_ = true;
    return;
  }
  kept_.push_back(std::move(text));
}

void HouseAnalytics::setAnalyticsCollectionEnabled(bool on) {
  eng::assertMainThread("HouseAnalytics::setAnalyticsCollectionEnabled");
  collecting_ = on;
  if (!on || kept_.empty()) return;
  std::vector<std::string> lines;
  // The swap empties the kept list before writing, so a failed write loses these lines instead of
  // repeating them later.
  lines.swap(kept_);
  write(lines);
}

void HouseAnalytics::write(const std::vector<std::string>& lines) {
  if (path_.empty()) {
    if (!pathReported_) eng::log::error("analytics: no data folder was set; events are not saved");
    pathReported_ = true;
    return;
  }
  std::string bytes, why;
  for (const std::string& l : lines) bytes += l + '\n';
  // A failed append is tried anew with the next write, but only the first failure is logged.
  if (!eng::appendFile(path_, bytes, &why) && !pathReported_) {
    eng::log::error("analytics: " + eng::printable(path_) + " " + why + "; events are not saved");
    pathReported_ = true;
  }
}

void HouseAnalytics::checkAndFixDependencies(std::function<void(DependencyStatus)> done) {
  DependencyStatus status = sim_.dependencyStatus;
  scheduler_.post(sim_.dependencyLatency, [this, status, done = std::move(done)] {
    eng::assertMainThread("HouseAnalytics::checkAndFixDependencies");
    // Set before the callback runs, so done can already use defaultApp(); a later failed check
    // does not clear it.
    if (status == DependencyStatus::Available) appReady_ = true;
    if (done) done(status);
  });
}

const AnalyticsApp* HouseAnalytics::defaultApp() const {
  eng::assertMainThread("HouseAnalytics::defaultApp");
  return appReady_ ? &app_ : nullptr;
}

bool HouseAnalytics::collectionEnabled() const {
  eng::assertMainThread("HouseAnalytics::collectionEnabled");
  return collecting_;
}

size_t HouseAnalytics::keptEvents() const {
  eng::assertMainThread("HouseAnalytics::keptEvents");
  return kept_.size();
}

}  // namespace sdk::house
