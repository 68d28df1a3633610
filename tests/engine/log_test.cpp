// The log file: its size cap and the one previous file it keeps.
#include "engine/log.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace {
namespace fs = std::filesystem;

std::vector<std::string> linesOf(const fs::path& p) {
  std::ifstream in(p);
  std::vector<std::string> out;
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

class LogFile : public ::testing::Test {
 protected:
  void SetUp() override { eng::log::setStderr(false); }
  void TearDown() override { eng::log::closeFile(); }
  testing_support::TempDir tmp{"clawhatch-log"};
  const fs::path& dir = tmp.path();
  fs::path file = dir / "clawhatch.log";
};

TEST_F(LogFile, StaysUnderItsCapAndKeepsOnePreviousFile) {
  eng::log::openFile(file.string(), 400);
  for (int i = 0; i < 100; ++i) eng::log::info("line number " + std::to_string(i));
  eng::log::closeFile();
  EXPECT_LE(fs::file_size(file), 400u);
  EXPECT_LE(fs::file_size(file.string() + ".1"), 400u);
  EXPECT_FALSE(fs::exists(file.string() + ".2"));
  // The two files hold the newest lines, in order, with none missing at the seam.
  std::vector<std::string> previous = linesOf(file.string() + ".1"), current = linesOf(file);
  ASSERT_FALSE(previous.empty());
  ASSERT_FALSE(current.empty());
  EXPECT_EQ(current.back(), "[info] line number 99");
  std::vector<std::string> both = previous;
  both.insert(both.end(), current.begin(), current.end());
  for (size_t i = 0; i < both.size(); ++i)
    EXPECT_EQ(both[i], "[info] line number " + std::to_string(100 - both.size() + i));
}

TEST_F(LogFile, AFileAlreadyOverTheCapMovesAsideOnTheFirstLine) {
  std::ofstream(file) << std::string(1000, 'x') << "\n";
  eng::log::openFile(file.string(), 500);
  eng::log::error("after restart");
  EXPECT_EQ(linesOf(file), std::vector<std::string>{"[error] after restart"});
  EXPECT_EQ(fs::file_size(file.string() + ".1"), 1001u);

  // A line longer than the cap still gets written, into a file of its own.
  std::string huge(800, 'y');
  eng::log::info(huge);
  eng::log::info("next");
  eng::log::closeFile();
  EXPECT_EQ(linesOf(file.string() + ".1"), std::vector<std::string>{"[info] " + huge});
  EXPECT_EQ(linesOf(file), std::vector<std::string>{"[info] next"});
}

}  // namespace
