/*
 * Keeps the reduced-motion switch in the runtime as an atomic, so threads can read and set it
 * without a lock.
 */
#include "engine/motion.h"

#include <atomic>

#include "engine/runtime.h"

namespace eng::motion {
namespace {
struct Setting {
  std::atomic<bool> reduced{false};
};
std::atomic<bool>& reduced_() { return runtime().get<Setting>().reduced; }
}  // namespace
void setReduced(bool on) { reduced_() = on; }
bool reduced() { return reduced_(); }
}  // namespace eng::motion
