// One representative frame, software-rendered at 720x1080: 200 world sprites (40 turned),
// 20 labels, sliced panels and buttons, filled bars and a dimming rect. Drawn through our
// renderer (draw passes, sorting, caches) and through a bare SDL loop copying the
// same textures to the same places; prints both and the ratio. BM_ClawFrame draws the game's
// own claw-machine scene, played by script up to a moment (5 s: the claw going down over the
// eggs; 11.5 s: the prize popup over a dimmed machine).
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <variant>

#include "app/script.h"
#include "engine/assets.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/render/draw.h"
#include "engine/render/render_stats.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene_io.h"
#include "engine/device.h"
#include "engine/sdl/renderer.h"
#include "engine/runtime.h"
#include "sdk/sdk.h"

namespace {
using namespace eng;

// The order matters to buildWorld, which picks by i % 12 and draws entries 4 to 7, the items, at
// half size. Over 200 sprites the first eight pictures appear 17 times and the last four 16 times.
const char* const kWorldArt[] = {"eggs/regular1.svg", "eggs/rare2.svg",      "eggs/epic3.svg",
                                 "eggs/golden.svg",   "items/farm2.svg",     "items/sea4.svg",
                                 "items/dino1.svg",   "items/space6.svg",    "particles/star.svg",
                                 "particles/coin.svg", "particles/confetti1.svg", "particles/sparkle.svg"};

// The border is set on a copy, so the asset that assets::sprite returned keeps its own. The same
// width goes on all four sides.
Sprite withBorder(const char* path, float b) {
  auto s = std::make_shared<SpriteAsset>(*assets::sprite(path));
  for (float& v : s->border) v = b;
  return s;
}

// Commands the benchmark adds, drawn as a module's would be.
struct BenchDraw : Subsystem {
  explicit BenchDraw(Engine&) {}
  void draw(DrawList& l) override { add(l); }
  // Starts as a function that does nothing, because calling an empty std::function throws; draw
  // may then run before Frame puts addUi here.
  std::function<void(DrawList&)> add = [](DrawList&) {};
};

// Holds one scene and one software target for both loops. Our renderer draws the engine's scene
// afresh, while drawBare replays the list that resolveBare worked out once, so the gap between
// them is the cost of our own work above SDL.
struct Frame {
  Engine engine;
  SDL_Surface* surface = nullptr;
  SDL_Renderer* sdl = nullptr;
  std::unique_ptr<sdl::Renderer> ours;
  // The bare loop's input: the same frame, resolved once into SDL's own terms.
  struct Copy {
    // Borrowed from the blits our renderer resolved; nothing here destroys it.
    SDL_Texture* tex;
    SDL_Rect src;
    SDL_FRect dst;
    double angle;
    SDL_FPoint center;
    SDL_RendererFlip flip;
    SDL_Color mod;
    SDL_BlendMode blend;
  };
  struct Fill {
    SDL_FRect r;
    SDL_Color c;
  };
  std::vector<std::variant<Copy, Fill>> bare;

  Frame() {
    surface = SDL_CreateRGBSurfaceWithFormat(0, 720, 1080, 32, SDL_PIXELFORMAT_ARGB8888);
    sdl = SDL_CreateSoftwareRenderer(surface);
    ours = std::make_unique<sdl::Renderer>(sdl);
    buildWorld();
    // The lambda keeps this, so a Frame must stay at one address; frame() builds it in place. It
    // is set before the first drawFrame so that the warm-up covers the panels and labels too.
    engine.subsystem<BenchDraw>().add = [this](DrawList& l) { addUi(l); };
    ours->drawFrame(engine);  // rasterise everything once: both loops then hit warm caches
    resolveBare();
  }
  ~Frame() {
    // Members are destroyed after this body has run, so without the reset our renderer would
    // outlive the SDL renderer it was built on.
    ours.reset();
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
  }

  void buildWorld() {
    GameObject* cam = engine.createObject("Main Camera");
    cam->tag = "MainCamera";
    auto* c = cam->add<Camera>();
    c->orthographicSize = 5.4f;
    c->setAspect(2.f / 3.f);
    // A fixed seed gives the same layout on every run with the same standard library. The draws
    // are taken in sequence and a turn is drawn for one sprite in five, so changing that condition
    // moves all the sprites after it.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> x(-3.4f, 3.4f), y(-5.2f, 5.2f), turn(-180, 180), size(0.4f, 1.2f);
    for (int i = 0; i < 200; ++i) {
      std::string name = "sprite";
      name += std::to_string(i);
      GameObject* o = engine.createObject(name);
      auto* r = o->add<SpriteRenderer>();
      r->sprite = assets::sprite(kWorldArt[i % std::size(kWorldArt)]);
      // Neighbours get different orders, so creation order is not drawing order. The turned
      // sprites, where i % 5 is 0, all share order 0.
      r->sortingOrder = i % 5;
      o->setPosition({x(rng), y(rng), 0});
      // Sprite 17 uses picture 5, an item, so its scale falls between 0.2 and 0.6; sprite 20 uses
      // picture 8 and gets 0.4 to 1.2.
      float k = size(rng) * (i % std::size(kWorldArt) >= 4 && i % std::size(kWorldArt) < 8 ? 0.5f : 1);
      o->setLocalScale({k, k});
      if (i % 5 == 0) o->setRotation(turn(rng));  // 40 turned
    }
  }

  // Runs when the engine's draw list is collected, so building these commands and strings counts
  // in our renderer's time; the bare loop replays their resolved result.
  void addUi(DrawList& l) {
    // Static, so the pictures are fetched and the bordered copies made once, and later frames pass
    // the same sprite objects.
    static const Sprite panel = withBorder("ui/panel.svg", 64), button = withBorder("ui/button_green.svg", 48),
                        fillBar = assets::sprite("ui/slider_fill.svg"), icon = assets::sprite("ui/icon_coin.svg");
    DrawCmd p;
    p.layer = kUiLayer;
    p.sprite = panel;
    p.sliced = true;
    p.dest = {60, 300, 600, 480};
    l.add(p);
    // The command is reused: the buttons keep the panel's layer and slicing. They start at x 90,
    // 280 and 470, so the last ends at 640, inside the panel's right edge at 660.
    p.sprite = button;
    for (int i = 0; i < 3; ++i) {
      p.dest = {90.f + i * 190, 640, 170, 90};
      l.add(p);
    }
    DrawCmd f;
    f.layer = kUiLayer + 1;
    f.sprite = fillBar;
    for (int i = 0; i < 4; ++i) {
      // Amounts run 0.2, 0.4, 0.6, 0.8. Cutting the source and the width by the same share crops
      // the bar instead of squeezing it: 0.6 shows the left 60% of the picture, 240 pixels wide.
      float amount = 0.2f + 0.2f * i;
      f.uv = {0, 0, amount, 1};
      f.dest = {160, 380.f + i * 60, 400 * amount, 40};
      l.add(f);
    }
    DrawCmd ic;
    ic.layer = kUiLayer + 1;
    ic.sprite = icon;
    ic.dest = {40, 30, 72, 72};
    l.add(ic);
    DrawCmd t;
    t.kind = DrawCmd::Kind::Text;
    t.layer = kUiLayer + 2;
    for (int i = 0; i < 20; ++i) {
      // No two labels share both text and size. The two fixed texts come five times each, but
      // "Rare egg!" at i = 2, 6, 10, 14, 18 gets sizes 46, 37, 28, 64 and 55.
      t.text = i % 4 == 0 ? "Coins " + std::to_string(1200 + i) : i % 4 == 1 ? "Level " + std::to_string(i) : i % 4 == 2 ? "Rare egg!" : "Tap to hatch";
      t.fontSize = 28.f + (i % 5) * 9;
      t.outline = i % 2 ? 3 : 0;
      t.outlineColor = {0.16f, 0.08f, 0.27f, 1};
      t.dest = {40.f + (i % 2) * 340, 100.f + i * 45, 320, 50};
      l.add(t);
    }
    DrawCmd dim;
    dim.kind = DrawCmd::Kind::FillRect;
    // The layer, not the place in the list, puts this below the panels, although it is added last.
    dim.layer = kUiLayer - 1;
    dim.dest = {0, 0, 720, 1080};
    dim.tint = {0, 0, 0, 0.35f};
    l.add(dim);
  }

  static SDL_Color color(Color c) {
    // Clamped before the cast, since a value outside 0 to 1 would not fit in a byte. The dimming
    // alpha 0.35 gives 89.25, stored as 89.
    auto u = [](float v) { return Uint8(std::lround(std::clamp(v, 0.f, 1.f) * 255)); };
    return {u(c.r), u(c.g), u(c.b), u(c.a)};
  }

  // Keeps the order of the list's commands, so overlapping pictures cover each other the same way
  // on replay. A fill becomes one entry; other commands give one entry for each blit they resolve
  // to.
  void resolveBare() {
    DrawList list;
    engine.collectDrawList(list);
    std::vector<sdl::Blit> blits;
    for (const DrawCmd& c : list.commands()) {
      if (c.kind == DrawCmd::Kind::FillRect) {
        bare.push_back(Fill{{c.dest.x, c.dest.y, c.dest.w, c.dest.h}, color(c.tint)});
        continue;
      }
      blits.clear();
      ours->resolve(c, blits);
      for (const sdl::Blit& b : blits) {
        int flip = (b.flipX ? SDL_FLIP_HORIZONTAL : 0) | (b.flipY ? SDL_FLIP_VERTICAL : 0);
        bare.push_back(Copy{b.texture,
                            {int(b.src.x), int(b.src.y), int(b.src.w), int(b.src.h)},
                            {b.dst.x, b.dst.y, b.dst.w, b.dst.h},
                            b.angle,
                            {b.center.x, b.center.y},
                            SDL_RendererFlip(flip),
                            {b.r, b.g, b.b, b.a},
                            b.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND});
      }
    }
  }

  // Time of the bare frame by kind of copy, each flushed on its own.
  std::map<std::string, std::pair<int, double>> breakdown() {
    std::map<std::string, std::pair<int, double>> out;
    for (auto& item : bare) {
      auto t0 = std::chrono::steady_clock::now();
      std::string kind = draw(item);
      // SDL may queue drawing; the flush makes this item's work happen before the clock is read,
      // not during a later item.
      SDL_RenderFlush(sdl);
      auto& [n, us] = out[kind];
      ++n;
      us += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    }
    return out;
  }

  // Returns the kind of copy, such as "turned tinted" or "scaled opaque", which breakdown groups
  // by and drawBare ignores.
  std::string draw(const std::variant<Copy, Fill>& item) {
    if (auto* c = std::get_if<Copy>(&item)) {
      SDL_SetTextureColorMod(c->tex, c->mod.r, c->mod.g, c->mod.b);
      SDL_SetTextureAlphaMod(c->tex, c->mod.a);
      SDL_SetTextureBlendMode(c->tex, c->blend);
      SDL_RenderCopyExF(sdl, c->tex, &c->src, &c->dst, c->angle, &c->center, c->flip);
      // The texture is shared with our renderer, so an opaque copy must not leave its blend mode
      // behind.
      SDL_SetTextureBlendMode(c->tex, SDL_BLENDMODE_BLEND);
      // Half a pixel of slack: 100 texels drawn 100.4 wide count as unscaled. A turned copy is
      // listed as turned whatever its size.
      bool scaled = std::fabs(c->dst.w - c->src.w) > 0.5f || std::fabs(c->dst.h - c->src.h) > 0.5f;
      bool tinted = c->mod.r < 255 || c->mod.g < 255 || c->mod.b < 255 || c->mod.a < 255;
      return std::string(c->angle != 0 ? "turned" : scaled ? "scaled" : "unscaled") +
             (c->blend == SDL_BLENDMODE_NONE ? " opaque" : "") + (tinted ? " tinted" : "");
    }
    auto& f = std::get<Fill>(item);
    SDL_SetRenderDrawColor(sdl, f.c.r, f.c.g, f.c.b, f.c.a);
    SDL_RenderFillRectF(sdl, &f.r);
    return "fill";
  }

  void drawBare() {
    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(sdl, 15, 6, 28, 255);
    SDL_RenderClear(sdl);
    SDL_SetRenderDrawColor(sdl, 31, 13, 56, 255);
    SDL_RenderFillRect(sdl, nullptr);  // the game area, as ours fills it
    // The fills in the list need blending: without it the dimming rect, alpha 89, would paint
    // solid black over what lies under it.
    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
    for (auto& item : bare) draw(item);
    SDL_RenderFlush(sdl);
  }
};

// Built on the first call, not at start-up. BM_ClawFrame is registered first and does not call
// this, so its scenes come and go before the synthetic frame exists.
Frame& frame() {
  static Frame f;
  return f;
}

// The game's claw scene played by script to `until` seconds and kept there, with a software
// renderer of its own. Made while the synthetic frame does not exist: draw passes are
// process-wide.
struct ClawScene {
  std::string dir = "/tmp/clawhatch-render-bench-" + std::to_string(SDL_GetTicks64());
  Engine e;
  SDL_Surface* surface = nullptr;
  SDL_Renderer* sdl = nullptr;
  std::unique_ptr<sdl::Renderer> ours;
  std::string error;

  // Every early return leaves ours null, which is what ok() tests, with the reason in error.
  explicit ClawScene(double until) {
    std::filesystem::create_directories(dir);
    sdk::setDataDir(dir);
    e.setHeadless(true);
    e.random().setSeed(7);
    device::setHeadless(true);
    // Device time follows game time, so the seconds played here do not depend on how fast the loop
    // below runs. The lambda keeps this, hence the destructor clears the source.
    device::setElapsedSource([this] { return e.time().realTime; });
    app::Script script;
    if (!readBuildList(e, &error) || !script.parse("4.0 click Canvas/DownMovement\n", "bench", error)) return;
    if (auto err = e.loadSceneNow("ClawMachine")) {
      error = err->message;
      return;
    }
    while (e.time().realTime < until) {
      if (script.runDue(e, e.time().realTime, error) == app::Script::Result::Failed) return;
      e.frame(1 / 60.f);
    }
    surface = SDL_CreateRGBSurfaceWithFormat(0, 720, 1080, 32, SDL_PIXELFORMAT_ARGB8888);
    sdl = SDL_CreateSoftwareRenderer(surface);
    ours = std::make_unique<sdl::Renderer>(sdl);
    draw();  // first sight of every picture
    draw();  // sizes seen twice
  }
  // Also runs after a failed start, when the surface and renderer were not made, hence the null
  // checks.
  ~ClawScene() {
    ours.reset();
    if (sdl) SDL_DestroyRenderer(sdl);
    if (surface) SDL_FreeSurface(surface);
    device::setElapsedSource(nullptr);
    std::filesystem::remove_all(dir);
  }
  bool ok() const { return ours != nullptr; }
  // Does not step the engine, so repeated calls draw the same moment.
  void draw() {
    ours->drawFrame(e);
    SDL_RenderFlush(sdl);
  }
};

// The claw scene at game time state.range(0) / 10 s, redrawn as it stands.
void BM_ClawFrame(benchmark::State& state) {
  // The argument is in tenths of a second because benchmark arguments are integers: 115 means
  // 11.5. Playing up to that moment happens before the timed loop.
  ClawScene claw(state.range(0) / 10.0);
  if (!claw.ok()) {
    state.SkipWithError(("the claw scene cannot start: " + claw.error).c_str());
    return;
  }
  for (auto _ : state) claw.draw();
  // The counters come from one extra, untimed frame after the loop, so they describe a single
  // frame with warm caches.
  render::resetStats();
  claw.draw();
  state.counters["commands"] = double(render::stats().commandsDrawn);
  state.counters["rasterised"] = double(render::stats().spriteRasterisations);
  if (const char* shot = std::getenv("CLAW_BENCH_SHOT")) {
    std::string path = std::string(shot) + "_" + std::to_string(state.range(0)) + ".png";
    IMG_SavePNG(claw.surface, path.c_str());
  }
}
BENCHMARK(BM_ClawFrame)->Arg(50)->Arg(115)->Unit(benchmark::kMicrosecond);

void BM_OurRenderer(benchmark::State& state) {
  // Fetched outside the loop, so building the frame on first use is not timed.
  Frame& f = frame();
  for (auto _ : state) {
    f.ours->drawFrame(f.engine);
    SDL_RenderFlush(f.sdl);
  }
}
BENCHMARK(BM_OurRenderer)->Unit(benchmark::kMicrosecond);

void BM_BareSdl(benchmark::State& state) {
  Frame& f = frame();
  for (auto _ : state) f.drawBare();
}
BENCHMARK(BM_BareSdl)->Unit(benchmark::kMicrosecond);

class Capture : public benchmark::ConsoleReporter {
 public:
  // Keyed by function name without arguments, so both BM_ClawFrame runs land on one key; main
  // reads the two benchmarks that take none. Values are microseconds because each benchmark sets
  // that unit.
  std::map<std::string, double> micros;
  void ReportRuns(const std::vector<Run>& runs) override {
    // With repetitions the median stands for the benchmark.
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration || r.aggregate_name == "median")
        micros[r.run_name.function_name] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

// "--frames N SCENE": draws N frames of one scene (synthetic, claw50, claw115) after its
// warm-up and prints the fastest, for profilers: callgrind's count for N=11 less N=1 is ten
// frames' worth, whatever the machine's load.
int profileFrames(int n, const std::string& scene) {
  // Stays null for the synthetic scene, which is also how the screenshot below picks its surface.
  std::unique_ptr<ClawScene> claw;
  std::function<void()> draw;
  if (scene == "synthetic") {
    draw = [] {
      frame().ours->drawFrame(frame().engine);
      SDL_RenderFlush(frame().sdl);
    };
  } else if (scene == "claw50" || scene == "claw115") {
    claw = std::make_unique<ClawScene>(scene == "claw50" ? 5.0 : 11.5);
    if (!claw->ok()) {
      std::fprintf(stderr, "the claw scene cannot start: %s\n", claw->error.c_str());
      return 1;
    }
    draw = [&] { claw->draw(); };
  } else {
    std::fprintf(stderr, "render_bench --frames N synthetic|claw50|claw115\n");
    return 2;
  }
  // One untimed draw; for the synthetic scene it also builds the frame.
  draw();
  double best = 1e30;
  for (int i = 0; i < n; ++i) {
    auto t0 = std::chrono::steady_clock::now();
    draw();
    best = std::min(best, std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
  }
  std::printf("%s: fastest of %d frames %.0f us\n", scene.c_str(), n, best);
  if (const char* shot = std::getenv("RENDER_BENCH_SHOT"))  // the last frame, to compare builds
    IMG_SavePNG(claw ? claw->surface : frame().surface, shot);
  return 0;
}

int main(int argc, char** argv) {
  eng::Runtime runtime;
  // Handled before the benchmark library reads the arguments, and taken when exactly three follow
  // the program name.
  if (argc == 4 && std::string(argv[1]) == "--frames") return profileFrames(std::atoi(argv[2]), argv[3]);
  benchmark::Initialize(&argc, argv);
  Capture report;
  benchmark::RunSpecifiedBenchmarks(&report);
  // A benchmark left out by a filter has no entry, so operator[] gives 0 and the comparison below
  // is skipped.
  double ours = report.micros["BM_OurRenderer"], bare = report.micros["BM_BareSdl"];
  if (ours <= 0 || bare <= 0) {
    benchmark::Shutdown();
    return 0;
  }
  // Cleared so the counts cover the next frame alone.
  render::resetStats();
  frame().ours->drawFrame(frame().engine);
  const auto& st = render::stats();
  std::printf("\nframe: %llu commands drawn, %llu culled, %llu sprites rasterised, %zu bare copies/fills\n",
              (unsigned long long)st.commandsDrawn, (unsigned long long)st.commandsCulled,
              (unsigned long long)st.spriteRasterisations, frame().bare.size());
  // For example, 8000 us against 5000 us prints ratio 1.60 and 48% of a 60 Hz frame.
  std::printf("ours %.0f us, bare SDL %.0f us, ratio %.2f; a 60 Hz frame is 16667 us (ours uses %.0f%%)\n", ours,
                bare, ours / bare, ours / 16667 * 100);
  std::printf("where a bare frame's time goes (each copy flushed alone):\n");
  for (auto& [kind, v] : frame().breakdown()) std::printf("  %-16s %4d copies %8.0f us\n", kind.c_str(), v.first, v.second);
  benchmark::Shutdown();
  return 0;
}
