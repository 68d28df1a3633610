#include "support/session.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <thread>

#include "engine/motion.h"
#include "engine/notice.h"
#include "engine/prefs.h"
#include "engine/threads.h"
#include "engine/ui/ui_draw.h"
#include "game/state/statics.h"
#include "sdk/sdk.h"

namespace testing_support {
namespace dev = eng::device;

namespace {

std::optional<std::string>& savedTz() {
  static std::optional<std::string> tz;
  return tz;
}

// The game's statics and the settings it applies to the engine, as at process start.
void resetGame() {
  game::resetStatics();
  eng::ui::setTextScale(1);
  eng::motion::setReduced(false);
}

void resetDevice() {
  dev::setElapsedSource({});
  dev::useRealClock();
  dev::setHeadless(true);
  dev::clearOpenedURLs();
  dev::setQuitHandler(nullptr);
  dev::clearQuitRequest();
  dev::setReachableOverride(false);
}

}  // namespace

Session::Session() {
  if (const char* tz = std::getenv("TZ")) savedTz() = tz;
  else savedTz().reset();
  resetState();
  sink_ = eng::log::addSink([this, main = std::this_thread::get_id()](eng::log::Level level, std::string_view t) {
    if (std::this_thread::get_id() != main) return;
    log_.push_back({engine_ ? engine_->time().realTime : 0.0, level, std::string(t)});
    lines.push_back((level == eng::log::Level::Error ? "[error] " : "") + std::string(t));
  });
  engine_ = std::make_unique<eng::Engine>();
}

Session::~Session() {
  dev::setElapsedSource({});
  dev::useRealClock();
  engine_.reset();  // joins the stand-ins' threads
  eng::log::removeSink(sink_);
  resetDevice();
  dev::setHeadless(false);
  dev::setReachableOverride(std::nullopt);
  sdk::setBackends({});
  sdk::setTestSettings("");
  eng::notice::clear();
  eng::prefs().open(":memory:");
  resetGame();
  if (savedTz()) setenv("TZ", savedTz()->c_str(), 1);
  else unsetenv("TZ");
  tzset();
}

void Session::resetState() {
  zone("UTC");
  eng::prefs().open(":memory:");
  resetGame();
  resetDevice();
  clockBound_ = false;
  sdk::setBackends({});
  sdk::setTestSettings("");
  sdk::setDataDir(dir_.str());
  eng::notice::clear();
  lines.clear();
}

void Session::restart() {
  if (clockBound_) {  // the clock reads the old engine's time
    dev::setElapsedSource({});
    dev::useRealClock();
    clockBound_ = false;
  }
  engine_.reset();  // one engine is current at a time: the old one goes first
  resetGame();
  sdk::setDataDir(dir_.str());
  engine_ = std::make_unique<eng::Engine>();
}

void Session::startClockAt(dev::TimePoint at) {
  eng::Engine* raw = engine_.get();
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
  for (long i = 0, n = std::lround(seconds * 60); i < n; ++i) frame();
}

void Session::runTo(double t) {
  while (engine_->time().realTime + 1e-6 < t) frame();
}

int Session::count(const std::string& line) const { return int(std::count(lines.begin(), lines.end(), line)); }

int Session::lineIndex(const std::string& line, int from) const {
  for (int i = std::max(from, 0); i < int(lines.size()); ++i)
    if (lines[i] == line) return i;
  return -1;
}

double Session::lineAt(const std::string& text) const {
  for (const Entry& l : log_)
    if (l.text == text) return l.at;
  return -1;
}

bool Session::anyError() const {
  return std::any_of(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("[error] ", 0) == 0; });
}

}  // namespace testing_support
