// The primary pointer and the back key. The SDL backend and scripts feed the same queue.
#pragma once
#include <vector>

#include "engine/math.h"

namespace eng {

struct InputEvent {
  enum Type { Down, Move, Up, Back } type;
  Vec2 pos;  // screen pixels, origin top left
};

class Input {
 public:
  void push(InputEvent e) { queue_.push_back(e); }
  // Applies the queued events; the "this frame" flags last until the next call.
  void beginFrame();
  void clear();

  bool pointerDown() const { return down_; }  // went down this frame
  bool pointerHeld() const { return held_; }
  bool pointerUp() const { return up_; }      // went up this frame
  Vec2 pointerPosition() const { return pos_; }
  bool backPressed() const { return back_; }

 private:
  std::vector<InputEvent> queue_;
  bool down_ = false, held_ = false, up_ = false, back_ = false;
  Vec2 pos_;
};

// The screen the game draws on: its size in pixels, the letterboxed game area inside it
// and the UI reference size (720x1080 portrait, 1080x720 landscape).
struct Display {
  enum class Orientation { Portrait, Landscape };
  Vec2 screenSize{720, 1080};
  Orientation orientation = Orientation::Portrait;
  float aspect = 720.f / 1080.f;  // width / height of the game area, forced by the main camera

  Vec2 referenceSize() const {
    return orientation == Orientation::Portrait ? Vec2{720, 1080} : Vec2{1080, 720};
  }
  // The largest rectangle of the forced aspect centred in the screen.
  Rect viewport() const;
  Vec2 referenceToScreen(Vec2 ref) const;
  Vec2 screenToReference(Vec2 screen) const;
};

}  // namespace eng
