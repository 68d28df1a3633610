#include "app/app.h"

#include "app/autoplay.h"
#include "app/folders.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <iomanip>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <future>

#include "app/options.h"
#include "app/prefs_cli.h"
#include "app/script.h"
#include "engine/app_config.h"
#include "engine/assets.h"
#include "engine/device.h"
#include "engine/engine.h"
#include "engine/executor.h"
#include "engine/files.h"
#include "engine/folder_lock.h"
#include "engine/install.h"
#include "engine/log.h"
#include "engine/memory.h"
#include "engine/platform.h"
#include "engine/render/render_stats.h"
#include "engine/prefs.h"
#include "engine/runtime.h"
#include "engine/scene_io.h"
#include "engine/sdl/install.h"
#include "engine/sdl/sprite_cache.h"
#include "engine/threads.h"
#include "game/audio/SoundManager.h"
#include "game/install.h"
#include "game/state/Accessibility.h"
#include "sdk/sdk.h"

namespace app {
namespace {

// The launcher's name: the window's class (X11) and app id (Wayland) match it, so a dock
// puts the window with its launcher.
constexpr const char* kAppId = "com.clawhatch.game";

// assets/config/app.json: the application identifier (and store page). False when the file
// is there but unusable.
bool readAppConfig(std::string& error) {
  eng::AppConfig c = eng::appConfig();
  if (!c.error.empty()) return error = c.error, false;
  if (!c.found) eng::log::error("assets/config/app.json is missing; using built-in defaults");
  eng::device::setApplicationIdentifier(c.applicationIdentifier);
  return true;
}

// --offline: the device reports no network and no advert request fills.
void goOffline() {
  eng::device::setReachableOverride(false);
  sdk::setTestSettings(R"({"simulate": {"appOpen": {"fillRate": 0}, "interstitial": {"fillRate": 0},
      "rewarded": {"fillRate": 0}, "loadingInterstitial": {"fillRate": 0}, "banner": {"fillRate": 0},
      "mrec": {"fillRate": 0}}})");
}

// The first-frame benchmark: the monotonic time of the first present goes to the file that
// FIRST_FRAME_STAMP names.
void stampFirstFrame() {
  const char* path = std::getenv("FIRST_FRAME_STAMP");
  if (!path) return;
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  std::ofstream(path) << ts.tv_sec << "." << std::setw(9) << std::setfill('0') << ts.tv_nsec << "\n";
}

double clockMs(clockid_t id) {
  timespec ts{};
  clock_gettime(id, &ts);
  return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) * 1e-6;
}

// The frame benchmarks: with FRAME_STAMPS naming a file, one line a frame there: the
// monotonic time of its present, the step's wall and main-thread CPU milliseconds and the
// active scene.
struct FrameStamps {
  std::ofstream out;
  double wall = 0, cpu = 0;
  FrameStamps() {
    if (const char* path = std::getenv("FRAME_STAMPS")) out.open(path, std::ios::trunc);
  }
  bool on() const { return out.is_open(); }
  void begin() {
    wall = clockMs(CLOCK_MONOTONIC);
    cpu = clockMs(CLOCK_THREAD_CPUTIME_ID);
  }
  void end(const eng::Engine& e) {
    double now = clockMs(CLOCK_MONOTONIC);
    const eng::Scene* s = e.activeScene();
    out << std::fixed << std::setprecision(3) << now << ' ' << now - wall << ' '
        << clockMs(CLOCK_THREAD_CPUTIME_ID) - cpu << ' ' << (s ? s->name : std::string("-")) << '\n';
  }
};

// Free memory goes back to the system this often (wall time: a trim costs the same however
// fast the frames run).
constexpr auto kTrimEvery = std::chrono::seconds(5);

// With CLAWHATCH_STATS naming a file, the session's end writes there what each bounded cache
// holds against its limit, and the memory trims (tools/soak.py and tools/mem_watch.py read it).
void writeStats() {
  const char* path = std::getenv("CLAWHATCH_STATS");
  if (!path) return;
  std::ofstream out(path, std::ios::trunc);
  const eng::render::Caches& c = eng::render::caches();
  auto row = [&](const char* name, const eng::render::Held& h) {
    out << "cache " << name;
    if (h.most == 0 && h.letGo == 0) {
      out << " unused\n";  // a headless run draws nothing
      return;
    }
    out << " now " << h.now << " limit ";
    if (h.limit) out << h.limit;
    else out << "none";
    out << " most " << h.most << " let-go " << h.letGo << '\n';
  };
  row("fitted-texts", c.fittedTexts);
  row("labels", c.labels);
  row("fonts", c.fonts);
  row("sprite-texels", c.spriteTexels);
  row("exact-texels", c.exactTexels);
  row("raster-bytes", c.rasterBytes);
  row("clips", c.clips);
  row("sound-events", c.soundEvents);
  eng::memory::TrimStats t = eng::memory::trimStats();
  out << "memory trims " << t.trims << " ms " << std::fixed << std::setprecision(1) << t.seconds * 1e3 << '\n';
}

// A scene name or build index the build list has.
bool inBuildList(const eng::Engine& e, const std::string& scene) {
  const auto& list = e.buildList();
  int index = -1;
  auto [end, ec] = std::from_chars(scene.data(), scene.data() + scene.size(), index);
  if (ec == std::errc() && end == scene.data() + scene.size()) return index >= 0 && index < int(list.size());
  return std::any_of(list.begin(), list.end(), [&](const eng::SceneEntry& s) { return s.name == scene; });
}

}  // namespace

struct Session::State {
  eng::FolderLock folder;  // held for the life of the session (of the process, for the game)
  Script script;
  bool scripted = false;
  std::optional<eng::Engine> engine;
  std::unique_ptr<eng::Platform> platform;
  std::optional<Autoplay> autoplay;
  double last = 0;
  bool presented = false;
  // --end-screen: the game's own quit leaves the end screen up; a tap on it plays again.
  bool ended = false, endPressed = false;
  double earlier = 0;  // game seconds of the engines before this one (runs and end screens)
  std::function<void(eng::Engine&)> setUpEngine;
  // Game seconds since the session started: what scripts, --quit-after and the headless
  // clock read, going on across a new run.
  double now() const { return earlier + engine->time().realTime; }
  // Before the engine goes: the headless clock holds still instead of reading it.
  void freezeClock(bool headless) {
    if (!headless) return;
    double at = now();
    eng::device::setElapsedSource([at] { return at; });
  }
  void bindClock(bool headless) {
    if (headless) eng::device::setElapsedSource([this] { return now(); });
  }
  // The engine goes (the old one first: one engine is current at a time).
  void dropEngine(bool headless) {
    freezeClock(headless);
    earlier = now();
    engine.reset();
  }
  FrameStamps stamps;
  std::chrono::steady_clock::time_point nextTrim = std::chrono::steady_clock::now() + kTrimEvery;
  // Parse jobs for the scenes and prefabs later loads read (one a file), stopped between files.
  std::vector<std::future<bool>> parsing;
  std::shared_ptr<std::atomic<bool>> stopParsing = std::make_shared<std::atomic<bool>>(false);
  void stopParse() {
    stopParsing->store(true);
    for (auto& job : parsing) job.wait();
    parsing.clear();
  }
};

Session::Session(Options options) : options_(std::move(options)), s_(std::make_unique<State>()) {}

Session::~Session() {
  s_->stopParse();
  if (!s_->engine) return;
  // The device's handlers read this engine: the clock stays where the game left it, and
  // quitting stops reaching it.
  s_->freezeClock(options_.headless);
  s_->autoplay.reset();
  s_->platform.reset();
  s_->engine.reset();
  eng::device::setQuitHandler({});
}

std::optional<int> Session::start() {
  Options& o = options_;
  std::string err;
  if (o.dataDir.empty()) o.dataDir = defaultDataDir(Environment::current()).value_or("");
  if (o.dataDir.empty()) {
    std::cerr << "clawhatch: " << kNoDataDir << "\n";
    return 2;
  }
  std::error_code ec;
  if (std::filesystem::exists(o.dataDir, ec) && !std::filesystem::is_directory(o.dataDir, ec)) {
    std::cerr << "clawhatch: the data folder " << o.dataDir << " is not a folder\n";
    return 2;
  }
  std::filesystem::create_directories(o.dataDir, ec);
  // One copy of the game a data folder: a second would overwrite the first one's
  // progress. Checked before anything in the folder is touched.
  if (s_->folder.acquire(o.dataDir, 250) == eng::FolderLock::Result::InUse) {
    std::cerr << "clawhatch: the data folder " << o.dataDir << " is in use by another copy of the game\n";
    return 1;
  }
  // Rasters earlier builds kept in the data folder: the cache lives apart from the save now.
  std::filesystem::remove_all(std::filesystem::path(o.dataDir) / "raster-cache", ec);
  sdk::setDataDir(o.dataDir);
  if (!o.ads.empty() && !sdk::loadTestSettings(o.ads, &err)) {
    std::cerr << "clawhatch: " << err << "\n";
    return 2;
  }
  if (o.offline) goOffline();

  eng::log::setLevel(o.logLevel == "error" ? eng::log::Level::Error : eng::log::Level::Info);
  eng::log::openFile((std::filesystem::path(o.dataDir) / "clawhatch.log").string());

  if (!o.script.empty() && !s_->script.load(o.script, err)) {
    std::cerr << "clawhatch: " << err << "\n";
    return 2;
  }
  s_->scripted = !o.script.empty();
  std::optional<eng::device::TimePoint> clockStart;
  if (!o.clock.empty()) {
    std::string why;
    clockStart = eng::device::parseIso8601(o.clock, &why);
    if (!clockStart) {
      std::cerr << "clawhatch: --clock takes an ISO-8601 time from the years 1678 to 2261, such as "
                   "2026-12-22T08:30:00; \""
                << o.clock << "\": " << why << "\n"
                << kUsage;
      return 2;
    }
  }

  return openGame(clockStart, true);
}

std::optional<int> Session::openGame(const std::optional<eng::device::TimePoint>& clockStart,
                                     bool first) {
  const Options& o = options_;
  std::string err;
  eng::Engine& e = s_->engine.emplace();
  // Tests point the game at fixture assets.
  if (const char* assets = std::getenv("CLAWHATCH_ASSETS")) e.setAssetRoot(assets);
  e.setHeadless(o.headless);
  if (s_->setUpEngine) s_->setUpEngine(e);
  e.random().setSeed(o.seed ? *o.seed : uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()));
  eng::device::setHeadless(o.headless);
  eng::device::setQuitHandler([&e] { e.requestQuit(); });
  s_->bindClock(o.headless);
  if (clockStart) eng::device::startClockAt(*clockStart);
  // Every configuration file is read and checked before the first scene: a bad one is one
  // error line and status 1.
  if (!readAppConfig(err) || !eng::readBuildList(e, &err)) {
    eng::log::error(err);
    return 1;
  }
  if (!o.scene.empty() && !inBuildList(e, o.scene)) {
    std::string names;
    for (const eng::SceneEntry& s : e.buildList()) names += (names.empty() ? "" : ", ") + s.name;
    std::cerr << "clawhatch: --scene: unknown scene \"" << eng::printable(o.scene) << "\" (the build list has "
              << names << ", or 0 to " << int(e.buildList().size()) - 1 << ")\n";
    return 2;
  }
  // These two log their own error line.
  if (!sdk::checkConfig(&err) || !eng::assets::checkSpriteSettings(&err)) return 1;
  // The click every button makes: a broken recipe is one line here, not one at the first
  // click and another when a scene names it.
  if (!game::SoundManager::checkClickSound(e, &err)) {
    eng::log::error(err);
    return 1;
  }
  // A new run keeps the open store: the save is the one the last run left.
  if (first) eng::prefs().open((std::filesystem::path(o.dataDir) / "prefs.sqlite").string());
  game::accessibility::load(eng::appConfig().textScale);

  if (first) {
    s_->platform = eng::createPlatform(o.headless);
    if (!s_->platform) {
      std::cerr << "clawhatch: this build has no window backend; run with --headless\n";
      return 2;
    }
  }
  if (!openPlatform()) return 1;

  std::string scene = first && !o.scene.empty() ? o.scene : e.startScene();
  if (auto loadErr = e.loadSceneNow(scene)) {
    eng::log::error(loadErr->message);
    return 1;
  }
  if (o.autoplay) s_->autoplay.emplace();
  if (first) s_->last = s_->platform->seconds();
  return std::nullopt;
}

bool Session::openPlatform() {
  eng::PlatformConfig pc;
  pc.audio = !options_.headless;
  pc.icon = s_->engine->assetPath("sprites/frontend/mascot.svg");
  return s_->platform->open(*s_->engine, pc);
}

// The game ends as the process would (the autoplay's summary, the save flushed) and the end
// screen takes its place.
std::optional<int> Session::endGame() {
  if (s_->autoplay) eng::log::info(s_->autoplay->summary(*s_->engine));
  s_->autoplay.reset();
  eng::prefs().flush();
  s_->dropEngine(options_.headless);
  eng::device::clearQuitRequest();
  eng::Engine& e = s_->engine.emplace();
  if (const char* assets = std::getenv("CLAWHATCH_ASSETS")) e.setAssetRoot(assets);
  e.setHeadless(options_.headless);
  eng::device::setQuitHandler([&e] { e.requestQuit(); });
  s_->bindClock(options_.headless);
  if (!openPlatform()) return 1;
  if (auto err = e.loadSceneFile(e.assetPath("scenes/thanks.json"), "ThanksForPlaying", -1)) {
    eng::log::error(err->message);
    return 1;
  }
  s_->ended = true;
  s_->endPressed = false;
  eng::log::info("the game ended: tap to play again");
  return std::nullopt;
}

// A tap on the end screen: a new run from the start-up scene over the same save.
std::optional<int> Session::playAgain() {
  s_->dropEngine(options_.headless);
  s_->ended = false;
  eng::log::info("playing again");
  return openGame(std::nullopt, false);
}

std::optional<int> Session::step() {
  const Options& o = options_;
  eng::Engine& e = *s_->engine;
  eng::Platform& platform = *s_->platform;
  Autoplay* autoplay = s_->autoplay ? &*s_->autoplay : nullptr;
  if (s_->stamps.on()) s_->stamps.begin();
  if (s_->scripted) {
    std::string err;
    Script::Result r = s_->script.runDue(e, s_->now(), err);
    if (r == Script::Result::Failed) {
      eng::log::error(err);
      return 3;
    }
    if (r == Script::Result::Quit) return 0;
  }
  size_t queued = e.input().queued().size();
  platform.pollEvents(e);
  if (s_->ended) {
    if (e.quitRequested()) return 0;  // the window closed
  } else if (e.quitRequested() || eng::device::quitRequested()) {
    // The game's own quit (the quit dialog's Yes), where the program cannot close.
    if (o.endScreen && eng::device::quitRequested() && !e.fatalError()) return endGame();
    return e.fatalError() ? 1 : 0;
  }
  if (autoplay) {
    if (!o.headless) autoplay->checkTakeOver(e, queued);
    autoplay->beforeFrame(e);
  }
  double now = platform.seconds();
  double dt = o.fixedDt ? *o.fixedDt : (o.headless ? 1.0 / 60.0 : now - s_->last);
  s_->last = now;
  e.frame(float(dt));
  if (e.fatalError()) return 1;  // its error line is logged
  platform.present(e);
  if (s_->stamps.on()) s_->stamps.end(e);
  if (auto t = std::chrono::steady_clock::now(); t >= s_->nextTrim) {
    s_->nextTrim = t + kTrimEvery;
    eng::memory::trim();
  }
  if (!s_->presented) {
    s_->presented = true;
    stampFirstFrame();
    // After the first frame: the first route into a scene then finds it parsed.
    // Without threads each scene is parsed on its first load, as before.
    if constexpr (eng::kThreads)
      for (std::string& f : eng::loadableFiles(e))
        s_->parsing.push_back(eng::executor().submit([f = std::move(f), stop = s_->stopParsing] {
          return !stop->load() && eng::keepParsed(f);
        }));
  }
  if (o.quitAfter && s_->now() + 1e-9 >= *o.quitAfter) return e.fatalError() ? 1 : 0;
  if (s_->ended) {
    // A whole tap: the release of a press that began on this screen.
    if (e.input().pointerDown()) s_->endPressed = true;
    if (s_->endPressed && e.input().pointerUp()) return playAgain();
  }
  if (e.newRunRequested()) return playAgain();
  return std::nullopt;
}

bool Session::ended() const { return s_->ended; }

int Session::waitForParse() {
  int parsed = 0;
  for (auto& job : s_->parsing) parsed += job.valid() && job.get() ? 1 : 0;
  s_->parsing.clear();
  return parsed;
}

void Session::setEngineSetUp(std::function<void(eng::Engine&)> setUp) { s_->setUpEngine = std::move(setUp); }

double Session::time() const { return s_->engine ? s_->now() : s_->earlier; }

void Session::pace() {
  if (s_->platform) s_->platform->pace();
}

int Session::finish(int status) {
  if (s_->autoplay) eng::log::info(s_->autoplay->summary(*s_->engine));
  writeStats();
  eng::prefs().flush();
  if (s_->platform) s_->platform->close();
  eng::prefs().close();  // a last try of changes the file refused, logged when it fails
  eng::log::closeFile();
  return status;
}

void installLayers() {
  eng::install();
  eng::sdl::install();
  game::install();
}

int run(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  Options o;
  std::string err;
  if (!parseOptions(args, o, err)) {
    std::cerr << "clawhatch: " << err << "\n" << kUsage;
    return 2;
  }
  const Environment env = Environment::current();
  if (o.help || o.version) {
    std::cout << (o.help ? helpText(defaultDataDir(env).value_or("")) : versionText());
    return 0;
  }
  if (o.dataDir.empty()) o.dataDir = defaultDataDir(env).value_or("");
  if (o.dataDir.empty()) {
    std::cerr << "clawhatch: " << kNoDataDir << "\n";
    return 2;
  }
  if (o.prefsCommand) return runPrefsCli(o.prefsArgs, o.dataDir, std::cout, std::cerr);
  // Before SDL starts (it reads these once) and before any thread: a user's own stay.
  setenv("SDL_VIDEO_X11_WMCLASS", kAppId, 0);
  setenv("SDL_VIDEO_WAYLAND_WMCLASS", kAppId, 0);
  SDL_SetHint(SDL_HINT_APP_NAME, "Clawhatch");
  eng::memory::tuneAllocator();
  // The regenerable rasters live in the user's cache; without one every start rasterises.
  if (std::optional<std::string> cache = defaultCacheDir(env))
    eng::sdl::setRasterCacheFolder(*cache);
  else
    eng::log::info("no raster cache: neither XDG_CACHE_HOME nor HOME is set to an absolute path");
  Session session(std::move(o));
  if (std::optional<int> failed = session.start()) return *failed;
  std::optional<int> status;
  while (!(status = session.step())) session.pace();
  return session.finish(*status);
}

}  // namespace app

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#define CLAWHATCH_EXPORT EMSCRIPTEN_KEEPALIVE
#else
#define CLAWHATCH_EXPORT
#endif

extern "C" CLAWHATCH_EXPORT void clawhatch_back() {
  if (eng::Engine* e = eng::Engine::currentOrNull())
    e->input().push({eng::InputEvent::Back, e->input().pointerPosition()});
}
