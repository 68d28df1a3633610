/*
 * Maps between screen pixels and world units through the display's viewport and the rectangle
 * visibleWorld() builds around the object's position. Enabling a camera writes its aspect and
 * anchor into the shared Display, so the last one enabled decides them.
 */
#include "engine/camera.h"

#include <vector>

#include "engine/engine.h"
#include "engine/runtime.h"

namespace eng {

namespace {
// Every Camera alive on a runtime (scenes, prefabs, copies), so the main camera is found
// without a walk when there is only one.
struct Cameras {
  std::vector<Camera*> all;
};
}  // namespace

Camera::Camera() {
  // Remembered so the destructor leaves the same list it joined; without a current runtime the
  // camera is in no list.
  if ((runtime_ = Runtime::currentOrNull())) runtime_->get<Cameras>().all.push_back(this);
}
Camera::~Camera() {
  if (runtime_) std::erase(runtime_->get<Cameras>().all, this);
}

Camera* Camera::onlyInstance() {
  auto& all = runtime().get<Cameras>().all;
  return all.size() == 1 ? all.front() : nullptr;
}

void Camera::describe(Fields& f) {
  f.field("orthographicSize", orthographicSize);
  f.field("background", background);
  f.field("forcedAspect", forcedAspect);
  f.field("viewportAnchor", viewportAnchor);
}

void Camera::onEnable() {
  Display& d = engine().display();
  if (forcedAspect > 0) d.aspect = forcedAspect;
  d.worldAnchor = viewportAnchor;
}

void Camera::setAspect(float a) {
  forcedAspect = a;
  if (a > 0) engine().display().aspect = a;
}

float Camera::aspect() const {
  const Display& d = engine().display();
  return forcedAspect > 0 ? forcedAspect : d.aspect;
}

Bounds Camera::visibleWorld() const {
  Vec2 c = go().position().xy();
  float h = orthographicSize, w = h * aspect();
  return {{c.x - w, c.y - h}, {c.x + w, c.y + h}};
}

Bounds Camera::screenWorld() const {
  const Display& d = engine().display();
  // Screen y runs down, so the bottom left pixel gives the minimum corner.
  Vec2 a = screenToWorld({0, d.screenSize.y}), b = screenToWorld({d.screenSize.x, 0});
  return {a, b};
}

Vec2 Camera::screenToWorld(Vec2 s) const {
  Rect v = engine().display().viewport();
  Bounds b = visibleWorld();
  // An empty viewport would divide by zero below.
  if (v.w <= 0 || v.h <= 0) return b.center();
  float u = (s.x - v.x) / v.w, t = (s.y - v.y) / v.h;
  // With size 10, aspect 1.5 and the centre at 0, pixel (75, 50) of a 300x200 viewport at the
  // origin gives u = t = 0.25, hence (-7.5, 5).
  return {b.min.x + u * (b.max.x - b.min.x), b.max.y - t * (b.max.y - b.min.y)};
}

Vec2 Camera::worldToScreen(Vec2 w) const {
  Rect v = engine().display().viewport();
  Bounds b = visibleWorld();
  float u = (w.x - b.min.x) / (b.max.x - b.min.x), t = (b.max.y - w.y) / (b.max.y - b.min.y);
  return {v.x + u * v.w, v.y + t * v.h};
}

}  // namespace eng
