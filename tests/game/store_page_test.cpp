// The rate buttons of the main menu and the selection screen: the store page opens, or the
// player is told it could not be opened. (The claw menu's rate is in claw_store_test.)
#include "engine/notice.h"
#include "front_fixture.h"
#include "support/temp_dir.h"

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

}  // namespace
}  // namespace front_test
