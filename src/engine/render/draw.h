// The draw list: what every visible module (sprites, UI, particles, house adverts) hands to
// the renderer each frame, already in screen pixels. The SDL renderer draws it to a window
// or, headless, to a software surface for screenshots.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/assets.h"
#include "engine/math.h"
#include "engine/enum_names.h"

namespace eng {

class Engine;

enum class TextAlign { Left, Center, Right };
ENG_ENUM_NAMES(TextAlign, Right, "Left", "Center", "Right")

struct DrawCmd {
  enum class Kind { Sprite, Text, FillRect, ClipPush, ClipPop } kind = Kind::Sprite;
  // Sort key: lower draws first. World sprites use their sorting order; UI adds kUiLayer.
  int64_t layer = 0;
  uint32_t seq = 0;  // filled by DrawList::add: ties keep submission order

  // Sprite / FillRect / clip: the unrotated destination in screen pixels.
  Rect dest;
  Vec2 pivot{0.5f, 0.5f};  // rotation centre, 0..1 of dest from its top left
  float angle = 0;         // degrees, counter-clockwise as seen on screen
  Color tint = Color::white();
  Sprite sprite;
  bool flipX = false, flipY = false;
  Rect uv{0, 0, 1, 1};     // source sub-rectangle, 0..1 from the top left (fill amounts)
  bool sliced = false;     // 9-slice with the sprite's borders, scaled by sliceScale
  float sliceScale = 1;

  // Text: drawn inside dest, vertically centred, with this alignment.
  std::string text;
  float fontSize = 32;     // pixels
  TextAlign align = TextAlign::Center;
  Color outlineColor{0, 0, 0, 0};
  float outline = 0;       // outline width in pixels, 0 = none
  bool wrap = false;
  bool fit = false;        // shrink the size until the text fits inside dest
};

constexpr int64_t kUiLayer = 1'000'000;       // canvases draw above the world
constexpr int64_t kOverlayLayer = 100'000'000;  // full-screen adverts above everything

class DrawList {
 public:
  void add(DrawCmd c) {
    c.seq = next_++;
    cmds_.push_back(std::move(c));
  }
  void clear() {
    cmds_.clear();
    next_ = 0;
  }
  void sort();
  const std::vector<DrawCmd>& commands() const { return cmds_; }

 private:
  std::vector<DrawCmd> cmds_;
  uint32_t next_ = 0;
};

// Modules append their commands from Subsystem::draw; Engine::collectDrawList gathers them.

// A backdrop drawn past its rectangle: c, and copies of it mirrored at each edge (so the
// picture runs on without a seam) until they cover the screen rectangle. An unturned
// picture only; a turned one, or one with no size, is added as it is.
void addExtended(DrawList& list, const DrawCmd& c, const Rect& screen);

}  // namespace eng
