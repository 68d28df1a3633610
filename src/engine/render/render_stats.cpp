/*
 * Counters and cache figures live in the current runtime, made zeroed on first use.
 */
#include "engine/render/render_stats.h"

#include "engine/runtime.h"

namespace eng::render {

Stats& stats() { return runtime().get<Stats>(); }

void resetStats() { stats() = Stats{}; }

Caches& caches() { return runtime().get<Caches>(); }

}  // namespace eng::render
