// The preferences store: a persistent key → int/string map in SQLite.
//
// Every write is committed when it is made, so killing the process at any
// moment loses nothing already written. A damaged store file is moved aside
// and replaced by an empty one; a store that cannot be used at all falls
// back to memory. Errors are logged, never thrown.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace eng {

class Prefs {
 public:
  Prefs();  // starts as an empty in-memory store
  ~Prefs();
  Prefs(const Prefs&) = delete;
  Prefs& operator=(const Prefs&) = delete;

  // Opens or creates the store at path (":memory:" or empty: in-memory).
  // A damaged file is renamed "<path>.damaged-YYYYMMDD-HHMMSS[-N]".
  void open(const std::string& path);
  void close();

  // A missing key, or one holding the other kind of value, reads fallback
  // (the latter with an error line).
  int getInt(std::string_view key, int fallback = 0) const;
  std::string getString(std::string_view key, std::string_view fallback = "") const;
  bool hasKey(std::string_view key) const;
  // The value as text whatever its kind; nullopt when missing.
  std::optional<std::string> text(std::string_view key) const;

  // Writes return false (after an error line) when the store refused them.
  bool setInt(std::string_view key, int value);
  bool setString(std::string_view key, std::string_view value);
  bool deleteKey(std::string_view key);
  bool deleteAll();
  // Checkpoints the write-ahead log into the main file. Writes are durable
  // without it; this only folds them in.
  bool flush();

  // Every key with its value as text, sorted by key (bytewise).
  std::vector<std::pair<std::string, std::string>> list() const;

  // The path asked for in open() (":memory:" for an in-memory store).
  const std::string& path() const;
  // False when in memory, by request or because the file could not be used.
  bool persistent() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The process-wide store the game's components use; in-memory until the
// app opens the save file.
Prefs& prefs();

}  // namespace eng
