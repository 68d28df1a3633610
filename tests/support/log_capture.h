// Collects the log lines written while it lives (every level, whatever the log level).
#pragma once
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/log.h"

namespace testing_support {

// Registers a log sink on construction and removes it on destruction, keeping the lines received
// in between as level and text pairs. The sink and the readers share one mutex, so another thread
// may log while a test reads. Queries work on copies taken under the lock, so a line logged during
// a query shows up only in a later one.
class LogCapture {
 public:
  LogCapture() : id_(eng::log::addSink([this](eng::log::Level l, std::string_view t) {
                   std::lock_guard lock(mutex_);
                   lines_.emplace_back(l, std::string(t));
                 })) {}
  ~LogCapture() { eng::log::removeSink(id_); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<std::pair<eng::log::Level, std::string>> lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
  }
  std::vector<std::string> errors() const { return of(eng::log::Level::Error); }
  std::vector<std::string> infos() const { return of(eng::log::Level::Info); }
  // True when some line of that level contains the text.
  bool has(eng::log::Level level, std::string_view text) const {
    for (auto& l : of(level))
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
  bool hasError(std::string_view text) const { return has(eng::log::Level::Error, text); }
  // Error lines that contain the text.
  int count(std::string_view text) const {
    int n = 0;
    // A line adds one however often the text occurs in it: "disk disk" counts 1 for "disk".
    for (auto& l : errors()) n += l.find(text) != std::string::npos;
    return n;
  }
  void clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
  }

 private:
  // Takes the mutex itself, which is not recursive, so a caller must not already hold it.
  std::vector<std::string> of(eng::log::Level level) const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (auto& [l, t] : lines_)
      if (l == level) out.push_back(t);
    return out;
  }
  mutable std::mutex mutex_;
  std::vector<std::pair<eng::log::Level, std::string>> lines_;
  // Declared last so that the mutex and the list exist before the constructor registers the sink.
  int id_;
};

}  // namespace testing_support
