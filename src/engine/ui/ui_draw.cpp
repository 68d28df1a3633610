/*
 * Converts placed nodes with their images and texts into draw commands in screen pixels. placeRect
 * does the geometry for both: scale goes into the destination rectangle, while rotation stays an
 * angle around a pivot. Images and texts with zero alpha or an empty rectangle add no command. The
 * text scale lives in the runtime's state and applies to every text drawn.
 */
#include "engine/ui/ui_draw.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/runtime.h"

namespace eng::ui {
namespace {
struct TextScale {
  float k = 1;
};
float& textScale_() { return runtime().get<TextScale>().k; }

Color multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// The largest rectangle of the sprite's aspect inside r, placed by the pivot.
Rect fitAspect(Rect r, const SpriteAsset& s, Vec2 pivot) {
  if (s.sizePx.x <= 0 || s.sizePx.y <= 0 || r.w <= 0 || r.h <= 0) return r;
  float want = s.sizePx.x / s.sizePx.y;
  // A 100x50 sprite in a 100x100 rectangle has want = 2 against 1, so the height drops to 50 and a
  // pivot of 0.5 moves it down by 25.
  if (r.w / r.h > want) {
    float w = r.h * want;
    r.x += (r.w - w) * pivot.x;
    r.w = w;
  } else {
    float h = r.w / want;
    r.y += (r.h - h) * pivot.y;
    r.h = h;
  }
  return r;
}
// A backdrop: the picture at its design size centred on the node's rectangle, run on by
// mirrored copies over the rest of it (cut to it where it is smaller than the screen).
void drawMirrored(DrawList& list, DrawCmd c, const SpriteAsset& s, const UiNode& n) {
  Rect area = n.clipped ? intersect(c.dest, n.clip) : intersect(c.dest, n.screen);
  // The vertical scale alone sets the size, so the picture keeps its aspect under an uneven scale.
  float k = n.pixelScale * std::fabs(n.scale.y);
  if (s.sizePx.x <= 0 || s.sizePx.y <= 0 || k <= 0 || area.w <= 0 || area.h <= 0) return;
  Vec2 mid = c.dest.center(), size = s.sizePx * k;
  c.dest = {mid.x - size.x / 2, mid.y - size.y / 2, size.x, size.y};
  c.pivot = {0.5f, 0.5f};
  auto covers = [](const Rect& a, const Rect& b) {
    return a.x <= b.x && a.y <= b.y && a.x + a.w >= b.x + b.w && a.y + a.h >= b.y + b.h;
  };
  // The clip pair is needed only when part of the screen lies outside the area; a push must get
  // its pop, or later commands would stay cut.
  bool cut = !covers(area, n.screen);
  if (cut) {
    DrawCmd push;
    push.kind = DrawCmd::Kind::ClipPush;
    push.dest = area;
    push.layer = c.layer;
    list.add(std::move(push));
  }
  int64_t layer = c.layer;
  addExtended(list, c, area);
  if (cut) {
    DrawCmd pop;
    pop.kind = DrawCmd::Kind::ClipPop;
    pop.layer = layer;
    list.add(std::move(pop));
  }
}

}  // namespace

DrawCmd placeRect(const UiNode& n, const Rect& r) {
  Vec2 at = n.screenPoint(n.pivot);  // the pivot stays put under the node's own rotation
  float k = n.pixelScale;
  // Edges are measured from the pivot before scaling. A negative scale swaps them, which min and
  // fabs below put right.
  float x0 = (r.x - n.pivot.x) * n.scale.x * k, x1 = (r.x + r.w - n.pivot.x) * n.scale.x * k;
  float y0 = (r.y - n.pivot.y) * n.scale.y * k, y1 = (r.y + r.h - n.pivot.y) * n.scale.y * k;
  DrawCmd c;
  c.dest = {at.x + std::min(x0, x1), at.y + std::min(y0, y1), std::fabs(x1 - x0), std::fabs(y1 - y0)};
  // The pivot is a fraction of dest, not of the node, and may lie outside 0..1: a 100 wide node
  // with a central pivot, filled to 25, gets 50 / 25 = 2. An empty side falls back to the middle
  // instead of dividing by 0.
  c.pivot = {c.dest.w > 0 ? (at.x - c.dest.x) / c.dest.w : 0.5f, c.dest.h > 0 ? (at.y - c.dest.y) / c.dest.h : 0.5f};
  c.angle = n.angle;
  c.flipX = n.scale.x < 0;  // a negative scale mirrors the picture
  c.flipY = n.scale.y < 0;
  return c;
}

void drawImage(DrawList& list, const UiNode& n, const Image& img, const Button::Look* look, int64_t layer) {
  Color tint = look ? multiply(img.color, look->tint) : img.color;
  const Sprite& sprite = look && look->sprite ? look->sprite : img.sprite;
  if (tint.a <= 0) return;
  Rect r = n.rect;
  if (img.preserveAspect && sprite) r = fitAspect(r, *sprite, n.rt ? n.rt->pivot : Vec2{0.5f, 0.5f});
  Rect uv{0, 0, 1, 1};
  if (img.imageType == Image::Type::Filled) {
    float f = std::clamp(img.fillAmount, 0.f, 1.f);
    if (f <= 0) return;
    // The rectangle and the uv shrink together, so the picture is uncovered from the left rather
    // than squeezed.
    r.w *= f;
    uv.w = f;
  }
  DrawCmd c = placeRect(n, r);
  if (c.dest.w <= 0 || c.dest.h <= 0) return;
  c.kind = sprite ? DrawCmd::Kind::Sprite : DrawCmd::Kind::FillRect;
  c.sprite = sprite;
  c.tint = tint;
  c.uv = uv;
  c.layer = layer;
  if (img.imageType == Image::Type::Sliced && sprite) {
    c.sliced = true;
    c.sliceScale = n.pixelScale * std::min(std::fabs(n.scale.x), std::fabs(n.scale.y));
  }
  // The area and its clip are upright rectangles, so a rotated image is drawn as a plain sprite
  // instead.
  if (img.imageType == Image::Type::Mirrored && sprite && c.angle == 0) return drawMirrored(list, std::move(c), *sprite, n);
  list.add(std::move(c));
}

void setTextScale(float k) { textScale_() = std::clamp(k, 1.f, 2.f); }
float textScale() { return textScale_(); }

void drawText(DrawList& list, const UiNode& n, const Text& t, int64_t layer) {
  if (t.text.empty() || t.color.a <= 0) return;
  DrawCmd c = placeRect(n, n.rect);
  float k = n.pixelScale * std::fabs(n.scale.y) * textScale_();
  if (c.dest.w <= 0 || c.dest.h <= 0 || t.fontSize * k <= 0) return;
  c.kind = DrawCmd::Kind::Text;
  // placeRect sets the flips for a negative scale, which would make the text unreadable.
  c.flipX = c.flipY = false;
  c.text = t.text;
  c.fontSize = t.fontSize * k;
  c.align = t.alignment;
  c.tint = t.color;
  c.outlineColor = t.outlineColor;
  c.outline = t.outlineWidth * k;
  c.wrap = t.wrap;
  c.fit = true;
  c.layer = layer;
  list.add(std::move(c));
}

}  // namespace eng::ui
