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

// A script's dump or shot that cannot be written whole fails the step with the reason, and
// leaves no truncated file behind.
TEST(ScriptOutput, AFullDiskFailsTheStepAndLeavesNoPartialFile) {
  TempDir dir("clawhatch-full-output");
  // Writes and runs a two-step script such as "0.1 dump /dev/full", then "1 quit". The quit ends a
  // run whose step wrongly succeeds, and the status then differs from 3.
  auto runStep = [&](const std::string& step, const std::string& target) {
    std::string script = dir.write("s-" + step + ".txt", "0.1 " + step + " " + target + "\n1 quit\n");
    return testing_support::runGame({"--data-dir", (dir / "data").string(), "--headless", "--scene", "ClawMachine",
                                     "--script", script},
                                    kAssets, {{}, 60});
  };
  for (const char* step : {"dump", "shot"}) {
    SCOPED_TRACE(step);
    // /dev/full opens normally and refuses each write for lack of space, which gives the error
    // without a full disk. It cannot show leftovers, so the small disk below does that.
    RunResult r = runStep(step, "/dev/full");
    EXPECT_EQ(r.status, 3) << r.all();
    EXPECT_NE(r.err.find(std::string(step) + ": /dev/full cannot be written: No space left on device"), std::string::npos)
        << r.err;
    size_t errors = 0;
    // Only lines tagged as errors are counted here; other stderr output is allowed.
    for (size_t at = r.err.find("[error]"); at != std::string::npos; at = r.err.find("[error]", at + 1)) ++errors;
    EXPECT_EQ(errors, 1u) << r.err;
  }
  std::string skip;
  std::string problem = testing_support::onSmallDisk(
      256 << 10,
      [&](const fs::path& disk) {
        // Faults are gathered as text and compared once at the end, so one run can report both
        // steps.
        std::string wrong;
        testing_support::fillDisk(disk);
        for (const char* step : {"dump", "shot"}) {
          fs::path target = disk / (std::string("out.") + (step == std::string("dump") ? "json" : "png"));
          RunResult r = runStep(step, target.string());
          if (r.status != 3) wrong += std::string(step) + " status " + std::to_string(r.status) + "; ";
          if (r.err.find("No space left on device") == std::string::npos) wrong += std::string(step) + ": " + r.err;
          // Looks at the whole disk and not just the target, so a leftover under a temporary name
          // is caught too.
          for (auto& e : fs::directory_iterator(disk))
            if (e.path().filename() != "filler") wrong += std::string(step) + " left " + e.path().string() + "; ";
        }
        return wrong;
      },
      skip);
  // Must come before the comparison, because without a small disk the steps have not been tried.
  // The /dev/full checks above have run by then.
  if (!skip.empty()) GTEST_SKIP() << skip;
  EXPECT_EQ(problem, "");
}

}  // namespace
