#include "engine/threads.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "engine/log.h"
#include "engine/runtime.h"

namespace eng {
namespace {
// Dynamic initialisation runs on the main thread before main(); a check in another file's
// initialiser before this one (the id still "no thread") is on that thread too.
const std::thread::id g_mainThread = std::this_thread::get_id();

struct Checks {
  std::atomic<bool> fatal{false};
  std::mutex mutex;  // the failure path only: every failing thread shares the names
  std::set<std::string> reported;
};
}  // namespace

bool onMainThread() {
  return g_mainThread == std::thread::id() || std::this_thread::get_id() == g_mainThread;
}

void assertMainThread(const char* what) {
  if (onMainThread()) return;
  Runtime* rt = Runtime::currentOrNull();
  if (!rt || rt->get<Checks>().fatal.load()) {  // a thread with no runtime is a fault in itself
    std::fprintf(stderr, "%s: called off the main thread\n", what);
    if (rt) std::abort();
    return;
  }
  Checks& c = rt->get<Checks>();
  {
    std::lock_guard lock(c.mutex);
    if (!c.reported.insert(what).second) return;
  }
  log::error(std::string(what) + ": called off the main thread");
}

void setThreadChecksFatal(bool fatal) { runtime().get<Checks>().fatal.store(fatal); }

}  // namespace eng
