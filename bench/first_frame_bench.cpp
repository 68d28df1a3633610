// Cold start in a window: exec to the first presented frame of the start-up scene, against a
// bare SDL program that opens the same window and presents once (bench/bare/bare_window.cpp).
// Both write the CLOCK_MONOTONIC time of their first present to FIRST_FRAME_STAMP; each run
// is a fresh process, the two alternate, and the medians and their ratio are printed.
// Needs a display (run it under xvfb-run -a).
// usage: first_frame_bench [--runs N] [--scene NAME|INDEX]
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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

Run runOnce(const std::vector<std::string>& args, const fs::path& stamp) {
  fs::remove(stamp);
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  env.push_back("FIRST_FRAME_STAMP=" + stamp.string());
  std::vector<char*> envp, argv;
  for (auto& s : env) envp.push_back(s.data());
  envp.push_back(nullptr);
  for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  Run r;
  double t0 = monotonic();
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return r;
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

}  // namespace

int main(int argc, char** argv) {
  int runs = 15;
  std::string scene = "0";
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--runs" && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
    else if (a == "--scene" && i + 1 < argc) scene = argv[++i];
    else {
      std::fprintf(stderr, "usage: first_frame_bench [--runs N] [--scene NAME|INDEX]\n");
      return 2;
    }
  }
  if (!std::getenv("DISPLAY")) {
    std::fprintf(stderr, "first_frame_bench needs a display: run it under xvfb-run -a\n");
    return 2;
  }
  fs::path here = fs::read_symlink("/proc/self/exe").parent_path();
  fs::path tmp = fs::temp_directory_path() / ("clawhatch-first-frame-" + std::to_string(getpid()));
  fs::create_directories(tmp / "data");
  std::vector<std::string> game{(here / "clawhatch").string(), "--data-dir", (tmp / "data").string(), "--scene",
                                scene, "--quit-after", "0", "--log-level", "error"};
  std::vector<std::string> bare{(here / "bare_window").string()};
  std::vector<double> gf, ge, bf, be;
  runOnce(game, tmp / "stamp");  // warm the file cache for both
  runOnce(bare, tmp / "stamp");
  for (int i = 0; i < runs; ++i) {
    Run g = runOnce(game, tmp / "stamp"), b = runOnce(bare, tmp / "stamp");
    if (g.firstFrameMs < 0 || b.firstFrameMs < 0) {
      std::fprintf(stderr, "a run failed (game %.1f, bare %.1f)\n", g.firstFrameMs, b.firstFrameMs);
      fs::remove_all(tmp);
      return 1;
    }
    gf.push_back(g.firstFrameMs), ge.push_back(g.exitMs), bf.push_back(b.firstFrameMs), be.push_back(b.exitMs);
  }
  fs::remove_all(tmp);
  double g = median(gf), b = median(bf);
  std::printf("first presented frame, median of %d runs: game (scene %s) %.1f ms, bare SDL window %.1f ms\n", runs,
              scene.c_str(), g, b);
  std::printf("to the process's end: game %.1f ms, bare %.1f ms\n", median(ge), median(be));
  std::printf("ratio game / bare: %.2f\n", g / b);
  return 0;
}
