/*
 * Turns queued input events into flags that last one frame, and works out where the game sits on
 * the screen. beginFrame replays the queue in arrival order into the game's flags and the raw
 * ones, while overlayGesture_ remembers from press to release whose gesture it is. cancelPointer
 * only notes a cancel, which a later beginFrame delivers. The Display methods keep no results:
 * each works from the current fields, starting at safeArea.
 */
#include "engine/input.h"

#include <algorithm>
#include <cmath>

namespace eng {
namespace {
constexpr std::string_view kKeyNames[] = {"left", "right", "down", "space", "enter", "tab"};
// Checks the number of names only. Their order matters too, since a name's index is cast straight
// to Key.
static_assert(std::size(kKeyNames) == size_t(Key::Count));
}  // namespace

std::optional<Key> keyNamed(std::string_view name) {
  for (size_t i = 0; i < std::size(kKeyNames); ++i)
    if (kKeyNames[i] == name) return Key(i);
  return std::nullopt;
}

int Input::addOverlayHit(OverlayHit hit) {
  // Ids count up from 1 and are not reused, so removing an id twice does nothing the second time.
  overlayHits_.emplace_back(nextOverlayHit_, std::move(hit));
  return nextOverlayHit_++;
}

bool Input::overlayTakes(Vec2 p) const {
  return std::any_of(overlayHits_.begin(), overlayHits_.end(), [p](const auto& h) { return h.second(p); });
}

void Input::removeOverlayHit(int id) {
  std::erase_if(overlayHits_, [id](const auto& h) { return h.first == id; });
}

std::string_view keyName(Key k) { return size_t(k) < std::size(kKeyNames) ? kKeyNames[size_t(k)] : "?"; }

void Input::beginFrame(bool gameRuns) {
  // The held flags are left alone here: they last across frames until a release, a cancel or
  // clear().
  down_ = up_ = back_ = cancelled_ = false;
  rawDown_ = rawUp_ = rawBack_ = false;
  wheel_ = 0;
  pressed_.fill(false);
  shifted_.fill(false);
  if (cancelPending_ && gameRuns) {
    // The cancel gets a frame of its own; what was queued meanwhile waits for the next one.
    cancelPending_ = false;
    up_ = cancelled_ = true;
    return;
  }
  for (const InputEvent& e : queue_) {
    switch (e.type) {
      case InputEvent::Down:
        rawDown_ = rawHeld_ = true;
        pos_ = e.pos;
        // Ownership is settled once, at the press. A drag that starts on the game and moves over a
        // layer stays the game's.
        overlayGesture_ = overlayTakes(e.pos);
        if (!overlayGesture_) down_ = held_ = true;
        break;
      case InputEvent::Move:
        pos_ = e.pos;
        break;
      case InputEvent::Up:
        if (rawHeld_) rawUp_ = true;
        rawHeld_ = false;
        // After cancelPointer held_ is already false, so the real release sets rawUp_ but gives
        // the game no second up_. A press and release in one queue leave both down_ and up_ set,
        // with held_ false.
        if (held_ && !overlayGesture_) up_ = true;
        held_ = false;
        overlayGesture_ = false;
        pos_ = e.pos;
        break;
      case InputEvent::Back:
        rawBack_ = true;
        back_ = true;
        break;
      case InputEvent::KeyDown:
        if (size_t(e.key) < kKeys) {
          // A repeated KeyDown for a key still held is not a new press.
          if (!keyHeld_[size_t(e.key)]) pressed_[size_t(e.key)] = true;
          shifted_[size_t(e.key)] = shifted_[size_t(e.key)] || e.shift;
          keyHeld_[size_t(e.key)] = true;
        }
        break;
      case InputEvent::KeyUp:
        if (size_t(e.key) < kKeys) keyHeld_[size_t(e.key)] = false;
        break;
      case InputEvent::Wheel:
        // Not the game's over a layer above it, nor in the middle of that layer's gesture.
        if (!overlayGesture_ && std::isfinite(e.wheel) && !overlayTakes(e.pos)) {
          // wheel() is read together with pointerPosition(), so the position follows the wheel
          // event. Turns add up: 1 and then -0.5 give 0.5.
          pos_ = e.pos;
          wheel_ += e.wheel;
        }
        break;
    }
  }
  queue_.clear();
}

void Input::dropFrame() {
  cancelPointer();
  down_ = up_ = back_ = cancelled_ = false;
  rawDown_ = rawUp_ = rawBack_ = false;
  wheel_ = 0;
  pressed_.fill(false);
  shifted_.fill(false);
  for (const InputEvent& e : queue_) {
    // A dropped KeyDown does not mark its key held, so if the key was up, its next KeyDown counts
    // as a press.
    if (e.type == InputEvent::KeyUp && size_t(e.key) < kKeys) keyHeld_[size_t(e.key)] = false;
    if (e.type == InputEvent::Down) rawHeld_ = overlayGesture_ = true;  // not the game's, to its end
    if (e.type == InputEvent::Up) rawHeld_ = overlayGesture_ = false;
    if (e.type == InputEvent::Down || e.type == InputEvent::Move || e.type == InputEvent::Up) pos_ = e.pos;
  }
  queue_.clear();
}

void Input::cancelPointer() {
  if (held_) cancelPending_ = true;
  held_ = false;
  if (rawHeld_) overlayGesture_ = true;  // the rest of this gesture is the layer's
}

void Input::clear() {
  queue_.clear();
  down_ = held_ = up_ = back_ = cancelled_ = false;
  rawDown_ = rawHeld_ = rawUp_ = rawBack_ = false;
  wheel_ = 0;
  // A cancel still pending is forgotten too, so the game sees no release after a clear. The
  // pointer position and the overlay tests stay.
  cancelPending_ = overlayGesture_ = false;
  pressed_.fill(false);
  keyHeld_.fill(false);
  shifted_.fill(false);
}

Rect Display::safeArea() const {
  float x0 = std::clamp(safeInsets.left, 0.f, screenSize.x), y0 = std::clamp(safeInsets.top, 0.f, screenSize.y);
  // Never left of x0, so the width cannot go negative: on a screen 100 wide with insets 60 and 70,
  // both edges land on 60.
  float x1 = std::max(x0, screenSize.x - std::max(0.f, safeInsets.right));
  float y1 = std::max(y0, screenSize.y - std::max(0.f, safeInsets.bottom));
  return {x0, y0, x1 - x0, y1 - y0};
}

float Display::uiScale() const {
  Rect s = safeArea();
  Vec2 r = referenceSize();
  if (s.w <= 0 || s.h <= 0) return 0;
  // The tighter side decides: a 1080x1920 portrait safe area gives min(1.5, 1.78) = 1.5.
  return std::min(s.w / r.x, s.h / r.y);
}

Rect Display::referenceRect() const {
  Rect s = safeArea();
  Vec2 r = referenceSize();
  float k = uiScale();
  return {s.x + (s.w - r.x * k) / 2, s.y + (s.h - r.y * k) / 2, r.x * k, r.y * k};
}

Rect Display::viewport() const {
  Rect s = safeArea();
  if (s.w <= 0 || s.h <= 0) return {s.x, s.y, 0, 0};
  // Without a positive aspect the area takes the safe area's own shape and fills it.
  float a = aspect > 0 ? aspect : s.w / s.h;
  float w = s.w, h = s.h;
  if (w / h > a) w = h * a;
  else h = w / a;
  float ax = std::clamp(worldAnchor.x, 0.f, 1.f), ay = std::clamp(worldAnchor.y, 0.f, 1.f);
  // For 1080x1920 and aspect 2/3 the box is 1080x1620, which leaves 300 pixels of height: anchor y
  // 0 puts it at the top, 0.5 moves it down 150 and 1 moves it down 300.
  return {s.x + (s.w - w) * ax, s.y + (s.h - h) * ay, w, h};
}

Vec2 Display::referenceToScreen(Vec2 ref) const {
  Rect v = viewport();
  Vec2 r = referenceSize();
  return {v.x + ref.x / r.x * v.w, v.y + ref.y / r.y * v.h};
}

Vec2 Display::screenToReference(Vec2 s) const {
  Rect v = viewport();
  Vec2 r = referenceSize();
  // An empty viewport would mean dividing by zero. The {0, 0} returned looks the same as a real
  // hit on the corner.
  if (v.w <= 0 || v.h <= 0) return {0, 0};
  return {(s.x - v.x) / v.w * r.x, (s.y - v.y) / v.h * r.y};
}

}  // namespace eng
