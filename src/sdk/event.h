// A notification with any number of subscribers, raised and subscribed to on the main
// thread (eng::assertMainThread). Handlers run on the
// raising thread over a snapshot of the list, so a handler may subscribe, unsubscribe or
// raise again.
#pragma once
#include <functional>
#include <utility>
#include <vector>

#include "engine/threads.h"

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
    eng::assertMainThread("sdk::Event::add");
    handlers_.emplace_back(next_, std::move(h));
    return next_++;
  }
  void remove(int id) {
    eng::assertMainThread("sdk::Event::remove");
    std::erase_if(handlers_, [id](const auto& p) { return p.first == id; });
  }
  void clear() {
    eng::assertMainThread("sdk::Event::clear");
    handlers_.clear();
  }
  bool empty() const {
    eng::assertMainThread("sdk::Event::empty");
    return handlers_.empty();
  }
  void operator()(Args... args) const {
    eng::assertMainThread("sdk::Event::raise");
    std::vector<std::pair<int, Handler>> snapshot = handlers_;
    for (auto& [id, h] : snapshot)
      if (h) h(args...);
  }

 private:
  std::vector<std::pair<int, Handler>> handlers_;
  int next_ = 1;
};

}  // namespace sdk
