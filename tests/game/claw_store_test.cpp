// The store, the hat and claw lists, and the in-scene menu with its ways out of the scene.
#include <filesystem>
#include <fstream>
#include <functional>

#include "claw_flow_fixture.h"
#include "engine/device.h"
#include "engine/notice.h"
#include "engine/ui/slider.h"
#include "support/temp_dir.h"

namespace claw_test {
namespace {

class ClawStore : public ClawFlow {
 public:
  eng::Button& item(int child) { return *s().StorePopUp->child(child)->get<eng::Button>(); }
  eng::Image& hat(int n) { return *find(("hat" + std::to_string(n)).c_str()).get<eng::Image>(); }
  eng::Sprite spriteOf(const char* name) { return find(name).get<eng::SpriteRenderer>()->sprite; }
  // The menu as the player opens it, then the store from it.
  void openStore() {
    s().MenuButtonFunction();
    s().StoreButtonFunction();
  }
};

TEST_F(ClawStore, OpeningTheStoreOffersOnlyTheClawsThePlayerCanAfford) {
  struct Case {
    int coins;
    bool claw2, claw3;
  };
  for (Case c : {Case{99, false, false}, Case{100, true, false}, Case{200, true, true}}) {
    eng::prefs().open(":memory:");
    loadSettled();
    setCoins(c.coins);
    openStore();
    EXPECT_EQ(item(2).interactable, c.claw2) << c.coins;
    EXPECT_EQ(item(3).interactable, c.claw3) << c.coins;
    EXPECT_FALSE(item(1).interactable) << "the hat offer waits for a hat to be picked";
    EXPECT_TRUE(s().isMovingHorizontal);
    EXPECT_FALSE(menuCloseEnabled());
  }
  // Owned: greyed out at every scene start and every opening.
  eng::prefs().setInt(game::keys::Claw2, 1);
  loadSettled();
  EXPECT_FALSE(item(2).interactable);
  setCoins(1000);
  openStore();
  EXPECT_FALSE(item(2).interactable);
  EXPECT_TRUE(item(3).interactable);
}

TEST_F(ClawStore, BuyingClawTwoTakesAHundredAndWearingItChangesBodyAndJaws) {
  loadSettled();
  setCoins(150);
  const eng::Sprite body = spriteOf("ClawMachine");
  s().MenuButtonFunction();
  s().ClawButtonFunction();
  s().ClawSelctionBtn(2);  // not owned: the store opens on it
  EXPECT_TRUE(s().StorePopUp->activeSelf());
  EXPECT_FALSE(s().ClawPopUp->activeSelf());
  EXPECT_EQ(eng::prefs().getInt(game::keys::Claw1), 1) << "claw 1 is owned from the first tap";
  EXPECT_TRUE(item(2).interactable) << "the claw just picked can be bought here";
  s().ItemsTobepurchase(2);
  EXPECT_EQ(gm().Coins, 50);
  EXPECT_EQ(eng::prefs().getInt(game::keys::CoinsTotalAmount), 50);
  EXPECT_EQ(eng::prefs().getInt(game::keys::Claw2), 1);
  EXPECT_NE(lineIndex("chese"), -1);
  EXPECT_FALSE(s().StorePopUp->activeSelf());
  EXPECT_TRUE(s().ClawPopUp->activeSelf());
  EXPECT_FALSE(item(2).interactable);
  EXPECT_EQ(spriteOf("ClawMachine"), body) << "bought, not worn";
  s().ItemsTobepurchase(2);
  EXPECT_EQ(gm().Coins, 50) << "an owned claw is not sold twice";
  s().ClawSelctionBtn(2);
  EXPECT_EQ(spriteOf("ClawMachine"), s().CollectionOfBody[2]);
  EXPECT_EQ(spriteOf("left-part"), s().CollectionOfLeftClaw[2]);
  EXPECT_EQ(spriteOf("right-part"), s().CollectionOfRigthClaw[2]);
  EXPECT_FALSE(s().ClawPopUp->activeSelf());
  EXPECT_FALSE(s().MenuTable->activeSelf());
  EXPECT_FALSE(s().isMovingHorizontal);
  for (const char* b : {"DownMovement", "MenuButton", "CollectionButton"}) EXPECT_TRUE(enabled(b)) << b;
  EXPECT_TRUE(menuCloseEnabled());
  // Claw 1 is worn at any time; claw 3 not owned sends the player to the store.
  s().ClawSelctionBtn(1);
  EXPECT_EQ(spriteOf("ClawMachine"), s().CollectionOfBody[1]);
  s().ClawSelctionBtn(3);
  EXPECT_TRUE(s().StorePopUp->activeSelf());
  EXPECT_EQ(spriteOf("ClawMachine"), s().CollectionOfBody[1]);
}

TEST_F(ClawStore, ClawOfferWithNoClawPickedOpensTheClawList) {
  loadSettled();
  setCoins(500);
  gm().Clawcount = 0;
  openStore();
  s().ItemsTobepurchase(3);
  EXPECT_TRUE(s().ClawPopUp->activeSelf());
  EXPECT_FALSE(s().StorePopUp->activeSelf());
  EXPECT_EQ(gm().Coins, 500);
  EXPECT_EQ(eng::prefs().getInt(game::keys::Claw3), 0);
}

TEST_F(ClawStore, HatsArePickedBoughtAndWorn) {
  loadSettled();
  setCoins(500);
  // The hat offer before any hat was picked does nothing.
  s().ItemsTobepurchase(1);
  EXPECT_EQ(gm().Coins, 500);
  s().MenuButtonFunction();
  s().HatListButtonFunction();
  EXPECT_FALSE(menuCloseEnabled());
  s().HatBuyFunction(4);
  EXPECT_EQ(hat(4).color, (eng::Color{0, 0, 0, 1}));
  EXPECT_TRUE(s().StorePopUp->activeSelf());
  EXPECT_FALSE(s().HatsInMenu->activeSelf());
  EXPECT_TRUE(item(1).interactable);
  s().ItemsTobepurchase(1);
  EXPECT_EQ(gm().Coins, 0);
  EXPECT_EQ(eng::prefs().getInt(game::keys::CoinsTotalAmount), 0);
  EXPECT_EQ(eng::prefs().getInt(game::keys::hat(4)), 1);
  EXPECT_EQ(hat(4).color, eng::Color::white());
  EXPECT_TRUE(s().HatsInMenu->activeSelf());
  EXPECT_FALSE(s().StorePopUp->activeSelf());
  EXPECT_FALSE(item(1).interactable);
  EXPECT_NE(lineIndex("buying hat"), -1);
  EXPECT_FALSE(find("SelectedHat").get<eng::SpriteRenderer>()->sprite) << "bought, not worn";
  // Worn: on the machine, the lists and the menu close, the claw is free.
  s().HatBuyFunction(4);
  EXPECT_EQ(spriteOf("SelectedHat"), hat(4).sprite);
  EXPECT_FALSE(s().HatsInMenu->activeSelf());
  EXPECT_FALSE(s().MenuTable->activeSelf());
  EXPECT_FALSE(s().isMovingHorizontal);
  for (const char* b : {"DownMovement", "MenuButton", "CollectionButton"}) EXPECT_TRUE(enabled(b)) << b;
  EXPECT_TRUE(menuCloseEnabled());
  // An owned hat picked, then the store's hat offer: no coins are taken.
  setCoins(600);
  openStore();
  s().ItemsTobepurchase(1);
  EXPECT_EQ(gm().Coins, 600);
  // Hats that do not exist are neither picked nor sold.
  for (int bad : {0, 11, -3}) {
    s().HatBuyFunction(bad);
    EXPECT_EQ(gm().hatcount, 4) << bad;
    gm().hatcount = bad;
    s().ItemsTobepurchase(1);
    EXPECT_EQ(gm().Coins, 600) << bad;
    EXPECT_EQ(eng::prefs().getInt(game::keys::hat(bad)), 0) << bad;
    gm().hatcount = 4;
  }
  // The next visit shows the bought hat in white; the machine wears the scene's own.
  loadSettled();
  EXPECT_EQ(hat(4).color, eng::Color::white());
  EXPECT_NE(hat(5).color, eng::Color::white());
  EXPECT_FALSE(find("SelectedHat").get<eng::SpriteRenderer>()->sprite);
}

TEST_F(ClawStore, SlotThreeForFiveHundredHidesTheLockerForGood) {
  loadSettled();
  setCoins(600);
  openStore();
  s().ItemsTobepurchase(5);
  EXPECT_EQ(gm().Coins, 100);
  EXPECT_EQ(eng::prefs().getInt(game::keys::CoinsTotalAmount), 100);
  EXPECT_EQ(eng::prefs().getInt(game::keys::eggdon2), 1);
  EXPECT_EQ(eng::prefs().getInt(game::keys::Slot3Locker), 1);
  EXPECT_FALSE(s().Slot3Locker->activeSelf());
  EXPECT_EQ(find("lock2").get<eng::SpriteRenderer>()->color.a, 0.f);
  EXPECT_FALSE(item(5).interactable);
  EXPECT_FALSE(s().StorePopUp->activeSelf());
  EXPECT_FALSE(s().MenuTable->activeSelf());
  EXPECT_TRUE(s().movemnetOfHandling);
  for (const char* b : {"DownMovement", "MenuButton", "CollectionButton"}) EXPECT_TRUE(enabled(b)) << b;
  s().ItemsTobepurchase(5);
  EXPECT_EQ(gm().Coins, 100) << "too few coins, and already owned";
  loadSettled();
  EXPECT_FALSE(s().Slot3Locker->activeSelf());
  EXPECT_FALSE(item(5).interactable);
  EXPECT_EQ(find("lock2").get<eng::SpriteRenderer>()->color.a, 0.f);
}

TEST_F(ClawStore, SlotThreeWithTooFewCoinsAndTheLockersTap) {
  loadSettled();
  setCoins(499);
  press(find("Slot3Locker").position().xy());
  release();
  EXPECT_TRUE(s().MenuTable->activeSelf());
  EXPECT_TRUE(s().StorePopUp->activeSelf());
  EXPECT_FALSE(enabled("DownMovement"));
  s().ItemsTobepurchase(5);
  EXPECT_EQ(gm().Coins, 499);
  EXPECT_EQ(eng::prefs().getInt(game::keys::eggdon2), 0);
  EXPECT_TRUE(s().Slot3Locker->activeSelf());
  // Slot 2's store offer acts only once its video has been watched.
  s().ItemsTobepurchase(4);
  EXPECT_TRUE(s().StorePopUp->activeSelf());
  eng::prefs().setInt(game::keys::eggdon1, 1);
  s().ItemsTobepurchase(4);
  EXPECT_FALSE(s().StorePopUp->activeSelf());
  EXPECT_TRUE(s().MenuTable->activeSelf());
  EXPECT_FALSE(item(4).interactable);
  EXPECT_EQ(find("lock1").get<eng::SpriteRenderer>()->color.a, 0.f);
  for (int bad : {0, 6}) s().ItemsTobepurchase(bad);
  EXPECT_EQ(gm().Coins, 499);
}

// Closing the store hides the menu too, and hands the HUD back as closing the menu does; the
// menu opens with a working close button next time.
TEST_F(ClawStore, ClosingTheStoreHandsTheHudBack) {
  loadSettled();
  click("MenuButton");
  click("StoreButton");
  ASSERT_TRUE(s().StorePopUp->activeSelf());
  click("StoreClose");
  EXPECT_FALSE(s().StorePopUp->activeSelf());
  EXPECT_FALSE(s().MenuTable->activeSelf());
  for (const char* b : {"DownMovement", "MenuButton", "CollectionButton"}) EXPECT_TRUE(enabled(b)) << b;
  EXPECT_FALSE(s().isMovingHorizontal);
  click("CollectionButton");
  EXPECT_TRUE(s().CollectionTable->activeSelf());
  click("CollectionTableClose");
  click("MenuButton");
  EXPECT_TRUE(s().MenuTable->activeSelf());
  EXPECT_TRUE(menuCloseEnabled());
}

// Whichever way the store opens, the claw offers show whether they can be bought now.
TEST_F(ClawStore, EveryWayIntoTheStoreRefreshesTheClawOffers) {
  struct Case {
    const char* name;
    std::function<void()> open;
  } cases[] = {
      {"the menu's store button", [&] { click("MenuButton"); click("StoreButton"); }},
      {"the slot 3 lock", [&] { tap(find("Slot3Locker").position().xy()); }},
      {"an unowned hat", [&] { click("MenuButton"); click("HatButton"); click("hat2"); }},
      {"an unowned claw", [&] { click("MenuButton"); click("ClawButton"); click("claw2"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    eng::prefs().open(":memory:");
    loadSettled();
    setCoins(250);
    c.open();
    ASSERT_TRUE(s().StorePopUp->activeSelf());
    EXPECT_TRUE(item(2).interactable);
    EXPECT_TRUE(item(3).interactable);
  }
}

// An offer the player cannot afford says so on the pressed row until the store opens again.
TEST_F(ClawStore, TooFewCoinsForAnOfferSaysSoOnIt) {
  const eng::Color red{1, 0, 0, 1};
  struct Case {
    const char* row;
    const char* price;
    std::function<void()> open;
  } cases[] = {
      {"HatPurchase", "HatPurchasePriceLabel", [&] { click("MenuButton"); click("HatButton"); click("hat3"); }},
      {"Slot3Unlock", "Slot3UnlockPriceLabel", [&] { click("MenuButton"); click("StoreButton"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    eng::prefs().open(":memory:");
    loadSettled();
    setCoins(499);
    c.open();
    ASSERT_TRUE(s().StorePopUp->activeSelf());
    const eng::Color before = textColor(c.price);
    click(c.row);
    EXPECT_EQ(toast(), "Not enough coins");
    EXPECT_EQ(textColor(c.price), red);
    EXPECT_EQ(gm().Coins, 499);
    EXPECT_TRUE(s().StorePopUp->activeSelf());
    click("StoreClose");
    click("MenuButton");
    click("StoreButton");
    EXPECT_EQ(textColor(c.price), before);
  }
  EXPECT_EQ(eng::prefs().getInt(game::keys::hat(3)), 0);
  EXPECT_EQ(eng::prefs().getInt(game::keys::eggdon2), 0);
}

// ------------------------------------------------------------------ menus

TEST_F(ClawStore, MenuAndSettingsThroughTheirButtons) {
  loadSettled();
  click("MenuButton");
  EXPECT_TRUE(s().MenuTable->activeSelf());
  for (const char* b : {"DownMovement", "MenuButton", "CollectionButton"}) EXPECT_FALSE(enabled(b)) << b;
  EXPECT_TRUE(s().isMovingHorizontal);
  press(handlePoint());  // the panel takes it: no steering
  release();
  EXPECT_FALSE(s().movemnetOfHandling);
  // While a sub-panel is open the menu's close button does not react.
  for (const char* open : {"SettingButton", "HatButton", "ClawButton"}) {
    SCOPED_TRACE(open);
    click(open);
    EXPECT_FALSE(menuCloseEnabled());
  }
  s().ClawClose();
  s().HatListClose();
  click("SettingClose");
  EXPECT_FALSE(s().SettingPopUp->activeSelf());
  EXPECT_TRUE(menuCloseEnabled());
  click("MenuClose");
  EXPECT_FALSE(s().MenuTable->activeSelf());
  for (const char* b : {"DownMovement", "MenuButton", "CollectionButton"}) EXPECT_TRUE(enabled(b)) << b;
  EXPECT_FALSE(s().isMovingHorizontal);
  EXPECT_FALSE(s().isHandle) << "the release that closed the menu also ends the steering it armed";
}

// Each slider starts at its source's volume, so moving it down from where its knob is turns
// the sound down; it shows the volume again on the next opening.
TEST_F(ClawStore, VolumeSlidersStartAtTheirSourcesVolumes) {
  loadSettled();
  eng::AudioSource& music = *find("Bgsound").get<eng::AudioSource>();
  ASSERT_FLOAT_EQ(music.volume(), 0.45f);
  ASSERT_FLOAT_EQ(find("EffectSource").get<eng::AudioSource>()->volume(), 0.9f);
  click("MenuButton");
  click("SettingButton");
  eng::Slider& musicSlider = *find("MusicSlider").get<eng::Slider>();
  EXPECT_FLOAT_EQ(musicSlider.value, 0.45f);
  EXPECT_FLOAT_EQ(find("SoundSlider").get<eng::Slider>()->value, 0.9f);
  // A drag from the knob a little to the left.
  e.frame(1 / 60.f);
  eng::GameObject* knobObject = e.findPath("Canvas/SettingPopUp/MusicSlider/Knob");
  ASSERT_TRUE(knobObject);
  auto knob = e.screenPointOf(*knobObject);
  ASSERT_TRUE(knob);
  e.input().push({eng::InputEvent::Down, *knob});
  e.frame(1 / 60.f);
  e.input().push({eng::InputEvent::Move, *knob - eng::Vec2{20, 0}});
  e.frame(1 / 60.f);
  e.input().push({eng::InputEvent::Up, *knob - eng::Vec2{20, 0}});
  e.frame(1 / 60.f);
  const float turned = music.volume();
  EXPECT_LT(turned, 0.45f);
  EXPECT_GT(turned, 0.3f);
  click("SettingClose");
  click("SettingButton");
  EXPECT_FLOAT_EQ(musicSlider.value, turned);
}

TEST_F(ClawStore, EveryWayOutPassesThroughTheLoadingScene) {
  struct Case {
    void (game::Scene2::*op)();
    int scene;
  };
  for (Case c : {Case{&game::Scene2::BackBtn, 1}, Case{&game::Scene2::ree, 1}, Case{&game::Scene2::ho, 5}}) {
    loadSettled();
    gm().sceneNumber = -1;
    (s().*c.op)();
    e.frame(1 / 60.f);
    EXPECT_EQ(activeSceneName(), "Loading");
    EXPECT_EQ(gm().sceneNumber, c.scene);
  }
  // Replay twice in quick succession: the button is off after the first tap.
  loadSettled();
  s().levelcomplete->setActive(true);
  e.frame(1 / 60.f);
  auto p = e.screenPointOf(find("replay"));
  ASSERT_TRUE(p);
  int loads = 0;
  for (int tapNo = 0; tapNo < 2; ++tapNo) {
    e.input().push({eng::InputEvent::Down, *p});
    e.input().push({eng::InputEvent::Up, *p});
    e.frame(1 / 60.f);
    if (activeSceneName() == "Loading") ++loads;
    if (loads) break;
  }
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(count("scene loaded: Loading"), 1 + 3) << "one load per way out";
}

TEST_F(ClawStore, RateOpensOnlyAnHttpsStorePage) {
  eng::notice::clear();
  loadSettled();
  s().rate();
  EXPECT_EQ(eng::notice::current(e), "");
  ASSERT_EQ(eng::device::openedURLs().size(), 1u);
  EXPECT_EQ(eng::device::openedURLs()[0], "https://play.google.com/store/apps/details?id=" +
                                              eng::device::applicationIdentifier());
  EXPECT_NE(lineIndex("open URL " + eng::device::openedURLs()[0]), -1);
  // A store link that is not https is refused with an error line, and the player is told.
  testing_support::TempDir dir("clawhatch-rate");
  for (const char* link : {"http://play.example.com/?id=", "file:///etc/passwd?", "javascript:alert(1)//"}) {
    dir.write("config/app.json", std::string(R"({"storeURL": ")") + link + R"("})");
    const std::string root = e.assetRoot();
    e.setAssetRoot(dir.str());
    lines.clear();
    eng::notice::clear();
    s().rate();
    e.setAssetRoot(root);
    EXPECT_EQ(eng::device::openedURLs().size(), 1u) << link;
    ASSERT_EQ(lines.size(), 1u) << link;
    EXPECT_EQ(eng::notice::current(e), "Couldn't open the store page") << link;
  }
}

}  // namespace
}  // namespace claw_test
