// The preferences store over SQLite.
//
//   Durability ... WAL journal, synchronous=NORMAL, autocommit per write
//   Opening ...... health check (open, integrity, schema), move aside,
//                  read-only copy, fallback
//   Statements ... prepared once per connection, bound parameters only
//   API .......... reads, writes, list
//
// Why synchronous=NORMAL is enough: in WAL mode a commit is a write() into
// the -wal file before sqlite3_step returns, so the data sits in the OS page
// cache and survives a kill of the process; only the fsync that FULL adds
// (power loss, out of scope) is skipped. That keeps a burst of writes, such
// as clearing a machine's collection, free of per-write disk syncs.
#include "engine/prefs.h"

#include <sqlite3.h>

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <set>

#include "engine/log.h"

namespace eng {
namespace fs = std::filesystem;

namespace {

constexpr const char* kMemory = ":memory:";
constexpr int kBusyTimeoutMs = 500;  // another process (the prefs command) may hold the lock briefly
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

// How a file is opened: for writing (the normal case), as a plain reader, or as
// a file nothing can change (a read-only folder, where a reader of a WAL store
// could not create its -shm file).
enum class Via { ReadWrite, ReadOnly, Immutable };

// The prefs table with exactly our columns, or no table at all in an empty database
// (which a writer then creates).
Attempt checkSchema(sqlite3* db, Via via) {
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db, "PRAGMA table_info(prefs)", -1, &st, nullptr);
  std::vector<std::string> names;
  if (rc == SQLITE_OK)
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
      names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
  sqlite3_finalize(st);
  if (rc != SQLITE_DONE)
    return fail(damageCode(rc) ? Attempt::Damaged : Attempt::Unavailable, sqlite3_errstr(rc), db);
  if (!names.empty()) {
    bool same = names.size() == std::size(kColumns);
    for (size_t i = 0; same && i < names.size(); ++i) same = names[i] == kColumns[i];
    if (!same) return fail(Attempt::Damaged, "unexpected prefs table layout", db);
    return {Attempt::Ok, {}, db};
  }
  std::string count;
  rc = firstText(db, "SELECT count(*) FROM sqlite_schema", count);
  if (rc != SQLITE_OK) return fail(Attempt::Unavailable, sqlite3_errstr(rc), db);
  if (count != "0") return fail(Attempt::Damaged, "a database without a prefs table", db);
  if (via != Via::ReadWrite) return {Attempt::Ok, {}, db};  // empty: nothing to read
  // A new (or zero-length) file: WAL first, so the header records it.
  sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
  rc = sqlite3_exec(db, kCreateTable, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return fail(Attempt::Unavailable, sqlite3_errmsg(db), db);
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
    return fail(Attempt::Unavailable, sqlite3_errstr(rc), db);
  }
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  std::string verdict;
  rc = firstText(db, "PRAGMA integrity_check(1)", verdict);
  if (rc != SQLITE_OK) return fail(damageCode(rc) ? Attempt::Damaged : Attempt::Unavailable, sqlite3_errstr(rc), db);
  if (verdict != "ok") return fail(Attempt::Damaged, "integrity check: " + verdict, db);
  Attempt a = checkSchema(db, via);
  if (a.result != Attempt::Ok) return a;
  a.readOnly = via != Via::ReadWrite || sqlite3_db_readonly(db, "main") == 1;
  if (a.readOnly) return a;
  std::string mode;
  firstText(db, "PRAGMA journal_mode=WAL", mode);
  sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
  if (mode != "wal") log::error("prefs store " + path + " could not switch to WAL (journal mode " + mode + ")");
  return a;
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

// Opens a file that will only be read. A reader of a WAL store needs its -shm file,
// and one it created in a read-only store would keep a later writer out, so a store
// nobody can write is opened immutable unless a -wal with changes must be read.
Attempt attachForReading(const std::string& path) {
  std::error_code ec;
  std::string wal = path + "-wal";
  bool walHasData = exists(wal) && fs::file_size(wal, ec) > 0 && !ec;
  if (!mayWrite(path) && !walHasData) return attach(path, Via::Immutable);
  Attempt a = attach(path, Via::ReadOnly);
  if (a.result != Attempt::Unavailable || mayWrite(path)) return a;
  a = attach(path, Via::Immutable);
  if (a.result == Attempt::Ok)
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

// ------------------------------------------------------------------ Impl

struct Prefs::Impl {
  mutable std::mutex mutex;  // main thread only by contract; this makes a slip harmless
  sqlite3* db = nullptr;
  std::string path = kMemory;
  bool persistent = false;
  // Set while writes cannot reach the file: the reason, shown to the player.
  std::string unsaved;
  sqlite3_stmt* get = nullptr;
  sqlite3_stmt* put = nullptr;
  sqlite3_stmt* erase = nullptr;
  sqlite3_stmt* clear = nullptr;
  sqlite3_stmt* all = nullptr;

  RangeTable ranges;
  RefusalListener listener;
  // What has been logged since the store opened, so a long run logs each once.
  mutable std::set<std::string> reportedKeys;
  std::set<std::string> refusalReasons;
  bool listenerCalled = false;

  bool prepare();
  void shut();
  bool openMemory();
  void openFile(const std::string& file, Access access);
  bool copyFrom(sqlite3* source);
  // Runs a write; false when it did not reach the file. pending receives the reason
  // the listener must hear about (once per open store).
  bool write(sqlite3_stmt* st, const std::string& what, std::string& pending);
  void refused(const std::string& what, const std::string& reason, std::string& pending);
  bool firstReport(std::string_view key) const { return reportedKeys.emplace(key).second; }
};

// Resets a cached statement when the call using it ends, whatever the path out.
struct Using {
  sqlite3_stmt* st;
  ~Using() {
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
  }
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

void Prefs::Impl::shut() {
  for (sqlite3_stmt** st : {&get, &put, &erase, &clear, &all}) {
    sqlite3_finalize(*st);
    *st = nullptr;
  }
  sqlite3_close_v2(db);  // the last connection folds the WAL in and removes it
  db = nullptr;
  persistent = false;
  unsaved.clear();
  reportedKeys.clear();
  refusalReasons.clear();
  listenerCalled = false;
}

bool Prefs::Impl::openMemory() {
  path = kMemory;
  if (sqlite3_open_v2(kMemory, &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK &&
      sqlite3_exec(db, kCreateTable, nullptr, nullptr, nullptr) == SQLITE_OK && prepare())
    return true;
  log::error(std::string("prefs: cannot create an in-memory store: ") + (db ? sqlite3_errmsg(db) : "out of memory"));
  shut();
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
  if (a.result == Attempt::Unavailable && exists(file)) {
    // A store this process cannot write still holds the player's progress: read it.
    Attempt r = attachForReading(file);
    if (r.result != Attempt::Unavailable || a.reason.empty()) a = r;
    reading = a.result == Attempt::Ok;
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
    shut();
  } else if (a.result == Attempt::Ok) {
    db = a.db;
    if (prepare()) {
      path = file;
      persistent = true;
      return;
    }
    a.reason = sqlite3_errmsg(db);
    shut();
  }
  if (a.reason.empty()) a.reason = exists(file) ? whyUnwritable(file) : "no such file";
  log::error("prefs store " + file + " cannot be used (" + a.reason + "); preferences stay in memory for this run");
  if (openMemory()) {
    path = file;
    unsaved = a.reason;
  }
}

void Prefs::Impl::refused(const std::string& what, const std::string& reason, std::string& pending) {
  if (refusalReasons.insert(reason).second)
    log::error("prefs: could not " + what + ": " + reason + (unsaved.empty() ? "" : "; progress of this run is not saved"));
  if (!listenerCalled) {
    listenerCalled = true;
    pending = reason;
  }
}

bool Prefs::Impl::write(sqlite3_stmt* st, const std::string& what, std::string& pending) {
  int rc = sqlite3_step(st);
  if (rc != SQLITE_DONE) {
    int primary = rc & 0xff;
    refused(what, primary == SQLITE_READONLY ? whyUnwritable(path) : oneLine(sqlite3_errmsg(db)), pending);
    return false;
  }
  if (unsaved.empty()) return true;
  refused(what, unsaved, pending);
  return false;
}

// ------------------------------------------------------------------ rows

namespace {

struct Row {
  int kind = 0;
  int intType = SQLITE_NULL;
  long long intValue = 0;
  int textType = SQLITE_NULL;
  std::string textValue;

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

std::optional<Row> fetch(sqlite3* db, sqlite3_stmt* get, std::string_view key) {
  if (!db) return std::nullopt;
  Using use{get};
  bindText(get, 1, key);
  int rc = sqlite3_step(get);
  if (rc == SQLITE_ROW) return readRow(get, 0);
  if (rc != SQLITE_DONE) log::error("prefs: could not read " + quoted(key) + ": " + oneLine(sqlite3_errmsg(db)));
  return std::nullopt;
}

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

// ------------------------------------------------------------------ API

Prefs::Prefs() : impl_(std::make_unique<Impl>()) { impl_->openMemory(); }

Prefs::~Prefs() { close(); }

void Prefs::open(const std::string& path, Access access) {
  std::lock_guard lock(impl_->mutex);
  impl_->shut();
  if (path.empty() || path == kMemory)
    impl_->openMemory();
  else
    impl_->openFile(path, access);
}

void Prefs::close() {
  std::lock_guard lock(impl_->mutex);
  impl_->shut();
}

int Prefs::getInt(std::string_view key, int fallback) const {
  std::lock_guard lock(impl_->mutex);
  std::optional<Row> r = fetch(impl_->db, impl_->get, key);
  if (!r) return fallback;
  if (!r->isInt()) {
    if (impl_->firstReport(key)) reportOdd(key, *r, KindInt, std::to_string(fallback));
    return fallback;
  }
  int value = int(r->intValue);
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
  std::optional<Row> r = fetch(impl_->db, impl_->get, key);
  if (!r) return std::string(fallback);
  if (r->isText()) return r->textValue;
  if (impl_->firstReport(key)) reportOdd(key, *r, KindText, quoted(fallback));
  return std::string(fallback);
}

bool Prefs::hasKey(std::string_view key) const {
  std::lock_guard lock(impl_->mutex);
  return fetch(impl_->db, impl_->get, key).has_value();
}

std::optional<std::string> Prefs::text(std::string_view key) const {
  std::lock_guard lock(impl_->mutex);
  std::optional<Row> r = fetch(impl_->db, impl_->get, key);
  if (!r) return std::nullopt;
  return r->asText();
}

// Runs a write under the lock and tells the listener about a first refusal after it.
template <class Fn>
bool Prefs::withWrite(Fn&& fn) {
  std::string pending;
  RefusalListener listener;
  bool ok;
  {
    std::lock_guard lock(impl_->mutex);
    ok = fn(pending);
    if (!pending.empty()) listener = impl_->listener;
  }
  if (listener) listener(pending);
  return ok;
}

bool Prefs::setInt(std::string_view key, int value) {
  return withWrite([&](std::string& pending) {
    if (!impl_->db) return refuseClosed("save " + quoted(key));
    Using use{impl_->put};
    bindText(impl_->put, 1, key);
    sqlite3_bind_int(impl_->put, 2, KindInt);
    sqlite3_bind_int64(impl_->put, 3, value);
    sqlite3_bind_null(impl_->put, 4);
    return impl_->write(impl_->put, "save " + quoted(key), pending);
  });
}

bool Prefs::setString(std::string_view key, std::string_view value) {
  return withWrite([&](std::string& pending) {
    if (!impl_->db) return refuseClosed("save " + quoted(key));
    Using use{impl_->put};
    bindText(impl_->put, 1, key);
    sqlite3_bind_int(impl_->put, 2, KindText);
    sqlite3_bind_null(impl_->put, 3);
    bindText(impl_->put, 4, value);
    return impl_->write(impl_->put, "save " + quoted(key), pending);
  });
}

bool Prefs::deleteKey(std::string_view key) {
  return withWrite([&](std::string& pending) {
    if (!impl_->db) return refuseClosed("delete " + quoted(key));
    Using use{impl_->erase};
    bindText(impl_->erase, 1, key);
    return impl_->write(impl_->erase, "delete " + quoted(key), pending);
  });
}

bool Prefs::deleteAll() {
  return withWrite([&](std::string& pending) {
    if (!impl_->db) return refuseClosed("delete every key");
    Using use{impl_->clear};
    return impl_->write(impl_->clear, "delete every key", pending);
  });
}

bool Prefs::flush() {
  std::lock_guard lock(impl_->mutex);
  if (!impl_->db) return false;
  if (!impl_->unsaved.empty()) return false;  // nothing of this run can reach the file
  int rc = sqlite3_wal_checkpoint_v2(impl_->db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  if (rc == SQLITE_OK) return true;
  log::error("prefs: checkpoint of " + impl_->path + " failed: " + oneLine(sqlite3_errmsg(impl_->db)));
  return false;
}

std::vector<std::pair<std::string, std::string>> Prefs::list() const {
  std::lock_guard lock(impl_->mutex);
  std::vector<std::pair<std::string, std::string>> out;
  if (!impl_->db) return out;
  Using use{impl_->all};
  int rc;
  while ((rc = sqlite3_step(impl_->all)) == SQLITE_ROW) {
    const char* key = reinterpret_cast<const char*>(sqlite3_column_text(impl_->all, 0));
    out.emplace_back(key ? key : "", readRow(impl_->all, 1).asText());
  }
  if (rc != SQLITE_DONE) log::error("prefs: could not list keys: " + oneLine(sqlite3_errmsg(impl_->db)));
  return out;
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

Prefs& prefs() {
  static Prefs store;
  return store;
}

}  // namespace eng
