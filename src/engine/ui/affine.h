// 2D affine maps for UI rectangles (reference units to screen pixels, both y down).
#pragma once
#include <cmath>
#include <optional>

#include "engine/math.h"

namespace eng::ui {

struct Affine {
  // x' = a x + c y + tx, y' = b x + d y + ty
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // (*this * o)(p) == apply(o.apply(p))
  Affine operator*(const Affine& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  // None when the map squashes everything onto a line (a zero scale).
  std::optional<Affine> inverse() const {
    float det = a * d - b * c;
    if (std::fabs(det) < 1e-12f) return std::nullopt;
    float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return Affine{ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
  }

  static Affine translate(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
  static Affine scale(Vec2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
  // Counter-clockwise as seen on the screen, whose y axis points down.
  static Affine rotate(float deg) {
    float cs = std::cos(degToRad(deg)), sn = std::sin(degToRad(deg));
    return {cs, -sn, sn, cs, 0, 0};
  }
};

}  // namespace eng::ui
