/*
 * Installs the SDL layer first, then enters the browser or desktop run.
 */
#include "app/app.h"
#include "engine/sdl/install.h"
#ifdef __EMSCRIPTEN__
#include "app/web.h"
#endif

int main(int argc, char** argv) {
  eng::sdl::install();
#ifdef __EMSCRIPTEN__
  return app::web::run(argc, argv);
#else
  return app::run(argc, argv);
#endif
}
