// Scene changes, headless and in process: for every scene of the build list, the frame that
// loads it (the old scene's frame, its teardown, the new scene's build and awake) and the new
// scene's first frame, routed into from the loading scene as the game does. The files are
// parsed first, as the game parses them on a worker after its first frame. The first round
// is the process's first load of each scene (prefab templates and sound checks are made
// then); the later rounds show what is kept between loads. Wall and thread CPU time (the CPU time is steadier on a loaded machine); a 60 Hz
// frame has 16.7 ms, and the claw scene's load has a goal of 4 ms.
// usage: scene_load_bench [--rounds N]
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/device.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/scene_io.h"
#include "engine/runtime.h"
#include "sdk/sdk.h"

namespace {
namespace fs = std::filesystem;

double threadMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}
double wallMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}
double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

struct Timing {
  double wall = 0, cpu = 0;
};
template <class F>
Timing timed(F&& f) {
  double w = wallMs(), c = threadMs();
  f();
  return {wallMs() - w, threadMs() - c};
}

}  // namespace

int main(int argc, char** argv) {
  eng::Runtime runtime;
  int rounds = 15;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--rounds" && i + 1 < argc) rounds = std::max(2, std::atoi(argv[++i]));
    else {
      std::fprintf(stderr, "usage: scene_load_bench [--rounds N]\n");
      return 2;
    }
  }
  fs::path dir = fs::temp_directory_path() / ("clawhatch-scene-load-" + std::to_string(getpid()));
  fs::create_directories(dir);
  sdk::setDataDir(dir.string());
  // Offline (as --offline): no advert freezes the scenes between the timed loads.
  eng::device::setReachableOverride(false);
  sdk::setTestSettings(R"({"simulate": {"appOpen": {"fillRate": 0}, "interstitial": {"fillRate": 0},
      "rewarded": {"fillRate": 0}, "loadingInterstitial": {"fillRate": 0}, "banner": {"fillRate": 0},
      "mrec": {"fillRate": 0}}})");
  eng::log::setStderr(false);
  eng::Engine e;
  e.setHeadless(true);
  e.random().setSeed(7);
  eng::device::setHeadless(true);
  eng::device::setElapsedSource([&e] { return e.time().realTime; });
  eng::prefs().open((dir / "prefs.sqlite").string());
  std::string error;
  if (!eng::readBuildList(e, &error)) return std::printf("%s\n", error.c_str()), 1;
  const auto& list = e.buildList();
  int loading = e.sceneIndex("Loading");
  if (loading < 0) loading = 0;
  if (auto err = e.loadSceneNow(std::to_string(loading))) return std::printf("%s\n", err->message.c_str()), 1;
  for (int i = 0; i < 30; ++i) e.frame(1 / 60.f);
  eng::keepParsed(eng::loadableFiles(e));  // as the game does on a worker after its first frame

  struct Row {
    Timing first, firstFrame;
    std::vector<double> wall, cpu, frameWall, frameCpu;
  };
  std::vector<Row> rows(list.size());
  for (int r = 0; r < rounds; ++r)
    for (size_t i = 0; i < list.size(); ++i) {
      // From the loading scene, as every route goes; the loading scene itself from the menu.
      int from = int(i) == loading ? e.sceneIndex("MainMenu") : loading;
      if (from >= 0) {
        e.loadScene(from);
        for (int k = 0; k < 10; ++k) e.frame(1 / 60.f);
      }
      e.loadScene(int(i));
      Timing load = timed([&] { e.frame(1 / 60.f); });
      Timing next = timed([&] { e.frame(1 / 60.f); });
      if (e.fatalError()) return std::printf("%s\n", e.fatalError()->message.c_str()), 1;
      if (!e.activeScene() || e.activeScene()->buildIndex != int(i))
        return std::printf("scene %s did not load\n", list[i].name.c_str()), 1;
      for (int k = 0; k < 5; ++k) e.frame(1 / 60.f);
      Row& row = rows[i];
      if (r == 0) {
        row.first = load, row.firstFrame = next;
        continue;
      }
      row.wall.push_back(load.wall), row.cpu.push_back(load.cpu);
      row.frameWall.push_back(next.wall), row.frameCpu.push_back(next.cpu);
    }
  std::printf("%-22s %-26s %-30s %s\n", "scene", "first load: wall / CPU ms", "later loads (median): wall / CPU",
              "its first frame: wall / CPU");
  for (size_t i = 0; i < list.size(); ++i) {
    const Row& row = rows[i];
    std::printf("%-22s %9.2f / %-14.2f %11.2f / %-16.2f %9.2f / %.2f\n", list[i].name.c_str(), row.first.wall,
                row.first.cpu, median(row.wall), median(row.cpu), median(row.frameWall), median(row.frameCpu));
  }
  int claw = e.sceneIndex("ClawMachine");
  if (claw >= 0) {
    const Row& row = rows[size_t(claw)];
    double worst = std::max(median(row.cpu), median(row.wall));
    std::printf("claw scene load when routing into it: %.2f ms wall, %.2f ms CPU (goal <= 4.00) %s; with its first "
                "frame %.2f ms (a 60 Hz frame: 16.67) %s\n",
                median(row.wall), median(row.cpu), worst <= 4 ? "ok" : "OVER", median(row.wall) + median(row.frameWall),
                median(row.wall) + median(row.frameWall) <= 1000 / 60.0 ? "no dropped frame" : "DROPPED FRAME");
  }
  eng::device::setElapsedSource(nullptr);
  eng::prefs().close();
  fs::remove_all(dir);
  return 0;
}
