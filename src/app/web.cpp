#include "app/web.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/app.h"
#include "app/options.h"
#include "engine/device.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/notice.h"
#include "engine/prefs.h"
#include "engine/sdl/install.h"
#include "engine/scene_io.h"
#include "engine/sdl/sprite_cache.h"
#include "engine/ui/ui_system.h"

namespace app::web {
namespace {

// The page mounts the browser's storage here before main() runs (boot.js): the save, and
// apart from it the raster cache, which the save's write-backs then leave alone.
constexpr const char* kSaveDir = "/save";
constexpr const char* kRasterDir = "/rasters";

std::unique_ptr<Session> g_session;

// What the page was last told, and a press of the accessible layer under way.
struct PageState {
  bool presented = false;
  uint64_t rasters = 0;
  bool ended = false;
  std::string ui;      // the accessible layer's last description
  int generation = 0;  // counts the descriptions; a press names the one it was made on
  int releaseIn = 0;  // frames until a press through the layer lifts
  eng::Vec2 pressedAt;
};
PageState g_page;

// The accessible layer's description, sent to the page when it changed: the scene, the top
// panel's title, each reachable control's name and place (fractions of the screen), the
// focus ring's control, and lines to announce.
void mirrorUi() {
  eng::Engine* e = eng::Engine::currentOrNull();
  if (!e) return;
  auto& ui = e->subsystem<eng::UiSystem>();
  const eng::UiSystem::AccessibleScreen& screen = ui.accessibleScreen();
  eng::Vec2 size = e->display().screenSize;
  if (size.x <= 0 || size.y <= 0) return;
  nlohmann::json d;
  d["scene"] = e->activeScene() ? e->activeScene()->name : "";
  d["ended"] = g_page.ended;
  d["title"] = screen.title;
  d["focus"] = screen.focused;
  nlohmann::json controls = nlohmann::json::array();
  for (const auto& c : screen.controls)
    controls.push_back({c.name, c.bounds.x / size.x, c.bounds.y / size.y, c.bounds.w / size.x, c.bounds.h / size.y});
  d["controls"] = std::move(controls);
  std::string text = d.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  std::vector<std::string> said = ui.takeAnnouncements();
  if (text == g_page.ui && said.empty()) return;
  if (text != g_page.ui) ++g_page.generation;
  g_page.ui = text;
  d["v"] = g_page.generation;
  d["say"] = said;
  std::string out = d.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  EM_ASM({ if (Module.clawhatchUi) Module.clawhatchUi(UTF8ToString($0)); }, out.c_str());
}

void frame() {
  if (!g_session) return;
  // The sound device opens once the first frame is on screen: a page's sound starts on the
  // first tap anyway, and what plays before sounds from its start then.
  if (g_page.presented) eng::sdl::openDeferredAudio();
  // A press made through the accessible layer lifts on the frame after the one it went down.
  if (g_page.releaseIn > 0 && --g_page.releaseIn == 0)
    if (eng::Engine* e = eng::Engine::currentOrNull()) e->input().push({eng::InputEvent::Up, g_page.pressedAt});
  std::optional<int> status = g_session->step();
  // New raster files go to the browser's storage (the page waits for a quiet second).
  if (uint64_t n = eng::sdl::rasterFilesWritten(); n != g_page.rasters) {
    g_page.rasters = n;
    EM_ASM(if (Module.clawhatchRasters) Module.clawhatchRasters(););
  }
  if (!g_page.presented) {
    g_page.presented = true;
    EM_ASM(if (Module.clawhatchFirstFrame) Module.clawhatchFirstFrame(););
  }
  if (g_session && !status) {
    if (bool ended = g_session->ended(); ended != g_page.ended) {
      g_page.ended = ended;
      EM_ASM({ if (Module.clawhatchEndScreen) Module.clawhatchEndScreen(!!$0); }, ended);
    }
    mirrorUi();
  }
  if (!status) return;
  int code = g_session->finish(*status);
  g_session.reset();
  emscripten_cancel_main_loop();
  EM_ASM({ if (Module.clawhatchEnded) Module.clawhatchEnded($0); }, code);
}

}  // namespace

int run(int argc, char** argv) {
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
    eng::device::setElapsedSource([] { return g_session ? g_session->time() : 0.0; });
  }
  eng::sdl::deferAudioOpen(true);
  eng::sdl::setRasterCacheFolder(kRasterDir);
  eng::sdl::setRasterWritesLater(true);
  // Rasters an earlier build kept in the save: gone from storage with the next write-back.
  std::error_code ec;
  std::filesystem::remove_all(std::filesystem::path(o.dataDir) / "raster-cache", ec);
  g_session = std::make_unique<Session>(std::move(o));
  if (std::optional<int> failed = g_session->start()) {
    g_session.reset();
    EM_ASM({ if (Module.clawhatchEnded) Module.clawhatchEnded($0); }, *failed);
    return *failed;
  }
  // Each commit that reached the store's file is copied to IndexedDB (the page folds the
  // commits of a frame into one write-back).
  eng::prefs().setCommitHook([] { EM_ASM(if (Module.clawhatchSave) Module.clawhatchSave();); });
  emscripten_set_main_loop(frame, 0, false);
  return 0;
}

}  // namespace app::web

extern "C" {

// The browser's back gesture or button: the game's back key on the next frame. Weak, so the
// platform layer's own entry point takes its place where it has one.
__attribute__((weak)) EMSCRIPTEN_KEEPALIVE void clawhatch_back() {
  if (eng::Engine* e = eng::Engine::currentOrNull()) e->input().push({eng::InputEvent::Back, {}});
}

// The accessible layer's control i of description v (its element was activated): a tap at
// the control's centre, as a finger's would be. 0 when that description is gone.
EMSCRIPTEN_KEEPALIVE int clawhatch_press(int v, int i) {
  eng::Engine* e = eng::Engine::currentOrNull();
  auto& page = app::web::g_page;
  if (!e || v != page.generation || i < 0 || page.releaseIn > 0) return 0;
  const auto& controls = e->subsystem<eng::UiSystem>().accessibleScreen().controls;
  if (size_t(i) >= controls.size()) return 0;
  page.pressedAt = controls[size_t(i)].bounds.center();
  e->input().push({eng::InputEvent::Down, page.pressedAt});
  page.releaseIn = 2;
  return 1;
}

// The layer's control i took the page's focus: the focus ring goes to it.
EMSCRIPTEN_KEEPALIVE int clawhatch_focus(int v, int i) {
  eng::Engine* e = eng::Engine::currentOrNull();
  if (!e || v != app::web::g_page.generation || i < 0) return 0;
  return e->subsystem<eng::UiSystem>().focusAccessible(size_t(i)) ? 1 : 0;
}

// The live scene tree with every component's fields, written to file (for tests).
EMSCRIPTEN_KEEPALIVE int clawhatch_dump(const char* file) {
  eng::Engine* e = eng::Engine::currentOrNull();
  std::string err;
  return e && file && eng::writeSceneDump(*e, file, &err) ? 1 : 0;
}

// The page could not load or keep the browser's storage (private browsing, storage turned
// off, quota): the game plays on and says its progress is not kept.
EMSCRIPTEN_KEEPALIVE void clawhatch_storage_refused(const char* reason) {
  static bool told = false;
  std::string why = reason && *reason ? reason : "the browser refused its storage";
  eng::log::error("browser storage: " + why);
  if (told) return;
  told = true;
  eng::notice::show("Progress can't be saved: " + why);
}

}
#endif
