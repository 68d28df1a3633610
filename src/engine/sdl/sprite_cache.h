// Sprite textures: PNGs decoded once, SVGs rasterised at the size they are drawn, in steps of
// about 12% (the next step up, so a picture is never magnified by more than rounding), and
// kept per step so a sprite drawn at one size is never rasterised twice. Steps not drawn for
// a few seconds are dropped, and the oldest go first past a memory budget.
//
// For the software renderer, where a copy at the texture's own size is several times faster
// than a scaled one, SVGs are also made at an exact pixel size (and 9-slice frames composed at
// one). An exact size is made at once for a sprite new on screen, otherwise only once it is
// asked for on two frames running, so a sprite whose size changes every frame (a tween) keeps
// to the steps. Exact textures have a budget of their own; the least recently drawn go first.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

struct SDL_PixelFormat;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace eng {
struct SpriteAsset;
}

namespace eng::sdl {

// A rectangle of a texture's texels, and whether every one of them is opaque.
struct TexelPart {
  int x = 0, y = 0, w = 0, h = 0;
  bool opaque = false;
};

// A texture side off the powers of two. Software GL (llvmpipe) compiles a sampling variant of
// its shaders for each mix of power-of-two and other sides, each costing a cold start tens of
// milliseconds; textures it copies 1:1 with nearest sampling are made one transparent texel
// larger on such a side (never sampled), so they all share one variant.
int offPowerOfTwo(int side);

struct SpriteTexture {
  SDL_Texture* texture = nullptr;
  int w = 0, h = 0;  // texels (a padded texture is larger: see offPowerOfTwo)
  // Exact textures (split): the parts holding every texel that is not fully transparent, so
  // copying just these draws the same; opaque parts first, they need no blending.
  bool split = false;
  std::vector<TexelPart> parts;
};

// A texture size in texels; slice 0 is the picture itself, else a 9-slice frame composed
// with its borders at slice / 1024 screen pixels per design pixel. A turned copy (angle or
// flip set) is that picture turned by angle degrees clockwise about (cx, cy) of its box.
struct ExactSize {
  int w = 0, h = 0;
  int slice = 0;
  float angle = 0, cx = 0, cy = 0;
  bool flipX = false, flipY = false;
  bool turned() const { return angle != 0 || flipX || flipY; }
  bool operator==(const ExactSize&) const = default;
};

class SpriteCache {
 public:
  static constexpr int kMaxSide = 4096;

  explicit SpriteCache(SDL_Renderer* r);
  ~SpriteCache();
  SpriteCache(const SpriteCache&) = delete;
  SpriteCache& operator=(const SpriteCache&) = delete;

  // A texture of s sharp when drawn at `scale` screen pixels per design pixel; null when the
  // file cannot be read or decoded. root is the asset folder.
  const SpriteTexture* get(const SpriteAsset& s, float scale, const std::string& root);

  // s rasterised at exactly k (k.slice 0); null when that size is not due yet, s is not an
  // SVG or the exact budget is full: the caller draws a stepped texture instead.
  const SpriteTexture* exact(const SpriteAsset& s, ExactSize k, const std::string& root);
  // A texture drawn by the renderer for k (a composed frame, a turned copy); when one is due,
  // compose draws it and returns it (the cache owns it), or a null texture.
  using Compose = std::function<SpriteTexture()>;
  const SpriteTexture* composed(const SpriteAsset& s, ExactSize k, const std::string& root, const Compose& compose);

  struct Want {
    const SpriteAsset* sprite;
    float scale;
    ExactSize exact{};  // w 0: the stepped texture only
  };
  // Rasterises the SVGs among wants that are not cached yet on the executor's workers, so a frame
  // full of new pictures (the first one, a new scene) takes about as long as its largest
  // (one after another on this thread in a build without threads).
  void prefetch(const std::vector<Want>& wants, const std::string& root);

  // Rasterised SVGs are also kept as files in dir (none: empty), keyed by the SVG's content
  // and the pixel size, so a later start draws them without rasterising.
  void setDiskDir(const std::string& dir);
  const std::string& diskDir() const { return diskDir_; }
  // Raster files written from the end of the frame after the one that made them, a few
  // megabytes a frame, so a frame of new pictures (the first one) pays for no file (a
  // browser's file system copies each into memory). Set before the first frame; the rest are
  // written when the cache goes.
  void setWritesLater(bool on) { writeLater_ = on; }

  // Exact textures sampled nearest (they are only ever copied 1:1 at whole pixels, where
  // that matches linear sampling and costs a software GL driver less), and their sides kept
  // off the powers of two (offPowerOfTwo).
  void setExactNearest(bool on) { exactNearest_ = on; }

  // Called once per drawn frame: ages and drops textures.
  void endFrame();
  size_t texels() const { return texels_; }
  size_t exactTexels() const { return exactTexels_; }
  // Textures destroyed so far (a new one may take a freed one's address).
  uint64_t freed() const { return freed_; }

  // The parts of a w x h ARGB8888 picture (pitch in pixels) worth copying: bands of rows
  // cut into runs of columns that are transparent, opaque or mixed; transparent ones left out.
  static std::vector<TexelPart> partsOf(const uint32_t* argb, int w, int h, int pitch);

  // The size step for a scale: scale 1 is step 0, each step is 12% larger.
  static int step(float scale);
  static float stepScale(int step);

 private:
  struct Raster {
    int step;      // stepped textures
    ExactSize exact;  // exact ones (exact.w > 0)
    SpriteTexture tex;
    int64_t lastUsed;
  };
  struct Asked {
    ExactSize size;
    int64_t frame;
  };
  struct Entry {
    bool failed = false, svg = false;
    std::string file;
    std::string bytes;  // the SVG source, kept for rasterising other sizes
    uint64_t hash = 0;  // of bytes
    std::vector<Raster> rasters;
    std::vector<Asked> asked;  // exact sizes not made yet, this frame and the last
    int64_t thisFrame = -2, lastFrame = -2;  // the last two frames the sprite was asked for
    Raster* find(int step);
    Raster* find(ExactSize k);
  };
  Entry* entry(const SpriteAsset& s, const std::string& root);
  int stepFor(const Entry& e, const SpriteAsset& s, float scale) const;
  void touch(Entry& e);
  bool due(Entry& e, ExactSize k);
  bool makeRoom(size_t texels);
 public:
  // A picture decoded at one size, on any thread.
  struct Decoded {
    SDL_Surface* surface = nullptr;
    bool fromDisk = false;
    std::string error;  // why there is no surface, taken on the thread that decoded
    // Made ready to upload where it was decoded (prepare): surface is then the texels to
    // upload as they are (padded when nearest), w x h the picture's size, parts its own.
    bool ready = false;
    int w = 0, h = 0;
    bool split = false;
    std::vector<TexelPart> parts;
  };

 private:
  // e's picture at w x h: from the disk cache when there, else rasterised (and stored).
  // Safe on worker threads.
  Decoded svgAt(const Entry& e, int w, int h) const;
  static Decoded loadPng(const std::string& file);
  Decoded svgStep(const Entry& e, const SpriteAsset& s, int step) const;
  Raster* add(Entry& e, int step, Decoded decoded);
  Raster* addExact(Entry& e, ExactSize k, Decoded decoded);
  Raster* keep(Entry& e, Raster r);
  void drop(int64_t olderThan);

  struct PendingWrite {
    std::string file;
    SDL_Surface* surface;  // a reference of its own
    int64_t frame;
  };
  void writePending(int64_t before, size_t budget);
  // One line the first time a raster file cannot be read or written (why empty: nothing wrong).
  void diskFault(const std::string& file, const std::string& why) const;

  SDL_Renderer* renderer_;
  SDL_PixelFormat* formats_[2];  // references of their own
  std::string diskDir_;
  bool writeLater_ = false;
  mutable std::atomic<bool> diskFaultTold_{false};  // workers read and write files too
  mutable std::mutex pendingLock_;  // svgAt may run on worker threads
  mutable std::vector<PendingWrite> pending_;
  bool exactNearest_ = false;
  int64_t frame_ = 0;
  size_t texels_ = 0, exactTexels_ = 0;
  uint64_t freed_ = 0;
  std::unordered_map<std::string, Entry> entries_;
};

// The raster cache of renderers made from now on: its folder (empty: none; the desktop game
// sets the user's cache folder, the browser build its own store), and whether its files are
// written later (SpriteCache::setWritesLater).
void setRasterCacheFolder(std::string dir);
const std::string& rasterCacheFolder();
void setRasterWritesLater(bool on);
bool rasterWritesLater();
// Raster files written by this process so far.
uint64_t rasterFilesWritten();
// Keeps the raster cache's folder within its budget again, as at a renderer's start (the
// page calls it once the files it reads after the first frame are in).
void trimRasterCache();

}  // namespace eng::sdl
