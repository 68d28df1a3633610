#include "engine/sdl/canvas_size.h"

#include <algorithm>
#include <cmath>

namespace eng::sdl {

CanvasPixels canvasPixels(double cssW, double cssH, double pixelRatio) {
  if (!(cssW >= 1 && cssH >= 1)) return {1, 1};
  double ratio = std::isfinite(pixelRatio) && pixelRatio > 0 ? pixelRatio : 1;
  // The reference fits the screen at ui scale 1 from this many pixels per CSS pixel on.
  double shortSide = std::min(cssW, cssH), longSide = std::max(cssW, cssH);
  double needed = std::max(720 / shortSide, 1080 / longSide);
  double k = std::min(ratio, std::max(1.0, needed));
  auto side = [&](double css) { return std::max(1, int(std::min(std::floor(css * ratio), std::ceil(css * k - 1e-6)))); };
  return {side(cssW), side(cssH)};
}

}  // namespace eng::sdl
