// Sprite metadata comes from the files themselves; missing files are reported, not fatal.
#include <gtest/gtest.h>

#include "engine/assets.h"
#include "engine/engine.h"

TEST(Assets, SpriteSizesComeFromTheSvgAndMissingOnesAreInvalid) {
  eng::Engine e;  // the game's own assets
  eng::assets::clearCache();
  eng::Sprite egg = eng::assets::sprite("eggs/regular1.svg");
  ASSERT_TRUE(egg->valid);
  EXPECT_EQ(egg->sizePx, (eng::Vec2{90, 110}));
  EXPECT_EQ(egg->worldSize(), (eng::Vec2{0.9f, 1.1f}));
  EXPECT_EQ(eng::assets::sprite("eggs/regular1.svg"), egg);  // cached
  EXPECT_FALSE(eng::assets::sprite("eggs/none.svg")->valid);
}
