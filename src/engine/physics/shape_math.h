// Geometry for building fixtures: 2D affine transforms and convex hulls.
#pragma once
#include <vector>

#include "engine/math.h"

namespace eng {

class GameObject;

// x' = a x + c y + tx,  y' = b x + d y + ty
struct Affine2 {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  bool operator==(const Affine2&) const = default;
};

// The local transform of o (scale, then rotation, then translation) applied after m.
Affine2 thenLocal(const Affine2& m, const GameObject& o);
// From o's local units to the frame of body (an ancestor of o, or o itself): every local
// transform on the way up, then body's world scale. Bodies carry no scale, so it is folded
// into the shapes.
Affine2 toBodyFrame(const GameObject& o, const GameObject& body);

// Convex hull of pts, anticlockwise, without collinear points or points closer than weld.
// pts is reordered. Fewer than three points out means the outline is degenerate.
void convexHull(std::vector<Vec2>& pts, float weld, std::vector<Vec2>& hull);
float polygonArea(const Vec2* p, int n);

}  // namespace eng
