// The main menu through its real buttons and the back key: coins, the quit dialog, the
// privacy page and its pages, play and rate.
#include "front_fixture.h"
#include "game/frontend/MainMenu.h"
#include "game/frontend/PagingScrollView.h"

namespace front_test {
namespace {

class Menu : public FrontEnd {
 public:
  void open() {
    load("5");
    frame();
  }
  game::MainMenu& menu() { return *find("MainMenu").get<game::MainMenu>(); }
  bool buttonOn(const char* name) { return button(name).enabled(); }
  bool animating(const char* name) { return find(name).get<eng::Animator>()->enabled(); }
  // Play, rate and privacy all on (or all off).
  void expectButtons(bool on) {
    for (const char* b : {"play", "rate", "PrivacyPolicies"}) EXPECT_EQ(buttonOn(b), on) << b;
  }
};

TEST_F(Menu, ShowsTheStoredBalance) {
  struct Row {
    int stored;  // -1: never written
    const char* shown;
  } rows[] = {{-1, "0"}, {0, "0"}, {1250, "1250"}};
  for (const Row& r : rows) {
    eng::prefs().deleteAll();
    if (r.stored >= 0) eng::prefs().setInt("CoinsTotalAmount", r.stored);
    open();
    EXPECT_EQ(find("cash").get<eng::Text>()->text, r.shown);
  }
}

TEST_F(Menu, BackKeyOpensTheQuitDialogOnceAndNoClosesIt) {
  open();
  EXPECT_FALSE(find("box").activeSelf());
  back();
  EXPECT_TRUE(find("box").activeSelf());
  EXPECT_FALSE(menu().check);
  expectButtons(false);
  EXPECT_FALSE(animating("play"));
  EXPECT_FALSE(animating("rate"));
  // Play is switched off: a tap where it shows does nothing.
  tap("play");
  EXPECT_EQ(scene(), "MainMenu");
  // The second press changes nothing.
  back();
  EXPECT_TRUE(find("box").activeSelf());
  tap("No");
  EXPECT_FALSE(find("box").activeSelf());
  EXPECT_EQ(count("no"), 1);
  EXPECT_TRUE(menu().check);
  expectButtons(true);
  EXPECT_TRUE(animating("play"));
  EXPECT_TRUE(animating("rate"));
  // Armed again.
  back();
  EXPECT_TRUE(find("box").activeSelf());
}

TEST_F(Menu, YesQuits) {
  open();
  back();
  EXPECT_FALSE(eng::device::quitRequested());
  tap("Yes");
  EXPECT_EQ(count("yes"), 1);
  EXPECT_TRUE(eng::device::quitRequested());
}

TEST_F(Menu, BackKeyDoesNothingWhileThePrivacyPageIsOpen) {
  open();
  tap("PrivacyPolicies");
  EXPECT_TRUE(find("Policy").activeSelf());
  EXPECT_TRUE(find("CloseBtns").activeSelf());
  expectButtons(false);
  back();
  EXPECT_FALSE(find("box").activeSelf());
  // Opening the page never stops the idle animations.
  EXPECT_TRUE(animating("play"));
  EXPECT_TRUE(animating("rate"));
  tap("CloseBtns");
  EXPECT_FALSE(find("Policy").activeSelf());
  EXPECT_FALSE(find("CloseBtns").activeSelf());
  expectButtons(true);
  EXPECT_TRUE(animating("play"));
  back();
  EXPECT_TRUE(find("box").activeSelf());
}

TEST_F(Menu, PrivacyPageSaysWhatIsStoredSentAndHowToDeleteIt) {
  open();
  std::string all;
  for (int i = 1; i <= 3; ++i) all += find("Page" + std::to_string(i) + "Text").get<eng::Text>()->text + "\n";
  for (const char* fact : {"prefs.sqlite", "CoinsTotalAmount", "analytics.jsonl", "house advert",
                           "clawhatch prefs delete", "data folder"})
    EXPECT_NE(all.find(fact), std::string::npos) << fact;
}

TEST_F(Menu, PrivacyPagesTurnByDragAndByTheArrows) {
  open();
  tap("PrivacyPolicies");
  auto& pager = *find("Pages").get<game::PagingScrollView>();
  auto drag = [&](float dxRef) {
    eng::Vec2 c = pointOf("Pages");
    float k = e.display().referenceToScreen({1, 0}).x - e.display().referenceToScreen({0, 0}).x;
    pressAt(c);
    for (int i = 1; i <= 6; ++i) moveTo({c.x + dxRef * k * i / 6, c.y});
    release();
    run(0.4);
  };
  EXPECT_EQ(pager.page(), 0);
  drag(-60);  // a ninth of a page: springs back
  EXPECT_EQ(pager.page(), 0);
  drag(-200);
  EXPECT_EQ(pager.page(), 1);
  drag(-300);
  EXPECT_EQ(pager.page(), 2);
  drag(-300);  // no page beyond the last
  EXPECT_EQ(pager.page(), 2);
  float settled = find("PageStrip").get<eng::RectTransform>()->anchoredPosition.x;
  tap("PreviousPage");
  run(0.4);
  EXPECT_EQ(pager.page(), 1);
  EXPECT_NEAR(find("PageStrip").get<eng::RectTransform>()->anchoredPosition.x, settled + 540, 0.5f);
  // The dot of the page shown is lit.
  EXPECT_EQ(find("Dot2").get<eng::Image>()->color, pager.onColor);
  EXPECT_EQ(find("Dot1").get<eng::Image>()->color, pager.offColor);
  tap("NextPage");
  tap("NextPage");
  run(0.4);
  EXPECT_EQ(pager.page(), 2);
  // Closed and opened again: back on the first page.
  tap("CloseBtns");
  tap("PrivacyPolicies");
  EXPECT_EQ(pager.page(), 0);
}

TEST_F(Menu, PlayClearsTheGateAndRoutesToSelection) {
  open();
  gm().Add_Bool = true;
  gm().sceneNumber = 0;
  menu().loadscene();
  EXPECT_FALSE(buttonOn("play"));
  EXPECT_FALSE(buttonOn("rate"));
  EXPECT_FALSE(buttonOn("PrivacyPolicies"));
  EXPECT_FALSE(gm().Add_Bool);
  EXPECT_EQ(gm().sceneNumber, 1);
  frame();
  EXPECT_EQ(scene(), "Loading");
  EXPECT_EQ(count("loadscene"), 1);
  run(4.1);
  EXPECT_EQ(scene(), "MachineSelection");
}

TEST_F(Menu, RateOpensTheStorePage) {
  open();
  tap("rate");
  EXPECT_EQ(count("rate"), 1);
  ASSERT_EQ(eng::device::openedURLs().size(), 1u);
  EXPECT_EQ(eng::device::openedURLs()[0].rfind("https://play.google.com/store/apps/details?id=", 0), 0u);
}

}  // namespace
}  // namespace front_test
