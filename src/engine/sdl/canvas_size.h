// The browser canvas's backing store: how many pixels the game draws for a canvas of a given
// CSS size on a screen of a given pixel ratio.
#pragma once

namespace eng::sdl {

struct CanvasPixels {
  int w = 0, h = 0;
  bool operator==(const CanvasPixels&) const = default;
};

// Never more than the screen's own pixels (CSS size x pixel ratio), and no more than the
// reference layout needs to be drawn one to one (720x1080, either way round): beyond that the
// art gains nothing and every presented frame costs the browser more.
CanvasPixels canvasPixels(double cssW, double cssH, double pixelRatio);

}  // namespace eng::sdl
