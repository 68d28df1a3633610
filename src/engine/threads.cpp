#include "engine/threads.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "engine/log.h"

namespace eng {
namespace {
// Dynamic initialisation runs on the main thread before main(); a check in another file's
// initialiser before this one (the id still "no thread") is on that thread too.
const std::thread::id g_mainThread = std::this_thread::get_id();
std::atomic<bool> g_fatal{false};
}  // namespace

bool onMainThread() {
  return g_mainThread == std::thread::id() || std::this_thread::get_id() == g_mainThread;
}

void assertMainThread(const char* what) {
  if (onMainThread()) return;
  if (g_fatal.load()) {
    std::fprintf(stderr, "%s: called off the main thread\n", what);
    std::abort();
  }
  // The failure path only: the set of reported names is shared by every thread that fails.
  static std::mutex mutex;
  static std::set<std::string> reported;
  {
    std::lock_guard lock(mutex);
    if (!reported.insert(what).second) return;
  }
  log::error(std::string(what) + ": called off the main thread");
}

void setThreadChecksFatal(bool fatal) { g_fatal.store(fatal); }

}  // namespace eng
