// The SDL window under a display server (run the suite with xvfb-run): output-pixel input,
// touches as the pointer, back key, pause and quit events, orientation turning the window,
// resizes moving the game area, window screenshots, software GL's padded textures.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "engine/assets.h"
#include "support/temp_dir.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/platform.h"
#include "engine/render/draw.h"
#include "engine/sdl/renderer.h"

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

  // The game's pointer over one frame.
  struct Seen {
    bool down, held, up;
    eng::Vec2 pos;
    bool operator==(const Seen&) const = default;
  };
  Seen frameAfter(const std::vector<SDL_Event>& events) {
    for (const SDL_Event& ev : events) push(ev);
    platform->pollEvents(e);
    e.input().beginFrame();
    const eng::Input& in = e.input();
    return {in.pointerDown(), in.pointerHeld(), in.pointerUp(), in.pointerPosition()};
  }
  // Where the pointer is in the 720x1080 reference space.
  eng::Vec2 reference() { return e.display().screenToReference(e.input().pointerPosition()); }
  SDL_Window* window() const {
    for (Uint32 id = 1; id < 1000; ++id)
      if (SDL_Window* w = SDL_GetWindowFromID(id)) return w;
    return nullptr;
  }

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

SDL_Event mouse(Uint32 type, int x, int y, Uint32 which = 0) {
  SDL_Event ev{};
  ev.type = type;
  if (type == SDL_MOUSEMOTION) {
    ev.motion = {type, 0, 0, which, SDL_BUTTON_LMASK, x, y, 0, 0};
  } else {
    Uint8 state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    ev.button = {type, 0, 0, which, SDL_BUTTON_LEFT, state, 1, 0, x, y};
  }
  return ev;
}

// x and y are window fractions, as SDL gives fingers.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event ev{};
  ev.type = type;
  ev.tfinger.type = type;
  ev.tfinger.touchId = 1;
  ev.tfinger.fingerId = id;
  ev.tfinger.x = x;
  ev.tfinger.y = y;
  ev.tfinger.pressure = 1;
  return ev;
}

TEST_F(WindowTest, AFingerIsThePointerExactlyAsTheMouse) {
  ASSERT_TRUE(waitForScreen({480, 720}));
  // Press, hold two frames, drag, hold, release: the same frames from either device.
  std::vector<std::vector<SDL_Event>> byMouse = {
      {mouse(SDL_MOUSEBUTTONDOWN, 120, 360)}, {}, {}, {mouse(SDL_MOUSEMOTION, 240, 540)},
      {mouse(SDL_MOUSEMOTION, 360, 600)},     {}, {mouse(SDL_MOUSEBUTTONUP, 360, 600)}, {}};
  std::vector<std::vector<SDL_Event>> byFinger = {
      {finger(SDL_FINGERDOWN, 7, 0.25f, 0.5f)}, {}, {}, {finger(SDL_FINGERMOTION, 7, 0.5f, 0.75f)},
      {finger(SDL_FINGERMOTION, 7, 0.75f, 600.f / 720)}, {}, {finger(SDL_FINGERUP, 7, 0.75f, 600.f / 720)}, {}};
  std::vector<Seen> mouseFrames, fingerFrames;
  for (auto& events : byMouse) mouseFrames.push_back(frameAfter(events));
  for (auto& events : byFinger) fingerFrames.push_back(frameAfter(events));
  ASSERT_EQ(mouseFrames.size(), fingerFrames.size());
  for (size_t i = 0; i < mouseFrames.size(); ++i) {
    EXPECT_EQ(mouseFrames[i].down, fingerFrames[i].down) << "frame " << i;
    EXPECT_EQ(mouseFrames[i].held, fingerFrames[i].held) << "frame " << i;
    EXPECT_EQ(mouseFrames[i].up, fingerFrames[i].up) << "frame " << i;
    EXPECT_NEAR(mouseFrames[i].pos.x, fingerFrames[i].pos.x, 0.01f) << "frame " << i;
    EXPECT_NEAR(mouseFrames[i].pos.y, fingerFrames[i].pos.y, 0.01f) << "frame " << i;
  }
  EXPECT_TRUE(fingerFrames[0].down);
  EXPECT_TRUE(fingerFrames[5].held);
  EXPECT_TRUE(fingerFrames[6].up);
  EXPECT_FALSE(fingerFrames[7].held);
}

TEST_F(WindowTest, ASecondFingerChangesNothingAndLeavesNoPress) {
  ASSERT_TRUE(waitForScreen({480, 720}));
  // Down with the first, a second lands, moves and lifts: one press that follows the first.
  EXPECT_TRUE(frameAfter({finger(SDL_FINGERDOWN, 1, 0.25f, 0.25f)}).down);
  Seen s = frameAfter({finger(SDL_FINGERDOWN, 2, 0.75f, 0.75f), finger(SDL_FINGERMOTION, 2, 0.8f, 0.8f)});
  EXPECT_EQ(s, (Seen{false, true, false, {120, 180}}));
  s = frameAfter({finger(SDL_FINGERUP, 2, 0.8f, 0.8f), finger(SDL_FINGERMOTION, 1, 0.5f, 0.25f)});
  EXPECT_EQ(s, (Seen{false, true, false, {240, 180}}));
  EXPECT_TRUE(frameAfter({finger(SDL_FINGERUP, 1, 0.5f, 0.25f)}).up);

  // The first lifts while the second stays down: released, and the second never presses.
  frameAfter({finger(SDL_FINGERDOWN, 3, 0.1f, 0.1f)});
  frameAfter({finger(SDL_FINGERDOWN, 4, 0.9f, 0.9f)});
  EXPECT_TRUE(frameAfter({finger(SDL_FINGERUP, 3, 0.1f, 0.1f)}).up);
  s = frameAfter({finger(SDL_FINGERMOTION, 4, 0.5f, 0.5f)});
  EXPECT_EQ(s, (Seen{false, false, false, {48, 72}}));
  s = frameAfter({finger(SDL_FINGERUP, 4, 0.5f, 0.5f)});
  EXPECT_EQ(s, (Seen{false, false, false, {48, 72}}));
  // The next finger down is a press again.
  EXPECT_TRUE(frameAfter({finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f)}).down);
  EXPECT_TRUE(frameAfter({finger(SDL_FINGERUP, 5, 0.5f, 0.5f)}).up);
}

TEST_F(WindowTest, MouseEventsMadeFromTouchesDoNotDoubleThePress) {
  ASSERT_TRUE(waitForScreen({480, 720}));
  ASSERT_STREQ(SDL_GetHint(SDL_HINT_TOUCH_MOUSE_EVENTS), "0") << "SDL makes no mouse events from touches";
  // Were one made anyway (a driver's own), it carries SDL_TOUCH_MOUSEID and is ignored.
  frameAfter({finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f), mouse(SDL_MOUSEBUTTONDOWN, 240, 360, SDL_TOUCH_MOUSEID)});
  EXPECT_TRUE(e.input().queued().empty());
  Seen s = frameAfter({finger(SDL_FINGERUP, 1, 0.5f, 0.5f), mouse(SDL_MOUSEBUTTONUP, 240, 360, SDL_TOUCH_MOUSEID),
                       mouse(SDL_MOUSEBUTTONDOWN, 240, 360, SDL_TOUCH_MOUSEID)});
  EXPECT_EQ(s, (Seen{false, false, true, {240, 360}}));
  EXPECT_FALSE(frameAfter({mouse(SDL_MOUSEBUTTONUP, 240, 360, SDL_TOUCH_MOUSEID)}).up);
  // The real mouse while a finger is down, and a finger while the mouse is down, are ignored.
  frameAfter({finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f)});
  s = frameAfter({mouse(SDL_MOUSEBUTTONUP, 10, 10), mouse(SDL_MOUSEMOTION, 10, 10)});
  EXPECT_EQ(s, (Seen{false, true, false, {240, 360}}));
  EXPECT_TRUE(frameAfter({finger(SDL_FINGERUP, 1, 0.5f, 0.5f)}).up);
  frameAfter({mouse(SDL_MOUSEBUTTONDOWN, 100, 100)});
  s = frameAfter({finger(SDL_FINGERDOWN, 2, 0.9f, 0.9f), finger(SDL_FINGERUP, 2, 0.9f, 0.9f)});
  EXPECT_EQ(s, (Seen{false, true, false, {100, 100}}));
  EXPECT_TRUE(frameAfter({mouse(SDL_MOUSEBUTTONUP, 100, 100)}).up);
}

TEST_F(WindowTest, ResizingAndTurningTheWindowMoveTheGameAreaUnderTheFinger) {
  ASSERT_TRUE(waitForScreen({480, 720}));
  SDL_Window* w = window();
  ASSERT_TRUE(w);
  // A phone turned on its side: the portrait game sits in the middle, 400 px of 960 wide.
  SDL_SetWindowSize(w, 960, 600);
  ASSERT_TRUE(waitForScreen({960, 600}));
  frameAfter({finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f)});
  EXPECT_NEAR(reference().x, 360, 0.5f);
  EXPECT_NEAR(reference().y, 540, 0.5f);
  frameAfter({finger(SDL_FINGERMOTION, 1, 280.f / 960, 0)});
  EXPECT_NEAR(reference().x, 0, 0.5f) << "the game area's left edge";
  EXPECT_NEAR(reference().y, 0, 0.5f);
  frameAfter({finger(SDL_FINGERUP, 1, 280.f / 960, 0)});
  // Back upright and taller than the game: room above and below it.
  SDL_SetWindowSize(w, 400, 800);
  ASSERT_TRUE(waitForScreen({400, 800}));
  Seen s = frameAfter({finger(SDL_FINGERDOWN, 1, 1, 100.f / 800)});
  EXPECT_TRUE(s.down);
  EXPECT_NEAR(reference().x, 720, 0.5f);
  EXPECT_NEAR(reference().y, 0, 0.5f) << "the top of the 600 px tall game area";
  frameAfter({finger(SDL_FINGERUP, 1, 1, 100.f / 800)});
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

// Software GL keeps the sides of textures it copies 1:1 off the powers of two (each mix of
// sides would be a shader variant to compile on a cold start). The padding is never drawn:
// an exact 64x32 picture and a frame composed at 128x128 (read back from a padded target to
// find its parts) land in their boxes, unblended opaque parts (from the second list on) too.
TEST_F(WindowTest, PaddedTexturesOnSoftwareGlDrawInTheirBoxes) {
  ASSERT_TRUE(waitForScreen({480, 720}));
  SDL_Renderer* r = SDL_GetRenderer(window());
  ASSERT_TRUE(r);
  eng::sdl::Renderer draw(r);
  if (!draw.softwareGl()) GTEST_SKIP() << "the window's renderer is not a software GL driver";
  draw.setAssetRoot(e.assetRoot());
  eng::Sprite disc = eng::assets::sprite("disc.svg"), frame = eng::assets::sprite("frame.svg");
  ASSERT_TRUE(disc->valid && frame->valid);
  eng::DrawList list;
  eng::DrawCmd c;
  c.layer = eng::kUiLayer;
  c.sprite = disc;
  c.dest = {16, 16, 64, 32};
  list.add(c);
  c.sprite = frame;
  c.sliced = true;
  c.dest = {16, 100, 128, 128};
  list.add(c);
  list.sort();
  constexpr uint32_t kBack = 0x201040;
  for (int round = 0; round < 2; ++round) {
    SDL_SetRenderDrawColor(r, 0x20, 0x10, 0x40, 255);
    SDL_RenderClear(r);
    eng::Display d = e.display();
    draw.drawList(list, d.screenSize);
    std::vector<uint32_t> px(size_t(480) * 720);
    ASSERT_EQ(SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), 480 * 4), 0) << SDL_GetError();
    auto at = [&](int x, int y) { return px[size_t(y) * 480 + size_t(x)] & 0xffffff; };
    SCOPED_TRACE("round " + std::to_string(round));
    EXPECT_EQ(at(48, 32), 0xffd23fu) << "the disc's middle";
    for (int y = 14; y < 50; ++y) EXPECT_EQ(at(80, y), kBack) << "right of the disc's box, y " << y;
    for (int x = 14; x < 82; ++x) EXPECT_EQ(at(x, 48), kBack) << "under the disc's box, x " << x;
    // 40 px blue borders around the red centre (56..104 across, 140..188 down).
    EXPECT_EQ(at(16, 160), 0x0000ffu);
    EXPECT_EQ(at(143, 160), 0x0000ffu);
    EXPECT_EQ(at(80, 100), 0x0000ffu);
    EXPECT_EQ(at(80, 227), 0x0000ffu);
    EXPECT_EQ(at(60, 144), 0xff0000u);
    EXPECT_EQ(at(100, 184), 0xff0000u);
    for (int y = 98; y < 230; ++y) EXPECT_EQ(at(144, y), kBack) << "right of the frame, y " << y;
    for (int x = 14; x < 146; ++x) EXPECT_EQ(at(x, 228), kBack) << "under the frame, x " << x;
  }
}

}  // namespace
