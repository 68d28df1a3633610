#include "engine/render/draw.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace eng {

void DrawList::sort() {
  std::stable_sort(cmds_.begin(), cmds_.end(), [](const DrawCmd& a, const DrawCmd& b) {
    return a.layer != b.layer ? a.layer < b.layer : a.seq < b.seq;
  });
}

void addExtended(DrawList& list, const DrawCmd& c, const Rect& screen) {
  const Rect& d = c.dest;
  if (c.angle != 0 || d.w < 1 || d.h < 1) {
    list.add(c);
    return;
  }
  // Copies a side: enough to reach the screen's far edges, and never a runaway count.
  static constexpr int kMost = 16;
  auto reach = [](float before, float after, float size) {
    return std::pair{std::min(kMost, int(std::ceil(std::max(0.f, before) / size))),
                     std::min(kMost, int(std::ceil(std::max(0.f, after) / size)))};
  };
  auto [left, right] = reach(d.x - screen.x, screen.x + screen.w - (d.x + d.w), d.w);
  auto [up, down] = reach(d.y - screen.y, screen.y + screen.h - (d.y + d.h), d.h);
  for (int j = -up; j <= down; ++j)
    for (int i = -left; i <= right; ++i) {
      // One size in whole pixels, edges on whole pixels: no seam shows between copies.
      DrawCmd k = c;
      float w = std::max(1.f, std::round(d.w)), h = std::max(1.f, std::round(d.h));
      k.dest = {std::round(d.x) + float(i) * w, std::round(d.y) + float(j) * h, w, h};
      if (i % 2) k.flipX = !k.flipX;
      if (j % 2) k.flipY = !k.flipY;
      list.add(std::move(k));
    }
}

}  // namespace eng
