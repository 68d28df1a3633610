/*
 * Keeps one atomic process-wide flag, so threads may share it.
 */
#include "engine/motion.h"

#include <atomic>

namespace eng::motion {
namespace {
std::atomic<bool> reduced_{false};
}
void setReduced(bool on) { reduced_ = on; }
bool reduced() { return reduced_; }
}  // namespace eng::motion
