// A notification with any number of subscribers, safe to raise and subscribe from any thread.
// Handlers run on the raising thread, outside the lock, over a snapshot of the list, so a
// handler may subscribe, unsubscribe or raise again without deadlocking.
#pragma once
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace sdk {

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  // Returns an id for remove().
  int add(Handler h) {
    std::lock_guard lock(mutex_);
    handlers_.emplace_back(next_, std::move(h));
    return next_++;
  }
  void remove(int id) {
    std::lock_guard lock(mutex_);
    std::erase_if(handlers_, [id](const auto& p) { return p.first == id; });
  }
  void clear() {
    std::lock_guard lock(mutex_);
    handlers_.clear();
  }
  bool empty() const {
    std::lock_guard lock(mutex_);
    return handlers_.empty();
  }
  void operator()(Args... args) const {
    std::vector<std::pair<int, Handler>> snapshot;
    {
      std::lock_guard lock(mutex_);
      snapshot = handlers_;
    }
    for (auto& [id, h] : snapshot)
      if (h) h(args...);
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::pair<int, Handler>> handlers_;
  int next_ = 1;
};

}  // namespace sdk
