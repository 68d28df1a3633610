#include "app/app.h"
#include "engine/sdl/install.h"

int main(int argc, char** argv) {
  eng::sdl::install();
  return app::run(argc, argv);
}
