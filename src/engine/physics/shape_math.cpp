/*
 * Prepares collider outlines for Box2D: it maps them into the body's frame and reduces them to a
 * clean convex hull. toBodyFrame chains thenLocal up the parents, the caller transforms its points
 * with the result, and convexHull and polygonArea then decide whether a usable shape remains.
 */
#include "engine/physics/shape_math.h"

#include <algorithm>

#include "engine/object.h"

namespace eng {

Affine2 thenLocal(const Affine2& m, const GameObject& o) {
  float r = degToRad(o.localRotation());
  float cs = std::cos(r), sn = std::sin(r);
  Vec2 s = o.localScale();
  Vec3 p = o.localPosition();
  // L = T * R * S; result = L * m.
  float la = cs * s.x, lb = sn * s.x, lc = -sn * s.y, ld = cs * s.y;
  Affine2 out;
  out.a = la * m.a + lc * m.b;
  out.b = lb * m.a + ld * m.b;
  out.c = la * m.c + lc * m.d;
  out.d = lb * m.c + ld * m.d;
  out.tx = la * m.tx + lc * m.ty + p.x;
  out.ty = lb * m.tx + ld * m.ty + p.y;
  return out;
}

Affine2 toBodyFrame(const GameObject& o, const GameObject& body) {
  Affine2 m;
  for (const GameObject* g = &o; g && g != &body; g = g->parent()) m = thenLocal(m, *g);
  // The body's own position and rotation are left out because the b2Body carries them, but it has
  // no scale, so that is applied here: a child at x = 3 under a body scaled by 2 gets tx = 6.
  Vec2 s = body.lossyScale();
  m.a *= s.x;
  m.c *= s.x;
  m.tx *= s.x;
  m.b *= s.y;
  m.d *= s.y;
  m.ty *= s.y;
  return m;
}

namespace {
float cross(Vec2 o, Vec2 a, Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }
float dist2(Vec2 a, Vec2 b) { return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y); }
}  // namespace

void convexHull(std::vector<Vec2>& pts, float weld, std::vector<Vec2>& hull) {
  hull.clear();
  if (pts.size() < 3) return;
  std::sort(pts.begin(), pts.end(), [](Vec2 p, Vec2 q) { return p.x != q.x ? p.x < q.x : p.y < q.y; });
  // Andrew's monotone chain; collinear points are dropped (cross <= 0).
  hull.resize(2 * pts.size());
  size_t k = 0;
  for (size_t i = 0; i < pts.size(); ++i) {
    while (k >= 2 && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
    hull[k++] = pts[i];
  }
  // The last point already ends the lower chain, so the upper one starts from the point before it,
  // and lower keeps the pops from eating into the finished chain.
  for (size_t i = pts.size() - 1, lower = k + 1; i-- > 0;) {
    while (k >= lower && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
    hull[k++] = pts[i];
  }
  hull.resize(k > 0 ? k - 1 : 0);  // the last point repeats the first
  // Weld points closer than the physics engine tolerates, then drop any new collinear ones.
  float w2 = weld * weld;
  bool changed = true;
  while (changed && hull.size() >= 3) {
    changed = false;
    for (size_t i = 0; i < hull.size() && hull.size() >= 3; ++i) {
      size_t n = hull.size();
      Vec2 prev = hull[(i + n - 1) % n], next = hull[(i + 1) % n];
      if (dist2(prev, hull[i]) < w2 || cross(prev, hull[i], next) <= 0) {
        hull.erase(hull.begin() + long(i));
        changed = true;
        // A removal gives the neighbours new angles, so the scan starts over.
        break;
      }
    }
  }
  if (hull.size() < 3) hull.clear();
}

float polygonArea(const Vec2* p, int n) {
  float a = 0;
  for (int i = 0; i < n; ++i) {
    Vec2 q = p[i], r = p[(i + 1) % n];
    a += q.x * r.y - r.x * q.y;
  }
  // Positive for counter-clockwise corners, negative for clockwise ones.
  return a / 2;
}

}  // namespace eng
