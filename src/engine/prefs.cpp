// The preferences store over SQLite.
//
//   Durability ... WAL journal, synchronous=NORMAL, autocommit per write
//   Opening ...... health check (open, integrity, schema), move aside,
//                  read-only copy, fallback
//   Statements ... prepared once per connection, bound parameters only
//   Values ....... what the run reads: each key read from the store once, and
//                  every value set in this run, held in memory over the store
//   Kept changes . a write the file refuses (disk full, I/O error, locked) is
//                  kept and committed with the next write that succeeds, by
//                  retry() once a second, or at close
//   API .......... reads, writes, list
//
// No wait on a frame: the store's connection has no busy timeout while the game
// runs (a write lock held by another program refuses the write at once and it
// is kept); opening and closing may wait a little.
//
// Why synchronous=NORMAL is enough: in WAL mode a commit is a write() into
// the -wal file before sqlite3_step returns, so the data sits in the OS page
// cache and survives a kill of the process; only the fsync that FULL adds
// (power loss, out of scope) is skipped. That keeps a burst of writes, such
// as clearing a machine's collection, free of per-write disk syncs.
#include "engine/prefs.h"

#include "engine/runtime.h"

#include <sqlite3.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <climits>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <system_error>

#include "engine/log.h"
#include "engine/runtime.h"

namespace eng {
namespace fs = std::filesystem;

namespace {

constexpr const char* kMemory = ":memory:";
constexpr int kOpenBusyMs = 200;   // opening may wait for another program's lock this long
constexpr int kReadBusyMs = 10;    // a first read of a key, on a frame
constexpr int kCloseBusyMs = 1000; // the last try of kept changes, at close
constexpr auto kRetryEvery = std::chrono::seconds(1);
enum Kind : int { KindInt = 1, KindText = 2 };

constexpr const char* kCreateTable =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, "
    "int_value INTEGER, text_value TEXT)";
constexpr const char* kCopyRow = "INSERT INTO prefs(key, kind, int_value, text_value) VALUES(?1, ?2, ?3, ?4)";
constexpr const char* kColumns[] = {"key", "kind", "int_value", "text_value"};

std::string quoted(std::string_view key) {
  std::string out(1, '"');  // appended piecewise: GCC 12 misreports "lit" + string under -O2
  out.append(key);
  out += '"';
  return out;
}

// Messages from SQLite may span lines (integrity reports do); the log takes one.
std::string oneLine(std::string text) {
  std::string out;
  for (char c : text) {
    if (c == '\n' || c == '\r') {
      if (!out.empty() && !out.ends_with("; ")) out += "; ";
    } else {
      out += c;
    }
  }
  while (!out.empty() && (out.back() == ' ' || out.back() == ';')) out.pop_back();
  return out;
}

bool exists(const std::string& p) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(p, ec));
}

fs::path folderOf(const std::string& path) {
  fs::path dir = fs::path(path).parent_path();
  return dir.empty() ? fs::path(".") : dir;
}

// Whether this process may write the store: the file (when there is one) and its folder,
// which holds the journal files. Root passes whatever the modes say, as SQLite would.
bool mayWrite(const std::string& path) {
  if (::access(folderOf(path).c_str(), W_OK) != 0) return false;
  return !exists(path) || ::access(path.c_str(), W_OK) == 0;
}

std::string whyUnwritable(const std::string& path) {
  if (::access(folderOf(path).c_str(), W_OK) != 0) return "the save folder is read-only";
  if (exists(path) && ::access(path.c_str(), W_OK) != 0) return "the save file is read-only";
  return "the save file cannot be written";
}

// The reason a call failed, in words the player's notice can show.
std::string reasonFor(sqlite3* db, int rc, const std::string& path) {
  const int err = db ? sqlite3_system_errno(db) : 0;
  switch (rc & 0xff) {
    case SQLITE_FULL:
      return "the disk is full";
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return "the save is in use by another program";
    case SQLITE_READONLY:
      return whyUnwritable(path);
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
      if (err == ENOSPC) return "the disk is full";
      if (err == EDQUOT) return "the disk quota is used up";
      if (err == EROFS) return "the disk is read-only";
      if (err != 0) return "a disk error (" + std::error_code(err, std::generic_category()).message() + ")";
      break;
    default:
      break;
  }
  return oneLine(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
}

// Runs a statement and returns its first column of the first row ("" when none).
int firstText(sqlite3* db, const char* sql, std::string& out) {
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
  out.clear();
  if (rc == SQLITE_OK) {
    rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
      if (const unsigned char* t = sqlite3_column_text(st, 0)) out = reinterpret_cast<const char*>(t);
      rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
      rc = SQLITE_OK;
    }
  }
  sqlite3_finalize(st);
  return rc;
}

// The outcome of trying a file as the store.
struct Attempt {
  enum Result { Ok, Damaged, Unavailable } result = Unavailable;
  std::string reason;
  sqlite3* db = nullptr;
  bool readOnly = false;  // opened, but SQLite will not write it
};

Attempt fail(Attempt::Result r, std::string reason, sqlite3* db) {
  sqlite3_close_v2(db);
  return {r, oneLine(std::move(reason)), nullptr, false};
}

bool damageCode(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// A call that failed: damage when SQLite says the file is not a sound store, else the
// reason the store cannot be used now.
Attempt failed(sqlite3* db, int rc, const std::string& path) {
  if (damageCode(rc)) return fail(Attempt::Damaged, sqlite3_errstr(rc), db);
  return fail(Attempt::Unavailable, reasonFor(db, rc, path), db);
}

// How a file is opened: for writing (the normal case), as a plain reader, or as
// a file nothing can change (a read-only folder, where a reader of a WAL store
// could not create its -shm file).
enum class Via { ReadWrite, ReadOnly, Immutable };

// The prefs table with exactly our columns, or no table at all in an empty database
// (which a writer then creates).
Attempt checkSchema(sqlite3* db, Via via, const std::string& path) {
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db, "PRAGMA table_info(prefs)", -1, &st, nullptr);
  std::vector<std::string> names;
  if (rc == SQLITE_OK)
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
      names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
  sqlite3_finalize(st);
  if (rc != SQLITE_DONE)
    return failed(db, rc, path);
  if (!names.empty()) {
    bool same = names.size() == std::size(kColumns);
    for (size_t i = 0; same && i < names.size(); ++i) same = names[i] == kColumns[i];
    if (!same) return fail(Attempt::Damaged, "unexpected prefs table layout", db);
    return {Attempt::Ok, {}, db};
  }
  std::string count;
  rc = firstText(db, "SELECT count(*) FROM sqlite_schema", count);
  if (rc != SQLITE_OK) return failed(db, rc, path);
  if (count != "0") return fail(Attempt::Damaged, "a database without a prefs table", db);
  if (via != Via::ReadWrite) return {Attempt::Ok, {}, db};  // empty: nothing to read
  // A new (or zero-length) file: WAL first, so the header records it. Made without syncing
  // the disk (a store that holds nothing yet loses nothing in a crash; a torn one is moved
  // aside as damaged on the next start); the caller sets the store's own sync level after.
  sqlite3_exec(db, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
  sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
  rc = sqlite3_exec(db, kCreateTable, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return failed(db, rc, path);
  return {Attempt::Ok, {}, db};
}

// A read-only URI for path: absolute, with every byte outside a safe set escaped.
std::string readOnlyUri(const std::string& path, Via via) {
  std::error_code ec;
  fs::path abs = fs::absolute(path, ec);
  std::string p = ec ? path : abs.string();
  std::string out = "file://";
  for (unsigned char c : p) {
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' ||
                 c == '-' || c == '_' || c == '.' || c == '~';
    if (plain) {
      out += char(c);
    } else {
      char esc[4];
      std::snprintf(esc, sizeof esc, "%%%02X", c);
      out += esc;
    }
  }
  out += via == Via::Immutable ? "?mode=ro&immutable=1" : "?mode=ro";
  return out;
}

Attempt attach(const std::string& path, Via via) {
  sqlite3* db = nullptr;
  int rc = via == Via::ReadWrite
               ? sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
               : sqlite3_open_v2(readOnlyUri(path, via).c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
  if (rc != SQLITE_OK) {
    std::error_code ec;
    // Something that is not a file (a directory, say) sits where the store belongs.
    bool inTheWay = fs::exists(fs::symlink_status(path, ec)) && !fs::is_regular_file(path, ec);
    if (inTheWay) return fail(Attempt::Damaged, "not a file", db);
    return failed(db, rc, path);
  }
  sqlite3_busy_timeout(db, kOpenBusyMs);
  std::string verdict;
  rc = firstText(db, "PRAGMA integrity_check(1)", verdict);
  if (rc != SQLITE_OK) return failed(db, rc, path);
  if (verdict != "ok") return fail(Attempt::Damaged, "integrity check: " + verdict, db);
  Attempt a = checkSchema(db, via, path);
  if (a.result != Attempt::Ok) return a;
  a.readOnly = via != Via::ReadWrite || sqlite3_db_readonly(db, "main") == 1;
  if (a.readOnly) return a;
  std::string mode;
  firstText(db, "PRAGMA journal_mode=WAL", mode);
  sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
  if (mode != "wal") log::error("prefs store " + path + " could not switch to WAL (journal mode " + mode + ")");
  return a;
}

// Opens a file that will only be read. A reader of a WAL store needs its -shm file,
// and one it created in a read-only store would keep a later writer out, so a store
// nobody can write is opened immutable unless a -wal with changes must be read. So is one
// with no -wal, -shm or -journal beside it: no other program has it open (a WAL connection
// keeps the first two while it lives), and a plain reader would leave them behind.
Attempt attachForReading(const std::string& path) {
  std::error_code ec;
  std::string wal = path + "-wal";
  bool walHasData = exists(wal) && fs::file_size(wal, ec) > 0 && !ec;
  bool nobodyOpen = !exists(wal) && !exists(path + "-shm") && !exists(path + "-journal");
  if ((!mayWrite(path) || nobodyOpen) && !walHasData) return attach(path, Via::Immutable);
  Attempt a = attach(path, Via::ReadOnly);
  if (a.result != Attempt::Unavailable) return a;
  // Not even a reader can start (a full disk has no room for the -shm file, or another
  // program holds the file exclusively): read the main file as it stands.
  a = attach(path, Via::Immutable);
  if (a.result == Attempt::Ok && walHasData)
    log::error("prefs store " + path + ": its -wal file cannot be read here; the latest changes may be missing");
  return a;
}

std::string timestamp() {
  std::time_t t = std::time(nullptr);
  std::tm lt{};
  localtime_r(&t, &lt);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &lt);
  return buf;
}

// Renames the store (and its journal files, which belong to it) out of the
// way. Returns the new name, or "" when it could not be moved.
std::string moveAside(const std::string& path) {
  std::string base = path + ".damaged-" + timestamp();
  std::string target = base;
  for (int n = 1; exists(target) && n < 1000; ++n) target = base + "-" + std::to_string(n);
  std::error_code ec;
  fs::rename(path, target, ec);
  if (ec) return {};
  // A stale -wal left beside a new store would be replayed into it.
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    std::string companion = path + suffix;
    if (!exists(companion)) continue;
    fs::rename(companion, target + suffix, ec);
    if (ec) fs::remove(companion, ec);
  }
  return target;
}

}  // namespace

// ------------------------------------------------------------------ rows

namespace {

struct Row {
  int kind = 0;
  int intType = SQLITE_NULL;
  long long intValue = 0;
  int textType = SQLITE_NULL;
  std::string textValue;

  static Row ofInt(int v) { return {KindInt, SQLITE_INTEGER, v, SQLITE_NULL, {}}; }
  static Row ofText(std::string_view v) { return {KindText, SQLITE_NULL, 0, SQLITE_TEXT, std::string(v)}; }
  bool isInt() const { return kind == KindInt && intType == SQLITE_INTEGER && intValue >= INT_MIN && intValue <= INT_MAX; }
  bool isText() const { return kind == KindText && textType == SQLITE_TEXT; }
  std::string asText() const {
    if (isInt() || (intType == SQLITE_INTEGER && textType == SQLITE_NULL)) return std::to_string(intValue);
    return textValue;
  }
};

Row readRow(sqlite3_stmt* st, int first) {
  Row r;
  r.kind = sqlite3_column_int(st, first);
  r.intType = sqlite3_column_type(st, first + 1);
  r.intValue = sqlite3_column_int64(st, first + 1);
  r.textType = sqlite3_column_type(st, first + 2);
  if (const void* t = sqlite3_column_blob(st, first + 2))
    r.textValue.assign(static_cast<const char*>(t), size_t(sqlite3_column_bytes(st, first + 2)));
  return r;
}

void bindText(sqlite3_stmt* st, int index, std::string_view text) {
  // A null pointer would bind SQL NULL; an empty view must stay an empty string.
  sqlite3_bind_text(st, index, text.data() ? text.data() : "", int(text.size()), SQLITE_STATIC);
}

// Resets a cached statement when the call using it ends, whatever the path out.
struct Using {
  sqlite3_stmt* st;
  ~Using() {
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
  }
};

void reportOdd(std::string_view key, const Row& r, int wanted, const std::string& fallback) {
  const char* held = r.kind == wanted ? "a malformed value"
                     : r.kind == KindInt ? "an int"
                     : r.kind == KindText ? "text"
                                          : "a value of unknown kind";
  log::error("prefs: odd stored value under " + quoted(key) + " (" + held + " where " +
             (wanted == KindInt ? "an int" : "text") + " was expected); using " + fallback);
}

// Writing after close() happens in shutdown paths; it is reported, not fatal.
bool refuseClosed(const std::string& what) {
  log::error("prefs: store is closed; cannot " + what);
  return false;
}

}  // namespace

// ------------------------------------------------------------------ Impl

// What a call leaves for the listeners, which run after the lock is released.
struct Prefs::Notes {
  std::string refusal;     // the first refusal of the run, for the refusal listener
  bool committed = false;  // a commit reached the file, for the commit hook
};

struct Prefs::Impl {
  mutable std::mutex mutex;  // main thread only by contract; this makes a slip harmless
  sqlite3* db = nullptr;
  bool fileBacked = false;  // db is the store's file (not a memory copy): writes go to it
  std::string path = kMemory;
  bool persistent = false;
  // Set while writes cannot reach the file for the whole run: the reason, shown to the player.
  std::string unsaved;
  sqlite3_stmt* get = nullptr;
  sqlite3_stmt* put = nullptr;
  sqlite3_stmt* erase = nullptr;
  sqlite3_stmt* clear = nullptr;
  sqlite3_stmt* all = nullptr;

  // What the run reads: each key as read from the store (once), or as set in this run.
  struct Known {
    std::optional<Row> row;  // nullopt: missing
    bool written = false;
  };
  mutable std::map<std::string, Known, std::less<>> known;
  bool clearedAll = false;  // every key was deleted in this run: a key not known is missing
  // Changes the file has not taken yet (nullopt: delete), kept until a commit succeeds.
  std::map<std::string, std::optional<Row>, std::less<>> kept;
  bool keptClear = false;  // a delete of every key comes first
  std::string failing;     // why the last commit was refused; "" while commits succeed
  std::chrono::steady_clock::time_point lastTry;

  RangeTable ranges;
  RefusalListener listener;
  CommitHook commitHook;
  // What has been logged since the store opened, so a long run logs each once.
  mutable std::set<std::string> reportedKeys;
  mutable std::set<std::string> readErrors;
  std::set<std::string> refusalReasons;
  bool listenerCalled = false;

  bool prepare();
  void shut(Notes& notes);
  bool openMemory();
  void openFile(const std::string& file, Access access);
  bool copyFrom(sqlite3* source);
  bool hasKept() const { return keptClear || !kept.empty(); }
  const Known* lookup(std::string_view key) const;
  // Every key's row: the file's, with this run's changes over them.
  std::map<std::string, Row, std::less<>> rows() const;
  // Sets a key (nullopt: deletes it) for this run and saves it; false when it did not
  // reach the file.
  bool change(std::string_view key, std::optional<Row> row, const std::string& what, Notes& notes);
  bool changeAll(Notes& notes);
  // Commits every kept change in one transaction, waiting at most busyMs for a lock.
  bool commit(int busyMs, const std::string& what, Notes& notes);
  int store(const std::string& key, const std::optional<Row>& row);
  void refused(const std::string& what, const std::string& reason, Notes& notes);
  bool firstReport(std::string_view key) const { return reportedKeys.emplace(key).second; }
};

bool Prefs::Impl::prepare() {
  struct { sqlite3_stmt** st; const char* sql; } list[] = {
      {&get, "SELECT kind, int_value, text_value FROM prefs WHERE key = ?1"},
      {&put, "INSERT INTO prefs(key, kind, int_value, text_value) VALUES(?1, ?2, ?3, ?4) "
             "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, int_value = excluded.int_value, "
             "text_value = excluded.text_value"},
      {&erase, "DELETE FROM prefs WHERE key = ?1"},
      {&clear, "DELETE FROM prefs"},
      {&all, "SELECT key, kind, int_value, text_value FROM prefs ORDER BY key"},
  };
  for (auto& [st, sql] : list)
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, st, nullptr) != SQLITE_OK) return false;
  return true;
}

void Prefs::Impl::shut(Notes& notes) {
  if (fileBacked && hasKept()) {
    size_t count = kept.size() + (keptClear ? 1 : 0);
    if (!commit(kCloseBusyMs, "save the kept changes", notes))
      log::error("prefs: " + std::to_string(count) + " change(s) of this run could not be saved to " + path + ": " +
                 failing);
  }
  for (sqlite3_stmt** st : {&get, &put, &erase, &clear, &all}) {
    sqlite3_finalize(*st);
    *st = nullptr;
  }
  sqlite3_close_v2(db);  // the last connection folds the WAL in and removes it
  db = nullptr;
  fileBacked = false;
  persistent = false;
  unsaved.clear();
  known.clear();
  clearedAll = false;
  kept.clear();
  keptClear = false;
  failing.clear();
  reportedKeys.clear();
  readErrors.clear();
  refusalReasons.clear();
  listenerCalled = false;
}

bool Prefs::Impl::openMemory() {
  path = kMemory;
  if (sqlite3_open_v2(kMemory, &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK &&
      sqlite3_exec(db, kCreateTable, nullptr, nullptr, nullptr) == SQLITE_OK && prepare())
    return true;
  log::error(std::string("prefs: cannot create an in-memory store: ") + (db ? sqlite3_errmsg(db) : "out of memory"));
  Notes ignored;
  shut(ignored);
  return false;
}

// Copies every row of a checked store into this (memory) store. The rows go in as they
// are stored, odd ones included, so reads report them as they would from the file.
bool Prefs::Impl::copyFrom(sqlite3* source) {
  std::string tables;
  if (firstText(source, "SELECT count(*) FROM sqlite_schema", tables) != SQLITE_OK) return false;
  if (tables == "0") return true;  // an empty file holds no values
  sqlite3_stmt* read = nullptr;
  sqlite3_stmt* insert = nullptr;
  bool ok = sqlite3_prepare_v2(source, "SELECT key, kind, int_value, text_value FROM prefs", -1, &read, nullptr) ==
                SQLITE_OK &&
            sqlite3_prepare_v2(db, kCopyRow, -1, &insert, nullptr) == SQLITE_OK &&
            sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
  int rc = SQLITE_DONE;
  while (ok && (rc = sqlite3_step(read)) == SQLITE_ROW) {
    for (int i = 0; i < 4; ++i) sqlite3_bind_value(insert, i + 1, sqlite3_column_value(read, i));
    ok = sqlite3_step(insert) == SQLITE_DONE;
    sqlite3_reset(insert);
  }
  ok = ok && rc == SQLITE_DONE;
  sqlite3_exec(db, ok ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_finalize(read);
  sqlite3_finalize(insert);
  return ok;
}

void Prefs::Impl::openFile(const std::string& file, Access access) {
  const bool writer = access == Access::ReadWrite;
  Attempt a;
  bool reading = false;  // a.db is a reader whose rows are copied into memory
  if (writer && mayWrite(file)) {
    a = attach(file, Via::ReadWrite);
    if (a.result == Attempt::Ok && a.readOnly) {
      sqlite3_close_v2(a.db);  // SQLite would not write it after all: read it as a reader
      a = {Attempt::Unavailable, whyUnwritable(file), nullptr};
    }
  }
  const std::string writeProblem = a.result == Attempt::Unavailable ? a.reason : std::string();
  // A writer could not start for a reason of the moment (a full disk, a lock): a reader's
  // verdict of damage may come from that too, so nothing is moved aside on it.
  const bool trustDamage = writeProblem.empty() || !mayWrite(file);
  if (a.result == Attempt::Unavailable && exists(file)) {
    // A store this process cannot write still holds the player's progress: read it.
    Attempt r = attachForReading(file);
    if (r.result != Attempt::Unavailable || a.reason.empty()) a = r;
    reading = a.result == Attempt::Ok;
  }
  if (a.result == Attempt::Damaged && writer && !trustDamage) {
    log::error("prefs store " + file + " cannot be written (" + writeProblem + ") nor read (" + a.reason +
               "); left it as it is, preferences stay in memory for this run");
    if (openMemory()) {
      path = file;
      unsaved = writeProblem;
    }
    return;
  }
  if (a.result == Attempt::Damaged) {
    if (!writer) {
      log::error("prefs store " + file + " is damaged (" + a.reason + "); left it as it is");
      if (openMemory()) unsaved = "the store is damaged";
      return;
    }
    std::string moved = moveAside(file);
    if (!moved.empty()) {
      log::error("prefs store " + file + " is damaged (" + a.reason + "); moved it to " + moved +
                 " and started an empty store");
      a = attach(file, Via::ReadWrite);
      reading = false;
    } else {
      a.reason = "damaged (" + a.reason + ") and could not be moved aside";
    }
  }
  if (a.result == Attempt::Ok && reading) {
    sqlite3* source = a.db;
    bool copied = openMemory() && copyFrom(source);
    sqlite3_close_v2(source);
    if (copied) {
      path = file;
      persistent = true;
      if (writer) {
        unsaved = writeProblem.empty() ? whyUnwritable(file) : writeProblem;
        log::error("prefs store " + file + " cannot be written (" + unsaved +
                   "); its values are read, changes will not be saved");
      } else {
        unsaved = "the store was opened read-only";
      }
      return;
    }
    a.reason = db ? sqlite3_errmsg(db) : "out of memory";
    Notes ignored;
    shut(ignored);
  } else if (a.result == Attempt::Ok) {
    db = a.db;
    if (prepare()) {
      sqlite3_busy_timeout(db, 0);  // a lock held elsewhere refuses a write at once; it is kept
      path = file;
      persistent = true;
      fileBacked = true;
      return;
    }
    a.reason = sqlite3_errmsg(db);
    Notes ignored;
    shut(ignored);
  }
  if (a.reason.empty()) a.reason = exists(file) ? whyUnwritable(file) : "no such file";
  log::error("prefs store " + file + " cannot be used (" + a.reason + "); preferences stay in memory for this run");
  if (openMemory()) {
    path = file;
    unsaved = a.reason;
  }
}

void Prefs::Impl::refused(const std::string& what, const std::string& reason, Notes& notes) {
  if (refusalReasons.insert(reason).second)
    log::error("prefs: could not " + what + ": " + reason +
               (fileBacked ? "; kept, and saved once the store takes writes again"
                           : (unsaved.empty() ? "" : "; progress of this run is not saved")));
  if (!listenerCalled) {
    listenerCalled = true;
    notes.refusal = reason;
  }
}

const Prefs::Impl::Known* Prefs::Impl::lookup(std::string_view key) const {
  auto it = known.find(key);
  if (it != known.end()) return &it->second;
  if (!db) return nullptr;
  Known k;
  if (!clearedAll) {
    Using use{get};
    bindText(get, 1, key);
    if (fileBacked) sqlite3_busy_timeout(db, kReadBusyMs);
    int rc = sqlite3_step(get);
    if (fileBacked) sqlite3_busy_timeout(db, 0);
    if (rc == SQLITE_ROW) {
      k.row = readRow(get, 0);
    } else if (rc != SQLITE_DONE) {
      // Not remembered: the next read asks again.
      std::string reason = reasonFor(db, rc, path);
      if (readErrors.insert(reason).second) log::error("prefs: could not read " + quoted(key) + ": " + reason);
      return nullptr;
    }
  }
  return &known.emplace(std::string(key), std::move(k)).first->second;
}

int Prefs::Impl::store(const std::string& key, const std::optional<Row>& row) {
  sqlite3_stmt* st = row ? put : erase;
  Using use{st};
  bindText(st, 1, key);
  if (row) {
    sqlite3_bind_int(st, 2, row->kind);
    if (row->kind == KindInt) {
      sqlite3_bind_int64(st, 3, row->intValue);
      sqlite3_bind_null(st, 4);
    } else {
      sqlite3_bind_null(st, 3);
      bindText(st, 4, row->textValue);
    }
  }
  return sqlite3_step(st);
}

bool Prefs::Impl::commit(int busyMs, const std::string& what, Notes& notes) {
  if (!hasKept()) return true;
  lastTry = std::chrono::steady_clock::now();
  sqlite3_busy_timeout(db, busyMs);
  auto ok = [](int rc) { return rc == SQLITE_OK || rc == SQLITE_DONE; };
  int rc;
  if (!keptClear && kept.size() == 1) {
    rc = store(kept.begin()->first, kept.begin()->second);  // the usual case: one autocommit write
  } else {
    rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (ok(rc) && keptClear) {
      Using use{clear};
      rc = sqlite3_step(clear);
    }
    for (auto it = kept.begin(); ok(rc) && it != kept.end(); ++it) rc = store(it->first, it->second);
    if (ok(rc)) rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  }
  std::string reason = ok(rc) ? std::string() : reasonFor(db, rc, path);
  if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_busy_timeout(db, 0);
  if (!reason.empty()) {
    failing = reason;
    refused(what, reason, notes);
    return false;
  }
  if (!failing.empty())
    log::info("prefs: saved " + std::to_string(kept.size() + (keptClear ? 1 : 0)) + " kept change(s) to " + path);
  kept.clear();
  keptClear = false;
  failing.clear();
  notes.committed = true;
  return true;
}

bool Prefs::Impl::change(std::string_view key, std::optional<Row> row, const std::string& what, Notes& notes) {
  if (!db) return refuseClosed(what);
  Known& k = known[std::string(key)];
  k.row = row;
  k.written = true;
  if (!fileBacked) {
    if (unsaved.empty()) return true;  // a memory store by request
    refused(what, unsaved, notes);
    return false;
  }
  kept.insert_or_assign(std::string(key), std::move(row));
  return commit(0, what, notes);
}

bool Prefs::Impl::changeAll(Notes& notes) {
  const std::string what = "delete every key";
  if (!db) return refuseClosed(what);
  known.clear();
  clearedAll = true;
  if (!fileBacked) {
    if (unsaved.empty()) return true;
    refused(what, unsaved, notes);
    return false;
  }
  kept.clear();
  keptClear = true;
  return commit(0, what, notes);
}

// ------------------------------------------------------------------ API

Prefs::Prefs() : impl_(std::make_unique<Impl>()) { impl_->openMemory(); }

Prefs::~Prefs() { close(); }

void Prefs::notify(const Notes& notes) {
  RefusalListener listener;
  CommitHook hook;
  {
    std::lock_guard lock(impl_->mutex);
    if (!notes.refusal.empty()) listener = impl_->listener;
    if (notes.committed) hook = impl_->commitHook;
  }
  if (listener) listener(notes.refusal);
  if (hook) hook();
}

void Prefs::open(const std::string& path, Access access) {
  Notes notes;
  {
    std::lock_guard lock(impl_->mutex);
    impl_->shut(notes);
    if (path.empty() || path == kMemory)
      impl_->openMemory();
    else
      impl_->openFile(path, access);
  }
  notify(notes);
}

void Prefs::close() {
  Notes notes;
  {
    std::lock_guard lock(impl_->mutex);
    impl_->shut(notes);
  }
  notify(notes);
}

int Prefs::getInt(std::string_view key, int fallback) const {
  std::lock_guard lock(impl_->mutex);
  const Impl::Known* k = impl_->lookup(key);
  if (!k || !k->row) return fallback;
  const Row& r = *k->row;
  if (!r.isInt()) {
    if (impl_->firstReport(key)) reportOdd(key, r, KindInt, std::to_string(fallback));
    return fallback;
  }
  int value = int(r.intValue);
  std::optional<IntRange> range = impl_->ranges ? impl_->ranges(key) : std::nullopt;
  if (!range || (value >= range->min && value <= range->max)) return value;
  int nearest = range->outside ? *range->outside : std::clamp(value, range->min, range->max);
  if (impl_->firstReport(key))
    log::error("prefs: stored value " + std::to_string(value) + " under " + quoted(key) + " is outside " +
               std::to_string(range->min) + ".." + std::to_string(range->max) + "; using " + std::to_string(nearest));
  return nearest;
}

std::string Prefs::getString(std::string_view key, std::string_view fallback) const {
  std::lock_guard lock(impl_->mutex);
  const Impl::Known* k = impl_->lookup(key);
  if (!k || !k->row) return std::string(fallback);
  if (k->row->isText()) return k->row->textValue;
  if (impl_->firstReport(key)) reportOdd(key, *k->row, KindText, quoted(fallback));
  return std::string(fallback);
}

bool Prefs::hasKey(std::string_view key) const {
  std::lock_guard lock(impl_->mutex);
  const Impl::Known* k = impl_->lookup(key);
  return k && k->row;
}

std::optional<std::string> Prefs::text(std::string_view key) const {
  std::lock_guard lock(impl_->mutex);
  const Impl::Known* k = impl_->lookup(key);
  if (!k || !k->row) return std::nullopt;
  return k->row->asText();
}

bool Prefs::setInt(std::string_view key, int value) {
  Notes notes;
  bool ok;
  {
    std::lock_guard lock(impl_->mutex);
    ok = impl_->change(key, Row::ofInt(value), "save " + quoted(key), notes);
  }
  notify(notes);
  return ok;
}

bool Prefs::setString(std::string_view key, std::string_view value) {
  Notes notes;
  bool ok;
  {
    std::lock_guard lock(impl_->mutex);
    ok = impl_->change(key, Row::ofText(value), "save " + quoted(key), notes);
  }
  notify(notes);
  return ok;
}

bool Prefs::deleteKey(std::string_view key) {
  Notes notes;
  bool ok;
  {
    std::lock_guard lock(impl_->mutex);
    ok = impl_->change(key, std::nullopt, "delete " + quoted(key), notes);
  }
  notify(notes);
  return ok;
}

bool Prefs::deleteAll() {
  Notes notes;
  bool ok;
  {
    std::lock_guard lock(impl_->mutex);
    ok = impl_->changeAll(notes);
  }
  notify(notes);
  return ok;
}

void Prefs::retry() {
  Notes notes;
  {
    std::lock_guard lock(impl_->mutex);
    if (!impl_->fileBacked || !impl_->hasKept()) return;
    if (std::chrono::steady_clock::now() - impl_->lastTry < kRetryEvery) return;
    impl_->commit(0, "save the kept changes", notes);
  }
  notify(notes);
}

bool Prefs::pending() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->hasKept();
}

bool Prefs::flush() {
  Notes notes;
  bool ok = true;
  {
    std::lock_guard lock(impl_->mutex);
    Impl& m = *impl_;
    if (!m.db) return false;
    if (!m.unsaved.empty()) return false;  // nothing of this run can reach the file
    if (!m.fileBacked) return true;
    ok = m.commit(0, "save the kept changes", notes);
    if (ok) {
      int rc = sqlite3_wal_checkpoint_v2(m.db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
      if (rc != SQLITE_OK) {
        std::string reason = reasonFor(m.db, rc, m.path);
        if (m.refusalReasons.insert("checkpoint: " + reason).second)
          log::error("prefs: checkpoint of " + m.path + " failed: " + reason);
        ok = false;
      }
    }
  }
  notify(notes);
  return ok;
}

std::map<std::string, Row, std::less<>> Prefs::Impl::rows() const {
  std::map<std::string, Row, std::less<>> out;
  if (!db) return out;
  if (!clearedAll) {
    Using use{all};
    int rc;
    while ((rc = sqlite3_step(all)) == SQLITE_ROW) {
      const char* key = reinterpret_cast<const char*>(sqlite3_column_text(all, 0));
      out.insert_or_assign(key ? key : "", readRow(all, 1));
    }
    if (rc != SQLITE_DONE) log::error("prefs: could not list keys: " + reasonFor(db, rc, path));
  }
  for (const auto& [key, k] : known) {
    if (!k.written) continue;
    if (k.row)
      out.insert_or_assign(key, *k.row);
    else
      out.erase(key);
  }
  return out;
}

std::vector<std::pair<std::string, std::string>> Prefs::list() const {
  std::lock_guard lock(impl_->mutex);
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& [key, row] : impl_->rows()) out.emplace_back(key, row.asText());
  return out;
}

Prefs::Entries Prefs::values() const {
  std::lock_guard lock(impl_->mutex);
  Entries out;
  for (const auto& [key, row] : impl_->rows()) {
    if (row.isInt())
      out.emplace_back(key, int(row.intValue));
    else if (row.isText())
      out.emplace_back(key, row.textValue);
  }
  return out;
}

std::string Prefs::replaceAll(const Entries& entries) {
  Notes notes;
  std::string reason;
  {
    std::lock_guard lock(impl_->mutex);
    Impl& m = *impl_;
    if (!m.db) return "the store is closed";
    if (!m.unsaved.empty()) return m.unsaved;
    auto rowOf = [](const Value& v) { return v.index() == 0 ? Row::ofInt(std::get<0>(v)) : Row::ofText(std::get<1>(v)); };
    auto ok = [](int rc) { return rc == SQLITE_OK || rc == SQLITE_DONE; };
    // A memory store by request takes it as the file would; a file waits for a lock a little.
    if (m.fileBacked) sqlite3_busy_timeout(m.db, kOpenBusyMs);
    int rc = sqlite3_exec(m.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (ok(rc)) {
      Using use{m.clear};
      rc = sqlite3_step(m.clear);
    }
    for (auto it = entries.begin(); ok(rc) && it != entries.end(); ++it) rc = m.store(it->first, rowOf(it->second));
    if (ok(rc)) rc = sqlite3_exec(m.db, "COMMIT", nullptr, nullptr, nullptr);
    if (!ok(rc)) reason = reasonFor(m.db, rc, m.path);
    if (!sqlite3_get_autocommit(m.db)) sqlite3_exec(m.db, "ROLLBACK", nullptr, nullptr, nullptr);
    if (m.fileBacked) sqlite3_busy_timeout(m.db, 0);
    if (reason.empty()) {
      m.known.clear();
      m.clearedAll = false;
      m.kept.clear();
      m.keptClear = false;
      m.failing.clear();
      m.reportedKeys.clear();
      for (const auto& [key, value] : entries) m.known[key] = {rowOf(value), false};
      notes.committed = m.fileBacked;
    }
  }
  notify(notes);
  return reason;
}

const std::string& Prefs::path() const { return impl_->path; }

bool Prefs::persistent() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->persistent;
}

std::string Prefs::unsavedReason() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->unsaved;
}

void Prefs::setRanges(RangeTable table) {
  std::lock_guard lock(impl_->mutex);
  impl_->ranges = std::move(table);
}

void Prefs::setRefusalListener(RefusalListener listener) {
  std::lock_guard lock(impl_->mutex);
  impl_->listener = std::move(listener);
}

void Prefs::setCommitHook(CommitHook hook) {
  std::lock_guard lock(impl_->mutex);
  impl_->commitHook = std::move(hook);
}

Prefs& prefs() { return runtime().get<Prefs>(); }

}  // namespace eng
