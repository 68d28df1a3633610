// The SDL renderer headless: world sprites through the camera, draw-list commands, text and
// its cache, the game area on wide screens, SVG size steps and orientation, checked on real screenshots.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/assets.h"
#include "engine/audio/recording_backend.h"
#include "engine/engine.h"
#include "engine/platform.h"
#include "engine/render/draw.h"
#include "engine/render/render_stats.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text.h"
#include "engine/sdl/fonts.h"
#include "engine/sdl/renderer.h"
#include "engine/sdl/sprite_cache.h"
#include "engine/sdl/text_cache.h"
#include "support/print.h"
#include "support/temp_dir.h"

namespace {
namespace fs = std::filesystem;
using eng::Color;
using eng::DrawCmd;
using eng::Rect;
using eng::Vec2;

// Checks drawing in two ways. Fixture tests load the world scene or add passes through TestDraws,
// then shot() saves a PNG and Picture reads it back for pixel probes; three later tests instead
// draw with a fresh eng::sdl::Renderer into a memory surface and compare whole frames bit by bit.
// The asset cache and the counters of eng::render::stats() outlive a single test, so SetUp clears
// both, and a test that needs counts from zero midway resets them again. Text layout, letterboxing
// and the sprite cache are tested without the fixture.
struct Rgb {
  int r, g, b;
};

// The tolerance applies to each channel separately. The default of 12 absorbs rounding and slight
// edge blending, yet still tells the bar colour from the background, whose red differs by 16 and
// blue by 32.
bool near(Rgb a, Rgb b, int tol = 12) {
  return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

std::ostream& operator<<(std::ostream& o, Rgb c) { return o << "(" << c.r << "," << c.g << "," << c.b << ")"; }

// A PNG read back through SDL_image.
class Picture {
 public:
  explicit Picture(const std::string& path) {
    if (SDL_Surface* s = IMG_Load(path.c_str())) {
      // Converting to RGB24 gives three bytes a pixel in the order red, green, blue whatever
      // format the PNG had, which is what at() relies on. If loading fails, surf_ stays null and
      // ok() is false.
      surf_ = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGB24, 0);
      SDL_FreeSurface(s);
    }
  }
  // The picture owns its surface, and freeing null does nothing. Pass pictures by reference or
  // unique_ptr, as the tests do: a copy would free the same surface a second time.
  ~Picture() { SDL_FreeSurface(surf_); }
  bool ok() const { return surf_ != nullptr; }
  int w() const { return surf_ ? surf_->w : 0; }
  int h() const { return surf_ ? surf_->h : 0; }
  Rgb at(int x, int y) const {
    // Outside the picture, or without one, the result is -1 in each channel. That is still within
    // tolerance of black, so a search for black needs a region inside the picture.
    if (!surf_ || x < 0 || y < 0 || x >= surf_->w || y >= surf_->h) return {-1, -1, -1};
    // Rows may be padded, so the step from row to row is the pitch and not three times the width.
    const uint8_t* p = static_cast<const uint8_t*>(surf_->pixels) + y * surf_->pitch + x * 3;
    return {p[0], p[1], p[2]};
  }
  // Pixels of a region close to a colour.
  int count(Rect r, Rgb c, int tol = 40) const {
    int n = 0;
    // The right and bottom edges are exclusive: {60, 100, 600, 120} covers x 60 to 659 and y 100
    // to 219.
    for (int y = int(r.y); y < int(r.y + r.h); ++y)
      for (int x = int(r.x); x < int(r.x + r.w); ++x) n += near(at(x, y), c, tol);
    return n;
  }

 private:
  SDL_Surface* surf_ = nullptr;
};

constexpr Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255};
constexpr Rgb kBackground{0x20, 0x10, 0x40};  // the test scene's camera

struct Probe {
  const char* what;
  int x, y;
  Rgb expected;
};

// The probes use EXPECT, so one run reports all the wrong pixels instead of stopping at the first.
void expectPixels(const Picture& p, std::initializer_list<Probe> probes) {
  for (const Probe& pr : probes)
    EXPECT_TRUE(near(p.at(pr.x, pr.y), pr.expected))
        << pr.what << " at (" << pr.x << "," << pr.y << "): " << p.at(pr.x, pr.y) << " expected " << pr.expected;
}

// The commands a test adds, drawn as a module's would be.
struct TestDraws : eng::Subsystem {
  explicit TestDraws(eng::Engine&) {}
  // The passes run again for each frame drawn. A lambda that captures a test's variables by
  // reference therefore sees their new values at the next shot, and those variables must live
  // until the last one.
  void draw(eng::DrawList& l) override {
    for (auto& add : passes) add(l);
  }
  std::vector<std::function<void(eng::DrawList&)>> passes;
};

class RenderHeadless : public ::testing::Test {
 protected:
  void SetUp() override {
    e.setAssetRoot(std::string(CLAWHATCH_TEST_DATA) + "/render");
    // Sprites or counts left by an earlier test in the same process would upset the exact counts
    // checked below.
    eng::assets::clearCache();
    eng::render::resetStats();
    platform = eng::createPlatform(true);
    ASSERT_TRUE(platform && platform->open(e, {}));
    if (std::getenv("KEEP_SHOTS")) tmp.keep();  // KEEP_SHOTS=1 keeps them to look at
  }
  void TearDown() override {
    platform->close();
    eng::assets::clearCache();
  }
  // The ASSERT leaves only this helper, not the test that called it, so a failed load shows up as
  // its own failure before the pixel checks go wrong.
  void loadWorld() {
    auto err = e.loadSceneFile(e.assetPath("scenes/world.json"), "world", 0);
    ASSERT_FALSE(err) << err->message;
    // One step of a sixtieth of a second runs before the first shot is taken.
    e.frame(1 / 60.f);
  }
  // One draw-list command per call of the pass.
  void addPass(std::function<void(eng::DrawList&)> add) {
    e.subsystem<TestDraws>().passes.push_back(std::move(add));
  }
  // A failed save or load is reported here but still gives a Picture, never null, so callers can
  // use the pointer straight away. Two shots with the same name overwrite each other; separate
  // names matter when the files are kept.
  std::unique_ptr<Picture> shot(const std::string& name = "shot") {
    std::string path = (dir / (name + ".png")).string();
    EXPECT_TRUE(e.screenshot(path));
    auto p = std::make_unique<Picture>(path);
    EXPECT_TRUE(p->ok()) << path;
    return p;
  }

  eng::Engine e;
  // Declared after the engine and so destroyed before it.
  std::unique_ptr<eng::Platform> platform;
  // Must stay above dir, which is bound to this object's path.
  testing_support::TempDir tmp{"clawhatch-render"};
  const fs::path& dir = tmp.path();
};

// 720x1080 at 5.4 units half height: 100 px a unit, the world origin at (360, 540).
TEST_F(RenderHeadless, WorldSpritesLandWhereTheCameraPutsThem) {
  loadWorld();
  auto p = shot();
  ASSERT_EQ(p->w(), 720);
  ASSERT_EQ(p->h(), 1080);
  // World y points up and screen y down: the red square at (1, 2) lands at 360 + 100 and 540 -
  // 200, which is (460, 340). It is 100 px wide, so its left edge is at 410, and the probes at 412
  // and 407 stay clear of the blended edge pixels.
  expectPixels(*p, {
      {"sprite centre", 460, 340, kRed},
      {"just inside its left edge", 412, 340, kRed},
      {"just outside its left edge", 407, 340, kBackground},
      {"just outside its top edge", 460, 287, kBackground},
      {"bar turned up about its left pivot", 110, 560, kGreen},
      {"bar near its pivot", 110, 730, kGreen},
      {"below the pivot", 110, 750, kBackground},
      {"where the unturned bar would be", 250, 740, kBackground},
      {"order 2 over order 1 (listed first)", 585, 740, kBlue},
      {"order 1 outside the overlap", 530, 740, kRed},
      {"inactive object", 160, 340, kBackground},
      {"disabled renderer", 160, 140, kBackground},
      {"flipX: the right half shows on the left", 335, 940, kBlue},
      {"flipX: the left half shows on the right", 385, 940, kRed},
      {"child of a 2x parent is 200 px", 170, 540, kRed},
      {"outside the 2x child", 150, 540, kBackground},
      {"png sprite", 560, 140, kBlue},
  });
}

// The camera still shows 10.8 units from top to bottom, so 1620 px give 150 px a unit and (1, 2)
// lands at (540 + 150, 810 - 300). The probes sit within two pixels of the edges: a 100 px raster
// stretched to 150 px would smear red across them.
TEST_F(RenderHeadless, SvgSpritesStaySharpAtHighResolution) {
  e.display().screenSize = {1080, 1620};
  loadWorld();
  auto p = shot();
  ASSERT_EQ(p->w(), 1080);
  // 150 px a unit: the red square spans x 615..765 around (690, 510).
  expectPixels(*p, {
      {"inside the left edge", 616, 510, kRed},
      {"outside the left edge", 613, 510, kBackground},
      {"inside the right edge", 763, 510, kRed},
      {"outside the right edge", 766, 510, kBackground},
  });
}

TEST_F(RenderHeadless, SpriteRenderersFollowChangesAndHideWithTheirObject) {
  loadWorld();
  eng::GameObject* red = e.find("Red");
  ASSERT_TRUE(red);
  auto* r = red->get<eng::SpriteRenderer>();
  r->color = {0.5f, 1, 1, 1};  // the tint multiplies: half red
  red->setPosition({-1, 4, 0});  // (260, 140)
  // Half of 255 rounds to 128. The old place is probed as well, since a sprite drawn at both
  // positions would pass the first probe.
  expectPixels(*shot("moved"), {{"moved and tinted", 260, 140, Rgb{128, 0, 0}}, {"old place", 460, 340, kBackground}});
  red->setActive(false);
  expectPixels(*shot("inactive"), {{"inactive", 260, 140, kBackground}});
  // Switched on again first, so that the next empty picture can only come from the disabled
  // renderer.
  red->setActive(true);
  r->setEnabled(false);
  expectPixels(*shot("disabled"), {{"disabled", 260, 140, kBackground}});
}

TEST_F(RenderHeadless, DrawListCommands) {
  eng::Sprite frame = eng::assets::sprite("frame.svg"), halves = eng::assets::sprite("halves.svg");
  ASSERT_TRUE(frame->valid && halves->valid);
  addPass([&](eng::DrawList& l) {
    DrawCmd c;
    // The commands share one layer, so the clip push, the fill and the pop must take effect in the
    // order they are added.
    c.layer = eng::kUiLayer;
    c.kind = DrawCmd::Kind::ClipPush;
    c.dest = {100, 100, 200, 200};
    l.add(c);
    c.kind = DrawCmd::Kind::FillRect;
    // The fill covers the whole game area on purpose: what limits it to x and y 100 to 300 is the
    // clip alone.
    c.dest = {0, 0, 720, 1080};
    c.tint = {1, 0, 0, 1};
    l.add(c);
    // Without the pop, the commands below, which start at y 400, would be cut away entirely.
    c.kind = DrawCmd::Kind::ClipPop;
    l.add(c);

    DrawCmd s;
    s.layer = eng::kUiLayer;
    s.sprite = frame;
    s.sliced = true;
    s.dest = {100, 400, 400, 200};
    l.add(s);
    // Slicing is turned off again because the command is reused, and the next sprite is to be
    // stretched whole.
    s.sliced = false;
    s.sprite = halves;
    s.uv = {0, 0, 0.5f, 1};  // the left (red) half only
    s.dest = {100, 700, 100, 100};
    l.add(s);

    DrawCmd f;
    f.layer = eng::kUiLayer;
    f.kind = DrawCmd::Kind::FillRect;
    f.dest = {500, 700, 100, 20};
    // The turn is about the centre (550, 710), so the 100x20 box comes to cover x 540 to 560 and y
    // 660 to 760. The point (550, 670) is inside only when turned, (590, 710) only when not.
    f.angle = 90;
    f.tint = {0, 1, 0, 1};
    l.add(f);
    f.angle = 0;
    f.dest = {500, 900, 100, 100};
    // Blended half and half with the background (32, 16, 64), white gives about (144, 136, 160),
    // the 0x90, 0x88, 0xa0 probed below.
    f.tint = {1, 1, 1, 0.5f};
    l.add(f);
  });
  auto p = shot();
  expectPixels(*p, {
      {"inside the clip", 150, 150, kRed},
      {"left of the clip", 90, 150, kBackground},
      {"below the clip", 150, 310, kBackground},
      {"9-slice left border keeps 40 px", 120, 500, kBlue},
      {"9-slice centre starts after it", 160, 500, kRed},
      {"9-slice top border", 300, 420, kBlue},
      {"9-slice centre stretched", 300, 500, kRed},
      {"9-slice right border", 480, 500, kBlue},
      {"uv half fills the whole box", 190, 750, kRed},
      {"turned fill rect", 550, 670, kGreen},
      {"beside the turned fill rect", 590, 710, kBackground},
      {"half-transparent white", 550, 950, Rgb{0x90, 0x88, 0xa0}},
  });
}

// Commands whose numbers no int holds once summed (a scene's anchors past a million, NaN
// from a division by zero) are not drawn; the rest of the frame is.
TEST_F(RenderHeadless, CommandsPastWhatAPixelHoldsAreNotDrawn) {
  eng::Sprite frame = eng::assets::sprite("frame.svg");
  ASSERT_TRUE(frame->valid);
  const float nan = std::nanf("");
  const std::vector<eng::Rect> far = {{-3e9f, 0, 6e9f, 10}, {0, 0, 1e30f, 1e30f}, {nan, 0, 10, 10}, {0, 0, 10, INFINITY}};
  addPass([&](eng::DrawList& l) {
    for (const eng::Rect& r : far)
      for (DrawCmd::Kind k : {DrawCmd::Kind::FillRect, DrawCmd::Kind::Sprite, DrawCmd::Kind::Text}) {
        DrawCmd c;
        c.layer = eng::kUiLayer;
        c.kind = k;
        c.dest = r;
        c.tint = {1, 0, 0, 1};
        if (k == DrawCmd::Kind::Sprite) c.sprite = frame;
        if (k == DrawCmd::Kind::Text) c.text = "far";
        l.add(c);
      }
    DrawCmd turned;  // in range, but turned by an angle past any sum of whole turns
    turned.layer = eng::kUiLayer;
    turned.kind = DrawCmd::Kind::FillRect;
    turned.dest = {10, 10, 10, 10};
    turned.angle = 3e38f;
    turned.tint = {1, 0, 0, 1};
    l.add(turned);
    DrawCmd fill;
    fill.layer = eng::kUiLayer;
    fill.kind = DrawCmd::Kind::FillRect;
    fill.dest = {300, 300, 100, 100};
    fill.tint = {0, 1, 0, 1};
    l.add(fill);
  });
  auto p = shot();
  expectPixels(*p, {{"the sane fill", 350, 350, kGreen}, {"no far fill reached the screen", 100, 5, kBackground},
                    {"nor the turned one", 15, 15, kBackground}});
  EXPECT_GE(eng::render::stats().commandsCulled, far.size() * 3 + 1);
}

TEST_F(RenderHeadless, TextCacheRendersALabelOnceUntilItChanges) {
  std::string label = "Coins 120";
  Color tint{1, 1, 0, 1};
  addPass([&](eng::DrawList& l) {
    DrawCmd c;
    c.kind = DrawCmd::Kind::Text;
    c.layer = eng::kUiLayer;
    c.dest = {60, 100, 600, 120};
    c.text = label;
    c.fontSize = 64;
    c.tint = tint;
    c.outline = 4;
    c.outlineColor = {0, 0, 0, 1};
    l.add(c);
  });
  auto& st = eng::render::stats();
  auto p = shot("first");
  EXPECT_EQ(st.textRasterisations, 1u);
  EXPECT_GT(p->count({60, 100, 600, 120}, {255, 255, 0}), 500) << "the label's yellow glyphs";
  EXPECT_GT(p->count({60, 100, 600, 120}, {0, 0, 0}, 12), 500) << "its black outline";
  shot("again");
  EXPECT_EQ(st.textRasterisations, 1u);
  EXPECT_EQ(st.textCacheHits, 2u) << "the draw found it made ahead on both frames";
  tint = {1, 0, 0, 1};  // colour is applied when drawing
  EXPECT_GT(shot("red")->count({60, 100, 600, 120}, {255, 0, 0}), 500);
  EXPECT_EQ(st.textRasterisations, 1u);
  label = "Coins 121";
  shot("changed");
  EXPECT_EQ(st.textRasterisations, 2u);
}

// Many sizes in one frame (a tween, labels shrunk to fit) open many fonts; an outlined
// label holds two at once, and neither may be closed under it.
TEST_F(RenderHeadless, ManyOutlinedSizesInOneFrameAllDraw) {
  addPass([&](eng::DrawList& l) {
    for (int i = 0; i < 70; ++i) {
      DrawCmd c;
      c.kind = DrawCmd::Kind::Text;
      c.layer = eng::kUiLayer;
      c.dest = {float(10 * (i % 7)), float(15 * i), 700, 40};
      c.text = "Egg " + std::to_string(i);
      // Sizes run from 10 to 72.1 in steps of 0.9, so no two labels can share a font size.
      c.fontSize = 10 + 0.9f * float(i);
      c.outline = i == 0 ? 0 : 2;  // one plain label: the outlined ones' font pairs straddle any limit
      c.outlineColor = {0, 0, 0, 1};
      l.add(c);
    }
  });
  shot("sizes");
  shot("again");
  // The first frame accounts for one rasterisation per label and the second adds none, so all 70
  // labels must fit in the cache together.
  EXPECT_EQ(eng::render::stats().textRasterisations, 70u);
}

TEST_F(RenderHeadless, TextAlignsInsideItsBox) {
  // Without a font there would be no ink to measure, so the test stops with a hint on what to
  // install.
  ASSERT_FALSE(eng::render::fontFile().empty()) << "install fonts-quicksand or fonts-dejavu-core";
  const Rect box{100, 200, 500, 100};
  struct Case {
    eng::TextAlign align;
    float expectLeft, expectRight;  // where the ink starts and ends, -1: anywhere
  };
  Vec2 size = eng::render::measureText("Hello", 48);
  for (Case c : {Case{eng::TextAlign::Left, box.x, -1}, Case{eng::TextAlign::Right, -1, box.x + box.w},
                 Case{eng::TextAlign::Center, box.x + (box.w - size.x) / 2, box.x + (box.w + size.x) / 2}}) {
    // The pass of the previous case must go: its text would be drawn too, and it holds a reference
    // to a loop variable that no longer exists.
    e.subsystem<TestDraws>().passes.clear();
    addPass([&](eng::DrawList& l) {
      DrawCmd t;
      t.kind = DrawCmd::Kind::Text;
      t.dest = box;
      t.text = "Hello";
      t.fontSize = 48;
      t.align = c.align;
      l.add(t);
    });
    auto p = shot();
    // The bounds start inside out, so the first ink pixel sets all four. If right is still -1
    // afterwards, nothing was drawn.
    int left = 720, right = -1, top = 1080, bottom = -1;
    for (int y = 0; y < 1080; ++y)
      for (int x = 0; x < 720; ++x)
        if (near(p->at(x, y), {255, 255, 255}, 60)) {
          left = std::min(left, x), right = std::max(right, x);
          top = std::min(top, y), bottom = std::max(bottom, y);
        }
    SCOPED_TRACE(int(c.align));
    ASSERT_GE(right, 0) << "no text drawn";
    if (c.expectLeft >= 0) {
      // Glyphs have a little empty space at their sides, so the ink does not start exactly where
      // the measured box does.
      EXPECT_NEAR(left, c.expectLeft, 8);
    }
    if (c.expectRight >= 0) {
      EXPECT_NEAR(right, c.expectRight, 8);
    }
    // "Hello" has tall letters but none that reach below the baseline, so the middle of its ink is
    // a little off the middle of the line.
    EXPECT_NEAR((top + bottom) / 2.f, box.y + box.h / 2, 12) << "vertically centred";
  }
}

TEST(RenderTextLayout, LinesBreakAtNewlinesAndToFitTheWrapWidth) {
  // The height of one line is the unit for the checks below, which keeps them independent of the
  // font installed.
  float line = eng::render::measureText("Hello", 40).y;
  ASSERT_GT(line, 20);
  EXPECT_NEAR(eng::render::measureText("Hello\nWorld", 40).y, 2 * line, line * 0.4f);
  Vec2 wrapped = eng::render::measureText("Collect every egg in the machine to win a golden hat", 40, 300);
  EXPECT_LE(wrapped.x, 300);
  // At least two and a half line heights means three lines or more.
  EXPECT_GE(wrapped.y, 2.5f * line);
  Vec2 word = eng::render::measureText("Supercalifragilisticexpialidocious", 40, 120);
  EXPECT_LE(word.x, 120) << "a word wider than the line is cut";
  EXPECT_GT(word.y, 2 * line);
  EXPECT_EQ(eng::render::measureText("Wide enough", 40, 2000).y, line);
}

// A label that would spill out of its box at the asked size is drawn smaller, and only then.
TEST(RenderTextLayout, FitShrinksOnlyWhatSpillsOut) {
  ASSERT_FALSE(eng::render::fontFile().empty()) << "install fonts-quicksand or fonts-dejavu-core";
  struct Case {
    const char* text;
    float w, h;
    bool wrap, shrinks;
  } cases[] = {{"Play", 400, 100, false, false},
               {"Slots full — open an egg", 200, 60, false, true},
               {"Slots full — open an egg", 600, 60, false, false},
               {"Collect every egg in the machine to win a golden hat", 300, 120, true, true},
               {"Supercalifragilisticexpialidocious", 120, 200, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto fits = [&](float size) {
      // A wrap width of 0 measures the text without wrapping, so only its own newlines break it.
      Vec2 m = eng::render::measureText(c.text, size, c.wrap ? c.w : 0);
      return m.x <= c.w + 1 && m.y <= c.h + 1;
    };
    float size = eng::render::fitFontSize(c.text, 48, c.w, c.h, c.wrap);
    // Checked in both directions: a text that fits must keep the full 48, and one that spills must
    // come out smaller.
    EXPECT_EQ(size < 48, c.shrinks) << size;
    EXPECT_TRUE(fits(size)) << size;
    if (c.shrinks) {
      // If 15 percent more still fitted, the search would have stopped too early; this bounds how
      // far the result may fall below the largest size that fits.
      EXPECT_FALSE(fits(size * 1.15f)) << "not needlessly small: " << size;
    }
  }
}

// The reference fits inside the safe area; the game area is placed in the room left by the
// camera's anchor; the canvas's scale is the same on every shape.
TEST(RenderDisplay, GameAreaFitsTheSafeAreaWhereItsAnchorSays) {
  struct Case {
    const char* name;
    Vec2 screen;
    eng::Insets insets;
    Vec2 anchor;
    Rect viewport;
    float scale;
  };
  const Case cases[] = {
      {"the reference shape", {480, 720}, {}, {0.5f, 0.5f}, {0, 0, 480, 720}, 480.f / 720},
      {"a wide window", {1280, 720}, {}, {0.5f, 0.5f}, {400, 0, 480, 720}, 720.f / 1080},
      {"a tall phone, centred", {720, 1600}, {}, {0.5f, 0.5f}, {0, 260, 720, 1080}, 1},
      {"a tall phone, at the bottom", {720, 1600}, {}, {0.5f, 1}, {0, 520, 720, 1080}, 1},
      {"a notch and a home bar", {390, 844}, {0, 47, 0, 34}, {0.5f, 1}, {0, 225, 390, 585}, 390.f / 720},
      {"insets past the screen", {400, 600}, {0, 500, 0, 500}, {0.5f, 0.5f}, {0, 500, 0, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    eng::Display d;
    d.screenSize = c.screen;
    d.safeInsets = c.insets;
    d.worldAnchor = c.anchor;
    Rect v = d.viewport();
    EXPECT_NEAR(v.x, c.viewport.x, 0.01f);
    EXPECT_NEAR(v.y, c.viewport.y, 0.01f);
    EXPECT_NEAR(v.w, c.viewport.w, 0.01f);
    EXPECT_NEAR(v.h, c.viewport.h, 0.01f);
    EXPECT_NEAR(d.uiScale(), c.scale, 1e-4f);
  }
}

TEST_F(RenderHeadless, WideScreenIsFilledToItsEdges) {
  loadWorld();
  e.display().screenSize = {1280, 720};
  addPass([&](eng::DrawList& l) {
    DrawCmd c;
    c.kind = DrawCmd::Kind::FillRect;
    c.layer = eng::kUiLayer;
    c.dest = {0, 0, 1280, 60};
    c.tint = {0, 1, 0, 1};
    l.add(c);
  });
  auto p = shot("wide");
  ASSERT_EQ(p->w(), 1280);
  // 720 px tall game area: 66.7 px a unit, origin at (640, 360); no darker bars beside it.
  expectPixels(*p, {
      {"beside the game area", 100, 360, kBackground},
      {"beside it on the right", 1200, 360, kBackground},
      {"game area", 420, 600, kBackground},
      {"world sprite scaled into the area", 706, 227, kRed},
      {"ui reaches the screen's edge", 100, 30, kGreen},
      {"ui inside the area", 640, 30, kGreen},
  });
}

TEST_F(RenderHeadless, OrientationRequestsTurnTheScreen) {
  auto& d = e.display();
  d.orientation = eng::Display::Orientation::Landscape;
  // The request in orientation changes the screen size only when events are polled, so each step
  // polls before it looks.
  platform->pollEvents(e);
  EXPECT_EQ(d.screenSize, (Vec2{1080, 720}));
  auto p = shot("landscape");
  EXPECT_EQ(p->w(), 1080);
  EXPECT_EQ(p->h(), 720);
  platform->pollEvents(e);
  EXPECT_EQ(d.screenSize, (Vec2{1080, 720})) << "asking again changes nothing";
  d.orientation = eng::Display::Orientation::Portrait;
  platform->pollEvents(e);
  EXPECT_EQ(d.screenSize, (Vec2{720, 1080}));
  // No new request has been made since the last poll. The wide size must stand although it is not
  // portrait in shape: a window the player resized is not forced back.
  d.screenSize = {1280, 720};  // a player's wide window while the game stays portrait
  platform->pollEvents(e);
  EXPECT_EQ(d.screenSize, (Vec2{1280, 720}));
}

TEST_F(RenderHeadless, SpritesAreRasterisedOncePerSizeStep) {
  loadWorld();
  auto& st = eng::render::stats();
  shot("first");
  uint64_t first = st.spriteRasterisations;
  EXPECT_EQ(first, 6u) << "red, white, bar, halves and png once; red again at 2x";
  shot("second");
  EXPECT_EQ(st.spriteRasterisations, first);
  // Only a lower bound, as the total depends on how many renderers in the scene share a sprite.
  EXPECT_GE(st.spriteCacheHits, 8u);
  // 300 px is well beyond both sizes already held for the red square, so exactly one new raster is
  // needed.
  e.find("Red")->setLocalScale({3, 3});
  shot("bigger");
  EXPECT_EQ(st.spriteRasterisations, first + 1);
}

// A later start (a fresh renderer on the same raster folder) reads its SVGs back instead of
// rasterising them, and draws the very same pixels; a damaged file is rasterised again.
TEST_F(RenderHeadless, RasterisedSvgsAreReadBackOnTheNextStart) {
  loadWorld();
  std::string rasters = (dir / "rasters").string();
  auto& st = eng::render::stats();
  // Each call stands for a program start: the renderer and its textures are new, and only the
  // raster folder carries over. Drawing to a surface in memory allows exact comparison without a
  // PNG in between.
  auto draw = [&](std::vector<uint32_t>& pixels) {
    SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormat(0, 720, 1080, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surf);
    {
      eng::sdl::Renderer r(sdl);
      r.setRasterCacheDir(rasters);
      r.drawFrame(e);
      // SDL may queue drawing commands, so they are flushed before the pixels are read. The inner
      // block then ends the engine's renderer while the SDL renderer it draws with still exists.
      SDL_RenderFlush(sdl);
    }
    auto* px = static_cast<const uint32_t*>(surf->pixels);
    pixels.assign(px, px + size_t(surf->pitch / 4) * size_t(surf->h));
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surf);
  };
  struct Run {
    const char* what;
    std::function<void()> before;
    bool fromDisk;
  } runs[] = {
      {"the first start rasterises and keeps the files", [] {}, false},
      {"the next start reads them back", [] {}, true},
      {"damaged files are rasterised again",
       [&] {
         for (const auto& f : fs::directory_iterator(rasters)) fs::resize_file(f.path(), 20);
       },
       false},
  };
  std::vector<uint32_t> first, now;
  for (const Run& run : runs) {
    run.before();
    eng::render::resetStats();
    draw(now);
    // The first run, which rasterised everything, becomes the reference for the others.
    if (first.empty()) first = now;
    EXPECT_EQ(st.spriteDiskHits > 0, run.fromDisk) << run.what;
    // The five SVG rasters are the red square at two sizes, white, bar and halves.
    EXPECT_EQ(st.spriteRasterisations, run.fromDisk ? 1u : 1u + 5u) << run.what << " (the PNG is always decoded)";
    EXPECT_TRUE(now == first) << run.what << ": the pixels differ";
  }
  EXPECT_FALSE(fs::is_empty(rasters));
}

// Raster files written later (the browser's way): none while the frame that made them is
// drawn, all of them at the end of the next frame or when the cache goes first; a later
// start reads every one back and draws the same pixels as a start that rasterised.
TEST_F(RenderHeadless, RasterFilesWrittenLaterAreKeptWhole) {
  loadWorld();
  std::string rasters = (dir / "later").string();
  auto& st = eng::render::stats();
  auto files = [&](const std::string& rasters) {
    size_t n = 0;
    for (const auto& f : fs::directory_iterator(rasters)) n += f.path().extension() == ".raster";
    return n;
  };
  auto draw = [&](const std::string& rasters, bool later, int frames, std::vector<uint32_t>& pixels,
                  const std::function<void(int)>& after) {
    eng::sdl::setRasterWritesLater(later);
    SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormat(0, 720, 1080, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surf);
    {
      eng::sdl::Renderer r(sdl);
      eng::sdl::setRasterWritesLater(false);
      r.setRasterCacheDir(rasters);
      for (int i = 0; i < frames; ++i) {
        r.drawFrame(e);
        after(i);
      }
      SDL_RenderFlush(sdl);
    }
    auto* px = static_cast<const uint32_t*>(surf->pixels);
    pixels.assign(px, px + size_t(surf->pitch / 4) * size_t(surf->h));
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surf);
  };
  std::string other = (dir / "later-ended").string();
  std::vector<uint32_t> made, read;
  eng::render::resetStats();
  draw(rasters, true, 2, made, [&](int frame) {
    EXPECT_EQ(files(rasters), frame == 0 ? 0u : 5u) << "after frame " << frame;
  });
  EXPECT_EQ(st.spriteRasterisations, 6u);
  draw(other, true, 1, read, [&](int) { EXPECT_EQ(files(other), 0u); });
  EXPECT_EQ(files(other), 5u) << "written when the cache goes";
  eng::render::resetStats();
  draw(rasters, false, 1, read, [](int) {});
  EXPECT_EQ(st.spriteDiskHits, 5u);
  EXPECT_EQ(st.spriteRasterisations, 1u) << "only the PNG";
  EXPECT_TRUE(read == made) << "the pixels differ";
}

// The dim behind a popup skips what opaque copies drawn after it paint over: the picture is
// the same, pixel for pixel, as with the fill blended everywhere (as tiles too small to look
// for covers). Half-transparent, turned and clipped copies after it leave the dim under them.
TEST_F(RenderHeadless, DimBehindAPopupDrawsTheSameAsAWholeFill) {
  eng::Sprite square = eng::assets::sprite("square_red.svg");
  ASSERT_TRUE(square->valid);
  bool tiled = false;
  addPass([&](eng::DrawList& l) {
    DrawCmd dim;
    dim.layer = eng::kUiLayer;
    dim.kind = DrawCmd::Kind::FillRect;
    dim.tint = {0.1f, 0, 0.2f, 0.55f};
    if (tiled) {
      // 18 rows of 12 tiles cover 720x1080 exactly. They must not overlap, since a pixel dimmed
      // twice would be darker than under the single fill.
      for (int y = 0; y < 1080; y += 60)
        for (int x = 0; x < 720; x += 60) {
          dim.dest = {float(x), float(y), 60, 60};
          l.add(dim);
        }
    } else {
      dim.dest = {0, 0, 720, 1080};
      l.add(dim);
    }
    DrawCmd clip;
    clip.layer = eng::kUiLayer;
    DrawCmd s;
    s.layer = eng::kUiLayer;
    s.sprite = square;
    // The fractions put the edges between pixels, so the border pixels are only partly covered and
    // still need the dim beneath them.
    s.dest = {100.4f, 100.6f, 300, 300};  // opaque: the dim under it is skipped
    l.add(s);
    s.dest = {450, 100, 200, 200};
    s.tint = {1, 1, 1, 0.5f};  // half transparent
    l.add(s);
    // Tint, and later the angle, are set back so that each copy differs from the plain opaque one
    // in a single way.
    s.tint = eng::Color::white();
    s.dest = {100, 550, 200, 200};
    s.angle = 30;
    l.add(s);
    s.angle = 0;
    clip.kind = DrawCmd::Kind::ClipPush;
    clip.dest = {100, 850, 100, 100};
    l.add(clip);
    // The square spans about 300 px but only the 100x100 clip shows, so the dim has to remain
    // everywhere else under it.
    s.dest = {100.4f, 780.6f, 300, 300};  // cut to the clip
    l.add(s);
    clip.kind = DrawCmd::Kind::ClipPop;
    l.add(clip);
  });
  auto draw = [&](std::vector<uint32_t>& pixels) {
    SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormat(0, 720, 1080, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surf);
    {
      eng::sdl::Renderer r(sdl);
      for (int i = 0; i < 3; ++i) r.drawFrame(e);  // exact textures settle in
      SDL_RenderFlush(sdl);
    }
    auto* px = static_cast<const uint32_t*>(surf->pixels);
    pixels.assign(px, px + size_t(surf->pitch / 4) * size_t(surf->h));
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surf);
  };
  std::vector<uint32_t> skipping, reference;
  draw(skipping);
  tiled = true;
  draw(reference);
  ASSERT_EQ(skipping.size(), reference.size());
  size_t differ = 0;
  // Counting the differing pixels, rather than comparing the vectors, lets a failure tell a stray
  // edge from a wholly wrong picture.
  for (size_t i = 0; i < skipping.size(); ++i) differ += skipping[i] != reference[i];
  EXPECT_EQ(differ, 0u);
}

// A frame's new labels are fitted, laid out and rendered on jobs before drawing starts (with
// fonts of their own), and they draw exactly as labels made on this thread in the draw.
TEST_F(RenderHeadless, LabelsAreMadeAheadAndDrawAsTheDrawWouldMakeThem) {
  eng::DrawList list;
  auto label = [&](std::string text, Rect box, float size, float outline, bool fit, bool wrap, eng::TextAlign a) {
    DrawCmd c;
    c.kind = DrawCmd::Kind::Text;
    c.layer = eng::kUiLayer;
    c.text = std::move(text);
    c.dest = box;
    c.fontSize = size;
    c.outline = outline;
    c.outlineColor = {0, 0, 0, 1};
    c.tint = {1, 0.8f, 0.2f, 1};
    c.fit = fit;
    c.wrap = wrap;
    c.align = a;
    list.add(c);
  };
  using A = eng::TextAlign;
  label("Coins 120", {20, 20, 300, 60}, 48, 3, false, false, A::Center);
  label("Coins 120", {20, 20, 300, 60}, 48, 3, false, false, A::Center);  // the same label twice
  label("A name far too long for its box", {20, 100, 200, 40}, 40, 2, true, false, A::Left);
  label("Shrinks to fit, wrapped over lines", {20, 160, 180, 90}, 36, 0, true, true, A::Right);
  label("Fits", {400, 20, 100, 30}, 64, 2, true, false, A::Center);
  label("Fits", {400, 80, 100, 30}, 64, 2, true, false, A::Center);  // fitted to the same size
  label("Day 1", {400, 140, 200, 60}, 30, 0, false, false, A::Center);
  for (int i = 0; i < 9; ++i)
    label("Egg " + std::to_string(i), {20, 260 + 40 * float(i), 300, 36}, 20 + 2 * float(i), i % 2, i % 3 == 0, false, A::Left);
  list.sort();
  Vec2 screen{720, 1080};
  auto draw = [&](bool ahead, std::vector<uint32_t>& pixels) {
    SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormat(0, 720, 1080, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surf);
    {
      eng::sdl::Renderer r(sdl);
      if (ahead) {
        r.drawList(list, screen);
      } else {
        std::vector<eng::sdl::Blit> blits;
        for (const DrawCmd& c : list.commands()) r.resolve(c, blits);
        eng::sdl::execute(sdl, blits);
      }
      SDL_RenderFlush(sdl);
    }
    auto* px = static_cast<const uint32_t*>(surf->pixels);
    pixels.assign(px, px + size_t(surf->pitch / 4) * size_t(surf->h));
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surf);
  };
  auto& st = eng::render::stats();
  std::vector<uint32_t> ahead, inDraw;
  draw(true, ahead);
  EXPECT_EQ(st.textRasterisations, 14u) << "each label once";
  EXPECT_EQ(st.textRasterisedInDraw, 0u) << "none left to the draw";
  // The fitted sizes the jobs found are the ones this thread finds.
  for (const DrawCmd& c : list.commands()) {
    if (!c.fit) continue;
    EXPECT_EQ(eng::render::fitFontSize(c.text, c.fontSize, c.dest.w, c.dest.h, c.wrap),
              eng::sdl::measureFitSize(c.text, c.fontSize, c.dest.w, c.dest.h, c.wrap, 0))
        << c.text;
  }
  eng::render::resetStats();
  draw(false, inDraw);
  EXPECT_EQ(st.textRasterisedInDraw, 14u);
  ASSERT_EQ(ahead.size(), inDraw.size());
  size_t differ = 0;
  for (size_t i = 0; i < ahead.size(); ++i) differ += ahead[i] != inDraw[i];
  EXPECT_EQ(differ, 0u);
  EXPECT_GT(std::count_if(ahead.begin(), ahead.end(), [](uint32_t p) { return (p & 0xffffff) != 0; }), 5000)
      << "the labels were drawn";
}

// The cache straight on a software renderer, over the render test's assets.
class RenderSpriteCache : public ::testing::Test {
 protected:
  void SetUp() override {
    e.setAssetRoot(std::string(CLAWHATCH_TEST_DATA) + "/render");
    eng::assets::clearCache();
    surf = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    r = surf ? SDL_CreateSoftwareRenderer(surf) : nullptr;
    ASSERT_TRUE(r);
  }
  void TearDown() override {
    if (r) SDL_DestroyRenderer(r);
    if (surf) SDL_FreeSurface(surf);
    eng::assets::clearCache();
  }
  eng::Engine e;
  SDL_Surface* surf = nullptr;
  SDL_Renderer* r = nullptr;
};

// Sizes and reuse per step.
TEST_F(RenderSpriteCache, TexturesAreNeverSmallerThanDrawnNorMoreThanAStepLarger) {
  eng::sdl::SpriteCache cache(r);
  eng::Sprite disc = eng::assets::sprite("disc.svg");  // 100x100
  for (float scale : {0.3f, 1.f, 1.05f, 1.5f, 2.f, 3.7f, 10.8f}) {
    const eng::sdl::SpriteTexture* t = cache.get(*disc, scale, e.assetRoot());
    ASSERT_TRUE(t) << scale;
    EXPECT_GE(t->w, int(std::floor(100 * scale))) << scale;
    EXPECT_LE(t->w, int(std::ceil(100 * scale * 1.12f)) + 1) << scale;
  }
  EXPECT_LE(cache.get(*disc, 100, e.assetRoot())->w, 4096) << "huge sizes are capped";
  eng::render::resetStats();
  cache.get(*disc, 1.05f, e.assetRoot());
  cache.get(*disc, 1.1f, e.assetRoot());  // the same step
  EXPECT_EQ(eng::render::stats().spriteRasterisations, 0u);
  EXPECT_EQ(eng::render::stats().spriteCacheHits, 2u);
}

// What a frame draws is made by prefetch, also for a picture the rasteriser makes smaller
// than the exact size asked (it keeps its proportions): the draw falls back to the step,
// which must be there too, not rasterised in the middle of drawing.
TEST_F(RenderSpriteCache, PrefetchMakesTheStepOfAnExactSizeThatCameOutSmaller) {
  eng::sdl::SpriteCache cache(r);
  eng::Sprite bar = eng::assets::sprite("bar_green.svg");  // 200x50, drawn squashed to 60x60
  eng::Sprite disc = eng::assets::sprite("disc.svg");
  eng::sdl::ExactSize square{60, 60}, round{50, 50};
  std::vector<eng::sdl::SpriteCache::Want> wants{{bar.get(), 1.2f, square}, {disc.get(), 0.5f, round}};
  cache.prefetch(wants, e.assetRoot());
  eng::render::resetStats();
  const eng::sdl::SpriteTexture* exact = cache.exact(*bar, square, e.assetRoot());
  ASSERT_TRUE(exact);
  EXPECT_NE(exact->h, 60) << "the bar keeps its proportions";
  EXPECT_TRUE(cache.get(*bar, 1.2f, e.assetRoot()));
  EXPECT_TRUE(cache.exact(*disc, round, e.assetRoot()));
  EXPECT_EQ(eng::render::stats().spriteRasterisations, 0u) << "the draw found everything made";
  cache.endFrame();
  cache.prefetch(wants, e.assetRoot());
  EXPECT_EQ(eng::render::stats().spriteRasterisations, 0u) << "nothing is made twice";
}

// Every bounded cache of a long session, filled past its limit: what it holds comes back
// within the limit, what it let go is counted, and the counts the game reports say so.
struct Caches {
  eng::Engine& e;
  SDL_Renderer* r;
  const fs::path& dir;
};

struct Case {
  const char* name;
  eng::render::Held eng::render::Caches::*held;
  std::function<void(Caches&)> fill;
  uint64_t limit;  // what the cache says its limit is
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

eng::DrawCmd label(const std::string& text) {
  eng::DrawCmd c;
  c.kind = eng::DrawCmd::Kind::Text;
  c.text = text;
  c.fontSize = 20;
  c.dest = {0, 0, 400, 40};
  return c;
}

const Case kCases[] = {
    {"FittedTexts", &eng::render::Caches::fittedTexts,
     [](Caches&) {
       for (int i = 0; i < 4096 + 300; ++i) eng::render::fitFontSize("label " + std::to_string(i), 40, 2000, 200, false);
     },
     4096},
    // One frame may draw more labels than the limit; the next lets go of what it did not draw.
    {"Labels", &eng::render::Caches::labels,
     [](Caches& c) {
       eng::sdl::TextCache cache(c.r);
       for (int i = 0; i < 1024 + 100; ++i) ASSERT_TRUE(cache.get(label("coins " + std::to_string(i))));
       cache.endFrame();
       cache.get(label("coins 1"));
       cache.endFrame();
     },
     1024},
    {"Fonts", &eng::render::Caches::fonts,
     [](Caches&) {
       for (int px = 8; px < 8 + 60; ++px) ASSERT_TRUE(eng::sdl::font(px));
       eng::sdl::trimFonts();
     },
     48},
    // Textures not drawn for a few seconds go, whatever the budget.
    {"SpriteTexels", &eng::render::Caches::spriteTexels,
     [](Caches& c) {
       eng::sdl::SpriteCache cache(c.r);
       eng::Sprite disc = eng::assets::sprite("disc.svg");
       for (float scale : {1.f, 2.f, 3.f}) ASSERT_TRUE(cache.get(*disc, scale, c.e.assetRoot()));
       for (int i = 0; i < 400; ++i) cache.endFrame();
       EXPECT_EQ(eng::render::caches().spriteTexels.now, 0u);
     },
     64u << 20},
    // Exact sizes past their budget of 16M texels: the least recently drawn go.
    {"ExactTexels", &eng::render::Caches::exactTexels,
     [](Caches& c) {
       eng::sdl::SpriteCache cache(c.r);
       eng::Sprite disc = eng::assets::sprite("disc.svg");
       for (int i = 0; i < 20; ++i) {
         eng::sdl::ExactSize k{1000 + i, 1000 + i};
         cache.exact(*disc, k, c.e.assetRoot());  // a new size is made once asked for on two frames running
         cache.endFrame();
         ASSERT_TRUE(cache.exact(*disc, k, c.e.assetRoot())) << i;
         cache.endFrame();
       }
     },
     16u << 20},
    // A raster folder over its budget is trimmed to half of it when a cache takes it.
    {"RasterBytes", &eng::render::Caches::rasterBytes,
     [](Caches& c) {
       fs::path rasters = c.dir / "rasters";
       fs::create_directories(rasters);
       for (int i = 0; i < 140; ++i) {
         fs::path f = rasters / ("old-" + std::to_string(i) + ".raster");
         std::ofstream(f).put('x');
         fs::resize_file(f, 1u << 20);  // sparse: a megabyte on paper
       }
       eng::sdl::SpriteCache cache(c.r);
       cache.setDiskDir(rasters.string());
       EXPECT_LE(eng::render::caches().rasterBytes.now, 64u << 20);
     },
     128u << 20},
    {"SoundEvents", &eng::render::Caches::soundEvents,
     [](Caches&) {
       eng::RecordingBackend rec([] { return 0.0; });
       auto clip = std::make_shared<eng::AudioClipAsset>();
       clip->name = "beep";
       clip->length = 0;
       for (size_t i = 0; i < eng::RecordingBackend::kMaxEvents * 2 + 5; ++i) {
         eng::PlayRequest p;
         p.clip = clip;
         p.oneShot = true;
         rec.play(p);
         rec.update();
       }
     },
     eng::RecordingBackend::kMaxEvents},
};

class CacheLimits : public RenderSpriteCache, public ::testing::WithParamInterface<Case> {
 protected:
  testing_support::TempDir tmp{"clawhatch-caches"};
};

TEST_P(CacheLimits, FilledPastItsLimitItHoldsAndCounts) {
  const Case& c = GetParam();
  Caches at{e, r, tmp.path()};
  c.fill(at);
  if (HasFatalFailure()) return;
  const eng::render::Held& h = eng::render::caches().*c.held;
  EXPECT_EQ(h.limit, c.limit);
  EXPECT_LE(h.now, h.limit) << "held now";
  EXPECT_GT(h.most, 0u) << "it was filled";
  EXPECT_GT(h.letGo, 0u) << "what it let go is counted";
}

INSTANTIATE_TEST_SUITE_P(Each, CacheLimits, ::testing::ValuesIn(kCases), testing_support::ByName());

}  // namespace
