// The rate buttons of the main menu and the selection screen: the store page opens, or the
// player is told it could not be opened. (The claw menu's rate is in claw_store_test.)
#include "engine/notice.h"
#include "game/ads/StorePage.h"
#include "front_fixture.h"
#include "support/stand_in_opener.h"
#include "support/temp_dir.h"

#include <unistd.h>


namespace front_test {
namespace {

using StorePage = FrontEnd;

TEST_F(StorePage, ARateButtonThatCannotOpenTheStorePageSaysSo) {
  struct Case {
    const char* scene;
    const char* button;
  } cases[] = {{"5", "rate"}, {"1", "Rate"}};
  // A store link the device refuses to open.
  testing_support::TempDir refused("clawhatch-store-page");
  refused.write("config/app.json", R"({"storeURL": "file:///tmp/store?id="})");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    eng::device::clearOpenedURLs();
    eng::notice::clear();
    load(c.scene);
    run(0.2);
    tap(c.button);
    ASSERT_EQ(eng::device::openedURLs().size(), 1u) << "the shipped link opens";
    EXPECT_EQ(eng::notice::current(e), "");

    const std::string root = e.assetRoot();
    e.setAssetRoot(refused.str());
    tap(c.button);
    e.setAssetRoot(root);
    EXPECT_EQ(eng::device::openedURLs().size(), 1u);
    EXPECT_EQ(eng::notice::current(e), "Couldn't open the store page");
  }
}

// On the desktop a link opener that exits with an error (here a stand-in xdg-open on PATH)
// is a store page that did not open: the notice shows a few frames later, and play went on
// meanwhile. One that succeeds shows nothing.
TEST_F(StorePage, AnOpenerThatFailsOnTheDesktopSaysSo) {
  testing_support::StandInOpener opener;
  eng::device::setHeadless(false);
  load("5");
  run(0.2);
  for (int status : {0, 3}) {
    SCOPED_TRACE(status);
    opener.exitWith(status);
    eng::notice::clear();
    lines.clear();
    tap("rate");
    EXPECT_EQ(eng::notice::current(e), "");
    for (int i = 0; i < 1000 && eng::device::pollURLOpenings() > 0; ++i) {
      frame();
      usleep(5000);
    }
    frame();
    EXPECT_EQ(eng::notice::current(e), status == 0 ? "" : "Couldn't open the store page");
    int errors = 0;
    for (const std::string& l : lines) errors += l.starts_with("[error] ");
    EXPECT_EQ(errors, status == 0 ? 0 : 1) << "one fault, one line";
    EXPECT_EQ(count("[error] openURL failed for " + game::storePageURL() + ": xdg-open exited with status 3"),
              status == 0 ? 0 : 1);
  }
}

}  // namespace
}  // namespace front_test
