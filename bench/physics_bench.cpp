// The physics bridge against bare Box2D: a machine of 16 eggs resting on a floor between
// walls, as a headless engine frame (1/60 s, so 0.83 physics steps on average) and as a
// bare b2World::Step of the very same world. Prints both and the cost per step of the
// bridge relative to Box2D at the end.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/runtime.h"

namespace {
using namespace eng;

// Walks ten points 36 degrees apart, counter-clockwise, and narrows x by 0.85 where y is positive,
// which makes the top slimmer. Point 1 lands near (0.31, 0.32), its mirror below, point 9, near
// (0.36, -0.32).
std::vector<Vec2> eggOutline() {
  std::vector<Vec2> pts;
  for (int i = 0; i < 10; ++i) {
    float a = 2 * kPi * float(i) / 10;
    float y = 0.55f * std::sin(a);
    pts.push_back({0.45f * std::cos(a) * (y > 0 ? 0.85f : 1.f), y});
  }
  return pts;
}

void wall(Engine& e, const char* name, Vec2 at, Vec2 size) {
  GameObject* o = e.createObject(name);
  o->setPosition({at.x, at.y, 0});
  o->add<BoxCollider2D>()->setSize(size);
}

// Eggs drop in one by one as the game's batch does, then settle.
void buildMachine(Engine& e, bool sleeping, bool claw) {
  // The fixed seed gives every variant the same egg positions, so engineFrame and box2dStep can be
  // compared. The braces below evaluate left to right, so x is always drawn before y.
  e.random().setSeed(11);
  e.subsystem<PhysicsWorld>().setAllowSleeping(sleeping);
  wall(e, "table", {0, -3.5f}, {7, 1});
  wall(e, "left", {-3.5f, 0}, {1, 8});
  wall(e, "right", {3.5f, 0}, {1, 8});
  for (int i = 0; i < 16; ++i) {
    GameObject* o = e.createObject("egg");
    o->setPosition({e.random().range(-2.8f, 2.6f), e.random().range(-2.51f, 0.5f), 0});
    o->add<PolygonCollider2D>()->setPoints(eggOutline());
    o->add<Rigidbody2D>();
    // Eleven frames, about 0.18 s, let an egg fall before the next one appears.
    for (int f = 0; f < 11; ++f) e.frame(1 / 60.f);
  }
  if (claw) {
    GameObject* c = e.createObject("ClawMachine");
    c->setPosition({-2, 2.5f, 0});
    auto* rb = c->add<Rigidbody2D>();
    rb->setBodyType(BodyType2D::Kinematic);
    for (float side : {-1.f, 1.f}) {
      GameObject* jaw = e.createObject(side < 0 ? "left-part" : "right-part", c);
      jaw->setLocalPosition({0.5f * side, -0.3f, 0});
      // Multiplying x by side mirrors the jaw and also reverses its winding: the right one runs
      // clockwise, the left one counter-clockwise.
      jaw->add<PolygonCollider2D>()->setPoints({{0, 0}, {0.15f * side, 0}, {0.15f * side, -0.9f}, {0, -0.9f}});
    }
    GameObject* detector = e.createObject("detector", c);
    detector->setLocalPosition({0, -1.3f, 0});
    auto* box = detector->add<BoxCollider2D>();
    box->setSize({0.6f, 0.3f});
    box->setTrigger(true);
    rb->setVelocity({2, 0});
  }
  // Five simulated seconds, about 250 physics steps, run before the caller starts timing.
  for (int f = 0; f < 300; ++f) e.frame(1 / 60.f);
}

// Setup stays outside the timed loop. The claw is looked up by name, so the string must match the
// one in buildMachine.
void engineFrame(benchmark::State& state, bool sleeping, bool claw) {
  log::setStderr(false);
  Engine e;
  buildMachine(e, sleeping, claw);
  auto* rb = claw ? e.find("ClawMachine")->get<Rigidbody2D>() : nullptr;
  // Read after the build, so the warm-up steps don't count towards the average.
  long long steps = e.subsystem<PhysicsWorld>().stepCount();
  long long frames = 0;
  for (auto _ : state) {
    e.frame(1 / 60.f);
    // The claw sweeps back and forth over the eggs, its sensor armed.
    if (rb && ++frames % 90 == 0) rb->setVelocity(rb->velocity() * -1);
  }
  double perFrame = double(e.subsystem<PhysicsWorld>().stepCount() - steps) / double(state.iterations());
  state.counters["steps_per_frame"] = perFrame;
}

// Builds through the engine, then steps the native world directly, so the bodies match while the
// rest of the engine's frame is bypassed. The reference is valid only while the engine lives.
void box2dStep(benchmark::State& state, bool sleeping) {
  log::setStderr(false);
  Engine e;
  buildMachine(e, sleeping, false);
  b2World& w = e.subsystem<PhysicsWorld>().native();
  for (auto _ : state) w.Step(Time::kFixedStep, PhysicsWorld::kVelocityIterations, PhysicsWorld::kPositionIterations);
  state.counters["steps_per_frame"] = 1;
}

// The second argument names the variant, and printRatio looks it up as "engineFrame/resting". Keep
// the unit at microseconds, because Summary stores the adjusted time as it comes.
BENCHMARK_CAPTURE(engineFrame, resting, true, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(box2dStep, resting, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(engineFrame, awake, false, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(box2dStep, awake, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(engineFrame, claw_sweeping_awake, false, true)->Unit(benchmark::kMicrosecond);

// Keeps each run's time per iteration (µs) and its steps per iteration.
class Summary : public benchmark::ConsoleReporter {
 public:
  struct Result {
    double us = 0, steps = 1;
  };
  std::map<std::string, Result> results;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      // Repetitions share a name, so the last one wins; aggregates such as the mean carry a suffix
      // and get their own entry.
      Result& out = results[r.benchmark_name()];
      out.us = r.GetAdjustedRealTime();
      if (auto it = r.counters.find("steps_per_frame"); it != r.counters.end()) out.steps = it->second.value;
    }
    // The base call still prints the usual console table.
    ConsoleReporter::ReportRuns(runs);
  }
};

// Prints nothing if either half is absent, for instance after a benchmark filter.
void printRatio(const Summary& s, const char* variant) {
  auto frame = s.results.find(std::string("engineFrame/") + variant);
  auto bare = s.results.find(std::string("box2dStep/") + variant);
  if (frame == s.results.end() || bare == s.results.end()) return;
  // A frame averages less than one step, so its whole cost is scaled up: 10 us at 0.83 steps is
  // about 12 us per step, or 1.5x against a bare step of 8 us.
  double perStep = frame->second.us / std::max(frame->second.steps, 1e-9);
  std::printf("%-8s engine frame %.2f us (%.2f steps, %.3f%% of a 120 Hz frame); per step %.2f us; "
              "bare Box2D step %.2f us; bridge/Box2D per step %.2fx\n",
              variant, frame->second.us, frame->second.steps, frame->second.us / 8333.3 * 100, perStep,
              bare->second.us, perStep / bare->second.us);
}

}  // namespace

int main(int argc, char** argv) {
  eng::Runtime runtime;
  benchmark::Initialize(&argc, argv);
  // Initialize has already removed the flags it knows, so whatever remains is an error.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Summary summary;
  benchmark::RunSpecifiedBenchmarks(&summary);
  benchmark::Shutdown();
  printRatio(summary, "resting");
  printRatio(summary, "awake");
  return 0;
}
