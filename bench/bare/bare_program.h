// The bare program of the benchmarks: draws a first frame given as a list (one command a line:
// pictures by file at a pixel size, texts, fills) with SDL2, SDL2_image and SDL2_ttf only.
// Shared by claw_bench's in-process bare and the bare_frame program.
#pragma once
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace bare {

// Turns a tab-separated list into draw commands, prepares a texture for each picture and text, and
// replays them in list order through an SDL renderer. The calls run open, load, draw, close: load
// needs the renderer that open made, and draw may be repeated since it only reads the prepared
// items. Pictures can pass through a folder of raw pixel files, which lets a later run skip the
// SVG work. A picture or text that fails to load leaves an item without a texture, which draw
// passes over.
struct BareCmd {
  std::string kind, file, text;
  SDL_FRect dst{};
  double angle = 0;
  SDL_Color tint{255, 255, 255, 255}, outlineColor{0, 0, 0, 0};
  int fontSize = 0, outline = 0;
};


// Fields are kind, file or text, x, y, w, h, then values that depend on the kind. Lines with fewer
// than seven fields are skipped, and a file that can't be opened gives an empty list.
inline std::vector<BareCmd> readFirstFrame(const std::string& path) {
  std::vector<BareCmd> out;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> f;
    std::stringstream ss(line);
    for (std::string part; std::getline(ss, part, '\t');) f.push_back(part);
    if (f.size() < 7) continue;
    BareCmd c;
    c.kind = f[0];
    // A field past the end of the line reads as 0, so a sprite line that stops after its angle
    // gets tint 0,0,0,0 and draws fully transparent.
    auto num = [&](size_t i) { return i < f.size() ? std::stof(f[i]) : 0.f; };
    auto byte = [&](size_t i) { return Uint8(i < f.size() ? std::stoi(f[i]) : 0); };
    c.dst = {num(2), num(3), num(4), num(5)};
    if (c.kind == "sprite") {
      c.file = f[1];
      c.angle = num(6);
      c.tint = {byte(7), byte(8), byte(9), byte(10)};
    } else if (c.kind == "text") {
      c.text = f[1];
      // Text has two numbers here where a sprite has one angle, so its colours start at field 8
      // instead of 7.
      c.fontSize = int(num(6));
      c.outline = int(num(7));
      c.tint = {byte(8), byte(9), byte(10), byte(11)};
      c.outlineColor = {byte(12), byte(13), byte(14), 255};
    } else {
      // Field 6 is unused for fills. An unknown kind also lands here, but draw ignores it because
      // it never gets a texture.
      c.tint = {byte(7), byte(8), byte(9), byte(10)};
    }
    out.push_back(c);
  }
  return out;
}

const char* kFont = "/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf";

// A picture's pixels kept between runs in dir, as the game keeps its rasters: a file per
// picture and size holding the ARGB8888 rows after the width and height.
inline std::string rasterPath(const std::string& dir, const std::string& file, int w, int h) {
  // Only the path is hashed; the size stays readable in the name. The longest name has 44
  // characters (1 + 16 + 1 + 10 + 1 + 10 + 5), which fits the buffer.
  uint64_t hash = 1469598103934665603ull;
  for (unsigned char c : file) hash = (hash ^ c) * 1099511628211ull;
  char name[64];
  std::snprintf(name, sizeof name, "/%016llx-%dx%d.argb", (unsigned long long)hash, w, h);
  return dir + name;
}

// Null means no usable raster (absent, another size or cut short), and load then rasterises the
// SVG. The caller owns the returned surface.
inline SDL_Surface* readKept(const std::string& path, int w, int h) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return nullptr;
  int32_t size[2] = {0, 0};
  SDL_Surface* s = nullptr;
  if (std::fread(size, sizeof size, 1, f) == 1 && size[0] == w && size[1] == h) {
    s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (s && std::fread(s->pixels, size_t(s->pitch) * size_t(h), 1, f) != 1) SDL_FreeSurface(s), s = nullptr;
  }
  std::fclose(f);
  return s;
}

inline void writeKept(const std::string& path, SDL_Surface* decoded) {
  // Converting first gives the file the pixel layout readKept expects, whatever format the decoder
  // chose. The caller keeps ownership of decoded.
  SDL_Surface* s = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0);
  if (!s) return;
  std::string tmp = path + ".tmp";
  if (FILE* f = std::fopen(tmp.c_str(), "wb")) {
    int32_t size[2] = {s->w, s->h};
    bool ok = std::fwrite(size, sizeof size, 1, f) == 1 &&
              std::fwrite(s->pixels, size_t(s->pitch) * size_t(s->h), 1, f) == 1;
    // fclose comes first so that the file is closed even after a failed write, and an error while
    // flushing also counts. The rename then happens only for a complete file.
    ok = std::fclose(f) == 0 && ok;
    if (ok) std::rename(tmp.c_str(), path.c_str());
    else std::remove(tmp.c_str());
  }
  SDL_FreeSurface(s);
}

// The bare program: what a plain SDL program drawing this frame would do.
struct BareProgram {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  // Target of the software renderer, used only without a window. It must outlive that renderer.
  SDL_Surface* surface = nullptr;
  struct Item {
    BareCmd cmd;
    SDL_Texture* tex = nullptr;
    SDL_FRect dst{};
  };
  std::vector<Item> items;
  // Owns the picture textures, which items of the same file and size share. A null entry records a
  // failed load, so it isn't tried again.
  std::map<std::pair<std::string, std::pair<int, int>>, SDL_Texture*> textures;
  std::map<std::pair<int, int>, TTF_Font*> fonts;

  bool open(bool windowed, int w, int h, bool vsync) {
    if (SDL_Init(windowed ? SDL_INIT_VIDEO : 0) != 0) return false;
    if (windowed) {
      window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
      if (!window) return false;
      renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0));
    } else {
      surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
      renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    }
    return renderer != nullptr;
  }

  // rasterDir: where pictures rasterised once are kept for later runs (none: empty).
  void load(const std::vector<BareCmd>& cmds, const std::string& rasterDir = {}) {
    if (TTF_Init() != 0) return;
    for (const BareCmd& c : cmds) {
      Item it{c, nullptr, c.dst};
      if (c.kind == "sprite") {
        // Rasters need whole pixels and at least one each way: 47.6 x 0.3 becomes 48 x 1.
        int w = std::max(1, int(std::lround(c.dst.w))), h = std::max(1, int(std::lround(c.dst.h)));
        auto key = std::make_pair(c.file, std::make_pair(w, h));
        if (!textures.count(key)) {
          std::string kept = rasterDir.empty() ? std::string() : rasterPath(rasterDir, c.file, w, h);
          SDL_Surface* s = kept.empty() ? nullptr : readKept(kept, w, h);
          if (!s) {
            SDL_RWops* rw = SDL_RWFromFile(c.file.c_str(), "rb");
            s = rw ? IMG_LoadSizedSVG_RW(rw, w, h) : nullptr;
            if (rw) SDL_RWclose(rw);
            if (s && !kept.empty()) writeKept(kept, s);
          }
          textures[key] = s ? SDL_CreateTextureFromSurface(renderer, s) : nullptr;
          SDL_FreeSurface(s);
        }
        it.tex = textures[key];
      } else if (c.kind == "text") {
        auto font = [&](int px, int outline) {
          // The outline is a setting of the font object, so each size and outline pair keeps its
          // own font.
          auto k = std::make_pair(px, outline);
          if (!fonts.count(k)) {
            TTF_Font* f = TTF_OpenFont(kFont, px);
            if (f && outline) TTF_SetFontOutline(f, outline);
            fonts[k] = f;
          }
          return fonts[k];
        };
        TTF_Font* f = font(std::max(1, c.fontSize), 0);
        SDL_Surface* s = f ? TTF_RenderUTF8_Blended(f, c.text.c_str(), c.tint) : nullptr;
        if (s && c.outline > 0) {
          TTF_Font* of = font(std::max(1, c.fontSize), c.outline);
          SDL_Surface* o = of ? TTF_RenderUTF8_Blended(of, c.text.c_str(), c.outlineColor) : nullptr;
          if (o) {
            // The outlined text is larger by the outline on every side, so the plain text goes
            // that far in: with an outline of 2 it is placed at 2,2.
            SDL_Rect at{c.outline, c.outline, s->w, s->h};
            SDL_BlitSurface(s, nullptr, o, &at);
            SDL_FreeSurface(s);
            s = o;
          }
        }
        if (s) {
          it.tex = SDL_CreateTextureFromSurface(renderer, s);
          // Text keeps its rendered size, centred in its box: 104 pixels in a box at x 100, 200
          // wide, start at 148. Wider text overflows both sides equally.
          it.dst = {c.dst.x + (c.dst.w - float(s->w)) / 2, c.dst.y + (c.dst.h - float(s->h)) / 2, float(s->w),
                    float(s->h)};
          SDL_FreeSurface(s);
        }
      }
      items.push_back(it);
    }
  }

  void draw() {
    SDL_SetRenderDrawColor(renderer, 15, 6, 28, 255);
    SDL_RenderClear(renderer);
    // Needed for fills with partial alpha, which would otherwise overwrite what lies below.
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    for (const Item& it : items) {
      const BareCmd& c = it.cmd;
      if (c.kind == "fill") {
        SDL_SetRenderDrawColor(renderer, c.tint.r, c.tint.g, c.tint.b, c.tint.a);
        SDL_RenderFillRectF(renderer, &it.dst);
      } else if (it.tex) {
        // Colour and alpha settings stay on a texture, and sprites may share one, so they are set
        // again before each copy.
        SDL_SetTextureColorMod(it.tex, c.tint.r, c.tint.g, c.tint.b);
        SDL_SetTextureAlphaMod(it.tex, c.tint.a);
        SDL_RenderCopyExF(renderer, it.tex, nullptr, &it.dst, c.angle, nullptr, SDL_FLIP_NONE);
      }
    }
  }

  void close() {
    for (auto& [k, t] : textures)
      if (t) SDL_DestroyTexture(t);
    // Text textures belong to their items. Sprite items only borrow from the map, so destroying
    // theirs here would free them twice.
    for (Item& it : items)
      if (it.cmd.kind == "text" && it.tex) SDL_DestroyTexture(it.tex);
    for (auto& [k, f] : fonts)
      if (f) TTF_CloseFont(f);
    TTF_Quit();
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    if (surface) SDL_FreeSurface(surface);
    SDL_Quit();
  }
};

// The monotonic time of the first present to FIRST_FRAME_STAMP, as the game writes it.
inline void stampFirstPresent() {
  const char* path = std::getenv("FIRST_FRAME_STAMP");
  if (!path) return;
  timespec ts;
  // The clock is read before the file is opened, which keeps the file work out of the figure.
  clock_gettime(CLOCK_MONOTONIC, &ts);
  if (FILE* f = std::fopen(path, "w")) {
    // Nanoseconds are padded to nine digits so the text reads as a decimal: 5 s and 42000 ns give
    // 5.000042000.
    std::fprintf(f, "%lld.%09ld\n", (long long)ts.tv_sec, ts.tv_nsec);
    std::fclose(f);
  }
}

}  // namespace bare
