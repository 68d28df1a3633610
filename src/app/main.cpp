/*
 * Enters the browser's run, or on the desktop makes the runtime and installs its layers first.
 */
#include "app/app.h"
#include "engine/runtime.h"
#ifdef __EMSCRIPTEN__
#include "app/web.h"
#endif

int main(int argc, char** argv) {
#ifdef __EMSCRIPTEN__
  return app::web::run(argc, argv);  // the page's runtime outlives main()
#else
  eng::Runtime runtime;
  app::installLayers();
  return app::run(argc, argv);
#endif
}
