#include "engine/sdl/renderer.h"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/render/render_stats.h"
#include "engine/render/text.h"

namespace eng::sdl {
namespace {

// The camera's default background, for scenes without a camera.
constexpr Color kNoCameraBackground{0.12f, 0.05f, 0.22f, 1};

uint8_t u8(float v) { return uint8_t(std::lround(std::clamp(v, 0.f, 1.f) * 255)); }

Rect intersect(const Rect& a, const Rect& b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

// A command whose numbers all lie within 16 M pixels (and degrees): every sum and rounding
// the drawing makes of them stays within an int. Anything else is not drawn.
bool sane(const DrawCmd& c) {
  constexpr float kMost = float(1 << 24);
  for (float v : {c.dest.x, c.dest.y, c.dest.w, c.dest.h, c.pivot.x, c.pivot.y, c.angle, c.uv.x, c.uv.y, c.uv.w,
                  c.uv.h, c.sliceScale, c.fontSize, c.outline})
    if (!(std::fabs(v) <= kMost)) return false;  // NaN too
  return true;
}

// Snaps edges to whole pixels so neighbouring rectangles meet without seams.
SDL_Rect pixelRect(const Rect& r) {
  int x0 = int(std::lround(r.x)), y0 = int(std::lround(r.y));
  int x1 = int(std::lround(r.x + r.w)), y1 = int(std::lround(r.y + r.h));
  return {x0, y0, x1 - x0, y1 - y0};
}

Vec2 pivotPoint(const DrawCmd& c) { return {c.dest.x + c.pivot.x * c.dest.w, c.dest.y + c.pivot.y * c.dest.h}; }

// A point of dest after turning it by the command's angle about its pivot (counter-clockwise
// on screen, where y points down).
Vec2 turned(const DrawCmd& c, Vec2 p) {
  Vec2 o = pivotPoint(c);
  float cs = std::cos(degToRad(c.angle)), sn = std::sin(degToRad(c.angle));
  Vec2 d = p - o;
  return {o.x + d.x * cs + d.y * sn, o.y - d.x * sn + d.y * cs};
}

Rect boundsOf(const DrawCmd& c) {
  if (c.angle == 0) return c.dest;
  const Rect& r = c.dest;
  Vec2 pts[4] = {turned(c, {r.x, r.y}), turned(c, {r.x + r.w, r.y}), turned(c, {r.x + r.w, r.y + r.h}),
                 turned(c, {r.x, r.y + r.h})};
  float x0 = pts[0].x, x1 = pts[0].x, y0 = pts[0].y, y1 = pts[0].y;
  for (auto& p : pts) {
    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

// Screen pixels per design pixel a sprite command needs its texture at.
float neededScale(const DrawCmd& c) {
  if (c.sliced) return c.sliceScale;
  const SpriteAsset& s = *c.sprite;
  float uw = std::max(c.uv.w, 1e-4f), uh = std::max(c.uv.h, 1e-4f);
  return std::max(c.dest.w / (uw * std::max(s.sizePx.x, 1.f)), c.dest.h / (uh * std::max(s.sizePx.y, 1.f)));
}

// How a sprite command is copied 1:1 from an exact texture: the texture's size, the part
// of it shown and where, in whole pixels (the box's size rounds, its centre stays).
struct ExactCopy {
  ExactSize size;
  Rect src, dst;
};

std::optional<ExactCopy> exactCopy(const DrawCmd& c) {
  int w = int(std::lround(c.dest.w)), h = int(std::lround(c.dest.h));
  ExactCopy e;
  int sx = 0, sy = 0;
  if (c.sliced) {
    e.size = {w, h, std::max(1, int(std::lround(c.sliceScale * 1024)))};
  } else {
    if (!(c.uv.w > 0 && c.uv.h > 0)) return std::nullopt;
    // A part of the picture (a fill amount): the whole at the scale the part is drawn.
    e.size = {int(std::lround(c.dest.w / c.uv.w)), int(std::lround(c.dest.h / c.uv.h))};
    sx = int(std::lround(c.uv.x * e.size.w)), sy = int(std::lround(c.uv.y * e.size.h));
    w = std::min(w, e.size.w - sx), h = std::min(h, e.size.h - sy);
  }
  if (w < 1 || h < 1 || sx < 0 || sy < 0 || e.size.w > SpriteCache::kMaxSide || e.size.h > SpriteCache::kMaxSide)
    return std::nullopt;
  e.src = {float(sx), float(sy), float(w), float(h)};
  e.dst = {std::floor(c.dest.x + (c.dest.w - w) / 2 + 0.5f), std::floor(c.dest.y + (c.dest.h - h) / 2 + 0.5f), float(w),
           float(h)};
  return e;
}

Blit blitOf(const DrawCmd& c, SDL_Texture* t, Rect src, Rect dst, Color mod) {
  Blit b;
  b.texture = t;
  b.src = src;
  b.dst = dst;
  b.angle = -c.angle;  // SDL turns clockwise
  Vec2 p = pivotPoint(c);
  b.center = {p.x - dst.x, p.y - dst.y};
  b.flipX = c.flipX;
  b.flipY = c.flipY;
  b.r = u8(mod.r), b.g = u8(mod.g), b.b = u8(mod.b), b.a = u8(mod.a);
  return b;
}

void copy(SDL_Renderer* r, const Blit& b) {
  SDL_SetTextureColorMod(b.texture, b.r, b.g, b.b);
  SDL_SetTextureAlphaMod(b.texture, b.a);
  SDL_Rect src = pixelRect(b.src);
  SDL_FRect dst{b.dst.x, b.dst.y, b.dst.w, b.dst.h};
  if (b.angle == 0 && !b.flipX && !b.flipY) {
    if (b.opaque) SDL_SetTextureBlendMode(b.texture, SDL_BLENDMODE_NONE);
    SDL_RenderCopyF(r, b.texture, &src, &dst);
    if (b.opaque) SDL_SetTextureBlendMode(b.texture, SDL_BLENDMODE_BLEND);
    return;
  }
  SDL_FPoint center{b.center.x, b.center.y};
  int flip = (b.flipX ? SDL_FLIP_HORIZONTAL : 0) | (b.flipY ? SDL_FLIP_VERTICAL : 0);
  SDL_RenderCopyExF(r, b.texture, &src, &dst, b.angle, &center, SDL_RendererFlip(flip));
}

bool sameRect(const Rect& a, const Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

bool sameBlit(const Blit& a, const Blit& b) {
  return a.texture == b.texture && sameRect(a.src, b.src) && sameRect(a.dst, b.dst) && a.angle == b.angle &&
         a.center == b.center && a.flipX == b.flipX && a.flipY == b.flipY && a.r == b.r && a.g == b.g && a.b == b.b &&
         a.a == b.a && a.opaque == b.opaque;
}

// The whole pixels a rectangle of the screen may touch, with a pixel to spare all round.
void around(const Rect& r, int& x0, int& y0, int& x1, int& y1) {
  x0 = int(std::floor(r.x)) - 1, y0 = int(std::floor(r.y)) - 1;
  x1 = int(std::ceil(r.x + r.w)) + 1, y1 = int(std::ceil(r.y + r.h)) + 1;
}

}  // namespace

void execute(SDL_Renderer* r, const std::vector<Blit>& blits) {
  for (const Blit& b : blits) copy(r, b);
}

namespace {
// Whether an OpenGL renderer's driver rasterises on the CPU (Mesa's llvmpipe and softpipe,
// its classic swrast, SwiftShader). Its context is current once the renderer is made.
bool cpuDrawnGl(const SDL_RendererInfo& info) {
  std::string name = info.name ? info.name : "";
  if (name.rfind("opengl", 0) != 0) return false;
  using GetString = const unsigned char* (*)(unsigned);
  auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* r = get && SDL_GL_GetCurrentContext() ? get(0x1F01 /* GL_RENDERER */) : nullptr;
  if (!r) return false;
  std::string gl = reinterpret_cast<const char*>(r);
#ifdef __EMSCRIPTEN__
  // WebGL names itself only; the driver's name is behind an extension some browsers offer.
  char driver[256] = "";
  EM_ASM({
    const gl = Module.ctx;
    const ext = gl && gl.getExtension('WEBGL_debug_renderer_info');
    const name = ext ? gl.getParameter(ext.UNMASKED_RENDERER_WEBGL) : null;
    if (name) stringToUTF8(String(name), $0, $1);
  }, driver, int(sizeof driver));
  if (*driver) gl = driver;
#endif
  for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "SwiftShader"})
    if (gl.find(soft) != std::string::npos) return true;
  return false;
}

}  // namespace

Renderer::Renderer(SDL_Renderer* r) : r_(r), sprites_(r), text_(r) {
  // Scaled copies cost the software renderer several times an unscaled one; a GPU scales
  // for free, and stepped textures spare it the rasterisations.
  SDL_RendererInfo info;
  bool known = SDL_GetRendererInfo(r, &info) == 0;
  software_ = known && (info.flags & SDL_RENDERER_SOFTWARE);
  // GL drawn by the CPU fills like the software renderer: 1:1 copies from exact textures
  // with nearest sampling cost it about a third less than scaled, filtered ones.
  softGl_ = known && !software_ && cpuDrawnGl(info);
  exact_ = software_ || softGl_;
  sprites_.setExactNearest(softGl_);
  text_.setPadded(softGl_);
  // Rasters are kept in the folder the program set (the user's cache), else not at all.
  sprites_.setWritesLater(rasterWritesLater());
  sprites_.setDiskDir(rasterCacheFolder());
}

void Renderer::setSoftwareGlExact(bool on) {
  if (software_) return;
  softGl_ = on;
  exact_ = on;
  sprites_.setExactNearest(on);
  text_.setPadded(on);
}

void Renderer::setKeptOutput(bool on) {
  // SDL's own software renderer shifts scaled copies cut by a clip: it redraws whole frames.
  kept_ = on && !software_;
  lastValid_ = false;
}

void Renderer::drawFrame(Engine& e) {
  root_ = e.assetRoot();
  const Display& d = e.display();
  Camera* cam = e.mainCamera();
  Color bg = cam ? cam->background : kNoCameraBackground;
  bg.a = 1;
  ops_.clear();
  fills_.clear();
  screen_ = d.screenSize;
  clipped_ = false;
  // The game fills the screen: one clear under the scene's backdrop.
  Box screen{0, 0, int(std::lround(d.screenSize.x)), int(std::lround(d.screenSize.y))};
  Op c;
  c.kind = Op::Kind::Clear;
  c.rgba[0] = u8(bg.r), c.rgba[1] = u8(bg.g), c.rgba[2] = u8(bg.b), c.rgba[3] = 255;
  addOp(c, screen);
  e.collectDrawList(list_);
  recordList(list_, d.screenSize);
  uint64_t freed = sprites_.freed() + text_.freed();
  Box damage;
  if (!kept_ || !lastValid_ || !(lastScreen_ == screen) || freed != lastFreed_) {
    replay(nullptr);
  } else if (damageOf(damage)) {
    replay(&damage);
  }
  if (kept_) {
    std::swap(ops_, last_);
    std::swap(fills_, lastFills_);
    lastValid_ = true;
    lastScreen_ = screen;
    lastFreed_ = sprites_.freed() + text_.freed();
  }
  if (softGl_ && warmed_ < kWarmVariants && listsDrawn_ >= kWarmAfter) warmComposing();
  text_.endFrame();
  sprites_.endFrame();
}

// Software GL compiles a shader variant the first time it draws a kind of texture onto a
// texture (a few ms each), and the first composed frame of a scene paid for it on the scene's
// first frame. Quiet frames of the start draw those variants instead, one a frame: a stepped
// texture (linear, each mix of sides on and off the powers of two) copied unblended onto a
// composing target and read back, as composeSliced does.
void Renderer::warmComposing() {
  int w = (warmed_ & 1) ? 3 : 4, h = (warmed_ & 2) ? 3 : 4;
  ++warmed_;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Texture* src = s ? SDL_CreateTextureFromSurface(r_, s) : nullptr;
  SDL_FreeSurface(s);
  SDL_Texture* t = composeTarget(5, 5);
  SDL_Texture* before = SDL_GetRenderTarget(r_);
  if (src && t && SDL_SetRenderTarget(r_, t) == 0) {
    SDL_SetTextureScaleMode(src, SDL_ScaleModeLinear);
    SDL_SetTextureBlendMode(src, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r_, 0, 0, 0, 0);
    SDL_RenderClear(r_);
    SDL_FRect to{0, 0, 5, 5};
    SDL_RenderCopyF(r_, src, nullptr, &to);
    uint32_t texel = 0;
    SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(r_, &one, SDL_PIXELFORMAT_ARGB8888, &texel, 4);
    SDL_SetRenderTarget(r_, before);
  }
  if (src) SDL_DestroyTexture(src);
  if (t) SDL_DestroyTexture(t);
}

void Renderer::drawList(const DrawList& list, Vec2 screen) {
  ops_.clear();
  fills_.clear();
  recordList(list, screen);
  replay(nullptr);
  lastValid_ = false;  // the output no longer holds the last frame alone
}

void Renderer::recordList(const DrawList& list, Vec2 screen) {
  ++render::stats().frames;
  screen_ = screen;
  clips_.assign(1, Rect{0, 0, screen.x, screen.y});
  applyClip();
  prefetch(list, screen);
  const auto& cmds = list.commands();
  for (size_t i = 0; i < cmds.size(); ++i) {
    const DrawCmd& c = cmds[i];
    if (software_ && c.kind == DrawCmd::Kind::FillRect && c.angle == 0 && u8(c.tint.a) < 255 && !culled(c)) {
      ++render::stats().commandsDrawn;
      dimAround(cmds, i);
      continue;
    }
    draw(c);
  }
  ++listsDrawn_;
}

void Renderer::addOp(Op o, Box b) {
  o.clipped = clipped_;
  o.clip = clip_;
  if (clipped_) {
    int x0 = std::max(b.x, clip_.x), y0 = std::max(b.y, clip_.y);
    int x1 = std::min(b.x + b.w, clip_.x + clip_.w), y1 = std::min(b.y + b.h, clip_.y + clip_.h);
    b = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
  }
  o.bounds = b;
  ops_.push_back(o);
}

bool Renderer::sameOp(const Op& a, const std::vector<Box>& aFills, const Op& b, const std::vector<Box>& bFills) const {
  if (a.kind != b.kind || a.clipped != b.clipped || (a.clipped && !(a.clip == b.clip)) || !(a.bounds == b.bounds))
    return false;
  switch (a.kind) {
    case Op::Kind::Copy:
      return sameBlit(a.blit, b.blit);
    case Op::Kind::Clear:
      return std::equal(a.rgba, a.rgba + 4, b.rgba);
    case Op::Kind::Fill:
      return a.blend == b.blend && sameRect(a.rect, b.rect) && std::equal(a.rgba, a.rgba + 4, b.rgba);
    case Op::Kind::Shape:
      return std::equal(a.pts, a.pts + 4, b.pts) && std::equal(a.rgba, a.rgba + 4, b.rgba);
    case Op::Kind::Fills:
      return a.count == b.count && std::equal(a.rgba, a.rgba + 4, b.rgba) &&
             std::equal(aFills.begin() + a.first, aFills.begin() + a.first + a.count, bFills.begin() + b.first);
  }
  return false;
}

// Where this frame's calls differ from the last frame's: the box around the calls that
// changed, the old ones and the new. False when nothing changed.
bool Renderer::damageOf(Box& out) const {
  int x0 = INT32_MAX, y0 = INT32_MAX, x1 = INT32_MIN, y1 = INT32_MIN;
  auto add = [&](const Op& o) {
    if (o.bounds.w <= 0 || o.bounds.h <= 0) return;
    x0 = std::min(x0, o.bounds.x), y0 = std::min(y0, o.bounds.y);
    x1 = std::max(x1, o.bounds.x + o.bounds.w), y1 = std::max(y1, o.bounds.y + o.bounds.h);
  };
  size_t n = ops_.size(), m = last_.size();
  if (n == m) {
    for (size_t i = 0; i < n; ++i)
      if (!sameOp(ops_[i], fills_, last_[i], lastFills_)) add(ops_[i]), add(last_[i]);
  } else {
    // Calls came or went: everything between the common start and the common end changed.
    size_t head = 0, tail = 0;
    while (head < n && head < m && sameOp(ops_[head], fills_, last_[head], lastFills_)) ++head;
    while (tail < n - head && tail < m - head && sameOp(ops_[n - 1 - tail], fills_, last_[m - 1 - tail], lastFills_))
      ++tail;
    for (size_t i = head; i < n - tail; ++i) add(ops_[i]);
    for (size_t i = head; i < m - tail; ++i) add(last_[i]);
  }
  x0 = std::max(x0, 0), y0 = std::max(y0, 0);
  x1 = std::min(x1, lastScreen_.w), y1 = std::min(y1, lastScreen_.h);
  if (x1 <= x0 || y1 <= y0) return false;
  out = {x0, y0, x1 - x0, y1 - y0};
  return true;
}

// Makes the frame's calls, all of them or only those meeting damage, cut to it. Every pixel
// inside damage comes out as a whole redraw would leave it.
void Renderer::replay(const Box* damage) {
  bool haveClip = false, nowClipped = false;
  Box now;
  for (const Op& o : ops_) {
    Box clip = o.clip;
    bool clipped = o.clipped;
    if (damage) {
      const Box& d = *damage;
      if (clipped) {
        int x0 = std::max(d.x, clip.x), y0 = std::max(d.y, clip.y);
        int x1 = std::min(d.x + d.w, clip.x + clip.w), y1 = std::min(d.y + d.h, clip.y + clip.h);
        clip = {x0, y0, x1 - x0, y1 - y0};
      } else {
        clip = d;
      }
      clipped = true;
      const Box& b = o.bounds;
      if (clip.w <= 0 || clip.h <= 0 || b.x >= clip.x + clip.w || b.x + b.w <= clip.x || b.y >= clip.y + clip.h ||
          b.y + b.h <= clip.y)
        continue;
    }
    if (!haveClip || clipped != nowClipped || (clipped && !(clip == now))) {
      SDL_Rect r{clip.x, clip.y, clip.w, clip.h};
      SDL_RenderSetClipRect(r_, clipped ? &r : nullptr);
      haveClip = true, nowClipped = clipped, now = clip;
    }
    switch (o.kind) {
      case Op::Kind::Clear:
        SDL_SetRenderDrawColor(r_, o.rgba[0], o.rgba[1], o.rgba[2], o.rgba[3]);
        if (damage) {
          // A clear ignores the clip: the damaged part is filled instead.
          SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
          SDL_Rect r{clip.x, clip.y, clip.w, clip.h};
          SDL_RenderFillRect(r_, &r);
        } else {
          SDL_RenderClear(r_);
        }
        break;
      case Op::Kind::Fill: {
        SDL_SetRenderDrawBlendMode(r_, o.blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(r_, o.rgba[0], o.rgba[1], o.rgba[2], o.rgba[3]);
        SDL_FRect r{o.rect.x, o.rect.y, o.rect.w, o.rect.h};
        SDL_RenderFillRectF(r_, &r);
        break;
      }
      case Op::Kind::Fills: {
        SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(r_, o.rgba[0], o.rgba[1], o.rgba[2], o.rgba[3]);
        static_assert(sizeof(Box) == sizeof(SDL_Rect));
        std::vector<SDL_Rect> rects(o.count);
        for (uint32_t i = 0; i < o.count; ++i) {
          const Box& b = fills_[o.first + i];
          rects[i] = {b.x, b.y, b.w, b.h};
        }
        SDL_RenderFillRects(r_, rects.data(), int(rects.size()));
        break;
      }
      case Op::Kind::Shape: {
        SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
        SDL_Color col{o.rgba[0], o.rgba[1], o.rgba[2], o.rgba[3]};
        SDL_Vertex v[4];
        for (int i = 0; i < 4; ++i) v[i] = {{o.pts[i].x, o.pts[i].y}, col, {0, 0}};
        const int idx[6] = {0, 1, 2, 0, 2, 3};
        SDL_RenderGeometry(r_, nullptr, v, 4, idx, 6);
        break;
      }
      case Op::Kind::Copy:
        copy(r_, o.blit);
        break;
    }
  }
  SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
  SDL_RenderSetClipRect(r_, nullptr);
}

void Renderer::draw(const DrawCmd& c) {
  if (c.kind == DrawCmd::Kind::ClipPush) return pushClip(c.dest);
  if (c.kind == DrawCmd::Kind::ClipPop) return popClip();
  if (culled(c)) {
    ++render::stats().commandsCulled;
    return;
  }
  ++render::stats().commandsDrawn;
  if (c.kind == DrawCmd::Kind::FillRect) return fillRect(c);
  blits_.clear();
  resolve(c, blits_);
  for (const Blit& b : blits_) {
    Op o;
    o.kind = Op::Kind::Copy;
    o.blit = b;
    int x0, y0, x1, y1;
    around(b.dst, x0, y0, x1, y1);
    if (b.angle != 0) {
      // Turned about its centre: inside the circle through its farthest corner.
      float cx = b.dst.x + b.center.x, cy = b.dst.y + b.center.y;
      float rx = std::max(b.center.x, b.dst.w - b.center.x), ry = std::max(b.center.y, b.dst.h - b.center.y);
      float r = std::sqrt(rx * rx + ry * ry);
      around(Rect{cx - r, cy - r, 2 * r, 2 * r}, x0, y0, x1, y1);
    }
    addOp(o, {x0, y0, x1 - x0, y1 - y0});
  }
}

// New pictures and labels of this frame are made together before drawing starts: the labels
// on jobs while this thread joins the pictures' rasterising.
void Renderer::prefetch(const DrawList& list, Vec2 screen) {
  wants_.clear();
  texts_.clear();
  Rect all{0, 0, screen.x, screen.y};
  for (const DrawCmd& c : list.commands())
    if (c.kind == DrawCmd::Kind::Text && !c.text.empty() && !culled(c)) texts_.push_back(&c);
  text_.startPrefetch(texts_);
  for (const DrawCmd& c : list.commands()) {
    if (c.kind != DrawCmd::Kind::Sprite || !c.sprite || !c.sprite->valid || c.tint.a <= 0 || !sane(c)) continue;
    Rect b = intersect(boundsOf(c), all);
    if (b.w <= 0 || b.h <= 0) continue;
    // As resolveExact picks: software GL draws turned and flipped pictures from steps.
    bool stepped = !exact_ || (softGl_ && (c.angle != 0 || (!c.sliced && (c.flipX || c.flipY))));
    std::optional<ExactCopy> e = stepped ? std::nullopt : exactCopy(c);
    wants_.push_back({c.sprite.get(), neededScale(c), e ? e->size : ExactSize{}});
  }
  sprites_.prefetch(wants_, root_);
  text_.finishPrefetch();
}

bool Renderer::culled(const DrawCmd& c) const {
  if (!sane(c)) return true;
  if (c.tint.a <= 0) return true;  // the tint's alpha fades a text's outline too
  if (c.kind == DrawCmd::Kind::Text) return false;  // text may spill out of its box
  if (c.dest.w <= 0 || c.dest.h <= 0) return true;
  Rect b = intersect(boundsOf(c), clips_.back());
  return b.w <= 0 || b.h <= 0;
}

void Renderer::pushClip(const Rect& r) {
  clips_.push_back(intersect(clips_.back(), r));
  applyClip();
}

void Renderer::popClip() {
  if (clips_.size() <= 1) {
    if (!warnedClip_) log::error("draw list: a ClipPop without its ClipPush was ignored");
    warnedClip_ = true;  // once: the same list comes back every frame
    return;
  }
  clips_.pop_back();
  applyClip();
}

void Renderer::applyClip() {
  SDL_Rect r = pixelRect(clips_.back());
  // SDL's software renderer turns copies more slowly with a clip set, even a full-screen one.
  bool whole = r.x <= 0 && r.y <= 0 && r.x + r.w >= int(std::lround(screen_.x)) && r.y + r.h >= int(std::lround(screen_.y));
  clipped_ = !whole;
  clip_ = whole ? Box{} : Box{r.x, r.y, r.w, r.h};
}

// A translucent fill (the dim behind a popup) on the software renderer, where blending every
// pixel is costly: the parts that opaque copies drawn later in the same clip paint over
// anyway are left out. Later copies are resolved here as they will be when drawn.
void Renderer::dimAround(const std::vector<DrawCmd>& cmds, size_t at) {
  const DrawCmd& c = cmds[at];
  SDL_Rect whole{int(c.dest.x), int(c.dest.y), std::max(int(c.dest.w), 1), std::max(int(c.dest.h), 1)};
  int64_t area = int64_t(whole.w) * whole.h;
  std::vector<SDL_Rect> covers;
  if (area >= 64 * 64) {
    for (size_t j = at + 1; j < cmds.size(); ++j) {
      const DrawCmd& n = cmds[j];
      if (n.kind == DrawCmd::Kind::ClipPush || n.kind == DrawCmd::Kind::ClipPop)
        break;  // past here copies are cut differently
      if (n.kind != DrawCmd::Kind::Sprite || n.angle != 0 || n.flipX || n.flipY || u8(n.tint.a) < 255 || culled(n))
        continue;
      ahead_.clear();
      resolve(n, ahead_);
      for (const Blit& b : ahead_) {
        if (!b.opaque || b.angle != 0 || b.flipX || b.flipY) continue;
        // What the copy surely paints, a pixel in from its edges.
        int x0 = int(b.dst.x) + 1, y0 = int(b.dst.y) + 1;
        int x1 = int(b.dst.x) + int(b.dst.w) - 1, y1 = int(b.dst.y) + int(b.dst.h) - 1;
        if (int64_t(x1 - x0) * (y1 - y0) * 50 >= area) covers.push_back({x0, y0, x1 - x0, y1 - y0});
      }
    }
  }
  // The fill's pixels minus the covers: each cover splits what it meets into up to four.
  std::vector<SDL_Rect> parts{whole}, next;
  std::sort(covers.begin(), covers.end(), [](const SDL_Rect& a, const SDL_Rect& b) { return a.w * a.h > b.w * b.h; });
  if (covers.size() > 8) covers.resize(8);
  for (const SDL_Rect& k : covers) {
    next.clear();
    for (const SDL_Rect& p : parts) {
      int px1 = p.x + p.w, py1 = p.y + p.h, kx1 = k.x + k.w, ky1 = k.y + k.h;
      if (k.x >= px1 || kx1 <= p.x || k.y >= py1 || ky1 <= p.y) {
        next.push_back(p);
        continue;
      }
      int iy0 = std::max(p.y, k.y), iy1 = std::min(py1, ky1);
      if (p.y < iy0) next.push_back({p.x, p.y, p.w, iy0 - p.y});
      if (iy1 < py1) next.push_back({p.x, iy1, p.w, py1 - iy1});
      if (p.x < k.x) next.push_back({p.x, iy0, k.x - p.x, iy1 - iy0});
      if (kx1 < px1) next.push_back({kx1, iy0, px1 - kx1, iy1 - iy0});
    }
    parts.swap(next);
  }
  if (parts.empty()) return;
  Op o;
  o.kind = Op::Kind::Fills;
  o.rgba[0] = u8(c.tint.r), o.rgba[1] = u8(c.tint.g), o.rgba[2] = u8(c.tint.b), o.rgba[3] = u8(c.tint.a);
  o.first = uint32_t(fills_.size());
  o.count = uint32_t(parts.size());
  int x0 = INT32_MAX, y0 = INT32_MAX, x1 = INT32_MIN, y1 = INT32_MIN;
  for (const SDL_Rect& p : parts) {
    fills_.push_back({p.x, p.y, p.w, p.h});
    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x + p.w), y1 = std::max(y1, p.y + p.h);
  }
  addOp(o, {x0, y0, x1 - x0, y1 - y0});
}

void Renderer::fillRect(const DrawCmd& c) {
  Op o;
  o.rgba[0] = u8(c.tint.r), o.rgba[1] = u8(c.tint.g), o.rgba[2] = u8(c.tint.b), o.rgba[3] = u8(c.tint.a);
  int x0, y0, x1, y1;
  if (c.angle == 0) {
    o.kind = Op::Kind::Fill;
    o.rect = c.dest;
    // Opaque: a plain fill, far cheaper than blending every pixel with alpha 1.
    o.blend = o.rgba[3] < 255;
    around(c.dest, x0, y0, x1, y1);
    return addOp(o, {x0, y0, x1 - x0, y1 - y0});
  }
  const Rect& d = c.dest;
  o.kind = Op::Kind::Shape;
  Vec2 pts[4] = {turned(c, {d.x, d.y}), turned(c, {d.x + d.w, d.y}), turned(c, {d.x + d.w, d.y + d.h}),
                 turned(c, {d.x, d.y + d.h})};
  std::copy(pts, pts + 4, o.pts);
  around(boundsOf(c), x0, y0, x1, y1);
  addOp(o, {x0, y0, x1 - x0, y1 - y0});
}

void Renderer::resolve(const DrawCmd& c, std::vector<Blit>& out) {
  if (c.kind == DrawCmd::Kind::Sprite) resolveSprite(c, out);
  if (c.kind == DrawCmd::Kind::Text) resolveText(c, out);
}

void Renderer::resolveSprite(const DrawCmd& c, std::vector<Blit>& out) {
  if (!c.sprite || !c.sprite->valid) return;
  if (exact_ && resolveExact(c, out)) return;
  const SpriteTexture* t = sprites_.get(*c.sprite, neededScale(c), root_);
  if (!t) return;
  if (c.sliced) return resolveSliced(c, *t, out);
  Rect src{c.uv.x * t->w, c.uv.y * t->h, c.uv.w * t->w, c.uv.h * t->h};
  out.push_back(blitOf(c, t->texture, src, c.dest, c.tint));
}

// One copy from a texture of the drawn size, when the cache has one or makes one now.
bool Renderer::resolveExact(const DrawCmd& c, std::vector<Blit>& out) {
  // Software GL turns and flips as it scales: those keep the filtered stepped textures.
  if (softGl_ && (c.angle != 0 || (!c.sliced && (c.flipX || c.flipY)))) return false;
  std::optional<ExactCopy> e = exactCopy(c);
  if (!e) return false;
  const SpriteTexture* t =
      c.sliced ? sprites_.composed(*c.sprite, e->size, root_, [&] { return composeSliced(c, e->size.w, e->size.h); })
               : sprites_.exact(*c.sprite, e->size, root_);
  if (!t || t->w != e->size.w || t->h != e->size.h) return false;
  Blit b = blitOf(c, t->texture, e->src, e->dst, c.tint);
  if (c.sliced) b.flipX = b.flipY = false;  // a sliced frame is symmetric by design
  bool whole = e->src.x == 0 && e->src.y == 0 && e->src.w == t->w && e->src.h == t->h;
  if (b.angle == 0 && !b.flipX && !b.flipY) {
    addParts(b, *t, out);
  } else if (whole) {
    // Turned: a still sprite (a resting egg) gets a turned copy to draw unturned. Where SDL
    // puts a turned copy depends on the box only up to whole pixels, so the copy matches.
    ExactSize k = e->size;
    k.angle = b.angle, k.cx = b.center.x, k.cy = b.center.y, k.flipX = b.flipX, k.flipY = b.flipY;
    float cs = std::cos(degToRad(b.angle)), sn = std::sin(degToRad(b.angle));
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (Vec2 p : {Vec2{0, 0}, Vec2{b.dst.w, 0}, Vec2{0, b.dst.h}, Vec2{b.dst.w, b.dst.h}}) {
      Vec2 d{p.x - b.center.x, p.y - b.center.y};
      float x = b.center.x + d.x * cs - d.y * sn, y = b.center.y + d.x * sn + d.y * cs;
      x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
    SDL_Rect box{int(std::floor(x0)) - 1, int(std::floor(y0)) - 1, 0, 0};  // relative to dst
    box.w = int(std::ceil(x1)) + 1 - box.x, box.h = int(std::ceil(y1)) + 1 - box.y;
    const SpriteTexture* turned =
        sprites_.composed(*c.sprite, k, root_, [&] { return composeTurned(b, box); });
    if (turned && turned->w == box.w && turned->h == box.h) {
      Blit flat = b;
      flat.texture = turned->texture;
      flat.angle = 0, flat.flipX = flat.flipY = false;
      flat.src = {0, 0, float(box.w), float(box.h)};
      flat.dst = {b.dst.x + box.x, b.dst.y + box.y, float(box.w), float(box.h)};
      addParts(flat, *turned, out);
    } else {
      out.push_back(b);
    }
  } else {
    out.push_back(b);
  }
  return true;
}

// An unturned copy as the parts of t it covers: transparent ones left out, opaque ones
// unblended unless the tint fades them.
void Renderer::addParts(const Blit& b, const SpriteTexture& t, std::vector<Blit>& out) {
  if (!t.split) {
    out.push_back(b);
    return;
  }
  const Rect& s = b.src;
  for (const TexelPart& p : t.parts) {
    float x0 = std::max(float(p.x), s.x), x1 = std::min(float(p.x + p.w), s.x + s.w);
    float y0 = std::max(float(p.y), s.y), y1 = std::min(float(p.y + p.h), s.y + s.h);
    if (x1 <= x0 || y1 <= y0) continue;
    Blit part = b;
    part.src = {x0, y0, x1 - x0, y1 - y0};
    part.dst = {b.dst.x + x0 - s.x, b.dst.y + y0 - s.y, x1 - x0, y1 - y0};
    // Software GL compiles the unblended copy as a shader variant of its own: the first frame
    // blends its opaque parts too (the same pixels) and leaves that work to a later one.
    part.opaque = p.opaque && b.a == 255 && (!softGl_ || listsDrawn_ > 0);
    out.push_back(part);
  }
}

// A 9-slice frame drawn once onto a w x h texture: the copies resolveSliced makes, onto
// transparent texels, so drawing it later is one copy.
SpriteTexture Renderer::composeSliced(const DrawCmd& c, int w, int h) {
  const SpriteTexture* src = sprites_.get(*c.sprite, c.sliceScale, root_);
  if (!src) return {};
  SDL_Texture* t = composeTarget(w, h);
  if (!t) return {};
  DrawCmd local = c;
  local.dest = {0, 0, float(w), float(h)};
  local.angle = 0;
  local.tint = Color::white();
  std::vector<Blit> pieces;
  resolveSliced(local, *src, pieces);
  SDL_Texture* before = SDL_GetRenderTarget(r_);
  if (SDL_SetRenderTarget(r_, t) == 0) {
    SDL_SetRenderDrawColor(r_, 0, 0, 0, 0);
    SDL_RenderClear(r_);
    SDL_SetTextureBlendMode(src->texture, SDL_BLENDMODE_NONE);  // the pieces do not overlap
    execute(r_, pieces);
    SDL_SetTextureBlendMode(src->texture, SDL_BLENDMODE_BLEND);
  }
  return finishComposed(t, before, w, h);
}

// b drawn turned onto a texture of the box (relative to b.dst). Unblended onto transparent
// texels SDL leaves the turned picture itself; its tint comes when the copy is drawn.
SpriteTexture Renderer::composeTurned(const Blit& b, const SDL_Rect& box) {
  SDL_Texture* t = composeTarget(box.w, box.h);
  if (!t) return {};
  Blit local = b;
  local.dst.x = float(-box.x), local.dst.y = float(-box.y);
  local.r = local.g = local.b = local.a = 255;
  SDL_Texture* before = SDL_GetRenderTarget(r_);
  if (SDL_SetRenderTarget(r_, t) == 0) {
    SDL_SetRenderDrawColor(r_, 0, 0, 0, 0);
    SDL_RenderClear(r_);
    SDL_SetTextureBlendMode(b.texture, SDL_BLENDMODE_NONE);
    copy(r_, local);
    SDL_SetTextureBlendMode(b.texture, SDL_BLENDMODE_BLEND);
  }
  return finishComposed(t, before, box.w, box.h);
}

// A w x h target to compose on (larger where software GL pads it: see offPowerOfTwo).
SDL_Texture* Renderer::composeTarget(int w, int h) {
  if (softGl_) w = offPowerOfTwo(w), h = offPowerOfTwo(h);
  return SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
}

// Reads back the parts of a texture just drawn as the target and puts the old target back.
SpriteTexture Renderer::finishComposed(SDL_Texture* t, SDL_Texture* before, int w, int h) {
  SpriteTexture out{t, w, h, false, {}};
  bool ok = SDL_GetRenderTarget(r_) == t;
  if (ok) {
    std::vector<uint32_t> texels(size_t(w) * size_t(h));
    SDL_Rect part{0, 0, w, h};
    if (SDL_RenderReadPixels(r_, &part, SDL_PIXELFORMAT_ARGB8888, texels.data(), w * 4) == 0) {
      out.split = true;
      out.parts = SpriteCache::partsOf(texels.data(), w, h, w);
    }
  }
  if (SDL_SetRenderTarget(r_, before) != 0) ok = false;
  if (!ok) {
    log::error(std::string("a sprite could not be drawn to a texture: ") + SDL_GetError());
    SDL_DestroyTexture(t);
    return {};
  }
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, softGl_ ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);  // copied 1:1 only
  return out;
}

// Nine copies: corners unscaled (at sliceScale), edges stretched one way, the centre both.
void Renderer::resolveSliced(const DrawCmd& c, const SpriteTexture& t, std::vector<Blit>& out) {
  const SpriteAsset& s = *c.sprite;
  float tx = t.w / std::max(s.sizePx.x, 1.f), ty = t.h / std::max(s.sizePx.y, 1.f);
  float l = s.border[0], b = s.border[1], r = s.border[2], top = s.border[3];
  float k = c.sliceScale;
  // Borders shrink together when the box is smaller than both of them.
  float fx = std::min(1.f, c.dest.w / std::max((l + r) * k, 1e-4f));
  float fy = std::min(1.f, c.dest.h / std::max((b + top) * k, 1e-4f));
  const Rect& d = c.dest;
  float xs[4] = {d.x, d.x + l * k * fx, d.x + d.w - r * k * fx, d.x + d.w};
  float ys[4] = {d.y, d.y + top * k * fy, d.y + d.h - b * k * fy, d.y + d.h};
  if (c.angle == 0)
    for (int i = 0; i < 4; ++i) xs[i] = std::round(xs[i]), ys[i] = std::round(ys[i]);
  float us[4] = {0, l * tx, t.w - r * tx, float(t.w)};
  float vs[4] = {0, top * ty, t.h - b * ty, float(t.h)};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      Rect dst{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
      Rect src{us[i], vs[j], us[i + 1] - us[i], vs[j + 1] - vs[j]};
      if (dst.w <= 0 || dst.h <= 0 || src.w <= 0 || src.h <= 0) continue;
      Blit bl = blitOf(c, t.texture, src, dst, c.tint);
      bl.flipX = bl.flipY = false;  // a sliced frame is symmetric by design
      out.push_back(bl);
    }
}

void Renderer::resolveText(const DrawCmd& given, std::vector<Blit>& out) {
  const DrawCmd* cmd = &given;
  DrawCmd smaller;
  if (given.fit) {
    float size = render::fitFontSize(given.text, given.fontSize, given.dest.w, given.dest.h, given.wrap);
    if (size < given.fontSize) {
      smaller = given;
      smaller.fontSize = size;
      smaller.outline = given.outline * size / given.fontSize;
      cmd = &smaller;
    }
  }
  const DrawCmd& c = *cmd;
  const TextTexture* t = text_.get(c);
  if (!t) return;
  float bw = float(t->w - 2 * t->pad), bh = float(t->h - 2 * t->pad);
  float x = c.dest.x;
  if (c.align == TextAlign::Center) x += (c.dest.w - bw) / 2;
  if (c.align == TextAlign::Right) x += c.dest.w - bw;
  float y = c.dest.y + (c.dest.h - bh) / 2;
  Rect dst{x - t->pad, y - t->pad, float(t->w), float(t->h)};
  // Unturned text lands on whole pixels: glyphs are drawn one texel to one pixel.
  if (c.angle == 0) dst.x = std::round(dst.x), dst.y = std::round(dst.y);
  Rect src{0, 0, float(t->w), float(t->h)};
  if (t->outline && c.outlineColor.a > 0) {
    Color oc = c.outlineColor;
    oc.a *= c.tint.a;
    out.push_back(blitOf(c, t->outline, src, dst, oc));
  }
  out.push_back(blitOf(c, t->fill, src, dst, c.tint));
}

}  // namespace eng::sdl
