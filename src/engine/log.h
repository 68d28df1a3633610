// Log lines "[info] text" / "[error] text" to stderr and to a file. The file is kept
// under a size cap: when a line would pass it, the file becomes "<path>.1" (replacing
// the previous one) and a new file starts.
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
inline constexpr long kDefaultFileCap = 1 << 20;  // bytes
// Appends every line to this file as well (empty path: none).
void openFile(const std::string& path, long capBytes = kDefaultFileCap);
void closeFile();
// Silences stderr (tests keep their output readable).
void setStderr(bool on);
bool stderrEnabled();
// Observers see every line, whatever the level (tests, the scene dump).
using Sink = std::function<void(Level, std::string_view)>;
int addSink(Sink sink);
void removeSink(int id);

}  // namespace eng::log
