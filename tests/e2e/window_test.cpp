// The SDL window under a display server (run the suite with xvfb-run): output-pixel input,
// back key, pause and quit events, orientation turning the window, window screenshots.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/assets.h"
#include "support/temp_dir.h"
#include "engine/engine.h"
#include "engine/platform.h"

namespace {
namespace fs = std::filesystem;

bool haveDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!haveDisplay()) GTEST_SKIP() << "no display: run under xvfb-run";
    e.setAssetRoot(std::string(CLAWHATCH_TEST_DATA) + "/render");
    eng::assets::clearCache();
    platform = eng::createPlatform(false);
    ASSERT_TRUE(platform);
    eng::PlatformConfig config;
    config.audio = false;
    ASSERT_TRUE(platform->open(e, config));
  }
  void TearDown() override {
    if (platform) platform->close();
    eng::assets::clearCache();
  }
  // The window manager applies sizes asynchronously; pump until the output matches.
  bool waitForScreen(eng::Vec2 size) {
    for (int i = 0; i < 200; ++i) {
      platform->pollEvents(e);
      if (e.display().screenSize == size) return true;
      SDL_Delay(10);
    }
    return false;
  }
  void push(SDL_Event ev) { ASSERT_EQ(SDL_PushEvent(&ev), 1) << SDL_GetError(); }

  eng::Engine e;
  std::unique_ptr<eng::Platform> platform;
};

TEST_F(WindowTest, OpensPortraitAndTurnsForOrientationRequests) {
  ASSERT_TRUE(waitForScreen({480, 720}));
  e.display().orientation = eng::Display::Orientation::Landscape;
  EXPECT_TRUE(waitForScreen({720, 480})) << e.display().screenSize.x << "x" << e.display().screenSize.y;
  e.display().orientation = eng::Display::Orientation::Portrait;
  EXPECT_TRUE(waitForScreen({480, 720}));
}

TEST_F(WindowTest, PointerBackPauseAndQuitEvents) {
  ASSERT_TRUE(waitForScreen({480, 720}));
  const Uint32 id = 0;  // the platform has one window and does not filter by id
  SDL_Event ev{};
  ev.type = SDL_MOUSEBUTTONDOWN;
  ev.button = {SDL_MOUSEBUTTONDOWN, 0, id, 0, SDL_BUTTON_LEFT, SDL_PRESSED, 1, 0, 120, 300};
  push(ev);
  platform->pollEvents(e);
  e.input().beginFrame();
  EXPECT_TRUE(e.input().pointerDown());
  EXPECT_EQ(e.input().pointerPosition(), (eng::Vec2{120, 300}));

  ev = {};
  ev.type = SDL_MOUSEBUTTONUP;
  ev.button = {SDL_MOUSEBUTTONUP, 0, id, 0, SDL_BUTTON_LEFT, SDL_RELEASED, 1, 0, 130, 310};
  push(ev);
  ev = {};
  ev.type = SDL_KEYDOWN;
  ev.key.type = SDL_KEYDOWN;
  ev.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
  push(ev);
  platform->pollEvents(e);
  e.input().beginFrame();
  EXPECT_TRUE(e.input().pointerUp());
  EXPECT_TRUE(e.input().backPressed());

  ev = {};
  ev.type = SDL_APP_WILLENTERBACKGROUND;
  push(ev);
  platform->pollEvents(e);
  EXPECT_TRUE(e.applicationPaused());
  ev.type = SDL_APP_DIDENTERFOREGROUND;
  push(ev);
  platform->pollEvents(e);
  EXPECT_FALSE(e.applicationPaused());

  ev = {};
  ev.type = SDL_QUIT;
  push(ev);
  platform->pollEvents(e);
  EXPECT_TRUE(e.quitRequested());
}

TEST_F(WindowTest, MouseWheelNotchesReachTheGameAtThePointer) {
  ASSERT_TRUE(waitForScreen({480, 720}));
  SDL_Event ev{};
  ev.type = SDL_MOUSEMOTION;
  ev.motion.type = SDL_MOUSEMOTION;
  ev.motion.x = 200;
  ev.motion.y = 400;
  push(ev);
  struct Row {
    float y;
    Uint32 direction;
    float notches;
  } rows[] = {{-2, SDL_MOUSEWHEEL_NORMAL, -2}, {1.5f, SDL_MOUSEWHEEL_NORMAL, 1.5f}, {1, SDL_MOUSEWHEEL_FLIPPED, -1}};
  for (const Row& r : rows) {
    ev = {};
    ev.type = SDL_MOUSEWHEEL;
    ev.wheel.type = SDL_MOUSEWHEEL;
    ev.wheel.y = int(r.y);
    ev.wheel.preciseY = r.y;
    ev.wheel.direction = r.direction;
    push(ev);
    platform->pollEvents(e);
    e.input().beginFrame();
    EXPECT_FLOAT_EQ(e.input().wheel(), r.notches) << r.y;
    EXPECT_EQ(e.input().pointerPosition(), (eng::Vec2{200, 400}));
  }
  e.input().beginFrame();
  EXPECT_EQ(e.input().wheel(), 0.f) << "a notch is one frame's";
}

TEST_F(WindowTest, ScreenshotOfTheWindowShowsTheFrame) {
  ASSERT_TRUE(waitForScreen({480, 720}));
  auto err = e.loadSceneFile(e.assetPath("scenes/world.json"), "world", 0);
  ASSERT_FALSE(err) << err->message;
  e.frame(1 / 60.f);
  platform->present(e);
  testing_support::TempDir tmp("clawhatch-window");
  fs::path path = tmp / "shot.png";
  ASSERT_TRUE(e.screenshot(path.string()));
  SDL_Surface* s = IMG_Load(path.string().c_str());
  ASSERT_TRUE(s);
  SDL_Surface* rgb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGB24, 0);
  EXPECT_EQ(rgb->w, 480);
  EXPECT_EQ(rgb->h, 720);
  // 720 px tall at 5.4 units: 66.7 px a unit; the red square at (1, 2) is around (307, 227).
  const uint8_t* p = static_cast<const uint8_t*>(rgb->pixels) + 227 * rgb->pitch + 307 * 3;
  EXPECT_GT(p[0], 240);
  EXPECT_LT(p[1], 15);
  EXPECT_LT(p[2], 15);
  SDL_FreeSurface(rgb);
  SDL_FreeSurface(s);
}

}  // namespace
