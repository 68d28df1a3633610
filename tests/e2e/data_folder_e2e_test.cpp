// Two copies of the game on one data folder, as two real processes.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/folder_lock.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

// One game is left running on a data folder while a second game and the prefs command are tried on
// the same folder. RunningGame owns that first process, and its destructor kills it even when an
// ASSERT leaves the test early. heldElsewhere() has to succeed before the second copy starts, or
// the two would race for the lock. POSIX leaves the declaration of environ to the program; it is
// handed on to the child.
extern char** environ;

namespace {
namespace fs = std::filesystem;
using testing_support::runGame;
using testing_support::TempDir;

// A game left running headless until killed, its output into files.
class RunningGame {
 public:
  RunningGame(const std::vector<std::string>& args, const fs::path& outDir) {
    std::vector<std::string> argv{CLAWHATCH_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> ptrs;
    // The pointers refer to the strings in argv, so argv must not change from here until the
    // spawn. The null pointer added below ends the list.
    for (auto& a : argv) ptrs.push_back(a.data());
    ptrs.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, (outDir / "first.out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&fa, 2, (outDir / "first.err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // posix_spawn returns an error number instead of setting errno; -1 then marks that there is no
    // child.
    if (posix_spawn(&pid_, ptrs[0], &fa, nullptr, ptrs.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&fa);
  }
  ~RunningGame() { stop(); }
  bool started() const { return pid_ > 0; }
  // With WNOHANG, waitpid returns 0 only while the child is still running.
  bool alive() const { return pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0; }
  void stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    // Waiting makes sure the process is gone, and its hold on the folder with it, before the
    // caller goes on.
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
};

// Waits until some process holds the folder's lock.
bool heldElsewhere(const std::string& dir, const RunningGame& game) {
  // Up to 1000 tries 10 ms apart, about ten seconds, cut short if the game exits.
  for (int i = 0; i < 1000 && game.alive(); ++i) {
    eng::FolderLock probe;
    if (probe.acquire(dir) == eng::FolderLock::Result::InUse) return true;
    // When the folder is free the probe itself takes the lock, so it must let go before sleeping
    // or it could keep the game out.
    probe.release();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST(DataFolder, SecondCopyExitsAndLeavesTheFirstCopysSave) {
  TempDir tmp("clawhatch-two-copies");
  fs::path data = tmp / "data";
  const std::string dir = data.string();
  ASSERT_EQ(runGame({"prefs", "--data-dir", dir, "set", "CoinsTotalAmount", "345"}).status, 0);

  RunningGame first({"--headless", "--seed", "1", "--scene", "ClawMachine", "--data-dir", dir, "--fixed-dt", "0.0001",
                     "--quit-after", "1000000000"},
                    tmp.path());
  ASSERT_TRUE(first.started());
  ASSERT_TRUE(heldElsewhere(dir, first)) << tmp.read("first.err");
  std::string logBefore = tmp.read("data/clawhatch.log");

  // The second copy says so in one line and stops before touching the folder.
  auto second = runGame({"--headless", "--seed", "2", "--autoplay", "--data-dir", dir, "--quit-after", "60"});
  EXPECT_EQ(second.status, 1) << second.all();
  EXPECT_EQ(second.out, "");
  EXPECT_EQ(second.err, "clawhatch: the data folder " + dir + " is in use by another copy of the game\n");
  EXPECT_TRUE(tmp.read("data/clawhatch.log").starts_with(logBefore));
  EXPECT_EQ(tmp.read("data/clawhatch.log").find("autoplay"), std::string::npos);

  // The prefs command reads beside the running game; its writes refuse while it runs.
  auto get = runGame({"prefs", "--data-dir", dir, "get", "CoinsTotalAmount"});
  EXPECT_EQ(get.status, 0) << get.all();
  EXPECT_EQ(get.out, "345\n");
  auto set = runGame({"prefs", "--data-dir", dir, "set", "CoinsTotalAmount", "9"});
  EXPECT_EQ(set.status, 1) << set.all();
  EXPECT_EQ(set.err, "prefs: a running game holds the data folder " + dir + "; quit it, then change the save\n");
  // A backup is made beside it; restoring one is a write like the others.
  std::string backup = (tmp / "backup.json").string();
  EXPECT_EQ(runGame({"prefs", "--data-dir", dir, "export", backup}).status, 0);
  auto restore = runGame({"prefs", "--data-dir", dir, "import", backup});
  EXPECT_EQ(restore.status, 1) << restore.all();
  EXPECT_EQ(restore.err, set.err);
  EXPECT_TRUE(first.alive());

  first.stop();
  EXPECT_EQ(runGame({"prefs", "--data-dir", dir, "get", "CoinsTotalAmount"}).out, "345\n");
  EXPECT_EQ(runGame({"prefs", "--data-dir", dir, "set", "CoinsTotalAmount", "9"}).status, 0);
}

}  // namespace
