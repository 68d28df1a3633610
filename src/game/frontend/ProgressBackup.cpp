/*
 * Keeps three pieces of state in step: files_ holds the candidate backups, at_ the index on the
 * panel and shown_ the parsed backup that Replace would apply. ChooseRestore, or a pick that
 * update finds on the shelf, fills files_ and calls show, the one place that puts a backup into
 * shown_. ConfirmRestore applies shown_ as it was read then and does not open the file again.
 * BackUp works apart from that state and reports through ResultText.
 */
#include "game/frontend/ProgressBackup.h"

#include "engine/engine.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/notice.h"
#include "engine/prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/state/BackupShelf.h"

namespace game {
namespace fs = std::filesystem;

namespace {

BackupShelf& shelf() { return eng::engine().subsystem<BackupShelf>(); }

void say(const eng::Ref<eng::Text>& t, const std::string& what) {
  if (eng::Text* text = t.get()) text->setText(what);
}

void showObject(const eng::Ref<eng::GameObject>& o, bool on) {
  if (eng::GameObject* g = o.get()) g->setActive(on);
}

// Leaving out shown also switches the button's object on, so allow(ReplaceButton, false) gives a
// button that is there but can't be pressed.
void allow(const eng::Ref<eng::Button>& b, bool on, bool shown = true) {
  if (eng::Button* button = b.get()) {
    button->go().setActive(shown);
    button->setInteractable(on);
  }
}

// Without a protectedStorage hook the status names the backup folder. With one, only a definite
// yes gives the protected wording: false and an unknown answer (nullopt) both fall through to the
// warning.
std::string storageStatus(const BackupShelf& s) {
  std::optional<bool> kept = s.protectedStorage ? s.protectedStorage() : std::nullopt;
  if (!s.protectedStorage) return "Backups are saved in " + eng::printable(s.folder.string());
  if (kept == true) return "Progress on this device is protected: the browser keeps it.";
  return "The browser may clear progress on this device when it runs short of space. A backup keeps it safe.";
}

// "2027-01-05 09:30" from the round-trip date text.
std::string madeOn(const std::string& made) { return made.substr(0, 10) + " " + made.substr(11, 5); }

}  // namespace

void ProgressBackup::describe(eng::Fields& f) {
  f.field("ProgressPanel", ProgressPanel);
  f.field("StatusText", StatusText);
  f.field("ResultText", ResultText);
  f.field("RestorePanel", RestorePanel);
  f.field("FileText", FileText);
  f.field("ChangeText", ChangeText);
  f.field("OlderButton", OlderButton);
  f.field("NewerButton", NewerButton);
  f.field("ReplaceButton", ReplaceButton);
  f.field("ClearedPanel", ClearedPanel);
  f.op("OpenProgress", [this] { OpenProgress(); });
  f.op("CloseProgress", [this] { CloseProgress(); });
  f.op("BackUp", [this] { BackUp(); });
  f.op("ChooseRestore", [this] { ChooseRestore(); });
  f.op("Older", [this] { Older(); });
  f.op("Newer", [this] { Newer(); });
  f.op("ConfirmRestore", [this] { ConfirmRestore(); });
  f.op("CloseRestore", [this] { CloseRestore(); });
  f.op("CloseCleared", [this] { CloseCleared(); });
}

void ProgressBackup::start() {
  BackupShelf& s = shelf();
  if (ClearedPanel && s.clearedByBrowser && s.clearedByBrowser()) {
    eng::log::info("progress: the browser cleared this device's save");
    showObject(ClearedPanel, true);
  }
}

namespace {

// A panel whose parent closed (the back key closes the settings under it) closes with it, so
// it does not come back the next time the settings open.
void closeOrphan(const eng::Ref<eng::GameObject>& panel) {
  eng::GameObject* p = panel.get();
  // activeSelf is the panel's own switch and stays on while a parent is hidden, so both are
  // compared; a panel without a parent is left alone.
  if (p && p->activeSelf() && p->parent() && !p->parent()->activeInHierarchy()) p->setActive(false);
}

}  // namespace

void ProgressBackup::update() {
  closeOrphan(ProgressPanel);
  closeOrphan(RestorePanel);
  // Polled each frame, as ask gives ChooseRestore no result to use. The list becomes this single
  // file, so show hides the paging buttons.
  if (std::optional<fs::path> picked = shelf().takePicked()) {
    showObject(ClearedPanel, false);
    files_ = {*picked};
    show(0);
  }
}

void ProgressBackup::OpenProgress() {
  std::string status = storageStatus(shelf());
  eng::log::info("progress: " + status);
  say(StatusText, status);
  say(ResultText, "");
  showObject(ProgressPanel, true);
}

void ProgressBackup::CloseProgress() { showObject(ProgressPanel, false); }

void ProgressBackup::BackUp() {
  BackupShelf& s = shelf();
  eng::device::TimePoint now = eng::device::now();
  fs::path file = s.folder / backup::fileName(now);
  eng::Prefs::Entries entries = backup::savedEntries(eng::prefs());
  std::string why;
  std::error_code ec;
  // With no folder, file is a bare name that would be written relative to the working directory,
  // so the write is skipped.
  if (s.folder.empty()) {
    why = "there is no documents folder";
  } else {
    // Taking ec keeps a failed create from throwing; writeFile then gives the reason in why, and
    // an empty why is the test for success below.
    fs::create_directories(s.folder, ec);
    eng::writeFile(file.string(), backup::write(entries, now), &why);
  }
  if (!why.empty()) {
    eng::log::error("progress: could not back up to " + eng::printable(file.string()) + ": " + why);
    say(ResultText, "Can't back up: " + why);
    return;
  }
  eng::log::info("progress: backed up " + std::to_string(entries.size()) + " key(s) to " +
                 eng::printable(file.string()));
  if (s.deliver) {
    s.deliver(file.string());
    say(ResultText, "Downloaded " + file.filename().string());
  } else {
    say(ResultText, "Saved to " + eng::printable(file.string()));
  }
}

void ProgressBackup::ChooseRestore() {
  BackupShelf& s = shelf();
  if (s.ask) return s.ask();  // the pick comes back through the shelf
  files_ = backup::listBackups(s.folder);
  show(0);
}

void ProgressBackup::show(size_t index) {
  at_ = index;
  // Cleared before anything is read, so the early returns below leave ConfirmRestore with nothing
  // to apply.
  shown_.reset();
  showObject(RestorePanel, true);
  // With 3 files at index 0, Newer is shown but disabled, Older is enabled and the label ends in
  // "1 of 3"; with one file or none both buttons are hidden.
  const bool paging = files_.size() > 1;
  allow(NewerButton, paging && at_ > 0, paging);
  allow(OlderButton, paging && at_ + 1 < files_.size(), paging);
  // show(0) is also called for an empty list, so this must return before files_[at_] is read.
  if (files_.empty()) {
    say(FileText, "No backups yet");
    say(ChangeText, "Back up your progress first. Backups are looked for in " + eng::printable(shelf().folder.string()));
    allow(ReplaceButton, false);
    return;
  }
  const fs::path& file = files_[at_];
  std::string name = eng::printable(file.filename().string());
  auto read = backup::readFile(file.string());
  const std::string which = paging ? "\n" + std::to_string(at_ + 1) + " of " + std::to_string(files_.size()) : "";
  if (auto* why = std::get_if<std::string>(&read)) {
    eng::log::error("progress: cannot restore " + eng::printable(file.string()) + ": " + *why);
    say(FileText, "A damaged backup" + which);
    say(ChangeText, name + " can't be used: " + *why + ".");
    // The paging buttons set above stay usable, so a damaged backup can be stepped past.
    allow(ReplaceButton, false);
    return;
  }
  shown_ = std::get<backup::Backup>(std::move(read));
  say(FileText, "Backup of " + madeOn(shown_->made) + which);
  backup::Summary now = backup::summarize(backup::savedEntries(eng::prefs()));
  say(ChangeText, "Your progress becomes:\n" + backup::describeChange(now, backup::summarize(shown_->entries)));
  allow(ReplaceButton, true);
}

// The list runs newest first, so older means a higher index. Adding to at_ rather than subtracting
// from the unsigned size keeps an empty list from wrapping.
void ProgressBackup::Older() {
  if (at_ + 1 < files_.size()) show(at_ + 1);
}

void ProgressBackup::Newer() {
  if (at_ > 0) show(at_ - 1);
}

void ProgressBackup::ConfirmRestore() {
  if (!shown_) return;
  std::string name = files_.empty() ? std::string() : eng::printable(files_[at_].filename().string());
  // An empty string from restore means success; on failure shown_ is kept but Replace is disabled
  // until show enables it again.
  if (std::string why = backup::restore(eng::prefs(), *shown_); !why.empty()) {
    eng::log::error("progress: could not restore " + name + ": " + why);
    say(ChangeText, "Can't restore: " + why + ". Your progress is unchanged.");
    allow(ReplaceButton, false);
    return;
  }
  eng::log::info("progress: restored " + std::to_string(shown_->entries.size()) + " key(s) from " + name +
                 "; starting again");
  eng::notice::show("Progress restored from " + name);
  // Cleared only after the log line has counted its entries; a further ConfirmRestore then returns
  // at once.
  shown_.reset();
  allow(ReplaceButton, false);
  eng::engine().requestNewRun();
}

void ProgressBackup::CloseRestore() {
  showObject(RestorePanel, false);
  shown_.reset();
}

void ProgressBackup::CloseCleared() { showObject(ClearedPanel, false); }

}  // namespace game
