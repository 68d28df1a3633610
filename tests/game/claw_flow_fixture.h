// The claw scene inside a small build list: stand-in scenes at every index the claw scene
// routes to (1, 3, 4 the loading scene, 5), so leaving it can be followed.
#pragma once
#include "claw_fixture.h"
#include "game/claw/Toast.h"
#include "game/state/keys.h"
#include "sdk/sdk.h"

namespace claw_test {

class ClawFlow : public ClawScene {
 public:
  void SetUp() override {
    ClawScene::SetUp();
    // No advert fills, so an interstitial break never covers the scene.
    ASSERT_TRUE(sdk::setTestSettings(R"({"simulate": {"interstitial": {"fillRate": 0},
        "loadingInterstitial": {"fillRate": 0}, "rewarded": {"fillRate": 0}}})"));
    const char* stub = "../tests/data/offers/stub.json";
    e.setBuildList({{"Start", stub},
                    {"Selection", stub},
                    {"ClawMachine", "scenes/claw_machine.json"},
                    {"Side", stub},
                    {"Loading", stub},
                    {"Menu", stub}});
  }
  // Puts an egg of this rarity into slot n as a catch does; the popup opens on it.
  void catchInto(int n, const std::string& tag) {
    gm().SlotActivity = n;
    gm().TagToBeTransfer = tag;
    s().slotItem(n)->tag = tag;
    s().slotItem(n)->setActive(true);
    s().Egg->tag = tag;
    s().movebackPartFor();
    e.frame(1 / 60.f);
  }
  // The same egg, hatched: its slot timer has ended.
  void hatchedInto(int n, const std::string& tag) {
    catchInto(n, tag);
    timer(n).timeCount = 0.05f;
    s().popupTimer()->timeCount = 0.05f;
    e.frame(1 / 60.f);
  }
  void setCoins(int c) {
    gm().Coins = c;
    eng::prefs().setInt(game::keys::CoinsTotalAmount, c);
  }
  eng::GameObject& tile(int item) { return *s().collectionPanel(gm().lv)->child(item); }
  bool collected(int item) { return tile(item).get<eng::Image>()->color.b == 1.0f; }
  int savedItems(int L) {
    int n = 0;
    for (int i = 1; i <= 10; ++i) n += eng::prefs().getInt(game::keys::slot(L, i));
    return n;
  }
  bool enabled(const char* name) { return button(name).enabled(); }
  // A player's tap on the centre of a shown UI object.
  void click(const char* name) {
    auto p = e.screenPointOf(find(name));
    ASSERT_TRUE(p) << name;
    e.input().push({eng::InputEvent::Down, *p});
    e.frame(1 / 60.f);
    e.input().push({eng::InputEvent::Up, *p});
    e.frame(1 / 60.f);
  }
  eng::Color textColor(const char* name) { return find(name).get<eng::Text>()->color; }
  std::string toast() { return game::Toast::instance ? game::Toast::instance->current() : ""; }
  bool menuCloseEnabled() { return s().MenuTable->child(5)->get<eng::Button>()->enabled(); }
  std::string activeSceneName() { return e.activeScene() ? e.activeScene()->name : ""; }
};

}  // namespace claw_test
