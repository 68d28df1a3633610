// svgsheet: rasterise SVG files through SDL2_image (nanosvg) into one
// contact-sheet PNG, so the art can be checked exactly as the game sees it.
//
// usage: svgsheet [options] file.svg...
//   -o out.png     output file (default sheet.png)
//   -s scale       raster scale relative to the SVG's own size (default 1)
//   -m max         clamp each picture so its longer side is at most max px
//   -w width       sheet width in px before wrapping to a new row (default 1600)
//   -b RRGGBB      background colour (default 1e0b33, deep violet)
//   -c             draw a faint checker behind each picture (shows alpha)
//   -g             outline each picture's box in grey (shows its bounds)
//   -9 B:W:H       also show each picture nine-sliced (borders B px of the
//                  SVG's own size) to W x H design px, to check the stretch
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Pic {
    std::string path;
    SDL_Surface* surf = nullptr;
};

// Native size from a first unscaled rasterisation.
bool nativeSize(const char* path, int& w, int& h) {
    SDL_RWops* rw = SDL_RWFromFile(path, "rb");
    if (!rw) return false;
    SDL_Surface* s = IMG_LoadSVG_RW(rw);
    SDL_RWclose(rw);
    if (!s) return false;
    w = s->w;
    h = s->h;
    SDL_FreeSurface(s);
    return true;
}

// Nine-slice src (borders b, already in raster px) onto a new w x h surface.
SDL_Surface* nineSlice(SDL_Surface* src, int b, int w, int h) {
    SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(dst, nullptr, 0);
    SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
    int sx[4] = {0, b, src->w - b, src->w}, sy[4] = {0, b, src->h - b, src->h};
    int dx[4] = {0, b, w - b, w}, dy[4] = {0, b, h - b, h};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            SDL_Rect s{sx[i], sy[j], sx[i + 1] - sx[i], sy[j + 1] - sy[j]};
            SDL_Rect d{dx[i], dy[j], dx[i + 1] - dx[i], dy[j + 1] - dy[j]};
            if (s.w <= 0 || s.h <= 0 || d.w <= 0 || d.h <= 0) continue;
            if (s.w == d.w && s.h == d.h) SDL_BlitSurface(src, &s, dst, &d);
            else SDL_SoftStretchLinear(src, &s, dst, &d);
        }
    return dst;
}

SDL_Surface* loadScaled(const char* path, double scale, int maxSide) {
    int w = 0, h = 0;
    if (!nativeSize(path, w, h)) return nullptr;
    double sc = scale;
    if (maxSide > 0 && std::max(w, h) * sc > maxSide) sc = double(maxSide) / std::max(w, h);
    int tw = std::max(1, int(w * sc + 0.5)), th = std::max(1, int(h * sc + 0.5));
    SDL_RWops* rw = SDL_RWFromFile(path, "rb");
    if (!rw) return nullptr;
    SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, tw, th);
    SDL_RWclose(rw);
    if (!s) return nullptr;
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    return c;
}

}  // namespace

int main(int argc, char** argv) {
    std::string out = "sheet.png";
    double scale = 1.0;
    int maxSide = 0, sheetW = 1600;
    Uint32 bg = 0x1e0b33;
    bool checker = false, frame = false;
    int nineB = 0, nineW = 0, nineH = 0;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> const char* {
            if (i + 1 >= argc) { std::fprintf(stderr, "missing value after %s\n", a.c_str()); std::exit(2); }
            return argv[++i];
        };
        if (a == "-o") out = next();
        else if (a == "-s") scale = std::atof(next());
        else if (a == "-m") maxSide = std::atoi(next());
        else if (a == "-w") sheetW = std::atoi(next());
        else if (a == "-b") bg = Uint32(std::strtoul(next(), nullptr, 16));
        else if (a == "-c") checker = true;
        else if (a == "-g") frame = true;
        else if (a == "-9") std::sscanf(next(), "%d:%d:%d", &nineB, &nineW, &nineH);
        else files.push_back(a);
    }
    if (files.empty()) {
        std::fprintf(stderr, "usage: svgsheet [-o out.png] [-s scale] [-m max] [-w width] [-b RRGGBB] [-c] [-g] file.svg...\n");
        return 2;
    }
    SDL_Init(0);
    IMG_Init(IMG_INIT_PNG);

    std::vector<Pic> pics;
    for (auto& f : files) {
        SDL_Surface* s = loadScaled(f.c_str(), scale, maxSide);
        if (!s) { std::fprintf(stderr, "failed: %s: %s\n", f.c_str(), IMG_GetError()); continue; }
        pics.push_back({f, s});
        if (nineB > 0) {
            SDL_Surface* n = nineSlice(s, int(nineB * scale + 0.5), int(nineW * scale + 0.5), int(nineH * scale + 0.5));
            pics.push_back({f + " (9-slice)", n});
        }
    }
    if (pics.empty()) return 1;

    // Shelf packing, left to right, wrapping at sheetW.
    const int pad = 16;
    struct Place { int x, y; };
    std::vector<Place> at;
    int x = pad, y = pad, rowH = 0, totalW = 0;
    for (auto& p : pics) {
        if (x > pad && x + p.surf->w + pad > sheetW) { x = pad; y += rowH + pad; rowH = 0; }
        at.push_back({x, y});
        x += p.surf->w + pad;
        rowH = std::max(rowH, p.surf->h);
        totalW = std::max(totalW, x);
    }
    int totalH = y + rowH + pad;

    SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, totalW, totalH, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(sheet, nullptr, SDL_MapRGB(sheet->format, (bg >> 16) & 255, (bg >> 8) & 255, bg & 255));
    for (size_t i = 0; i < pics.size(); ++i) {
        SDL_Surface* s = pics[i].surf;
        SDL_Rect r{at[i].x, at[i].y, s->w, s->h};
        if (frame) {
            SDL_Rect f{r.x - 1, r.y - 1, r.w + 2, r.h + 2};
            SDL_FillRect(sheet, &f, SDL_MapRGB(sheet->format, 90, 80, 110));
            SDL_FillRect(sheet, &r, SDL_MapRGB(sheet->format, (bg >> 16) & 255, (bg >> 8) & 255, bg & 255));
        }
        if (checker) {
            for (int cy = 0; cy < r.h; cy += 16)
                for (int cx = 0; cx < r.w; cx += 16) {
                    SDL_Rect c{r.x + cx, r.y + cy, std::min(16, r.w - cx), std::min(16, r.h - cy)};
                    bool odd = ((cx / 16) + (cy / 16)) & 1;
                    SDL_FillRect(sheet, &c, odd ? SDL_MapRGB(sheet->format, 70, 60, 90) : SDL_MapRGB(sheet->format, 110, 100, 130));
                }
        }
        SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
        SDL_BlitSurface(s, nullptr, sheet, &r);
        std::printf("%-48s %4dx%-4d at %d,%d\n", pics[i].path.c_str(), s->w, s->h, r.x, r.y);
        SDL_FreeSurface(s);
    }
    if (IMG_SavePNG(sheet, out.c_str()) != 0) {
        std::fprintf(stderr, "save failed: %s\n", IMG_GetError());
        return 1;
    }
    std::printf("wrote %s (%dx%d)\n", out.c_str(), totalW, totalH);
    SDL_FreeSurface(sheet);
    IMG_Quit();
    SDL_Quit();
    return 0;
}
