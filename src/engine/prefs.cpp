// The preferences store over SQLite.
//
//   Durability ... WAL journal, synchronous=NORMAL, autocommit per write
//   Opening ...... health check (open, integrity, schema), move aside, fallback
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

#include <charconv>
#include <climits>
#include <ctime>
#include <filesystem>
#include <mutex>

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
constexpr const char* kColumns[] = {"key", "kind", "int_value", "text_value"};

std::string quoted(std::string_view key) {
  std::string out(1, '"');  // appended piecewise: GCC 12 misreports "lit" + string under -O2
  out.append(key);
  out += '"';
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
};

Attempt fail(Attempt::Result r, std::string reason, sqlite3* db) {
  sqlite3_close_v2(db);
  return {r, std::move(reason), nullptr};
}

bool damageCode(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// The prefs table with exactly our columns, or no table at all in an empty database.
Attempt checkSchema(sqlite3* db) {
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
  // A new (or zero-length) file: WAL first, so the header records it.
  sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
  rc = sqlite3_exec(db, kCreateTable, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return fail(Attempt::Unavailable, sqlite3_errmsg(db), db);
  return {Attempt::Ok, {}, db};
}

Attempt attach(const std::string& path) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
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
  Attempt a = checkSchema(db);
  if (a.result != Attempt::Ok) return a;
  std::string mode;
  firstText(db, "PRAGMA journal_mode=WAL", mode);
  sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
  if (sqlite3_db_readonly(db, "main") == 1)
    log::error("prefs store " + path + " is read-only; changes will not be saved");
  else if (mode != "wal")
    log::error("prefs store " + path + " could not switch to WAL (journal mode " + mode + ")");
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

bool taken(const std::string& p) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(p, ec));
}

// Renames the store (and its journal files, which belong to it) out of the
// way. Returns the new name, or "" when it could not be moved.
std::string moveAside(const std::string& path) {
  std::string base = path + ".damaged-" + timestamp();
  std::string target = base;
  for (int n = 1; taken(target) && n < 1000; ++n) target = base + "-" + std::to_string(n);
  std::error_code ec;
  fs::rename(path, target, ec);
  if (ec) return {};
  // A stale -wal left beside a new store would be replayed into it.
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    std::string companion = path + suffix;
    if (!taken(companion)) continue;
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
  sqlite3_stmt* get = nullptr;
  sqlite3_stmt* put = nullptr;
  sqlite3_stmt* erase = nullptr;
  sqlite3_stmt* clear = nullptr;
  sqlite3_stmt* all = nullptr;

  bool prepare();
  void shut();
  bool openMemory();
  void openFile(const std::string& file);
  bool run(sqlite3_stmt* st, std::string_view what);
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

void Prefs::Impl::openFile(const std::string& file) {
  Attempt a = attach(file);
  if (a.result == Attempt::Damaged) {
    std::string moved = moveAside(file);
    if (!moved.empty()) {
      log::error("prefs store " + file + " is damaged (" + a.reason + "); moved it to " + moved +
                 " and started an empty store");
      a = attach(file);
    } else {
      a.reason = "damaged (" + a.reason + ") and could not be moved aside";
    }
  }
  if (a.result == Attempt::Ok) {
    db = a.db;
    if (prepare()) {
      path = file;
      persistent = true;
      return;
    }
    a.reason = sqlite3_errmsg(db);
    shut();
  }
  log::error("prefs store " + file + " cannot be used (" + a.reason + "); preferences stay in memory for this run");
  if (openMemory()) path = file;
}

bool Prefs::Impl::run(sqlite3_stmt* st, std::string_view what) {
  int rc = sqlite3_step(st);
  if (rc == SQLITE_DONE) return true;
  log::error("prefs: could not " + std::string(what) + ": " + sqlite3_errmsg(db));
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
  if (rc != SQLITE_DONE) log::error("prefs: could not read " + quoted(key) + ": " + sqlite3_errmsg(db));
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

void Prefs::open(const std::string& path) {
  std::lock_guard lock(impl_->mutex);
  impl_->shut();
  if (path.empty() || path == kMemory)
    impl_->openMemory();
  else
    impl_->openFile(path);
}

void Prefs::close() {
  std::lock_guard lock(impl_->mutex);
  impl_->shut();
}

int Prefs::getInt(std::string_view key, int fallback) const {
  std::lock_guard lock(impl_->mutex);
  std::optional<Row> r = fetch(impl_->db, impl_->get, key);
  if (!r) return fallback;
  if (r->isInt()) return int(r->intValue);
  reportOdd(key, *r, KindInt, std::to_string(fallback));
  return fallback;
}

std::string Prefs::getString(std::string_view key, std::string_view fallback) const {
  std::lock_guard lock(impl_->mutex);
  std::optional<Row> r = fetch(impl_->db, impl_->get, key);
  if (!r) return std::string(fallback);
  if (r->isText()) return r->textValue;
  reportOdd(key, *r, KindText, quoted(fallback));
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

bool Prefs::setInt(std::string_view key, int value) {
  std::lock_guard lock(impl_->mutex);
  if (!impl_->db) return refuseClosed("save " + quoted(key));
  Using use{impl_->put};
  bindText(impl_->put, 1, key);
  sqlite3_bind_int(impl_->put, 2, KindInt);
  sqlite3_bind_int64(impl_->put, 3, value);
  sqlite3_bind_null(impl_->put, 4);
  return impl_->run(impl_->put, "save " + quoted(key));
}

bool Prefs::setString(std::string_view key, std::string_view value) {
  std::lock_guard lock(impl_->mutex);
  if (!impl_->db) return refuseClosed("save " + quoted(key));
  Using use{impl_->put};
  bindText(impl_->put, 1, key);
  sqlite3_bind_int(impl_->put, 2, KindText);
  sqlite3_bind_null(impl_->put, 3);
  bindText(impl_->put, 4, value);
  return impl_->run(impl_->put, "save " + quoted(key));
}

bool Prefs::deleteKey(std::string_view key) {
  std::lock_guard lock(impl_->mutex);
  if (!impl_->db) return refuseClosed("delete " + quoted(key));
  Using use{impl_->erase};
  bindText(impl_->erase, 1, key);
  return impl_->run(impl_->erase, "delete " + quoted(key));
}

bool Prefs::deleteAll() {
  std::lock_guard lock(impl_->mutex);
  if (!impl_->db) return refuseClosed("delete every key");
  Using use{impl_->clear};
  return impl_->run(impl_->clear, "delete every key");
}

bool Prefs::flush() {
  std::lock_guard lock(impl_->mutex);
  if (!impl_->db) return false;
  int rc = sqlite3_wal_checkpoint_v2(impl_->db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  if (rc == SQLITE_OK) return true;
  log::error("prefs: checkpoint of " + impl_->path + " failed: " + sqlite3_errmsg(impl_->db));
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
  if (rc != SQLITE_DONE) log::error(std::string("prefs: could not list keys: ") + sqlite3_errmsg(impl_->db));
  return out;
}

const std::string& Prefs::path() const { return impl_->path; }

bool Prefs::persistent() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->persistent;
}

Prefs& prefs() {
  static Prefs store;
  return store;
}

}  // namespace eng
