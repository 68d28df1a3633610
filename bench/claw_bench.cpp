// The claw scene against bare programs doing the same work with the same libraries, side by
// side in one run. Each figure prints the game's cost, the bare cost and their ratio.
//
//   claw_bench physics   headless frame of the claw scene (loaded from its file) with a settled
//                        batch, and with a claw cycle running, against a bare Box2D 2.4 world
//                        holding the same bodies stepped at the same fixed step (goal <= 1.5
//                        for both)
//   claw_bench frame     windowed frame CPU (accelerated renderer, no vsync; --steps 1 draws as
//                        before software GL was detected) of the settled
//                        scene against a bare SDL loop drawing the same list, its pictures
//                        rasterised at their drawn size and copied with nearest sampling
//   claw_bench cold      cold start, fresh processes. Windowed: exec to the first presented
//                        frame of the claw scene (FIRST_FRAME_STAMP, for game and bare alike),
//                        against a bare window presenting once (bare_window) and a bare
//                        program linked with SDL2, SDL2_image and SDL2_ttf only that loads the
//                        same first frame's pictures at their drawn size, renders its texts and
//                        presents (bare_frame, its rasters kept in a folder as the game keeps
//                        its raster cache); all cold (a fresh data folder, raster folder and
//                        shader cache), an empty data folder (and bare raster folder; shader
//                        cache warm), and all warm. Headless: exec to exit for a screenshot of the first
//                        frame against the bare program saving the same frame as a PNG.
//   claw_bench list SCENE W H FILE  writes a scene's first frame for bare_frame
//   claw_bench rss       peak and late resident memory of a windowed session (fixed 1/60 s
//                        frames, a claw drop every 10 s) against the bare program drawing the
//                        same list for as many frames over the same real time, paced as the
//                        game paces; both sampled alike
//   claw_bench all       every figure above
// Options: --runs N (cold start processes, default 10), --seconds S (rss session game time,
// default 600), --frames N (timed frames, default 3000).
// Windowed figures need a display (xvfb-run -a).
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <box2d/box2d.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/script.h"
#include "engine/device.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/physics_world.h"
#include "engine/render/draw.h"
#include "engine/scene_io.h"
#include "engine/ui/ui_system.h"
#include "engine/sdl/renderer.h"
#include "engine/runtime.h"
#include "sdk/sdk.h"
#include "bare/bare_program.h"

extern char** environ;

namespace {
namespace fs = std::filesystem;
using bare::BareCmd;
using bare::BareProgram;
using bare::readFirstFrame;
using bare::stampFirstPresent;
using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

double cpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

fs::path selfDir() { return fs::read_symlink("/proc/self/exe").parent_path(); }
fs::path gameBinary() { return selfDir() / "clawhatch"; }
std::string sourceAssets() { return std::string(CLAWHATCH_SOURCE_DIR) + "/assets"; }

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void printRatio(const char* figure, double game, double bare, const char* unit, double goal) {
  double r = bare > 0 ? game / bare : 0;
  std::printf("%-46s game %9.2f %s   bare %9.2f %s   ratio %.2f (goal <= %.2f) %s\n", figure, game, unit, bare, unit,
              r, goal, r <= goal ? "ok" : "OVER");
  std::fflush(stdout);
}

// ---------------------------------------------------------------- the claw scene in process

// The game's start scene loaded from its file, headless, played by an optional script.
struct ClawScene {
  std::string dir = (fs::temp_directory_path() / ("clawhatch-claw-bench-" + std::to_string(getpid()))).string();
  eng::Engine e;
  app::Script script;
  std::string error;
  bool ok = false;

  explicit ClawScene(const std::string& scriptText = "", const std::string& scene = "ClawMachine") {
    fs::create_directories(dir);
    sdk::setDataDir(dir);
    eng::log::setStderr(false);
    e.setHeadless(true);
    e.random().setSeed(7);
    eng::device::setHeadless(true);
    eng::device::setElapsedSource([this] { return e.time().realTime; });
    if (!eng::readBuildList(e, &error) || !script.parse(scriptText, "bench", error)) return;
    if (auto err = e.loadSceneNow(scene)) {
      error = err->message;
      return;
    }
    ok = true;
  }
  ~ClawScene() {
    eng::device::setElapsedSource(nullptr);
    fs::remove_all(dir);
  }
  void frame() {
    if (script.runDue(e, e.time().realTime, error) == app::Script::Result::Failed) ok = false;
    e.frame(1 / 60.f);
  }
  b2World& world() { return e.subsystem<eng::PhysicsWorld>().native(); }
  int awakeBodies() {
    int n = 0;
    for (b2Body* b = world().GetBodyList(); b; b = b->GetNext())
      if (b->GetType() != b2_staticBody && b->IsEnabled() && b->IsAwake()) ++n;
    return n;
  }
  int dynamicBodies() {
    int n = 0;
    for (b2Body* b = world().GetBodyList(); b; b = b->GetNext())
      if (b->GetType() == b2_dynamicBody && b->IsEnabled()) ++n;
    return n;
  }
  // Plays until the batch has dropped and every body sleeps (or the time runs out).
  void settle(double atMost = 30) {
    while (ok && e.time().realTime < atMost && (e.time().realTime < 4 || awakeBodies() > 0)) frame();
  }
};

// A plain Box2D program holding the same bodies: each body, fixture and joint of the game's
// world made afresh through Box2D's own API, stepped at the game's fixed step.
struct BareWorld {
  b2World world{b2Vec2(0, -9.81f)};
  double accumulator = 0;

  explicit BareWorld(b2World& from) {
    world.SetGravity(from.GetGravity());
    world.SetAllowSleeping(from.GetAllowSleeping());
    std::map<b2Body*, b2Body*> copies;
    for (b2Body* b = from.GetBodyList(); b; b = b->GetNext()) {
      if (!b->IsEnabled()) continue;
      b2BodyDef d;
      d.type = b->GetType();
      d.position = b->GetPosition();
      d.angle = b->GetAngle();
      d.linearVelocity = b->GetLinearVelocity();
      d.angularVelocity = b->GetAngularVelocity();
      d.linearDamping = b->GetLinearDamping();
      d.angularDamping = b->GetAngularDamping();
      d.gravityScale = b->GetGravityScale();
      d.fixedRotation = b->IsFixedRotation();
      d.awake = b->IsAwake();
      d.bullet = b->IsBullet();
      b2Body* c = world.CreateBody(&d);
      copies[b] = c;
      for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
        b2FixtureDef fd;
        fd.shape = f->GetShape();
        fd.density = f->GetDensity();
        fd.friction = f->GetFriction();
        fd.restitution = f->GetRestitution();
        fd.isSensor = f->IsSensor();
        fd.filter = f->GetFilterData();
        c->CreateFixture(&fd);
      }
      b2MassData m;
      b->GetMassData(&m);
      if (d.type == b2_dynamicBody) c->SetMassData(&m);
    }
    for (b2Joint* j = from.GetJointList(); j; j = j->GetNext()) {
      if (j->GetType() != e_wheelJoint || !copies.count(j->GetBodyA()) || !copies.count(j->GetBodyB())) continue;
      auto* w = static_cast<b2WheelJoint*>(j);
      b2WheelJointDef d;
      d.bodyA = copies[j->GetBodyA()];
      d.bodyB = copies[j->GetBodyB()];
      d.localAnchorA = w->GetLocalAnchorA();
      d.localAnchorB = w->GetLocalAnchorB();
      d.localAxisA = w->GetLocalAxisA();
      d.enableMotor = w->IsMotorEnabled();
      d.motorSpeed = w->GetMotorSpeed();
      d.maxMotorTorque = w->GetMaxMotorTorque();
      d.stiffness = w->GetStiffness();
      d.damping = w->GetDamping();
      world.CreateJoint(&d);
    }
  }
  // One 1/60 s frame of a fixed-step loop.
  void frame() {
    accumulator += 1 / 60.0;
    while (accumulator >= eng::Time::kFixedStep - 1e-9) {
      world.Step(eng::Time::kFixedStep, eng::PhysicsWorld::kVelocityIterations, eng::PhysicsWorld::kPositionIterations);
      accumulator -= eng::Time::kFixedStep;
    }
  }
};

// Microseconds a call of g and of b take, timed in alternating blocks of n calls (the machine's
// load hits both alike): the medians over 15 rounds.
template <class G, class B>
__attribute__((noinline)) std::pair<double, double> usPerPair(int n, G&& g, B&& b) {
  std::vector<double> gs, bs;
  for (int r = 0; r < 15; ++r) {
    auto t0 = Clock::now();
    for (int i = 0; i < n; ++i) g();
    auto t1 = Clock::now();
    for (int i = 0; i < n; ++i) b();
    gs.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count() / n);
    bs.push_back(msSince(t1) * 1000 / n);
  }
  return {median(gs), median(bs)};
}

int physicsFigure(int frames) {
  {
    ClawScene claw;
    claw.settle();
    if (!claw.ok) return std::printf("the claw scene cannot start: %s\n", claw.error.c_str()), 1;
    BareWorld bare(claw.world());
    int dyn = claw.dynamicBodies(), awake = claw.awakeBodies();
    for (int i = 0; i < 120; ++i) claw.frame(), bare.frame();  // warm
    auto* ui = claw.e.findSubsystem<eng::UiSystem>();
    long long layouts = ui ? ui->rebuilds() : 0;
    auto [game, b] = usPerPair(frames, [&] { claw.frame(); }, [&] { bare.frame(); });
    if (ui) std::printf("UI layouts made during %d timed frames: %lld\n", frames * 15, ui->rebuilds() - layouts);
    std::printf("settled batch: %d dynamic bodies, %d awake after settling, %d awake at the end\n", dyn, awake,
                claw.awakeBodies());
    printRatio("headless resting claw frame / bare Box2D", game, b, "us", 1.5);
  }
  {
    // A drop every 8 s from a settled pile: the claw goes down, closes, rises and lets go.
    std::string s;
    for (int i = 0; i < 400; ++i) s += std::to_string(30 + 8 * i) + " click Canvas/DownMovement\n";
    ClawScene claw(s);
    claw.settle();
    while (claw.ok && claw.e.time().realTime < 30) claw.frame();
    if (!claw.ok) return std::printf("the claw scene cannot run a cycle: %s\n", claw.error.c_str()), 1;
    // The bare world is the pile as it stands when the drops begin, stepped as long.
    BareWorld bare(claw.world());
    for (b2Body* b = bare.world.GetBodyList(); b; b = b->GetNext()) b->SetAwake(true);
    int n = 8 * 60 * 2;
    auto t0 = Clock::now();
    for (int i = 0; i < n; ++i) claw.frame();
    double game = msSince(t0) * 1000 / n;
    auto t1 = Clock::now();
    for (int i = 0; i < n; ++i) bare.frame();
    double b = msSince(t1) * 1000 / n;
    printRatio("headless claw-cycle frame / bare Box2D", game, b, "us", 1.5);
  }
  return 0;
}

// ---------------------------------------------------------------- the draw list, bare

SDL_Color toSdl(eng::Color c) {
  auto u = [](float v) { return Uint8(std::lround(std::clamp(v, 0.f, 1.f) * 255)); };
  return {u(c.r), u(c.g), u(c.b), u(c.a)};
}

// Writes the first frame of a scene (the claw scene unless named) on a w x h screen to path.
bool writeFirstFrame(const fs::path& path, int w, int h, const std::string& scene = "ClawMachine") {
  ClawScene claw("", scene);
  if (!claw.ok) return false;
  claw.e.display().screenSize = {float(w), float(h)};
  claw.frame();
  eng::DrawList list;
  claw.e.collectDrawList(list);
  std::ofstream out(path);
  for (const eng::DrawCmd& c : list.commands()) {
    SDL_Color t = toSdl(c.tint);
    float x = c.dest.x, y = c.dest.y;
    if (c.kind == eng::DrawCmd::Kind::Sprite && c.sprite && c.sprite->valid) {
      out << "sprite\t" << sourceAssets() << "/sprites/" << c.sprite->path << "\t" << x << "\t" << y << "\t" << c.dest.w
          << "\t" << c.dest.h << "\t" << -c.angle << "\t" << int(t.r) << "\t" << int(t.g) << "\t" << int(t.b) << "\t"
          << int(t.a) << "\n";
    } else if (c.kind == eng::DrawCmd::Kind::Text && !c.text.empty()) {
      SDL_Color o = toSdl(c.outlineColor);
      std::string text = c.text;
      std::replace(text.begin(), text.end(), '\n', ' ');
      std::replace(text.begin(), text.end(), '\t', ' ');
      out << "text\t" << text << "\t" << x << "\t" << y << "\t" << c.dest.w << "\t" << c.dest.h << "\t"
          << std::lround(c.fontSize) << "\t" << std::lround(c.outline) << "\t" << int(t.r) << "\t" << int(t.g) << "\t"
          << int(t.b) << "\t" << int(t.a) << "\t" << int(o.r) << "\t" << int(o.g) << "\t" << int(o.b) << "\n";
    } else if (c.kind == eng::DrawCmd::Kind::FillRect) {
      out << "fill\t-\t" << x << "\t" << y << "\t" << c.dest.w << "\t" << c.dest.h << "\t0\t" << int(t.r) << "\t"
          << int(t.g) << "\t" << int(t.b) << "\t" << int(t.a) << "\n";
    }
  }
  return bool(out);
}


// claw_bench bare LIST (--window W H [--frames N] | --soft W H --png FILE)
int bareMain(int argc, char** argv) {
  if (argc < 6) return 2;
  std::string list = argv[2];
  bool windowed = std::string(argv[3]) == "--window";
  int w = std::atoi(argv[4]), h = std::atoi(argv[5]);
  int frames = 1;
  double realSeconds = 0;  // spread the frames over this long, as the game's run took
  std::string png;
  for (int i = 6; i + 1 < argc; i += 2) {
    if (std::string(argv[i]) == "--frames") frames = std::max(1, std::atoi(argv[i + 1]));
    if (std::string(argv[i]) == "--real") realSeconds = std::max(0.0, std::atof(argv[i + 1]));
    if (std::string(argv[i]) == "--png") png = argv[i + 1];
  }
  BareProgram p;
  if (!p.open(windowed, w, h, frames > 1)) return 1;
  p.load(readFirstFrame(list));
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(p.renderer, &info);
  // The game's pace: at most 240 presents a second under vsync, 60 without.
  const double floor = info.flags & SDL_RENDERER_PRESENTVSYNC ? 1.0 / 240 : 1.0 / 60;
  const auto start = Clock::now();
  double lastPaced = 0;
  for (int f = 0; f < frames; ++f) {
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
    }
    p.draw();
    if (windowed) SDL_RenderPresent(p.renderer);
    else SDL_RenderFlush(p.renderer);
    if (f == 0) stampFirstPresent();
    if (frames == 1) break;
    double due = std::max(lastPaced + floor, realSeconds * (f + 1) / frames);
    double wait = due - msSince(start) / 1000;
    if (wait > 0) SDL_Delay(Uint32(wait * 1000));
    lastPaced = msSince(start) / 1000;
  }
  if (!png.empty()) {
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24);
    SDL_RenderReadPixels(p.renderer, nullptr, SDL_PIXELFORMAT_RGB24, shot->pixels, shot->pitch);
    IMG_SavePNG(shot, png.c_str());
    SDL_FreeSurface(shot);
  }
  p.close();
  return 0;
}

// ---------------------------------------------------------------- processes

struct RunResult {
  double ms = -1;
  double cpuMs = 0;  // user + system time of the process
  double firstMs = -1;  // exec to the first present, when stamped
  long peakKb = 0, earlyKb = 0, lateKb = 0;  // resident at 10 % and 97 % of the run
  int samples = 0;
};

long statusKb(pid_t pid, const char* key) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + std::strlen(key) + 1);
  return 0;
}

// Runs a program to its end; with sample set, reads its memory every 100 ms from
// /proc/PID/status (VmRSS, VmHWM): the resident size at 10 % and at 97 % of the run's own
// length, and the peak.
// With a stamp file, the program's first present is read from it (FIRST_FRAME_STAMP): exec to
// that present in firstMs. extraEnv adds NAME=VALUE entries.
RunResult runProcess(const std::vector<std::string>& args, bool sample = false,
                     const std::vector<std::string>& extraEnv = {}, const std::string& stamp = "") {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  env.insert(env.end(), extraEnv.begin(), extraEnv.end());
  if (!stamp.empty()) {
    fs::remove(stamp);
    env.push_back("FIRST_FRAME_STAMP=" + stamp);
  }
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  RunResult r;
  timespec m0{};
  clock_gettime(CLOCK_MONOTONIC, &m0);
  auto t0 = Clock::now();
  pid_t pid = 0;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data()) != 0) return r;
  posix_spawn_file_actions_destroy(&fa);
  int status = 0;
  if (sample) {
    std::vector<std::pair<double, long>> rss;
    while (waitpid(pid, &status, WNOHANG) == 0) {
      double s = msSince(t0) / 1000;
      long kb = statusKb(pid, "VmRSS:"), hwm = statusKb(pid, "VmHWM:");
      if (hwm) r.peakKb = hwm;
      if (kb) rss.emplace_back(s, kb);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    double length = msSince(t0) / 1000;
    for (auto [s, kb] : rss) {
      if (s <= length * 0.1) r.earlyKb = kb;
      if (s <= length * 0.97) r.lateKb = kb;
    }
    r.samples = int(rss.size());
  } else {
    rusage use{};
    wait4(pid, &status, 0, &use);
    r.cpuMs = (double(use.ru_utime.tv_sec + use.ru_stime.tv_sec) * 1e3 +
               double(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e3);
  }
  r.ms = msSince(t0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) r.ms = -1;
  if (!stamp.empty() && r.ms >= 0) {
    std::ifstream in(stamp);
    double at = 0;
    if (in >> at) r.firstMs = (at - (double(m0.tv_sec) + double(m0.tv_nsec) * 1e-9)) * 1000;
    else r.ms = -1;
  }
  return r;
}

struct Scratch {
  fs::path dir = fs::temp_directory_path() / ("clawhatch-claw-bench-run-" + std::to_string(getpid()));
  Scratch() { fs::create_directories(dir); }
  ~Scratch() { fs::remove_all(dir); }
};

// The raster cache of a game run on that data folder, inside it: a fresh data folder has none.
std::string cacheIn(const Scratch& s, const std::string& data) {
  return "XDG_CACHE_HOME=" + (s.dir / data / "cache").string();
}

std::vector<std::string> gameArgs(const Scratch& s, const std::string& data, bool headless) {
  std::vector<std::string> a{gameBinary().string(), "--data-dir", (s.dir / data).string(), "--seed", "7",
                             "--fixed-dt", "0.0166667", "--log-level", "error", "--scene", "ClawMachine"};
  if (headless) a.insert(a.begin() + 1, "--headless");
  return a;
}

// Each program of a figure run in turn, round after round, so that the machine's load falls
// on all of them alike; medians of wall and CPU time.
struct Timed {
  explicit Timed(std::vector<std::string> a, std::vector<std::string> e = {}) : args(std::move(a)), env(std::move(e)) {}
  std::vector<std::string> args, env;
  std::function<void()> before;
  std::vector<double> wall, cpu, first;
};

// With a stamp file every program is also timed from exec to its first present.
bool runRounds(std::vector<Timed*> progs, int runs, const std::string& stamp = "") {
  for (int i = 0; i < runs; ++i)
    for (Timed* p : progs) {
      if (p->before) p->before();
      RunResult r = runProcess(p->args, false, p->env, stamp);
      if (r.ms < 0) return false;
      p->wall.push_back(r.ms);
      p->cpu.push_back(r.cpuMs);
      p->first.push_back(r.firstMs);
    }
  return true;
}

void printCold(const char* figure, const Timed& game, const Timed& bare) {
  printRatio(figure, median(game.wall), median(bare.wall), "ms", 1.5);
  std::printf("%-46s game %9.2f ms   bare %9.2f ms   ratio %.2f (CPU time, for a loaded machine)\n", "",
              median(game.cpu), median(bare.cpu), median(bare.cpu) > 0 ? median(game.cpu) / median(bare.cpu) : 0);
}

// Exec to the first present of a scene, windowed: the game against a bare window that
// presents once (bare_window) and a bare program drawing the same first frame (bare_frame).
// All start from the same state: "cold" is a fresh data folder for the game and a fresh
// shader cache for every program, "warm" both kept from an earlier run; "empty data folder"
// is a fresh data folder with the shader cache warm (the bares, with no data folder, warm).
int coldWindowed(const Scratch& s, const std::string& scene, int runs, const char* what) {
  fs::path list = s.dir / (scene + ".tsv");
  if (!writeFirstFrame(list, 480, 720, scene)) return std::printf("scene %s cannot start\n", scene.c_str()), 1;
  std::string warmCache = "MESA_SHADER_CACHE_DIR=" + (s.dir / "shaders-warm").string();
  fs::path freshCache = s.dir / "shaders-fresh";
  std::string freshEnv = "MESA_SHADER_CACHE_DIR=" + freshCache.string();
  auto game = [&](const std::string& data) {
    auto a = gameArgs(s, data, false);
    a.back() = scene;
    a.insert(a.end(), {"--quit-after", "0.001"});
    return a;
  };
  // The bare frame keeps its rasters as the game does: warm beside warm, fresh beside fresh.
  fs::path keptRasters = s.dir / ("bare-rasters-" + scene), freshRasters = s.dir / "bare-rasters-fresh";
  fs::create_directories(keptRasters);
  auto frame = [&](const fs::path& rasters) {
    return std::vector<std::string>{(selfDir() / "bare_frame").string(), list.string(), "480", "720",
                                    rasters.string()};
  };
  auto freshFrame = [&] {
    fs::remove_all(freshRasters);
    fs::create_directories(freshRasters);
  };
  std::vector<std::string> window{(selfDir() / "bare_window").string()};
  Timed gw{game("warm-" + scene), {warmCache, cacheIn(s, "warm-" + scene)}}, fw{frame(keptRasters), {warmCache}},
      ww{window, {warmCache}};
  Timed ge{game("empty-" + scene), {freshEnv, cacheIn(s, "empty-" + scene)}}, fe{frame(freshRasters), {freshEnv}},
      we{window, {freshEnv}};
  Timed gd{game("data-" + scene), {warmCache, cacheIn(s, "data-" + scene)}}, fd{frame(freshRasters), {warmCache}};
  fd.before = freshFrame;
  gd.before = [&] { fs::remove_all(s.dir / ("data-" + scene)); };
  auto fresh = [&] { fs::remove_all(freshCache); };
  ge.before = [&] {
    fresh();
    fs::remove_all(s.dir / ("empty-" + scene));
  };
  we.before = fresh;
  fe.before = [&] { fresh(), freshFrame(); };
  std::string stamp = (s.dir / "stamp").string();
  // A first run of each fills the warm state (the data folder, the shader cache).
  if (!runRounds({&gw, &fw, &ww}, 1, stamp)) return std::printf("a windowed run failed (is there a display?)\n"), 1;
  for (Timed* t : {&gw, &fw, &ww}) t->wall.clear(), t->cpu.clear(), t->first.clear();
  if (!runRounds({&gw, &fw, &ww, &gd, &fd, &ge, &fe, &we}, runs, stamp))
    return std::printf("a windowed run failed (is there a display?)\n"), 1;
  std::printf("%s, exec to first present, medians of %d runs: game %.1f ms warm, %.1f ms empty data folder, "
              "%.1f ms cold; bare window %.1f / %.1f ms (warm / cold); bare same frame %.1f / %.1f / %.1f ms (warm / "
              "no rasters kept / cold)\n",
              what, runs, median(gw.first), median(gd.first), median(ge.first), median(ww.first), median(we.first),
              median(fw.first), median(fd.first), median(fe.first));
  printRatio("  warm: game / bare window", median(gw.first), median(ww.first), "ms", 1.3);
  printRatio("  warm: game / bare same frame", median(gw.first), median(fw.first), "ms", 1.05);
  printRatio("  empty data folder: game / bare window", median(gd.first), median(ww.first), "ms", 1.5);
  printRatio("  empty data folder: game / bare same frame", median(gd.first), median(fd.first), "ms", 1.15);
  printRatio("  cold: game / bare window", median(ge.first), median(we.first), "ms", 1.5);
  printRatio("  cold: game / bare same frame", median(ge.first), median(fe.first), "ms", 1.15);
  std::printf("  (CPU time to the process's end, warm: game %.1f ms, bare window %.1f ms, bare same frame %.1f ms)\n",
              median(gw.cpu), median(ww.cpu), median(fw.cpu));
  return 0;
}

int coldFigure(int runs) {
  Scratch s;
  fs::path softList = s.dir / "headless.tsv";
  if (!writeFirstFrame(softList, 720, 1080)) return std::printf("the claw scene cannot start\n"), 1;
  std::string self = (selfDir() / "claw_bench").string();
  if (int r = coldWindowed(s, "ClawMachine", runs, "windowed claw scene")) return r;
  // Headless: a screenshot of the first frame, then a clean quit.
  std::ofstream(s.dir / "shot.txt") << "0.016 shot " << (s.dir / "game.png").string() << "\n0.016 quit\n";
  Timed head{gameArgs(s, "warm", true), {cacheIn(s, "warm")}}, hfresh{gameArgs(s, "fresh", true), {cacheIn(s, "fresh")}};
  for (Timed* t : {&head, &hfresh}) t->args.insert(t->args.end(), {"--script", (s.dir / "shot.txt").string()});
  hfresh.before = [&] { fs::remove_all(s.dir / "fresh"); };
  runProcess(head.args, false, head.env);  // fills the warm data folder
  Timed hbare{{self, "bare", softList.string(), "--soft", "720", "1080", "--png", (s.dir / "bare.png").string()}};
  if (!runRounds({&head, &hbare, &hfresh}, runs)) return std::printf("a headless run failed\n"), 1;
  std::printf("headless: game with an empty data folder %.1f ms\n", median(hfresh.wall));
  printCold("headless cold start to first frame shot", head, hbare);
  return 0;
}

int rssFigure(double seconds) {
  Scratch s;
  fs::path winList = s.dir / "window.tsv";
  if (!writeFirstFrame(winList, 480, 720)) return std::printf("the claw scene cannot start\n"), 1;
  std::ofstream script(s.dir / "drops.txt");
  for (double t = 10; t < seconds; t += 10) script << t << " click Canvas/DownMovement\n";
  script.close();
  auto game = gameArgs(s, "rss", false);
  game.insert(game.end(), {"--quit-after", std::to_string(seconds), "--script", (s.dir / "drops.txt").string()});
  RunResult g = runProcess(game, true, {cacheIn(s, "rss")});
  if (g.ms < 0) return std::printf("a windowed run failed (is there a display?)\n"), 1;
  // The bare draws as many frames over the game's real time, paced by the same rule.
  int frames = int(std::lround(seconds / 0.0166667));
  RunResult b = runProcess({(selfDir() / "claw_bench").string(), "bare", winList.string(), "--window", "480", "720",
                            "--frames", std::to_string(frames), "--real", std::to_string(g.ms / 1000)},
                           true);
  if (b.ms < 0) return std::printf("the bare windowed run failed\n"), 1;
  for (auto [name, r] : {std::pair{"game", &g}, std::pair{"bare", &b}})
    std::printf("%s: %d frames in %.1f s real, %d samples every 100 ms: resident at 10%% %ld kB, at 97%% %ld kB "
                "(growth %+ld kB), peak %ld kB\n",
                name, frames, r->ms / 1000, r->samples, r->earlyKb, r->lateKb, r->lateKb - r->earlyKb, r->peakKb);
  printRatio("peak RSS, windowed session / bare SDL program", double(g.peakKb) / 1024, double(b.peakKb) / 1024, "MB",
             2.0);
  return 0;
}

// ---------------------------------------------------------------- windowed frame CPU

int frameFigure(int frames, bool steps) {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return std::printf("no display: %s\n", SDL_GetError()), 1;
  ClawScene claw;
  claw.settle();
  if (!claw.ok) return std::printf("the claw scene cannot start: %s\n", claw.error.c_str()), 1;
  SDL_Window* w = SDL_CreateWindow("claw_bench", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 480, 720,
                                   SDL_WINDOW_ALLOW_HIGHDPI);
  SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED) : nullptr;
  if (!r) return std::printf("no accelerated renderer: %s\n", SDL_GetError()), 1;
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(r, &ow, &oh);
  claw.e.display().screenSize = {float(ow), float(oh)};
  double game = 0, bare = 0;
  {
    eng::sdl::Renderer ours(r);
    bool softGl = ours.softwareGl();
    if (steps) ours.setSoftwareGlExact(false);  // today's accelerated path, to compare
    auto gameFrame = [&] {
      SDL_Event ev;
      while (SDL_PollEvent(&ev)) {
      }
      claw.frame();
      ours.drawFrame(claw.e);
      SDL_RenderPresent(r);
    };
    for (int i = 0; i < 120; ++i) gameFrame();
    // The bare loop copies what our renderer resolved the list into, with the same textures.
    eng::DrawList list;
    claw.e.collectDrawList(list);
    struct Copy {
      SDL_Texture* tex;
      SDL_Rect src;
      SDL_FRect dst;
      double angle;
      SDL_FPoint center;
      SDL_RendererFlip flip;
      SDL_Color mod;
      bool fill;
    };
    std::vector<Copy> copies;
    std::vector<eng::sdl::Blit> blits;
    std::map<std::pair<std::string, std::pair<int, int>>, SDL_Texture*> bareTextures;
    for (const eng::DrawCmd& c : list.commands()) {
      SDL_FRect d{c.dest.x, c.dest.y, c.dest.w, c.dest.h};
      if (c.kind == eng::DrawCmd::Kind::FillRect) {
        copies.push_back({nullptr, {}, d, 0, {}, SDL_FLIP_NONE, toSdl(c.tint), true});
        continue;
      }
      if (c.kind != eng::DrawCmd::Kind::Sprite && c.kind != eng::DrawCmd::Kind::Text) continue;
      // A picture as a bare program draws it: rasterised from its SVG at the drawn size, copied
      // with nearest sampling at that size (turned as the game turns it).
      if (c.kind == eng::DrawCmd::Kind::Sprite && c.sprite && c.sprite->valid && !c.sliced &&
          c.sprite->path.size() > 4 && c.sprite->path.compare(c.sprite->path.size() - 4, 4, ".svg") == 0 &&
          c.uv.x == 0 && c.uv.y == 0 && c.uv.w == 1 && c.uv.h == 1) {
        int w = std::max(1, int(std::lround(c.dest.w))), h = std::max(1, int(std::lround(c.dest.h)));
        std::string file = sourceAssets() + "/sprites/" + c.sprite->path;
        auto key = std::make_pair(file, std::make_pair(w, h));
        if (!bareTextures.count(key)) {
          SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
          SDL_Surface* sf = rw ? IMG_LoadSizedSVG_RW(rw, w, h) : nullptr;
          if (rw) SDL_RWclose(rw);
          SDL_Texture* t = sf ? SDL_CreateTextureFromSurface(r, sf) : nullptr;
          if (t) SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest), SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
          SDL_FreeSurface(sf);
          bareTextures[key] = t;
        }
        if (SDL_Texture* t = bareTextures[key]) {
          SDL_FRect dst{std::floor(c.dest.x + (c.dest.w - float(w)) / 2 + 0.5f),
                        std::floor(c.dest.y + (c.dest.h - float(h)) / 2 + 0.5f), float(w), float(h)};
          float px = c.dest.x + c.pivot.x * c.dest.w - dst.x, py = c.dest.y + c.pivot.y * c.dest.h - dst.y;
          int flip = (c.flipX ? SDL_FLIP_HORIZONTAL : 0) | (c.flipY ? SDL_FLIP_VERTICAL : 0);
          SDL_Color m = toSdl(c.tint);
          copies.push_back({t, {0, 0, w, h}, dst, -c.angle, {px, py}, SDL_RendererFlip(flip), m, false});
          continue;
        }
      }
      blits.clear();
      ours.resolve(c, blits);
      for (const eng::sdl::Blit& b : blits) {
        int flip = (b.flipX ? SDL_FLIP_HORIZONTAL : 0) | (b.flipY ? SDL_FLIP_VERTICAL : 0);
        copies.push_back({b.texture,
                          {int(b.src.x), int(b.src.y), int(b.src.w), int(b.src.h)},
                          {b.dst.x, b.dst.y, b.dst.w, b.dst.h},
                          b.angle,
                          {b.center.x, b.center.y},
                          SDL_RendererFlip(flip),
                          {b.r, b.g, b.b, b.a},
                          false});
      }
    }
    auto bareFrame = [&] {
      SDL_Event ev;
      while (SDL_PollEvent(&ev)) {
      }
      SDL_SetRenderDrawColor(r, 15, 6, 28, 255);
      SDL_RenderClear(r);
      SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
      for (const Copy& c : copies) {
        if (c.fill) {
          SDL_SetRenderDrawColor(r, c.mod.r, c.mod.g, c.mod.b, c.mod.a);
          SDL_RenderFillRectF(r, &c.dst);
          continue;
        }
        SDL_SetTextureColorMod(c.tex, c.mod.r, c.mod.g, c.mod.b);
        SDL_SetTextureAlphaMod(c.tex, c.mod.a);
        SDL_RenderCopyExF(r, c.tex, &c.src, &c.dst, c.angle, &c.center, c.flip);
      }
      SDL_RenderPresent(r);
    };
    for (int i = 0; i < 120; ++i) bareFrame();
    // CPU seconds of the whole process (the GL driver's threads too), alternating blocks.
    std::vector<double> g, b;
    int block = std::max(50, frames / 10);
    for (int k = 0; k < 10; ++k) {
      double c0 = cpuSeconds();
      for (int i = 0; i < block; ++i) gameFrame();
      double c1 = cpuSeconds();
      for (int i = 0; i < block; ++i) bareFrame();
      double c2 = cpuSeconds();
      g.push_back((c1 - c0) * 1e6 / block);
      b.push_back((c2 - c1) * 1e6 / block);
    }
    game = median(g);
    bare = median(b);
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(r, &info);
    std::printf("windowed frame: renderer %s, %dx%d, %zu draw commands, %zu copies (%zu pictures rasterised at their "
                "drawn size, nearest sampled)\n",
                info.name, ow, oh, list.commands().size(), copies.size(), bareTextures.size());
    std::printf("software GL %s; the game draws %s\n", softGl ? "detected" : "not detected",
                softGl && !steps ? "exact-size textures copied 1:1, nearest sampled" : "stepped textures, linear");
    for (auto& [k, t] : bareTextures)
      if (t) SDL_DestroyTexture(t);
  }
  printRatio("windowed frame CPU / bare loop at drawn sizes, nearest", game, bare, "us", 1.1);
  SDL_DestroyRenderer(r);
  SDL_DestroyWindow(w);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  eng::Runtime runtime;
  if (argc > 1 && std::string(argv[1]) == "bare") return bareMain(argc, argv);
  // claw_bench list SCENE W H FILE: the scene's first frame as bare_frame reads it.
  if (argc == 6 && std::string(argv[1]) == "list")
    return writeFirstFrame(argv[5], std::atoi(argv[3]), std::atoi(argv[4]), argv[2]) ? 0 : 1;
  unsetenv("XDG_CACHE_HOME");  // each game run is given its own
  std::string what = argc > 1 ? argv[1] : "all";
  int runs = 10, frames = 3000;
  double seconds = 600;
  bool steps = false;
  for (int i = 2; i + 1 < argc; i += 2) {
    std::string a = argv[i];
    if (a == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));
    else if (a == "--frames") frames = std::max(100, std::atoi(argv[i + 1]));
    else if (a == "--seconds") seconds = std::max(30.0, std::atof(argv[i + 1]));
    else if (a == "--steps") steps = std::atoi(argv[i + 1]) != 0;
  }
  int status = 0;
  bool all = what == "all";
  if (all || what == "physics") status |= physicsFigure(frames);
  if (all || what == "frame") status |= frameFigure(frames, steps);
  if (all || what == "cold") status |= coldFigure(runs);
  if (all || what == "rss") status |= rssFigure(seconds);
  if (!all && what != "physics" && what != "frame" && what != "cold" && what != "rss") {
    std::fprintf(stderr, "usage: claw_bench [all|physics|frame|cold|rss] [--runs N] [--frames N] [--seconds S]\n");
    return 2;
  }
  return status;
}
