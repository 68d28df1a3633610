// The settings' "Back up my progress" and "Restore from a backup", driven by taps on the claw
// scene: the file in the documents folder, backups newest first with what a restore changes,
// a damaged one refused, a refused restore changing nothing; and the browser's way, where a
// backup is handed over and a restore asks for a file, and a save the browser cleared.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "claw_flow_fixture.h"
#include "engine/notice.h"
#include "engine/ui/text.h"
#include "front_fixture.h"
#include "game/state/BackupShelf.h"
#include "game/state/backup.h"
#include "support/temp_dir.h"

namespace {
namespace fs = std::filesystem;
namespace backup = game::backup;

const std::string kBase = "Canvas/SettingPopUp/";

class ProgressPanels : public claw_test::ClawFlow {
 public:
  testing_support::TempDir docs{"clawhatch-documents"};
  game::BackupShelf& shelf() { return e.subsystem<game::BackupShelf>(); }
  void SetUp() override {
    ClawFlow::SetUp();
    shelf().folder = docs.path();
    loadSettled();
    setCoins(40);
    click("MenuButton");
    click("SettingButton");
    click("BackupButton");
  }
  bool shown(const std::string& path) {
    eng::GameObject* o = e.findPath(kBase + path);
    return o && o->activeInHierarchy();
  }
  std::string said(const std::string& path) { return e.findPath(kBase + path)->get<eng::Text>()->text; }
  bool pressable(const char* name) { return button(name).interactable && find(name).activeInHierarchy(); }
  // A backup as another device made it, under the name of its day.
  void backupOf(const std::string& day, const eng::Prefs::Entries& entries) {
    docs.write("clawhatch-progress-" + day + ".json", backup::write(entries, eng::device::now()));
  }
};

TEST_F(ProgressPanels, BackUpWritesTheDaysFileInTheDocumentsFolderAndSaysWhere) {
  ASSERT_TRUE(shown("ProgressPopUp"));
  EXPECT_EQ(said("ProgressPopUp/ProgressPanel/ProgressStatus"), "Backups are saved in " + docs.str());
  click("BackUpButton");
  fs::path file = docs / backup::fileName(eng::device::now());
  ASSERT_TRUE(fs::exists(file));
  EXPECT_EQ(said("ProgressPopUp/ProgressPanel/ProgressResult"), "Saved to " + file.string());
  auto read = backup::readFile(file.string());
  ASSERT_TRUE(std::holds_alternative<backup::Backup>(read));
  EXPECT_EQ(std::get<backup::Backup>(read).entries, backup::savedEntries(eng::prefs()));

  // A folder that cannot be made: the panel says why, and nothing is written.
  shelf().folder = docs / "file" / "below";
  docs.write("file", "not a folder");
  click("BackUpButton");
  EXPECT_TRUE(said("ProgressPopUp/ProgressPanel/ProgressResult").starts_with("Can't back up: ")) <<
      said("ProgressPopUp/ProgressPanel/ProgressResult");
}

TEST_F(ProgressPanels, RestorePagesNewestFirstRefusesADamagedOneAndStartsOverOnTheChosenOne) {
  eng::Prefs::Entries older = {{"CoinsTotalAmount", 1200}, {"LastReward", 6}, {"Slot11", 1},
                               {"Slot12", 1},              {"button2", 1},    {"button3_Video_Icon", 1}};
  backupOf("2026-12-20", older);
  backupOf("2027-01-02", {{"CoinsTotalAmount", 5}});
  std::string damaged = backup::write({{"CoinsTotalAmount", 10}}, eng::device::now());
  damaged.replace(damaged.find("10"), 2, "99");
  docs.write("clawhatch-progress-2027-01-04.json", damaged);

  click("RestoreButton");
  ASSERT_TRUE(shown("RestorePopUp"));
  EXPECT_EQ(said("RestorePopUp/RestorePanel/RestoreFile"), "A damaged backup\n1 of 3");
  EXPECT_EQ(said("RestorePopUp/RestorePanel/RestoreChange"),
            "clawhatch-progress-2027-01-04.json can't be used: its checksum does not match: the file was changed or "
            "damaged.");
  EXPECT_FALSE(pressable("ReplaceButton"));
  EXPECT_FALSE(pressable("NewerButton"));
  click("OlderButton");
  click("OlderButton");
  EXPECT_TRUE(said("RestorePopUp/RestorePanel/RestoreFile").ends_with("\n3 of 3"));
  EXPECT_FALSE(pressable("OlderButton"));
  EXPECT_EQ(said("RestorePopUp/RestorePanel/RestoreChange"),
            "Your progress becomes:\n1200 coins (now 40)\n3 machines unlocked (now 1)\n2 creatures (now 0)\n"
            "calendar day 6 (now none)");
  EXPECT_FALSE(e.newRunRequested());
  click("ReplaceButton");
  EXPECT_EQ(eng::prefs().values(), older);
  EXPECT_TRUE(e.newRunRequested());
  EXPECT_EQ(eng::notice::current(e), "Progress restored from clawhatch-progress-2026-12-20.json");
  // The new run's engine starts its clock again: the notice shows there all the same.
  restart();
  frame();
  EXPECT_EQ(eng::notice::current(engine()), "Progress restored from clawhatch-progress-2026-12-20.json");
}

// The back key closes the settings under the open panels: they go with them and do not come
// back when the settings open again.
TEST_F(ProgressPanels, BackKeyClosesThePanelsWithTheSettings) {
  click("RestoreButton");
  ASSERT_TRUE(shown("RestorePopUp"));
  e.input().push({eng::InputEvent::Back, {}});
  frame();
  frame();
  EXPECT_FALSE(s().SettingPopUp->activeSelf());
  click("SettingButton");
  ASSERT_TRUE(s().SettingPopUp->activeInHierarchy());
  EXPECT_FALSE(shown("ProgressPopUp"));
  EXPECT_FALSE(shown("RestorePopUp"));
}

TEST_F(ProgressPanels, NoBackupsYetAndARestoreTheStoreRefusesChangeNothing) {
  click("RestoreButton");
  EXPECT_EQ(said("RestorePopUp/RestorePanel/RestoreFile"), "No backups yet");
  EXPECT_FALSE(pressable("ReplaceButton"));
  click("RestoreClose");
  EXPECT_FALSE(shown("RestorePopUp"));

  // The save is a file another program holds: the restore is refused whole.
  testing_support::TempDir data("clawhatch-data");
  std::string file = (data / "prefs.sqlite").string();
  eng::prefs().open(file);
  eng::prefs().setInt("CoinsTotalAmount", 40);
  backupOf("2027-01-01", {{"CoinsTotalAmount", 777}});
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  click("RestoreButton");
  click("ReplaceButton");
  EXPECT_EQ(said("RestorePopUp/RestorePanel/RestoreChange"),
            "Can't restore: the save is in use by another program. Your progress is unchanged.");
  EXPECT_EQ(eng::prefs().getInt("CoinsTotalAmount"), 40);
  EXPECT_FALSE(e.newRunRequested());
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  eng::prefs().close();
}

// Where the player's files are not a folder: the backup is handed over, a restore asks for a
// file and shows the one picked, and the panel says whether the device keeps the save.
TEST_F(ProgressPanels, HandedOverAndPickedFilesWhereThereIsNoFolder) {
  std::vector<std::string> delivered;
  int asked = 0;
  std::optional<bool> kept = false;
  shelf().deliver = [&](const std::string& path) { delivered.push_back(path); };
  shelf().ask = [&] { ++asked; };
  shelf().protectedStorage = [&] { return kept; };
  click("ProgressClose");
  click("BackupButton");
  EXPECT_EQ(said("ProgressPopUp/ProgressPanel/ProgressStatus"),
            "The browser may clear progress on this device when it runs short of space. A backup keeps it safe.");
  kept = true;
  click("ProgressClose");
  click("BackupButton");
  EXPECT_EQ(said("ProgressPopUp/ProgressPanel/ProgressStatus"),
            "Progress on this device is protected: the browser keeps it.");
  click("BackUpButton");
  ASSERT_EQ(delivered.size(), 1u);
  EXPECT_EQ(said("ProgressPopUp/ProgressPanel/ProgressResult"),
            "Downloaded " + fs::path(delivered[0]).filename().string());

  click("RestoreButton");
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(shown("RestorePopUp"));
  shelf().pick(docs.write("picked.json", backup::write({{"CoinsTotalAmount", 300}}, eng::device::now())));
  frame();
  ASSERT_TRUE(shown("RestorePopUp"));
  EXPECT_FALSE(shown("RestorePopUp/RestorePanel/OlderButton"));
  EXPECT_TRUE(said("RestorePopUp/RestorePanel/RestoreChange").find("300 coins (now 40)") != std::string::npos);
  click("ReplaceButton");
  EXPECT_EQ(eng::prefs().getInt("CoinsTotalAmount"), 300);
}

using front_test::FrontEnd;

TEST_F(FrontEnd, ASaveTheBrowserClearedIsToldOnceWithAnOfferToRestore) {
  int asks = 0, asked = 0;
  auto& shelf = e.subsystem<game::BackupShelf>();
  shelf.clearedByBrowser = [&] { return asks++ == 0; };
  shelf.ask = [&] { ++asked; };
  load("MainMenu");
  frame();
  ASSERT_TRUE(find("ClearedPopUp").activeInHierarchy());
  EXPECT_EQ(find("ClearedText").get<eng::Text>()->text,
            "Your progress on this device was cleared by the browser. Restore it from a backup?");
  tap("ClearedRestore");
  EXPECT_EQ(asked, 1);
  tap("ClearedNotNow");
  EXPECT_FALSE(find("ClearedPopUp").activeInHierarchy());
  load("MainMenu");
  frame();
  EXPECT_FALSE(find("ClearedPopUp").activeInHierarchy());
}

}  // namespace
