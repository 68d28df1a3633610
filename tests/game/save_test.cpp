// The saved keys' ranges as the game reads them, and the notice a refused write shows.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>

#include "claw_fixture.h"
#include "engine/notice.h"
#include "engine/platform.h"
#include "game/state/keys.h"

namespace {
namespace fs = std::filesystem;
using claw_test::ClawScene;

struct RangeCase {
  std::string key;
  int stored;
  int read;
};

// Through the process-wide store, as every game component reads.
TEST(SavedKeys, ValuesOutsideTheirRangeReadAsTheNearestValidOneAndAreLoggedOncePerKey) {
  eng::prefs().open(":memory:");
  const RangeCase cases[] = {
      {game::keys::CoinsTotalAmount, -40, 0},
      {"LastReward", INT_MIN, 0},
      {"MY_REWARD_KEY", -1, 0},
      {game::keys::eggdon2, 7, 0},  // flags are tested for exactly 1: anything else is unset
      {game::keys::slot(1, 3), -1, 0},
      {game::keys::slot(4, 12), 2, 0},
      {game::keys::hat(10), 3, 0},
      {game::keys::button(3), -5, 0},
      {game::keys::buttonVideoIcon(2), 9, 0},
      {game::keys::Slot3Locker, 4, 0},
      // In range, or not a saved int with a range: read as stored, silently.
      {game::keys::CoinsTotalAmount, 0, 0},
      {"DebugTime", -30, -30},
      {"Hat03", 5, 5},
      {"Slot1x", 5, 5},
      {"button2_Video_Icons", 5, 5},
  };
  for (const RangeCase& c : cases) {
    SCOPED_TRACE(c.key + " = " + std::to_string(c.stored));
    eng::prefs().open(":memory:");
    eng::prefs().setInt(c.key, c.stored);
    std::vector<std::string> errors;
    int sink = eng::log::addSink([&](eng::log::Level l, std::string_view t) {
      if (l == eng::log::Level::Error) errors.emplace_back(t);
    });
    for (int read = 0; read < 3; ++read) EXPECT_EQ(eng::prefs().getInt(c.key), c.read);
    eng::log::removeSink(sink);
    bool outside = c.read != c.stored;
    ASSERT_EQ(errors.size(), outside ? 1u : 0u);
    if (outside) {
      EXPECT_NE(errors[0].find('"' + c.key + '"'), std::string::npos) << errors[0];
    }
  }
  // In range values pass untouched.
  for (auto [key, v] : {std::pair{std::string(game::keys::CoinsTotalAmount), INT_MAX}, {game::keys::hat(3), 1}}) {
    eng::prefs().setInt(key, v);
    EXPECT_EQ(eng::prefs().getInt(key), v) << key;
  }
  eng::prefs().open(":memory:");
}

TEST_F(ClawScene, ClawNegativeStoredBalanceShowsZeroCoinsAndIsLoggedOnce) {
  eng::prefs().setInt(game::keys::CoinsTotalAmount, -250);
  load();
  EXPECT_EQ(gm().Coins, 0);
  EXPECT_EQ(s().CoinsTotal->text, "0");
  ASSERT_FALSE(e.loadSceneNow("2"));  // the scene reads the balance again on every start
  e.frame(1 / 60.f);
  EXPECT_EQ(s().CoinsTotal->text, "0");
  int logged = 0;
  for (const std::string& l : lines) logged += l.find("\"CoinsTotalAmount\" is outside") != std::string::npos;
  EXPECT_EQ(logged, 1);
}

// The claw scene reads the slot unlocks on every start and every press: an odd value is
// logged once for the run, not on each read.
TEST_F(ClawScene, ClawOddUnlockValuesAreLoggedOnceHoweverOftenTheyAreRead) {
  eng::prefs().setString(game::keys::eggdon1, "yes");
  eng::prefs().setInt(game::keys::eggdon2, 5);
  for (int start = 0; start < 3; ++start) {
    load();
    EXPECT_EQ(find("lock1").get<eng::SpriteRenderer>()->color.a, 1.f) << "slot 2 stays locked";
    EXPECT_EQ(find("lock2").get<eng::SpriteRenderer>()->color.a, 1.f) << "slot 3 stays locked";
    run(0.5f);
  }
  int text = 0, outside = 0;
  for (const std::string& l : lines) {
    text += l.find("odd stored value under \"eggdon1\"") != std::string::npos;
    outside += l.find("\"eggdon2\" is outside") != std::string::npos;
  }
  EXPECT_EQ(text, 1);
  EXPECT_EQ(outside, 1);
}

struct Pixels {
  SDL_Surface* s = nullptr;
  explicit Pixels(const std::string& path) {
    if (SDL_Surface* raw = IMG_Load(path.c_str())) {
      s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
      SDL_FreeSurface(raw);
    }
  }
  ~Pixels() {
    if (s) SDL_FreeSurface(s);
  }
  // Pixels of the rectangle within tol of (r, g, b).
  int count(int x0, int y0, int x1, int y1, int r, int g, int b, int tol) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const Uint8* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
        n += std::abs(p[0] - r) <= tol && std::abs(p[1] - g) <= tol && std::abs(p[2] - b) <= tol;
      }
    return n;
  }
};

class SaveNotice : public ClawScene {
 protected:
  void SetUp() override {
    ClawScene::SetUp();
    if (std::getenv("KEEP_SHOTS")) tmp.keep();  // KEEP_SHOTS=1 keeps them to look at
    {
      eng::Prefs writer;
      writer.open((dir / "prefs.sqlite").string());
      writer.setInt(game::keys::CoinsTotalAmount, 345);
    }
    // The store as the game gets it when its file cannot be written.
    eng::prefs().open((dir / "prefs.sqlite").string(), eng::Prefs::Access::ReadOnly);
    platform = eng::createPlatform(true);
    ASSERT_TRUE(platform && platform->open(e, {}));
  }
  void TearDown() override {
    platform->close();
    ClawScene::TearDown();
  }
  // Cream text pixels and dark-violet panel pixels where the notice sits.
  std::pair<int, int> noticePixels(const std::string& name) {
    std::string path = (dir / (name + ".png")).string();
    EXPECT_TRUE(e.screenshot(path));
    Pixels p(path);
    EXPECT_TRUE(p.s) << path;
    if (!p.s) return {0, 0};
    // The notice goes where it covers no control: anywhere below the banner's strip.
    return {p.count(0, 112, 720, 1080, 0xff, 0xf6, 0xec, 14), p.count(0, 112, 720, 1080, 0x34, 0x12, 0x7a, 10)};
  }
  testing_support::TempDir tmp{"clawhatch-notice"};
  const fs::path& dir = tmp.path();
  std::unique_ptr<eng::Platform> platform;
};

TEST_F(SaveNotice, ClawARefusedWriteShowsTheNoticeOnceOverEveryScene) {
  load();
  EXPECT_EQ(s().CoinsTotal->text, "345") << "the saved balance shows";
  auto [creamBefore, violetBefore] = noticePixels("before");

  EXPECT_FALSE(eng::prefs().setInt(game::keys::CoinsTotalAmount, 365));
  const std::string text = "Progress can't be saved: " + eng::prefs().unsavedReason();
  EXPECT_EQ(eng::notice::current(e), text);
  run(1);
  auto [cream, violet] = noticePixels("shown");
  EXPECT_GT(cream, creamBefore + 400) << "cream text on the panel";
  EXPECT_GT(violet, violetBefore + 20000) << "the dark-violet panel";

  // Another scene: the notice stays over it until its time is up.
  ASSERT_FALSE(e.loadSceneNow("2"));
  e.frame(1 / 60.f);
  EXPECT_EQ(eng::notice::current(e), text);
  run(3.5f);
  EXPECT_EQ(eng::notice::current(e), "");
  auto [creamAfter, violetAfter] = noticePixels("after");
  EXPECT_LT(violetAfter, violetBefore + 2000);

  // Later refusals are not shown again.
  EXPECT_FALSE(eng::prefs().setInt(game::keys::hat(2), 1));
  run(0.5f);
  EXPECT_EQ(eng::notice::current(e), "");
  int refusals = 0;
  for (const std::string& l : lines) refusals += l.starts_with("[error] prefs: could not save");
  EXPECT_EQ(refusals, 1);
}

}  // namespace
