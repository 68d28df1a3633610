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

// What a cache holds now against the limit it keeps to, the most it has held, and what it
// let go to stay within it (entries, or texels or bytes where the limit is in those).
struct Held {
  uint64_t now = 0, limit = 0, most = 0, letGo = 0;
  void set(uint64_t n) {
    now = n;
    if (n > most) most = n;
  }
};

// The bounded caches and stores of a long session, kept up to date by each as it changes
// (main thread only); the game writes them out at its end (CLAWHATCH_STATS, app.cpp). The
// clips have no limit of their own: one a sound path the scenes name.
struct Caches {
  Held fittedTexts;  // fitFontSize's answers (cleared whole when full)
  Held labels;       // the text cache's rendered labels
  Held fonts;        // open font sizes (closed all together when many)
  Held spriteTexels, exactTexels;  // the sprite cache's textures, in texels (exact: of those, exact sizes)
  Held rasterBytes;  // the raster folder's files, in bytes
  Held clips;        // sound clips by path
  Held soundEvents;  // the headless recorder's events
};
Caches& caches();

}  // namespace eng::render
