// icon: the home-screen icon from the game's own art, as on its start-up screen: the violet
// backdrop, the spinning glow and the mascot, squared and centred (the mascot inside the
// middle 80% a launcher's mask keeps).
//
// usage: icon ASSETS_DIR OUT.png SIZE
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

SDL_Surface* svg(const std::string& path, int w, int h) {
  SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
  if (!rw) return nullptr;
  SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, w, h);
  SDL_RWclose(rw);
  return s;
}

bool blit(SDL_Surface* dst, const std::string& path, int x, int y, int w, int h) {
  SDL_Surface* s = svg(path, w, h);
  if (!s) {
    std::fprintf(stderr, "icon: cannot render %s: %s\n", path.c_str(), IMG_GetError());
    return false;
  }
  SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
  SDL_Rect src{0, 0, s->w, s->h}, to{x, y, w, h};
  int rc = (s->w == w && s->h == h) ? SDL_BlitSurface(s, &src, dst, &to) : SDL_BlitScaled(s, &src, dst, &to);
  SDL_FreeSurface(s);
  return rc == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: icon ASSETS_DIR OUT.png SIZE\n");
    return 2;
  }
  std::string sprites = std::string(argv[1]) + "/sprites/";
  int n = std::atoi(argv[3]);
  if (n < 16 || n > 2048) {
    std::fprintf(stderr, "icon: SIZE is 16 to 2048\n");
    return 2;
  }
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, n, n, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!out) return 1;
  SDL_FillRect(out, nullptr, SDL_MapRGB(out->format, 0x1d, 0x0b, 0x35));
  // The backdrop is 720x1080: its middle square, where the start-up screen's glow sits.
  int bh = n * 1080 / 720;
  bool ok = blit(out, sprites + "ui/bg_violet.svg", 0, -(bh - n) * 470 / 1080, n, bh) &&
            blit(out, sprites + "ui/tile_glow.svg", n / 20, n / 20, n - n / 10, n - n / 10) &&
            blit(out, sprites + "frontend/mascot.svg", n / 8, n / 8, n - n / 4, n - n / 4);
  if (ok && IMG_SavePNG(out, argv[2]) != 0) {
    std::fprintf(stderr, "icon: cannot write %s: %s\n", argv[2], IMG_GetError());
    ok = false;
  }
  SDL_FreeSurface(out);
  return ok ? 0 : 1;
}
