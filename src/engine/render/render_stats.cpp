/*
 * Keeps one Stats object; a reset overwrites it, so references stay valid.
 */
#include "engine/render/render_stats.h"

namespace eng::render {

Stats& stats() {
  static Stats s;
  return s;
}

void resetStats() { stats() = Stats{}; }

}  // namespace eng::render
