// The letterboxed game area in whole screen pixels, the bars around it and their colour.
#pragma once
#include <vector>

#include "engine/input.h"
#include "engine/math.h"

namespace eng::render {

struct Letterbox {
  Rect viewport;           // the game area, snapped to whole pixels
  std::vector<Rect> bars;  // zero, or two bars (left/right or top/bottom)
};

Letterbox letterbox(const Display& display);
// Bars are a darker shade of the camera background, so the game area stays visible.
Color barColor(Color background);

}  // namespace eng::render
