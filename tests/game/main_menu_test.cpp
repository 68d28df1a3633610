// The main menu through its real buttons and the back key: coins, the quit dialog, the
// privacy page and its pages, play and rate.
#include "front_fixture.h"
#include "game/frontend/MainMenu.h"
#include "engine/app_config.h"
#include "engine/notice.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/ui_draw.h"
#include "game/frontend/PagingScrollView.h"
#include "game/state/Accessibility.h"

namespace front_test {
namespace {

// Drives the main menu by taps, drags, the wheel and the back key, and reads the outcome from
// active objects, enabled components, log lines, saved values and GameManager. Opening the menu
// loads its scene and runs one frame, so what a test wants the scene to find in the save is
// written first. The base fixture marks today's reward as claimed, which keeps the reward panel
// off the buttons; tests that want the panel remove that mark. A derived fixture fills a save and
// walks to the last privacy page for the tests that erase progress.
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
    // A row of -1 skips the write, so the key is really absent after deleteAll and the label has
    // to fall back to 0.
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
  // check is true while the back key may open the dialog. It drops when the dialog opens and comes
  // back with No.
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
  // The same three buttons go off as under the quit dialog, but here the animators keep running,
  // which sets the two states apart.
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

TEST_F(Menu, BackKeyClosesTheDailyRewardPanelAndLeavesTheQuitDialogShutUnderIt) {
  eng::prefs().deleteKey("LastRewardTime");  // a reward is due: the panel opens over the menu
  open();
  run(0.5);
  ASSERT_TRUE(find("DailyRewardsCanvas").activeInHierarchy());
  back();
  run(0.1);
  EXPECT_FALSE(find("box").activeSelf());
  EXPECT_TRUE(menu().check);
  // The key closed the top panel instead, as its close control does; the next one is the
  // menu's own: the quit dialog.
  EXPECT_FALSE(find("DailyRewardsCanvas").activeInHierarchy());
  back();
  EXPECT_TRUE(find("box").activeSelf());
}

TEST_F(Menu, PrivacyPageSaysWhatIsKeptAndSentInPlainWords) {
  open();
  std::string all;
  // The privacy page is still shut here; find also reaches inactive objects. The pages are joined
  // so that a fact may stand on any of the three.
  for (int i = 1; i <= 3; ++i) all += find("Page" + std::to_string(i) + "Text").get<eng::Text>()->text + "\n";
  for (const char* fact : {"coins", "machines", "daily rewards", "settings", "Nothing leaves this device",
                           "Delete my progress"})
    EXPECT_NE(all.find(fact), std::string::npos) << fact;
  // Written for players: no saved key names, files or commands.
  for (const char* word : {"CoinsTotalAmount", "Slot keys", "prefs.sqlite", "analytics.jsonl", "clawhatch prefs",
                           "~/", "KEY"})
    EXPECT_EQ(all.find(word), std::string::npos) << word;
}

TEST_F(Menu, PrivacyPagesTurnByDragAndByTheArrows) {
  open();
  tap("PrivacyPolicies");
  auto& pager = *find("Pages").get<game::PagingScrollView>();
  auto drag = [&](float dxRef) {
    eng::Vec2 c = pointOf("Pages");
    // Screen pixels per reference unit. Drags are given in reference units, so they cover the same
    // share of a page at any window size.
    float k = e.display().referenceToScreen({1, 0}).x - e.display().referenceToScreen({0, 0}).x;
    pressAt(c);
    // Six equal steps, so a drag of -60 moves 10 reference units a frame and the pager sees a
    // movement, not one jump.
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
  // Going back one page moves the strip to the right by one page width, 540 reference units.
  EXPECT_NEAR(find("PageStrip").get<eng::RectTransform>()->anchoredPosition.x, settled + 540, 0.5f);
  // The dot of the page shown is lit.
  EXPECT_EQ(find("Dot2").get<eng::Image>()->color, pager.onColor);
  EXPECT_EQ(find("Dot1").get<eng::Image>()->color, pager.offColor);
  // From page 1 the first tap reaches page 2, and the second, sent before the strip has settled,
  // must not go beyond it.
  tap("NextPage");
  tap("NextPage");
  run(0.4);
  EXPECT_EQ(pager.page(), 2);
  // Closed and opened again: back on the first page.
  tap("CloseBtns");
  tap("PrivacyPolicies");
  EXPECT_EQ(pager.page(), 0);
}

class Erase : public Menu {
 public:
  // Starts from the open menu. Opening the page always begins at page 0, so two turns reach page
  // 2; the wait lets the strip settle, because later taps aim at where a button stands on the
  // screen.
  void openLastPage() {
    tap("PrivacyPolicies");
    tap("NextPage");
    tap("NextPage");
    run(0.4);
  }
  // Writes several unrelated keys and also changes the live text size, so an erase that clears
  // only the coins would be noticed.
  void save() {
    eng::prefs().setInt("CoinsTotalAmount", 1250);
    eng::prefs().setInt("Hat3", 1);
    eng::prefs().setInt("button2", 1);
    game::accessibility::setTextScale(1.5f);
  }
};

TEST_F(Erase, DeleteMyProgressAsksFirstThenEmptiesTheSaveAndStartsOver) {
  load("0");  // a whole run: the kept services came from the start-up screen
  save();
  runTo(4.05);
  ASSERT_EQ(scene(), "MainMenu");
  openLastPage();
  tap("DeleteProgress");
  EXPECT_TRUE(find("EraseConfirm").activeInHierarchy());
  back();  // ignored here, as on the privacy page
  EXPECT_FALSE(find("box").activeSelf());
  EXPECT_TRUE(find("EraseConfirm").activeInHierarchy());
  tap("EraseNo");
  EXPECT_FALSE(find("EraseConfirm").activeInHierarchy());
  EXPECT_EQ(eng::prefs().getInt("CoinsTotalAmount"), 1250);
  EXPECT_EQ(scene(), "MainMenu");

  tap("DeleteProgress");
  double at = engine().time().realTime;
  tap("EraseYes");
  EXPECT_TRUE(eng::prefs().list().empty());
  EXPECT_FLOAT_EQ(eng::ui::textScale(), eng::appConfig().textScale);
  EXPECT_EQ(scene(), "StartUp");
  // The start-up screen leads on as on a first start, app-open advert request included.
  runTo(at + 4.1);
  EXPECT_EQ(scene(), "MainMenu");
  EXPECT_EQ(find("cash").get<eng::Text>()->text, "0");
  run(0.5);
  EXPECT_TRUE(find("DailyRewardsCanvas").activeInHierarchy()) << "day 1 is due again";
  runTo(at + 6.1);
  EXPECT_EQ(count("Show App Open Ad"), 2);
  EXPECT_EQ(engine().findAll("AdService").size(), 1u);
  for (const std::string& l : lines)  // the secondary SDK's load may find no fill
    EXPECT_TRUE(!l.starts_with("[error] ") || l.ends_with(": No fill")) << l;
}

TEST_F(Erase, ASaveThatCannotBeWrittenSaysSoAndKeepsItsFile) {
  std::string path = (dataDir().path() / "prefs.sqlite").string();
  // A file on disk, so it can be reopened read-only and read back at the end. The claim mark from
  // SetUp went to the store open before, which is why it is written again below.
  eng::prefs().open(path);
  save();
  eng::prefs().setInt("LastReward", 1);  // claimed today: no reward panel over the menu
  eng::prefs().setString("LastRewardTime", eng::device::formatRoundTrip(eng::device::now()));
  // Opened this way the saved values can still be read, but the erase cannot reach the file.
  eng::prefs().open(path, eng::Prefs::Access::ReadOnly);
  open();
  openLastPage();
  tap("DeleteProgress");
  tap("EraseYes");
  EXPECT_EQ(eng::notice::current(engine()), "Couldn't delete your progress from this device");
  EXPECT_EQ(eng::prefs().getInt("CoinsTotalAmount"), 0) << "gone for this run";
  EXPECT_EQ(scene(), "StartUp");
  // Opening the path again drops the values held in memory, so the next check sees what the file
  // itself holds.
  eng::prefs().open(path, eng::Prefs::Access::ReadOnly);
  EXPECT_EQ(eng::prefs().getInt("CoinsTotalAmount"), 1250) << "the file was not touched";
}

TEST_F(Menu, TheWholeWeekOfTheCalendarShowsAtEveryTextScale) {
  for (float k : {1.f, 1.25f, 1.5f}) {
    SCOPED_TRACE(k);
    resetState();  // a fresh save: the panel opens with day 1 due
    e.random().setSeed(11);
    std::string err;
    ASSERT_TRUE(eng::readBuildList(e, &err)) << err;
    game::accessibility::setTextScale(k);
    open();
    run(1);  // the window has scaled in
    ASSERT_TRUE(find("DailyRewardsCanvas").activeInHierarchy());
    eng::Rect view = find("Viewport").get<eng::RectTransform>()->screenRect();
    eng::GameObject& days = find("Content");
    ASSERT_EQ(days.childCount(), 7);
    for (int i = 0; i < 7; ++i) {
      eng::Rect r = days.child(i)->get<eng::RectTransform>()->screenRect();
      EXPECT_TRUE(r.x >= view.x - 0.5f && r.y >= view.y - 0.5f && r.x + r.w <= view.x + view.w + 0.5f &&
                  r.y + r.h <= view.y + view.h + 0.5f)
          << "day " << i + 1 << " is cut off by the view";
    }
    EXPECT_EQ(find("Calendar").get<eng::ScrollRect>()->scrollableHeight(), 0.f) << "nothing hidden to scroll to";
  }
}

TEST_F(Menu, TheWheelTurnsThePrivacyPages) {
  open();
  tap("PrivacyPolicies");
  auto& pager = *find("Pages").get<game::PagingScrollView>();
  // A notch of -1 turns forward and +1 turns back. The wait lets one turn finish before the next
  // notch arrives.
  auto wheel = [&](eng::Vec2 at, float notches) {
    eng::InputEvent w{eng::InputEvent::Wheel, at};
    w.wheel = notches;
    engine().input().push(w);
    run(0.4);
  };
  wheel(pointOf("Pages"), -1);
  EXPECT_EQ(pager.page(), 1);
  wheel(pointOf("Pages"), -1);
  wheel(pointOf("Pages"), -1);  // none past the last
  EXPECT_EQ(pager.page(), 2);
  wheel(pointOf("Pages"), 1);
  EXPECT_EQ(pager.page(), 1);
  wheel(pointOf("PolicyPanelTitle"), -1);  // beside the pages: nothing
  EXPECT_EQ(pager.page(), 1);
}

TEST_F(Menu, PlayClearsTheGateAndRoutesToSelection) {
  open();
  // Both fields start at values that differ from the expected ones, so a call that did nothing
  // would fail.
  gm().Add_Bool = true;
  gm().sceneNumber = 0;
  // Called directly instead of tapped, so the buttons and fields can be checked before any frame
  // runs; the scene itself changes on the next frame.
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
  // rfind with position 0 tests only the start of the string, so the app id at the end is left
  // open.
  EXPECT_EQ(eng::device::openedURLs()[0].rfind("https://play.google.com/store/apps/details?id=", 0), 0u);
}

}  // namespace
}  // namespace front_test
