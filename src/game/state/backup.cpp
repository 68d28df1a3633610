/*
 * Turns saved progress into a JSON backup and back. savedEntries() collects what may be saved and
 * write() makes the text; read() checks such a text and gives either a Backup or the reason it was
 * refused, worded to follow on in a sentence. summarize() and describeChange() put the difference
 * between two states into words, and restore() replaces the store's entries. Entries have to stay
 * sorted by key, because intOf() looks them up by binary search. The last functions name backup
 * files, find the documents folder and list the backups there.
 */
#include "game/state/backup.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <system_error>

#include "engine/files.h"
#include "engine/json_file.h"
#include "engine/sha256.h"
#include "game/state/keys.h"

#ifndef CLAWHATCH_VERSION
#error "CLAWHATCH_VERSION comes from the project's version in CMakeLists.txt"
#endif

namespace game::backup {
namespace fs = std::filesystem;
using nlohmann::json;
using Entries = eng::Prefs::Entries;

namespace {

constexpr const char* kFields[] = {"entries", "format", "game", "made", "sha256", "version"};
constexpr size_t kMaxTextValue = 64;  // the longest text a saved key holds is a 33-character date

// The hash covers the document without its own sha256 field, dumped without whitespace, so
// re-indenting a file does no harm but changing a value does. The document is taken by value, so
// the erase touches only a copy.
std::string checksum(json doc) {
  doc.erase("sha256");
  return eng::sha256Hex(doc.dump(-1, ' ', false, json::error_handler_t::replace));
}

// "1.2.3" as three numbers; nullopt for anything else.
std::optional<std::array<long, 3>> versionParts(const std::string& v) {
  std::array<long, 3> out{};
  const char* p = v.data();
  const char* end = v.data() + v.size();
  for (int i = 0; i < 3; ++i) {
    if (i > 0) {
      if (p == end || *p != '.') return std::nullopt;
      ++p;
    }
    auto [next, ec] = std::from_chars(p, end, out[size_t(i)]);
    // from_chars accepts a minus sign, so "1.-2.3" gets this far and is refused by the test below
    // zero.
    if (ec != std::errc() || next == p || out[size_t(i)] < 0) return std::nullopt;
    p = next;
  }
  if (p != end) return std::nullopt;
  return out;
}

// Keys can come from the file being read, so the message shows at most 80 bytes of one, in
// printable form.
std::string quote(std::string_view key) {
  std::string out(1, '"');  // appended piecewise: GCC 12 misreports "lit" + string under -O2
  out += eng::printable(key.substr(0, 80));
  out += '"';
  return out;
}

// What a JSON value is, in words.
std::string kindOf(const json& v) {
  if (v.is_string()) return "text";
  if (v.is_boolean()) return "true or false";
  if (v.is_array()) return "a list";
  if (v.is_object()) return "an object";
  if (v.is_number()) return v.is_number_integer() ? "a whole number" : "a fraction";
  return "null";
}

// Why a value cannot be restored under key; "" when it can.
std::string checkValue(const std::string& key, const json& value, eng::Prefs::Value& out) {
  // out is written only on the paths that accept the value.
  const keys::KeyRange* k = keys::savedKey(key);
  if (!k) return "it holds an unknown key " + quote(key);
  if (k->stored == keys::Stored::Date) {
    if (!value.is_string()) return quote(key) + " holds " + kindOf(value) + " where a date belongs";
    const std::string& s = value.get_ref<const std::string&>();
    if (s.size() > kMaxTextValue || !eng::device::parseRoundTrip(s)) return quote(key) + " holds text that is not a date";
    out = s;
    return {};
  }
  if (!value.is_number_integer())
    return quote(key) + " holds " + kindOf(value) + " where a whole number belongs";
  // Both integer kinds: an unsigned one past INT64_MAX reads back as negative through get<long long>.
  bool big = value.is_number_unsigned() ? value.get<unsigned long long>() > unsigned(INT_MAX)
                                        : (value.get<long long>() > INT_MAX || value.get<long long>() < INT_MIN);
  if (big) return quote(key) + " holds " + value.dump() + ", outside the 32-bit range";
  // This has to follow the range test above: get<int>() narrows silently, and 4294967297 would
  // arrive here as 1.
  int v = value.get<int>();
  if (std::optional<eng::IntRange> r = keys::range(key); r && (v < r->min || v > r->max))
    return quote(key) + " holds " + std::to_string(v) + ", outside " + std::to_string(r->min) + ".." +
           std::to_string(r->max);
  out = v;
  return {};
}

// Gives 0 both for a missing key and for one that holds text. The entries must be sorted by key.
int intOf(const Entries& entries, std::string_view key) {
  auto it = std::lower_bound(entries.begin(), entries.end(), key,
                             [](const auto& e, std::string_view k) { return e.first < k; });
  if (it == entries.end() || it->first != key || it->second.index() != 0) return 0;
  return std::get<0>(it->second);
}

std::string localDate(eng::device::TimePoint t) {
  std::tm tm = eng::device::localTime(t);
  char buf[16];
  std::strftime(buf, sizeof buf, "%Y-%m-%d", &tm);
  return buf;
}

}  // namespace

const char* gameVersion() { return CLAWHATCH_VERSION; }

// Keys left out are reported through leftOut when the caller passes it: unknown ones, dates that
// do not parse, and values of the wrong type.
Entries savedEntries(const eng::Prefs& store, std::vector<std::string>* leftOut) {
  Entries out;
  for (auto& [key, value] : store.values()) {
    const keys::KeyRange* k = keys::savedKey(key);
    bool date = k && k->stored == keys::Stored::Date;
    bool fits = k && (date ? value.index() == 1 && eng::device::parseRoundTrip(std::get<1>(value))
                           : value.index() == 0);
    if (!fits) {
      if (leftOut) leftOut->push_back(key);
      continue;
    }
    // As the game reads it: a value outside its range as the nearest valid one.
    std::optional<eng::IntRange> r = date ? std::nullopt : keys::range(key);
    // checkValue() refuses a value outside its range, so one written as it stands would make the
    // whole backup unreadable. A range may name its own replacement in outside; otherwise the
    // value is clamped, so that 9 in a range of 0 to 4 is written as 4.
    if (int v = date ? 0 : std::get<0>(value); r && (v < r->min || v > r->max))
      value = r->outside ? *r->outside : std::clamp(v, r->min, r->max);
    out.emplace_back(key, std::move(value));
  }
  return out;
}

bool hasProgress(const Entries& entries) {
  // A claim records its day; a collected catch pays coins and reveals an item.
  if (intOf(entries, keys::LastReward) > 0 || intOf(entries, keys::CoinsTotalAmount) > 0) return true;
  // This is the test by which summarize() counts creatures; one match is enough here.
  for (const auto& [key, value] : entries) {
    const keys::KeyRange* k = keys::savedKey(key);
    if (k && k->composed && std::string_view(k->name) == "Slot" && value.index() == 0 && std::get<0>(value) == 1)
      return true;
  }
  return false;
}

std::string write(const Entries& entries, eng::device::TimePoint made) {
  json doc = json::object();
  doc["format"] = kFormatName;
  doc["version"] = kFormatVersion;
  doc["game"] = gameVersion();
  doc["made"] = eng::device::formatRoundTrip(made);
  json values = json::object();
  for (const auto& [key, value] : entries) {
    if (value.index() == 0)
      values[key] = std::get<0>(value);
    else
      values[key] = std::get<1>(value);
  }
  doc["entries"] = std::move(values);
  // The checksum covers whatever doc holds at this point, so it comes last: a field added after it
  // would make read() report a mismatch.
  doc["sha256"] = checksum(doc);
  // Invalid UTF-8 is replaced here just as in checksum(), instead of throwing, so the text read
  // back still gives the same hash.
  return doc.dump(1, ' ', false, json::error_handler_t::replace) + "\n";
}

std::variant<Backup, std::string> read(const std::string& text) {
  if (text.size() > kMaxBytes) return std::string("the file is larger than the 64 KB a backup may hold");
  json doc;
  std::string error;
  if (!eng::parseJson(text, doc, error, "backup")) {
    // The parser's message may start with the name passed to it; that is cut, as the sentence
    // already says what the file is not.
    if (error.starts_with("backup: ")) error.erase(0, 8);
    return "it is not a backup (" + error + ")";
  }
  if (!doc.is_object() || !doc.contains("format") || doc["format"] != kFormatName)
    return std::string("it is not a Clawhatch backup");
  for (const auto& [field, _] : doc.items())
    if (std::find(std::begin(kFields), std::end(kFields), field) == std::end(kFields))
      return "it has an unknown field " + quote(field);
  // doc is not const, so [] on a missing field inserts a null, which the type tests below refuse.
  // Objects are kept in a std::map, so the references taken here stay valid through such
  // insertions.
  const json& version = doc["version"];
  bool unsignedVersion = version.is_number_unsigned();
  if (!version.is_number_integer() || (!unsignedVersion && version.get<long long>() < 1))
    return std::string("its format version is missing or not a whole number from 1");
  bool newerFormat = unsignedVersion ? version.get<unsigned long long>() > unsigned(kFormatVersion)
                                     : version.get<long long>() > kFormatVersion;
  const json& game = doc["game"];
  std::optional<std::array<long, 3>> theirs = game.is_string() ? versionParts(game.get<std::string>()) : std::nullopt;
  if (!theirs) return std::string("its game version is missing or malformed");
  // Versions compare number by number, so 1.10.0 counts as newer than 1.9.9. The test comes before
  // the entries are checked, so a key that only a newer game knows is not reported as unknown.
  if (newerFormat || *theirs > *versionParts(gameVersion()))
    return "it was made by a newer version of the game (" + eng::printable(game.get<std::string>()) + "; this is " +
           gameVersion() + ")";
  const json& made = doc["made"];
  if (!made.is_string() || !eng::device::parseRoundTrip(made.get<std::string>()))
    return std::string("its date is missing or malformed");
  const json& sum = doc["sha256"];
  if (!sum.is_string() || sum.get<std::string>() != checksum(doc))
    return std::string("its checksum does not match: the file was changed or damaged");
  const json& entries = doc["entries"];
  if (!entries.is_object()) return std::string("it holds no entries");
  Backup b{{}, game.get<std::string>(), made.get<std::string>()};
  for (const auto& [key, value] : entries.items()) {
    eng::Prefs::Value v;
    // One bad entry refuses the whole backup, so restore() is never handed part of one from here.
    if (std::string why = checkValue(key, value, v); !why.empty()) return why;
    b.entries.emplace_back(key, std::move(v));
  }
  return b;  // the document's object keeps its keys sorted
}

// The size limit is passed on to the file reader as well as being tested in read().
std::variant<Backup, std::string> readFile(const std::string& path) {
  std::string text, why;
  if (!eng::readFile(path, text, &why, kMaxBytes)) return "the file " + why;
  return read(text);
}

Summary summarize(const Entries& entries) {
  Summary s;
  s.coins = intOf(entries, keys::CoinsTotalAmount);
  s.day = intOf(entries, keys::LastReward);
  // A machine counts once when either of its two keys is 1, even if both are.
  for (int n = 2; n <= 4; ++n)
    if (intOf(entries, keys::button(n)) == 1 || intOf(entries, keys::buttonVideoIcon(n)) == 1) ++s.machines;
  for (const auto& [key, value] : entries) {
    const keys::KeyRange* k = keys::savedKey(key);
    if (k && k->composed && std::string_view(k->name) == "Slot" && value.index() == 0 && std::get<0>(value) == 1)
      ++s.creatures;
  }
  return s;
}

std::string describeChange(const Summary& now, const Summary& backup) {
  // Here then is the backup's number and was is the present one: 1 and 250 coins give "1 coin (now
  // 250)", and 3 and 3 machines give "3 machines unlocked (as now)".
  auto line = [](int then, int was, const std::string& one, const std::string& many) {
    std::string s = std::to_string(then) + " " + (then == 1 ? one : many);
    return s + (then == was ? " (as now)" : " (now " + std::to_string(was) + ")");
  };
  std::string day = backup.day == 0 ? "no daily reward claimed" : "calendar day " + std::to_string(backup.day);
  day += backup.day == now.day ? " (as now)" : " (now " + (now.day == 0 ? std::string("none") : std::to_string(now.day)) + ")";
  return line(backup.coins, now.coins, "coin", "coins") + "\n" +
         line(backup.machines, now.machines, "machine unlocked", "machines unlocked") + "\n" +
         line(backup.creatures, now.creatures, "creature", "creatures") + "\n" + day;
}

std::string restore(eng::Prefs& store, const Backup& backup) { return store.replaceAll(backup.entries); }

// Calls on the same local day give the same name. listBackups() recognises files by this prefix,
// ending and length, so the two must change together.
std::string fileName(eng::device::TimePoint t) { return "clawhatch-progress-" + localDate(t) + ".json"; }

fs::path documentsFolder() {
  const char* home = std::getenv("HOME");
  // Accepts an absolute path or one starting with $HOME: with HOME at /home/player, "$HOME/Docs"
  // becomes "/home/player/Docs". Anything else gives an empty path, which makes the callers below
  // try the next source.
  auto expand = [&](std::string v) -> fs::path {
    if (v.starts_with("$HOME")) return home && *home ? fs::path(std::string(home) + v.substr(5)) : fs::path();
    return v.starts_with("/") ? fs::path(v) : fs::path();
  };
  // The environment variable wins, then the entry in user-dirs.dirs, then Documents under HOME;
  // with none of them the result is an empty path.
  if (const char* env = std::getenv("XDG_DOCUMENTS_DIR"); env && *env)
    if (fs::path p = expand(env); !p.empty()) return p;
  fs::path config;
  if (const char* c = std::getenv("XDG_CONFIG_HOME"); c && *c == '/')
    config = c;
  else if (home && *home)
    config = fs::path(home) / ".config";
  std::string text;
  // A file that cannot be read is no error, as the search just goes on to the default.
  if (!config.empty() && eng::readFile((config / "user-dirs.dirs").string(), text, nullptr, kMaxBytes)) {
    std::istringstream lines(text);
    for (std::string l; std::getline(lines, l);) {
      constexpr std::string_view kKey = "XDG_DOCUMENTS_DIR=\"";
      if (!l.starts_with(kKey) || !l.ends_with('"')) continue;
      // A line with nothing after the opening quote passes both tests above. The length then wraps
      // to the largest size_t, substr() stops at the end of the line, and the empty text is passed
      // over.
      if (fs::path p = expand(l.substr(kKey.size(), l.size() - kKey.size() - 1)); !p.empty()) return p;
    }
  }
  if (home && *home) return fs::path(home) / "Documents";
  return {};
}

std::vector<fs::path> listBackups(const fs::path& folder) {
  std::vector<std::pair<std::string, fs::path>> found;
  std::error_code ec;
  // A folder that is missing or cannot be opened ends the loop at once and gives an empty list; an
  // error while moving on keeps what was found so far.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    // The prefix takes 19 characters, the date 10 and the ending 5, which makes 34. The ten in the
    // middle are not checked to be a date.
    std::string name = it->path().filename().string();
    // clawhatch-progress-YYYY-MM-DD.json: the name sorts by date.
    if (name.size() != 34 || !name.starts_with("clawhatch-progress-") || !name.ends_with(".json")) continue;
    // An error set here does not end the loop, because increment() overwrites ec before it is
    // tested again.
    if (!it->is_regular_file(ec)) continue;
    found.emplace_back(name, it->path());
  }
  // Descending order puts the newest date first.
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<fs::path> out;
  for (auto& [_, p] : found) out.push_back(std::move(p));
  return out;
}

}  // namespace game::backup
