// Rendered labels, white, kept until their text or style changes: the tint and the outline
// colour are applied when drawing, so fading or recolouring a label costs nothing.
#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>

struct SDL_Renderer;
struct SDL_Texture;

namespace eng {
struct DrawCmd;
}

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
  explicit TextCache(SDL_Renderer* r) : renderer_(r) {}
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  // The label for cmd's text, size, outline width, wrap width and alignment; null when the
  // text is empty or there is no font.
  const TextTexture* get(const DrawCmd& cmd);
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
  std::string key_;
  std::unordered_map<std::string, TextTexture> entries_;
};

}  // namespace eng::sdl
