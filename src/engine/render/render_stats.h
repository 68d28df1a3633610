// Counters kept by the renderer: how often text and sprites were rasterised or found in a
// cache, and how much of each frame was drawn. Tests read them; benchmarks print them.
#pragma once
#include <cstdint>

namespace eng::render {

struct Stats {
  uint64_t frames = 0;              // draw lists rendered (window frames and screenshots)
  uint64_t commandsDrawn = 0;
  uint64_t commandsCulled = 0;      // outside the clip, or fully transparent
  uint64_t textRasterisations = 0;  // labels laid out and rendered by the font engine
  uint64_t textRasterisedInDraw = 0;  // of those, made in the middle of drawing (not ahead)
  uint64_t textCacheHits = 0;
  uint64_t spriteRasterisations = 0;  // SVG rasterisations and PNG decodes
  uint64_t spriteCacheHits = 0;
  uint64_t spriteDiskHits = 0;  // SVG rasters read back from the data folder's raster cache
};

// One set of counters for the process; drawing happens on the main thread only.
Stats& stats();
void resetStats();

}  // namespace eng::render
