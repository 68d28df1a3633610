#include "engine/sdl/sprite_cache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/assets.h"
#include "engine/log.h"
#include "engine/render/render_stats.h"

namespace eng::sdl {
namespace {

constexpr float kStep = 1.12f;
constexpr int kMaxSide = 4096;
constexpr int kPngStep = 0;                  // PNGs have one texture whatever the size
constexpr uint64_t kKeepFrames = 300;        // unused steps last about 5 s at 60 Hz
constexpr size_t kBudgetTexels = 64u << 20;  // 256 MB of ARGB textures
constexpr unsigned kMaxWorkers = 8;

bool isSvg(const std::string& path) {
  return path.size() > 4 && path.compare(path.size() - 4, 4, ".svg") == 0;
}

std::string readAll(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return {};
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Each call parses and rasterises on its own, so calls may run on several threads at once.
SDL_Surface* rasteriseSvg(const std::string& bytes, Vec2 sizePx, int step) {
  float k = SpriteCache::stepScale(step);
  int w = std::clamp(int(std::ceil(sizePx.x * k)), 1, kMaxSide);
  int h = std::clamp(int(std::ceil(sizePx.y * k)), 1, kMaxSide);
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
  if (!rw) return nullptr;
  SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, w, h);
  SDL_RWclose(rw);
  return s;
}

// Textures in the renderer's pixel format: the software renderer then blends them without
// converting pixels on every draw.
bool upload(SDL_Renderer* r, SDL_Surface* s, SpriteTexture& out) {
  if (!s) return false;
  SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(s);
  if (!conv) return false;
  SDL_Texture* t = SDL_CreateTextureFromSurface(r, conv);
  if (t) {
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    out = {t, conv->w, conv->h};
  }
  SDL_FreeSurface(conv);
  return t != nullptr;
}

}  // namespace

int SpriteCache::step(float scale) {
  if (!(scale > 0)) return 0;
  // A hair of tolerance keeps exact steps (scale 1, 1.12) on themselves.
  return int(std::ceil(std::log(scale) / std::log(kStep) - 1e-3f));
}

float SpriteCache::stepScale(int step) { return std::pow(kStep, float(step)); }

SpriteCache::~SpriteCache() {
  for (auto& [k, e] : entries_)
    for (auto& r : e.rasters) SDL_DestroyTexture(r.tex.texture);
}

SpriteCache::Raster* SpriteCache::Entry::find(int step) {
  for (auto& r : rasters)
    if (r.step == step) return &r;
  return nullptr;
}

SpriteCache::Entry* SpriteCache::entry(const SpriteAsset& s, const std::string& root) {
  if (!s.valid) return nullptr;
  auto [it, fresh] = entries_.try_emplace(s.path);
  Entry& e = it->second;
  if (fresh) {
    e.file = root + "/sprites/" + s.path;
    e.svg = isSvg(s.path);
    if (e.svg && (e.bytes = readAll(e.file)).empty()) {
      log::error("sprite cannot be read: " + e.file);
      e.failed = true;
    }
  }
  return e.failed ? nullptr : &e;
}

int SpriteCache::stepFor(const Entry& e, const SpriteAsset& s, float scale) const {
  if (!e.svg) return kPngStep;
  // Past the largest texture a sprite may have, bigger steps would all look the same.
  float maxScale = float(kMaxSide) / std::max({s.sizePx.x, s.sizePx.y, 1.f});
  return std::min(step(scale), step(maxScale));
}

SpriteCache::Raster* SpriteCache::add(Entry& e, int step, SDL_Surface* decoded) {
  ++render::stats().spriteRasterisations;
  SpriteTexture tex;
  if (!upload(renderer_, decoded, tex)) {
    log::error("sprite could not be decoded: " + e.file + " (" + IMG_GetError() + ")");
    e.failed = true;
    return nullptr;
  }
  texels_ += size_t(tex.w) * size_t(tex.h);
  e.rasters.push_back({step, tex, frame_});
  return &e.rasters.back();
}

const SpriteTexture* SpriteCache::get(const SpriteAsset& s, float scale, const std::string& root) {
  Entry* e = entry(s, root);
  if (!e) return nullptr;
  int want = stepFor(*e, s, scale);
  if (Raster* r = e->find(want)) {
    r->lastUsed = frame_;
    ++render::stats().spriteCacheHits;
    return &r->tex;
  }
  Raster* r = add(*e, want, e->svg ? rasteriseSvg(e->bytes, s.sizePx, want) : IMG_Load(e->file.c_str()));
  return r ? &r->tex : nullptr;
}

void SpriteCache::prefetch(const std::vector<Want>& wants, const std::string& root) {
  struct Job {
    Entry* entry;
    const SpriteAsset* sprite;
    int step;
    SDL_Surface* surface = nullptr;
  };
  std::vector<Job> jobs;
  for (const Want& w : wants) {
    Entry* e = entry(*w.sprite, root);
    if (!e || !e->svg) continue;
    int st = stepFor(*e, *w.sprite, w.scale);
    bool queued = std::any_of(jobs.begin(), jobs.end(), [&](const Job& j) { return j.entry == e && j.step == st; });
    if (!queued && !e->find(st)) jobs.push_back({e, w.sprite, st});
  }
  if (jobs.size() < 2) return;  // one picture gains nothing from a thread
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t i; (i = next++) < jobs.size();)
      jobs[i].surface = rasteriseSvg(jobs[i].entry->bytes, jobs[i].sprite->sizePx, jobs[i].step);
  };
  unsigned n = std::min<unsigned>({unsigned(jobs.size()), std::max(1u, std::thread::hardware_concurrency()), kMaxWorkers});
  std::vector<std::thread> workers;
  for (unsigned i = 0; i < n; ++i) workers.emplace_back(work);
  for (auto& t : workers) t.join();
  // Textures belong to the renderer's thread: uploads happen here.
  for (Job& j : jobs) add(*j.entry, j.step, j.surface);
}

// Drops every texture last drawn before frame olderThan.
void SpriteCache::drop(uint64_t olderThan) {
  for (auto& [path, e] : entries_)
    std::erase_if(e.rasters, [&](const Raster& r) {
      if (r.lastUsed >= olderThan) return false;
      texels_ -= size_t(r.tex.w) * size_t(r.tex.h);
      SDL_DestroyTexture(r.tex.texture);
      return true;
    });
}

void SpriteCache::endFrame() {
  ++frame_;
  if (frame_ % 60 == 0 && frame_ > kKeepFrames) drop(frame_ - kKeepFrames);
  // Over budget: keep only what the last frame drew.
  if (texels_ > kBudgetTexels) drop(frame_ - 1);
}

}  // namespace eng::sdl
