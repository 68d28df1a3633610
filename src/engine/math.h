// Small value types shared by every engine header.
#pragma once
#include <cmath>

namespace eng {

// Equality compares the floats exactly, so results reached by different arithmetic may differ in
// the last bit and count as unequal. Vec3 and Color do the same.
struct Vec2 {
  float x = 0, y = 0;
  Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  Vec2 operator*(float s) const { return {x * s, y * s}; }
  bool operator==(const Vec2&) const = default;
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  Vec2 xy() const { return {x, y}; }
  bool operator==(const Vec3&) const = default;
};

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  static Color white() { return {1, 1, 1, 1}; }
  bool operator==(const Color&) const = default;
};

// Axis-aligned box in world units.
struct Bounds {
  Vec2 min, max;
  // All four edges count as inside, unlike Rect::contains.
  bool contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
  Vec2 center() const { return {(min.x + max.x) / 2, (min.y + max.y) / 2}; }
  Vec2 size() const { return {max.x - min.x, max.y - min.y}; }
};

// Screen or canvas rectangle, origin top left, y down.
struct Rect {
  float x = 0, y = 0, w = 0, h = 0;
  // The right and bottom edges are outside, so of two rectangles side by side only one claims a
  // point on their border, and an empty one claims none.
  bool contains(Vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
  Vec2 center() const { return {x + w / 2, y + h / 2}; }
};

constexpr float kPi = 3.14159265358979f;
inline float degToRad(float d) { return d * kPi / 180.f; }
inline float radToDeg(float r) { return r * 180.f / kPi; }
// Turns from +x towards +y: (1, 0) by 90 gives about (0, 1).
inline Vec2 rotate(Vec2 v, float deg) {
  float c = std::cos(degToRad(deg)), s = std::sin(degToRad(deg));
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}
// Wraps an angle into (-180, 180].
inline float wrapAngle(float deg) {
  // fmod keeps the sign, hence both corrections: -190 becomes 170, 540 becomes 180, and -180
  // becomes 180.
  deg = std::fmod(deg, 360.f);
  if (deg > 180.f) deg -= 360.f;
  if (deg <= -180.f) deg += 360.f;
  return deg;
}

}  // namespace eng
