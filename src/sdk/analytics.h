// The analytics SDK as the game sees it: named events with string or double parameters,
// a predefined level-start event, a collection switch and a start-up dependency check.
//
// Threads: events are logged on the main thread; the collection switch and the
// dependency check's completion may come from any thread.
#pragma once
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "engine/enum_names.h"

namespace sdk {

struct Parameter {
  std::string name;
  std::variant<std::string, double> value;
};

enum class DependencyStatus { Available, UnavailableDisabled, UnavailableInvalid, UnavailableMissing,
                              UnavailablePermission, UnavailableUpdating, UnavailableOther };
ENG_ENUM_NAMES(DependencyStatus, UnavailableOther, "available", "unavailable-disabled", "unavailable-invalid",
               "unavailable-missing", "unavailable-permission", "unavailable-updating", "unavailable-other")
// "available", "unavailable-missing", ...
const char* statusName(DependencyStatus s);
bool parseStatus(const std::string& name, DependencyStatus& out);

// The SDK's default application handle.
struct AnalyticsApp {
  std::string name;
  std::string appId;
};

class AnalyticsSdk {
 public:
  virtual ~AnalyticsSdk() = default;

  // The SDK's own names for its predefined level-start event and its level parameter.
  virtual const char* levelStartEvent() const = 0;
  virtual const char* levelNameParameter() const = 0;

  virtual void logEvent(const std::string& name, const std::vector<Parameter>& parameters = {}) = 0;
  virtual void setAnalyticsCollectionEnabled(bool on) = 0;
  // Completes later, possibly on another thread.
  virtual void checkAndFixDependencies(std::function<void(DependencyStatus)> done) = 0;
  // Valid while the SDK lives; null until a dependency check has passed.
  virtual const AnalyticsApp* defaultApp() const = 0;
};

}  // namespace sdk
