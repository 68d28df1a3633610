#include "app/prefs_cli.h"

#include <charconv>
#include <filesystem>
#include <optional>
#include <ostream>

#include "engine/device.h"
#include "engine/files.h"
#include "engine/folder_lock.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "game/state/backup.h"

namespace app {
namespace {
namespace fs = std::filesystem;

constexpr const char* kUsage =
    "usage: clawhatch prefs [--data-dir DIR] COMMAND\n"
    "  list                  print KEY=VALUE lines sorted by key\n"
    "  get KEY               print the value (0 when missing)\n"
    "  set KEY INT           store a 32-bit signed integer\n"
    "  set-string KEY TEXT   store a string\n"
    "  delete KEY            remove a key\n"
    "  export FILE           write a backup of the saved progress to FILE\n"
    "  import FILE           replace the saved progress with the backup in FILE\n";

struct Command {
  std::string dataDir;
  std::string name;
  std::vector<std::string> operands;
};

struct Verb {
  const char* name;
  size_t operands;
  bool writes;
};
constexpr Verb kVerbs[] = {
    {"list", 0, false},  {"get", 1, false},    {"set", 2, true},    {"set-string", 2, true},
    {"delete", 1, true}, {"export", 1, false}, {"import", 1, true},
};

bool takesFile(const std::string& verb) { return verb == "export" || verb == "import"; }

int usage(std::ostream& err, const std::string& problem) {
  err << "prefs: " << problem << "\n" << kUsage;
  return 2;
}

const Verb* findVerb(const std::string& name) {
  for (const Verb& v : kVerbs)
    if (name == v.name) return &v;
  return nullptr;
}

// Options come before the command, so a TEXT operand may itself start with "--".
std::optional<std::string> parse(const std::vector<std::string>& args, Command& cmd) {
  size_t i = 0;
  for (; i < args.size() && args[i].starts_with("--"); ++i) {
    if (args[i] == "--data-dir" && i + 1 < args.size())
      cmd.dataDir = args[++i];
    else if (args[i].starts_with("--data-dir="))
      cmd.dataDir = args[i].substr(11);
    else
      return "unknown option " + args[i];
  }
  if (i == args.size()) return "missing command";
  cmd.name = args[i];
  cmd.operands.assign(args.begin() + long(i) + 1, args.end());
  const Verb* verb = findVerb(cmd.name);
  if (!verb) return "unknown command " + cmd.name;
  if (cmd.operands.size() != verb->operands) return cmd.name + " takes " + std::to_string(verb->operands) + " operand(s)";
  if (verb->operands > 0 && cmd.operands[0].empty())
    return std::string(takesFile(cmd.name) ? "FILE" : "KEY") + " must not be empty";
  if (cmd.dataDir.empty()) return "no data folder (use --data-dir DIR)";
  return std::nullopt;
}

std::optional<int> parseInt32(const std::string& text) {
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// The store's error lines go to err (and not to stderr a second time) while the command runs.
class ErrorsTo {
 public:
  explicit ErrorsTo(std::ostream& err)
      : wasOn_(eng::log::stderrEnabled()), id_(eng::log::addSink([&err](eng::log::Level l, std::string_view t) {
          if (l == eng::log::Level::Error) err << t << '\n';
        })) {
    eng::log::setStderr(false);
  }
  ~ErrorsTo() {
    eng::log::removeSink(id_);
    eng::log::setStderr(wasOn_);
  }
 private:
  bool wasOn_;
  int id_;
};

// Reads never create, change or move the store: a missing file lists as empty, a damaged
// one is reported and left for the game, which moves it aside.
bool openStore(eng::Prefs& store, const Command& cmd, bool writes, std::ostream& err) {
  fs::path file = fs::path(cmd.dataDir) / "prefs.sqlite";
  std::error_code ec;
  if (!writes && !fs::exists(fs::symlink_status(file, ec))) return true;  // stays in memory, empty
  if (writes) fs::create_directories(cmd.dataDir, ec);
  store.open(file.string(), writes ? eng::Prefs::Access::ReadWrite : eng::Prefs::Access::ReadOnly);
  if (store.persistent()) return true;
  err << "prefs: cannot open the store at " << file.string() << "\n";
  return false;
}

// A backup of what the game reads from the store; keys it does not save are left out.
int exportTo(const eng::Prefs& store, const std::string& file, std::ostream& out, std::ostream& err) {
  std::vector<std::string> leftOut;
  eng::Prefs::Entries entries = game::backup::savedEntries(store, &leftOut);
  std::string why;
  if (!eng::writeFile(file, game::backup::write(entries, eng::device::now()), &why)) {
    err << "prefs: cannot export to " << file << ": " << why << "\n";
    return 2;
  }
  for (const std::string& key : leftOut)
    err << "prefs: left out \"" << eng::printable(key) << "\": the game does not save it or cannot read it\n";
  out << "prefs: wrote " << entries.size() << " key(s) to " << file << "\n";
  return 0;
}

int execute(eng::Prefs& store, const Command& cmd, std::ostream& out, std::ostream& err) {
  const auto& ops = cmd.operands;
  bool ok = true;
  if (cmd.name == "export") return exportTo(store, ops[0], out, err);
  if (cmd.name == "list") {
    for (const auto& [key, value] : store.list()) out << key << '=' << value << '\n';
  } else if (cmd.name == "get") {
    out << store.text(ops[0]).value_or("0") << '\n';
  } else if (cmd.name == "set") {
    ok = store.setInt(ops[0], parseInt32(ops[1]).value());  // checked before the store opened
  } else if (cmd.name == "set-string") {
    ok = store.setString(ops[0], ops[1]);
  } else if (cmd.name == "delete") {
    ok = store.deleteKey(ops[0]);
  }
  if (!ok) err << "prefs: " << cmd.name << " " << ops[0] << " failed\n";
  return ok ? 0 : 1;
}

}  // namespace

int runPrefsCli(const std::vector<std::string>& args, const std::string& dataDir, std::ostream& out,
                std::ostream& err) {
  Command cmd{dataDir, {}, {}};
  if (std::optional<std::string> problem = parse(args, cmd)) return usage(err, *problem);
  const Verb* verb = findVerb(cmd.name);
  // Check INT before touching the store so a typo creates nothing.
  if (cmd.name == "set" && !parseInt32(cmd.operands[1]))
    return usage(err, "INT must be a 32-bit signed integer, not \"" + cmd.operands[1] + "\"");
  // A backup is read and checked whole before the store is touched.
  std::optional<game::backup::Backup> backup;
  if (cmd.name == "import") {
    auto read = game::backup::readFile(cmd.operands[0]);
    if (auto* why = std::get_if<std::string>(&read)) {
      err << "prefs: cannot import " << cmd.operands[0] << ": " << *why << "; the save is unchanged\n";
      return 2;
    }
    backup = std::get<game::backup::Backup>(std::move(read));
  }
  std::error_code ec;
  if (fs::exists(cmd.dataDir, ec) && !fs::is_directory(cmd.dataDir, ec)) {
    err << "prefs: the data folder " << cmd.dataDir << " is not a folder\n";
    return 1;
  }
  // A running game holds the folder and its values in memory: a change made under it
  // would be overwritten or lost. Reads go on beside it.
  eng::FolderLock folder;
  if (verb->writes) {
    fs::create_directories(cmd.dataDir, ec);
    if (folder.acquire(cmd.dataDir) == eng::FolderLock::Result::InUse) {
      err << "prefs: a running game holds the data folder " << cmd.dataDir << "; quit it, then change the save\n";
      return 1;
    }
  }
  ErrorsTo forward(err);
  eng::Prefs store;
  if (!openStore(store, cmd, verb->writes, err)) return 1;
  if (verb->writes && !store.unsavedReason().empty()) return 1;  // the store said why when it opened
  if (backup) {
    if (std::string why = game::backup::restore(store, *backup); !why.empty()) {
      err << "prefs: cannot import " << cmd.operands[0] << ": " << why << "; the save is unchanged\n";
      return 1;
    }
    out << "prefs: restored " << backup->entries.size() << " key(s) from " << cmd.operands[0] << " (made "
        << eng::printable(backup->made) << " by Clawhatch " << eng::printable(backup->game) << ")\n";
    return 0;
  }
  return execute(store, cmd, out, err);
}

}  // namespace app
