#include "engine/sdl/text_cache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cmath>

#include "engine/log.h"
#include "engine/render/draw.h"
#include "engine/render/render_stats.h"
#include "engine/sdl/fonts.h"
#include "engine/sdl/sprite_cache.h"

namespace eng::sdl {
namespace {

constexpr uint64_t kKeepFrames = 120;
constexpr size_t kMaxEntries = 1024;

struct Style {
  int px, outline, wrap;
  TextAlign align;
};

Style styleOf(const DrawCmd& c) {
  return {fontPixels(c.fontSize), c.outline > 0 ? std::max(1, int(std::lround(c.outline))) : 0,
          c.wrap ? std::max(1, int(std::floor(c.dest.w))) : 0, c.align};
}

// White glyphs on white at zero alpha: blending lines in keeps the colour white, so the
// tint applied at draw time is exact at the anti-aliased edges.
SDL_Surface* blankSurface(int w, int h) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (s) SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 255, 255, 0));
  return s;
}

void blitLine(TTF_Font* f, const std::string& line, SDL_Surface* dst, int x, int y) {
  if (line.empty()) return;
  SDL_Surface* s = TTF_RenderUTF8_Blended(f, line.c_str(), SDL_Color{255, 255, 255, 255});
  if (!s) return;
  SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
  SDL_Rect at{x, y, s->w, s->h};
  SDL_BlitSurface(s, nullptr, dst, &at);
  SDL_FreeSurface(s);
}

int alignOffset(TextAlign a, int box, int line) {
  if (a == TextAlign::Left) return 0;
  if (a == TextAlign::Right) return box - line;
  return (box - line) / 2;
}

SDL_Texture* toTexture(SDL_Renderer* r, SDL_Surface* s) {
  if (!s) return nullptr;
  SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
  SDL_FreeSurface(s);
  if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  return t;
}

bool build(SDL_Renderer* r, const std::string& text, const Style& st, bool padded, TextTexture& out) {
  TTF_Font* f = font(st.px);
  TTF_Font* fo = st.outline ? font(st.px, st.outline) : nullptr;
  if (!f || (st.outline && !fo)) return false;
  TextLayout lay = layoutText(f, text, st.wrap);
  if (lay.width <= 0 || lay.height <= 0) return false;
  int n = st.outline;
  int w = lay.width + 2 * n, h = lay.height + 2 * n;
  int tw = padded ? offPowerOfTwo(w) : w, th = padded ? offPowerOfTwo(h) : h;
  SDL_Surface* fill = blankSurface(tw, th);
  SDL_Surface* outline = n ? blankSurface(tw, th) : nullptr;
  if (!fill || (n && !outline)) {
    SDL_FreeSurface(fill);
    SDL_FreeSurface(outline);
    return false;
  }
  for (size_t i = 0; i < lay.lines.size(); ++i) {
    int x = alignOffset(st.align, lay.width, lay.widths[i]), y = int(i) * lay.lineSkip;
    blitLine(f, lay.lines[i], fill, x + n, y + n);
    if (outline) blitLine(fo, lay.lines[i], outline, x, y);  // its glyphs are n px larger all round
  }
  out.fill = toTexture(r, fill);
  out.outline = toTexture(r, outline);
  out.w = w;
  out.h = h;
  out.pad = n;
  return out.fill != nullptr;
}

void release(TextTexture& t) {
  if (t.fill) SDL_DestroyTexture(t.fill);
  if (t.outline) SDL_DestroyTexture(t.outline);
  t.fill = t.outline = nullptr;
}

}  // namespace

TextCache::~TextCache() {
  for (auto& [k, t] : entries_) release(t);
}

const TextTexture* TextCache::get(const DrawCmd& c) {
  if (c.text.empty()) return nullptr;
  Style st = styleOf(c);
  key_.assign(c.text);
  key_ += '\0';
  key_ += std::to_string(st.px) + ',' + std::to_string(st.outline) + ',' + std::to_string(st.wrap) +
          ',' + std::to_string(int(st.align));
  if (auto it = entries_.find(key_); it != entries_.end()) {
    it->second.lastUsed = frame_;
    ++render::stats().textCacheHits;
    return it->second.fill ? &it->second : nullptr;
  }
  TextTexture t;
  ++render::stats().textRasterisations;
  // A failure is remembered too, so a label that cannot be drawn is not retried every frame.
  build(renderer_, c.text, st, padded_, t);
  t.lastUsed = frame_;
  auto& slot = entries_.emplace(key_, t).first->second;
  render::caches().labels.set(entries_.size());
  return slot.fill ? &slot : nullptr;
}

void TextCache::endFrame() {
  trimFonts();
  ++frame_;
  bool crowded = entries_.size() > kMaxEntries;
  if (!crowded && frame_ % 30 != 0) return;
  for (auto it = entries_.begin(); it != entries_.end();) {
    bool stale = crowded ? it->second.lastUsed + 1 < frame_ : it->second.lastUsed + kKeepFrames < frame_;
    if (stale) {
      release(it->second);
      ++freed_;
      ++render::caches().labels.letGo;
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
  render::caches().labels.limit = kMaxEntries;
  render::caches().labels.now = entries_.size();
}

}  // namespace eng::sdl
