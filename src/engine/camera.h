// Orthographic main camera with a forced aspect, and screen <-> world conversion.
#pragma once
#include "engine/component.h"

namespace eng {

class Runtime;

class Camera : public Component {
  ENG_COMPONENT(Camera)
 public:
  float orthographicSize = 10;  // half the visible height in world units
  Color background{0.12f, 0.05f, 0.22f, 1};
  float forcedAspect = 0;       // width / height; 0 keeps the display's
  // Where the game area sits in the room the screen's shape leaves (Display::worldAnchor):
  // 0..1 across and down, the middle by default.
  Vec2 viewportAnchor{0.5f, 0.5f};

  Camera();
  ~Camera() override;
  // The one Camera of the current runtime, or null when there are none or several.
  static Camera* onlyInstance();

  void describe(Fields& f) override;
  void setAspect(float a);
  float aspect() const;
  // Screen pixels (origin top left) <-> world units, through the game area; the same scale
  // holds over the whole screen.
  Vec2 screenToWorld(Vec2 screen) const;
  Vec2 worldToScreen(Vec2 world) const;
  // The world in the game area (the forced aspect), and all the screen shows of it.
  Bounds visibleWorld() const;
  Bounds screenWorld() const;

 protected:
  void onEnable() override;

 private:
  Runtime* runtime_ = nullptr;  // whose camera list holds this one
};

}  // namespace eng
