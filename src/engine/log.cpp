#include "engine/log.h"

#include <cstdio>
#include <mutex>
#include <vector>

namespace eng::log {
namespace {
struct State {
  std::mutex mutex;  // SDK stand-ins log from worker threads
  // Sinks run one at a time under their own lock, and removeSink waits for a running call,
  // so a sink (often a test's capture) is never called concurrently or after removal.
  std::recursive_mutex sinkMutex;
  Level level = Level::Info;
  FILE* file = nullptr;
  bool toStderr = true;
  int nextSink = 1;
  std::vector<std::pair<int, Sink>> sinks;
};
State& state() {
  static State s;
  return s;
}

void write(Level level, std::string_view text) {
  State& s = state();
  {
    std::lock_guard lock(s.mutex);
    const char* tag = level == Level::Info ? "[info] " : "[error] ";
    if (level >= s.level) {
      if (s.toStderr) std::fprintf(stderr, "%s%.*s\n", tag, int(text.size()), text.data());
      if (s.file) {
        std::fprintf(s.file, "%s%.*s\n", tag, int(text.size()), text.data());
        std::fflush(s.file);
      }
    }
  }
  std::lock_guard sinkLock(s.sinkMutex);
  if (s.sinks.empty()) return;
  auto sinks = s.sinks;  // a sink may add or remove sinks
  for (auto& [id, sink] : sinks) sink(level, text);
}
}  // namespace

void info(std::string_view text) { write(Level::Info, text); }
void error(std::string_view text) { write(Level::Error, text); }

void setLevel(Level level) {
  std::lock_guard lock(state().mutex);
  state().level = level;
}

void openFile(const std::string& path) {
  closeFile();
  std::lock_guard lock(state().mutex);
  if (!path.empty()) state().file = std::fopen(path.c_str(), "a");
}

void closeFile() {
  std::lock_guard lock(state().mutex);
  if (state().file) std::fclose(state().file);
  state().file = nullptr;
}

void setStderr(bool on) {
  std::lock_guard lock(state().mutex);
  state().toStderr = on;
}

int addSink(Sink sink) {
  std::lock_guard lock(state().sinkMutex);
  int id = state().nextSink++;
  state().sinks.emplace_back(id, std::move(sink));
  return id;
}

void removeSink(int id) {
  std::lock_guard lock(state().sinkMutex);
  auto& v = state().sinks;
  std::erase_if(v, [id](auto& p) { return p.first == id; });
}

}  // namespace eng::log
