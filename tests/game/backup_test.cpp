// Backups of the saved progress: the file's checksum, what a backup holds, every refusal of
// a damaged or hostile one, and a restore that is all or nothing.
#include "game/state/backup.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/sha256.h"
#include "support/temp_dir.h"

namespace {
namespace fs = std::filesystem;
namespace backup = game::backup;
using nlohmann::json;
using Entries = eng::Prefs::Entries;

constexpr const char* kDate = "2027-01-04T10:00:00.0000000+01:00";

// SHA-256 works on 64-byte blocks and appends one marker byte and an 8-byte length. 55 bytes just
// fit in one block (55 + 1 + 8 = 64), the 56-byte text spills its padding into a second, and 64
// bytes fill a block and leave the padding one of its own. The million bytes run through many
// blocks.
TEST(Sha256, KnownDigestsAcrossBlockEdges) {
  struct {
    std::string in;
    const char* hex;
  } cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
      {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (auto& c : cases) EXPECT_EQ(eng::sha256Hex(c.in), c.hex) << c.in.size() << " bytes";
}

// The entries are listed in byte order of their keys, capitals before small letters. Tests compare
// this list directly with what a store returns, so a new entry has to go in its sorted place.
Entries progress() {
  return {{"CoinsTotalAmount", 1200}, {"Hat3", 1},       {"LastReward", 4},     {"LastRewardTime", kDate},
          {"Slot11", 1},              {"Slot12", 1},     {"TextScale", 125},    {"button2", 1},
          {"button4_Video_Icon", 1},  {"eggdon1", 1}};
}

// A file as the game writes it, as a document to change.
json document(const Entries& entries = progress()) { return json::parse(backup::write(entries, eng::device::now())); }

// The checksum the format defines: SHA-256 of the compact, key-sorted document without it.
std::string sign(json doc) {
  // Works on its own copy, so the caller's document keeps its old checksum. The hash covers the
  // compact form while the returned text is indented, so a reader has to parse and dump again
  // instead of hashing the file's bytes.
  doc.erase("sha256");
  doc["sha256"] = eng::sha256Hex(doc.dump());
  return doc.dump(1);
}

TEST(Backup, WhatTheStoreHoldsComesBackAsTheGameReadsIt) {
  eng::Prefs store;
  for (auto& [key, value] : progress()) {
    // Index 0 of the variant is the whole number and index 1 the text; the store has a separate
    // setter for the two.
    if (value.index() == 0)
      store.setInt(key, std::get<0>(value));
    else
      store.setString(key, std::get<1>(value));
  }
  store.setInt("Claw2", 7);                      // a flag that is not 1: read as unset
  store.setInt("MY_REWARD_KEY", -40);            // a negative count: read as 0
  store.setInt("Unknown", 1);                    // not a saved key
  store.setString("RewardWaitFrom", "someday");  // not a date the game can read
  store.setString("CoinsTotalAmount2", "x");
  std::vector<std::string> leftOut;
  Entries saved = backup::savedEntries(store, &leftOut);
  // The names come back sorted, not in the order they were stored. Claw2 and MY_REWARD_KEY are
  // absent because their values were corrected to 0 and kept, not dropped.
  EXPECT_EQ(leftOut, (std::vector<std::string>{"CoinsTotalAmount2", "RewardWaitFrom", "Unknown"}));

  auto read = backup::read(backup::write(saved, eng::device::now()));
  // The message after the assertion is evaluated on failure alone, so std::get for the error text
  // does not throw when the read succeeded.
  ASSERT_TRUE(std::holds_alternative<backup::Backup>(read)) << std::get<std::string>(read);
  const backup::Backup& b = std::get<backup::Backup>(read);
  Entries expected = progress();
  expected.emplace_back("Claw2", 0);
  expected.emplace_back("MY_REWARD_KEY", 0);
  // The two corrected entries were appended at the end and must be sorted in, since the lists are
  // compared element by element.
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(b.entries, expected);
  EXPECT_EQ(b.game, backup::gameVersion());

  // Restored over other progress, the store holds exactly the backup.
  eng::Prefs other;
  other.setInt("CoinsTotalAmount", 5);
  // Hat9 is not in the backup. It has to be gone afterwards, which shows that a restore replaces
  // the store's contents and does not merge into them.
  other.setInt("Hat9", 1);
  // An empty string means success; otherwise restore returns the reason for the refusal.
  ASSERT_EQ(backup::restore(other, b), "");
  EXPECT_EQ(other.values(), expected);
  EXPECT_EQ(other.getInt("Hat9"), 0);
  EXPECT_EQ(other.getString("LastRewardTime"), kDate);
}

// One bad file and a part of the message expected for it. The text is a function, so it is built
// when its case runs.
struct Refusal {
  std::string name;
  std::function<std::string()> text;
  std::string says;
};

// Changes a copy and leaves the old checksum in it, so callers pass the result through sign when
// the entry itself is to be the reason for the refusal.
json with(json doc, const std::string& key, json value) {
  doc["entries"][key] = std::move(value);
  return doc;
}

TEST(Backup, DamagedHostileAndNewerFilesAreRefusedWithTheirReason) {
  json d = document();
  // Replaces one top-level field in a copy of the good document and signs it again. Without the
  // new checksum the file would have a second fault, and the case would not show which check
  // caught it.
  auto set = [&](const std::string& field, json v) {
    json x = d;
    x[field] = std::move(v);
    return sign(x);
  };
  // Most rows carry a valid checksum; "changed" and "no checksum" skip the signing on purpose. The
  // number rows sit just past a limit: 2147483648 is one more than the largest 32-bit signed
  // value, and 18446744073709551615 is the largest unsigned 64-bit one, which would turn into -1
  // if narrowed to a signed type. "too large" appends spaces to a valid file, which leaves the
  // JSON unchanged, so its size is the one thing wrong.
  Refusal cases[] = {
      {"empty", [] { return std::string(); }, "it is not a backup (not valid JSON"},
      {"truncated", [&] { return d.dump(1).substr(0, 90); }, "it is not a backup (not valid JSON"},
      {"deep", [] { return std::string(5000, '[') + std::string(5000, ']'); }, "it is not a backup (nested deeper than 1000 levels)"},
      {"array", [] { return std::string("[1, 2]"); }, "it is not a Clawhatch backup"},
      {"other format", [&] { return set("format", "photos"); }, "it is not a Clawhatch backup"},
      {"extra field", [&] { return set("script", "rm -rf /"); }, "it has an unknown field \"script\""},
      {"newer format", [&] { return set("version", 2); }, "it was made by a newer version of the game"},
      {"huge format", [&] { return set("version", json(18446744073709551615ull)); }, "newer version"},
      {"newer game", [&] { return set("game", "1.10.0"); }, "made by a newer version of the game (1.10.0; this is"},
      {"no version", [&] { json x = d; x.erase("version"); return sign(x); }, "format version is missing"},
      {"odd game", [&] { return set("game", "1.0"); }, "its game version is missing or malformed"},
      {"odd date", [&] { return set("made", "yesterday"); }, "its date is missing or malformed"},
      {"changed", [&] { json x = d; x["entries"]["CoinsTotalAmount"] = 99999; return x.dump(1); }, "its checksum does not match"},
      {"no checksum", [&] { json x = d; x.erase("sha256"); return x.dump(); }, "its checksum does not match"},
      {"entries list", [&] { return set("entries", json::array()); }, "it holds no entries"},
      {"unknown key", [&] { return sign(with(d, "FreeCoins", 1)); }, "it holds an unknown key \"FreeCoins\""},
      {"leading zero", [&] { return sign(with(d, "Hat03", 1)); }, "unknown key \"Hat03\""},
      {"control key", [&] { return sign(with(d, "Slot1\n2", 1)); }, "unknown key \"Slot1\\n2\""},
      {"text count", [&] { return sign(with(d, "CoinsTotalAmount", "100")); }, "\"CoinsTotalAmount\" holds text where a whole number belongs"},
      {"fraction", [&] { return sign(with(d, "CoinsTotalAmount", 1.5)); }, "holds a fraction where a whole number belongs"},
      {"null flag", [&] { return sign(with(d, "Hat3", nullptr)); }, "\"Hat3\" holds null"},
      {"flag 2", [&] { return sign(with(d, "Hat3", 2)); }, "\"Hat3\" holds 2, outside 0..1"},
      {"negative coins", [&] { return sign(with(d, "CoinsTotalAmount", -1)); }, "holds -1, outside 0..2147483647"},
      {"past 32 bits", [&] { return sign(with(d, "CoinsTotalAmount", 2147483648ll)); }, "holds 2147483648, outside the 32-bit range"},
      {"past 64 bits", [&] { return sign(with(d, "DebugTime", json(18446744073709551615ull))); }, "outside the 32-bit range"},
      {"text date", [&] { return sign(with(d, "LastRewardTime", "tomorrow")); }, "\"LastRewardTime\" holds text that is not a date"},
      {"number date", [&] { return sign(with(d, "RewardWaitFrom", 5)); }, "holds a whole number where a date belongs"},
      {"too large", [&] { std::string t = sign(d); return t + std::string(backup::kMaxBytes, ' '); }, "larger than the 64 KB"},
  };
  for (auto& c : cases) {
    auto r = backup::read(c.text());
    ASSERT_TRUE(std::holds_alternative<std::string>(r)) << c.name;
    const std::string& why = std::get<std::string>(r);
    EXPECT_NE(why.find(c.says), std::string::npos) << c.name << ": " << why;
    // The reason must stay on one line even when the file supplies part of it: the "control key"
    // row has a line break inside its key, which must appear escaped.
    EXPECT_EQ(why.find('\n'), std::string::npos) << c.name << ": " << why;
  }
  // A re-signed file of known keys and good values is taken: the checks above are not the checksum's.
  EXPECT_TRUE(std::holds_alternative<backup::Backup>(backup::read(sign(with(d, "Hat10", 0)))));
}

// Another program holds the store's write lock: the restore is refused and nothing changes,
// in the file or in what the run reads.
TEST(Backup, RestoreIsAllOrNothing) {
  // This test needs a real file, because the lock comes from a second SQLite connection to the
  // same database.
  testing_support::TempDir tmp("clawhatch-backup");
  std::string file = (tmp / "prefs.sqlite").string();
  eng::Prefs store;
  store.open(file);
  store.setInt("CoinsTotalAmount", 30);
  store.setInt("Hat1", 1);
  Entries before = store.values();
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
  // IMMEDIATE takes the write lock at once. A plain BEGIN would take none until its first write,
  // and the restore below would go through.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  auto b = std::get<backup::Backup>(backup::read(backup::write(progress(), eng::device::now())));
  EXPECT_EQ(backup::restore(store, b), "the save is in use by another program");
  // First the values in memory, then, after the lock is released and the store reopened, the
  // values on disk. A restore that changed memory before its write failed would be caught here.
  EXPECT_EQ(store.values(), before);
  EXPECT_EQ(store.getInt("CoinsTotalAmount"), 30);
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  store.close();
  store.open(file);
  EXPECT_EQ(store.values(), before);
  // The same backup now goes in, so the earlier refusal came from the lock and not from the
  // contents.
  ASSERT_EQ(backup::restore(store, b), "");
  store.close();
  store.open(file);
  // Read from the file again: coins went from 30 to 1200, and Hat1, which the backup lacks, is
  // gone.
  EXPECT_EQ(store.values(), progress());
}

TEST(Backup, ProgressWorthKeepingIsAClaimCoinsOrACreature) {
  EXPECT_FALSE(backup::hasProgress({}));
  // Display settings do not count as progress, and neither do progress keys whose value is 0.
  EXPECT_FALSE(backup::hasProgress({{"ReducedMotion", 1}, {"TextScale", 150}, {"CoinsTotalAmount", 0}, {"Slot11", 0}}));
  // One key at a time, so each is shown to be enough without the others.
  for (const char* key : {"LastReward", "CoinsTotalAmount", "Slot23"})
    EXPECT_TRUE(backup::hasProgress({{key, 1}})) << key;
}

TEST(Backup, SummaryOfWhatARestoreChanges) {
  backup::Summary s = backup::summarize(progress());
  EXPECT_EQ(s.coins, 1200);
  EXPECT_EQ(s.machines, 3);  // machine 1, machine 2 completed-into, machine 4 by a video
  EXPECT_EQ(s.creatures, 2);
  EXPECT_EQ(s.day, 4);
  // An empty save still counts one machine as unlocked, as the "now 1" below shows.
  backup::Summary fresh = backup::summarize({});
  // The present state comes first and the backup second. A line leads with the value after the
  // restore and puts the present one in brackets.
  EXPECT_EQ(backup::describeChange(fresh, s),
            "1200 coins (now 0)\n3 machines unlocked (now 1)\n2 creatures (now 0)\ncalendar day 4 (now none)");
  // The other direction covers the singular "1 machine" and the wording for a calendar without a
  // claim.
  EXPECT_EQ(backup::describeChange(s, fresh),
            "0 coins (now 1200)\n1 machine unlocked (now 3)\n0 creatures (now 2)\nno daily reward claimed (now 4)");
  EXPECT_EQ(backup::describeChange(s, s),
            "1200 coins (as now)\n3 machines unlocked (as now)\n2 creatures (as now)\ncalendar day 4 (as now)");
}

// Sets environment variables for the test and puts them back after.
class Env {
 public:
  void set(const char* name, const char* value) {
    // Saves the value on the first change of a name only. A test may set the same variable several
    // times, and a later save would take the test's own value for the original.
    if (!saved_.count(name)) {
      const char* old = getenv(name);
      // Copied into a string, because the pointer from getenv may become invalid once the variable
      // is changed. A variable that was not set is kept as nullopt, apart from one set to empty
      // text.
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    // A null value removes the variable instead of setting it to empty text.
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  // Runs also when a failed ASSERT leaves the test early, so later tests in the process see the
  // original environment.
  ~Env() {
    for (auto& [name, value] : saved_) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
  }
 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

TEST(Backup, DocumentsFolderFollowsTheUsersDirectories) {
  testing_support::TempDir tmp("clawhatch-docs");
  Env env;
  std::string home = tmp.str();
  env.set("HOME", home.c_str());
  env.set("XDG_CONFIG_HOME", nullptr);
  env.set("XDG_DOCUMENTS_DIR", nullptr);
  // No user-dirs.dirs exists yet, so the folder is the default one under HOME.
  EXPECT_EQ(backup::documentsFolder(), tmp / "Documents");
  // Without XDG_CONFIG_HOME the file is looked for in .config under HOME. The comment and the
  // desktop line must be passed over, and $HOME in the value expanded.
  tmp.write(".config/user-dirs.dirs", "# made by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                      "XDG_DOCUMENTS_DIR=\"$HOME/Papiere\"\n");
  EXPECT_EQ(backup::documentsFolder(), tmp / "Papiere");
  std::string config = (tmp / "cfg").string();
  // The .config file naming Papiere is still there, so the next result shows that XDG_CONFIG_HOME
  // takes its place.
  env.set("XDG_CONFIG_HOME", config.c_str());
  tmp.write("cfg/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"/srv/docs\"\n");
  EXPECT_EQ(backup::documentsFolder(), fs::path("/srv/docs"));
  tmp.write("cfg/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"relative/docs\"\n");  // not a path: the default
  // Falls back to the default and not to the older .config file, which would have given Papiere.
  EXPECT_EQ(backup::documentsFolder(), tmp / "Documents");
  // The environment variable wins over the file that is still in place.
  env.set("XDG_DOCUMENTS_DIR", "/mnt/papers");
  EXPECT_EQ(backup::documentsFolder(), fs::path("/mnt/papers"));
  env.set("XDG_DOCUMENTS_DIR", nullptr);
  env.set("HOME", nullptr);
  env.set("XDG_CONFIG_HOME", nullptr);
  // With no HOME to build a default from, the result is an empty path, which callers have to
  // expect.
  EXPECT_EQ(backup::documentsFolder(), fs::path());
}

TEST(Backup, BackupsInAFolderNewestFirst) {
  testing_support::TempDir tmp("clawhatch-backups");
  // The dates are created out of order, so neither creation order nor its reverse gives the
  // expected list. The last name lacks the zero padding of month and day and must not match.
  for (const char* n : {"clawhatch-progress-2026-12-30.json", "clawhatch-progress-2027-01-05.json",
                        "clawhatch-progress-2027-01-04.json", "notes.json", "clawhatch-progress-2027-1-9.json"})
    tmp.write(n, "{}");
  // A folder with a well-formed backup name and the newest date: it would head the list if names
  // alone were checked.
  fs::create_directory(tmp / "clawhatch-progress-2028-01-01.json");
  std::vector<fs::path> found = backup::listBackups(tmp.path());
  EXPECT_EQ(found, (std::vector<fs::path>{tmp / "clawhatch-progress-2027-01-05.json",
                                          tmp / "clawhatch-progress-2027-01-04.json",
                                          tmp / "clawhatch-progress-2026-12-30.json"}));
  // A folder that does not exist gives an empty list, not an exception.
  EXPECT_TRUE(backup::listBackups(tmp / "missing").empty());
}

}  // namespace
