/*
 * Turns the scenes' sprite components into draw commands in screen pixels. Each call walks every
 * object tree from its roots, projects the drawable sprites through the main camera into one
 * shared list, sorts that list by layer and depth, and submits it in order. The submission order
 * matters, since DrawList numbers commands as they arrive and breaks layer ties by that number.
 */
#include "engine/render/sprite_renderer.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/render/draw.h"

namespace eng {

void SpriteRenderer::describe(Fields& f) {
  f.field("sprite", sprite);
  f.field("color", color);
  f.field("sortingOrder", sortingOrder);
  f.field("flipX", flipX);
  f.field("flipY", flipY);
  f.field("extendToScreen", extendToScreen);
}

namespace {

struct WorldSprite {
  DrawCmd cmd;
  float z;
  bool extend = false;
};

// One renderer's sprite in screen pixels; pxPerUnit is the camera's scale.
std::optional<DrawCmd> project(const SpriteRenderer& r, const Camera& cam, float pxPerUnit) {
  const GameObject& o = r.go();
  const SpriteAsset& s = *r.sprite;
  Vec2 scale = o.lossyScale();
  Vec2 size = s.worldSize();
  float w = std::fabs(size.x * scale.x) * pxPerUnit, h = std::fabs(size.y * scale.y) * pxPerUnit;
  if (w <= 0 || h <= 0) return std::nullopt;

  DrawCmd c;
  c.kind = DrawCmd::Kind::Sprite;
  c.sprite = r.sprite;
  c.tint = r.color;
  // A negative scale mirrors the picture like a flip does.
  c.flipX = r.flipX != (scale.x < 0);
  c.flipY = r.flipY != (scale.y < 0);
  // The sprite's pivot counts from the bottom left; the command's from the top left.
  Vec2 pivot{s.pivot.x, 1 - s.pivot.y};
  // The pivot mirrors with the picture, so the same point of the artwork stays on the object's
  // position: 0.25 becomes 0.75.
  if (c.flipX) pivot.x = 1 - pivot.x;
  if (c.flipY) pivot.y = 1 - pivot.y;
  c.pivot = pivot;
  Vec2 at = cam.worldToScreen(o.position().xy());
  c.dest = {at.x - pivot.x * w, at.y - pivot.y * h, w, h};
  c.angle = o.rotation();
  // The clamp keeps any sorting order below kUiLayer (1,000,000), so a world sprite can't cover
  // the UI.
  c.layer = std::clamp(r.sortingOrder, -32768, 32767);
  return c;
}

void collect(const GameObject& o, const Camera& cam, float pxPerUnit, std::vector<WorldSprite>& out) {
  // An inactive object ends the walk here, so its children are skipped too.
  if (!o.activeInHierarchy()) return;
  for (auto& comp : o.components()) {
    auto* r = dynamic_cast<const SpriteRenderer*>(comp.get());
    if (!r || !r->enabled() || !r->sprite || !r->sprite->valid) continue;
    if (auto cmd = project(*r, cam, pxPerUnit)) out.push_back({std::move(*cmd), o.position().z, r->extendToScreen});
  }
  for (auto& ch : o.children()) collect(*ch, cam, pxPerUnit, out);
}

}  // namespace

void drawWorldSprites(Engine& e, DrawList& list) {
  Camera* cam = e.mainCamera();
  if (!cam || cam->orthographicSize <= 0) return;
  // orthographicSize is half the visible height in world units: a 1080-pixel viewport at size 5
  // gives 108 pixels per unit.
  float pxPerUnit = e.display().viewport().h / (2 * cam->orthographicSize);
  // Kept between calls to reuse its capacity, hence the clear before filling.
  thread_local std::vector<WorldSprite> sprites;
  sprites.clear();
  for (auto& scene : e.scenes())
    for (auto& root : scene->roots) collect(*root, *cam, pxPerUnit, sprites);
  // Equal sorting orders: farther objects (larger z) first, then hierarchy order.
  std::stable_sort(sprites.begin(), sprites.end(), [](const WorldSprite& a, const WorldSprite& b) {
    return a.cmd.layer != b.cmd.layer ? a.cmd.layer < b.cmd.layer : a.z > b.z;
  });
  Rect screen = e.display().screen();
  for (auto& s : sprites) {
    if (s.extend) addExtended(list, s.cmd, screen);
    else list.add(std::move(s.cmd));
  }
}

}  // namespace eng
