#include "app/web.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/options.h"
#include "engine/device.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/notice.h"
#include "engine/prefs.h"

namespace app::web {
namespace {

// The page mounts the browser's storage here before main() runs (boot.js).
constexpr const char* kSaveDir = "/save";

std::unique_ptr<Session> g_session;
bool g_presented = false;

void frame() {
  if (!g_session) return;
  std::optional<int> status = g_session->step();
  if (!g_presented) {
    g_presented = true;
    EM_ASM(if (Module.clawhatchFirstFrame) Module.clawhatchFirstFrame(););
  }
  if (!status) return;
  int code = g_session->finish(*status);
  g_session.reset();
  emscripten_cancel_main_loop();
  EM_ASM({ if (Module.clawhatchEnded) Module.clawhatchEnded($0); }, code);
}

}  // namespace

int run(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  Options o;
  std::string err;
  if (!parseOptions(args, o, err)) {
    std::cerr << "clawhatch: " << err << "\n";
    EM_ASM({ if (Module.clawhatchEnded) Module.clawhatchEnded(2); });
    return 2;
  }
  if (o.dataDir.empty()) o.dataDir = kSaveDir;
  // A scripted run replays exactly: frames of a fixed length, and the clock driven by game
  // time, as on the desktop headless.
  if (!o.script.empty()) {
    if (!o.fixedDt) o.fixedDt = 1.0 / 60.0;
    eng::device::setElapsedSource([] {
      eng::Engine* e = eng::Engine::currentOrNull();
      return e ? e->time().realTime : 0.0;
    });
  }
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
