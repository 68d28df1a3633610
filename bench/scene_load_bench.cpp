// Scene changes as the player meets them: the game in a window (run it under xvfb-run -a;
// Mesa's software GL there), started as the game starts (its parse worker after the first
// frame, nothing parsed ahead by the bench), paced at 60 Hz, routed through the loading scene
// into every scene of the build list in turn (the start-up scene leads to the main menu by
// itself). Every frame's main-thread CPU and wall time are taken around the whole step
// (update, drawing, present); for each change the longest frame from two frames before it
// to half a second after it is kept. Two processes: one on an empty data folder (the
// first start: every picture rasterised), one on the folder it left (a later start: the
// raster cache warm); within each, the first visit of a scene and the later ones apart.
// The goal of every change: no frame over 16.7 ms of main-thread CPU (a 60 Hz frame).
// usage: scene_load_bench [--rounds N] [--binary-dir DIR]
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "game/frontend/flow.h"

extern char** environ;

namespace {
namespace fs = std::filesystem;

constexpr double kGoalMs = 1000 / 60.0;
constexpr int kBefore = 2, kAfter = 30;  // frames around a change that count as its own

double clockMs(clockid_t id) {
  timespec t{};
  clock_gettime(id, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

struct Frame {
  double cpu = 0, wall = 0;
  std::string scene;
};

// One session in this process: every scene visited `rounds` times; prints one line a change
// ("change FROM TO VISIT CPU WALL") for the parent.
int child(const std::string& dataDir, int rounds) {
  eng::Runtime runtime;
  app::installLayers();
  eng::log::setStderr(false);
  app::Options o;
  o.dataDir = dataDir;
  o.seed = 7;
  o.offline = true;  // no advert covers a scene between changes
  o.logLevel = "error";
  app::Session session(o);
  if (std::optional<int> failed = session.start()) return *failed;
  std::vector<Frame> frames;
  auto step = [&]() -> bool {
    double w = clockMs(CLOCK_MONOTONIC), c = clockMs(CLOCK_THREAD_CPUTIME_ID);
    std::optional<int> status = session.step();
    Frame f{clockMs(CLOCK_THREAD_CPUTIME_ID) - c, clockMs(CLOCK_MONOTONIC) - w, {}};
    if (status) return std::fprintf(stderr, "the game stopped with status %d\n", *status), false;
    const eng::Scene* s = eng::engine().activeScene();
    f.scene = s ? s->name : "-";
    frames.push_back(std::move(f));
    session.pace();
    return true;
  };
  auto run = [&](int n) {
    for (int i = 0; i < n; ++i)
      if (!step()) return false;
    return true;
  };
  // Until a scene is up a while after arriving in it; routes take the loading scene's 4 s.
  auto arrive = [&](const std::string& name) {
    for (int i = 0; i < 60 * 12; ++i) {
      if (!step()) return false;
      if (frames.back().scene == name) return run(60);
    }
    std::fprintf(stderr, "scene %s did not come (the game is in %s)\n", name.c_str(), frames.back().scene.c_str());
    return false;
  };
  eng::Engine& e = eng::engine();
  std::vector<std::string> names;
  for (const eng::SceneEntry& s : e.buildList()) names.push_back(s.name);
  if (!arrive("MainMenu")) return 1;
  for (int r = 0; r < rounds; ++r)
    for (size_t i = 0; i < names.size(); ++i) {
      if (int(i) == game::flow::kLoadingScene) {
        // The loading scene on its own: loaded straight from the scene before, then left.
        eng::engine().loadScene(int(i));
        if (!arrive(names[i])) return 1;
        continue;
      }
      game::flow::routeTo(int(i));
      if (!arrive(names[i])) return 1;
      // The start-up scene goes on to the main menu by itself.
      if (i == 0 && !arrive("MainMenu")) return 1;
    }
  session.finish(0);
  std::map<std::string, int> visits;
  for (size_t i = 1; i < frames.size(); ++i) {
    if (frames[i].scene == frames[i - 1].scene) continue;
    double cpu = 0, wall = 0;
    for (size_t k = i >= kBefore ? i - kBefore : 0; k < std::min(frames.size(), i + kAfter); ++k)
      cpu = std::max(cpu, frames[k].cpu), wall = std::max(wall, frames[k].wall);
    std::printf("change %s %s %d %.3f %.3f\n", frames[i - 1].scene.c_str(), frames[i].scene.c_str(),
                visits[frames[i].scene]++, cpu, wall);
  }
  return 0;
}

struct Change {
  std::string from, to;
  int visit = 0;
  double cpu = 0, wall = 0;
};

std::vector<Change> spawnChild(const std::string& self, const fs::path& data, int rounds, bool& ok) {
  ok = false;
  int out[2];
  if (pipe(out) != 0) return {};
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, out[1], 1);
  posix_spawn_file_actions_addclose(&fa, out[0]);
  std::string r = std::to_string(rounds), d = data.string();
  std::vector<char*> argv{const_cast<char*>(self.c_str()), const_cast<char*>("--child"), d.data(), r.data(), nullptr};
  pid_t pid = 0;
  int spawned = posix_spawn(&pid, self.c_str(), &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  close(out[1]);
  std::string text;
  char buf[4096];
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) text.append(buf, size_t(n));
  close(out[0]);
  if (spawned != 0) return {};
  int status = 0;
  waitpid(pid, &status, 0);
  ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  std::vector<Change> changes;
  std::istringstream in(text);
  for (std::string word; in >> word;) {
    Change c;
    if (word == "change" && in >> c.from >> c.to >> c.visit >> c.cpu >> c.wall) changes.push_back(c);
  }
  return changes;
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 3;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--child" && i + 2 < argc) return child(argv[i + 1], std::max(1, std::atoi(argv[i + 2])));
    if (a == "--rounds" && i + 1 < argc) {
      rounds = std::max(2, std::atoi(argv[++i]));
    } else {
      std::fprintf(stderr, "usage: scene_load_bench [--rounds N]\n");
      return 2;
    }
  }
  if (!std::getenv("DISPLAY")) {
    std::fprintf(stderr, "scene_load_bench measures in a window: run it under xvfb-run -a\n");
    return 2;
  }
  std::string self = fs::read_symlink("/proc/self/exe").string();
  fs::path dir = fs::temp_directory_path() / ("clawhatch-scene-load-" + std::to_string(getpid()));
  fs::create_directories(dir);
  bool ok1 = false, ok2 = false;
  std::vector<Change> first = spawnChild(self, dir, rounds, ok1);   // an empty data folder
  std::vector<Change> later = spawnChild(self, dir, rounds, ok2);   // the folder it left
  fs::remove_all(dir);
  if (!ok1 || !ok2) return std::fprintf(stderr, "a session failed\n"), 1;
  std::printf("longest frame around each change into a scene, main-thread CPU / wall ms (goal: CPU <= %.1f)\n",
              kGoalMs);
  std::printf("%-18s %-24s %-24s %-24s\n", "into", "first start, 1st visit", "later start, 1st visit",
              "later visits (median)");
  std::vector<std::string> order;
  for (const Change& c : first)
    if (std::find(order.begin(), order.end(), c.to) == order.end()) order.push_back(c.to);
  double worst = 0;
  std::string worstName;
  auto cell = [&](const std::vector<Change>& v, const std::string& to, bool firstVisit) {
    std::vector<double> cpu, wall;
    for (const Change& c : v)
      if (c.to == to && (c.visit == 0) == firstVisit) cpu.push_back(c.cpu), wall.push_back(c.wall);
    if (cpu.empty()) return std::string("-");
    double m = median(cpu), w = median(wall);
    double top = *std::max_element(cpu.begin(), cpu.end());
    if (top > worst) worst = top, worstName = to;
    char s[64];
    std::snprintf(s, sizeof s, "%6.1f / %-6.1f %s", m, w, top <= kGoalMs ? "" : "OVER");
    return std::string(s);
  };
  for (const std::string& to : order) {
    std::string a = cell(first, to, true), b = cell(later, to, true), c = cell(later, to, false);
    std::printf("%-18s %-24s %-24s %-24s\n", to.c_str(), a.c_str(), b.c_str(), c.c_str());
  }
  std::printf("longest: %.1f ms of main-thread CPU (into %s), goal <= %.1f: %s\n", worst, worstName.c_str(), kGoalMs,
              worst <= kGoalMs ? "met" : "OVER");
  return 0;
}
