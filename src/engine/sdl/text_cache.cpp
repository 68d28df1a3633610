/*
 * Turns text commands into white glyph textures and keeps them by text and style. A miss in get is
 * laid out, rendered and uploaded on the spot with font set 0. startPrefetch instead hands missing
 * labels to workers, which only fill surfaces, and finishPrefetch uploads those on the calling
 * thread into the same map. Both paths must reach the same key for a command, or a prefetched
 * label would be rendered again in get. endFrame advances the frame count that entries are aged
 * by.
 */
#include "engine/sdl/text_cache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "engine/executor.h"
#include "engine/log.h"
#include "engine/render/draw.h"
#include "engine/render/render_stats.h"
#include "engine/render/text.h"
#include "engine/sdl/fonts.h"
#include "engine/sdl/sprite_cache.h"

namespace eng::sdl {
namespace {

constexpr uint64_t kKeepFrames = 120;
constexpr size_t kMaxEntries = 1024;
constexpr int kJobSets = 4;  // text jobs at once, each with a font set of its own

struct Style {
  int px, outline, wrap;
  TextAlign align;
};

Style styleOf(const DrawCmd& c) {
  // A positive outline is at least 1 px (0.3 gives 1, 2.5 gives 3) and a wrap width at least 1,
  // because 0 stands for no outline and no wrapping.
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

std::string keyOf(const std::string& text, const Style& st) {
  std::string key = text;
  // The zero byte keeps digits at the end of the text from running into the pixel size.
  key += '\0';
  key += std::to_string(st.px) + ',' + std::to_string(st.outline) + ',' + std::to_string(st.wrap) + ',' +
         std::to_string(int(st.align));
  return key;
}

void blitLine(TTF_Font* f, const std::string& line, SDL_Surface* dst, int x, int y) {
  if (line.empty()) return;
  SDL_Surface* s = TTF_RenderUTF8_Blended(f, line.c_str(), SDL_Color{255, 255, 255, 255});
  if (!s) return;
  // Blending adds a line to what is already there, so where the boxes of two lines overlap the
  // later one does not wipe out the earlier one's glyphs.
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

// Takes over the surface and frees it even when no texture could be made; a null surface, as for a
// label without outline, gives a null texture.
SDL_Texture* toTexture(SDL_Renderer* r, SDL_Surface* s) {
  if (!s) return nullptr;
  SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
  SDL_FreeSurface(s);
  if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  return t;
}

// A label's white glyphs (and its outline's) on surfaces, with the fonts of one set: safe on
// a worker while no other thread uses that set.
struct Surfaces {
  SDL_Surface* fill = nullptr;
  SDL_Surface* outline = nullptr;
  int w = 0, h = 0, pad = 0;
};

// Sets out only on success, so after a failure its surfaces are still null and can be uploaded or
// freed without a check.
bool render(const std::string& text, const Style& st, bool padded, int set, Surfaces& out) {
  TTF_Font* f = font(st.px, 0, set);
  TTF_Font* fo = st.outline ? font(st.px, st.outline, set) : nullptr;
  if (!f || (st.outline && !fo)) return false;
  TextLayout lay = layoutText(f, text, st.wrap);
  if (lay.width <= 0 || lay.height <= 0) return false;
  int n = st.outline;
  // The outline needs n px on every side. With n 2, a centred 60 px line in a 100 px layout makes
  // a label 104 wide: the outline starts at x 20 and spans 64, the fill starts at 22, centred
  // inside it.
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
  out = {fill, outline, w, h, n};
  return true;
}

// Uploads (and frees) the surfaces.
bool upload(SDL_Renderer* r, const Surfaces& s, TextTexture& out) {
  out.fill = toTexture(r, s.fill);
  out.outline = toTexture(r, s.outline);
  out.w = s.w;
  out.h = s.h;
  out.pad = s.pad;
  return out.fill != nullptr;
}

void release(TextTexture& t) {
  if (t.fill) SDL_DestroyTexture(t.fill);
  if (t.outline) SDL_DestroyTexture(t.outline);
  t.fill = t.outline = nullptr;
}

}  // namespace

// One label to make: its command as drawn (its size fitted first when that is not known).
struct TextCache::Job {
  // A job to be fitted keeps the size and box it was given, as finishPrefetch files the fitted
  // size under them.
  DrawCmd cmd;  // the text fields only, as given when fit is set
  bool fit = false;
  float fitSize = 0;
  Style style{};  // as drawn
  Surfaces made;
  bool ok = false;
};

TextCache::TextCache(SDL_Renderer* r) : renderer_(r) {}

TextCache::~TextCache() {
  // Workers use this object and its jobs, so they must end first; their labels become entries and
  // are released below. The renderer must still exist here.
  finishPrefetch();
  for (auto& [k, t] : entries_) release(t);
}

DrawCmd TextCache::fitted(const DrawCmd& given) {
  DrawCmd c;
  c.kind = DrawCmd::Kind::Text;
  c.text = given.text;
  c.fontSize = given.fontSize;
  c.align = given.align;
  c.outline = given.outline;
  c.wrap = given.wrap;
  c.dest = given.dest;
  if (!given.fit) return c;
  float size = render::fitFontSize(given.text, given.fontSize, given.dest.w, given.dest.h, given.wrap);
  if (size < given.fontSize) {
    c.fontSize = size;
    // The outline shrinks with the glyphs: 40 fitted to 30 turns an outline of 4 into 3.
    c.outline = given.outline * size / given.fontSize;
  }
  return c;
}

// Does not look at the command's fit flag, so a label to be fitted has to go through fitted()
// first. The pointer stays good while other labels are added, until endFrame drops the entry.
const TextTexture* TextCache::get(const DrawCmd& c) {
  if (c.text.empty()) return nullptr;
  Style st = styleOf(c);
  key_ = keyOf(c.text, st);
  if (auto it = entries_.find(key_); it != entries_.end()) {
    it->second.lastUsed = frame_;
    ++render::stats().textCacheHits;
    return it->second.fill ? &it->second : nullptr;
  }
  TextTexture t;
  ++render::stats().textRasterisations;
  ++render::stats().textRasterisedInDraw;
  // A failure is remembered too, so a label that cannot be drawn is not retried every frame.
  Surfaces s;
  if (render(c.text, st, padded_, 0, s)) upload(renderer_, s, t);
  t.lastUsed = frame_;
  auto& slot = entries_.emplace(key_, t).first->second;
  render::caches().labels.set(entries_.size());
  return slot.fill ? &slot : nullptr;
}

void TextCache::startPrefetch(const std::vector<const DrawCmd*>& cmds) {
  // The last batch must be done before jobs_ grows, since that could move jobs a worker is still
  // writing.
  finishPrefetch();
  std::unordered_set<std::string> queued;
  for (const DrawCmd* given : cmds) {
    if (given->text.empty()) continue;
    Job j;
    float size = given->fontSize;
    // Until the fit is measured the final style is unknown, so such a job cannot be looked up in
    // entries_; it is only matched against equal requests in this batch.
    j.fit = given->fit && !knownFitSize(given->text, given->fontSize, given->dest.w, given->dest.h, given->wrap, size);
    std::string key;
    if (j.fit) {
      j.cmd = *given;
      j.cmd.sprite = {};
      key = "fit\0" + std::to_string(given->fontSize) + ',' + std::to_string(given->dest.w) + ',' +
            std::to_string(given->dest.h) + ',' + std::to_string(given->outline) + ',' +
            std::to_string(int(given->wrap)) + ',' + std::to_string(int(given->align)) + '\0' + given->text;
    } else {
      j.cmd = fitted(*given);
      key = keyOf(j.cmd.text, styleOf(j.cmd));
      if (entries_.count(key)) continue;
    }
    if (queued.insert(std::move(key)).second) jobs_.push_back(std::move(j));
  }
  if (jobs_.empty()) return;
  int sets = std::min(int(jobs_.size()), kJobSets);
  prepareFontSets(sets);
  for (int g = 0; g < sets; ++g)
    running_.push_back(executor().submit([this, g, sets] {
      // Jobs are dealt out in turn: of 10 jobs on 4 sets, the first worker takes 0, 4 and 8. No
      // two workers share a job or a font set, and set 0 is left to get, so nothing here needs a
      // lock.
      for (size_t i = size_t(g); i < jobs_.size(); i += size_t(sets)) {
        Job& j = jobs_[i];
        DrawCmd c = j.cmd;
        if (j.fit) {
          j.fitSize = measureFitSize(c.text, c.fontSize, c.dest.w, c.dest.h, c.wrap, g + 1);
          if (j.fitSize < c.fontSize) {  // as fitted() makes it
            c.outline = c.outline * j.fitSize / c.fontSize;
            c.fontSize = j.fitSize;
          }
        }
        j.style = styleOf(c);
        j.ok = render(c.text, j.style, padded_, g + 1, j.made);
      }
    }));
}

void TextCache::finishPrefetch() {
  // Waits for each worker; only after this may the jobs be read.
  for (std::future<void>& f : running_) f.get();
  running_.clear();
  for (Job& j : jobs_) {
    const DrawCmd& c = j.cmd;
    if (j.fit) keepFitSize(c.text, c.fontSize, c.dest.w, c.dest.h, c.wrap, j.fitSize);
    std::string key = keyOf(c.text, j.style);
    // A get made while the workers ran may also have added this label already.
    if (entries_.count(key)) {  // two boxes fitted to one size
      SDL_FreeSurface(j.made.fill);
      SDL_FreeSurface(j.made.outline);
      continue;
    }
    TextTexture t;
    ++render::stats().textRasterisations;
    if (j.ok) upload(renderer_, j.made, t);  // a failure is remembered, as in get
    t.lastUsed = frame_;
    entries_.emplace(std::move(key), t);
  }
  render::caches().labels.set(entries_.size());
  jobs_.clear();
}

void TextCache::endFrame() {
  trimFonts();
  ++frame_;
  // Past the limit, everything not used in the frame just ended goes: with frame_ now 50, a label
  // last used in 49 stays and one from 48 goes. The labels of a single frame may therefore exceed
  // the limit. Otherwise a sweep runs every 30 frames, so a label last used in frame 5 goes at
  // frame 150, the first sweep after 125.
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
