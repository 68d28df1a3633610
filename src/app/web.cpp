#include "app/web.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/app.h"
#include "app/options.h"
#include "engine/camera.h"
#include "engine/device.h"
#include "engine/engine.h"
#include "engine/executor.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/notice.h"
#include "engine/physics/collider2d.h"
#include "engine/platform.h"
#include "engine/prefs.h"
#include "engine/runtime.h"
#include "engine/scene_io.h"
#include "engine/sdl/install.h"
#include "engine/sdl/sprite_cache.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "game/state/BackupShelf.h"
#include "game/state/backup.h"

namespace app::web {
namespace {

// The page mounts the browser's storage here before main() runs (boot.js): the save, and
// apart from it the raster cache, which the save's write-backs then leave alone.
constexpr const char* kSaveDir = "/save";
constexpr const char* kRasterDir = "/rasters";
// Backups are written here and handed to the player as downloads.
constexpr const char* kBackupDir = "/backups";
// What a frame gives to jobs left in pieces: a main-thread task stays well under 50 ms.
constexpr double kSliceMs = 6;

// One game a page, stepped from the page's animation frames after main() has returned.
struct Page {
  eng::Runtime runtime;
  std::unique_ptr<Session> session;
  bool presented = false;
  uint64_t rasters = 0;  // raster files written, as last told to the page
  bool storageToldRefused = false;
  bool ended = false;  // the end screen, as last told to the page
  // The accessible layer: its last description, counted (a press names the one it was made
  // on), and a press through it that lifts on a later frame.
  std::string ui;
  int generation = 0;
  int releaseIn = 0;
  eng::Vec2 pressedAt;
  bool progressTold = false;  // the page knows the save holds progress worth keeping
};
std::unique_ptr<Page> g_page;

// The accessible layer's description, sent to the page when it changed: the scene, the top
// panel's title, each reachable control's name and place (fractions of the screen), the
// focus ring's control, and lines to announce.
void mirrorUi(Page& page) {
  eng::Engine* e = eng::Engine::currentOrNull();
  if (!e) return;
  auto& ui = e->subsystem<eng::UiSystem>();
  const eng::UiSystem::AccessibleScreen& screen = ui.accessibleScreen();
  eng::Vec2 size = e->display().screenSize;
  if (size.x <= 0 || size.y <= 0) return;
  nlohmann::json d;
  d["scene"] = e->activeScene() ? e->activeScene()->name : "";
  d["ended"] = page.ended;
  d["title"] = screen.title;
  d["focus"] = screen.focused;
  nlohmann::json controls = nlohmann::json::array();
  // [name, x, y, w, h] for a button; a slider adds its value (0 to 1).
  for (const auto& c : screen.controls) {
    nlohmann::json one = {c.name, c.bounds.x / size.x, c.bounds.y / size.y, c.bounds.w / size.x, c.bounds.h / size.y};
    if (c.slider.get()) one.push_back(std::round(double(c.value) * 100) / 100);
    controls.push_back(std::move(one));
  }
  d["controls"] = std::move(controls);
  std::string text = d.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  std::vector<std::string> said = ui.takeAnnouncements();
  if (text == page.ui && said.empty()) return;
  if (text != page.ui) ++page.generation;
  page.ui = text;
  d["v"] = page.generation;
  d["say"] = said;
  std::string out = d.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  EM_ASM({ if (Module.clawhatchUi) Module.clawhatchUi(UTF8ToString($0)); }, out.c_str());
}

// The page keeps the player's files: a backup is a download, a restore reads the file picker's
// pick (clawhatch_backup_picked), and the page knows whether the browser keeps the save.
void setUpShelf(eng::Engine& e) {
  auto& shelf = e.subsystem<game::BackupShelf>();
  shelf.folder = kBackupDir;
  shelf.deliver = [](const std::string& path) {
    EM_ASM({ if (Module.clawhatchDownload) Module.clawhatchDownload(UTF8ToString($0)); }, path.c_str());
  };
  shelf.ask = [] { EM_ASM(if (Module.clawhatchPickBackup) Module.clawhatchPickBackup();); };
  shelf.protectedStorage = []() -> std::optional<bool> {
    return EM_ASM_INT({ return window.clawhatch && clawhatch.persisted === true ? 1 : 0; }) == 1;
  };
  shelf.clearedByBrowser = [] {
    return EM_ASM_INT({ return Module.clawhatchCleared ? Module.clawhatchCleared() : 0; }) == 1;
  };
}

// Tells the page once when the save first holds progress worth keeping (a claim, a collected
// catch): it then notes that this browser has progress and asks to keep its storage.
void tellProgress(Page& page) {
  if (page.progressTold || !game::backup::hasProgress(eng::prefs().values())) return;
  page.progressTold = true;
  EM_ASM(if (Module.clawhatchProgress) Module.clawhatchProgress(););
}

void frame() {
  if (!g_page || !g_page->session) return;
  Page& page = *g_page;
  eng::Runtime::Bind bind(page.runtime);
  // The sound device opens once the first frame is on screen: a page's sound starts on the
  // first tap anyway, and what plays before sounds from its start then.
  if (page.presented) eng::sdl::openDeferredAudio();
  // A press made through the accessible layer lifts on the frame after the one it went down.
  if (page.releaseIn > 0 && --page.releaseIn == 0)
    if (eng::Engine* e = eng::Engine::currentOrNull()) e->input().push({eng::InputEvent::Up, page.pressedAt});
  std::optional<int> status = page.session->step();
  // Work the frame left in pieces (a sound's render) takes a few milliseconds of each frame.
  eng::executor().runSlices();
  // New raster files go to the browser's storage (the page waits for a quiet second).
  if (uint64_t n = eng::sdl::rasterFilesWritten(); n != page.rasters) {
    page.rasters = n;
    EM_ASM(if (Module.clawhatchRasters) Module.clawhatchRasters(););
  }
  if (!page.presented) {
    page.presented = true;
    EM_ASM(if (Module.clawhatchFirstFrame) Module.clawhatchFirstFrame(););
  }
  if (!status) {
    if (bool ended = page.session->ended(); ended != page.ended) {
      page.ended = ended;
      EM_ASM({ if (Module.clawhatchEndScreen) Module.clawhatchEndScreen(!!$0); }, ended);
    }
    mirrorUi(page);
    return;
  }
  int code = page.session->finish(*status);
  page.session.reset();
  emscripten_cancel_main_loop();
  EM_ASM({ if (Module.clawhatchEnded) Module.clawhatchEnded($0); }, code);
}

}  // namespace

int run(int argc, char** argv) {
  g_page = std::make_unique<Page>();
  app::installLayers();
  // The page passes its address's query as the one argument (boot.js).
  std::string_view query = argc > 1 ? argv[1] : "";
  Options o;
  std::string err;
  if (!parseQuery(query, o, err)) {
    // The page shows this line in place of the game.
    std::cerr << "clawhatch: " << err << "\n";
    EM_ASM({ if (Module.clawhatchEnded) Module.clawhatchEnded(2); });
    return 2;
  }
  if (o.dataDir.empty()) o.dataDir = kSaveDir;
  // A page cannot close its tab: the quit dialog's Yes leaves the end screen instead.
  o.endScreen = true;
  // A scripted run replays exactly: frames of a fixed length, and the clock driven by game
  // time, as on the desktop headless.
  if (!o.script.empty()) {
    if (!o.fixedDt) o.fixedDt = 1.0 / 60.0;
    // Session time goes on across a new run from the end screen.
    eng::device::setElapsedSource([] { return g_page->session ? g_page->session->time() : 0.0; });
  }
  eng::sdl::deferAudioOpen(true);
  // The page has one thread: a job made of pieces goes a few pieces a frame (frame()).
  eng::executor().setSliceBudget(kSliceMs);
  eng::sdl::setRasterCacheFolder(kRasterDir);
  eng::sdl::setRasterWritesLater(true);
  g_page->session = std::make_unique<Session>(std::move(o));
  g_page->session->setEngineSetUp(setUpShelf);
  if (std::optional<int> failed = g_page->session->start()) {
    g_page->session.reset();
    EM_ASM({ if (Module.clawhatchEnded) Module.clawhatchEnded($0); }, *failed);
    return *failed;
  }
  // Each commit that reached the store's file is copied to IndexedDB (the page folds the
  // commits of a frame into one write-back).
  tellProgress(*g_page);  // a save with progress from an earlier visit
  eng::prefs().setCommitHook([] {
    EM_ASM(if (Module.clawhatchSave) Module.clawhatchSave(););
    if (g_page) tellProgress(*g_page);
  });
  emscripten_set_main_loop(frame, 0, false);
  return 0;
}

}  // namespace app::web

extern "C" {

// The browser's back gesture or button: the game's back key on the next frame. Weak, so the
// platform layer's own entry point takes its place where it has one.
__attribute__((weak)) EMSCRIPTEN_KEEPALIVE void clawhatch_back() {
  if (!app::web::g_page) return;
  eng::Runtime::Bind bind(app::web::g_page->runtime);
  if (eng::Engine* e = eng::Engine::currentOrNull()) e->input().push({eng::InputEvent::Back, {}});
}

// The page's screen: the safe-area insets in CSS pixels (env(safe-area-inset-*)) and whether
// it is a phone in the hand (a finger for a pointer on a small screen), which shows the turn
// screen when held the wrong way round. Sent at the first frame and on every resize.
EMSCRIPTEN_KEEPALIVE void clawhatch_screen(double left, double top, double right, double bottom, int handheld) {
  if (!app::web::g_page) return;
  eng::Runtime::Bind bind(app::web::g_page->runtime);
  auto inset = [](double v) { return std::isfinite(v) ? float(std::clamp(v, 0.0, 4096.0)) : 0.f; };
  eng::Engine* e = eng::Engine::currentOrNull();
  if (eng::Platform* p = e ? e->platform() : nullptr)
    p->setScreenEdges({inset(left), inset(top), inset(right), inset(bottom)}, handheld != 0);
}

// For the page's tests: the screen rectangle (canvas pixels) of the object at path (a UI
// rectangle, or a world object's point) as Module.clawhatchRect [x, y, w, h]; null when it
// is missing or hidden.
EMSCRIPTEN_KEEPALIVE void clawhatch_rect_of(const char* path) {
  if (!app::web::g_page) return;
  eng::Runtime::Bind bind(app::web::g_page->runtime);
  eng::Engine* e = eng::Engine::currentOrNull();
  eng::GameObject* o = e && path ? e->findPath(path) : nullptr;
  if (!o || !o->activeInHierarchy()) {
    EM_ASM(Module.clawhatchRect = null;);
    return;
  }
  eng::Rect r;
  if (auto* rt = o->get<eng::RectTransform>()) r = rt->screenRect();
  else if (auto p = e->screenPointOf(*o)) r = {p->x, p->y, 0, 0};
  // No commas inside the script: the macro would split it.
  EM_ASM({
    const r = (Module.clawhatchRect = new Array(4));
    r[0] = $0; r[1] = $1; r[2] = $2; r[3] = $3;
  }, r.x, r.y, r.w, r.h);
}

// The accessible layer's control i of description v (its element was activated): a tap at
// the control's centre, as a finger's would be. 0 when that description is gone.
EMSCRIPTEN_KEEPALIVE int clawhatch_press(int v, int i) {
  auto& page = app::web::g_page;
  if (!page) return 0;
  eng::Runtime::Bind bind(page->runtime);
  eng::Engine* e = eng::Engine::currentOrNull();
  if (!e || v != page->generation || i < 0 || page->releaseIn > 0) return 0;
  const auto& controls = e->subsystem<eng::UiSystem>().accessibleScreen().controls;
  if (size_t(i) >= controls.size()) return 0;
  page->pressedAt = controls[size_t(i)].bounds.center();
  e->input().push({eng::InputEvent::Down, page->pressedAt});
  page->releaseIn = 2;
  return 1;
}

// The layer's slider i of description v set to fraction (0 to 1) of its range.
EMSCRIPTEN_KEEPALIVE int clawhatch_slide(int v, int i, double fraction) {
  auto& page = app::web::g_page;
  if (!page) return 0;
  eng::Runtime::Bind bind(page->runtime);
  eng::Engine* e = eng::Engine::currentOrNull();
  if (!e || v != page->generation || i < 0) return 0;
  return e->subsystem<eng::UiSystem>().setAccessibleValue(size_t(i), float(fraction)) ? 1 : 0;
}

// The layer's control i took the page's focus: the focus ring goes to it.
EMSCRIPTEN_KEEPALIVE int clawhatch_focus(int v, int i) {
  auto& page = app::web::g_page;
  if (!page) return 0;
  eng::Runtime::Bind bind(page->runtime);
  eng::Engine* e = eng::Engine::currentOrNull();
  if (!e || v != page->generation || i < 0) return 0;
  return e->subsystem<eng::UiSystem>().focusAccessible(size_t(i)) ? 1 : 0;
}

// Every raster file the page keeps is in the folder (it reads most of them after the first
// frame): the folder is kept within its budget again.
EMSCRIPTEN_KEEPALIVE void clawhatch_rasters_in() {
  if (!app::web::g_page) return;
  eng::Runtime::Bind bind(app::web::g_page->runtime);
  eng::sdl::trimRasterCache();
}

// The live scene tree with every component's fields, written to file (for tests).
EMSCRIPTEN_KEEPALIVE int clawhatch_dump(const char* file) {
  auto& page = app::web::g_page;
  if (!page) return 0;
  eng::Runtime::Bind bind(page->runtime);
  eng::Engine* e = eng::Engine::currentOrNull();
  std::string err;
  return e && file && eng::writeSceneDump(*e, file, &err) ? 1 : 0;
}

// Where the object at path is on the screen, as fractions of it (its collider's centre for
// a world object with one), in Module.clawhatchLocated; 0 when there is no such object.
EMSCRIPTEN_KEEPALIVE int clawhatch_locate(const char* path) {
  auto& page = app::web::g_page;
  if (!page || !path) return 0;
  eng::Runtime::Bind bind(page->runtime);
  eng::Engine* e = eng::Engine::currentOrNull();
  eng::GameObject* o = e ? e->findPath(path) : nullptr;
  if (!o) return 0;
  std::optional<eng::Vec2> at;
  auto* area = o->get<eng::Collider2D>();
  auto box = area ? area->bounds() : std::nullopt;
  if (eng::Camera* cam = e->mainCamera(); box && cam) at = cam->worldToScreen(box->center());
  else at = e->screenPointOf(*o);
  eng::Vec2 size = e->display().screenSize;
  if (!at || size.x <= 0 || size.y <= 0) return 0;
  // (No comma inside the script: the macro would split its argument there.)
  EM_ASM({
    Module.clawhatchLocated = [];
    Module.clawhatchLocated.push($0);
    Module.clawhatchLocated.push($1);
  }, at->x / size.x, at->y / size.y);
  return 1;
}

// The file the player picked for a restore, written by the page at path: the restore panel
// shows it on the next frame.
EMSCRIPTEN_KEEPALIVE void clawhatch_backup_picked(const char* path) {
  if (!app::web::g_page || !path) return;
  eng::Runtime::Bind bind(app::web::g_page->runtime);
  eng::Engine* e = eng::Engine::currentOrNull();
  if (!e) return;
  e->subsystem<game::BackupShelf>().pick(path);
}

// The page could not load or keep the browser's storage (private browsing, storage turned
// off, quota): the game plays on and says its progress is not kept.
EMSCRIPTEN_KEEPALIVE void clawhatch_storage_refused(const char* reason) {
  auto& page = app::web::g_page;
  if (!page) return;
  eng::Runtime::Bind bind(page->runtime);
  std::string why = reason && *reason ? reason : "the browser refused its storage";
  eng::log::error("browser storage: " + why);
  if (page->storageToldRefused) return;
  page->storageToldRefused = true;
  eng::notice::show("Progress can't be saved: " + why);
}

}
#endif
