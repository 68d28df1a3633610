// Rendered labels, white, kept until their text or style changes: the tint and the outline
// colour are applied when drawing, so fading or recolouring a label costs nothing.
#pragma once
#include <cstdint>
#include <future>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/draw.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace eng::sdl {

struct TextTexture {
  SDL_Texture* fill = nullptr;
  SDL_Texture* outline = nullptr;  // same size as fill, drawn behind it; null without outline
  int w = 0, h = 0;                // the label's size in texels (a padded texture is larger)
  int pad = 0;                     // outline width: the laid-out lines start this far inside
  uint64_t lastUsed = 0;
};

class TextCache {
 public:
  explicit TextCache(SDL_Renderer* r);
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  // The label for cmd's text, size, outline width, wrap width and alignment; null when the
  // text is empty or there is no font.
  const TextTexture* get(const DrawCmd& cmd);
  // The labels among cmds not made yet, fitted, laid out and rendered on the executor's
  // workers (each job with fonts of its own) while the caller goes on; finishPrefetch waits
  // for them and uploads them, so a frame of new labels costs this thread only the uploads.
  // Without threads the jobs run inside startPrefetch.
  void startPrefetch(const std::vector<const DrawCmd*>& cmds);
  void finishPrefetch();
  // The command a label is drawn from: its size fitted to its box when asked.
  static DrawCmd fitted(const DrawCmd& c);
  // Forgets labels not drawn for a while (a counter that changes every frame leaves many).
  void endFrame();
  // Textures with sides off the powers of two (software GL: see offPowerOfTwo).
  void setPadded(bool on) { padded_ = on; }
  size_t size() const { return entries_.size(); }
  // Textures destroyed so far (a new one may take a freed one's address).
  uint64_t freed() const { return freed_; }

 private:
  SDL_Renderer* renderer_;
  uint64_t frame_ = 0;
  bool padded_ = false;
  uint64_t freed_ = 0;
  struct Job;
  std::string key_;
  std::unordered_map<std::string, TextTexture> entries_;
  std::vector<Job> jobs_;
  std::vector<std::future<void>> running_;
};

}  // namespace eng::sdl
