// How canvases are laid onto the screen and walked in drawing order. Shared by drawing,
// raycasts, the screen locator and the controls that map the pointer into their rectangle.
#pragma once
#include <optional>
#include <unordered_map>

#include "engine/input.h"
#include "engine/math.h"
#include "engine/ui/affine.h"

namespace eng {
class Canvas;
class GameObject;
class RectTransform;
class ScrollRect;
}  // namespace eng

namespace eng::ui {

// A canvas covers the whole screen. One reference unit is `scale` screen pixels, the same in
// x and y, so the reference size fits inside the safe area and the canvas is larger than it
// in one direction when the screen's shape differs. A child of the canvas lays out, along an
// axis where its anchors pin a point, in the safe area (corner controls, centred panels), and
// along an axis where they stretch, over the whole screen (backdrops, dimmers).
struct CanvasSpace {
  Vec2 origin;     // screen pixels of the canvas's top left
  float scale = 0;
  Vec2 size;       // reference units
  Rect safe;       // the safe area, reference units from the canvas's top left
  bool valid() const { return scale > 0; }
};
CanvasSpace canvasSpace(const Display& d);
// The space of the engine that holds o (the current one for loose objects).
CanvasSpace canvasSpaceOf(const GameObject& o);
// The rectangle a child of the canvas lays out in (see CanvasSpace).
Rect canvasFrame(const CanvasSpace& space, const RectTransform& rt);

// One object under a canvas, placed.
struct UiNode {
  GameObject* object = nullptr;
  RectTransform* rt = nullptr;  // none: the object fills its parent's rectangle
  Canvas* canvas = nullptr;
  Rect rect;                    // reference units, y down, before rotation and scale
  Vec2 pivot;                   // rotation and scale centre, reference units
  Affine toScreen;              // reference units to screen pixels, own rotation/scale included
  float angle = 0;              // summed rotation, degrees counter-clockwise on screen
  Vec2 scale{1, 1};             // product of the local scales
  float pixelScale = 1;         // screen pixels per reference unit of the canvas
  Rect clip;                    // screen rectangle the node is cut to, when clipped
  bool clipped = false;
  bool canvasRoot = false;      // the canvas itself: its children lay out by canvasFrame
  Rect safe;                    // the canvas root's safe area, reference units
  Rect screen;                  // the canvas's screen rectangle, screen pixels

  Vec2 screenPoint(Vec2 ref) const { return toScreen.apply(ref); }
  Rect screenBounds() const;
  // The screen point in this node's reference units; none when it is squashed to nothing.
  std::optional<Vec2> toLocal(Vec2 screen) const;
  bool hit(Vec2 screen) const;
  // The press area: rect grown around its centre to at least minSize (reference units).
  Rect hitRect(Vec2 minSize) const;
  bool hit(Vec2 screen, Vec2 minSize) const;
  Rect hitBounds(Vec2 minSize) const;  // screen pixels
};

// The nearest enabled canvas at or above o, or null.
Canvas* canvasOf(const GameObject& o);
UiNode rootNode(Canvas& c, const CanvasSpace& space);
UiNode childNode(GameObject& o, const UiNode& parent);
// o placed through its canvas; none outside a canvas or with no screen.
std::optional<UiNode> nodeOf(GameObject& o);

class Visitor {
 public:
  virtual ~Visitor() = default;
  virtual void node(const UiNode&) {}
  virtual void clipPush(const Rect&) {}
  virtual void clipPop() {}
};

// Scroll contents by object, cut to their scroll view's viewport.
using ClipMap = std::unordered_map<const GameObject*, const ScrollRect*>;

// Depth first, parents before children, earlier siblings first; inactive objects and the
// trees of nested enabled canvases (which walk themselves) are left out.
void walkCanvas(Canvas& c, const CanvasSpace& space, const ClipMap& clips, Visitor& v);

Rect intersect(const Rect& a, const Rect& b);

}  // namespace eng::ui
