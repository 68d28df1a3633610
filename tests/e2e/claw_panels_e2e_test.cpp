// The game binary, headless, driven through the claw scene's real buttons from saves made
// with `clawhatch prefs set`: opening eggs, completing a machine, the store and the
// rewarded offers. Seed 7 with a drop at 4 s catches a regular egg into slot 1.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "support/run_binary.h"
#include "support/scene_dump.h"
#include "support/temp_dir.h"

namespace {

using testing_support::findPath;
using Args = std::vector<std::string>;

namespace fs = std::filesystem;
using nlohmann::json;

// The tests prepare a save with set(), play a timed script in the real binary, and read the result
// from the log that play() returns, from scene dumps and from the save through get(). Runs within
// a test share dir/data, so a second play() starts from what the first one saved; that is how the
// next-visit checks work. set() and get() start processes of their own and are called between
// plays. This prefix ends in a slash because the paths below are appended to it.
const std::string kPopup = "Canvas/EggRewardPopUp/EggPanel/";
const std::string kCollect = kPopup + "coinsCollection_btn";
const std::string kOpenNow = kPopup + "RewardedPopUp_TimerSlot/OpenWithCoins";
const std::string kVideoSkip = kPopup + "RewardedPopUp_TimerSlot/VideoAd";
const std::string kRevealClose = "Canvas/RewardedItems/RevealPanel/RewardedItemsClose";



class ClawPanelsE2e : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(dir / "data"); }

  std::string data() const { return (dir / "data").string(); }
  // ASSERT_EQ leaves only this helper, not the calling test; the failure is recorded and the test
  // goes on.
  void set(const std::string& key, int value) {
    auto r = testing_support::runGame({"prefs", "--data-dir", data(), "set", key, std::to_string(value)});
    ASSERT_EQ(r.status, 0) << key << "\n" << r.all();
  }
  // EXPECT_EQ is used because ASSERT macros need a function returning void. A key that was never
  // written reads as 0, which cli_test.cpp checks, so an untouched save needs no special case.
  int get(const std::string& key) {
    auto r = testing_support::runGame({"prefs", "--data-dir", data(), "get", key});
    EXPECT_EQ(r.status, 0) << key << "\n" << r.all();
    return std::stoi(r.out);
  }
  // Script steps, one a line; `dump NAME` writes dir/NAME.json. `assets` replaces the game's.
  std::string play(const std::string& steps, const Args& extra = {}, const std::string& assets = "") {
    std::string script;
    std::istringstream in(steps);
    for (std::string line; std::getline(in, line);) {
      auto at = line.find(" dump ");
      // The 6 is the length of " dump ". For "22.2 dump after", at is 4, the name starts at 10,
      // and the step becomes "22.2 dump " followed by the path of after.json in dir.
      if (at != std::string::npos) line = line.substr(0, at) + " dump " + (dir / (line.substr(at + 6) + ".json")).string();
      // getline strips the newline, so it is put back; the last step gets one even where the
      // caller wrote none.
      script += line + "\n";
    }
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // script before the game opens it.
    std::ofstream(dir / "s.txt") << script;
    Args args{"--headless", "--scene", "2", "--seed", "7", "--data-dir", data(), "--script", (dir / "s.txt").string()};
    args.insert(args.end(), extra.begin(), extra.end());
    testing_support::RunOptions o;
    o.mergeStderr = true;
    testing_support::RunResult r = testing_support::runGame(args, assets, o);
    // This also vouches for the script: cli_test.cpp shows that a click on a hidden or missing
    // object, or a dump that cannot be written, ends with status 3.
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_FALSE(r.timedOut);
    return r.out;
  }
  // Gives null when the file is absent. A later dump of the same name replaces the earlier one, so
  // tests that play twice read it in between or use new names.
  json dump(const std::string& name) {
    std::ifstream f(dir / (name + ".json"));
    return f ? json::parse(f) : json();
  }
  static bool active(const json& d, const std::string& path) {
    const json* o = findPath(d, path);
    // False for a missing object as well as an inactive one.
    return o && o->value("active", false);
  }
  // Returns a copy, so the result stays valid after the dump it came from is gone.
  static json component(const json& d, const std::string& path, const std::string& type) {
    const json* o = findPath(d, path);
    if (o)
      for (const json& c : (*o)["components"])
        if (c.value("type", "") == type) return c;
    return json();
  }
  // Adds up nine keys, for machine 1 Slot11 to Slot19. The sum is the number of items as long as
  // each key holds 0 or 1. Every get() starts a process, so one call runs the binary nine times.
  int savedItems(int machine) {
    int n = 0;
    for (int i = 1; i <= 9; ++i) n += get("Slot" + std::to_string(machine) + std::to_string(i));
    return n;
  }
  // The game's assets with a build list whose other indices hold a marker scene, so a way
  // out of the claw scene can be followed into the loading scene's index.
  std::string stubAssets() {
    fs::path src = fs::path(CLAWHATCH_TEST_DATA) / ".." / ".." / "assets";
    fs::path root = dir / "assets";
    fs::create_directories(root / "scenes");
    // Links are enough for what the game only reads. canonical() is needed because src contains
    // "..", and a relative link target would be resolved from the link's own folder. The scenes
    // folder is a real directory, so the new build list and stub go there and not into the real
    // assets.
    for (const auto& entry : fs::directory_iterator(src))
      if (entry.path().filename() != "scenes") fs::create_directory_symlink(fs::canonical(entry.path()), root / entry.path().filename());
    fs::create_symlink(fs::canonical(src / "scenes" / "claw_machine.json"), root / "scenes" / "claw_machine.json");
    std::ofstream(root / "scenes" / "stub.json") << R"({"objects": [{"name": "Marker"}]})";
    // The order matters: play() starts with --scene 2, so ClawMachine has to stay at index 2. The
    // other indices share the marker scene but have different names, so the log tells which one
    // was loaded.
    std::ofstream(root / "scenes" / "build.json") << R"({"start": "ClawMachine", "scenes": [
      {"name": "Start", "file": "scenes/stub.json"}, {"name": "Selection", "file": "scenes/stub.json"},
      {"name": "ClawMachine", "file": "scenes/claw_machine.json"}, {"name": "Side", "file": "scenes/stub.json"},
      {"name": "LoadingStub", "file": "scenes/stub.json"}, {"name": "Menu", "file": "scenes/stub.json"}]})";
    return root.string();
  }

  testing_support::TempDir tmp{"clawhatch-panels-e2e"};
  const fs::path& dir = tmp.path();
};

// The collect button is clicked 18 s after the drop. At 11.5 s it is still disabled, as the next
// test checks, so an earlier click could not collect the egg.
TEST_F(ClawPanelsE2e, AHatchedRegularEggPaysTwentyAndSavesItsItem) {
  std::string log = play("4.0 click Canvas/DownMovement\n"
                         "22 click " + kCollect + "\n"
                         "22.2 dump after\n"
                         "22.5 quit");
  EXPECT_NE(log.find("[info] CollectionAfterPopUpApears Regular\n"), std::string::npos) << log;
  EXPECT_EQ(get("CoinsTotalAmount"), 20);
  EXPECT_EQ(savedItems(1), 1);
  json d = dump("after");
  EXPECT_TRUE(active(d, "Canvas/RewardedItems"));
  EXPECT_FALSE(active(d, "Canvas/EggRewardPopUp"));
  EXPECT_EQ(component(d, "Canvas/CoinBar/CoinsTotal", "Text").value("text", ""), "20");
  EXPECT_EQ(log.find("[error]"), std::string::npos) << log;
}

// The first round starts with no items: 20 coins minus the price of 20 leaves 0, and one item is
// saved. The second starts with all nine, so whatever the egg holds is a duplicate: the price
// again leaves 0, the bonus brings the balance to 30, and the item count stays at 9.
TEST_F(ClawPanelsE2e, OpeningEarlyWithExactlyEnoughCoinsLeavesNoneOrTheDuplicateBonus) {
  for (bool duplicate : {false, true}) {
    SCOPED_TRACE(duplicate);
    // SetUp runs once per test, not once per round, so the first round's coins and item must be
    // cleared here.
    fs::remove_all(dir / "data");
    fs::create_directories(dir / "data");
    set("CoinsTotalAmount", 20);
    if (duplicate)
      for (int i = 1; i <= 9; ++i) set("Slot1" + std::to_string(i), 1);
    play("4.0 click Canvas/DownMovement\n"
         "11.5 dump before\n"
         "11.6 click " + kOpenNow + "\n"
         "12 quit");
    json before = dump("before");
    EXPECT_EQ(component(before, kOpenNow + "/OpenWithCoinsPrice", "Text").value("text", ""), "20") << "its price";
    // The fallback of true makes a missing field fail this check instead of passing it.
    EXPECT_FALSE(component(before, kCollect, "Button").value("interactable", true)) << "still hatching";
    EXPECT_EQ(get("CoinsTotalAmount"), duplicate ? 30 : 0);
    EXPECT_EQ(savedItems(1), duplicate ? 9 : 1);
  }
}

TEST_F(ClawPanelsE2e, TooFewCoinsSaysSoOnTheOpenControlAndChangesNothingElse) {
  set("CoinsTotalAmount", 19);
  // The balance of 19 is one below the price of 20, the nearest amount that must be refused.
  play("4.0 click Canvas/DownMovement\n"
       "11.5 click " + kOpenNow + "\n"
       "11.7 dump after\n"
       "12 quit");
  json d = dump("after");
  // Red, green, blue and alpha. The JSON library compares numbers by value, so the integers here
  // also match 1.0 in a dump.
  const json red = json::array({1, 0, 0, 1});
  EXPECT_EQ(component(d, kOpenNow + "/OpenWithCoinsLabel", "Text")["color"], red);
  EXPECT_NE(component(d, kCollect + "/CollectLabel", "Text")["color"], red) << "not the control pressed";
  EXPECT_TRUE(active(d, "Canvas/Toast"));
  EXPECT_EQ(component(d, "Canvas/Toast/ToastText", "Text").value("text", ""), "Not enough coins");
  EXPECT_TRUE(active(d, "Canvas/EggRewardPopUp"));
  EXPECT_TRUE(active(d, "Slots/Slot1/FirstSlotItem"));
  EXPECT_FALSE(active(d, "Canvas/RewardedItems"));
  EXPECT_EQ(get("CoinsTotalAmount"), 19);
  EXPECT_EQ(savedItems(1), 0);
}

TEST_F(ClawPanelsE2e, TheNinthRevealCompletesMachineOneAndNextRoutesThroughTheLoadingScene) {
  // With eight of the nine items saved, one new item completes the machine.
  for (int i = 1; i <= 8; ++i) set("Slot1" + std::to_string(i), 1);
  // No interstitial fills, so none covers the completion panel.
  std::string log = play("4.0 click Canvas/DownMovement\n"
                         "22 click " + kCollect + "\n"
                         "22.2 dump early\n"
                         "24 dump revealed\n"
                         "24.2 click " + kRevealClose + "\n"
                         "24.9 dump closed\n"
                         "25.4 dump late\n"
                         "25.6 click Canvas/levelcomplete/CompletePanel/next\n"
                         "25.8 quit",
                         Args{"--ads", std::string(CLAWHATCH_TEST_DATA) + "/ads/no_fill.json"}, stubAssets());
  // The dumps bracket each stage: at 22.2 s the egg is collected, at 24 s the item is showing, at
  // 24.2 s it is closed, at 24.9 s neither panel is up, and at 25.4 s the completion panel is. The
  // panel must therefore open between 0.7 s and 1.2 s after the close; changing that delay in the
  // game means moving these times.
  json early = dump("early");
  EXPECT_FALSE(active(early, "Canvas/levelcomplete"));
  for (const char* off : {"Canvas/DownMovement", "Canvas/MenuButton", "Canvas/CollectionButton"})
    EXPECT_FALSE(component(early, off, "Button").value("enabled", true)) << off;
  // The last creature stays until the player closes it; the completion panel comes after.
  json revealed = dump("revealed"), closed = dump("closed");
  EXPECT_TRUE(active(revealed, "Canvas/RewardedItems"));
  EXPECT_FALSE(active(revealed, "Canvas/levelcomplete"));
  EXPECT_FALSE(active(closed, "Canvas/RewardedItems"));
  EXPECT_FALSE(active(closed, "Canvas/levelcomplete"));
  // The three controls must stay off during the reveal and also in the gap after it, when no panel
  // covers them.
  for (const json* d : {&revealed, &closed})
    for (const char* off : {"Canvas/DownMovement", "Canvas/MenuButton", "Canvas/CollectionButton"})
      EXPECT_FALSE(component(*d, off, "Button").value("enabled", true)) << off;
  EXPECT_TRUE(active(dump("late"), "Canvas/levelcomplete"));
  EXPECT_EQ(get("button2"), 1);
  // Completing the machine clears its item keys, so the count drops to 0 instead of reaching 9.
  EXPECT_EQ(savedItems(1), 0);
  EXPECT_NE(log.find("[info] scene loaded: LoadingStub\n"), std::string::npos) << log;
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("[error]", 0) == 0) {
      // The no-fill setup makes ad errors expected, so error lines are allowed as long as they say
      // so; any other error fails.
      EXPECT_NE(line.find("No fill"), std::string::npos) << line;
    }
}

TEST_F(ClawPanelsE2e, BuyingClawTwoAndWearingIt) {
  set("CoinsTotalAmount", 150);
  // The same claw2 button is clicked twice. Before the purchase it leads to the store, where the
  // buy button is clicked; after the purchase it puts the claw on. The balance goes from 150 to
  // 50, a price of 100.
  play("3.5 click Canvas/MenuButton\n"
       "3.7 click Canvas/MenuTable/ClawButton\n"
       "3.9 click Canvas/ClawPopUp/claw2\n"
       "4.1 click Canvas/StorePopUp/Claw2Purchase\n"
       "4.3 dump bought\n"
       "4.5 click Canvas/ClawPopUp/claw2\n"
       "4.7 dump worn\n"
       "5 quit");
  EXPECT_EQ(get("CoinsTotalAmount"), 50);
  EXPECT_EQ(get("Claw2"), 1);
  json bought = dump("bought"), worn = dump("worn");
  EXPECT_TRUE(active(bought, "Canvas/ClawPopUp"));
  // Body and both halves have to change together. Each sprite is checked in both dumps, so a
  // purchase that changed the claw straight away would fail as well.
  for (auto [path, sprite] : std::map<std::string, std::string>{{"Machine/ClawMachine", "claws/claw2_body.svg"},
                                                                 {"Machine/ClawMachine/left-part", "game/claw2_left_open.svg"},
                                                                 {"Machine/ClawMachine/right-part", "game/claw2_right_open.svg"}}) {
    EXPECT_NE(component(bought, path, "SpriteRenderer").value("sprite", ""), sprite) << path << ": not worn yet";
    EXPECT_EQ(component(worn, path, "SpriteRenderer").value("sprite", ""), sprite) << path;
  }
  EXPECT_FALSE(active(worn, "Canvas/MenuTable"));
}

TEST_F(ClawPanelsE2e, BuyingSlotThreeHidesTheLockerOnTheNextVisit) {
  set("CoinsTotalAmount", 600);
  play("3.5 click Canvas/MenuButton\n"
       "3.7 click Canvas/MenuTable/StoreButton\n"
       "3.9 click Canvas/StorePopUp/Slot3Unlock\n"
       "4.2 quit");
  // 600 coins less the price of 500.
  EXPECT_EQ(get("CoinsTotalAmount"), 100);
  EXPECT_EQ(get("eggdon2"), 1);
  EXPECT_EQ(get("Slot3Locker"), 1);
  // A new process on the same data folder: what this dump shows can only have come from the save.
  play("0.5 dump next\n1 quit");
  json next = dump("next");
  EXPECT_FALSE(active(next, "Slots/Slot3/Slot3Locker"));
  // The lock is hidden by an alpha of 0, not by being made inactive, so active() would not tell.
  EXPECT_EQ(component(next, "Slots/Slot3/lock2", "SpriteRenderer")["color"], json::array({1, 1, 1, 0}));
  EXPECT_FALSE(component(next, "Canvas/StorePopUp/Slot3Unlock", "Button").value("interactable", true));
}

TEST_F(ClawPanelsE2e, AnOfferWithNoVideoShowsTheNoticeForOneSecondAndGrantsNothing) {
  // The notice must be up 0.1 s after the click and gone 1.1 s after it.
  play("3.5 click Canvas/eggdon1\n"
       "3.6 dump shown\n"
       "4.6 dump gone\n"
       "5 quit",
       Args{"--ads", std::string(CLAWHATCH_TEST_DATA) + "/ads/no_fill.json"});
  EXPECT_TRUE(active(dump("shown"), "Canvas/nointernet"));
  json gone = dump("gone");
  EXPECT_FALSE(active(gone, "Canvas/nointernet"));
  // The offer stays on screen, so the player can try again.
  EXPECT_TRUE(active(gone, "Canvas/eggdon1"));
  EXPECT_EQ(get("eggdon1"), 0);
}

TEST_F(ClawPanelsE2e, AWatchedSlotTwoVideoUnlocksSlotTwoForGood) {
  // Six seconds are left between click and quit for the video to finish and the reward to be
  // saved.
  std::string log = play("4 click Canvas/eggdon1\n"
                         "10 quit");
  EXPECT_NE(log.find("[info] video add calling\n"), std::string::npos) << log;
  EXPECT_EQ(get("eggdon1"), 1);
  play("0.5 dump next\n1 quit");
  json next = dump("next");
  EXPECT_FALSE(active(next, "Canvas/eggdon1"));
  EXPECT_FALSE(active(next, "Slots/Slot2/lock1"));
  EXPECT_FALSE(component(next, "Canvas/StorePopUp/Slot2Unlock", "Button").value("interactable", true));
}

TEST_F(ClawPanelsE2e, TheHatchNowVideoPaysTheEggsRewardAndResetsTheCount) {
  // The click at 11 s comes while the egg is still hatching, and the dump seven seconds later
  // leaves time for the video.
  std::string log = play("4.0 click Canvas/DownMovement\n"
                         "11 click " + kVideoSkip + "\n"
                         "18 dump after\n"
                         "18.5 quit");
  EXPECT_NE(log.find("[info] PRint\n"), std::string::npos) << log;
  EXPECT_EQ(get("CoinsTotalAmount"), 20) << "paid as hatched";
  EXPECT_EQ(savedItems(1), 1);
  json d = dump("after");
  // The fallback of -1 keeps a missing counter from passing as a reset one.
  EXPECT_EQ(component(d, "Scene2", "Scene2").value("AddCounter", -1), 0);
  EXPECT_FALSE(active(d, "Slots/Slot1/FirstSlotItem"));
}

}  // namespace
