/*
 * Lets one pointer at a time own a press and turns its events into input pushes; finger_ and
 * mouseDown_ record the owner and are never both set.
 */
#include "engine/pointer_router.h"

namespace eng {
namespace {
InputEvent::Type typeOf(PointerRouter::Phase p) {
  return p == PointerRouter::Phase::Down ? InputEvent::Down
         : p == PointerRouter::Phase::Up ? InputEvent::Up
                                         : InputEvent::Move;
}
}  // namespace

void PointerRouter::mouse(Input& in, Phase phase, Vec2 pos) {
  if (finger_) return;
  if (phase == Phase::Down) {
    if (mouseDown_) return;  // a second button's press is not a new one
    mouseDown_ = true;
  } else if (phase == Phase::Up) {
    if (!mouseDown_) return;
    mouseDown_ = false;
  }
  last_ = pos;
  in.push({typeOf(phase), pos});
}

void PointerRouter::finger(Input& in, int64_t id, Phase phase, Vec2 pos) {
  if (mouseDown_) return;
  if (phase == Phase::Down && !finger_) finger_ = id;
  // With finger 1 down, finger 2's events stop here, as do finger moves before a press.
  if (finger_ != id) return;
  if (phase == Phase::Up) finger_.reset();
  last_ = pos;
  in.push({typeOf(phase), pos});
}

void PointerRouter::lost(Input& in) {
  // Tested before the owner is cleared, or the release would never be sent.
  if (pressing()) in.push({InputEvent::Up, last_});
  mouseDown_ = false;
  finger_.reset();
}

}  // namespace eng
