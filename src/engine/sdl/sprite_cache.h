// Sprite textures: PNGs decoded once, SVGs rasterised at the size they are drawn, in steps of
// about 12% (the next step up, so a picture is never magnified by more than rounding), and
// kept per step so a sprite drawn at one size is never rasterised twice. Steps not drawn for
// a few seconds are dropped, and the oldest go first past a memory budget.
#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace eng {
struct SpriteAsset;
}

namespace eng::sdl {

struct SpriteTexture {
  SDL_Texture* texture = nullptr;
  int w = 0, h = 0;  // texels
};

class SpriteCache {
 public:
  explicit SpriteCache(SDL_Renderer* r) : renderer_(r) {}
  ~SpriteCache();
  SpriteCache(const SpriteCache&) = delete;
  SpriteCache& operator=(const SpriteCache&) = delete;

  // A texture of s sharp when drawn at `scale` screen pixels per design pixel; null when the
  // file cannot be read or decoded. root is the asset folder.
  const SpriteTexture* get(const SpriteAsset& s, float scale, const std::string& root);

  struct Want {
    const SpriteAsset* sprite;
    float scale;
  };
  // Rasterises the SVGs among wants that are not cached yet on worker threads, so a frame
  // full of new pictures (the first one, a new scene) takes about as long as its largest.
  void prefetch(const std::vector<Want>& wants, const std::string& root);

  // Called once per drawn frame: ages and drops textures.
  void endFrame();
  size_t texels() const { return texels_; }

  // The size step for a scale: scale 1 is step 0, each step is 12% larger.
  static int step(float scale);
  static float stepScale(int step);

 private:
  struct Raster {
    int step;
    SpriteTexture tex;
    uint64_t lastUsed;
  };
  struct Entry {
    bool failed = false, svg = false;
    std::string file;
    std::string bytes;  // the SVG source, kept for rasterising other sizes
    std::vector<Raster> rasters;
    Raster* find(int step);
  };
  Entry* entry(const SpriteAsset& s, const std::string& root);
  int stepFor(const Entry& e, const SpriteAsset& s, float scale) const;
  Raster* add(Entry& e, int step, SDL_Surface* decoded);
  void drop(uint64_t olderThan);

  SDL_Renderer* renderer_;
  uint64_t frame_ = 0;
  size_t texels_ = 0;
  std::unordered_map<std::string, Entry> entries_;
};

}  // namespace eng::sdl
