// Device services.
//
//   State ........ one struct of the main thread
//   Reachability . the override, else the platform's probe
//   URLs ......... scheme check, headless recording, the platform's opener
//   Clock ........ real clock or an anchored clock driven by an elapsed source
//   Dates ........ ISO 8601 parsing, the round-trip format, local time
#include "engine/device.h"

#include <cmath>
#include <cstdio>

#include "engine/log.h"
#include "engine/platform.h"
#include "engine/runtime.h"
#include "engine/threads.h"

namespace eng::device {
namespace {

struct State {
  std::optional<bool> reachableOverride;
  bool headless = false;
  std::vector<std::string> opened;
  std::string appId;
  std::function<void()> quitHandler;
  bool quitRequested = false;
  std::function<double()> elapsed;  // empty: steady clock
  std::optional<TimePoint> anchor;  // set by startClockAt
  double anchorElapsed = 0;         // elapsed source reading at the anchor
  struct Opening {
    std::string url;
    std::function<std::optional<std::string>()> outcome;
    std::function<void()> failed;
    double since = 0;  // steady seconds at the start
  };
  std::vector<Opening> openings;  // openers still running
};

State& state() { return runtime().get<State>(); }

double steadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double sample(const std::function<double()>& source) { return source ? source() : steadySeconds(); }

// ---------------------------------------------------------------------- URLs

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  // The prefix must be given in lower case, because just the text is folded. Folding covers ASCII
  // letters and does not depend on the locale.
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

// http(s)://host..., with no spaces or control characters (never valid in a URL).
bool isWebURL(std::string_view url) {
  size_t rest = startsWithNoCase(url, "https://") ? 8 : startsWithNoCase(url, "http://") ? 7 : 0;
  if (rest == 0 || rest >= url.size() || url[rest] == '/') return false;
  // Read as unsigned, since bytes of 0x80 and above could otherwise be negative and fail the
  // control character test.
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7f) return false;
  return true;
}

// Keeps a refused URL from breaking the log line it is quoted in.
std::string printable(std::string_view text) {
  // Capped at 200 bytes so that a huge argument cannot flood the log.
  std::string out(text.substr(0, 200));
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  return out;
}

// ---------------------------------------------------------------------- dates

struct Cursor {
  std::string_view s;
  size_t i = 0;
  bool done() const { return i == s.size(); }
  bool peek(char c) const { return i < s.size() && s[i] == c; }
  bool lit(char c) {
    if (!peek(c)) return false;
    ++i;
    return true;
  }
  bool digit() const { return i < s.size() && s[i] >= '0' && s[i] <= '9'; }
  // Reads exactly width digits: "7-" fails for width 2. After a failure the cursor stands past the
  // digits already taken, so the caller must give up, not try another form.
  bool number(int width, int& out) {
    out = 0;
    for (int k = 0; k < width; ++k, ++i) {
      if (!digit()) return false;
      out = out * 10 + (s[i] - '0');
    }
    return true;
  }
};

// Local is the zone when the text has no suffix. offsetSeconds is positive east of UTC and stays 0
// for the other zones, so it can be subtracted for Utc as well.
struct Fields {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  long nanos = 0;
  int fractionDigits = 0;
  enum class Zone { Local, Utc, Offset } zone = Zone::Local;
  int offsetSeconds = 0;
};

// The years a time may name: the clock counts nanoseconds in 64 bits (1677-09-21 to
// 2262-04-11), and a run started on the last day allowed still has months to go.
constexpr int kFirstYear = 1678;
constexpr int kLastYear = 2261;
// A stored time may name any instant the clock holds: a run started on the last day
// allowed saves times in 2262, and a zone west of UTC writes 1678's first hours as 1677.
constexpr int kFirstStoredYear = 1677;
constexpr int kLastStoredYear = 2262;
constexpr long long kNanosPerSecond = 1000000000LL;

bool readFraction(Cursor& c, Fields& f, std::string& why) {
  if (!c.lit('.')) return true;
  // The weight of the first digit in nanoseconds; ".25" adds 2 * 100000000 and 5 * 10000000,
  // giving 250000000 whatever the number of digits written.
  long scale = 100000000;
  while (c.digit()) {
    // Counted before the digit is used, because the weight has dropped to 0 after the ninth and a
    // tenth would vanish silently.
    if (++f.fractionDigits > 9) return why = "more than 9 fraction digits (the clock counts nanoseconds)", false;
    f.nanos += (c.s[c.i++] - '0') * scale;
    scale /= 10;
  }
  if (f.fractionDigits == 0) return why = "a \".\" without fraction digits after it", false;
  return true;
}

bool readZone(Cursor& c, Fields& f, std::string& why) {
  if (c.lit('Z')) {
    f.zone = Fields::Zone::Utc;
    return true;
  }
  if (c.peek('z')) return why = "UTC is written with a capital \"Z\"", false;
  // No suffix is valid and leaves the zone Local.
  if (!c.peek('+') && !c.peek('-')) return true;
  size_t start = c.i;
  int sign = c.s[c.i++] == '-' ? -1 : 1;
  int h = 0, m = 0;
  if (!c.number(2, h)) return why = "an offset is written +HH:MM or -HH:MM", false;
  if (!c.lit(':')) {
    return why = "an offset is written +HH:MM or -HH:MM, with a colon (\"" + std::string(c.s.substr(start)) +
                 "\" has none)",
           false;
  }
  if (!c.number(2, m)) return why = "an offset is written +HH:MM or -HH:MM", false;
  if (h > 23 || m > 59)
    return why = "the offset \"" + std::string(c.s.substr(start, 6)) + "\" is past 23:59", false;
  f.zone = Fields::Zone::Offset;
  // The sign covers hours and minutes alike: "-05:30" gives -(18000 + 1800) = -19800.
  f.offsetSeconds = sign * (h * 3600 + m * 60);
  return true;
}

std::optional<Fields> readFields(std::string_view text, std::string* whyOut = nullptr, int firstYear = kFirstYear,
                                 int lastYear = kLastYear) {
  Cursor c{text};
  Fields f;
  std::string why;
  auto refuse = [&](std::string reason) -> std::optional<Fields> {
    if (whyOut) *whyOut = std::move(reason);
    return std::nullopt;
  };
  bool shape = c.number(4, f.year) && c.lit('-') && c.number(2, f.month) && c.lit('-') && c.number(2, f.day) &&
               c.lit('T') && c.number(2, f.hour) && c.lit(':') && c.number(2, f.minute) && c.lit(':') &&
               c.number(2, f.second);
  if (!shape) return refuse("not of the form YYYY-MM-DDTHH:MM:SS");
  if (!readFraction(c, f, why) || !readZone(c, f, why)) return refuse(why);
  if (!c.done()) return refuse("unexpected \"" + std::string(text.substr(c.i, 20)) + "\" after the time");
  if (f.second == 60) return refuse("a leap second (:60) is not a time the clock can hold");
  if (f.hour > 23 || f.minute > 59 || f.second > 59) return refuse("hours run to 23, minutes and seconds to 59");
  using namespace std::chrono;
  year_month_day ymd{year{f.year}, month{unsigned(f.month)}, day{unsigned(f.day)}};
  if (!ymd.ok()) return refuse("there is no such date");
  if (f.year < firstYear || f.year > lastYear)
    return refuse("the year " + std::to_string(f.year) + " is outside " + std::to_string(firstYear) + " to " +
                  std::to_string(lastYear));
  return f;
}

// Seconds since the epoch of the fields read as a UTC wall time.
long long wallSeconds(const Fields& f) {
  using namespace std::chrono;
  sys_days d{year_month_day{year{f.year}, month{unsigned(f.month)}, day{unsigned(f.day)}}};
  // Whole days plus the time of day: 1970-01-02T01:00:00 gives 86400 + 3600 = 90000.
  return d.time_since_epoch().count() * 86400LL + f.hour * 3600LL + f.minute * 60LL + f.second;
}

std::optional<long long> localWallToEpoch(const Fields& f) {
  std::tm tm{};
  // std::tm counts years from 1900 and months from 0.
  tm.tm_year = f.year - 1900;
  tm.tm_mon = f.month - 1;
  tm.tm_mday = f.day;
  tm.tm_hour = f.hour;
  tm.tm_min = f.minute;
  tm.tm_sec = f.second;
  tm.tm_isdst = -1;  // let the zone rules decide
  tm.tm_wday = -1;   // mktime sets it on success; -1 is also a valid time
  std::time_t t = std::mktime(&tm);
  if (t == std::time_t(-1) && tm.tm_wday == -1) return std::nullopt;
  return static_cast<long long>(t);
}

std::optional<TimePoint> toTimePoint(const Fields& f) {
  std::optional<long long> epoch;
  if (f.zone == Fields::Zone::Local)
    epoch = localWallToEpoch(f);
  else
    epoch = wallSeconds(f) - f.offsetSeconds;
  if (!epoch) return std::nullopt;
  // Exactly the instants 64 bits of nanoseconds hold (1677-09-21T00:12:43.145224192Z to
  // 2262-04-11T23:47:16.854775807Z). The clock's first second is negative, so borrow one.
  long long secs = *epoch, nanos = f.nanos, count = 0;
  if (secs < 0 && nanos > 0) secs += 1, nanos -= kNanosPerSecond;
  if (__builtin_mul_overflow(secs, kNanosPerSecond, &count) || __builtin_add_overflow(count, nanos, &count))
    return std::nullopt;
  return TimePoint{TimePoint::duration{count}};
}

// t plus a span of seconds, held at the clock's first or last instant rather than wrapping.
TimePoint advanced(TimePoint t, double seconds) {
  double nanos = seconds * double(kNanosPerSecond);
  if (std::isnan(nanos)) return t;
  constexpr double kTwo63 = 9223372036854775808.0;
  if (nanos >= kTwo63) return TimePoint::max();
  if (nanos < -kTwo63) return TimePoint::min();
  long long step = static_cast<long long>(nanos), count = 0;  // toward zero, as duration_cast
  if (__builtin_add_overflow(t.time_since_epoch().count(), step, &count))
    return step > 0 ? TimePoint::max() : TimePoint::min();
  return TimePoint{TimePoint::duration{count}};
}

}  // namespace

// ---------------------------------------------------------------- public API

bool internetReachable() {
  {
    eng::assertMainThread("device::internetReachable");
    if (state().reachableOverride) return *state().reachableOverride;
  }
  return platformReachable().value_or(false);  // no platform: no network it knows of
}

void setReachableOverride(std::optional<bool> reachable) {
  eng::assertMainThread("device::setReachableOverride");
  state().reachableOverride = reachable;
}

bool openURL(const std::string& url, std::function<void()> failedLater) {
  if (!isWebURL(url)) {
    log::error("openURL refused (only http and https links open): " + printable(url));
    return false;
  }
  eng::assertMainThread("device::openURL");
  if (state().headless) {
    state().opened.push_back(url);
    log::info("open URL " + url);
    return true;
  }
  URLOpening opening = platformOpenURL(url);
  if (!opening.started) {
    log::error("openURL failed for " + url + ": " + opening.why);
    return false;
  }
  if (opening.outcome)
    state().openings.push_back({url, std::move(opening.outcome), std::move(failedLater), steadySeconds()});
  return true;
}

size_t pollURLOpenings() {
  eng::assertMainThread("device::pollURLOpenings");
  auto& list = state().openings;
  if (list.empty()) return 0;
  std::vector<State::Opening> failed;
  double now = steadySeconds();
  for (size_t i = 0; i < list.size();) {
    std::optional<std::string> outcome = list[i].outcome();
    if (!outcome) {
      ++i;
      continue;
    }
    // Past the check's time the opener is only being reaped: it opened the link.
    if (!outcome->empty() && now - list[i].since <= kURLCheckSeconds) {
      log::error("openURL failed for " + list[i].url + ": " + *outcome);
      failed.push_back(std::move(list[i]));
    }
    list.erase(list.begin() + std::ptrdiff_t(i));
  }
  size_t running = list.size();
  for (State::Opening& f : failed)  // a callback may open another link
    if (f.failed) f.failed();
  return running;
}

void setHeadless(bool on) {
  eng::assertMainThread("device::setHeadless");
  state().headless = on;
}

bool headless() {
  eng::assertMainThread("device::headless");
  return state().headless;
}

// Refers to the live list: later headless openings show up in it, and clearOpenedURLs() empties it
// under the holder.
const std::vector<std::string>& openedURLs() { return state().opened; }

void clearOpenedURLs() {
  eng::assertMainThread("device::clearOpenedURLs");
  state().opened.clear();
}

const std::string& applicationIdentifier() { return state().appId; }

void setApplicationIdentifier(std::string id) {
  eng::assertMainThread("device::setApplicationIdentifier");
  state().appId = std::move(id);
}

void quit() {
  std::function<void()> handler;
  {
    eng::assertMainThread("device::quit");
    // Set before the handler runs, so code called from it already sees the request. With no
    // handler the flag is the whole effect, and it stays until clearQuitRequest().
    state().quitRequested = true;
    // A copy, so a handler that calls setQuitHandler() does not destroy the function being run.
    handler = state().quitHandler;
  }
  log::info("quit requested");
  if (handler) handler();  // outside the lock: the handler may call back in
}

void setQuitHandler(std::function<void()> handler) {
  eng::assertMainThread("device::setQuitHandler");
  state().quitHandler = std::move(handler);
}

bool quitRequested() {
  eng::assertMainThread("device::quitRequested");
  return state().quitRequested;
}

void clearQuitRequest() {
  eng::assertMainThread("device::clearQuitRequest");
  state().quitRequested = false;
}

TimePoint now() {
  std::function<double()> source;
  TimePoint anchor;
  double base = 0;
  {
    eng::assertMainThread("device::now");
    if (!state().anchor) return Clock::now();
    source = state().elapsed;
    anchor = *state().anchor;
    base = state().anchorElapsed;
  }
  // The source is called unlocked: it may itself read engine state.
  return advanced(anchor, sample(source) - base);
}

void startClockAt(TimePoint t) {
  std::function<double()> source;
  {
    eng::assertMainThread("device::startClockAt");
    source = state().elapsed;
  }
  // Subtracted from later readings, so the source need not start at 0: with 12.5 here and 15
  // later, now() gives t plus 2.5 seconds.
  double base = sample(source);
  eng::assertMainThread("device::startClockAt");
  state().anchor = t;
  state().anchorElapsed = base;
}

void setElapsedSource(std::function<double()> secondsSinceStart) {
  // Must be read while the old source is still in place; base then comes from the new one, and the
  // pair lets the anchored clock carry on from the same instant.
  TimePoint current = now();
  double base = sample(secondsSinceStart);
  eng::assertMainThread("device::setElapsedSource");
  state().elapsed = std::move(secondsSinceStart);
  if (state().anchor) {  // re-anchor so the clock does not jump
    state().anchor = current;
    state().anchorElapsed = base;
  }
}

void useRealClock() {
  eng::assertMainThread("device::useRealClock");
  state().anchor.reset();
  // A later startClockAt() therefore runs on the steady clock unless a source is set again.
  state().elapsed = nullptr;
}

std::optional<TimePoint> parseIso8601(std::string_view text, std::string* why) {
  std::optional<Fields> f = readFields(text, why);
  if (!f) return std::nullopt;
  std::optional<TimePoint> t = toTimePoint(*f);
  // readFields() has already given its own reason for malformed text, so this covers a failed
  // conversion.
  if (!t && why) *why = "the local time does not exist or cannot be held";
  return t;
}

std::optional<TimePoint> parseRoundTrip(std::string_view text) {
  std::optional<Fields> f = readFields(text, nullptr, kFirstStoredYear, kLastStoredYear);
  if (!f || f->fractionDigits != 7) return std::nullopt;
  return toTimePoint(*f);
}

std::string formatRoundTrip(TimePoint t) {
  // Whole seconds (floored) and the 100-ns ticks after them, without leaving 64 bits at
  // the clock's first instant.
  long long count = t.time_since_epoch().count();
  long long secs = count / kNanosPerSecond, rest = count % kNanosPerSecond;
  if (rest < 0) secs -= 1, rest += kNanosPerSecond;
  long long ticks = rest / 100;
  std::time_t whole = static_cast<std::time_t>(secs);
  std::tm lt{};
  if (!localtime_r(&whole, &lt)) log::error("localTime: time out of range");
  long long offsetMinutes = (lt.tm_gmtoff / 60) % (24 * 60);  // zones stay within a day
  // An offset of whole minutes and seconds (local mean time before standard zones): the
  // text carries the minutes only, so its wall time is the instant plus those, and it
  // reads back to the same instant.
  if (lt.tm_gmtoff % 60 != 0) {
    std::time_t shifted = static_cast<std::time_t>(secs + offsetMinutes * 60);
    gmtime_r(&shifted, &lt);
  }
  char sign = offsetMinutes < 0 ? '-' : '+';
  if (offsetMinutes < 0) offsetMinutes = -offsetMinutes;
  char buf[128];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%07lld%c%02lld:%02lld", lt.tm_year + 1900,
                lt.tm_mon + 1, lt.tm_mday, lt.tm_hour, lt.tm_min, lt.tm_sec, ticks, sign, offsetMinutes / 60,
                offsetMinutes % 60);
  return buf;
}

std::tm localTime(TimePoint t) {
  // Rounds down, not towards zero, so half a second before the epoch belongs to second -1.
  std::time_t secs = static_cast<std::time_t>(
      std::chrono::floor<std::chrono::seconds>(t).time_since_epoch().count());
  std::tm out{};
  if (!localtime_r(&secs, &out)) log::error("localTime: time out of range");
  return out;
}

// Taken at t itself, so it includes daylight saving time when that applies then; east of UTC is
// positive.
std::chrono::seconds utcOffset(TimePoint t) { return std::chrono::seconds{localTime(t).tm_gmtoff}; }

}  // namespace eng::device
