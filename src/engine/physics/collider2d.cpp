#include "engine/physics/collider2d.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/registry.h"

namespace eng {

ENG_REGISTER_COMPONENT(BoxCollider2D)
ENG_REGISTER_COMPONENT(CircleCollider2D)
ENG_REGISTER_COMPONENT(PolygonCollider2D)

void Collider2D::describe(Fields& f) {
  f.field("isTrigger", trigger_);
  f.field("offset", offset_);
  f.field("friction", friction_);
  f.field("bounciness", bounciness_);
  f.field("density", density_);
}

void Collider2D::shapeChanged() { dirty_ = true; }

void Collider2D::setTrigger(bool on) {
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
    float r = ol.radius * std::max(std::fabs(s.x), std::fabs(s.y));
    Vec2 c = o.transformPoint(ol.center);
    return Bounds{{c.x - r, c.y - r}, {c.x + r, c.y + r}};
  }
  if (ol.count == 0) return std::nullopt;
  Bounds b{{INFINITY, INFINITY}, {-INFINITY, -INFINITY}};
  for (int i = 0; i < ol.count; ++i) {
    Vec2 w = o.transformPoint(ol.points[i] + ol.offset);
    b.min = {std::min(b.min.x, w.x), std::min(b.min.y, w.y)};
    b.max = {std::max(b.max.x, w.x), std::max(b.max.y, w.y)};
  }
  return b;
}

// ---------------------------------------------------------------- shapes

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
  out.center = offset();
  out.radius = radius_;
}

void PolygonCollider2D::describe(Fields& f) {
  Collider2D::describe(f);
  f.field("points", points_);
}
void PolygonCollider2D::setPoints(std::vector<Vec2> pts) {
  points_ = std::move(pts);
  shapeChanged();
}
void PolygonCollider2D::outline(ColliderOutline& out) const {
  out.points = points_.data();
  out.count = int(points_.size());
  out.offset = offset();
}

}  // namespace eng
