#include "engine/sdl/sprite_cache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <thread>

#include <unistd.h>

#include "engine/assets.h"
#include "engine/executor.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/render/render_stats.h"
#include "engine/runtime.h"

namespace eng::sdl {
namespace {

constexpr float kStep = 1.12f;
constexpr int kPngStep = 0;                       // PNGs have one texture whatever the size
constexpr int64_t kKeepFrames = 300;              // unused textures last about 5 s at 60 Hz
constexpr size_t kBudgetTexels = 64u << 20;       // 256 MB of ARGB textures
constexpr size_t kExactBudgetTexels = 16u << 20;  // 64 MB of them at exact sizes

bool isSvg(const std::string& path) {
  return path.size() > 4 && path.compare(path.size() - 4, 4, ".svg") == 0;
}

std::string readAll(const std::string& file) {
  std::string bytes;
  return eng::readFile(file, bytes, nullptr, eng::kMaxSpriteFileBytes) ? bytes : std::string();
}

// Each call parses and rasterises on its own, so calls may run on several threads at once.
SDL_Surface* rasteriseSvg(const std::string& bytes, int w, int h) {
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
  if (!rw) return nullptr;
  SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, w, h);
  SDL_RWclose(rw);
  return s;
}

std::pair<int, int> stepSize(Vec2 sizePx, int step) {
  float k = SpriteCache::stepScale(step);
  return {std::clamp(int(std::ceil(sizePx.x * k)), 1, SpriteCache::kMaxSide),
          std::clamp(int(std::ceil(sizePx.y * k)), 1, SpriteCache::kMaxSide)};
}

uint64_t fnv1a(const std::string& bytes) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
  return h;
}

// Raster files: "CHR1", width, height (little-endian int32), then ARGB8888 rows.
constexpr char kMagic[4] = {'C', 'H', 'R', '1'};
constexpr uintmax_t kDiskBudget = 128u << 20;  // past this (at start, or later), the oldest files go
constexpr uintmax_t kDiskKeep = 64u << 20;
// Files written later go a few at the end of each frame: about this many bytes of pixels
// (a whole-screen backdrop), so no frame pays for a scene's worth of them.
constexpr size_t kWriteBytesPerFrame = 8u << 20;

std::string rasterFile(const std::string& dir, uint64_t hash, int w, int h) {
  char name[64];
  std::snprintf(name, sizeof name, "%016llx-%dx%d.raster", static_cast<unsigned long long>(hash), w, h);
  return dir + "/" + name;
}

// The raster file for w x h, or null: none there (or not ours). Something that is not a file
// in its place (a FIFO, a device) is never waited on: why says what it is.
SDL_Surface* readRaster(const std::string& file, int w, int h, std::string& why) {
  std::string bytes, reason;
  size_t row = size_t(w) * 4, want = 12 + row * size_t(h);
  if (!eng::readFile(file, bytes, &reason, want)) {
    if (reason != eng::kNoSuchFile && reason.rfind("is larger", 0) != 0) why = reason;
    return nullptr;
  }
  int32_t size[2];
  if (bytes.size() != want || !std::equal(kMagic, kMagic + 4, bytes.data())) return nullptr;
  std::memcpy(size, bytes.data() + 4, sizeof size);
  if (size[0] != w || size[1] != h) return nullptr;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  for (int y = 0; y < h; ++y)
    std::memcpy(static_cast<char*>(s->pixels) + size_t(y) * size_t(s->pitch), bytes.data() + 12 + row * size_t(y), row);
  return s;
}

// The browser's settings and the count of files written (atomic: rasterising workers write).
struct RasterFiles {
  std::string folder;
  bool writesLater = false;
  std::atomic<uint64_t> written{0};
  std::atomic<uint64_t> bytes{0};  // in the folder: what its trim left and what was written since
};
RasterFiles& rasterFiles() { return runtime().get<RasterFiles>(); }

// Written whole or not at all (writeFile: a temporary name unique to the thread, then
// renamed), never over something that is not a file; why says what went wrong.
void writeRaster(const std::string& file, SDL_Surface* decoded, std::string& why) {
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0);
  if (!argb) return;
  // The whole file in one write: a browser's file system pays for each call and grows the
  // file at each.
  size_t row = size_t(argb->w) * 4;
  std::string bytes(12 + row * size_t(argb->h), '\0');
  int32_t size[2] = {argb->w, argb->h};
  std::memcpy(bytes.data(), kMagic, 4);
  std::memcpy(bytes.data() + 4, size, sizeof size);
  for (int y = 0; y < argb->h; ++y)
    std::memcpy(bytes.data() + 12 + row * size_t(y), static_cast<const char*>(argb->pixels) + size_t(y) * size_t(argb->pitch), row);
  SDL_FreeSurface(argb);
  if (eng::writeFile(file, bytes, &why)) {
    ++rasterFiles().written;
    rasterFiles().bytes += bytes.size();
  }
}

// Keeps the folder within its budget, the least recently written files going first; what
// it holds then is counted.
void trimDisk(const std::string& dir) {
  namespace fs = std::filesystem;
  std::error_code ec;
  std::vector<std::pair<fs::file_time_type, fs::path>> files;
  uintmax_t total = 0;
  for (const auto& f : fs::directory_iterator(dir, ec)) {
    if (!f.is_regular_file(ec)) continue;
    uintmax_t n = f.file_size(ec);
    if (ec) continue;
    total += n;
    files.emplace_back(f.last_write_time(ec), f.path());
  }
  render::Held& held = render::caches().rasterBytes;
  held.limit = kDiskBudget;
  if (total > kDiskBudget) {
    std::sort(files.begin(), files.end());
    for (const auto& [t, path] : files) {
      if (total <= kDiskKeep) break;
      uintmax_t n = fs::file_size(path, ec);
      if (fs::remove(path, ec)) {
        total -= n;
        held.letGo += n;
      }
    }
  }
  rasterFiles().bytes = total;
  held.set(total);
}

// conv on a transparent surface with sides off the powers of two, or conv itself.
SDL_Surface* padded(SDL_Surface* conv) {
  int w = offPowerOfTwo(conv->w), h = offPowerOfTwo(conv->h);
  if (w == conv->w && h == conv->h) return conv;
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!out) return conv;
  SDL_SetSurfaceBlendMode(conv, SDL_BLENDMODE_NONE);
  if (SDL_BlitSurface(conv, nullptr, out, nullptr) != 0) {
    SDL_FreeSurface(out);
    return conv;
  }
  return out;
}

// Textures in the renderer's pixel format: the software renderer then blends them without
// converting pixels on every draw. A larger decode (the rasteriser rounds its size up) is
// cut to w x h when given. Nearest-sampled ones are padded off the powers of two. All of it
// but the upload is done here, on any thread (a frame's pictures: where they were decoded).
using Decoded = SpriteCache::Decoded;
Decoded decodedOf(SDL_Surface* s, bool fromDisk, std::string error = {}) {
  Decoded d;
  d.surface = s;
  d.fromDisk = fromDisk;
  d.error = std::move(error);
  return d;
}

void prepare(Decoded& d, int w = 0, int h = 0, bool split = false, bool nearest = false) {
  SDL_Surface* s = d.surface;
  if (!s || d.ready) return;
  // A picture read back from the raster cache is in that format already.
  SDL_Surface* conv = s;
  if (s->format->format != SDL_PIXELFORMAT_ARGB8888) {
    conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!conv) d.error = SDL_GetError();
    SDL_FreeSurface(s);
  }
  d.surface = nullptr;
  if (!conv) return;
  if (w > 0 && h > 0 && w <= conv->w && h <= conv->h && (w < conv->w || h < conv->h)) {
    SDL_Surface* cut = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Rect part{0, 0, w, h};
    SDL_SetSurfaceBlendMode(conv, SDL_BLENDMODE_NONE);
    if (cut && SDL_BlitSurface(conv, &part, cut, nullptr) == 0) std::swap(cut, conv);
    SDL_FreeSurface(cut);
  }
  d.w = conv->w;
  d.h = conv->h;
  if (split && SDL_LockSurface(conv) == 0) {
    d.split = true;
    d.parts = SpriteCache::partsOf(static_cast<const uint32_t*>(conv->pixels), conv->w, conv->h, conv->pitch / 4);
    SDL_UnlockSurface(conv);
  }
  SDL_Surface* pad = nearest ? padded(conv) : conv;
  if (pad != conv) SDL_FreeSurface(conv);
  d.surface = pad;
  d.ready = true;
}

bool upload(SDL_Renderer* r, Decoded& d, SpriteTexture& out, int w = 0, int h = 0, bool split = false,
            bool nearest = false) {
  prepare(d, w, h, split, nearest);
  if (!d.surface) return false;
  SDL_Texture* t = SDL_CreateTextureFromSurface(r, d.surface);
  SDL_FreeSurface(d.surface);
  d.surface = nullptr;
  if (!t) return false;
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  out = {t, d.w, d.h, d.split, std::move(d.parts)};
  return true;
}

size_t area(const SpriteTexture& t) { return size_t(t.w) * size_t(t.h); }

}  // namespace

int offPowerOfTwo(int side) {
  while (side > 0 && (side & (side - 1)) == 0) ++side;
  return side;
}

int SpriteCache::step(float scale) {
  if (!(scale > 0)) return 0;
  // A hair of tolerance keeps exact steps (scale 1, 1.12) on themselves.
  return int(std::ceil(std::log(scale) / std::log(kStep) - 1e-3f));
}

float SpriteCache::stepScale(int step) { return std::pow(kStep, float(step)); }

std::vector<TexelPart> SpriteCache::partsOf(const uint32_t* argb, int w, int h, int pitch) {
  constexpr int kBand = 32;      // rows a band
  constexpr int kMinOpaque = 32;  // narrower opaque runs are blended with their neighbours
  constexpr int kMinGap = 24;     // narrower transparent gaps are blended over
  constexpr size_t kMaxRuns = 8;  // past this a band is one run
  enum : uint8_t { Clear, Opaque, Mixed };
  std::vector<TexelPart> parts;
  std::vector<uint8_t> any(static_cast<size_t>(w)), all(static_cast<size_t>(w));
  struct Run {
    int x0, x1;
    uint8_t kind;
  };
  std::vector<Run> runs;
  std::vector<size_t> above, here;  // parts that ended on the band above / end on this one
  for (int y0 = 0; y0 < h; y0 += kBand) {
    int y1 = std::min(h, y0 + kBand);
    std::fill(any.begin(), any.end(), uint8_t(0));
    std::fill(all.begin(), all.end(), uint8_t(255));
    for (int y = y0; y < y1; ++y) {
      const uint32_t* row = argb + size_t(y) * size_t(pitch);
      for (int x = 0; x < w; ++x) {
        auto a = uint8_t(row[x] >> 24);
        any[size_t(x)] |= a;
        all[size_t(x)] &= a;
      }
    }
    runs.clear();
    for (int x = 0; x < w; ++x) {
      uint8_t k = any[size_t(x)] == 0 ? Clear : all[size_t(x)] == 255 ? Opaque : Mixed;
      if (!runs.empty() && runs.back().kind == k) runs.back().x1 = x + 1;
      else runs.push_back({x, x + 1, k});
    }
    // Narrow opaque runs and narrow gaps between drawn runs are blended: fewer copies.
    for (size_t i = 0; i < runs.size(); ++i) {
      Run& r = runs[i];
      bool inner = i > 0 && i + 1 < runs.size();
      if (r.kind == Opaque && r.x1 - r.x0 < kMinOpaque) r.kind = Mixed;
      if (r.kind == Clear && inner && r.x1 - r.x0 < kMinGap) r.kind = Mixed;
    }
    size_t n = 0;
    for (const Run& r : runs) {
      if (n > 0 && runs[n - 1].kind == r.kind) runs[n - 1].x1 = r.x1;
      else runs[n++] = r;
    }
    runs.resize(n);
    std::erase_if(runs, [](const Run& r) { return r.kind == Clear; });
    if (runs.size() > kMaxRuns) runs = {{runs.front().x0, runs.back().x1, Mixed}};
    // A run the same as one of the band above makes that part taller.
    here.clear();
    for (const Run& r : runs) {
      bool opaque = r.kind == Opaque;
      auto same = std::find_if(above.begin(), above.end(), [&](size_t i) {
        const TexelPart& p = parts[i];
        return p.x == r.x0 && p.w == r.x1 - r.x0 && p.opaque == opaque;
      });
      if (same != above.end()) {
        parts[*same].h = y1 - parts[*same].y;
        here.push_back(*same);
      } else {
        parts.push_back({r.x0, y0, r.x1 - r.x0, y1 - y0, opaque});
        here.push_back(parts.size() - 1);
      }
    }
    std::swap(above, here);
  }
  std::stable_partition(parts.begin(), parts.end(), [](const TexelPart& p) { return p.opaque; });
  return parts;
}

// SDL shares a pixel format between the surfaces of that format and frees it with the last
// of them. The rasteriser's (RGBA32) and the cache's (ARGB8888) are held here, so they are
// made on this thread once, never while workers convert pictures between them.
SpriteCache::SpriteCache(SDL_Renderer* r)
    : renderer_(r), formats_{SDL_AllocFormat(SDL_PIXELFORMAT_RGBA32), SDL_AllocFormat(SDL_PIXELFORMAT_ARGB8888)} {}

SpriteCache::~SpriteCache() {
  writePending(INT64_MAX, SIZE_MAX);
  for (auto& [k, e] : entries_)
    for (auto& r : e.rasters) SDL_DestroyTexture(r.tex.texture);
  for (SDL_PixelFormat* f : formats_)
    if (f) SDL_FreeFormat(f);
}

SpriteCache::Raster* SpriteCache::Entry::find(int step) {
  for (auto& r : rasters)
    if (r.exact.w == 0 && r.step == step) return &r;
  return nullptr;
}

SpriteCache::Raster* SpriteCache::Entry::find(ExactSize k) {
  for (auto& r : rasters)
    if (r.exact == k) return &r;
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
    if (e.svg) e.hash = fnv1a(e.bytes);
  }
  return e.failed ? nullptr : &e;
}

int SpriteCache::stepFor(const Entry& e, const SpriteAsset& s, float scale) const {
  if (!e.svg) return kPngStep;
  // Past the largest texture a sprite may have, bigger steps would all look the same.
  float maxScale = float(kMaxSide) / std::max({s.sizePx.x, s.sizePx.y, 1.f});
  return std::min(step(scale), step(maxScale));
}

void SpriteCache::touch(Entry& e) {
  if (e.thisFrame == frame_) return;
  e.lastFrame = e.thisFrame;
  e.thisFrame = frame_;
}

// Whether to make exact size k now. A sprite that was not on screen last frame gets it at
// once (nothing of it is changing size); one that was gets a new size once asked for it on
// two frames running, so sizes that change every frame never cost a rasterisation each.
bool SpriteCache::due(Entry& e, ExactSize k) {
  touch(e);
  if (e.lastFrame + 1 != frame_) return true;
  std::erase_if(e.asked, [&](const Asked& a) { return a.frame + 1 < frame_; });
  bool now = false;
  for (const Asked& a : e.asked)
    if (a.size == k) {
      if (a.frame + 1 == frame_) return true;
      now = true;
    }
  if (!now) e.asked.push_back({k, frame_});
  return false;
}

// Frees exact textures, least recently drawn first, until `texels` more fit their budget;
// false when they do not even then (what the current frame draws stays).
bool SpriteCache::makeRoom(size_t texels) {
  if (texels > kExactBudgetTexels) return false;
  while (exactTexels_ + texels > kExactBudgetTexels) {
    Entry* oldestIn = nullptr;
    Raster* oldest = nullptr;
    for (auto& [path, e] : entries_)
      for (Raster& r : e.rasters)
        if (r.exact.w > 0 && r.lastUsed < frame_ && (!oldest || r.lastUsed < oldest->lastUsed)) {
          oldest = &r;
          oldestIn = &e;
        }
    if (!oldest) return false;
    exactTexels_ -= area(oldest->tex);
    texels_ -= area(oldest->tex);
    render::caches().spriteTexels.letGo += area(oldest->tex);
    render::caches().exactTexels.letGo += area(oldest->tex);
    SDL_DestroyTexture(oldest->tex.texture);
    ++freed_;
    oldestIn->rasters.erase(oldestIn->rasters.begin() + (oldest - oldestIn->rasters.data()));
  }
  return true;
}

SpriteCache::Raster* SpriteCache::keep(Entry& e, Raster r) {
  texels_ += area(r.tex);
  if (r.exact.w > 0) exactTexels_ += area(r.tex);
  render::caches().spriteTexels.set(texels_);
  render::caches().exactTexels.set(exactTexels_);
  e.rasters.push_back(r);
  return &e.rasters.back();
}

void SpriteCache::setDiskDir(const std::string& dir) {
  if (dir == diskDir_) return;
  diskDir_.clear();
  if (dir.empty()) return;
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {  // drawing goes on without the cache
    if (std::filesystem::exists(dir, ec) && !std::filesystem::is_directory(dir, ec))
      eng::log::error("raster cache: " + eng::printable(dir) + " is not a folder; pictures are drawn afresh");
    return;
  }
  diskDir_ = dir;
  trimDisk(diskDir_);
}

void SpriteCache::diskFault(const std::string& file, const std::string& why) const {
  if (why.empty() || diskFaultTold_.exchange(true)) return;
  eng::log::error("raster cache: " + eng::printable(file) + " " + why + "; drawing goes on without it");
}

SpriteCache::Decoded SpriteCache::svgAt(const Entry& e, int w, int h) const {
  std::string file = diskDir_.empty() ? std::string() : rasterFile(diskDir_, e.hash, w, h);
  if (!file.empty()) {
    std::string why;
    SDL_Surface* s = readRaster(file, w, h, why);
    diskFault(file, why);
    if (s) return decodedOf(s, true);
  }
  SDL_Surface* s = rasteriseSvg(e.bytes, w, h);
  if (!s) return decodedOf(nullptr, false, IMG_GetError());  // SDL's error is per thread: read it here
  if (!file.empty() && writeLater_) {
    ++s->refcount;  // the upload frees its reference; the pixels stay as they are
    std::lock_guard<std::mutex> hold(pendingLock_);
    pending_.push_back({std::move(file), s, frame_});
  } else if (!file.empty()) {
    std::string why;
    writeRaster(file, s, why);
    diskFault(file, why);
  }
  return decodedOf(s, false);
}

// Writes the pending files made before frame `before`, in order, until about `budget` bytes of
// pixels are written (at least one file).
void SpriteCache::writePending(int64_t before, size_t budget) {
  for (size_t bytes = 0; bytes < budget;) {
    PendingWrite w;
    {
      std::lock_guard<std::mutex> hold(pendingLock_);
      if (pending_.empty() || pending_.front().frame >= before) return;
      w = std::move(pending_.front());
      pending_.erase(pending_.begin());
    }
    bytes += size_t(w.surface->w) * size_t(w.surface->h) * 4;
    std::string why;
    writeRaster(w.file, w.surface, why);
    diskFault(w.file, why);
    SDL_FreeSurface(w.surface);
  }
}

SpriteCache::Decoded SpriteCache::loadPng(const std::string& file) {
  SDL_Surface* s = IMG_Load(file.c_str());
  return decodedOf(s, false, s ? std::string() : std::string(IMG_GetError()));
}

SpriteCache::Decoded SpriteCache::svgStep(const Entry& e, const SpriteAsset& s, int step) const {
  auto [w, h] = stepSize(s.sizePx, step);
  return svgAt(e, w, h);
}

SpriteCache::Raster* SpriteCache::add(Entry& e, int step, Decoded d) {
  ++(d.fromDisk ? render::stats().spriteDiskHits : render::stats().spriteRasterisations);
  SpriteTexture tex;
  if (!upload(renderer_, d, tex)) {
    log::error("sprite could not be decoded: " + e.file + " (" + (d.error.empty() ? IMG_GetError() : d.error) + ")");
    e.failed = true;
    return nullptr;
  }
  return keep(e, {step, {}, tex, frame_});
}

SpriteCache::Raster* SpriteCache::addExact(Entry& e, ExactSize k, Decoded d) {
  ++(d.fromDisk ? render::stats().spriteDiskHits : render::stats().spriteRasterisations);
  SpriteTexture tex;
  if (!upload(renderer_, d, tex, k.w, k.h, true, exactNearest_)) {
    log::error("sprite could not be decoded: " + e.file + " (" + (d.error.empty() ? IMG_GetError() : d.error) + ")");
    e.failed = true;
    return nullptr;
  }
  return keep(e, {0, k, tex, frame_});
}

const SpriteTexture* SpriteCache::get(const SpriteAsset& s, float scale, const std::string& root) {
  Entry* e = entry(s, root);
  if (!e) return nullptr;
  touch(*e);
  int want = stepFor(*e, s, scale);
  if (Raster* r = e->find(want)) {
    r->lastUsed = frame_;
    ++render::stats().spriteCacheHits;
    return &r->tex;
  }
  Raster* r = add(*e, want, e->svg ? svgStep(*e, s, want) : loadPng(e->file));
  return r ? &r->tex : nullptr;
}

const SpriteTexture* SpriteCache::exact(const SpriteAsset& s, ExactSize k, const std::string& root) {
  Entry* e = entry(s, root);
  if (!e || !e->svg || k.slice != 0 || k.turned() || k.w < 1 || k.h < 1 || k.w > kMaxSide || k.h > kMaxSide) return nullptr;
  if (Raster* r = e->find(k)) {
    r->lastUsed = frame_;
    ++render::stats().spriteCacheHits;
    return &r->tex;
  }
  if (!due(*e, k) || !makeRoom(size_t(k.w) * size_t(k.h))) return nullptr;
  Raster* r = addExact(*e, k, svgAt(*e, k.w, k.h));
  return r ? &r->tex : nullptr;
}

const SpriteTexture* SpriteCache::composed(const SpriteAsset& s, ExactSize k, const std::string& root,
                                           const Compose& compose) {
  Entry* e = entry(s, root);
  if (!e || k.w < 1 || k.h < 1 || k.w > kMaxSide || k.h > kMaxSide) return nullptr;
  if (Raster* r = e->find(k)) {
    r->lastUsed = frame_;
    ++render::stats().spriteCacheHits;
    return &r->tex;
  }
  if (!due(*e, k) || !makeRoom(size_t(k.w) * size_t(k.h))) return nullptr;
  SpriteTexture tex = compose();
  if (!tex.texture) return nullptr;
  return &keep(*e, {0, k, std::move(tex), frame_})->tex;
}

void SpriteCache::prefetch(const std::vector<Want>& wants, const std::string& root) {
  struct Job {
    Entry* entry;
    const SpriteAsset* sprite;
    float scale;
    int step;
    ExactSize exact;
    Decoded decoded;
  };
  std::vector<Job> jobs;
  auto queue = [&](Entry* e, const SpriteAsset* s, float scale, int st, ExactSize k) {
    bool queued = std::any_of(jobs.begin(), jobs.end(), [&](const Job& j) {
      return j.entry == e && (k.w > 0 ? j.exact == k : j.exact.w == 0 && j.step == st);
    });
    if (!queued) jobs.push_back({e, s, scale, st, k, {}});
  };
  auto queueStep = [&](Entry* e, const SpriteAsset* s, float scale) {
    int st = stepFor(*e, *s, scale);
    if (!e->find(st)) queue(e, s, scale, st, {});
  };
  for (const Want& w : wants) {
    Entry* e = entry(*w.sprite, root);
    if (!e || !e->svg) continue;
    const ExactSize& k = w.exact;
    if (k.w > 0) {
      if (Raster* r = e->find(k)) {
        // A picture the rasteriser made smaller than asked (its own proportions) is drawn
        // from the step.
        if (r->tex.w != k.w || r->tex.h != k.h) queueStep(e, w.sprite, w.scale);
        continue;
      }
    }
    // A plain exact size that is due now; otherwise the step, which a composed frame is
    // made from too.
    if (k.w > 0 && k.slice == 0 && !k.turned() && k.w <= kMaxSide && k.h <= kMaxSide && due(*e, k)) {
      queue(e, w.sprite, w.scale, 0, k);
      continue;
    }
    queueStep(e, w.sprite, w.scale);
  }
  auto make = [this](Job& j) {
    if (j.exact.w > 0) {
      j.decoded = svgAt(*j.entry, j.exact.w, j.exact.h);
      prepare(j.decoded, j.exact.w, j.exact.h, true, exactNearest_);
    } else {
      j.decoded = svgStep(*j.entry, *j.sprite, j.step);
      prepare(j.decoded);
    }
  };
  std::vector<std::future<void>> made;
  auto run = [&](std::vector<Job>& batch) {
    if (batch.empty()) return false;
    // With a pool of two or more, the pictures are made there while this thread uploads each
    // as it comes: it never takes a picture of its own, the frame's longest. A smaller pool
    // gets this thread's help.
    made.clear();
    struct Joined {  // no job outlives the batch it works on, even when an upload throws
      std::vector<std::future<void>>& jobs;
      ~Joined() {
        for (std::future<void>& f : jobs)
          if (f.valid()) f.wait();
      }
    } joined{made};
    if (executor().workers() >= 2) {
      for (Job& j : batch) made.push_back(executor().submit([&make, &j] { make(j); }));
    } else {
      executor().forEach(batch.size(), [&](size_t i) { make(batch[i]); });
    }
    // Textures belong to the renderer's thread: uploads happen here.
    std::vector<Job> later;
    for (size_t i = 0; i < batch.size(); ++i) {
      if (!made.empty()) made[i].get();
      Job& j = batch[i];
      if (j.exact.w == 0) {
        add(*j.entry, j.step, j.decoded);
      } else if (makeRoom(size_t(j.exact.w) * size_t(j.exact.h))) {
        Raster* r = addExact(*j.entry, j.exact, j.decoded);
        if (r && (r->tex.w != j.exact.w || r->tex.h != j.exact.h)) {
          int st = stepFor(*j.entry, *j.sprite, j.scale);
          if (!j.entry->find(st)) later.push_back({j.entry, j.sprite, j.scale, st, {}, {}});
        }
      } else {
        SDL_FreeSurface(j.decoded.surface);
      }
    }
    made.clear();
    batch = std::move(later);
    return true;
  };
  // The steps of pictures that came out smaller than asked, in a second round.
  if (run(jobs)) run(jobs);
}

// Drops every texture last drawn before frame olderThan.
void SpriteCache::drop(int64_t olderThan) {
  for (auto& [path, e] : entries_)
    std::erase_if(e.rasters, [&](const Raster& r) {
      if (r.lastUsed >= olderThan) return false;
      texels_ -= area(r.tex);
      if (r.exact.w > 0) exactTexels_ -= area(r.tex);
      render::caches().spriteTexels.letGo += area(r.tex);
      if (r.exact.w > 0) render::caches().exactTexels.letGo += area(r.tex);
      SDL_DestroyTexture(r.tex.texture);
      ++freed_;
      return true;
    });
}

void SpriteCache::endFrame() {
  writePending(frame_, kWriteBytesPerFrame);
  ++frame_;
  if (frame_ % 60 == 0 && frame_ > kKeepFrames) drop(frame_ - kKeepFrames);
  // Over budget: keep only what the last frame drew.
  if (texels_ > kBudgetTexels) drop(frame_ - 1);
  // A long session's new sizes past the folder's budget: trimmed as at start.
  if (!diskDir_.empty() && rasterFiles().bytes > kDiskBudget) trimDisk(diskDir_);
  render::Caches& held = render::caches();
  held.spriteTexels.limit = kBudgetTexels;
  held.exactTexels.limit = kExactBudgetTexels;
  held.spriteTexels.set(texels_);
  held.exactTexels.set(exactTexels_);
  held.rasterBytes.set(rasterFiles().bytes);
}

void setRasterCacheFolder(std::string dir) { rasterFiles().folder = std::move(dir); }
const std::string& rasterCacheFolder() { return rasterFiles().folder; }
void setRasterWritesLater(bool on) { rasterFiles().writesLater = on; }
bool rasterWritesLater() { return rasterFiles().writesLater; }
uint64_t rasterFilesWritten() { return rasterFiles().written; }
void trimRasterCache() {
  if (!rasterFiles().folder.empty()) trimDisk(rasterFiles().folder);
}

}  // namespace eng::sdl
