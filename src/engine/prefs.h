// The preferences store: a persistent key → int/string map in SQLite.
//
// What the run reads is held in memory over the store: each key is read from
// the file once, and every value set in this run reads back as set, whether or
// not the file took it. Every write is committed when it is made, so killing
// the process at any moment loses nothing already written; a write the file
// refuses for the moment (a full disk, an I/O error, a lock held by another
// program) is kept and committed with the next write that succeeds, by
// retry(), by flush() or at close. No call made during play waits for a lock.
// A damaged store file is moved aside
// and replaced by an empty one; a file (or folder) that cannot be written,
// a full disk or a store locked by another program at open is read into
// memory, so the saved values still show while new ones are kept for the run
// only; a store that cannot be used at all falls back to an
// empty memory store. Errors are logged, never thrown; each refused write
// reason and each odd stored value is logged once.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace eng {

// The valid values of an int key, both ends included. A stored value outside reads as
// the nearest end, or as outside when that is given (a flag that is not 1 is unset).
struct IntRange {
  int min;
  int max;
  std::optional<int> outside = std::nullopt;
};

class Prefs {
 public:
  enum class Access {
    ReadWrite,  // creates a missing store and moves a damaged one aside
    ReadOnly,   // never creates, changes or moves the file: damage is only reported
  };

  Prefs();  // starts as an empty in-memory store
  ~Prefs();
  Prefs(const Prefs&) = delete;
  Prefs& operator=(const Prefs&) = delete;

  // Opens or creates the store at path (":memory:" or empty: in-memory).
  // A damaged file is renamed "<path>.damaged-YYYYMMDD-HHMMSS[-N]".
  // With ReadOnly access, or when the file or its folder cannot be written,
  // the file's values are read into memory and writes are refused.
  void open(const std::string& path, Access access = Access::ReadWrite);
  void close();

  // A missing key, or one holding the other kind of value, reads fallback
  // (the latter with an error line). An int outside the range the range
  // table gives for its key reads as the nearest end of that range.
  int getInt(std::string_view key, int fallback = 0) const;
  std::string getString(std::string_view key, std::string_view fallback = "") const;
  bool hasKey(std::string_view key) const;
  // The value as text whatever its kind; nullopt when missing.
  std::optional<std::string> text(std::string_view key) const;

  // Writes return false when they did not reach the file: the first refusal
  // for each reason is logged and the first of the run passed to the refusal
  // listener. The value reads back as written either way.
  bool setInt(std::string_view key, int value);
  bool setString(std::string_view key, std::string_view value);
  bool deleteKey(std::string_view key);
  bool deleteAll();
  // Commits kept changes, at most once a second, without waiting; called every frame.
  void retry();
  // True while changes the file refused are kept.
  bool pending() const;
  // Commits kept changes and checkpoints the write-ahead log into the main file.
  // Writes are durable without it; this only folds them in.
  bool flush();

  // Every key with its value as text, sorted by key (bytewise).
  std::vector<std::pair<std::string, std::string>> list() const;

  // A stored value of either kind.
  using Value = std::variant<int, std::string>;
  using Entries = std::vector<std::pair<std::string, Value>>;
  // Every key with its value as stored, sorted by key (bytewise); a row that is neither a
  // 32-bit int nor text is left out. Ints are not range-checked.
  Entries values() const;
  // Makes the store hold exactly entries, in one transaction: "" when the file took it,
  // else the reason, and then nothing changed, in the file or in what the run reads.
  // Changes the file refused before are dropped with the old values they would replace.
  std::string replaceAll(const Entries& entries);

  // The path asked for in open() (":memory:" for an in-memory store).
  const std::string& path() const;
  // True when the values were read from the file (even one that cannot be written).
  bool persistent() const;
  // Why writes do not reach the file ("" while they do, or for a memory store by request).
  std::string unsavedReason() const;

  // Looks up the valid range of an int key; nullopt for keys without one.
  using RangeTable = std::function<std::optional<IntRange>(std::string_view key)>;
  void setRanges(RangeTable table);
  // Called (outside the store's lock) with the reason of the first refused write of a run.
  using RefusalListener = std::function<void(const std::string& reason)>;
  void setRefusalListener(RefusalListener listener);
  // Called (outside the store's lock) after each commit that reached the file, such as
  // to copy the file to where it persists (the browser's IndexedDB).
  using CommitHook = std::function<void()>;
  void setCommitHook(CommitHook hook);

 private:
  struct Notes;
  void notify(const Notes& notes);
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The process-wide store the game's components use; in-memory until the
// app opens the save file.
Prefs& prefs();

}  // namespace eng
