// Cold start: how long until the first frame is drawn.
//  1. The game binary next to this one, run headless N times (fresh process each time) with a
//     script that takes a screenshot after the first frame: process start to exit.
//  2. In this process: platform, a machine built from the game's art and its first
//     software-drawn frame, phase by phase.
// usage: cold_start_bench [--runs N] [--scene NAME|INDEX] [--window]
#include <SDL.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/assets.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/render/draw.h"
#include "engine/render/render_stats.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text.h"
#include "engine/sdl/renderer.h"
#include "engine/runtime.h"

// Measures start-up cost twice over and prints one summary line for each way. main first calls
// inProcess, which builds an engine, a software renderer and a small scene and times each step,
// then processRuns, which spawns the game binary repeatedly and takes the median of the wall
// times. Both rest on msSince over a steady clock. The order matters: the in-process total is
// counted from g_start, so child runs made earlier would be added to it.
extern char** environ;

namespace {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
// Set during static initialisation, before main's body runs, so the total printed by inProcess
// also covers argument parsing.
const Clock::time_point g_start = Clock::now();

double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

// Runs the game once; the wall time in ms, or a negative value when it failed.
double runOnce(const std::vector<std::string>& args) {
  // The pointers lead into the strings of args, so args must outlive the spawn. The list has to
  // end with a null pointer.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  auto t0 = Clock::now();
  pid_t pid = 0;
  // posix_spawn does not search PATH, so the first argument must be a path to the binary. It
  // returns an error number, with 0 for success.
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  double ms = msSince(t0);
  // A child killed by a signal counts as failed, just like one with a non-zero exit code.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ms : -1;
}

void processRuns(int runs, const std::string& scene, bool window) {
  fs::path bin = fs::read_symlink("/proc/self/exe").parent_path() / "clawhatch";
  fs::path tmp = fs::temp_directory_path() / ("clawhatch-cold-" + std::to_string(getpid()));
  fs::create_directories(tmp);
  std::ofstream(tmp / "first.txt") << "0.016 shot " << (tmp / "first.png").string() << "\n";
  setenv("XDG_CACHE_HOME", (tmp / "cache").string().c_str(), 1);  // the rasters beside the runs' save
  std::vector<std::string> args{bin.string(), "--data-dir", tmp.string(), "--scene", scene,
                                "--script", (tmp / "first.txt").string(), "--quit-after", "0.02",
                                "--log-level", "error"};
  if (!window) args.insert(args.begin() + 1, "--headless");
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    double ms = runOnce(args);
    if (ms < 0) {
      std::printf("process: %s did not run cleanly (is scene %s in assets/scenes/build.json?)\n", bin.c_str(),
                  scene.c_str());
      fs::remove_all(tmp);
      return;
    }
    times.push_back(ms);
  }
  std::sort(times.begin(), times.end());
  std::printf("process (%s, scene %s, first frame + screenshot): median %.1f ms, best %.1f ms over %d runs\n",
              window ? "window" : "headless", scene.c_str(), times[times.size() / 2], times.front(), runs);
  fs::remove_all(tmp);
}

eng::GameObject* put(eng::Engine& e, const char* art, eng::Vec3 p, float rot, int order) {
  auto* o = e.createObject(art);
  auto* r = o->add<eng::SpriteRenderer>();
  r->sprite = eng::assets::sprite(art);
  r->sortingOrder = order;
  o->setPosition(p);
  o->setRotation(rot);
  return o;
}

// Commands the benchmark adds, drawn as a module's would be.
struct BenchDraw : eng::Subsystem {
  explicit BenchDraw(eng::Engine&) {}
  void draw(eng::DrawList& l) override { add(l); }
  // The default does nothing, so draw may run before a function is assigned; calling an empty
  // std::function would throw.
  std::function<void(eng::DrawList&)> add = [](eng::DrawList&) {};
};

// A machine with eggs, the claw and a label, drawn once on a 720x1080 software surface.
void inProcess() {
  auto t0 = Clock::now();
  eng::Engine e;
  SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormat(0, 720, 1080, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surf);
  double tOpen = msSince(t0);
  {
    // The inner block ends this wrapper's life before the SDL renderer it draws with is destroyed.
    eng::sdl::Renderer r(sdl);
    auto t1 = Clock::now();
    auto* cam = e.createObject("Main Camera");
    cam->tag = "MainCamera";
    auto* c = cam->add<eng::Camera>();
    c->orthographicSize = 7.5f;
    c->setAspect(2.f / 3.f);
    put(e, "machines/bg1.svg", {0, 0.3f, 0}, 0, 0);
    put(e, "machines/cabinet.svg", {0, 0.5f, 0}, 0, 1);
    const char* eggs[] = {"eggs/regular1.svg", "eggs/rare2.svg", "eggs/epic3.svg", "eggs/golden.svg"};
    // Two rows of six. For i = 7 the egg is golden.svg at x = -2.6 + 1.05 = -1.55 and y = -3.6 + 1
    // = -2.6.
    for (int i = 0; i < 12; ++i) put(e, eggs[i % 4], {-2.6f + (i % 6) * 1.05f, -3.6f + (i / 6) * 1.0f, 0}, i * 23.f, 2);
    put(e, "claws/claw1_left.svg", {-0.44f, 2.5f, 0}, 20, 3);
    put(e, "claws/claw1_right.svg", {0.44f, 2.5f, 0}, -20, 3);
    put(e, "claws/claw1_body.svg", {0, 3, 0}, 0, 4);
    put(e, "machines/glass.svg", {0, 0.3f, 0}, 0, 5);
    e.subsystem<BenchDraw>().add = [](eng::DrawList& l) {
      eng::DrawCmd t;
      t.kind = eng::DrawCmd::Kind::Text;
      t.layer = eng::kUiLayer;
      t.dest = {40, 30, 640, 80};
      t.text = "Coins 1250";
      t.fontSize = 48;
      t.outline = 3;
      t.outlineColor = {0.16f, 0.08f, 0.27f, 1};
      l.add(t);
    };
    double tScene = msSince(t1);
    auto tf = Clock::now();
    // Called only for its side effect: the font loading is timed here and so stays out of the
    // first frame's figure.
    eng::render::measureText("Coins", 48);  // fontconfig and the font file
    double tFont = msSince(tf);
    auto t2 = Clock::now();
    e.frame(1 / 60.f);
    r.drawFrame(e);
    // SDL may queue draw calls; the flush makes the software renderer write the pixels inside the
    // timed span.
    SDL_RenderFlush(sdl);
    double tFrame = msSince(t2);
    auto t3 = Clock::now();
    // The engine is not stepped again, so this times drawing alone, with the caches filled by the
    // first draw.
    r.drawFrame(e);
    SDL_RenderFlush(sdl);
    double tWarm = msSince(t3);
    const auto& st = eng::render::stats();
    std::printf("in process: renderer %.1f ms, scene %.1f ms, font %.1f ms, first frame %.1f ms (%llu rasterisations,"
                " %llu labels), main() to first frame %.1f ms; a warm frame %.1f ms\n",
                tOpen, tScene, tFont, tFrame, (unsigned long long)st.spriteRasterisations,
                (unsigned long long)st.textRasterisations, msSince(g_start) - tWarm, tWarm);
  }
  SDL_DestroyRenderer(sdl);
  SDL_FreeSurface(surf);
}

}  // namespace

int main(int argc, char** argv) {
  eng::Runtime runtime;
  int runs = 10;
  std::string scene = "0";
  bool window = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--runs" && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
    else if (a == "--scene" && i + 1 < argc) scene = argv[++i];
    else if (a == "--window") window = true;
    else {
      std::fprintf(stderr, "usage: cold_start_bench [--runs N] [--scene NAME|INDEX] [--window]\n");
      return 2;
    }
  }
  inProcess();
  processRuns(runs, scene, window);
  return 0;
}
