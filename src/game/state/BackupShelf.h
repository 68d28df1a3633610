// Where the player's backups go, one per engine (engine.subsystem<BackupShelf>()).
//
// On the desktop a backup is a file in the documents folder and a restore picks from the same
// folder. A build whose player files are not a folder (the browser) sets the hooks: a written
// backup is handed to the player (a download), a restore asks for a file (the file picker),
// whose bytes come back as a file under `folder` through pickedFile().
#pragma once
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "engine/engine.h"

namespace game {

class BackupShelf : public eng::Subsystem {
 public:
  explicit BackupShelf(eng::Engine&);

  std::filesystem::path folder;  // where backups are written (and, without pick, looked for)
  // Hands the backup just written at path to the player; unset: it stays in the folder.
  std::function<void(const std::string& path)> deliver;
  // Asks the player for a backup; the answer arrives through pick(). Unset: the folder's list.
  std::function<void()> ask;
  // Whether the storage of the save is kept (true), may be cleared by the system (false), or
  // nothing to say (unset: a desktop's files).
  std::function<std::optional<bool>()> protectedStorage;
  // True once when the save was found cleared where this device had progress before.
  std::function<bool()> clearedByBrowser;

  // A file the player picked, for the restore panel to show (taken once).
  void pick(std::filesystem::path file) { picked_ = std::move(file); }
  std::optional<std::filesystem::path> takePicked() { return std::exchange(picked_, std::nullopt); }

 private:
  std::optional<std::filesystem::path> picked_;
};

}  // namespace game
