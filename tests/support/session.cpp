#include "support/session.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <thread>

#include "app/app.h"
#include "engine/threads.h"
#include "sdk/sdk.h"
#include "support/test_components.h"

namespace testing_support {
namespace dev = eng::device;

void prepareRuntime() {
  app::installLayers();
  registerTestComponents();
  eng::setThreadChecksFatal(true);
  if (!std::getenv("CLAWHATCH_TEST_LOG")) eng::log::setStderr(false);
}

Session::Session() {
  if (const char* tz = std::getenv("TZ")) savedTz_ = tz;
  begin();
  engine_.emplace();
}

Session::~Session() {
  engine_.reset();
  runtime_.reset();
  if (savedTz_) setenv("TZ", savedTz_->c_str(), 1);
  else unsetenv("TZ");
  tzset();
}

// A new runtime as a new process has it, headless: no URL opened, no quit, the network
// unreachable, the real clock, UTC, the SDK data folder this session's.
void Session::begin() {
  runtime_.emplace();
  prepareRuntime();
  zone("UTC");
  dev::setHeadless(true);
  dev::setReachableOverride(false);
  sdk::setDataDir(dir_.str());
  clockBound_ = false;
  lines.clear();
  eng::log::addSink([this, main = std::this_thread::get_id()](eng::log::Level level, std::string_view t) {
    if (std::this_thread::get_id() != main) return;
    log_.push_back({engine_ ? engine_->time().realTime : 0.0, level, std::string(t)});
    lines.push_back((level == eng::log::Level::Error ? "[error] " : "") + std::string(t));
  });
}

void Session::resetState() {
  engine_.reset();
  begin();
  engine_.emplace();  // in the same place: references to the engine stay good
}

void Session::restart() {
  engine_.reset();  // one engine is current at a time: the old one goes first
  if (clockBound_) {  // the clock read the old engine's time
    dev::setElapsedSource({});
    dev::useRealClock();
    clockBound_ = false;
  }
  engine_.emplace();
}

void Session::startClockAt(dev::TimePoint at) {
  eng::Engine* raw = &*engine_;
  dev::setElapsedSource([raw] { return raw->time().realTime; });
  dev::startClockAt(at);
  clockBound_ = true;
}

void Session::zone(const char* tz) {
  setenv("TZ", tz, 1);
  tzset();
}

void Session::frame(float dt) {
  engine_->frame(dt);
}

void Session::run(double seconds) {
  // Rounds to whole frames: 0.5 s gives 30, and 0.008 s (0.48 of a frame) gives none.
  for (long i = 0, n = std::lround(seconds * 60); i < n; ++i) frame();
}

// The small margin keeps a rounding shortfall, such as 0.9999999 for 1, from costing an extra
// frame.
void Session::runTo(double t) {
  while (engine_->time().realTime + 1e-6 < t) frame();
}

int Session::count(const std::string& line) const { return int(std::count(lines.begin(), lines.end(), line)); }

int Session::lineIndex(const std::string& line, int from) const {
  for (int i = std::max(from, 0); i < int(lines.size()); ++i)
    if (lines[i] == line) return i;
  return -1;
}

// Searches the session log, where error text has no "[error] " prefix, unlike in lines.
double Session::lineAt(const std::string& text) const {
  for (const Entry& l : log_)
    if (l.text == text) return l.at;
  return -1;
}

bool Session::anyError() const {
  return std::any_of(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("[error] ", 0) == 0; });
}

}  // namespace testing_support
