// The same-frame baseline of the cold-start figures: a plain program linked with SDL2,
// SDL2_image and SDL2_ttf only, that opens the game's window, loads the pictures of a first
// frame from their SVG files at the size they are drawn (IMG_LoadSizedSVG_RW), renders its
// texts with SDL_ttf in the game's font, draws them, presents once and exits. The frame comes
// from a list written by `claw_bench list` (one command a line). With FIRST_FRAME_STAMP set it
// writes the CLOCK_MONOTONIC time of its first present there, as the game does. With
// RASTER_DIR its pictures are kept there once rasterised and read back on later runs, as the
// game keeps its raster cache (a warm run of one against a warm run of the other).
// usage: bare_frame LIST W H [RASTER_DIR]
#include "bare_program.h"

using bare::BareProgram;
using bare::readFirstFrame;
using bare::stampFirstPresent;

int main(int argc, char** argv) {
  if (argc < 4) return 2;
  int w = std::atoi(argv[2]), h = std::atoi(argv[3]);
  BareProgram p;
  if (!p.open(true, w, h, true)) return 1;
  p.load(readFirstFrame(argv[1]), argc > 4 ? argv[4] : "");
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) {
  }
  p.draw();
  SDL_RenderPresent(p.renderer);
  stampFirstPresent();
  p.close();
  return 0;
}
