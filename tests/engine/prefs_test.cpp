// Preferences store and the prefs command line.
#include "engine/prefs.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <functional>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "app/prefs_cli.h"
#include "engine/log.h"
#include "support/small_disk.h"
#include "support/temp_dir.h"

namespace {
namespace fs = std::filesystem;

// Lines logged before construction are not seen, so where a test declares this object decides
// which errors it counts. The sink holds the object's address, so it must stay where it was built
// until the destructor removes the sink.
struct LogCapture {
  std::vector<std::string> errors;
  int id;
  // Members initialise in declaration order: errors exists before the sink is registered through
  // id, so a line logged straight away has somewhere to go.
  LogCapture() : id(eng::log::addSink([this](eng::log::Level l, std::string_view t) {
                   // The text arrives as a view and is copied into a string of its own, so it
                   // outlives the log call.
                   if (l == eng::log::Level::Error) errors.emplace_back(t);
                 })) {}
  ~LogCapture() { eng::log::removeSink(id); }
};

// "prefix" + a + "_" + b, built by appending (GCC 12 misreports "lit" + string at -O2).
std::string numbered(std::string prefix, int a, int b = -1) {
  prefix += std::to_string(a);
  // A negative b means no second part: numbered("key", 7) gives "key7", while numbered("t", 0, 0)
  // gives "t0_0". Zero must count as present, or the first write of a loop would lose its suffix.
  if (b >= 0) {
    prefix += '_';
    prefix += std::to_string(b);
  }
  return prefix;
}

// Reads in binary so contents can be compared byte for byte. A file that cannot be opened gives an
// empty string rather than a failure; callers test for a directory before calling this.
std::string readBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void writeBytes(const fs::path& p, const std::string& bytes) {
  // The temporary stream closes at the end of the statement, so the bytes are in the file before
  // the caller's next line runs. Existing content is replaced.
  std::ofstream(p, std::ios::binary) << bytes;
}

// Runs SQL on a file with a connection of its own, as another program would.
void rawSql(const fs::path& file, const char* sql) {
  sqlite3* db = nullptr;
  // A fatal assertion returns from this helper only; the calling test goes on with its next line.
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* msg = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &msg), SQLITE_OK) << (msg ? msg : "");
  // msg stays null when the SQL succeeds, and sqlite3_free accepts null, so no branch is needed.
  sqlite3_free(msg);
  sqlite3_close(db);
}

// "prefs.sqlite.damaged-YYYYMMDD-HHMMSS" plus the given suffix.
bool damagedName(const fs::path& p, std::string_view suffix = "") {
  std::string n = p.filename().string();
  std::string_view prefix = "prefs.sqlite.damaged-";
  // The stamp is 15 characters: 8 digits, a dash, 6 digits. With the 21-character prefix a plain
  // name is 36 long, and one ending in "-1" is 38. Checking the length first also keeps the
  // indexing below in range.
  if (n.size() != prefix.size() + 15 + suffix.size() || !n.starts_with(prefix) || !n.ends_with(suffix)) return false;
  for (size_t i = 0; i < 15; ++i) {
    char c = n[prefix.size() + i];
    // Index 8 is the dash between the two digit groups; the other 14 positions must be digits.
    if (i == 8 ? c != '-' : (c < '0' || c > '9')) return false;
  }
  return true;
}

class PrefsFile : public ::testing::Test {
 protected:

  // Counts moved stores, not moved files: a -wal or -shm that went along with its store is left
  // out, so one damaged store gives one entry.
  std::vector<fs::path> damagedFiles() const {
    std::vector<fs::path> out;
    for (auto& e : fs::directory_iterator(dir)) {
      std::string n = e.path().filename().string();
      if (n.starts_with("prefs.sqlite.damaged-") && !n.ends_with("-wal") && !n.ends_with("-shm")) out.push_back(e.path());
    }
    return out;
  }

  // Order matters here: dir refers to the path inside tmp, and file is built from dir, so each
  // member needs the one above it to be constructed first.
  testing_support::TempDir tmp{"clawhatch-prefs"};
  const fs::path& dir = tmp.path();
  fs::path file = dir / "prefs.sqlite";
};

TEST(Prefs, IntsStringsAndMissingKeys) {
  // The store is never opened on a file here, yet writes report success: without a path it works
  // in memory.
  eng::Prefs p;
  LogCapture log;
  EXPECT_EQ(p.getInt("CoinsTotalAmount"), 0);
  EXPECT_EQ(p.getInt("CoinsTotalAmount", 7), 7);
  EXPECT_EQ(p.getString("LastRewardTime"), "");
  EXPECT_EQ(p.getString("LastRewardTime", "none"), "none");
  // Reading with a fallback must not create the key.
  EXPECT_FALSE(p.hasKey("CoinsTotalAmount"));

  EXPECT_TRUE(p.setInt("max", INT_MAX));
  EXPECT_TRUE(p.setInt("min", INT_MIN));
  EXPECT_TRUE(p.setString("empty", ""));
  EXPECT_TRUE(p.setString("lines", "a\nb=c\xC3\xA9"));
  // Keys go in as bound parameters, never into the SQL text.
  EXPECT_TRUE(p.setInt("'); DROP TABLE prefs; --", 3));
  EXPECT_EQ(p.getInt("max"), INT_MAX);
  EXPECT_EQ(p.getInt("min"), INT_MIN);
  EXPECT_TRUE(p.hasKey("empty"));
  // A stored empty string is a value, not a missing key, so the fallback is not used.
  EXPECT_EQ(p.getString("empty", "fallback"), "");
  EXPECT_EQ(p.getString("lines"), "a\nb=c\xC3\xA9");
  EXPECT_EQ(p.getInt("'); DROP TABLE prefs; --"), 3);

  // Overwriting may change the kind.
  EXPECT_TRUE(p.setString("max", "now text"));
  EXPECT_EQ(p.getString("max"), "now text");

  EXPECT_TRUE(p.deleteKey("min"));
  EXPECT_FALSE(p.hasKey("min"));
  EXPECT_EQ(p.getInt("min", -1), -1);
  // Deleting a key that does not exist counts as success, since the key is absent afterwards as
  // asked.
  EXPECT_TRUE(p.deleteKey("never-there"));
  EXPECT_TRUE(p.deleteAll());
  EXPECT_TRUE(p.list().empty());
  // Neither missing keys nor a change of kind is an error worth a log line.
  EXPECT_TRUE(log.errors.empty());
}

TEST(Prefs, OddStoredValueReadsFallbackWithOneErrorLine) {
  eng::Prefs p;
  // Each key is stored as one kind and read below as the other. A mismatch yields the caller's
  // fallback and an error line naming the key, with no conversion: 12 stored as an integer does
  // not read as the string "12".
  p.setString("CoinsTotalAmount", "lots");
  p.setInt("LastRewardTime", 12);
  {
    LogCapture log;
    EXPECT_EQ(p.getInt("CoinsTotalAmount", 5), 5);
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("CoinsTotalAmount"), std::string::npos) << log.errors[0];
  }
  {
    LogCapture log;
    EXPECT_EQ(p.getString("LastRewardTime", "x"), "x");
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("LastRewardTime"), std::string::npos) << log.errors[0];
  }
  // text() is the kind-neutral view: it gives either kind as text, where the typed getters above
  // fell back.
  EXPECT_EQ(p.text("CoinsTotalAmount"), "lots");
  EXPECT_EQ(p.text("LastRewardTime"), "12");
}

using KV = std::vector<std::pair<std::string, std::string>>;

TEST_F(PrefsFile, ValuesSurviveReopenAndListSortsBytewise) {
  {
    // The inner scope destroys the first store, so the second one below must get its values from
    // the file.
    eng::Prefs p;
    p.open(file.string());
    ASSERT_TRUE(p.persistent());
    p.setInt("Slot2", 1);
    p.setInt("Slot10", 1);
    p.setInt("b", -4);
    p.setString("a", "text");
    p.setString("B", "upper");
    p.setInt("gone", 9);
    p.deleteKey("gone");
  }
  LogCapture log;
  eng::Prefs p;
  p.open(file.string());
  EXPECT_EQ(p.path(), file.string());
  EXPECT_EQ(p.getInt("b"), -4);
  EXPECT_EQ(p.getString("a"), "text");
  EXPECT_FALSE(p.hasKey("gone"));
  // Order is by byte value, not by number or alphabet: "B" sorts before "a" because upper case
  // comes first, and "Slot10" before "Slot2" because '1' is less than '2'. Integers appear as
  // decimal text.
  EXPECT_EQ(p.list(), (KV{{"B", "upper"}, {"Slot10", "1"}, {"Slot2", "1"}, {"a", "text"}, {"b", "-4"}}));
  EXPECT_TRUE(log.errors.empty());
  EXPECT_TRUE(damagedFiles().empty());
}

// Rows another program planted: the reader must not trust kind or range.
TEST_F(PrefsFile, ForeignRowsReadAsOddValues) {
  { eng::Prefs p; p.open(file.string()); }
  // The table has to exist first, hence the open and close above. 1099511627776 is 2 to the power
  // 40, beyond what an int holds, and must read as the fallback rather than be cut down to 32
  // bits. The 'hollow' row has NULL in both value columns.
  rawSql(file,
         "INSERT INTO prefs VALUES('huge', 1, 1099511627776, NULL);"
         "INSERT INTO prefs VALUES('alien', 9, 3, NULL);"
         "INSERT INTO prefs VALUES('hollow', 2, NULL, NULL);");
  eng::Prefs p;
  p.open(file.string());
  LogCapture log;
  EXPECT_EQ(p.getInt("huge", -1), -1);
  EXPECT_EQ(p.getInt("alien", -1), -1);
  EXPECT_EQ(p.getString("hollow", "d"), "d");
  // One line for each of the three odd rows.
  EXPECT_EQ(log.errors.size(), 3u);
}

TEST_F(PrefsFile, FlushFoldsWritesIntoTheMainFile) {
  eng::Prefs p;
  p.open(file.string());
  p.setInt("CoinsTotalAmount", 250);
  // The store stays open until after the copy, so it is flush() that moved the write out of the
  // -wal, not the folding that closing a connection can do.
  EXPECT_TRUE(p.flush());
  // A copy of the main file alone, without its -wal, must already hold the write.
  fs::path copy = dir / "copy.sqlite";
  fs::copy_file(file, copy);
  eng::Prefs q;
  q.open(copy.string());
  EXPECT_EQ(q.getInt("CoinsTotalAmount"), 250);
}


// Another program holds the write lock: each write is refused at once and kept, the run
// reads what it wrote, and the next write that gets through saves everything kept.
TEST_F(PrefsFile, WritesUnderAnotherProgramsLockAreKeptAndSavedLater) {
  eng::Prefs p;
  std::vector<std::string> heard;
  int commits = 0;
  p.setRefusalListener([&heard](const std::string& reason) { heard.push_back(reason); });
  // The hook counts commits, which the test compares with the number of writes to see that kept
  // changes go out together.
  p.setCommitHook([&commits] { ++commits; });
  p.open(file.string());
  ASSERT_TRUE(p.setInt("coins", 100));
  ASSERT_TRUE(p.setInt("gone", 1));
  EXPECT_EQ(commits, 2);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
  // BEGIN IMMEDIATE takes the write lock without changing anything. In WAL mode readers still get
  // through, which the read-only store further down depends on.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  {
    LogCapture log;
    EXPECT_FALSE(p.setInt("coins", 50));
    // A second refusal for the same key replaces the kept value: coins goes 100, 50, 0 for this
    // run while the file still says 100.
    EXPECT_FALSE(p.setInt("coins", 0));
    EXPECT_FALSE(p.deleteKey("gone"));
    EXPECT_FALSE(p.setString("claim", "today"));
    EXPECT_EQ(p.getInt("coins"), 0);
    EXPECT_FALSE(p.hasKey("gone"));
    // list() merges kept changes over the file: the refused delete hides "gone" and the refused
    // "claim" shows.
    EXPECT_EQ(p.list(), (KV{{"claim", "today"}, {"coins", "0"}}));
    EXPECT_TRUE(p.pending());
    EXPECT_FALSE(p.flush());
    // Four refused writes and a failed flush share one log line, and the listener likewise hears
    // the reason once.
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("the save is in use by another program"), std::string::npos) << log.errors[0];
  }
  EXPECT_EQ(heard, std::vector<std::string>{"the save is in use by another program"});
  EXPECT_EQ(commits, 2);
  {
    eng::Prefs reader;  // the file holds only what was committed
    reader.open(file.string(), eng::Prefs::Access::ReadOnly);
    EXPECT_EQ(reader.getInt("coins"), 100);
  }
  sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  // This write carries the kept changes with it. The commit count goes from 2 to 3, so coins,
  // gone, claim and later land in a single commit rather than four.
  EXPECT_TRUE(p.setInt("later", 1));
  EXPECT_FALSE(p.pending());
  EXPECT_EQ(commits, 3);
  // Reopening makes the next list come from the file and not from what the run remembered.
  p.close();
  p.open(file.string());
  EXPECT_EQ(p.list(), (KV{{"claim", "today"}, {"coins", "0"}, {"later", "1"}}));
  EXPECT_EQ(heard.size(), 1u);
}

// Each key is read from the file once a run: a change made under the running store by
// another connection does not show until it opens again.
TEST_F(PrefsFile, KeysAreReadFromTheFileOncePerRun) {
  eng::Prefs p;
  p.open(file.string());
  p.setInt("coins", 5);
  // Closing drops what the run holds in memory, so the getInt after reopening really reads the
  // file and fixes 5 for this run.
  p.close();
  p.open(file.string());
  EXPECT_EQ(p.getInt("coins"), 5);
  // Absence is remembered as well: having looked once, the store keeps answering that the key is
  // missing even after the row is inserted.
  EXPECT_FALSE(p.hasKey("absent"));
  rawSql(file, "UPDATE prefs SET int_value = 7 WHERE key = 'coins'; INSERT INTO prefs VALUES('absent', 1, 1, NULL)");
  EXPECT_EQ(p.getInt("coins"), 5);
  EXPECT_FALSE(p.hasKey("absent"));
  p.close();
  p.open(file.string());
  EXPECT_EQ(p.getInt("coins"), 7);
  EXPECT_TRUE(p.hasKey("absent"));
}

// Another program holds the store exclusively when the game starts: the saved values
// still show and the run's changes are kept for the run, with the reason.
TEST_F(PrefsFile, StoreLockedAtOpenIsReadAndChangesKeptForTheRun) {
  {
    eng::Prefs p;
    p.open(file.string());
    p.setInt("CoinsTotalAmount", 345);
  }
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
  // With locking_mode=EXCLUSIVE, SQLite keeps its file lock after COMMIT until the connection
  // closes. The transaction is there to make it take the lock; the sqlite3_close below lets it go.
  ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; SELECT count(*) FROM prefs; COMMIT",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  std::vector<std::string> heard;
  {
    LogCapture log;
    eng::Prefs p;
    p.setRefusalListener([&heard](const std::string& reason) { heard.push_back(reason); });
    p.open(file.string());
    // persistent() tells that the values come from the file, not that writes reach it;
    // unsavedReason() covers the latter.
    EXPECT_TRUE(p.persistent());
    EXPECT_EQ(p.getInt("CoinsTotalAmount"), 345);
    EXPECT_EQ(p.unsavedReason(), "the save is in use by another program");
    EXPECT_FALSE(p.setInt("CoinsTotalAmount", 400));
    EXPECT_EQ(p.getInt("CoinsTotalAmount"), 400);
    EXPECT_EQ(log.errors.size(), 2u);  // the open, the first refusal
  }
  EXPECT_EQ(heard, std::vector<std::string>{"the save is in use by another program"});
  sqlite3_close(other);
  // A locked store must not be mistaken for a damaged one and moved aside.
  EXPECT_TRUE(damagedFiles().empty());
  eng::Prefs again;
  again.open(file.string());
  // 400 was kept for that run only, so the file still gives 345.
  EXPECT_EQ(again.getInt("CoinsTotalAmount"), 345);
}

// The checks a test body in another process collects ("" when all held).
struct Checks {
  std::string wrong;
  // Carries on after a failed check, so a single string can name several problems. It is returned
  // as text because a gtest assertion failing in another process would not be recorded in this
  // one.
  void operator()(bool ok, const std::string& what) {
    if (!ok) wrong += what + "; ";
  }
};

// The disk fills while the game plays: the run reads what it wrote, the player hears the
// true reason once, and the kept changes reach the file once there is room again.
TEST(PrefsDisk, FillingDiskKeepsTheRunsValuesAndSavesThemWhenThereIsRoom) {
  std::string skip;
  std::string problem = testing_support::onSmallDisk(
      1 << 20,
      [](const fs::path& disk) {
        Checks check;
        fs::path file = disk / "prefs.sqlite";
        std::vector<std::string> heard;
        LogCapture log;
        eng::Prefs p;
        p.setRefusalListener([&heard](const std::string& reason) { heard.push_back(reason); });
        p.open(file.string());
        check(p.setInt("CoinsTotalAmount", 100) && p.setInt("Hat3", 1), "writes before the disk fills");
        fs::path filler = testing_support::fillDisk(disk);
        // Two refusals in a row, followed by checks that only the last value is read back and that
        // the reason was heard and logged once.
        check(!p.setInt("CoinsTotalAmount", 50) && !p.setInt("CoinsTotalAmount", 0), "refused on a full disk");
        check(p.getInt("CoinsTotalAmount") == 0, "reads what the run wrote: " + std::to_string(p.getInt("CoinsTotalAmount")));
        // The message is built even when the check holds, so heard must be tested for emptiness
        // before its first element is used.
        check(heard == std::vector<std::string>{"the disk is full"}, "heard " + (heard.empty() ? "nothing" : heard[0]));
        check(log.errors.size() == 1 && log.errors[0].find("the disk is full") != std::string::npos, "one error line");
        check(!p.flush() && p.pending(), "still kept");
        fs::remove(filler);
        // Freeing space is not enough by itself; the next flush or write retries the kept changes.
        // Here flush() does it with no new write.
        check(p.flush() && !p.pending(), "saved once there is room");
        p.close();
        p.open(file.string());
        check(p.getInt("CoinsTotalAmount") == 0 && p.getInt("Hat3") == 1, "saved values after reopening");

        // Closed while the disk is still full: only what never reached the file is lost.
        filler = testing_support::fillDisk(disk);
        check(!p.setInt("CoinsTotalAmount", 5), "refused again");
        // Errors are counted from here so that the line written at close is told apart from those
        // of the earlier refusals.
        size_t before = log.errors.size();
        p.close();
        check(log.errors.size() == before + 1 && log.errors.back().find("could not be saved") != std::string::npos,
              "the loss at close is logged");
        fs::remove(filler);
        p.open(file.string());
        // The refused 5 is gone, while 0 and 1, committed before the disk filled again, are still
        // there.
        check(p.getInt("CoinsTotalAmount") == 0 && p.getInt("Hat3") == 1, "what was committed stays");
        return check.wrong;
      },
      skip);
  // The skip reason is looked at first, since the result means nothing when the body could not
  // run.
  if (!skip.empty()) GTEST_SKIP() << skip;
  EXPECT_EQ(problem, "");
}

// The disk is full when the game starts: the save is read, not hidden.
TEST(PrefsDisk, FullDiskAtOpenReadsTheSave) {
  std::string skip;
  std::string problem = testing_support::onSmallDisk(
      1 << 20,
      [](const fs::path& disk) {
        Checks check;
        fs::path file = disk / "prefs.sqlite";
        {
          eng::Prefs p;
          p.open(file.string());
          p.setInt("CoinsTotalAmount", 345);
          p.setString("LastRewardTime", "2026-12-22T08:30:00.0000000+00:00");
        }
        testing_support::fillDisk(disk);
        // Taken after the first store has closed and the disk is full, so a difference at the end
        // can only come from the second store.
        std::string before = readBytes(file);
        std::vector<std::string> heard;
        eng::Prefs p;
        p.setRefusalListener([&heard](const std::string& reason) { heard.push_back(reason); });
        p.open(file.string());
        check(p.persistent(), "read from the file");
        check(p.getInt("CoinsTotalAmount") == 345, "coins " + std::to_string(p.getInt("CoinsTotalAmount")));
        check(p.getString("LastRewardTime") == "2026-12-22T08:30:00.0000000+00:00", "the claim");
        check(p.unsavedReason() == "the disk is full", "reason " + p.unsavedReason());
        // The refused 400 answers reads for the run, though the file keeps 345, as the byte
        // comparison after close shows.
        check(!p.setInt("CoinsTotalAmount", 400) && p.getInt("CoinsTotalAmount") == 400, "kept for the run");
        check(heard == std::vector<std::string>{"the disk is full"}, "heard the reason once");
        p.close();
        check(readBytes(file) == before, "the file is untouched");
        return check.wrong;
      },
      skip);
  if (!skip.empty()) GTEST_SKIP() << skip;
  EXPECT_EQ(problem, "");
}

TEST_F(PrefsFile, AccidentalConcurrentUseIsSafe) {
  eng::Prefs p;
  p.open(file.string());
  std::vector<std::thread> threads;
  // Four threads write 50 keys each with no key shared between them, so 200 entries must remain;
  // fewer would mean that a write was lost.
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&p, t] {
      for (int i = 0; i < 50; ++i) {
        p.setInt(numbered("t", t, i), i);
        // All threads read one key while thread 0 may be writing it. The result is ignored because
        // it depends on timing.
        p.getInt("t0_0");
      }
    });
  for (auto& th : threads) th.join();
  EXPECT_EQ(p.list().size(), 200u);
}

// Writers killed at random instants of their write loop (in a commit, a WAL checkpoint, between
// writes, before the first): every write one saw return is on disk, in every later run too.
TEST_F(PrefsFile, KilledWriterLosesNothingItReported) {
  const unsigned seed = std::random_device{}();
  // The seed is shown on failure so that the same kill instants can be drawn again, although the
  // writer's own timing still varies.
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  // About 150 ms of writing spans several WAL checkpoints (one per ~1000 pages).
  std::uniform_int_distribution<long> instantUs(0, 150'000);
  std::vector<std::pair<int, int>> saved;  // (round, write) of every write reported before its kill
  // Checks the saved entries from index from onwards. Odd writes are integers and even ones
  // strings: in round 3, write 17 is r3_17 = 17 and write 18 is r3_18 = "v18". A fatal assertion
  // leaves only this lambda, so the caller has to ask HasFatalFailure().
  auto expectSaved = [&](eng::Prefs& p, size_t from) {
    for (size_t n = from; n < saved.size(); ++n) {
      auto [round, i] = saved[n];
      std::string key = numbered("r", round, i);
      if (i % 2)
        ASSERT_EQ(p.getInt(key, -1), i) << key;
      else
        ASSERT_EQ(p.getString(key), numbered("v", i)) << key;
    }
  };
  for (int round = 0; round < 20; ++round) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      eng::Prefs p;
      p.open(file.string());
      // Write numbers start at 0, so a negative value cannot be confused with one of them.
      int ready = -1;  // the store is open: the loop starts now
      if (write(fds[1], &ready, sizeof ready) != sizeof ready) _exit(3);
      // The loop has no normal end: the child leaves by SIGKILL or _exit and so never runs the
      // parent's code below. _exit also skips the destructors and exit handlers inherited from the
      // test process.
      for (int i = 0;; ++i) {
        std::string key = numbered("r", round, i);
        bool ok = i % 2 ? p.setInt(key, i) : p.setString(key, numbered("v", i));
        // A number is sent only after the store returned true for it. A kill between the two
        // leaves a committed write unreported, which is harmless; a reported write that is missing
        // would break the promise being tested.
        if (!ok || write(fds[1], &i, sizeof i) != sizeof i) _exit(3);
      }
    }
    // While the parent kept this end open, the pipe would never report end of file after the
    // child's death.
    close(fds[1]);
    std::vector<int> reported;
    bool started = false;
    // Reads what the writer reports until `until` (or until it says it started).
    using Clock = std::chrono::steady_clock;
    auto drain = [&](Clock::time_point until, bool untilStarted) {
      while (!(untilStarted && started)) {
        // Clamped at zero because ppoll rejects a negative timeout. With zero it still picks up
        // what is already waiting in the pipe, which the final drain depends on.
        auto ns = std::max<long long>(0, std::chrono::duration_cast<std::chrono::nanoseconds>(until - Clock::now()).count());
        // Splits the wait into whole seconds and the rest: 1,500,000,000 ns becomes 1 s and
        // 500,000,000 ns.
        timespec wait{time_t(ns / 1'000'000'000), long(ns % 1'000'000'000)};
        pollfd pfd{fds[0], POLLIN, 0};
        int got;
        // Ends on timeout, on a failed poll, at end of file or on a partial number.
        if (ppoll(&pfd, 1, &wait, nullptr) <= 0 || read(fds[0], &got, sizeof got) != sizeof got) return;
        if (got < 0)
          started = true;
        else
          reported.push_back(got);
      }
    };
    drain(Clock::now() + std::chrono::seconds(10), true);  // a loaded machine may take a while to start it
    ASSERT_TRUE(started) << "the writer never opened the store";
    long us = instantUs(rng);
    SCOPED_TRACE("round " + std::to_string(round) + ", killed " + std::to_string(us) + " us into the loop");
    // Reading during the wait, rather than just sleeping, keeps the pipe from filling up and
    // blocking the writer outside its store calls.
    drain(Clock::now() + std::chrono::microseconds(us), false);
    kill(pid, SIGKILL);
    int status = 0;
    // Waiting before the last drain means the writer can add nothing more, so reading until the
    // pipe is empty finds every report.
    waitpid(pid, &status, 0);
    drain(Clock::now(), false);  // what it wrote before it died
    close(fds[0]);
    // An ordinary exit here means that a write was refused or the pipe broke, so the round proved
    // nothing about kills.
    ASSERT_TRUE(WIFSIGNALED(status)) << "writer stopped by itself, status " << status;

    LogCapture log;
    eng::Prefs p;
    p.open(file.string());
    EXPECT_TRUE(p.persistent());
    size_t from = saved.size();
    for (int i : reported) saved.emplace_back(round, i);
    // Rounds 0 to 18 check only their own writes; round 19 starts from index 0 and checks them
    // all, which shows that later kills did not undo earlier saves.
    expectSaved(p, round + 1 == 20 ? 0 : from);  // the last round reads every earlier round's writes too
    if (HasFatalFailure()) return;
    EXPECT_TRUE(log.errors.empty()) << log.errors.front();
    EXPECT_TRUE(damagedFiles().empty());
  }
}

// One way of spoiling a store. The tests also compare make with particular functions to add checks
// for that case.
struct Damage {
  const char* name;
  void (*make)(const fs::path& file);
};

void garbage(const fs::path& file) {
  // The fixed seed gives the same bytes on each run, so a failure can be repeated.
  std::mt19937 rng(7);
  std::string bytes(5000, '\0');
  for (char& c : bytes) c = char(rng());
  writeBytes(file, bytes);
}

void truncated(const fs::path& file) {
  {
    eng::Prefs p;
    p.open(file.string());
    // 300 values of 100 characters hold 30,000 bytes of text, enough to spread the table over many
    // pages so that cutting the file in half loses some of them. The store closes before the cut.
    for (int i = 0; i < 300; ++i) p.setString(numbered("key", i), std::string(100, char('a' + i % 26)));
  }
  fs::resize_file(file, fs::file_size(file) / 2);
}

// Rows of one b-tree page overwritten: SQLite's report of it spans lines.
void corruptedPage(const fs::path& file) {
  {
    eng::Prefs p;
    p.open(file.string());
    for (int i = 0; i < 300; ++i) p.setString(numbered("key", i), std::string(100, char('a' + i % 26)));
  }
  std::string bytes = readBytes(file);
  // The bytes overwritten are 12488 to 12547, inside the fourth page when pages are 4096 bytes.
  // The file must reach past them, or the loop would index beyond the string.
  ASSERT_GT(bytes.size(), 3u * 4096 + 260);
  for (size_t i = 3 * 4096 + 200; i < 3 * 4096 + 260; ++i) bytes[i] = 'z';
  writeBytes(file, bytes);
}

// This and wrongLayout leave perfectly valid SQLite files; what makes them unusable is the missing
// or differently shaped prefs table, so an integrity check alone would not tell.
void foreignDatabase(const fs::path& file) { rawSql(file, "CREATE TABLE scores(name TEXT, points INTEGER)"); }

void wrongLayout(const fs::path& file) { rawSql(file, "CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER)"); }

void directoryInTheWay(const fs::path& file) {
  fs::create_directory(file);
  writeBytes(file / "inside", "keep me");
  // The journal lies beside the directory, not in it, and so has to be moved separately.
  writeBytes(file.string() + "-wal", "stale journal");
}

TEST_F(PrefsFile, DamagedStoreIsMovedAsideAndReplaced) {
  const Damage cases[] = {{"garbage", garbage},
                          {"truncated", truncated},
                          {"corrupted page", corruptedPage},
                          {"foreign database", foreignDatabase},
                          {"wrong layout", wrongLayout},
                          {"directory", directoryInTheWay}};
  for (const Damage& d : cases) {
    SCOPED_TRACE(d.name);
    // Each case starts from an empty folder, or the moved files of the previous case would be
    // counted too.
    fs::remove_all(dir);
    fs::create_directory(dir);
    d.make(file);
    bool isDir = fs::is_directory(file);
    // A directory has no bytes to compare; its inner file is checked instead.
    std::string original = isDir ? "" : readBytes(file);

    LogCapture log;
    eng::Prefs p;
    p.open(file.string());
    std::vector<fs::path> moved = damagedFiles();
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_TRUE(damagedName(moved[0])) << moved[0];
    if (isDir)
      EXPECT_EQ(readBytes(moved[0] / "inside"), "keep me");
    else
      EXPECT_EQ(readBytes(moved[0]), original);
    // A stale journal goes with its file rather than being replayed into the new store.
    if (d.make == directoryInTheWay) {
      EXPECT_EQ(readBytes(moved[0].string() + "-wal"), "stale journal");
    }
    ASSERT_EQ(log.errors.size(), 1u);
    // The trailing space matters: the moved file's path begins with the store's own path, so
    // without it that name alone would satisfy the search.
    EXPECT_NE(log.errors[0].find(file.string() + " "), std::string::npos) << log.errors[0];
    EXPECT_NE(log.errors[0].find(moved[0].string()), std::string::npos) << log.errors[0];
    // SQLite's integrity report can span lines, but the log must hold it as one; for the corrupted
    // page the line break shows up as "; ".
    EXPECT_EQ(log.errors[0].find('\n'), std::string::npos) << log.errors[0];
    if (d.make == corruptedPage) {
      EXPECT_NE(log.errors[0].find("integrity check: *** in database main ***; "), std::string::npos)
          << log.errors[0];
    }

    EXPECT_TRUE(p.persistent());
    EXPECT_TRUE(p.list().empty());
    EXPECT_TRUE(p.setInt("CoinsTotalAmount", 40));
    p.close();
    p.open(file.string());
    EXPECT_EQ(p.getInt("CoinsTotalAmount"), 40);
    // Still one: the replacement opened cleanly the second time and was not moved aside in turn.
    EXPECT_EQ(damagedFiles().size(), 1u);
  }
}

TEST_F(PrefsFile, TakenDamagedNameGetsANumber) {
  garbage(file);
  // Occupy the plain names for the next minute so the open must number its own, however slow the machine.
  auto now = std::chrono::system_clock::now();
  // Sixty names, one for each second from now. They are stamped in local time, so the collision
  // depends on the store stamping its names in local time as well.
  for (int s = 0; s < 60; ++s) {
    std::time_t t = std::chrono::system_clock::to_time_t(now + std::chrono::seconds(s));
    std::tm lt{};
    localtime_r(&t, &lt);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &lt);
    writeBytes(file.string() + ".damaged-" + stamp, "older");
  }
  eng::Prefs p;
  p.open(file.string());
  EXPECT_TRUE(p.persistent());
  // Hides the helper function of the same name within this test.
  int numbered = 0;
  for (const fs::path& m : damagedFiles())
    if (damagedName(m, "-1")) {
      ++numbered;
      // The numbered file must hold the garbage that was moved, and no planted file may have been
      // overwritten to make it.
      EXPECT_NE(readBytes(m), "older");
    }
  EXPECT_EQ(numbered, 1);
}

TEST_F(PrefsFile, UnusablePathFallsBackToMemory) {
  // Two parent folders are missing, and open() must not create them; the last check confirms that.
  fs::path nowhere = dir / "missing" / "folder" / "prefs.sqlite";
  LogCapture log;
  eng::Prefs p;
  p.open(nowhere.string());
  // Unlike a locked or read-only store, nothing could be read from a file here, so persistent() is
  // false.
  EXPECT_FALSE(p.persistent());
  EXPECT_EQ(log.errors.size(), 1u);
  EXPECT_FALSE(p.unsavedReason().empty());
  // Kept for the run, but not saved: the write says so, once.
  EXPECT_FALSE(p.setInt("coins", 5));
  EXPECT_FALSE(p.setInt("coins", 6));
  EXPECT_EQ(p.getInt("coins"), 6);
  // One line from the open and one from the first refused write; the second refusal adds none.
  EXPECT_EQ(log.errors.size(), 2u);
  EXPECT_FALSE(fs::exists(nowhere));
}

TEST(Prefs, OddAndOutOfRangeValuesAreLoggedOncePerKey) {
  eng::Prefs p;
  // A range is looked up by key, and nullopt leaves the key unrestricted, so "free" reads -7 with
  // no complaint. For coins, -40 reads as 0; for flag, 2 reads as 0 and not as the nearer bound 1.
  p.setRanges([](std::string_view key) -> std::optional<eng::IntRange> {
    if (key == "coins") return eng::IntRange{0, INT_MAX};
    if (key == "flag") return eng::IntRange{0, 1, 0};
    return std::nullopt;
  });
  p.setInt("coins", -40);
  p.setInt("flag", 2);
  p.setInt("free", -7);
  p.setString("word", "lots");
  LogCapture log;
  // Three rounds over three bad values make nine odd reads but only three lines, because each key
  // is reported once.
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(p.getInt("coins"), 0);
    EXPECT_EQ(p.getInt("flag"), 0);
    EXPECT_EQ(p.getInt("free"), -7);
    EXPECT_EQ(p.getInt("word", 9), 9);
  }
  ASSERT_EQ(log.errors.size(), 3u);
  EXPECT_NE(log.errors[0].find("\"coins\""), std::string::npos) << log.errors[0];
  EXPECT_NE(log.errors[0].find("-40"), std::string::npos) << log.errors[0];
  EXPECT_NE(log.errors[1].find("\"flag\""), std::string::npos) << log.errors[1];
  EXPECT_NE(log.errors[2].find("\"word\""), std::string::npos) << log.errors[2];
  // In range again: read as stored; the raw text is never clamped.
  p.setInt("coins", 12);
  EXPECT_EQ(p.getInt("coins"), 12);
  // Out of range again, but text() returns the stored number untouched and adds no error line.
  p.setInt("coins", INT_MIN);
  EXPECT_EQ(p.text("coins"), std::to_string(INT_MIN));
  EXPECT_EQ(log.errors.size(), 3u);
}

// A store opened for reading only: the saved values show, every kind of write is refused,
// and the refusal is logged and reported once.
TEST_F(PrefsFile, ReadOnlyAccessReadsTheSaveAndRefusesWritesOnce) {
  {
    eng::Prefs p;
    p.open(file.string());
    p.setInt("CoinsTotalAmount", 345);
    p.setString("LastRewardTime", "2026-12-22T08:30:00.0000000+00:00");
  }
  std::string before = readBytes(file);
  LogCapture log;
  std::vector<std::string> heard;
  eng::Prefs p;
  p.setRefusalListener([&heard](const std::string& reason) { heard.push_back(reason); });
  p.open(file.string(), eng::Prefs::Access::ReadOnly);
  EXPECT_TRUE(p.persistent());
  // The reason is known as soon as the store is open, yet nothing is logged until a write is
  // refused: choosing read-only access is no error in itself.
  EXPECT_FALSE(p.unsavedReason().empty());
  EXPECT_EQ(p.getInt("CoinsTotalAmount"), 345);
  EXPECT_EQ(p.getString("LastRewardTime"), "2026-12-22T08:30:00.0000000+00:00");
  EXPECT_TRUE(log.errors.empty()) << log.errors.front();

  EXPECT_FALSE(p.setInt("CoinsTotalAmount", 400));
  EXPECT_FALSE(p.setString("LastRewardTime", "later"));
  EXPECT_FALSE(p.deleteKey("CoinsTotalAmount"));
  EXPECT_FALSE(p.deleteAll());
  // Fifth refusal in a row, counting two sets, a delete and a delete of everything; together they
  // give one log line and one call to the listener.
  EXPECT_FALSE(p.flush());
  EXPECT_EQ(log.errors.size(), 1u);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0], p.unsavedReason());
  p.close();

  EXPECT_EQ(readBytes(file), before);
  eng::Prefs again;
  again.open(file.string());
  EXPECT_EQ(again.getInt("CoinsTotalAmount"), 345);
}

// Runs body as an unprivileged user (nobody) when this process is root, since root writes
// whatever the file modes say; as any other user it runs here. body returns "" or what
// went wrong. Sets skipped when the user cannot be changed.
std::string asPlainUser(const std::function<std::string()>& body, bool& skipped) {
  skipped = false;
  // File modes already bind an ordinary user, so no child process is needed.
  if (geteuid() != 0) return body();
  int fds[2];
  if (pipe(fds) != 0) return "no pipe";
  pid_t pid = fork();
  if (pid < 0) return "no fork";
  if (pid == 0) {
    close(fds[0]);
    // Groups are dropped before the user id: once root is given up, the process may no longer
    // change its groups. Status 77 tells the parent that the switch failed, as opposed to the body
    // failing.
    if (setgroups(0, nullptr) != 0 || setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0)
      _exit(77);
    // The child works on a copy of memory, so whatever body changes through captured references is
    // lost; only the returned text gets back.
    std::string result = body();
    if (write(fds[1], result.data(), result.size()) < 0) _exit(3);
    _exit(0);
  }
  // The parent must close its write end, or the read loop would wait forever for end of file. It
  // reads everything before waitpid so that a long result cannot block the child on a full pipe.
  close(fds[1]);
  std::string out;
  char buf[512];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, size_t(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 77) skipped = true;
  else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) out += " (child status " + std::to_string(status) + ")";
  return out;
}

// One combination of modes, with the exact reason the store must then give. When folder and file
// are both read-only, the folder's reason is expected.
struct Unwritable {
  const char* name;
  mode_t folderMode, fileMode;
  bool uncleanWal;  // the last write sits only in the -wal of a writer that was killed
  const char* reason;
};

// The game's own open (read-write) of a save it may not write: the saved values show, the
// folder gains no file, and once the modes are mended the same user writes again.
TEST_F(PrefsFile, UnwritableSaveIsReadAsAPlainUser) {
  const Unwritable cases[] = {
      {"read-only file", 0755, 0444, false, "the save file is read-only"},
      {"read-only folder", 0555, 0644, false, "the save folder is read-only"},
      {"read-only folder and file", 0555, 0444, false, "the save folder is read-only"},
      {"read-only folder after a crash", 0555, 0444, true, "the save folder is read-only"},
  };
  for (const Unwritable& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir);
    fs::create_directory(dir);
    if (c.uncleanWal) {
      pid_t pid = fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        eng::Prefs p;
        p.open(file.string());
        p.setInt("CoinsTotalAmount", 100);
        p.flush();
        // The flush above put 100 into the main file. The kill then prevents a normal close, which
        // could fold this write in, so a reader that ignored the -wal would show 100 instead of
        // 345.
        p.setInt("CoinsTotalAmount", 345);  // only in the -wal
        kill(getpid(), SIGKILL);
      }
      int status = 0;
      waitpid(pid, &status, 0);
      // Confirms the setup: without a non-empty -wal the case would not test recovery at all.
      ASSERT_TRUE(fs::file_size(file.string() + "-wal") > 0);
    } else {
      eng::Prefs p;
      p.open(file.string());
      p.setInt("CoinsTotalAmount", 345);
      p.setInt("Hat3", 1);
    }
    for (auto& e : fs::directory_iterator(dir)) {
      // As root, the files and the folder are handed to the user the body will run as. That user
      // then owns them, so only the modes stand in the way, and it may mend them itself later.
      if (geteuid() == 0) {
        ASSERT_EQ(chown(e.path().c_str(), 65534, 65534), 0);
      }
      fs::permissions(e.path(), fs::perms(c.fileMode));
    }
    if (geteuid() == 0) {
      ASSERT_EQ(chown(dir.c_str(), 65534, 65534), 0);
    }
    fs::permissions(dir, fs::perms(c.folderMode));

    bool skipped = false;
    std::string problem = asPlainUser(
        [&]() -> std::string {
          // The body may run in a forked child, so it gathers errors and failed checks in locals
          // and returns them as text instead of using gtest assertions.
          std::vector<std::string> errors;
          int sink = eng::log::addSink([&](eng::log::Level l, std::string_view t) {
            if (l == eng::log::Level::Error) errors.emplace_back(t);
          });
          std::string wrong;
          auto check = [&](bool ok, const std::string& what) {
            if (!ok) wrong += what + "; ";
          };
          std::set<std::string> filesBefore;
          for (auto& e : fs::directory_iterator(dir)) filesBefore.insert(e.path().filename().string());
          {
            eng::Prefs p;
            int heard = 0;
            p.setRefusalListener([&](const std::string&) { ++heard; });
            p.open(file.string());
            check(p.persistent(), "read from the file");
            check(p.getInt("CoinsTotalAmount") == 345, "coins " + std::to_string(p.getInt("CoinsTotalAmount")));
            check(p.unsavedReason() == c.reason, "reason " + p.unsavedReason());
            check(!p.setInt("CoinsTotalAmount", 500) && !p.setInt("Hat4", 1), "writes refused");
            check(p.getInt("CoinsTotalAmount") == 500, "refused value kept for the run");
            check(heard == 1, "listener heard " + std::to_string(heard));
            // One for the open and one for the first refusal; the second refused write is silent.
            check(errors.size() == 2, "two error lines, not " + std::to_string(errors.size()));
          }
          std::set<std::string> filesAfter;
          for (auto& e : fs::directory_iterator(dir)) filesAfter.insert(e.path().filename().string());
          // Reading must leave no journal or temporary file behind, even in the case that starts
          // with a -wal.
          check(filesAfter == filesBefore, "the folder gained or lost a file");
          // Modes mended: the same user writes, and no stale file of the read keeps it out.
          fs::permissions(dir, fs::perms(0755));
          for (auto& e : fs::directory_iterator(dir)) fs::permissions(e.path(), fs::perms(0644));
          {
            eng::Prefs p;
            p.open(file.string());
            check(p.unsavedReason().empty(), "writable again: " + p.unsavedReason());
            check(p.setInt("CoinsTotalAmount", 600) && p.getInt("CoinsTotalAmount") == 600, "written after mending");
          }
          // The sink refers to the local errors list, so it has to go before this function
          // returns.
          eng::log::removeSink(sink);
          for (const auto& e : errors) check(e.find('\n') == std::string::npos, "one line: " + e);
          return wrong;
        },
        skipped);
    // Done before the skip and the check, so that the folder can be emptied again whichever way
    // the test goes on.
    fs::permissions(dir, fs::perms(0755));
    if (skipped) GTEST_SKIP() << "cannot switch to an unprivileged user here";
    EXPECT_EQ(problem, "");
  }
}

// ------------------------------------------------------------ command line

struct CliCase {
  std::vector<std::string> args;
  int status;
  std::string out;     // exact
  std::string errHas;  // substring of err ("" = err empty)
};

TEST_F(PrefsFile, CommandLine) {
  const std::string other = (dir / "other").string();
  // The rows run in order against one folder and build on each other: 120 set early is read later,
  // and the rejected values between must leave it alone. 2147483648 is one above INT_MAX and so
  // refused, while -2147483648 is accepted. A value that looks like an option, as in note, is
  // stored as given, and button2 exists only under the other folder.
  const std::vector<CliCase> cases = {
      {{}, 2, "", "usage:"},
      {{"list"}, 0, "", ""},
      {{"get", "CoinsTotalAmount"}, 0, "0\n", ""},
      {{"set", "CoinsTotalAmount", "120"}, 0, "", ""},
      {{"get", "CoinsTotalAmount"}, 0, "120\n", ""},
      {{"set", "CoinsTotalAmount", "2147483648"}, 2, "", "usage:"},
      {{"set", "CoinsTotalAmount", "12x"}, 2, "", "usage:"},
      {{"set", "CoinsTotalAmount", ""}, 2, "", "usage:"},
      {{"set", "CoinsTotalAmount", " 5"}, 2, "", "usage:"},
      {{"get", "CoinsTotalAmount"}, 0, "120\n", ""},
      {{"set", "Hat3", "-2147483648"}, 0, "", ""},
      {{"set-string", "LastRewardTime", "2026-12-22T08:30:00.0000000+00:00"}, 0, "", ""},
      {{"set-string", "note", "--data-dir"}, 0, "", ""},
      {{"get", "LastRewardTime"}, 0, "2026-12-22T08:30:00.0000000+00:00\n", ""},
      {{"list"}, 0, "CoinsTotalAmount=120\nHat3=-2147483648\nLastRewardTime=2026-12-22T08:30:00.0000000+00:00\nnote=--data-dir\n", ""},
      {{"delete", "Hat3"}, 0, "", ""},
      {{"delete", "never"}, 0, "", ""},
      {{"get", "Hat3"}, 0, "0\n", ""},
      {{"frobnicate"}, 2, "", "unknown command"},
      {{"get"}, 2, "", "usage:"},
      {{"get", "a", "b"}, 2, "", "usage:"},
      {{"set", "", "1"}, 2, "", "usage:"},
      {{"--bogus", "list"}, 2, "", "unknown option"},
      {{"--data-dir"}, 2, "", "usage:"},
      {{"--data-dir", other, "set", "button2", "1"}, 0, "", ""},
      {{"--data-dir=" + other, "get", "button2"}, 0, "1\n", ""},
      {{"get", "button2"}, 0, "0\n", ""},
  };
  for (const CliCase& c : cases) {
    std::string shown;
    for (const auto& a : c.args) shown += "[" + a + "] ";
    SCOPED_TRACE(shown);
    std::ostringstream out, err;
    // Each row is a separate call with fresh streams, so values can pass from one row to the next
    // only through the store.
    EXPECT_EQ(app::runPrefsCli(c.args, dir.string(), out, err), c.status) << err.str();
    EXPECT_EQ(out.str(), c.out);
    if (c.errHas.empty())
      EXPECT_EQ(err.str(), "");
    else
      EXPECT_NE(err.str().find(c.errHas), std::string::npos) << err.str();
  }
  // The kinds the command wrote are the kinds the game reads.
  eng::Prefs p;
  // Opening prefs.sqlite in the folder directly shows that the command and the engine share one
  // file.
  p.open(file.string());
  EXPECT_EQ(p.getInt("CoinsTotalAmount"), 120);
  EXPECT_EQ(p.getString("LastRewardTime"), "2026-12-22T08:30:00.0000000+00:00");
}

TEST_F(PrefsFile, CommandLineReadsCreateNothingAndFailuresAreNotSuccess) {
  fs::path fresh = dir / "fresh";
  std::ostringstream out, err;
  EXPECT_EQ(app::runPrefsCli({"list"}, fresh.string(), out, err), 0);
  // A read of a folder that does not exist succeeds with nothing to show and must not create it;
  // the set that follows does.
  EXPECT_FALSE(fs::exists(fresh));
  EXPECT_EQ(app::runPrefsCli({"set", "x", "1"}, fresh.string(), out, err), 0);
  EXPECT_TRUE(fs::exists(fresh / "prefs.sqlite"));

  // A data folder that is really a file: the write cannot land anywhere.
  fs::path blocker = dir / "blocker";
  writeBytes(blocker, "not a folder");
  std::ostringstream out2, err2;
  EXPECT_EQ(app::runPrefsCli({"set", "x", "1"}, blocker.string(), out2, err2), 1);
  EXPECT_NE(err2.str().find("is not a folder"), std::string::npos) << err2.str();
  // Reads of it are no empty success either.
  for (const char* verb : {"list", "get"}) {
    std::ostringstream out3, err3;
    std::vector<std::string> args{verb};
    if (args[0] == "get") args.push_back("x");
    // A missing key in a usable store prints 0 with status 0, so a folder that cannot be used
    // needs status 1 and no output to be told apart from it.
    EXPECT_EQ(app::runPrefsCli(args, blocker.string(), out3, err3), 1) << verb;
    EXPECT_EQ(out3.str(), "") << verb;
    EXPECT_EQ(err3.str(), "prefs: the data folder " + blocker.string() + " is not a folder\n") << verb;
  }
}

// Reading a damaged store reports it and leaves it for the game to move aside.
TEST_F(PrefsFile, CommandLineReadsReportADamagedStoreAndLeaveIt) {
  const Damage cases[] = {{"garbage", garbage},
                          {"corrupted page", corruptedPage},
                          {"wrong layout", wrongLayout},
                          {"directory", directoryInTheWay}};
  for (const Damage& d : cases) {
    SCOPED_TRACE(d.name);
    fs::remove_all(dir);
    fs::create_directory(dir);
    d.make(file);
    bool isDir = fs::is_directory(file);
    std::string original = isDir ? "" : readBytes(file);
    // Both reads meet the same damaged store in turn; the second would find nothing wrong if the
    // first had moved or replaced it.
    for (std::vector<std::string> args : {std::vector<std::string>{"list"}, {"get", "CoinsTotalAmount"}}) {
      std::ostringstream out, err;
      EXPECT_EQ(app::runPrefsCli(args, dir.string(), out, err), 1) << args[0];
      EXPECT_EQ(out.str(), "");
      std::string e = err.str();
      size_t first = e.find(file.string() + " is damaged (");
      // Fatal because the substr below would throw if the position were npos.
      ASSERT_NE(first, std::string::npos) << e;
      std::string line = e.substr(first, e.find('\n', first) - first);
      EXPECT_NE(line.find("left it as it is"), std::string::npos) << line;
      // The search starts after the end of the first report, so it finds only a second one.
      EXPECT_EQ(e.find("is damaged", first + line.size()), std::string::npos) << "reported once: " << e;
    }
    EXPECT_TRUE(damagedFiles().empty());
    if (!isDir) {
      // Compared with the bytes taken before the reads, so a repair in place would show as well as
      // a move.
      EXPECT_EQ(readBytes(file), original);
    }
  }
}

}  // namespace
