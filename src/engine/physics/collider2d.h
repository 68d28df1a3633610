// 2D colliders: box, circle and polygon outlines in the object's local units, following
// the object's scale. A collider joins the nearest Rigidbody2D on its object or an
// ancestor; with none it gets a static body of its own. Switching the component off or
// deactivating the object removes it from the world.
//
// Scene fields of every collider: "isTrigger", "offset", "friction", "bounciness",
// "density"; then "size" (box), "radius" (circle), "points" (polygon, a list of [x, y]).
#pragma once
#include <optional>
#include <vector>

#include "engine/component.h"

class b2Body;
class b2Fixture;

namespace eng {

class PhysicsWorld;
class Rigidbody2D;

// A collider's outline before its transform: a circle, or a list of points.
struct ColliderOutline {
  bool circle = false;
  Vec2 center;          // circle centre (offset included)
  float radius = 0;
  const Vec2* points = nullptr;  // polygon points, offset not yet added
  int count = 0;
  Vec2 offset;
  Vec2 corners[4];      // storage for a box's points
};

class Collider2D : public Component {
 public:
  void describe(Fields& f) override;

  bool isTrigger() const { return trigger_; }
  void setTrigger(bool on);
  Vec2 offset() const { return offset_; }
  void setOffset(Vec2 o);
  float friction() const { return friction_; }
  void setFriction(float f);
  float bounciness() const { return bounciness_; }
  void setBounciness(float b);
  float density() const { return density_; }
  void setDensity(float d);

  // World-space box around the outline; none while the collider is off or its object hidden.
  std::optional<Bounds> bounds() const;
  // The body this collider moves with (its own object's or the nearest ancestor's).
  Rigidbody2D* attachedRigidbody() const;

  virtual void outline(ColliderOutline& out) const = 0;
  bool validate(std::string& why) const override;

  // Local sizes, offsets and points beyond this many units are refused.
  static constexpr float kMaxExtent = 10000;
  static constexpr size_t kMaxPoints = 1024;  // per polygon; more than Box2D's 8 are split

 protected:
  void onEnable() override;
  void onDisable() override;
  // Marks the fixtures for a rebuild at the next physics step.
  void shapeChanged();

 private:
  friend class PhysicsWorld;

  bool trigger_ = false;
  Vec2 offset_;
  float friction_ = 0.4f;
  float bounciness_ = 0;
  float density_ = 1;

  // Owned by the physics world.
  PhysicsWorld* world_ = nullptr;
  unsigned long long seq_ = 0;
  Rigidbody2D* body_ = nullptr;  // the attached body; null when on its own static body
  b2Body* ownBody_ = nullptr;
  std::vector<b2Fixture*> fixtures_;
  unsigned syncedVersion_ = 0;
  float key_[6] = {};  // the collider-to-body transform the fixtures were built with
  bool dirty_ = true;
  bool registered_ = false;
  bool warned_ = false;  // a bad outline is reported once
};

class BoxCollider2D : public Collider2D {
  ENG_COMPONENT(BoxCollider2D)
 public:
  void describe(Fields& f) override;
  bool validate(std::string& why) const override;
  Vec2 size() const { return size_; }
  void setSize(Vec2 s);
  void outline(ColliderOutline& out) const override;

 private:
  Vec2 size_{1, 1};
};

class CircleCollider2D : public Collider2D {
  ENG_COMPONENT(CircleCollider2D)
 public:
  void describe(Fields& f) override;
  bool validate(std::string& why) const override;
  float radius() const { return radius_; }
  void setRadius(float r);
  void outline(ColliderOutline& out) const override;

 private:
  float radius_ = 0.5f;
};

// A convex outline is used as given; a concave one collides as its convex hull.
class PolygonCollider2D : public Collider2D {
  ENG_COMPONENT(PolygonCollider2D)
 public:
  void describe(Fields& f) override;
  bool validate(std::string& why) const override;
  const std::vector<Vec2>& points() const { return points_; }
  void setPoints(std::vector<Vec2> pts);
  void outline(ColliderOutline& out) const override;

 private:
  std::vector<Vec2> points_;
};

}  // namespace eng
