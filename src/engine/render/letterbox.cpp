#include "engine/render/letterbox.h"

#include <cmath>

namespace eng::render {

Letterbox letterbox(const Display& display) {
  Letterbox out;
  Rect v = display.viewport();
  float sw = std::round(display.screenSize.x), sh = std::round(display.screenSize.y);
  // Snap the edges, not the size, so the bars on both sides differ by at most a pixel.
  float x0 = std::round(v.x), y0 = std::round(v.y);
  float x1 = std::round(v.x + v.w), y1 = std::round(v.y + v.h);
  out.viewport = {x0, y0, x1 - x0, y1 - y0};
  if (x0 > 0) out.bars.push_back({0, 0, x0, sh});
  if (x1 < sw) out.bars.push_back({x1, 0, sw - x1, sh});
  if (y0 > 0) out.bars.push_back({0, 0, sw, y0});
  if (y1 < sh) out.bars.push_back({0, y1, sw, sh - y1});
  return out;
}

Color barColor(Color bg) { return {bg.r * 0.5f, bg.g * 0.5f, bg.b * 0.5f, 1}; }

}  // namespace eng::render
