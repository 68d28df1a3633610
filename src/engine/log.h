// Log lines "[info] text" / "[error] text" to stderr and to a file.
#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace eng::log {

enum class Level { Info, Error };

void info(std::string_view text);
void error(std::string_view text);

// Lowest level written; Error hides info lines.
void setLevel(Level level);
// Appends every line to this file as well (empty path: none).
void openFile(const std::string& path);
void closeFile();
// Silences stderr (tests keep their output readable).
void setStderr(bool on);
// Observers see every line, whatever the level (tests, the scene dump).
using Sink = std::function<void(Level, std::string_view)>;
int addSink(Sink sink);
void removeSink(int id);

}  // namespace eng::log
