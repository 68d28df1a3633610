// Whole-file reads shared by the loaders.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace eng {

// The most a text file the game reads may hold: scripts, the --ads file, configuration,
// scenes, prefabs, sound recipes (the largest shipped scene is about 330 KB).
constexpr size_t kMaxTextFileBytes = size_t(8) << 20;
// The most a sprite file (SVG or PNG) may hold.
constexpr size_t kMaxSpriteFileBytes = size_t(4) << 20;

// The reason readFile gives for a path where nothing is.
constexpr const char* kNoSuchFile = "cannot be read (no such file)";

// The bytes of a regular file of at most limit bytes; false when it cannot be read, with
// why set to the reason ("is a directory, not a file", "is not a regular file (a FIFO)",
// "is larger than the 8 MB limit", "cannot be read (...)"). Never blocks on a FIFO or a
// device: the kind is checked on the opened file before anything is read.
bool readFile(const std::string& path, std::string& out, std::string* why = nullptr,
              size_t limit = kMaxTextFileBytes);

// Writes bytes to path whole or not at all: into a temporary file beside it, renamed over
// path once every byte is written. Something other than a regular file at path (a device,
// FIFO, socket or directory) is refused, untouched. False with why (the system's reason,
// "No space left on device", or what path is) when it fails; no partial file is left.
bool writeFile(const std::string& path, std::string_view bytes, std::string* why = nullptr);

// How openOutput treats what is already at the path.
enum class Output {
  Append,   // a regular file is written on at its end
  Replace,  // a regular file is emptied first
  New,      // nothing may be there yet (a temporary name): not even a link
};
// A file the game writes, opened without blocking: a new one is made (0644), an existing one
// must be a regular file: a FIFO, device, socket or directory is refused before any byte is
// written, never waited on. The descriptor (blocking again), or -1 with why ("is not a
// regular file (a FIFO)", "is a directory, not a file", "cannot be opened (...)").
int openOutput(const std::string& path, Output mode, std::string* why = nullptr);
// Appends bytes to path (openOutput with Append), every byte or false with why.
bool appendFile(const std::string& path, std::string_view bytes, std::string* why = nullptr);

// A name as it may be printed in one log line: control characters, NUL and bytes that are
// not UTF-8 become escapes (\n, \x00).
std::string printable(std::string_view name);

}  // namespace eng
