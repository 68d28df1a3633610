/*
 * Collider settings and the box, circle and polygon outlines are kept here as plain values in
 * local units. Setters do not touch Box2D: they store the value and call shapeChanged, which flags
 * the collider and its world for a later rebuild. Enabling a collider registers it with the
 * physics world and disabling removes it. Bounds and validation are computed from the stored
 * values, not from the built fixtures.
 */
#include "engine/physics/collider2d.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/physics/shape_math.h"

namespace eng {

void Collider2D::describe(Fields& f) {
  f.field("isTrigger", trigger_);
  f.field("offset", offset_);
  f.field("friction", friction_);
  f.field("bounciness", bounciness_);
  f.field("density", density_);
}

// dirty_ marks this collider and collidersDirty_ marks the world as a whole. With no world yet,
// only the collider's own mark is set.
void Collider2D::shapeChanged() {
  dirty_ = true;
  if (world_) world_->collidersDirty_ = true;
}

void Collider2D::setTrigger(bool on) {
  // The comma puts both the assignment and the mark under the if, so setting an equal value causes
  // no rebuild.
  if (trigger_ != on) trigger_ = on, shapeChanged();
}
void Collider2D::setOffset(Vec2 o) {
  if (!(offset_ == o)) offset_ = o, shapeChanged();
}
void Collider2D::setFriction(float v) {
  if (friction_ != v) friction_ = v, shapeChanged();
}
void Collider2D::setBounciness(float v) {
  if (bounciness_ != v) bounciness_ = v, shapeChanged();
}
void Collider2D::setDensity(float v) {
  if (density_ != v) density_ = v, shapeChanged();
}

void Collider2D::onEnable() { go().engine()->subsystem<PhysicsWorld>().addCollider(*this); }

void Collider2D::onDisable() {
  if (world_) world_->removeCollider(*this);
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
  // Only awoken bodies are in the world, so a world that does not exist knows of none.
  Engine* e = go().engine();
  PhysicsWorld* w = e ? e->findSubsystem<PhysicsWorld>() : nullptr;
  return w ? w->bodyFor(go()) : nullptr;
}

std::optional<Bounds> Collider2D::bounds() const {
  if (!isActiveAndEnabled()) return std::nullopt;
  ColliderOutline ol;
  outline(ol);
  const GameObject& o = go();
  if (ol.circle) {
    Vec2 s = o.lossyScale();
    // A circle stays a circle under uneven scale by taking the larger axis: radius 0.5 with scale
    // (2, -3) gives 1.5. The absolute values keep a mirrored object's radius positive.
    float r = ol.radius * std::max(std::fabs(s.x), std::fabs(s.y));
    Vec2 c = o.transformPoint(ol.center);
    return Bounds{{c.x - r, c.y - r}, {c.x + r, c.y + r}};
  }
  // An empty outline would otherwise return the inverted, infinite box that the loop starts from.
  if (ol.count == 0) return std::nullopt;
  Bounds b{{INFINITY, INFINITY}, {-INFINITY, -INFINITY}};
  for (int i = 0; i < ol.count; ++i) {
    // The offset is added before the transform, so it scales and rotates with the object.
    Vec2 w = o.transformPoint(ol.points[i] + ol.offset);
    b.min = {std::min(b.min.x, w.x), std::min(b.min.y, w.y)};
    b.max = {std::max(b.max.x, w.x), std::max(b.max.y, w.y)};
  }
  return b;
}

namespace {
// Both ends of the range are allowed; NaN and infinities fail.
bool within(float v, float lo, float hi) { return std::isfinite(v) && v >= lo && v <= hi; }
bool within(Vec2 v, float limit) { return within(v.x, -limit, limit) && within(v.y, -limit, limit); }
std::string num(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", double(v));
  return buf;
}
}  // namespace

bool Collider2D::validate(std::string& why) const {
  if (!within(offset_, kMaxExtent)) return why = "offset is beyond " + num(kMaxExtent) + " units", false;
  if (!within(friction_, 0, 1e6f)) return why = "friction must be a number from 0", false;
  if (!within(bounciness_, 0, 1e6f)) return why = "bounciness must be a number from 0", false;
  if (!within(density_, 0, 1e6f)) return why = "density must be a number from 0", false;
  return true;
}

// ---------------------------------------------------------------- shapes

bool BoxCollider2D::validate(std::string& why) const {
  if (!Collider2D::validate(why)) return false;
  // within accepts 0, so the extra test is what refuses a box with no width or height.
  if (!within(size_.x, 0, kMaxExtent) || !within(size_.y, 0, kMaxExtent) || !(size_.x > 0 && size_.y > 0))
    return why = "size must be positive and at most " + num(kMaxExtent) + " units a side", false;
  return true;
}

bool CircleCollider2D::validate(std::string& why) const {
  if (!Collider2D::validate(why)) return false;
  if (!within(radius_, 0, kMaxExtent) || !(radius_ > 0))
    return why = "radius must be positive and at most " + num(kMaxExtent) + " units", false;
  return true;
}

bool PolygonCollider2D::validate(std::string& why) const {
  if (!Collider2D::validate(why)) return false;
  if (points_.size() > kMaxPoints) return why = "more than " + std::to_string(kMaxPoints) + " points", false;
  for (Vec2 p : points_)
    if (!within(p, kMaxExtent)) return why = "a point is beyond " + num(kMaxExtent) + " units", false;
  // The hull is built from a copy, which leaves points_ as the caller set it.
  std::vector<Vec2> pts = points_, hull;
  convexHull(pts, 0.005f, hull);
  if (hull.size() < 3) return why = "points needs at least 3 distinct points not on one line", false;
  // Written as a negated comparison so that a NaN area is refused too.
  if (!(std::fabs(polygonArea(hull.data(), int(hull.size()))) > 1e-5f)) return why = "the outline has no area", false;
  return true;
}

void BoxCollider2D::describe(Fields& f) {
  Collider2D::describe(f);
  f.field("size", size_);
}
void BoxCollider2D::setSize(Vec2 s) {
  if (!(size_ == s)) size_ = s, shapeChanged();
}
void BoxCollider2D::outline(ColliderOutline& out) const {
  Vec2 h = size_ * 0.5f;
  out.corners[0] = {-h.x, -h.y};
  out.corners[1] = {h.x, -h.y};
  out.corners[2] = {h.x, h.y};
  out.corners[3] = {-h.x, h.y};
  // points refers to the corners inside out itself, so a copy of the struct would still point at
  // the original's corners.
  out.points = out.corners;
  out.count = 4;
  out.offset = offset();
}

void CircleCollider2D::describe(Fields& f) {
  Collider2D::describe(f);
  f.field("radius", radius_);
}
void CircleCollider2D::setRadius(float r) {
  if (radius_ != r) radius_ = r, shapeChanged();
}
void CircleCollider2D::outline(ColliderOutline& out) const {
  out.circle = true;
  // The centre already contains the offset, unlike the point outlines, which pass it separately
  // for the reader to add.
  out.center = offset();
  out.radius = radius_;
}

void PolygonCollider2D::describe(Fields& f) {
  Collider2D::describe(f);
  f.field("points", points_);
}
void PolygonCollider2D::setPoints(std::vector<Vec2> pts) {
  // There is no comparison here, so even an identical list triggers a rebuild.
  points_ = std::move(pts);
  shapeChanged();
}
void PolygonCollider2D::outline(ColliderOutline& out) const {
  // Borrowed from points_: the outline must not be used after setPoints or after the collider is
  // gone.
  out.points = points_.data();
  out.count = int(points_.size());
  out.offset = offset();
}

}  // namespace eng
