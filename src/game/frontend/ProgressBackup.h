// The progress panels: "Your progress" (where backups go, whether this device keeps the save,
// "Back up my progress", "Restore from a backup"), the restore confirmation (one backup at a
// time, newest first, with what it would change) and the notice of a save the browser
// cleared. A restore replaces the save in one transaction and starts a new run over it; a
// backup that cannot be used says why and changes nothing. Where files go is the engine's
// BackupShelf.
#pragma once
#include <filesystem>
#include <optional>
#include <vector>

#include "engine/component.h"
#include "game/state/backup.h"

namespace eng {
class Button;
class Text;
}  // namespace eng

namespace game {

class ProgressBackup : public eng::Component {
  ENG_COMPONENT(ProgressBackup)
 public:
  eng::Ref<eng::GameObject> ProgressPanel;  // may be null (a scene with only the restore)
  eng::Ref<eng::Text> StatusText;
  eng::Ref<eng::Text> ResultText;
  eng::Ref<eng::GameObject> RestorePanel;
  eng::Ref<eng::Text> FileText;    // the backup's name, when it was made, which of how many
  eng::Ref<eng::Text> ChangeText;  // what a restore changes, or why it cannot
  eng::Ref<eng::Button> OlderButton;
  eng::Ref<eng::Button> NewerButton;
  eng::Ref<eng::Button> ReplaceButton;
  eng::Ref<eng::GameObject> ClearedPanel;  // may be null

  void describe(eng::Fields& f) override;
  void OpenProgress();
  void CloseProgress();
  void BackUp();
  void ChooseRestore();  // the folder's newest backup, or the player's pick where files are asked for
  void Older();
  void Newer();
  void ConfirmRestore();
  void CloseRestore();
  void CloseCleared();

 protected:
  void start() override;
  void update() override;

 private:
  void show(size_t index);
  std::vector<std::filesystem::path> files_;
  size_t at_ = 0;
  std::optional<backup::Backup> shown_;  // the backup on the panel, when it can be restored
};

}  // namespace game
