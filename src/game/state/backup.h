// Backups of the player's progress: one small JSON file of the saved keys and values, which
// moves between the desktop and the browser build.
//
//   {"format": "clawhatch-progress", "version": 1, "game": "1.0.0",
//    "made": "2027-01-05T09:30:00.0000000+01:00", "entries": {"CoinsTotalAmount": 120, ...},
//    "sha256": "<hex>"}
//
// The checksum is SHA-256 of the document without "sha256", written compactly with its
// object keys sorted (JSON's own escapes, UTF-8 as is). A backup is outside input: reading
// one checks its size, shape, version, checksum, and every key against the saved keys
// (keys.h) and every value against their kinds and ranges; a refusal is one reason.
#pragma once
#include <cstddef>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "engine/device.h"
#include "engine/prefs.h"

namespace game::backup {

inline constexpr const char* kFormatName = "clawhatch-progress";
inline constexpr int kFormatVersion = 1;
inline constexpr size_t kMaxBytes = 64 * 1024;  // a full save is about 3 KB
// The game's version, written in every backup.
const char* gameVersion();

struct Backup {
  eng::Prefs::Entries entries;  // sorted by key
  std::string game;             // the version that made it
  std::string made;             // round-trip date text
};

// The store's saved keys as the game reads them (a count outside its range as its nearest
// end); keys the game does not save, and values it could not read, are named in leftOut.
eng::Prefs::Entries savedEntries(const eng::Prefs& store, std::vector<std::string>* leftOut = nullptr);
// True when entries hold progress worth keeping: a claimed day, coins or a revealed item
// (the player's settings alone are not).
bool hasProgress(const eng::Prefs::Entries& entries);
// The file's text.
std::string write(const eng::Prefs::Entries& entries, eng::device::TimePoint made);
// The backup in text, or why it is refused.
std::variant<Backup, std::string> read(const std::string& text);
// The same for a file: a regular file of at most kMaxBytes.
std::variant<Backup, std::string> readFile(const std::string& path);

// What a player sees of a save.
struct Summary {
  int coins = 0;
  int machines = 1;   // machines that can be played (machine 1 always)
  int creatures = 0;  // items revealed in the collections
  int day = 0;        // the calendar day last claimed (0: none)
};
Summary summarize(const eng::Prefs::Entries& entries);
// "1200 coins (now 50)\n3 machines unlocked (now 1)\n..." : one line each, changes marked.
std::string describeChange(const Summary& now, const Summary& backup);

// Replaces the store's values with the backup's in one transaction: "" when done, else why
// (and then nothing changed).
std::string restore(eng::Prefs& store, const Backup& backup);

// "clawhatch-progress-YYYY-MM-DD.json" of the local date of t.
std::string fileName(eng::device::TimePoint t);
// The user's documents folder: XDG_DOCUMENTS_DIR (the environment, else
// $XDG_CONFIG_HOME/user-dirs.dirs), else $HOME/Documents; empty without a home.
std::filesystem::path documentsFolder();
// The backups in folder (files named as fileName makes), newest first.
std::vector<std::filesystem::path> listBackups(const std::filesystem::path& folder);

}  // namespace game::backup
