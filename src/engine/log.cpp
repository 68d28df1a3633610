#include "engine/log.h"

#include "engine/files.h"
#include "engine/runtime.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <string>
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
  std::string path;
  long cap = kDefaultFileCap;
  long size = 0;  // bytes in the file now
  bool toStderr = true;
  int nextSink = 1;
  std::vector<std::pair<int, Sink>> sinks;
  ~State() {
    if (file) std::fclose(file);
  }
};
State& state() { return runtime().get<State>(); }

// The log file through openOutput (never waits on a FIFO, refuses what is not a file).
FILE* openLogFile(const std::string& path, Output mode, std::string& why) {
  int fd = openOutput(path, mode, &why);
  if (fd < 0) return nullptr;
  FILE* f = ::fdopen(fd, "a");
  if (!f) {
    why = "cannot be opened";
    ::close(fd);
  }
  return f;
}

// Caller holds the state lock. The full file moves to "<path>.1"; a line longer than
// the cap still goes into a file of its own.
void rotateFor(State& s, long lineBytes) {
  if (s.size == 0 || s.size + lineBytes <= s.cap) return;
  std::fclose(s.file);
  std::string previous = s.path + ".1";
  std::rename(s.path.c_str(), previous.c_str());
  std::string why;
  s.file = openLogFile(s.path, Output::Replace, why);
  s.size = 0;
  // The lock is held: straight to stderr, once (the file stays off).
  if (!s.file && s.toStderr)
    std::fprintf(stderr, "[error] log: %s %s; logging to stderr only\n", printable(s.path).c_str(), why.c_str());
}

void write(Level level, std::string_view text) {
  State& s = state();
  {
    std::lock_guard lock(s.mutex);
    const char* tag = level == Level::Info ? "[info] " : "[error] ";
    if (level >= s.level) {
      if (s.toStderr) std::fprintf(stderr, "%s%.*s\n", tag, int(text.size()), text.data());
      if (s.file) {
        long bytes = long(std::char_traits<char>::length(tag) + text.size() + 1);
        rotateFor(s, bytes);
        if (s.file) {
          std::fprintf(s.file, "%s%.*s\n", tag, int(text.size()), text.data());
          std::fflush(s.file);
          s.size += bytes;
        }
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

void openFile(const std::string& path, long capBytes) {
  closeFile();
  State& s = state();
  std::string why;
  {
    std::lock_guard lock(s.mutex);
    if (path.empty()) return;
    s.file = openLogFile(path, Output::Append, why);
    s.path = path;
    s.cap = capBytes > 0 ? capBytes : kDefaultFileCap;
    s.size = 0;
    if (s.file && std::fseek(s.file, 0, SEEK_END) == 0) s.size = std::max(0L, std::ftell(s.file));
    if (s.file) return;
  }
  error("log: " + printable(path) + " " + why + "; logging to stderr only");
}

void closeFile() {
  std::lock_guard lock(state().mutex);
  if (state().file) std::fclose(state().file);
  state().file = nullptr;
  state().size = 0;
}

void setStderr(bool on) {
  std::lock_guard lock(state().mutex);
  state().toStderr = on;
}

bool stderrEnabled() {
  std::lock_guard lock(state().mutex);
  return state().toStderr;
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
