/*
 * Tunes and trims the glibc heap, adding each trim's count and time to totals kept in the runtime;
 * without glibc nothing is counted.
 */
#include "engine/memory.h"

#include <chrono>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/runtime.h"

namespace eng::memory {
namespace {
TrimStats& counted() { return runtime().get<TrimStats>(); }
}  // namespace

void tuneAllocator() {
#if defined(__GLIBC__)
  mallopt(M_MMAP_THRESHOLD, kMmapBytes);
#endif
}

bool trim() {
#if defined(__GLIBC__)
  auto t0 = std::chrono::steady_clock::now();
  // The 0 asks for no spare room at the top of the heap.
  malloc_trim(0);
  TrimStats& s = counted();
  ++s.trims;
  s.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  return true;
#else
  return false;
#endif
}

TrimStats trimStats() { return counted(); }

}  // namespace eng::memory
