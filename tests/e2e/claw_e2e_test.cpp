// The game binary plays one drop headless: the log, the scene dumps and the same outcome for
// the same seed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <nlohmann/json.hpp>
#include <regex>

#include "support/run_binary.h"
#include "support/scene_dump.h"
#include "support/temp_dir.h"

namespace {

using testing_support::findPath;

using nlohmann::json;

// A timed script clicks the drop control at 4 s, dumps the scene at 11.5 s and 61 s, and quits at
// 61.5 s. play() writes that script, runs the binary and gathers the status, the log and both
// parsed dumps here; the free functions then look up objects, components and log lines in them.
// The test first checks the order of events and the two dumps, then plays the same seed again and
// compares the early dumps. A dump that cannot be opened stays null.
struct Played {
  int status = -1;
  std::string log;
  json early, late;  // dumps a moment after the catch and after the hatch
};

class ClawE2e : public ::testing::Test {
 protected:

  // Each name gets a folder of its own for save, script and dumps, so the second run starts
  // without the first run's save and overwrites none of its files.
  Played play(int seed, const std::string& name) {
    auto d = dir / name;
    std::filesystem::create_directories(d);
    std::ofstream(d / "s.txt") << "4.0 click Canvas/DownMovement\n"
                               << "11.5 dump " << (d / "a.json").string() << "\n"
                               << "61 dump " << (d / "b.json").string() << "\n"
                               << "61.5 quit\n";
    testing_support::RunOptions o;
    o.mergeStderr = true;
    testing_support::RunResult run = testing_support::runGame(
        {"--headless", "--scene", "2", "--seed", std::to_string(seed), "--data-dir", d.string(), "--script",
         (d / "s.txt").string()},
        "", o);
    Played r;
    r.log = run.out;
    r.status = run.status;
    std::ifstream a(d / "a.json"), b(d / "b.json");
    // Parsing a missing file would throw; skipping it lets the test's status check report the
    // failed run with its log.
    if (a) r.early = json::parse(a);
    if (b) r.late = json::parse(b);
    return r;
  }
  testing_support::TempDir tmp{"clawhatch-claw-e2e"};
  // A reference into tmp, so tmp must be declared first: members are initialised in declaration
  // order.
  const std::filesystem::path& dir = tmp.path();
};


// Returns a reference into the dump, which must outlive it, or to a static null when the object or
// component is absent. Calling value() on that null throws, which fails the test.
const json& component(const json& dump, const std::string& path, const std::string& type) {
  static const json none;
  const json* o = findPath(dump, path);
  if (!o) return none;
  for (const json& c : (*o)["components"])
    if (c.value("type", "") == type) return c;
  return none;
}

bool active(const json& dump, const std::string& path) {
  const json* o = findPath(dump, path);
  return o && o->value("active", false);
}

// The closing newline makes the message match to its end, so a longer message with the same
// beginning is not taken for it.
size_t at(const std::string& log, const std::string& line) { return log.find("[info] " + line + "\n"); }

TEST_F(ClawE2e, OneDropFromTouchToHatch) {
  Played r = play(7, "first");
  ASSERT_EQ(r.status, 0) << r.log;
  size_t drop = at(r.log, "movementDownWards");
  ASSERT_NE(drop, std::string::npos) << r.log;
  // Either message may report the catch. npos is the largest size_t, so min picks the one that was
  // found and gives npos only when both are missing.
  size_t grab = std::min(at(r.log, "eggs has detected"), at(r.log, "table has detected"));
  ASSERT_NE(grab, std::string::npos) << r.log;
  EXPECT_GT(grab, drop);
  size_t slotted = at(r.log, "close-bar1");
  ASSERT_NE(slotted, std::string::npos) << r.log;
  EXPECT_GT(slotted, grab);
  EXPECT_EQ(r.log.find("[error]"), std::string::npos) << r.log;

  ASSERT_TRUE(active(r.early, "Canvas/EggRewardPopUp"));
  EXPECT_TRUE(active(r.early, "Slots/Slot1/FirstSlotItem"));
  std::string t = component(r.early, "Canvas/TimeForSlot1", "Text").value("text", "");
  // regex_match must cover the whole text: "00:42" passes, "0:42" does not.
  EXPECT_TRUE(std::regex_match(t, std::regex("[0-9]{2}:[0-9]{2}"))) << t;
  EXPECT_NE(t, "00:00");

  EXPECT_EQ(component(r.late, "Canvas/TimeForSlot1", "Text").value("text", ""), "Ready");
  EXPECT_TRUE(component(r.late, "Canvas/EggRewardPopUp/EggPanel/coinsCollection_btn", "Button").value("interactable", false));

  Played again = play(7, "second");
  ASSERT_EQ(again.status, 0);
  for (const char* path : {"Slots/Slot1/FirstSlotItem", "Machine/ClawMachine"}) {
    const json* a = findPath(r.early, path);
    const json* b = findPath(again.early, path);
    ASSERT_TRUE(a && b) << path;
    EXPECT_EQ((*a)["tag"], (*b)["tag"]) << path;
    EXPECT_EQ((*a)["position"], (*b)["position"]) << path;
  }
  EXPECT_EQ(component(r.early, "Canvas/TimeForSlot1", "TimeManaging")["timeCount"],
            component(again.early, "Canvas/TimeForSlot1", "TimeManaging")["timeCount"]);
}

}  // namespace
