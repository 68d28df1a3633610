// The whole game from its first screen, through the binary: a player's journey to a caught
// and opened egg and back to the menu, offline; and the quit dialog's exit status.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "support/run_binary.h"
#include "support/scene_dump.h"
#include "support/temp_dir.h"

namespace {

using testing_support::findPath;

namespace fs = std::filesystem;
using nlohmann::json;



class FrontEndE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir / "data");
    // Today's daily reward is already claimed, so its panel stays shut and the balance is the game's.
    for (std::vector<std::string> set : {std::vector<std::string>{"set", "LastReward", "1"},
                                         {"set-string", "LastRewardTime", "2026-12-22T08:00:00.0000000+00:00"}}) {
      set.insert(set.begin(), {"prefs", "--data-dir", (dir / "data").string()});
      auto r = testing_support::runGame(set);
      ASSERT_EQ(r.status, 0) << r.all();
    }
  }

  // Runs the game from its first scene with a script; "dump NAME" writes dir/NAME.json.
  std::string play(const std::string& steps, const std::vector<std::string>& extra = {}) {
    std::istringstream in(steps);
    std::string script;
    for (std::string line; std::getline(in, line);) {
      auto at = line.find(" dump ");
      if (at != std::string::npos) line = line.substr(0, at) + " dump " + (dir / (line.substr(at + 6) + ".json")).string();
      script += line + "\n";
    }
    std::ofstream(dir / "s.txt") << script;
    testing_support::RunOptions o;
    o.mergeStderr = true;
    o.timeoutSeconds = 120;
    std::vector<std::string> args{"--headless", "--seed", "7", "--clock", "2026-12-22T08:30:00+00:00", "--quit-after",
                                  "120", "--data-dir", (dir / "data").string(), "--script", (dir / "s.txt").string()};
    args.insert(args.end(), extra.begin(), extra.end());
    testing_support::RunResult r = testing_support::runGame(args, "", o);
    EXPECT_FALSE(r.timedOut);
    status = r.status;
    return r.out;
  }
  json dump(const std::string& name) {
    std::ifstream f(dir / (name + ".json"));
    return f ? json::parse(f) : json();
  }
  // The scene of a dump other than the kept objects' one.
  static std::string sceneOf(const json& d) {
    for (const json& s : d.value("scenes", json::array()))
      if (s.value("name", "") != "DontDestroyOnLoad") return s.value("name", "");
    return "";
  }
  static const json& component(const json& d, const std::string& path, const std::string& type) {
    static const json none;
    const json* o = findPath(d, path);
    if (!o) return none;
    for (const json& c : (*o)["components"])
      if (c.value("type", "") == type) return c;
    return none;
  }
  static bool active(const json& d, const std::string& path) {
    const json* o = findPath(d, path);
    return o && o->value("active", false);
  }
  static std::vector<std::string> scenesLoaded(const std::string& log) {
    std::vector<std::string> out;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);)
      if (line.rfind("[info] scene loaded: ", 0) == 0) out.push_back(line.substr(21));
    return out;
  }
  std::string prefs(const std::string& key) {
    std::string v = testing_support::runGame({"prefs", "--data-dir", (dir / "data").string(), "get", key}).out;
    while (!v.empty() && (v.back() == '\n' || v.back() == '\r')) v.pop_back();
    return v;
  }
  std::string readFile(const std::string& name) {
    std::ifstream f(dir / "data" / name);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }

  testing_support::TempDir tmp{"clawhatch-front-e2e"};
  const fs::path& dir = tmp.path();
  int status = -1;
};

// --end-screen (the browser's way, where a page cannot close): Yes leaves the end screen, a
// tap on it starts the game again from the start-up scene over the same save, and the new
// run plays on as the first did.
TEST_F(FrontEndE2e, YesWithTheEndScreenLeavesItAndATapPlaysAgain) {
  ASSERT_EQ(testing_support::runGame({"prefs", "--data-dir", (dir / "data").string(), "set", "CoinsTotalAmount", "35"})
                .status,
            0);
  std::string log = play(
      "4.1 dump menu1\n"
      "4.5 key escape\n"
      "5.0 click Canvas/box/QuitPanel/Yes\n"
      "6.0 dump ended\n"
      "6.2 key escape\n"
      "6.5 dump stillEnded\n"
      "7.0 tap 360 540\n"
      "7.5 dump startup2\n"
      "12.0 dump menu2\n"
      "12.5 key escape\n"
      "13.0 dump dialog2\n"
      "13.5 quit\n",
      {"--offline", "--end-screen"});
  EXPECT_EQ(status, 0) << log;
  EXPECT_EQ(scenesLoaded(log),
            (std::vector<std::string>{"StartUp", "MainMenu", "ThanksForPlaying", "StartUp", "MainMenu"}))
      << log;
  json ended = dump("ended");
  ASSERT_EQ(ended.value("scenes", json::array()).size(), 1u) << "the first run's kept objects are gone";
  EXPECT_EQ(ended["scenes"][0].value("name", ""), "ThanksForPlaying");
  EXPECT_EQ(component(ended, "Canvas/Title/TitleText", "Text").value("text", ""), "Thanks for playing");
  EXPECT_EQ(dump("stillEnded").value("scenes", json::array()).size(), 1u) << "the back key does nothing there";
  EXPECT_EQ(sceneOf(dump("startup2")), "StartUp");
  json menu1 = dump("menu1"), menu2 = dump("menu2");
  EXPECT_EQ(component(menu1, "Canvas/CoinBar/cash", "Text").value("text", ""), "35");
  EXPECT_EQ(component(menu2, "Canvas/CoinBar/cash", "Text").value("text", ""), "35");
  EXPECT_FALSE(active(menu2, "Canvas/box"));
  EXPECT_TRUE(active(dump("dialog2"), "Canvas/box")) << "the new run's menu takes the back key";
  EXPECT_EQ(prefs("CoinsTotalAmount"), "35");
  size_t yes = log.find("[info] yes\n"), again = log.find("[info] playing again\n");
  EXPECT_NE(yes, std::string::npos) << log;
  EXPECT_LT(yes, log.find("[info] the game ended: tap to play again\n")) << log;
  EXPECT_NE(again, std::string::npos) << log;
}

// Start-up, the menu, Play, machine 1, one drop caught and opened, then back to the menu
// through the claw scene's menu and the selection screen's back button.
TEST_F(FrontEndE2e, AJourneyFromTheFirstScreenToANewBalanceOnTheMenu) {
  std::string log = play(
      "3.9 dump startup\n"
      "4.1 dump menu0\n"
      "5.0 click Canvas/play\n"
      "7.0 dump halfbar\n"
      "8.9 dump loading1\n"
      "9.1 dump selection\n"
      "10.0 click Canvas/Machines/button1\n"
      "11.9 dump choosing\n"
      "12.1 dump claw\n"
      "16.0 click Canvas/DownMovement\n"
      "34.0 click Canvas/EggRewardPopUp/EggPanel/coinsCollection_btn\n"
      "36.0 click Canvas/RewardedItems/RevealPanel/RewardedItemsClose\n"
      "37.0 click Canvas/MenuButton\n"
      "38.0 click Canvas/MenuTable/BackButton\n"
      "43.0 click Canvas/Back\n"
      "48.0 dump menu\n"
      "48.2 quit",
      {"--offline"});
  EXPECT_EQ(status, 0) << log;
  EXPECT_EQ(scenesLoaded(log), (std::vector<std::string>{"StartUp", "MainMenu", "Loading", "MachineSelection",
                                                         "ClawMachine", "Loading", "MachineSelection", "Loading",
                                                         "MainMenu"}))
      << log;
  // The timings: menu at 4 s, the loading bar half full 2 s in and done at 4 s, the claw
  // scene 2 s after the machine's button.
  EXPECT_EQ(sceneOf(dump("startup")), "StartUp");
  EXPECT_EQ(sceneOf(dump("menu0")), "MainMenu");
  json half = dump("halfbar");
  EXPECT_EQ(sceneOf(half), "Loading");
  EXPECT_NEAR(component(half, "Canvas/LoadingBar/fillBar", "Image").value("fillAmount", -1.0), 0.5, 0.01);
  EXPECT_EQ(sceneOf(dump("loading1")), "Loading");
  EXPECT_EQ(sceneOf(dump("selection")), "MachineSelection");
  EXPECT_EQ(sceneOf(dump("choosing")), "MachineSelection");
  EXPECT_EQ(sceneOf(dump("claw")), "ClawMachine");
  EXPECT_NE(log.find("[info] CollectionAfterPopUpApears Regular\n"), std::string::npos) << log;
  // Offline: the plain loading picture stays and no advert shows.
  EXPECT_TRUE(active(half, "Canvas/loading"));
  EXPECT_FALSE(active(half, "Canvas/loadingAd"));
  EXPECT_EQ(readFile("analytics.jsonl").find("ad_impression"), std::string::npos);
  // The egg's reward is saved and the menu shows it.
  EXPECT_EQ(prefs("CoinsTotalAmount"), "20");
  json menu = dump("menu");
  EXPECT_EQ(sceneOf(menu), "MainMenu");
  EXPECT_EQ(component(menu, "Canvas/CoinBar/cash", "Text").value("text", ""), "20");
}

TEST_F(FrontEndE2e, YesOnTheQuitDialogEndsTheGameCleanly) {
  std::string log = play(
      "4.5 key escape\n"
      "4.7 dump dialog\n"
      "5.0 click Canvas/box/QuitPanel/Yes\n"
      "8.0 dump after\n"
      "9.0 key escape\n",
      {"--offline"});
  EXPECT_EQ(status, 0) << log;
  EXPECT_TRUE(active(dump("dialog"), "Canvas/box"));
  EXPECT_NE(log.find("[info] yes\n"), std::string::npos) << log;
  EXPECT_FALSE(fs::exists(dir / "after.json")) << "the game ran on after Yes";
}

}  // namespace
