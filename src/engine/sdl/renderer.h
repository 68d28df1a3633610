// Draws the engine's draw list on an SDL_Renderer: a window's, or a software renderer on a
// surface for headless screenshots. Each renderer keeps its own textures.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/render/draw.h"
#include "engine/sdl/sprite_cache.h"
#include "engine/sdl/text_cache.h"

struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Texture;

namespace eng {
class Engine;
}

namespace eng::sdl {

// One texture copy, in SDL's terms: angle clockwise, centre relative to dst's top left.
struct Blit {
  SDL_Texture* texture = nullptr;
  Rect src;  // texels
  Rect dst;  // screen pixels
  float angle = 0;
  Vec2 center;
  bool flipX = false, flipY = false;
  uint8_t r = 255, g = 255, b = 255, a = 255;
  bool opaque = false;  // every texel copied is opaque: no blending needed
};

class Renderer {
 public:
  explicit Renderer(SDL_Renderer* r);  // r is not owned and must outlive this
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Clears to the bar colour, fills the game area with the main camera's background (one
  // clear when there are no bars) and draws every pass's commands. The renderer's output must be display().screenSize.
  void drawFrame(Engine& e);
  // Draws already collected commands over a screen of that size.
  void drawList(const DrawList& list, Vec2 screen);
  // The copies a sprite or text command turns into (textures belong to the caches).
  void resolve(const DrawCmd& c, std::vector<Blit>& out);
  // Whether a software GL driver gets exact textures (on by detection; benchmarks compare the
  // stepped path with it). Call before the first frame.
  bool softwareGl() const { return softGl_; }
  void setSoftwareGlExact(bool on);
  // The output keeps its pixels between presents (a browser canvas whose drawing buffer is
  // preserved): a frame then redraws only where its drawing calls differ from the last
  // frame's, and nothing when they are the same. Off by default: a window's back buffer is
  // undefined after a present.
  void setKeptOutput(bool on);
  bool keptOutput() const { return kept_; }
  void setAssetRoot(std::string root) { root_ = std::move(root); }
  // Where rasterised SVGs are kept between runs (none: empty); by default
  // rasterCacheFolder().
  void setRasterCacheDir(const std::string& dir) { sprites_.setDiskDir(dir); }

  SDL_Renderer* sdl() const { return r_; }
  const TextCache& texts() const { return text_; }

 private:
  // A box of whole screen pixels.
  struct Box {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const Box&) const = default;
  };
  // One drawing call of a frame, kept to find what the next frame changes.
  struct Op {
    enum class Kind : uint8_t { Clear, Fill, Fills, Copy, Shape } kind = Kind::Copy;
    bool clipped = false;  // else the whole output
    bool blend = true;     // Fill
    Box clip;
    Box bounds;            // the pixels it may touch, inside its clip
    uint8_t rgba[4] = {0, 0, 0, 0};
    Rect rect;             // Fill
    uint32_t first = 0, count = 0;  // Fills: its boxes in fills_
    Vec2 pts[4];           // Shape: a turned fill's corners
    Blit blit;             // Copy
  };
  bool sameOp(const Op& a, const std::vector<Box>& aFills, const Op& b, const std::vector<Box>& bFills) const;
  void addOp(Op o, Box bounds);
  void replay(const Box* damage);
  bool damageOf(Box& out) const;
  void recordList(const DrawList& list, Vec2 screen);
  void draw(const DrawCmd& c);
  void resolveSprite(const DrawCmd& c, std::vector<Blit>& out);
  bool resolveExact(const DrawCmd& c, std::vector<Blit>& out);
  void resolveSliced(const DrawCmd& c, const SpriteTexture& t, std::vector<Blit>& out);
  SpriteTexture composeSliced(const DrawCmd& c, int w, int h);
  SpriteTexture composeTurned(const Blit& b, const SDL_Rect& box);
  SDL_Texture* composeTarget(int w, int h);
  SpriteTexture finishComposed(SDL_Texture* t, SDL_Texture* before, int w, int h);
  void addParts(const Blit& b, const SpriteTexture& t, std::vector<Blit>& out);
  void resolveText(const DrawCmd& c, std::vector<Blit>& out);
  void fillRect(const DrawCmd& c);
  void dimAround(const std::vector<DrawCmd>& cmds, size_t at);
  void pushClip(const Rect& r);
  void popClip();
  void applyClip();
  bool culled(const DrawCmd& c) const;
  void prefetch(const DrawList& list, Vec2 screen);
  void warmComposing();

  SDL_Renderer* r_;
  std::string root_;
  SpriteCache sprites_;
  TextCache text_;
  DrawList list_;
  std::vector<Blit> blits_, ahead_;
  std::vector<SpriteCache::Want> wants_;
  std::vector<const DrawCmd*> texts_;
  std::vector<Rect> clips_;  // top is the current clip; [0] is the screen region of the layer
  Vec2 screen_;
  bool warnedClip_ = false;
  int64_t listsDrawn_ = 0;
  bool exact_ = false;     // a software rasteriser: sprites come at their drawn size, copied 1:1
  bool software_ = false;  // SDL's own software renderer (not a software GL driver)
  bool softGl_ = false;    // GL in software (llvmpipe): exact copies unturned only, nearest sampled
  // This frame's drawing calls and the last presented frame's (kept output only).
  std::vector<Op> ops_, last_;
  std::vector<Box> fills_, lastFills_;
  bool clipped_ = false;  // the clip the next call is drawn in
  Box clip_;
  bool kept_ = false, lastValid_ = false;
  Box lastScreen_;
  uint64_t lastFreed_ = 0;
  static constexpr int kWarmVariants = 4, kWarmAfter = 30;  // frames drawn before warming starts
  int warmed_ = 0;
};

// Draws the blits as they are (benchmarks compare this with drawList).
void execute(SDL_Renderer* r, const std::vector<Blit>& blits);

}  // namespace eng::sdl
