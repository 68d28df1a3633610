// Which of the device's pointers is the game's one pointer. The mouse, or the first finger
// down, owns a press until it lifts; every other finger, and the mouse while a finger is down
// (and the reverse), is ignored meanwhile: no cancel, no jump of the position, no release.
// The platform backend feeds it raw device events in screen pixels; it pushes the owner's.
#pragma once
#include <cstdint>
#include <optional>

#include "engine/input.h"

namespace eng {

class PointerRouter {
 public:
  enum class Phase { Down, Move, Up };
  void mouse(Input& in, Phase phase, Vec2 pos);
  void finger(Input& in, int64_t id, Phase phase, Vec2 pos);
  // The window lost sight of the pointer (focus lost): a press under way ends where it was.
  void lost(Input& in);
  bool pressing() const { return mouseDown_ || finger_.has_value(); }
  Vec2 last() const { return last_; }

 private:
  std::optional<int64_t> finger_;
  bool mouseDown_ = false;
  Vec2 last_;
};

}  // namespace eng
