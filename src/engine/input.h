// The primary pointer, the back key and the few keys the game reads. The SDL backend,
// scripts and the autoplay driver feed the same queue.
#pragma once
#include <array>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/math.h"

namespace eng {

enum class Key { Left, Right, Down, Space, Enter, Tab, Count };
// "left", "right", "down", "space", "enter", "tab"; none for another name.
std::optional<Key> keyNamed(std::string_view name);
std::string_view keyName(Key k);

struct InputEvent {
  enum Type { Down, Move, Up, Back, KeyDown, KeyUp, Wheel } type;
  Vec2 pos;  // screen pixels, origin top left
  Key key = Key::Left;  // KeyDown / KeyUp
  bool shift = false;   // KeyDown: shift was held (Tab backwards)
  float wheel = 0;      // Wheel: notches turned, + away from the player (scrolls up)
};

// Two views of one pointer. The game's view (pointerDown/Held/Up, backPressed) is what every
// component and the UI read: whole gestures only. A layer drawn over the game (an advert)
// may own a gesture: one that begins on it never reaches the game, and one under way when the
// layer takes the screen ends for the game with a cancel, a release that every reader sees on
// the next frame the game runs. The screen's view (raw*) is everything, for those layers.
class Input {
 public:
  void push(InputEvent e) { queue_.push_back(e); }
  // Applies the queued events; the "this frame" flags last until the next call. While the
  // game does not run (gameRuns false) a pending cancel waits for a frame where it does.
  void beginFrame(bool gameRuns = true);
  // A frame the game does not see: what arrived is dropped (keys let go still count), and a
  // press under way ends for the game with a cancel on the next frame it runs.
  void dropFrame();
  void clear();

  bool pointerDown() const { return down_; }  // went down this frame
  bool pointerHeld() const { return held_; }
  bool pointerUp() const { return up_; }      // went up (or was cancelled) this frame
  bool pointerCancelled() const { return cancelled_; }  // this frame's release was a cancel
  Vec2 pointerPosition() const { return pos_; }
  bool backPressed() const { return back_; }
  // Mouse-wheel notches turned this frame over the game, at pointerPosition(); + is up.
  float wheel() const { return wheel_; }
  // Went down this frame (a press and release within one frame still counts once).
  bool keyPressed(Key k) const { return pressed_[size_t(k)]; }
  bool keyHeld(Key k) const { return keyHeld_[size_t(k)]; }
  bool shiftPressed(Key k) const { return shifted_[size_t(k)]; }
  // Events waiting for the next frame, in arrival order.
  const std::vector<InputEvent>& queued() const { return queue_; }

  bool rawPointerDown() const { return rawDown_; }
  bool rawPointerHeld() const { return rawHeld_; }
  bool rawPointerUp() const { return rawUp_; }
  bool rawBackPressed() const { return rawBack_; }

  // A layer over the game takes the screen: the game's press, if any, is cancelled.
  void cancelPointer();
  // Asked at every press: true when the point belongs to a layer over the game (an
  // advert). Several layers may be up; a press is the game's only when none takes it.
  // addOverlayHit returns the id to remove the test with.
  using OverlayHit = std::function<bool(Vec2)>;
  int addOverlayHit(OverlayHit hit);
  void removeOverlayHit(int id);

 private:
  static constexpr size_t kKeys = size_t(Key::Count);
  bool overlayTakes(Vec2 p) const;
  std::vector<InputEvent> queue_;
  bool down_ = false, held_ = false, up_ = false, back_ = false, cancelled_ = false;
  float wheel_ = 0;
  bool rawDown_ = false, rawHeld_ = false, rawUp_ = false, rawBack_ = false;
  bool cancelPending_ = false;
  bool overlayGesture_ = false;  // the gesture under way is not the game's
  std::array<bool, kKeys> pressed_{}, keyHeld_{}, shifted_{};
  Vec2 pos_;
  std::vector<std::pair<int, OverlayHit>> overlayHits_;
  int nextOverlayHit_ = 1;
};

// Screen pixels kept clear at each edge (a notch, rounded corners, the home indicator).
struct Insets {
  float left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const Insets&) const = default;
};

// The screen the game draws on. The game fills all of it: the reference size (720x1080
// portrait, 1080x720 landscape) fits inside the safe area at uiScale(), and what the screen
// has beyond it goes to the backdrops and to the UI anchored to the screen's edges. The world
// keeps its forced aspect in the game area (viewport()), a box of that aspect placed in the
// safe area by worldAnchor; the camera draws on around it at the same scale.
struct Display {
  enum class Orientation { Portrait, Landscape };
  Vec2 screenSize{720, 1080};
  Insets safeInsets;
  bool handheld = false;          // a phone in the hand (the page says so), not a desktop window
  Orientation orientation = Orientation::Portrait;
  float aspect = 720.f / 1080.f;  // width / height of the game area, forced by the main camera
  Vec2 worldAnchor{0.5f, 0.5f};   // 0..1 of the room the safe area leaves around the game area

  Vec2 referenceSize() const {
    return orientation == Orientation::Portrait ? Vec2{720, 1080} : Vec2{1080, 720};
  }
  Rect screen() const { return {0, 0, screenSize.x, screenSize.y}; }
  // The screen less its insets (never less than nothing).
  Rect safeArea() const;
  // Screen pixels per reference pixel: the reference size fitted inside the safe area.
  float uiScale() const;
  // The reference size at uiScale, centred in the safe area (full-screen overlays).
  Rect referenceRect() const;
  // The game area: the largest rectangle of the forced aspect in the safe area, placed by
  // worldAnchor. Reference points and the world map onto it, and on beyond it.
  Rect viewport() const;
  Vec2 referenceToScreen(Vec2 ref) const;
  Vec2 screenToReference(Vec2 screen) const;
};

}  // namespace eng
