// The game binary played as a plain user on a save it may not write.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/run_binary.h"
#include "support/scene_dump.h"
#include "support/temp_dir.h"

namespace {

using testing_support::findPath;
namespace fs = std::filesystem;
using nlohmann::json;
using Args = std::vector<std::string>;

constexpr unsigned kNobody = 65534;

std::string coinText(const json& dump) {
  if (const json* o = findPath(dump, "Canvas/CoinBar/CoinsTotal"))
    for (const json& c : (*o)["components"])
      if (c.value("type", "") == "Text") return c.value("text", "");
  return "?";
}

// Root writes whatever the modes say, so as root the game runs as nobody. Nobody may not
// reach the checkout (a clone under a private home or folder), so the binary and the
// assets it reads are copied to a folder of the temp directory every user can read.
class ReadOnlySave : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::permissions(root, fs::perms(0755));
    fs::create_directories(data);
    fs::create_directories(out);
    fs::create_directories(bin.parent_path());
    fs::copy_file(CLAWHATCH_BINARY, bin);
    fs::copy(fs::path(CLAWHATCH_SOURCE_DIR) / "assets", assets, fs::copy_options::recursive);
    readableByAll(root);
    if (geteuid() == 0) {
      as = {"setpriv", "--reuid=" + std::to_string(kNobody), "--regid=" + std::to_string(kNobody), "--clear-groups"};
      if (run({"true"}).status != 0) GTEST_SKIP() << "setpriv cannot switch to nobody here";
      if (run({"test", "-x", bin.string(), "-a", "-r", (assets / "scenes/build.json").string()}).status != 0)
        GTEST_SKIP() << "nobody cannot reach " << root << " (a temp directory only its owner may enter)";
    }
  }
  void TearDown() override {
    std::error_code ec;
    fs::permissions(data, fs::perms(0755), ec);
  }
  // Folders 0755 and files a+r (a clone made under umask 077 has 0600 files).
  static void readableByAll(const fs::path& top) {
    for (const auto& entry : fs::recursive_directory_iterator(top)) {
      if (entry.is_symlink()) continue;
      fs::perms add = entry.is_directory() ? fs::perms(0755) : fs::perms(0444);
      fs::permissions(entry.path(), add, fs::perm_options::add);
    }
  }
  // Hands the folders to nobody (when root), then takes write permission away from data.
  void lockData() {
    if (geteuid() == 0) {
      for (const fs::path& p : {data, out, data / "prefs.sqlite"})
        ASSERT_EQ(chown(p.c_str(), kNobody, kNobody), 0) << p;
    }
    fs::permissions(data / "prefs.sqlite", fs::perms(0444));
    fs::permissions(data, fs::perms(0555));
  }
  // A program run as the plain user, stdout and stderr together.
  testing_support::RunResult run(const Args& argv) {
    Args all = as;
    all.insert(all.end(), argv.begin(), argv.end());
    testing_support::RunOptions o;
    o.mergeStderr = true;
    o.workDir = root.string();
    o.env["CLAWHATCH_ASSETS"] = assets.string();
    testing_support::RunResult r = testing_support::runProgram(all, o);
    EXPECT_FALSE(r.timedOut) << all.back();
    return r;
  }
  testing_support::RunResult game(Args args) {
    args.insert(args.begin(), bin.string());
    return run(args);
  }

  testing_support::TempDir tmp{"clawhatch-save-e2e"};
  const fs::path& root = tmp.path();
  fs::path data = root / "data", out = root / "out", bin = root / "bin/clawhatch", assets = root / "assets";
  Args as;  // the command that runs what follows as nobody (empty when not root)
};

TEST_F(ReadOnlySave, PlayedAsAPlainUserShowsTheSavedCoins) {
  auto made = testing_support::runGame({"prefs", "--data-dir", data.string(), "set", "CoinsTotalAmount", "345"});
  ASSERT_EQ(made.status, 0) << made.all();
  lockData();
  std::ofstream(out / "s.txt") << "0.5 dump " << (out / "a.json").string() << "\n1 quit\n";
  if (geteuid() == 0) {
    ASSERT_EQ(chown((out / "s.txt").c_str(), kNobody, kNobody), 0);
  }

  auto r = game({"--headless", "--seed", "1", "--scene", "ClawMachine", "--data-dir", data.string(), "--script",
                 (out / "s.txt").string()});
  ASSERT_EQ(r.status, 0) << r.out;
  std::ifstream in(out / "a.json");
  ASSERT_TRUE(in) << r.out;
  EXPECT_EQ(coinText(json::parse(in)), "345") << r.out;
  std::string line = "prefs store " + (data / "prefs.sqlite").string() + " cannot be written (the save folder is read-only)";
  size_t at = r.out.find(line);
  EXPECT_NE(at, std::string::npos) << r.out;
  EXPECT_EQ(r.out.find(line, at + 1), std::string::npos) << "once: " << r.out;
  // The read made no file in the save folder.
  int files = 0;
  for ([[maybe_unused]] auto& e : fs::directory_iterator(data)) ++files;
  EXPECT_EQ(files, 1);

  // The prefs command reads it too, and refuses to change it.
  auto list = game({"prefs", "--data-dir", data.string(), "list"});
  EXPECT_EQ(list.status, 0) << list.out;
  EXPECT_EQ(list.out, "CoinsTotalAmount=345\n");
  auto set = game({"prefs", "--data-dir", data.string(), "set", "CoinsTotalAmount", "1"});
  EXPECT_EQ(set.status, 1) << set.out;
  EXPECT_NE(set.out.find("the save folder is read-only"), std::string::npos) << set.out;
}

}  // namespace
