// Cold start in a window: exec to the first presented frame of the start-up scene (or
// --scene), against a bare SDL program that opens the same window and presents once
// (bench/bare/bare_window.cpp) and a bare program that draws the same first frame with
// SDL_image and SDL_ttf (bench/bare/bare_frame.cpp, the frame written by `claw_bench list`).
// Every program writes the CLOCK_MONOTONIC time of its first present to FIRST_FRAME_STAMP.
// Each run is a fresh process; the programs alternate. Three states: "warm" (the data folder
// and the shader cache kept from an earlier run), "empty data folder" (a fresh data folder
// for the game, the shader cache warm: a first start of the game on a machine that has drawn
// with the GL driver before) and "cold" (a fresh data folder and a fresh shader cache for
// every program). The bare frame keeps its rasters in a folder as the game keeps its raster
// cache: warm against the warm game, empty against the empty data folder (shader cache warm),
// fresh against cold; the bare window's warm runs stand for the empty data folder too.
// Medians and ratios are printed. --baseline BINARY runs another build of the
// game in the same rounds (before/after figures from one invocation).
// Needs a display (run it under xvfb-run -a).
// usage: first_frame_bench [--runs N] [--scene NAME|INDEX] [--baseline BINARY]
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

extern char** environ;

namespace {
namespace fs = std::filesystem;

double monotonic() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

struct Run {
  double firstFrameMs = -1;  // exec to the first present
  double exitMs = -1;        // exec to the process's end
};

Run runOnce(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv, const fs::path& stamp) {
  fs::remove(stamp);
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  env.insert(env.end(), extraEnv.begin(), extraEnv.end());
  env.push_back("FIRST_FRAME_STAMP=" + stamp.string());
  std::vector<char*> envp, argv;
  for (auto& s : env) envp.push_back(s.data());
  envp.push_back(nullptr);
  for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  Run r;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  double t0 = monotonic();
  pid_t pid = 0;
  int spawned = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&fa);
  if (spawned != 0) return r;
  int status = 0;
  waitpid(pid, &status, 0);
  double t1 = monotonic();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return r;
  std::ifstream in(stamp);
  double at = 0;
  if (!(in >> at)) return r;
  r.firstFrameMs = (at - t0) * 1000;
  r.exitMs = (t1 - t0) * 1000;
  return r;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? -1 : v[v.size() / 2];
}

struct Prog {
  const char* name;
  std::vector<std::string> args, env;
  std::function<void()> before;
  std::vector<double> first, exit;
};

void ratio(const char* what, double game, double bare, double goal) {
  double r = bare > 0 ? game / bare : 0;
  std::printf("  %-40s %.2f (goal <= %.2f) %s\n", what, r, goal, r <= goal ? "ok" : "OVER");
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 15;
  std::string scene = "0", baseline;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--runs" && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
    else if (a == "--scene" && i + 1 < argc) scene = argv[++i];
    else if (a == "--baseline" && i + 1 < argc) baseline = argv[++i];
    else {
      std::fprintf(stderr, "usage: first_frame_bench [--runs N] [--scene NAME|INDEX] [--baseline BINARY]\n");
      return 2;
    }
  }
  if (!std::getenv("DISPLAY")) {
    std::fprintf(stderr, "first_frame_bench needs a display: run it under xvfb-run -a\n");
    return 2;
  }
  unsetenv("XDG_CACHE_HOME");  // each game run is given its own
  fs::path here = fs::read_symlink("/proc/self/exe").parent_path();
  fs::path tmp = fs::temp_directory_path() / ("clawhatch-first-frame-" + std::to_string(getpid()));
  fs::create_directories(tmp);
  fs::path list = tmp / "frame.tsv";
  std::string sceneName = scene == "0" ? "StartUp" : scene;
  if (runOnce({(here / "claw_bench").string(), "list", sceneName, "480", "720", list.string()}, {}, tmp / "none")
              .exitMs < 0 &&
      !fs::exists(list)) {
    std::fprintf(stderr, "the first frame of scene %s could not be written\n", scene.c_str());
    fs::remove_all(tmp);
    return 1;
  }
  auto game = [&](const std::string& binary, const fs::path& data) {
    return std::vector<std::string>{binary, "--data-dir", data.string(), "--scene", scene,
                                    "--quit-after", "0", "--log-level", "error"};
  };
  std::vector<std::string> window{(here / "bare_window").string()};
  // The bare frame keeps its rasters as the game does: warm beside warm, fresh beside fresh.
  fs::path keptRasters = tmp / "bare-rasters", freshRasters = tmp / "bare-rasters-fresh";
  fs::create_directories(keptRasters);
  auto frameWith = [&](const fs::path& rasters) {
    return std::vector<std::string>{(here / "bare_frame").string(), list.string(), "480", "720", rasters.string()};
  };
  auto freshFrame = [&] {
    fs::remove_all(freshRasters);
    fs::create_directories(freshRasters);
  };
  std::string warm = "MESA_SHADER_CACHE_DIR=" + (tmp / "shaders-warm").string();
  fs::path freshCache = tmp / "shaders-fresh";
  std::string fresh = "MESA_SHADER_CACHE_DIR=" + freshCache.string();
  auto clean = [&] { fs::remove_all(freshCache); };
  // The game's three states, for this build and the baseline's.
  // Each state's raster cache lives in its data folder, so an empty data folder has none
  // (a build that keeps the rasters beside the save does the same by itself).
  auto cacheIn = [](const fs::path& data) { return "XDG_CACHE_HOME=" + (data / "cache").string(); };
  auto games = [&](const std::string& tag, const std::string& binary) {
    fs::path w = tmp / (tag + "warm"), e = tmp / (tag + "empty"), c = tmp / (tag + "cold");
    return std::vector<Prog>{{"warm", game(binary, w), {warm, cacheIn(w)}, nullptr, {}, {}},
                             {"empty data folder", game(binary, e), {warm, cacheIn(e)}, [e] { fs::remove_all(e); }, {}, {}},
                             {"cold", game(binary, c), {fresh, cacheIn(c)}, [&, c] { clean(), fs::remove_all(c); }, {}, {}}};
  };
  std::vector<Prog> progs = games("", (here / "clawhatch").string());
  size_t bares = progs.size();
  progs.push_back({"bare window warm", window, {warm}, nullptr, {}, {}});
  progs.push_back({"bare same frame warm", frameWith(keptRasters), {warm}, nullptr, {}, {}});
  progs.push_back({"bare window cold", window, {fresh}, clean, {}, {}});
  progs.push_back({"bare same frame cold", frameWith(freshRasters), {fresh}, [&] { clean(), freshFrame(); }, {}, {}});
  progs.push_back({"bare frame, no rasters", frameWith(freshRasters), {warm}, freshFrame, {}, {}});
  size_t base = progs.size();
  if (!baseline.empty())
    for (Prog& p : games("base-", baseline)) progs.push_back(std::move(p));
  // A first run of each warm program fills the warm state.
  for (const Prog& p : progs)
    if (!p.before) runOnce(p.args, p.env, tmp / "stamp");
  for (int i = 0; i < runs; ++i)
    for (Prog& p : progs) {
      if (p.before) p.before();
      Run r = runOnce(p.args, p.env, tmp / "stamp");
      if (r.firstFrameMs < 0) {
        std::fprintf(stderr, "a run of %s failed\n", p.name);
        fs::remove_all(tmp);
        return 1;
      }
      p.first.push_back(r.firstFrameMs);
      p.exit.push_back(r.exitMs);
    }
  fs::remove_all(tmp);
  std::printf("exec to the first present of scene %s, medians of %d runs (to the process's end in brackets):\n",
              scene.c_str(), runs);
  for (size_t i = 0; i < progs.size(); ++i)
    std::printf("  %-9s %-22s %7.1f ms (%.1f ms)\n", i < bares ? "game" : i < base ? "" : "baseline", progs[i].name,
                median(progs[i].first), median(progs[i].exit));
  auto m = [&](size_t i) { return median(progs[i].first); };
  auto ratios = [&](const char* who, size_t g) {
    std::printf("%s:\n", who);
    ratio("warm: game / bare window", m(g), m(bares), 1.3);
    ratio("warm: game / bare same frame", m(g), m(bares + 1), 1.05);
    ratio("empty data folder: game / bare window", m(g + 1), m(bares), 1.5);
    ratio("empty data folder: game / same frame", m(g + 1), m(bares + 4), 1.15);
    ratio("cold: game / bare window (cold)", m(g + 2), m(bares + 2), 1.5);
    ratio("cold: game / bare same frame (cold)", m(g + 2), m(bares + 3), 1.15);
  };
  ratios("this build", 0);
  if (!baseline.empty()) ratios("baseline", base);
  return 0;
}
