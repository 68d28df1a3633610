// Device services: dates and the local clock, URL opening, quit, reachability.
#include "engine/device.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "engine/log.h"
#include "support/log_capture.h"
#include "support/stand_in_opener.h"

namespace {
namespace dev = eng::device;
using namespace std::chrono;

// Compares the device functions with instants worked out by plain calendar arithmetic, so a
// parsing mistake cannot hide in the expected value as well. The settings under test (zone, clock,
// headless mode, opened URLs, reachability, quit state) belong to the process and not to a test
// object. The fixture therefore sets UTC before a test and puts these settings back after it.
// Tests about local time then switch zones themselves, and tests about the clock feed it a number
// of elapsed seconds that they change by hand.
dev::TimePoint utc(int y, unsigned mo, unsigned d, int h, int mi, int s, nanoseconds extra = {}) {
  sys_days date{year{y} / month{mo} / day{d}};
  auto t = date + hours{h} + minutes{mi} + seconds{s} + extra;
  return dev::TimePoint{duration_cast<dev::TimePoint::duration>(t.time_since_epoch())};
}

using testing_support::LogCapture;

// Every test starts from the defaults and runs in a known time zone.
class Device : public ::testing::Test {
 protected:
  // The old zone is copied into a string because the pointer from getenv may stop being valid once
  // setenv replaces the value. With TZ unset, savedTz stays empty.
  void SetUp() override {
    if (const char* tz = std::getenv("TZ")) savedTz = tz;
    useZone("UTC");
  }
  void TearDown() override {
    if (savedTz)
      setenv("TZ", savedTz->c_str(), 1);
    else
      unsetenv("TZ");
    // Changing the variable alone is not enough: tzset makes the C library read it again, so the
    // tests that follow see the restored zone.
    tzset();
    dev::useRealClock();
    dev::setHeadless(false);
    dev::clearOpenedURLs();
    dev::setReachableOverride(std::nullopt);
    dev::setQuitHandler(nullptr);
    dev::clearQuitRequest();
  }
  static void useZone(const char* tz) {
    setenv("TZ", tz, 1);
    tzset();
  }
  // Empty means TZ was not set at all, which TearDown must tell apart from a value that was set,
  // since it then removes the variable.
  std::optional<std::string> savedTz;
};

TEST_F(Device, ParseIso8601) {
  const auto base = utc(2026, 12, 22, 8, 30, 0);
  // An offset is subtracted to reach UTC: 08:30 at +01:00 is 07:30, and 08:30 at -05:30 is 14:00.
  // Fraction digits count from the left, so .5 is 500 ms and .1234567 is 123456700 ns. With
  // -01:00, 23:30 on the last day of a year lands at 00:30 in the next year.
  const std::pair<const char*, dev::TimePoint> good[] = {
      {"2026-12-22T08:30:00", base},  // local, and the zone is UTC
      {"2026-12-22T08:30:00Z", base},
      {"2026-12-22T08:30:00+01:00", base - hours{1}},
      {"2026-12-22T08:30:00-05:30", base + hours{5} + minutes{30}},
      {"2026-12-22T08:30:00.5Z", base + milliseconds{500}},
      {"2026-12-22T08:30:00.1234567+00:00", base + nanoseconds{123456700}},
      {"2026-12-22T08:30:00.123456789Z", base + nanoseconds{123456789}},
      {"2026-12-31T23:30:00-01:00", utc(2027, 1, 1, 0, 30, 0)},
      {"2024-02-29T23:59:59Z", utc(2024, 2, 29, 23, 59, 59)},
      {"1969-12-31T23:59:59", utc(1969, 12, 31, 23, 59, 59)},  // mktime's -1 is a real time here
  };
  for (const auto& [text, want] : good) {
    SCOPED_TRACE(text);
    std::optional<dev::TimePoint> got = dev::parseIso8601(text);
    // ASSERT and not EXPECT, because the next line dereferences the optional.
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(*got, want);
  }
  // Near misses of the accepted form: a missing part, a wrong separator, a field just past its
  // range, a fraction with no digits or with ten, an incomplete offset, and text before or after
  // the date.
  const char* bad[] = {"",
                       "2026-12-22",
                       "2026-12-22 08:30:00",
                       "2026-12-22t08:30:00",
                       "26-12-22T08:30:00",
                       "2026-13-01T00:00:00",
                       "2026-02-29T00:00:00",
                       "2026-12-22T24:00:00",
                       "2026-12-22T08:60:00",
                       "2026-12-22T08:30:60",
                       "2026-12-22T08:30",
                       "2026-12-22T08:30:00.",
                       "2026-12-22T08:30:00.1234567890Z",
                       "2026-12-22T08:30:00+1:00",
                       "2026-12-22T08:30:00+01",
                       "2026-12-22T08:30:00+0100",
                       "2026-12-22T08:30:00Zjunk",
                       " 2026-12-22T08:30:00"};
  for (const char* text : bad) EXPECT_FALSE(dev::parseIso8601(text).has_value()) << text;
}

// The years the clock can hold for a whole run, and a refusal that says what is wrong.
TEST_F(Device, ParseIso8601RangeAndReasons) {
  // Signed 64-bit nanoseconds around 1970 run from late 1677 to April 2262, so 1678 and 2261 are
  // the outermost years that fit whole. The first refused entry below would still fit in the clock
  // by about a second, yet it is turned down for its year.
  EXPECT_EQ(dev::parseIso8601("2261-12-31T23:59:59.999999999Z"), utc(2261, 12, 31, 23, 59, 59, nanoseconds{999999999}));
  EXPECT_EQ(dev::parseIso8601("1678-01-01T00:00:00Z"), utc(1678, 1, 1, 0, 0, 0));
  const std::pair<const char*, const char*> refused[] = {
      {"2262-04-11T23:47:15Z", "the year 2262 is outside 1678 to 2261"},
      {"2262-01-01T00:00:00Z", "the year 2262 is outside 1678 to 2261"},
      {"1677-12-31T23:59:59Z", "the year 1677 is outside 1678 to 2261"},
      {"2016-12-31T23:59:60Z", "a leap second"},
      {"2026-12-22T08:30:00+24:00", "the offset \"+24:00\" is past 23:59"},
      {"2026-12-22T08:30:00+0100", "with a colon (\"+0100\" has none)"},
      {"2026-12-22T08:30:00z", "capital \"Z\""},
      {"2026-12-22T08:30:00.1234567890Z", "more than 9 fraction digits"},
      {"2026-02-30T08:30:00", "no such date"},
      {"2026-12-22 08:30:00", "not of the form YYYY-MM-DDTHH:MM:SS"},
  };
  for (const auto& [text, says] : refused) {
    std::string why;
    EXPECT_FALSE(dev::parseIso8601(text, &why)) << text;
    // Looks for a fragment, so the words around it may change while the reason itself must stay.
    EXPECT_NE(why.find(says), std::string::npos) << text << ": " << why;
  }
}

// A run that outlives the clock's range holds at its last instant instead of wrapping.
TEST_F(Device, StartedClockHoldsAtItsLastInstant) {
  double fake = 0;
  dev::setElapsedSource([&] { return fake; });
  dev::startClockAt(dev::TimePoint::max() - seconds{10});
  fake = 5;
  EXPECT_EQ(dev::now(), dev::TimePoint::max() - seconds{5});
  // In seconds this is more than 30,000 years, far past the roughly 292 years that 64-bit
  // nanoseconds reach on either side of 1970.
  fake = 1e12;
  EXPECT_EQ(dev::now(), dev::TimePoint::max());
}

// Every instant the --clock years allow plays on: a start before 1970 counts on like any other.
TEST_F(Device, StartedClockCountsOnAtEitherEndOfItsYears) {
  double fake = 0;
  dev::setElapsedSource([&] { return fake; });
  for (dev::TimePoint start : {utc(1678, 1, 1, 0, 0, 0), utc(1969, 12, 31, 23, 59, 30), utc(1970, 1, 1, 0, 0, 0),
                               utc(2261, 12, 31, 23, 59, 59)}) {
    fake = 0;
    dev::startClockAt(start);
    fake = 60;
    EXPECT_EQ(dev::now(), start + seconds{60}) << dev::formatRoundTrip(start);
    fake = 60 + 86400 * 90;
    EXPECT_EQ(dev::now(), start + seconds{60} + days{90}) << dev::formatRoundTrip(start);
  }
  // Held at the first instant too, should a source ever step back past it.
  dev::startClockAt(dev::TimePoint::min() + seconds{10});
  fake -= 5;
  EXPECT_EQ(dev::now(), dev::TimePoint::min() + seconds{5});
  fake -= 1e12;
  EXPECT_EQ(dev::now(), dev::TimePoint::min());
}

// Whatever the game writes reads back to the same instant: the clock's own first and last
// instants, years the --clock range does not name (a run on its last day saves in 2262, a zone
// west of UTC writes 1678's first hours as 1677), and zones of local mean time whose offsets
// carry seconds.
TEST_F(Device, EveryInstantTheClockHoldsReadsBack) {
  using Ticks = duration<long long, std::ratio<1, 10000000>>;
  const dev::TimePoint first = ceil<Ticks>(dev::TimePoint::min()), last = floor<Ticks>(dev::TimePoint::max());
  struct Case {
    const char* zone;
    dev::TimePoint at;
    const char* starts;  // the text's start
  } cases[] = {
      {"UTC", first, "1677-09-21T00:12:43.1452242+00:00"},
      {"UTC", last, "2262-04-11T23:47:16.8547758+00:00"},
      {"ABC+23:59", first, "1677-09-20T00:13:43.1452242-23:59"},
      {"ABC-23:59", last, "2262-04-12T23:46:16.8547758+23:59"},
      {"UTC", utc(2262, 1, 1, 0, 0, 10), "2262-01-01T00:00:10.0000000+00:00"},
      {"America/New_York", utc(1678, 1, 1, 2, 0, 0), "1677-12-31T21:"},
      {"UTC", utc(1969, 12, 31, 23, 59, 59, nanoseconds{999999900}), "1969-12-31T23:59:59.9999999+00:00"},
      {"Europe/Amsterdam", utc(1800, 6, 1, 12, 0, 0), "1800-06-01T12:19:00.0000000+00:19"},
      {"Europe/Dublin", utc(1800, 6, 1, 12, 0, 0), "1800-06-01T11:35:00.0000000-00:25"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.zone) + " " + c.starts);
    useZone(c.zone);
    std::string text = dev::formatRoundTrip(c.at);
    EXPECT_EQ(text.rfind(c.starts, 0), 0u) << text;
    EXPECT_EQ(dev::parseRoundTrip(text), c.at) << text;
  }
  // Past the clock's ends a stored text is still refused, not wrapped.
  useZone("UTC");
  EXPECT_FALSE(dev::parseRoundTrip("2262-04-11T23:47:16.8547759+00:00"));
  EXPECT_FALSE(dev::parseRoundTrip("1677-09-21T00:12:43.1452241+00:00"));
  EXPECT_FALSE(dev::parseRoundTrip("2263-01-01T00:00:00.0000000+00:00"));
  // The clock's very first nanosecond formats without leaving 64 bits.
  EXPECT_EQ(dev::formatRoundTrip(dev::TimePoint::min()), "1677-09-21T00:12:43.1452241+00:00");
}

TEST_F(Device, RoundTripFormatCarriesTheLocalOffsetOfThatInstant) {
  const auto t = utc(2026, 12, 22, 6, 30, 0, nanoseconds{123456789});
  // POSIX zone strings count hours west of Greenwich, so the signs look reversed: "XYZ-2" is two
  // hours ahead of UTC and "ABC+5:30" is behind it, turning 06:30 UTC into 01:00. The CET rule
  // gives +02:00 in July and +01:00 in January, which shows that the offset is taken for the
  // formatted instant and not for today.
  struct Case {
    const char* zone;
    dev::TimePoint at;
    const char* text;
  } cases[] = {
      {"UTC", t, "2026-12-22T06:30:00.1234567+00:00"},
      {"XYZ-2", t, "2026-12-22T08:30:00.1234567+02:00"},
      {"ABC+5:30", t, "2026-12-22T01:00:00.1234567-05:30"},
      {"CET-1CEST,M3.5.0,M10.5.0/3", utc(2026, 7, 1, 12, 0, 0), "2026-07-01T14:00:00.0000000+02:00"},
      {"CET-1CEST,M3.5.0,M10.5.0/3", utc(2026, 1, 1, 12, 0, 0), "2026-01-01T13:00:00.0000000+01:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zone);
    useZone(c.zone);
    std::string text = dev::formatRoundTrip(c.at);
    EXPECT_EQ(text, c.text);
    // Reads back to the same instant, to the 100 ns the format keeps.
    using Ticks = duration<long long, std::ratio<1, 10000000>>;
    // The ninth and eighth digits are cut off, not rounded: 123456789 ns comes back as 123456700
    // ns.
    EXPECT_EQ(dev::parseRoundTrip(text), floor<Ticks>(c.at));
    EXPECT_EQ(dev::parseIso8601(text), dev::parseRoundTrip(text));
  }
  useZone("XYZ-2");
  EXPECT_EQ(dev::localTime(t).tm_hour, 8);
  EXPECT_EQ(dev::utcOffset(t), hours{2});
  // Text without an offset is read as local time, so 08:30 in a zone two hours ahead is 06:30 UTC.
  EXPECT_EQ(dev::parseIso8601("2026-12-22T08:30:00"), utc(2026, 12, 22, 6, 30, 0));
  // The stored shape is exact: seven digits, as the format writes.
  EXPECT_FALSE(dev::parseRoundTrip("2026-12-22T08:30:00+02:00"));
  EXPECT_FALSE(dev::parseRoundTrip("2026-12-22T08:30:00.123456+02:00"));
  EXPECT_TRUE(dev::parseRoundTrip("2026-12-22T08:30:00.1234567Z"));
  // Instants the clock cannot hold are not read (rather than wrapping around).
  EXPECT_FALSE(dev::parseRoundTrip("0001-01-01T00:00:00.0000000+00:00"));
  EXPECT_FALSE(dev::parseRoundTrip("9999-12-31T23:59:59.9999999+00:00"));
  EXPECT_TRUE(dev::parseRoundTrip("2200-01-01T00:00:00.0000000+00:00"));
}

TEST_F(Device, StartedClockFollowsTheElapsedSource) {
  // Starts away from zero, so a clock that added the raw reading instead of the change since
  // startClockAt would be 100 s off.
  double fake = 100;
  dev::setElapsedSource([&] { return fake; });
  const auto start = utc(2026, 12, 22, 8, 30, 0);
  dev::startClockAt(start);
  EXPECT_EQ(dev::now(), start);
  fake += 90.5;
  EXPECT_EQ(dev::now(), start + milliseconds{90500});
  // Swapping sources keeps the clock where it was.
  double other = 5000;
  // The old source stands at 190.5 and the new one at 5000. Carrying the old base over would make
  // the clock jump by 4809.5 s, so a swap has to take a new base.
  dev::setElapsedSource([&] { return other; });
  EXPECT_EQ(dev::now(), start + milliseconds{90500});
  other += 1;
  EXPECT_EQ(dev::now(), start + milliseconds{91500});

  dev::useRealClock();
  // Two separate clock readings cannot match exactly, so a few seconds of difference are allowed.
  EXPECT_LT(abs(duration_cast<seconds>(dev::now() - system_clock::now()).count()), 5);
}

TEST_F(Device, OpenURLAcceptsOnlyWebLinksAndRecordsWhenHeadless) {
  dev::setHeadless(true);
  // The scheme matches in either case, a host must follow the slashes, and a space or line break
  // anywhere refuses the address.
  const std::pair<const char*, bool> cases[] = {
      {"https://play.example.com/store/apps/details?id=com.clawhatch", true},
      {"http://a", true},
      {"HTTPS://EXAMPLE.COM", true},
      {"ftp://example.com", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"market://details?id=x", false},
      {"", false},
      {"https://", false},
      {"https:///path", false},
      {"https://exa mple.com", false},
      {"https://example.com/\n; rm -rf ~", false},
  };
  std::vector<std::string> accepted;
  for (const auto& [url, ok] : cases) {
    SCOPED_TRACE(url);
    // Made anew for each address, so the count below means one line per call, accepted or refused.
    LogCapture log;
    EXPECT_EQ(dev::openURL(url), ok);
    ASSERT_EQ(log.lines().size(), 1u);
    if (ok) {
      accepted.push_back(url);
      EXPECT_EQ(log.lines()[0].first, eng::log::Level::Info);
      EXPECT_EQ(log.lines()[0].second, std::string("open URL ") + url);
    } else {
      EXPECT_EQ(log.lines()[0].first, eng::log::Level::Error);
      // The refused address with a line break in it must still give a single log line.
      EXPECT_EQ(log.lines()[0].second.find('\n'), std::string::npos);
    }
  }
  EXPECT_EQ(dev::openedURLs(), accepted);

  dev::setHeadless(false);  // refused before anything is opened
  EXPECT_FALSE(dev::openURL("mailto:someone@example.com"));
  EXPECT_EQ(dev::openedURLs(), accepted);
}

// On the desktop the link goes to xdg-open, found on PATH and run without a shell: one that
// is missing fails at once, one that exits with an error fails a few frames later (the frame
// never waits on it), and the link reaches it as one argument, byte for byte.
TEST_F(Device, OpenURLOnTheDesktopTellsWhenTheOpenerFails) {
  testing_support::StandInOpener opener;
  dev::setHeadless(false);
  const std::string url = "https://example.com/store?id=a&b=$(touch${IFS}x);c";
  // Polls as frames would until the opener has answered.
  auto settle = [&] {
    for (int i = 0; i < 1000 && dev::pollURLOpenings() > 0; ++i) usleep(10000);
  };
  {
    SCOPED_TRACE("no opener on PATH");
    LogCapture log;
    int failed = 0;
    EXPECT_FALSE(dev::openURL(url, [&] { ++failed; }));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].second.find("xdg-open is not on PATH"), std::string::npos) << log.lines()[0].second;
    EXPECT_EQ(failed, 0) << "a failure known at once is the caller's to show";
  }
  for (int status : {0, 4}) {
    SCOPED_TRACE(status);
    opener.exitWith(status);
    LogCapture log;
    int failed = 0;
    EXPECT_TRUE(dev::openURL(url, [&] { ++failed; }));
    settle();
    EXPECT_EQ(opener.folder().read("args"), "1|" + url);
    EXPECT_FALSE(std::filesystem::exists(opener.folder() / "x")) << "no shell read the link";
    EXPECT_EQ(failed, status == 0 ? 0 : 1);
    std::vector<std::string> errors;
    for (auto& [level, text] : log.lines())
      if (level == eng::log::Level::Error) errors.push_back(text);
    if (status == 0) {
      EXPECT_TRUE(errors.empty());
    } else {
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_EQ(errors[0], "openURL failed for " + url + ": xdg-open exited with status 4");
    }
  }
}

TEST_F(Device, QuitCallsTheEngineHook) {
  int calls = 0;
  dev::setQuitHandler([&] { ++calls; });
  EXPECT_FALSE(dev::quitRequested());
  // Both effects are checked: the request flag is set and the handler runs once.
  dev::quit();
  EXPECT_TRUE(dev::quitRequested());
  EXPECT_EQ(calls, 1);
  dev::setApplicationIdentifier("com.clawhatch.game");
  EXPECT_EQ(dev::applicationIdentifier(), "com.clawhatch.game");
}

TEST_F(Device, ReachabilityOverrideWinsOverTheInterfaceScan) {
  // Both answers are forced, so one of them must differ from what the machine's real network state
  // would give.
  dev::setReachableOverride(true);
  EXPECT_TRUE(dev::internetReachable());
  dev::setReachableOverride(false);
  EXPECT_FALSE(dev::internetReachable());
  dev::setReachableOverride(std::nullopt);
  LogCapture log;
  dev::internetReachable();  // the real scan: any answer, but no error on a normal machine
  EXPECT_TRUE(log.lines().empty());
}

}  // namespace
