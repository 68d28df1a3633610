// The daily reward fixture scene (tests/data/rewards: a small menu with a coin text, the
// calendar button and the calendar with its panel) in a fresh session, the local clock
// started at a chosen instant in a chosen zone, and driven by pointer input.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "engine/device.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/scene_io.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "game/rewards/DailyRewardUI.h"
#include "game/rewards/DailyRewards.h"
#include "game/rewards/DailyRewardsInterface.h"
#include "game/state/GameManager.h"
#include "game/state/keys.h"
#include "sdk/house/standins.h"
#include "sdk/sdk.h"
#include "support/session.h"

namespace rewards_test {

namespace dev = eng::device;
using namespace std::chrono;
using game::DailyRewardState;

constexpr const char* kWin = "DailyRewards/DailyRewardsCanvas/Window/";
constexpr const char* kPop = "DailyRewards/RewardPopUp/PopUpPanel/";

inline dev::TimePoint utc(int y, unsigned mo, unsigned d, int h, int mi = 0, int s = 0) {
  return sys_days{year{y} / month{mo} / day{d}} + hours{h} + minutes{mi} + seconds{s};
}

class RewardsScene : public testing_support::Session {
 public:
  const std::filesystem::path& dir = dataDir().path();

  // A new run of the game (the prefs are the save and stay), its clock at `at`.
  // `before` runs on the loaded scene before its first frame (scene settings).
  void boot(dev::TimePoint at, const std::string& assets = CLAWHATCH_TEST_DATA "/rewards",
            const std::string& ads = "", std::function<void()> before = nullptr) {
    restart();
    std::string err;
    ASSERT_TRUE(sdk::setTestSettings(ads, &err)) << err;
    engine().setAssetRoot(assets);
    ASSERT_TRUE(eng::readBuildList(engine(), &err)) << err;
    startClockAt(at);
    auto loadErr = engine().loadSceneNow("Rewards");
    ASSERT_FALSE(loadErr) << loadErr->message;
    if (before) before();
    run(0.2);  // a player's first tap comes no sooner
  }
  eng::GameObject* at(const std::string& path) { return engine().findPath(path); }
  bool shown(const std::string& path) {
    eng::GameObject* o = at(path);
    return o && o->activeInHierarchy();
  }
  std::string textOf(const std::string& path) {
    eng::GameObject* o = at(path);
    eng::Text* t = o ? o->get<eng::Text>() : nullptr;
    return t ? t->text : "<no text at " + path + ">";
  }
  void tapScreen(eng::Vec2 p) {
    engine().input().push({eng::InputEvent::Down, p});
    frame();
    engine().input().push({eng::InputEvent::Up, p});
    frame();
  }
  // A tap at the centre of a shown object, as a player's finger.
  void tap(const std::string& path) {
    ASSERT_TRUE(shown(path)) << path << " is not on screen";
    std::optional<eng::Vec2> p = engine().screenPointOf(*at(path));
    ASSERT_TRUE(p) << path;
    tapScreen(*p);
  }
  void closeAdvert() { tapScreen(sdk::house::StandIns::current().screen().layout().close.center()); }

  game::DailyRewards& calendar() { return *game::DailyRewards::instance(); }
  game::DailyRewardsInterface& panel() { return *calendar().get<game::DailyRewardsInterface>(); }
  std::vector<DailyRewardState> states() {
    std::vector<DailyRewardState> out;
    for (game::DailyRewardUI* t : panel().tiles()) out.push_back(t->state);
    return out;
  }
  bool panelOpen() { return shown("DailyRewards/DailyRewardsCanvas"); }
  std::string status() { return textOf(std::string(kWin) + "TimeDue/TextTimeDue"); }

  int stored(const char* key) { return eng::prefs().getInt(key); }
  // A save whose last claim was `day`, made at `when`.
  void claimedBefore(int day, dev::TimePoint when) {
    eng::prefs().setInt(game::keys::LastReward, day);
    eng::prefs().setString(game::keys::LastRewardTime, dev::formatRoundTrip(when));
  }
};

}  // namespace rewards_test
