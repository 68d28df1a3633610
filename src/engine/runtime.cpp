#include "engine/runtime.h"

#include <cstdio>
#include <cstdlib>

#include "engine/log.h"

namespace eng {
namespace {
thread_local Runtime* t_current = nullptr;
std::atomic<size_t> g_slotIds{0};  // one id per state type, handed out on first use
}  // namespace

Runtime::Runtime() : previous_(t_current) {
  t_current = this;
  // The log's state first, so it goes last: every other state may log as it goes.
  log::setLevel(log::Level::Info);
}

Runtime::~Runtime() {
  t_current = this;  // a state's destructor may still log or reach another state
  for (;;) {
    std::pair<size_t, Destroyer> last;
    {
      std::lock_guard lock(mutex_);
      if (made_.empty()) break;
      last = made_.back();
      made_.pop_back();
    }
    void* p = slots_[last.first].exchange(nullptr, std::memory_order_acq_rel);
    if (p) last.second(p);
  }
  t_current = previous_;
}

Runtime& Runtime::current() {
  if (!t_current) {
    std::fputs("clawhatch: no runtime on this thread (make an eng::Runtime, or bind one on a worker)\n", stderr);
    std::abort();
  }
  return *t_current;
}

Runtime* Runtime::currentOrNull() { return t_current; }

Runtime::Bind::Bind(Runtime& r) : Bind(&r) {}
Runtime::Bind::Bind(Runtime* r) : previous_(t_current) { t_current = r; }
Runtime::Bind::~Bind() { t_current = previous_; }

size_t Runtime::nextSlotId() {
  size_t id = g_slotIds.fetch_add(1);
  if (id >= kMaxSlots) {  // in every build: past the end is someone else's slot
    std::fputs("clawhatch: more state types than eng::Runtime::kMaxSlots; raise it\n", stderr);
    std::abort();
  }
  return id;
}

void* Runtime::make(size_t id, Maker maker, Destroyer destroyer) {
  std::lock_guard lock(mutex_);
  void* p = slots_[id].load(std::memory_order_acquire);
  if (p) return p;
  p = maker();
  made_.emplace_back(id, destroyer);
  slots_[id].store(p, std::memory_order_release);
  return p;
}

}  // namespace eng
