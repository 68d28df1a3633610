// The baseline for the first-frame benchmark: SDL opens the game's window (same size, flags
// and renderer), clears it, presents once and exits. With FIRST_FRAME_STAMP set it writes the
// CLOCK_MONOTONIC time of that present there, as the game does.
#include <SDL.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>

int main(int, char**) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return 1;
  SDL_Window* w = SDL_CreateWindow("Clawhatch", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 480, 720,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!w) return 1;
  SDL_Renderer* r = SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!r) r = SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE);
  if (!r) return 1;
  SDL_PumpEvents();
  SDL_SetRenderDrawColor(r, 0x1d, 0x0b, 0x35, 255);
  SDL_RenderClear(r);
  SDL_RenderPresent(r);
  if (const char* path = std::getenv("FIRST_FRAME_STAMP")) {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    if (FILE* f = std::fopen(path, "w")) {
      std::fprintf(f, "%lld.%09ld\n", (long long)ts.tv_sec, ts.tv_nsec);
      std::fclose(f);
    }
  }
  SDL_DestroyRenderer(r);
  SDL_DestroyWindow(w);
  SDL_Quit();
  return 0;
}
