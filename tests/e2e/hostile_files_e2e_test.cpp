// Files that are not what they claim: devices, FIFOs, /proc files and oversized files in
// place of a script, the --ads file or an asset. Each is one error line naming the file and
// a clean exit (status 2 for the command line, 1 for an asset), never a hang or a crash.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/print.h"
#include "support/run_binary.h"
#include "support/small_disk.h"
#include "support/temp_dir.h"

namespace {
namespace fs = std::filesystem;
using testing_support::RunResult;
using testing_support::TempDir;

// Swaps one input of the game for a device, a FIFO, an unreadable file or an oversized one, runs
// the binary headless in a temp directory of its own and checks how it exits and what stderr
// holds. A role starting with "--" hands the bad file over on the command line with the real
// assets. Another role names an asset, and the run gets a mirror of the asset tree where that file
// alone is bad. A separate test covers output, with dump and shot steps aimed at /dev/full and
// then at a filled small disk.
const std::string kAssets = std::string(CLAWHATCH_SOURCE_DIR) + "/assets";

enum class Kind { Zero, Random, Fifo, ProcMem, Oversized };

struct HostileCase {
  std::string name;
  std::string role;  // "--script", "--ads", or a file under assets/
  Kind kind;
  int status;
  std::string says;  // what the error line says after the file's name
};
// GoogleTest finds this overload by argument lookup and prints a failing case by its name.
void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

// An asset row must name a file that a ClawMachine run loads, since a bad file that is not opened
// raises no error.
const HostileCase kCases[] = {
    {"script_dev_zero", "--script", Kind::Zero, 2, "is not a regular file (a character device)"},
    {"script_dev_urandom", "--script", Kind::Random, 2, "is not a regular file (a character device)"},
    {"script_fifo", "--script", Kind::Fifo, 2, "is not a regular file (a FIFO)"},
    {"script_proc_self_mem", "--script", Kind::ProcMem, 2, "cannot be read (Input/output error)"},
    {"script_oversized", "--script", Kind::Oversized, 2, "is larger than the 8 MB limit"},
    {"ads_dev_zero", "--ads", Kind::Zero, 2, "is not a regular file (a character device)"},
    {"ads_fifo", "--ads", Kind::Fifo, 2, "is not a regular file (a FIFO)"},
    {"ads_oversized", "--ads", Kind::Oversized, 2, "is larger than the 8 MB limit"},
    {"app_config_fifo", "config/app.json", Kind::Fifo, 1, "is not a regular file (a FIFO)"},
    {"ads_config_dev_zero", "config/ads.json", Kind::Zero, 1, "is not a regular file (a character device)"},
    {"build_list_fifo", "scenes/build.json", Kind::Fifo, 1, "is not a regular file (a FIFO)"},
    {"scene_dev_urandom", "scenes/claw_machine.json", Kind::Random, 1, "is not a regular file (a character device)"},
    {"scene_oversized", "scenes/claw_machine.json", Kind::Oversized, 1, "is larger than the 8 MB limit"},
    {"prefab_fifo", "prefabs/eggs/epic1.json", Kind::Fifo, 1, "is not a regular file (a FIFO)"},
    {"recipe_dev_zero", "sounds/grab.json", Kind::Zero, 1, "is not a regular file (a character device)"},
    {"sprite_fifo", "sprites/machines/cabinet.svg", Kind::Fifo, 1, "is not a regular file (a FIFO)"},
    {"sprite_oversized", "sprites/machines/cabinet.svg", Kind::Oversized, 1, "is larger than the 4 MB limit"},
};

// Puts the hostile thing at path.
void make(Kind kind, const fs::path& path) {
  // Neither a symlink nor a FIFO can be created over an existing name. A missing path is no error
  // here, and a link is removed without touching its target.
  fs::remove(path);
  switch (kind) {
    case Kind::Zero: fs::create_symlink("/dev/zero", path); break;
    case Kind::Random: fs::create_symlink("/dev/urandom", path); break;
    // The link resolves in the process that opens it, so the game meets its own memory. That file
    // counts as regular and opens, and the read at address 0 is what fails, hence "cannot be read"
    // in the table.
    case Kind::ProcMem: fs::create_symlink("/proc/self/mem", path); break;
    // Opening a FIFO for reading blocks until a writer appears, and none ever does here, so the
    // game has to look at the file type before it opens the file.
    case Kind::Fifo: ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); break;
    case Kind::Oversized: {
      std::ofstream(path) << "{}";
      // 9 MiB is 9437184 bytes, above both the 8 MB and the 4 MB limit, so one size serves
      // scripts, scenes and sprites.
      fs::resize_file(path, 9u << 20);  // sparse: costs no disk
      break;
    }
  }
}

// An asset root that is the shipped one but for one file: links to everything else, real
// folders along the way to it.
fs::path assetsWithout(const TempDir& dir, const std::string& file) {
  fs::path root = dir / "assets";
  fs::path rel = file;
  fs::path src = kAssets, dst = root;
  fs::create_directories(dst);
  // For sprites/machines/cabinet.svg the first pass links all of assets but sprites, the second
  // all of sprites but machines, and the third the neighbours of cabinet.svg. The folders on the
  // way must be real: through a linked one, make() would delete and replace the file in the source
  // tree.
  for (auto part = rel.begin(); part != rel.end(); ++part) {
    for (auto& e : fs::directory_iterator(src))
      if (e.path().filename() != *part) fs::create_symlink(e.path(), dst / e.path().filename());
    src /= *part;
    dst /= *part;
    // The last part is the file itself, so its name stays free for make().
    if (std::next(part) != rel.end()) fs::create_directory(dst);
  }
  return root;
}

class HostileFiles : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileFiles, OneErrorLineNamingTheFileAndACleanExit) {
  const HostileCase& c = GetParam();
  TempDir dir("clawhatch-hostile");
  std::vector<std::string> args{"--data-dir", (dir / "data").string(), "--headless", "--scene", "ClawMachine",
                                "--quit-after", "1"};
  std::string assets = kAssets, named;
  if (c.role.starts_with("--")) {
    named = (dir / "input").string();
    make(c.kind, named);
    args.push_back(c.role);
    args.push_back(named);
  } else {
    assets = assetsWithout(dir, c.role).string();
    // The mirror's root also ends in "assets", so this text is found whether the error prints a
    // relative or a full path.
    named = "assets/" + c.role;
    make(c.kind, fs::path(assets) / c.role);
  }
  RunResult r = testing_support::runGame(args, assets, {{}, 30});
  EXPECT_EQ(r.signal, 0) << r.all();
  EXPECT_FALSE(r.timedOut) << r.all();
  EXPECT_EQ(r.status, c.status) << r.all();
  // The message follows the name after a space or after a colon, and either form passes.
  std::string line = named + " " + c.says;
  std::string colon = named + ": " + c.says;
  EXPECT_TRUE(r.err.find(line) != std::string::npos || r.err.find(colon) != std::string::npos) << r.err;
  size_t lines = 0;
  // Counts newlines, so a second line of any kind fails the case, and so does an empty stderr.
  for (char ch : r.err) lines += ch == '\n';
  EXPECT_EQ(lines, 1u) << r.err;
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileFiles, ::testing::ValuesIn(kCases), testing_support::ByName{});

size_t errorLines(const std::string& err) {
  size_t n = 0;
  for (size_t at = err.find("[error]"); at != std::string::npos; at = err.find("[error]", at + 1)) ++n;
  return n;
}

// One fault, one line: the click sound's recipe is named by code as well as by the claw
// scene; a player who clicks through the menu into the claw machine meets a broken or
// missing one once.
TEST(OneFault, ABrokenClickSoundIsOneLineBeforeTheFirstScene) {
  for (const char* content : {R"({"voices": "many"})", ""}) {
    SCOPED_TRACE(*content ? "broken" : "missing");
    TempDir dir("clawhatch-click");
    std::string assets = assetsWithout(dir, "sounds/button_click.json").string();
    if (*content) std::ofstream(fs::path(assets) / "sounds/button_click.json") << content;
    RunResult r = testing_support::runGame(
        {"--data-dir", (dir / "data").string(), "--headless", "--autoplay", "--seed", "1", "--quit-after", "40"},
        assets, {{}, 60});
    EXPECT_EQ(r.status, 1) << r.all();
    EXPECT_EQ(errorLines(r.err), 1u) << r.err;
    // Broken: refused before the first scene; missing: the buttons are silent, and the claw
    // scene, which names it, says so.
    std::string says = *content ? "[error] assets/sounds/button_click.json (the buttons' click sound): voices"
                                : "field \"buttonClick\" of SoundManager: sound \"button_click.json\" not found";
    EXPECT_NE(r.err.find(says), std::string::npos) << r.err;
  }
}

// Files the game writes with something else in their place: a FIFO, a folder, a device. Each
// is refused before a byte is written, never waited on, with one error line naming it; the
// game goes on without it (a dump or shot is a step that cannot run: status 3).
enum class Put { Fifo, Folder, Device };
struct OutputCase {
  std::string name;
  std::string target;  // under the data folder, or "dump"/"shot" for a script step's file
  Put put;
  int status;
  std::string says;  // the error line, after the file's name
};
void PrintTo(const OutputCase& c, std::ostream* os) { *os << c.name; }

const OutputCase kOutputs[] = {
    {"log_fifo", "clawhatch.log", Put::Fifo, 0, " is not a regular file (a FIFO); logging to stderr only"},
    {"log_folder", "clawhatch.log", Put::Folder, 0, " is a directory, not a file; logging to stderr only"},
    {"log_device", "clawhatch.log", Put::Device, 0, " is not a regular file (a character device); logging to stderr only"},
    {"analytics_fifo", "analytics.jsonl", Put::Fifo, 0, " is not a regular file (a FIFO); events are not saved"},
    {"analytics_folder", "analytics.jsonl", Put::Folder, 0, " is a directory, not a file; events are not saved"},
    {"analytics_device", "analytics.jsonl", Put::Device, 0,
     " is not a regular file (a character device); events are not saved"},
    {"raster_folder_fifo", "raster-cache", Put::Fifo, 0, " is not a folder; pictures are drawn afresh"},
    {"raster_files_fifo", "raster-cache/*", Put::Fifo, 0, " is not a regular file (a FIFO); drawing goes on without it"},
    {"raster_files_folder", "raster-cache/*", Put::Folder, 0, " is a directory, not a file; drawing goes on without it"},
    {"raster_files_device", "raster-cache/*", Put::Device, 0,
     " is not a regular file (a character device); drawing goes on without it"},
    {"dump_fifo", "dump", Put::Fifo, 3, " cannot be written: is not a regular file (a FIFO)"},
    {"dump_folder", "dump", Put::Folder, 3, " cannot be written: is a directory, not a file"},
    {"dump_device", "dump", Put::Device, 3, " cannot be written: is not a regular file (a character device)"},
    {"shot_fifo", "shot", Put::Fifo, 3, " cannot be written: is not a regular file (a FIFO)"},
    {"shot_device", "shot", Put::Device, 3, " cannot be written: is not a regular file (a character device)"},
};

void put(Put kind, const fs::path& path) {
  fs::remove_all(path);
  switch (kind) {
    case Put::Fifo: ASSERT_EQ(mkfifo(path.c_str(), 0644), 0) << path; break;
    case Put::Folder: fs::create_directory(path); break;
    case Put::Device: fs::create_symlink("/dev/full", path); break;
  }
}

class WrittenFiles : public ::testing::TestWithParam<OutputCase> {};

TEST_P(WrittenFiles, SomethingElseInTheFilesPlaceIsOneLineAndNoWait) {
  const OutputCase& c = GetParam();
  TempDir dir("clawhatch-outputs");
  fs::path data = dir / "data";
  // The raster cache is the user's cache folder's clawhatch/ ("raster-cache" names it here).
  const fs::path rasters = dir / "cache" / "clawhatch";
  const testing_support::RunOptions first({{"XDG_CACHE_HOME", (dir / "cache").string()}}, 60),
      second({{"XDG_CACHE_HOME", (dir / "cache").string()}}, 30);
  std::vector<std::string> args{"--data-dir", data.string(), "--headless", "--scene", "ClawMachine"};
  auto script = [&](const std::string& steps) {
    return std::vector<std::string>{"--script", dir.write("s.txt", steps + "6 quit\n")};
  };
  auto with = [](std::vector<std::string> a, const std::vector<std::string>& more) {
    a.insert(a.end(), more.begin(), more.end());
    return a;
  };
  std::vector<std::string> run = with(args, script("0.5 shot " + (dir / "seen.png").string() + "\n"));
  std::string named;
  if (c.target == "dump" || c.target == "shot") {
    named = (dir / ("out." + std::string(c.target == "dump" ? "json" : "png"))).string();
    put(c.put, named);
    run = with(args, script("0.5 " + c.target + " " + named + "\n"));
  } else if (c.target == "raster-cache/*") {
    // A first run fills the cache; then every raster file is replaced.
    ASSERT_EQ(testing_support::runGame(run, kAssets, first).status, 0);
    int replaced = 0;
    for (auto& e : fs::directory_iterator(rasters)) {
      put(c.put, e.path());
      ++replaced;
    }
    ASSERT_GT(replaced, 0) << "the first run wrote raster files";
    named = rasters.string() + "/";
  } else if (c.target == "raster-cache") {
    fs::create_directories(rasters.parent_path());
    named = rasters.string();
    put(c.put, named);
  } else {
    fs::create_directories(data);
    named = (data / c.target).string();
    put(c.put, named);
  }
  RunResult r = testing_support::runGame(run, kAssets, second);
  EXPECT_FALSE(r.timedOut) << r.all();
  EXPECT_EQ(r.signal, 0) << r.all();
  EXPECT_EQ(r.status, c.status) << r.all();
  size_t at = r.err.find(named);
  ASSERT_NE(at, std::string::npos) << r.err;
  std::string line = r.err.substr(at, r.err.find('\n', at) - at);
  EXPECT_NE(line.find(c.says), std::string::npos) << line;
  EXPECT_EQ(errorLines(r.err), 1u) << r.err;
  if (c.status == 0 && c.target != "shot") {
    EXPECT_TRUE(fs::exists(dir / "seen.png")) << "the game went on";
  }
  // What was there is still there, untouched.
  if (c.target != "raster-cache/*") {
    fs::file_status st = fs::symlink_status(named);
    EXPECT_EQ(st.type(), c.put == Put::Fifo     ? fs::file_type::fifo
                         : c.put == Put::Folder ? fs::file_type::directory
                                                : fs::file_type::symlink);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, WrittenFiles, ::testing::ValuesIn(kOutputs), testing_support::ByName{});

// A script's dump or shot that cannot be written whole fails the step with the reason, and
// leaves no truncated file behind.
TEST(ScriptOutput, AFullDiskFailsTheStepAndLeavesNoPartialFile) {
  TempDir dir("clawhatch-full-output");
  auto runStep = [&](const std::string& step, const std::string& target) {
    std::string script = dir.write("s-" + step + ".txt", "0.1 " + step + " " + target + "\n1 quit\n");
    return testing_support::runGame({"--data-dir", (dir / "data").string(), "--headless", "--scene", "ClawMachine",
                                     "--script", script},
                                    kAssets, {{}, 60});
  };
  std::string skip;
  std::string problem = testing_support::onSmallDisk(
      256 << 10,
      [&](const fs::path& disk) {
        std::string wrong;
        testing_support::fillDisk(disk);
        for (const char* step : {"dump", "shot"}) {
          fs::path target = disk / (std::string("out.") + (step == std::string("dump") ? "json" : "png"));
          RunResult r = runStep(step, target.string());
          if (r.status != 3) wrong += std::string(step) + " status " + std::to_string(r.status) + "; ";
          if (r.err.find("No space left on device") == std::string::npos) wrong += std::string(step) + ": " + r.err;
          for (auto& e : fs::directory_iterator(disk))
            if (e.path().filename() != "filler") wrong += std::string(step) + " left " + e.path().string() + "; ";
        }
        return wrong;
      },
      skip);
  if (!skip.empty()) GTEST_SKIP() << skip;
  EXPECT_EQ(problem, "");
}

}  // namespace
