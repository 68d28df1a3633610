// Device services: network reachability, URL opening, the application id,
// quitting, and the local clock (injectable so headless runs are reproducible).
//
//   Reachability ... internetReachable, setReachableOverride
//   URLs ........... openURL, pollURLOpenings, setHeadless, openedURLs
//   Application .... applicationIdentifier, quit, setQuitHandler
//   Clock .......... now, startClockAt, setElapsedSource, useRealClock
//   Dates .......... parseIso8601, formatRoundTrip, parseRoundTrip, localTime
#pragma once
#include <chrono>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng::device {

using Clock = std::chrono::system_clock;
// Nanoseconds in 64 bits with every standard library (libc++'s system clock, the browser
// build's, counts microseconds): the same instants and limits in both builds.
using TimePoint = std::chrono::time_point<Clock, std::chrono::nanoseconds>;

// True when a non-loopback interface is up and running with a routable
// IPv4 or IPv6 address. The override (tests) wins while it is set.
bool internetReachable();
void setReachableOverride(std::optional<bool> reachable);

// Opens an http/https URL in the system browser; other schemes are refused.
// Headless mode opens nothing: it logs and records the URL instead.
// False (with an error line) when it could not be started. An opener that fails later (a
// program that exits with an error within kURLCheckSeconds) logs one error line and calls
// failedLater, from pollURLOpenings on the main thread.
bool openURL(const std::string& url, std::function<void()> failedLater = nullptr);
// Asks the openers still running how they went; never waits. Engine::frame calls it.
// How many still run.
size_t pollURLOpenings();
// How long an opener's failure still counts as the link's: one still running after this
// (a browser that the opener runs in its place) opened it.
constexpr double kURLCheckSeconds = 10;
void setHeadless(bool headless);
bool headless();
const std::vector<std::string>& openedURLs();  // recorded in headless mode
void clearOpenedURLs();

const std::string& applicationIdentifier();
void setApplicationIdentifier(std::string id);

// quit() marks the request and calls the handler the engine installed.
void quit();
void setQuitHandler(std::function<void()> handler);
bool quitRequested();
void clearQuitRequest();

// The local clock. By default the real clock; after startClockAt(t) it
// reads t plus the seconds the elapsed source has advanced since the call,
// held at the clock's first or last instant rather than wrapping past it.
TimePoint now();
void startClockAt(TimePoint t);
// A monotonic source of seconds (any origin). Swapping it keeps now() continuous.
// An empty function restores the steady clock.
void setElapsedSource(std::function<double()> secondsSinceStart);
void useRealClock();

// "2026-12-22T08:30:00" with optional fractional seconds and an optional
// "Z" or "+HH:MM"/"-HH:MM" offset; without an offset the time is local.
// Years 1678 to 2261: the clock (nanoseconds in 64 bits) holds them for a run of months.
// why receives what is wrong with a refused text.
std::optional<TimePoint> parseIso8601(std::string_view text, std::string* why = nullptr);

// Round-trip text of a local time: "2026-12-22T08:30:00.1234567+01:00"
// (seven fractional digits, the local UTC offset). The stored date format.
std::string formatRoundTrip(TimePoint t);
// Reads exactly the round-trip shape (seven fractional digits; "Z", an
// offset or none) back to the same instant, to 100 ns: every instant the clock
// holds (1677-09-21 to 2262-04-11), so whatever formatRoundTrip wrote reads back.
std::optional<TimePoint> parseRoundTrip(std::string_view text);

// Thread-safe local broken-down time, and the local UTC offset at t.
std::tm localTime(TimePoint t);
std::chrono::seconds utcOffset(TimePoint t);

}  // namespace eng::device
