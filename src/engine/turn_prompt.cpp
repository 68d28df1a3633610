#include "engine/turn_prompt.h"

#include <algorithm>

#include "engine/assets.h"
#include "engine/input.h"
#include "engine/render/draw.h"

namespace eng::turn_prompt {
namespace {

constexpr int64_t kLayer = kOverlayLayer + 9000;  // above adverts and the notice
constexpr Color rgb(int r, int g, int b, float a = 1) { return {r / 255.f, g / 255.f, b / 255.f, a}; }
const Color kNight = rgb(0x1d, 0x0b, 0x35);
const Color kCream = rgb(0xff, 0xf6, 0xec);
const Color kLilac = rgb(0xd9, 0xc8, 0xff);
const Color kInk = rgb(0x2a, 0x14, 0x46);

void add(DrawList& list, DrawCmd c) {
  c.layer = kLayer;
  list.add(std::move(c));
}

DrawCmd picture(const char* path, Rect r, float angle = 0) {
  DrawCmd c;
  c.sprite = assets::sprite(path);
  if (!c.sprite || !c.sprite->valid) c.sprite = nullptr;
  c.dest = r;
  c.angle = angle;
  return c;
}

DrawCmd label(std::string s, Rect r, float size, Color color, float outline) {
  DrawCmd c;
  c.kind = DrawCmd::Kind::Text;
  c.dest = r;
  c.text = std::move(s);
  c.fontSize = size;
  c.tint = color;
  c.outline = outline;
  c.outlineColor = kInk;
  c.fit = true;
  return c;
}

}  // namespace

std::string text(const Display& d) {
  if (!d.handheld || d.screenSize.x == d.screenSize.y) return {};
  bool wide = d.screenSize.x > d.screenSize.y;
  bool wantsWide = d.orientation == Display::Orientation::Landscape;
  if (wide == wantsWide) return {};
  return wantsWide ? "Turn your phone sideways" : "Turn your phone upright";
}

void draw(const Display& d, DrawList& list) {
  std::string what = text(d);
  if (what.empty()) return;
  Rect screen = d.screen();
  DrawCmd night;
  night.kind = DrawCmd::Kind::FillRect;
  night.dest = screen;
  night.tint = kNight;
  add(list, night);
  // Laid out on a 720x720 square in the middle of the safe area, whichever way the screen is.
  Rect s = d.safeArea();
  float u = std::min(s.w, s.h) / 720.f;
  Vec2 o{s.x + s.w / 2 - 360 * u, s.y + s.h / 2 - 360 * u};
  auto R = [&](float x, float y, float w, float h) { return Rect{o.x + x * u, o.y + y * u, w * u, h * u}; };
  // The game's violet backdrop, run on to the screen's edges.
  if (DrawCmd back = picture("ui/bg_violet.svg", R(0, -180, 720, 1080)); back.sprite) {
    back.layer = kLayer;
    addExtended(list, back, screen);
  }
  add(list, picture("ui/tile_glow.svg", R(150, 20, 420, 420)));
  // A phone drawn as the game's card, turned the way the player should hold it, and the
  // arrow that says which way to turn.
  bool upright = what.find("upright") != std::string::npos;
  DrawCmd phone = picture("ui/card.svg", upright ? R(270, 90, 180, 280) : R(220, 140, 280, 180));
  phone.sliced = true;
  phone.sliceScale = u;
  add(list, phone);
  add(list, picture("frontend/mascot.svg", R(285, 155, 150, 150)));
  add(list, picture("ui/icon_replay.svg", R(470, 60, 110, 110), upright ? 0 : 180));
  add(list, label(what, R(40, 470, 640, 90), 56 * u, kCream, 5 * u));
  add(list, label("The game waits for you", R(40, 570, 640, 60), 34 * u, kLilac, 3 * u));
}

}  // namespace eng::turn_prompt
