// Where the desktop game puts the save and its raster cache, as real processes with a
// chosen environment.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/folders.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace {
namespace fs = std::filesystem;
using testing_support::RunOptions;
using testing_support::RunResult;
using testing_support::TempDir;

const std::vector<std::string> kBaseVariables = {"HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"};

// The game with only the base-folder variables given here (the rest of the environment kept),
// started in work; the shipped assets, found beside the binary.
RunResult play(const std::vector<std::string>& args, const std::map<std::string, std::string>& base,
               const fs::path& work) {
  RunOptions o;
  o.unset = kBaseVariables;
  o.unset.push_back("CLAWHATCH_ASSETS");
  o.env = base;
  o.workDir = work.string();
  return testing_support::runGame(args, "", o);
}

size_t rastersIn(const fs::path& dir) {
  std::error_code ec;
  size_t n = 0;
  for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    n += it->path().extension() == ".raster";
  return n;
}

TEST(DataFolder, WithoutHomeOrXdgTheGameRefusesInOneLine) {
  TempDir tmp("clawhatch-nohome");
  fs::create_directories(tmp / "work");
  for (std::vector<std::string> args : {std::vector<std::string>{"--headless", "--quit-after", "0.1"},
                                        std::vector<std::string>{"prefs", "list"},
                                        std::vector<std::string>{"prefs", "set", "CoinsTotalAmount", "5"}}) {
    RunResult r = play(args, {}, tmp / "work");
    EXPECT_EQ(r.status, 2) << args[0] << "\n" << r.all();
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, std::string("clawhatch: ") + app::kNoDataDir + "\n");
    EXPECT_TRUE(fs::is_empty(tmp / "work")) << "nothing is made in the folder the game started in";
  }
  // A relative XDG_DATA_HOME is no base folder either.
  RunResult relative = play({"--headless", "--quit-after", "0.1"}, {{"XDG_DATA_HOME", "save"}}, tmp / "work");
  EXPECT_EQ(relative.status, 2) << relative.all();
  EXPECT_TRUE(fs::is_empty(tmp / "work"));
  // Told where, it plays, and says it has no raster cache.
  RunResult told = play({"--headless", "--quit-after", "0.1", "--data-dir", (tmp / "save").string()}, {}, tmp / "work");
  EXPECT_EQ(told.status, 0) << told.all();
  EXPECT_TRUE(fs::exists(tmp / "save" / "prefs.sqlite"));
  EXPECT_NE(told.err.find("[info] no raster cache"), std::string::npos) << told.err;
  EXPECT_TRUE(fs::is_empty(tmp / "work"));
}

TEST(DataFolder, TheSaveGoesToTheUsersDataFolder) {
  TempDir tmp("clawhatch-home");
  fs::create_directories(tmp / "work");
  struct Case {
    std::map<std::string, std::string> base;
    fs::path save;
  } cases[] = {
      {{{"HOME", (tmp / "home").string()}}, tmp / "home/.local/share/Clawhatch/clawhatch/prefs.sqlite"},
      {{{"HOME", (tmp / "home").string()}, {"XDG_DATA_HOME", (tmp / "data").string()}},
       tmp / "data/Clawhatch/clawhatch/prefs.sqlite"},
  };
  for (const Case& c : cases) {
    RunResult r = play({"--headless", "--quit-after", "0.1"}, c.base, tmp / "work");
    EXPECT_EQ(r.status, 0) << r.all();
    EXPECT_TRUE(fs::exists(c.save)) << c.save;
    EXPECT_EQ(play({"prefs", "set", "CoinsTotalAmount", "42"}, c.base, tmp / "work").status, 0);
    EXPECT_EQ(play({"prefs", "get", "CoinsTotalAmount"}, c.base, tmp / "work").out, "42\n");
  }
  EXPECT_TRUE(fs::is_empty(tmp / "work"));
}

// Rasters are regenerable: they go to the user's cache, not beside the save, and the folder
// earlier builds kept in the data folder is removed.
TEST(RasterCache, LivesInTheUsersCacheFolder) {
  TempDir tmp("clawhatch-cache");
  fs::create_directories(tmp / "work");
  const fs::path data = tmp / "data";
  const std::string script = tmp.write("shot.txt", "0.5 shot " + (tmp / "a.png").string() + "\n0.6 quit\n");
  struct Case {
    std::map<std::string, std::string> base;
    fs::path cache;
  } cases[] = {
      {{{"HOME", (tmp / "home").string()}, {"XDG_CACHE_HOME", (tmp / "cache").string()}}, tmp / "cache/clawhatch"},
      {{{"HOME", (tmp / "home").string()}}, tmp / "home/.cache/clawhatch"},
  };
  for (const Case& c : cases) {
    tmp.write("data/raster-cache/0000000000000000-8x8.raster", "CHR1 left by an earlier build");
    RunResult r = play({"--headless", "--data-dir", data.string(), "--script", script}, c.base, tmp / "work");
    ASSERT_EQ(r.status, 0) << r.all();
    EXPECT_GT(rastersIn(c.cache), 0u) << c.cache;
    EXPECT_FALSE(fs::exists(data / "raster-cache")) << "the old cache in the data folder is removed";
    EXPECT_EQ(rastersIn(data), 0u);
  }
}

}  // namespace

namespace {

// The game finds its assets beside itself only: a copy on its own has none; given its
// prefix's share folder, it plays. No folder of the build machine is
// tried.
TEST(AssetRoot, ACopyOfTheGameLooksOnlyBesideItself) {
  TempDir tmp("clawhatch-copy");
  fs::create_directories(tmp / "p/bin");
  fs::create_directories(tmp / "work");
  const fs::path copy = tmp / "p/bin/clawhatch";
  fs::copy_file(CLAWHATCH_BINARY, copy);
  RunOptions o;
  o.unset = {"CLAWHATCH_ASSETS"};
  o.workDir = (tmp / "work").string();
  const std::vector<std::string> args{copy.string(), "--headless", "--quit-after", "0.1",
                                      "--data-dir", (tmp / "data").string()};
  RunResult alone = testing_support::runProgram(args, o);
  EXPECT_EQ(alone.status, 1) << alone.all();
  EXPECT_NE(alone.all().find("assets/scenes/build.json: cannot be read (no such file)"), std::string::npos)
      << alone.all();
  fs::create_directories(tmp / "p/share/clawhatch");
  fs::copy(fs::path(CLAWHATCH_SOURCE_DIR) / "assets", tmp / "p/share/clawhatch/assets", fs::copy_options::recursive);
  RunResult installed = testing_support::runProgram(args, o);
  EXPECT_EQ(installed.status, 0) << installed.all();
  EXPECT_NE(installed.all().find("scene loaded: StartUp"), std::string::npos) << installed.all();
}

}  // namespace
