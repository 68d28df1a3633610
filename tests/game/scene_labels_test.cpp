// The real scenes headless: on the first frame of each scene of the build list, and of each
// panel the claw scene opens, every label is made before drawing starts (on jobs), none in
// the middle of the draw.
#include <memory>

#include "claw_fixture.h"
#include "engine/platform.h"
#include "engine/render/render_stats.h"
#include "support/temp_dir.h"

namespace claw_test {
namespace {

class SceneLabels : public ClawScene {
 protected:
  void SetUp() override {
    ClawScene::SetUp();
    platform = eng::createPlatform(true);
    ASSERT_TRUE(platform && platform->open(e, {}));
  }
  void TearDown() override {
    platform->close();
    ClawScene::TearDown();
  }
  // Draws the frame as a screenshot does; the labels it made and how many in the draw.
  std::pair<uint64_t, uint64_t> drawn() {
    eng::render::resetStats();
    EXPECT_TRUE(e.screenshot((tmp.path() / "shot.png").string()));
    return {eng::render::stats().textRasterisations, eng::render::stats().textRasterisedInDraw};
  }
  std::unique_ptr<eng::Platform> platform;
  testing_support::TempDir tmp{"clawhatch-labels"};
};

TEST_F(SceneLabels, NoLabelIsMadeInTheMiddleOfDrawingANewScene) {
  for (int i = 0; i < int(e.buildList().size()); ++i) {
    game::GameManager::Instance().lv = 1;
    ASSERT_FALSE(e.loadSceneNow(std::to_string(i)));
    e.frame(1 / 60.f);
    auto [made, inDraw] = drawn();
    EXPECT_EQ(inDraw, 0u) << e.buildList()[size_t(i)].name;
    if (i == 2) EXPECT_GT(made, 0u) << "the claw scene has labels";
  }
}

TEST_F(SceneLabels, NoLabelIsMadeInTheMiddleOfDrawingAClawPanel) {
  loadSettled();
  drawn();
  using Open = void (game::Scene2::*)();
  for (Open open : {&game::Scene2::MenuButtonFunction, &game::Scene2::SettingButtonFunction,
                    &game::Scene2::showStore, &game::Scene2::HatListButtonFunction,
                    &game::Scene2::ClawButtonFunction}) {
    (s().*open)();
    e.frame(1 / 60.f);
    auto [made, inDraw] = drawn();
    EXPECT_GT(made, 0u) << "the panel brings labels";
    EXPECT_EQ(inDraw, 0u);
  }
}

}  // namespace
}  // namespace claw_test
