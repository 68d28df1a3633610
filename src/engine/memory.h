// Freed memory handed back to the system. glibc keeps what a program frees in its arenas (the
// main one and one for each thread that allocates), and over a long session the churn of
// pictures, textures and labels leaves them holding ever more free pages; a trim returns them.
// Elsewhere (the browser, other C libraries) these do nothing.
#pragma once
#include <cstdint>

namespace eng::memory {

// Once at start, before any thread: blocks of kMmapBytes and more get mappings of their
// own, given back whole when freed (glibc otherwise raises that bar to the largest block
// freed so far, and rasters and texture stores then fragment the arenas).
constexpr int kMmapBytes = 256 * 1024;
void tuneAllocator();

// Returns the free pages of every arena to the system; true where that is possible.
bool trim();

// Trims so far this process and their cost.
struct TrimStats {
  uint64_t trims = 0;
  double seconds = 0;
};
TrimStats trimStats();

}  // namespace eng::memory
