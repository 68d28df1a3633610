// Asset handles: sprites (SVG/PNG) and sound clips (recipes), cached by path.
// Drawing and audio modules attach their own data; the core only knows metadata.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/math.h"

namespace eng {

struct SpriteAsset {
  std::string path;           // relative to assets/sprites, e.g. "eggs/regular1.svg"
  Vec2 sizePx{0, 0};          // design size in pixels
  float pixelsPerUnit = 100;  // world size = sizePx / pixelsPerUnit
  Vec2 pivot{0.5f, 0.5f};     // 0..1 from the bottom left
  float border[4] = {0, 0, 0, 0};  // 9-slice borders in design pixels: left, bottom, right, top
  bool valid = false;
  std::string problem;  // why it is not valid ("no such file", "has no readable size", ...)
  Vec2 worldSize() const { return sizePx * (1.f / pixelsPerUnit); }
};

struct AudioClipAsset {
  std::string path;  // relative to assets/sounds, e.g. "grab.json"
  std::string name;
  float length = 0;  // seconds, filled by the audio module when rendered
  std::shared_ptr<void> data;  // the audio module's rendered samples
};

using Sprite = std::shared_ptr<const SpriteAsset>;
using AudioClip = std::shared_ptr<AudioClipAsset>;

namespace assets {
// Cached by path; a missing or bad file gives an invalid sprite (its problem says why) and,
// when report, one error line.
Sprite sprite(std::string_view path, bool report = true);
AudioClip clip(std::string_view path);
void clearCache();
// Reads sprites/sprites.json (once per asset root): false and *error (already logged) when
// it is there but unusable.
bool checkSpriteSettings(std::string* error);
// The audio module renders clips when they are first asked for.
void setClipLoader(std::function<void(AudioClipAsset&)> loader);
}  // namespace assets

}  // namespace eng
