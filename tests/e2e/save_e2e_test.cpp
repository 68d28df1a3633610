// The game binary played as a plain user on a save it may not write.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "support/scene_dump.h"

namespace {

using testing_support::findPath;
namespace fs = std::filesystem;
using nlohmann::json;

struct Outcome {
  int status = -1;
  std::string out;  // stdout and stderr together
};

Outcome shell(const std::string& cmd) {
  Outcome r;
  FILE* p = popen((cmd + " 2>&1").c_str(), "r");
  std::array<char, 4096> buf;
  while (size_t n = fread(buf.data(), 1, buf.size(), p)) r.out.append(buf.data(), n);
  int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

// Root writes whatever the modes say, so as root the game runs as nobody.
std::string asPlainUser() {
  if (geteuid() != 0) return "";
  return "setpriv --reuid=65534 --regid=65534 --clear-groups ";
}


std::string coinText(const json& dump) {
  if (const json* o = findPath(dump, "Canvas/CoinBar/CoinsTotal"))
    for (const json& c : (*o)["components"])
      if (c.value("type", "") == "Text") return c.value("text", "");
  return "?";
}

class ReadOnlySave : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() / ("clawhatch-save-e2e-" + std::to_string(::getpid()));
    fs::remove_all(root);
    data = root / "data";
    out = root / "out";
    fs::create_directories(data);
    fs::create_directories(out);
    fs::permissions(root, fs::perms(0755));
  }
  void TearDown() override {
    std::error_code ec;
    fs::permissions(data, fs::perms(0755), ec);
    fs::remove_all(root);
  }
  // Hands the folders to nobody (when root), then takes write permission away from data.
  void lockData() {
    if (geteuid() == 0) {
      for (const fs::path& p : {data, out, data / "prefs.sqlite"}) ASSERT_EQ(chown(p.c_str(), 65534, 65534), 0) << p;
    }
    fs::permissions(data / "prefs.sqlite", fs::perms(0444));
    fs::permissions(data, fs::perms(0555));
  }
  fs::path root, data, out;
};

TEST_F(ReadOnlySave, PlayedAsAPlainUserShowsTheSavedCoins) {
  std::string bin = CLAWHATCH_BINARY;
  ASSERT_EQ(shell("'" + bin + "' prefs --data-dir '" + data.string() + "' set CoinsTotalAmount 345").status, 0);
  lockData();
  std::ofstream(out / "s.txt") << "0.5 dump " << (out / "a.json").string() << "\n1 quit\n";
  if (geteuid() == 0) {
    ASSERT_EQ(chown((out / "s.txt").c_str(), 65534, 65534), 0);
  }
  std::string as = asPlainUser();
  if (!as.empty() && shell(as + "true").status != 0) GTEST_SKIP() << "setpriv cannot switch to nobody here";

  Outcome r = shell(as + "'" + bin + "' --headless --seed 1 --scene ClawMachine --data-dir '" + data.string() + "' --script '" +
                    (out / "s.txt").string() + "'");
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
  Outcome list = shell(as + "'" + bin + "' prefs --data-dir '" + data.string() + "' list");
  EXPECT_EQ(list.status, 0) << list.out;
  EXPECT_EQ(list.out, "CoinsTotalAmount=345\n");
  Outcome set = shell(as + "'" + bin + "' prefs --data-dir '" + data.string() + "' set CoinsTotalAmount 1");
  EXPECT_EQ(set.status, 1) << set.out;
  EXPECT_NE(set.out.find("the save folder is read-only"), std::string::npos) << set.out;
}

}  // namespace
