// The generic base of the daily reward calendar: one registered instance per calendar type
// (kept across scene loads when isSingleton is set; later copies remove their whole object),
// and the calendar's own clock, read from the device's local clock at start, on resume and at
// every tick (so it keeps time while a full-screen advert stops the frames).
//
// Date-times are 100-ns ticks since 1970 UTC, so dates from year 1 on (the earliest a
// stored time can name) and differences between any two of them fit without overflow.
#pragma once
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "engine/component.h"
#include "engine/device.h"
#include "engine/engine.h"
#include "engine/first_instance.h"
#include "engine/handle.h"
#include "engine/per_engine.h"
#include "sdk/event.h"

namespace game {

using TimeSpan = std::chrono::duration<long long, std::ratio<1, 10000000>>;
using DateTime = std::chrono::time_point<std::chrono::system_clock, TimeSpan>;

// 0001-01-01T00:00:00Z, the earliest date the calendar represents.
inline constexpr DateTime kEarliestDate{TimeSpan{-621355968000000000LL}};

inline DateTime toDateTime(eng::device::TimePoint t) { return std::chrono::time_point_cast<TimeSpan>(t); }
// Held within the device clock's range (whole 100-ns ticks at either end), so a time the
// calendar writes always reads back.
inline eng::device::TimePoint toTimePoint(DateTime t) {
  constexpr long long kMostTicks = eng::device::TimePoint::max().time_since_epoch().count() / 100;
  long long ticks = std::clamp(t.time_since_epoch().count(), -kMostTicks, kMostTicks);
  return eng::device::TimePoint{eng::device::TimePoint::duration{ticks * 100}};
}

template <class T>
class DailyRewardsCore : public eng::Component {
 public:
  bool isSingleton = true;
  std::string errorMessage;     // nothing sets it
  bool isErrorConnect = false;  // nothing sets it
  DateTime now{};
  int maxRetries = 3;  // not used
  sdk::Event<bool, std::string> onInitialize;
  bool isInitialized = false;

  // The registered calendar; looks one up among the loaded scene objects, or makes one on a
  // new object, when none is registered.
  static T* instance() {
    if (T* t = registered().get()) return t;
    if (T* found = live()) return found;
    eng::Engine* e = eng::Engine::currentOrNull();
    if (!e) return nullptr;
    eng::GameObject* o = e->createObject(std::string(T::kTypeName) + " (made on first use)");
    T* made = o->add<T>();
    if (!registered()) registered().reset(made);
    return registered().get();
  }
  // The registered calendar, else one in the loaded scenes (registered then); never makes one.
  static T* live() {
    if (T* t = registered().get()) return t;
    eng::Engine* e = eng::Engine::currentOrNull();
    T* found = e ? e->findComponent<T>() : nullptr;
    if (!found || found->duplicate_) return nullptr;
    registered().reset(found);
    return found;
  }

  void InitializeDate() {
    now = toDateTime(eng::device::now());
    isInitialized = true;
  }
  void RefreshTime() { now = toDateTime(eng::device::now()); }
  // Brings the clock up to the device's.
  void TickTime() {
    if (isInitialized) RefreshTime();
  }
  // "HH:MM:SS" from the span's whole hours (a wait of a day or more reads 24 and up),
  // minutes and seconds.
  static std::string GetFormattedTime(TimeSpan span) {
    long long secs = std::chrono::duration_cast<std::chrono::seconds>(span).count();  // toward zero
    return two(secs / 3600) + ":" + two(secs / 60 % 60) + ":" + two(secs % 60);
  }

  void onApplicationPause(bool paused) override {
    if (!paused) RefreshTime();
  }

  // A later copy that is removing itself: it takes no part in anything.
  bool duplicate() const { return duplicate_; }

 protected:
  void describeCore(eng::Fields& f) {
    f.field("isSingleton", isSingleton);
    f.field("errorMessage", errorMessage);
    f.field("isErrorConnect", isErrorConnect);
    f.field("maxRetries", maxRetries);
  }
  // The single-instance rule.
  void awake() override { duplicate_ = !eng::keepFirstInstance(static_cast<T&>(*this), registered(), {.acrossLoads = isSingleton}); }

  bool duplicate_ = false;

 private:
  static eng::Ref<T>& registered() {
    static const eng::Single<T> r;
    return r.ref();
  }
  static std::string two(long long v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, v < 0 ? "-%02lld" : "%02lld", v < 0 ? -v : v);
    return buf;
  }
};

}  // namespace game
