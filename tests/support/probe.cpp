/*
 * Logs component life-cycle calls as "label:what" entries in one process-wide list, so tests can
 * check call order across several probes.
 */
#include "support/probe.h"

#include "engine/registry.h"
#include "support/test_components.h"

namespace testing_support {

std::vector<std::string>& events() {
  static std::vector<std::string> e;
  return e;
}

TEST_REGISTER_COMPONENT(Probe)

void Probe::describe(eng::Fields& f) {
  f.field("label", label);
  f.field("hits", hits);
  f.field("other", other);
  f.field("peer", peer);
  f.field("numbers", numbers);
  f.field("targets", targets);
  f.field("speed", speed);
  f.field("point", point);
  f.field("tint", tint);
  f.field("binding", binding);
  // Hit leaves an event as well as counting; Add changes only the count.
  f.op("Hit", [this] { ++hits; record("Hit"); });
  f.op("Add", std::function<void(int)>([this](int n) { hits += n; }));
}

void Probe::record(const char* what) { events().push_back(label + ":" + what); }
void Probe::awake() { record("awake"); }
void Probe::onEnable() { record("enable"); }
void Probe::start() { record("start"); }
void Probe::update() {
  // Back-to-back updates of one label collapse into one entry: A, A, A logs once, while A, B, A
  // logs three because the last entry differs each time.
  if (events().empty() || events().back() != label + ":update") record("update");
}
void Probe::onDisable() { record("disable"); }
void Probe::onDestroy() { record("destroy"); }
void Probe::onApplicationPause(bool paused) { record(paused ? "pause" : "resume"); }

}  // namespace testing_support
