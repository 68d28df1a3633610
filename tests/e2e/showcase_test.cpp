// The widget showcase scene, run headless by the game binary: screenshot pixels of every
// widget family, and scripted clicks and drags through the real input path.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace {
namespace fs = std::filesystem;

struct Outcome {
  int status;
  std::string out;
};

struct Rgb {
  int r, g, b;
  int spread() const { return std::max({r, g, b}) - std::min({r, g, b}); }
  int sum() const { return r + g + b; }
  bool near(Rgb o, int tol) const {
    return std::abs(r - o.r) <= tol && std::abs(g - o.g) <= tol && std::abs(b - o.b) <= tol;
  }
};

std::ostream& operator<<(std::ostream& os, Rgb c) {
  return os << "rgb(" << c.r << ", " << c.g << ", " << c.b << ")";
}

constexpr Rgb kCream{0xff, 0xf6, 0xec};       // panel body
constexpr Rgb kBackground{0x1e, 0x0c, 0x3a};  // camera clear colour

class Shot {
 public:
  explicit Shot(const std::string& path) {
    if (SDL_Surface* raw = IMG_Load(path.c_str())) {
      s_ = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
      SDL_FreeSurface(raw);
    }
  }
  ~Shot() {
    if (s_) SDL_FreeSurface(s_);
  }
  Shot(const Shot&) = delete;
  Shot& operator=(const Shot&) = delete;
  bool ok() const { return s_ != nullptr; }
  int w() const { return s_->w; }
  int h() const { return s_->h; }
  Rgb at(int x, int y) const {
    const Uint8* p = static_cast<const Uint8*>(s_->pixels) + y * s_->pitch + x * 4;
    return {p[0], p[1], p[2]};
  }
  // Pixels in [x0, x1) x [y0, y1) that pass the test.
  template <class F>
  int count(int x0, int y0, int x1, int y1, F test) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += test(at(x, y)) ? 1 : 0;
    return n;
  }

 private:
  SDL_Surface* s_ = nullptr;
};

const nlohmann::json* findObject(const nlohmann::json& list, const std::string& path) {
  for (const auto& o : list) {
    if (o.value("path", "") == path) return &o;
    if (o.contains("children"))
      if (const auto* hit = findObject(o["children"], path)) return hit;
  }
  return nullptr;
}

const nlohmann::json* findComponent(const nlohmann::json& dump, const std::string& path, const std::string& type) {
  for (const auto& scene : dump["scenes"])
    if (const auto* o = findObject(scene["objects"], path))
      for (const auto& c : (*o)["components"])
        if (c.value("type", "") == type) return &c;
  return nullptr;
}

class Showcase : public ::testing::Test {
 protected:
  Outcome play(const std::string& script) {
    fs::path s = dir / "script.txt";
    std::ofstream(s) << script;
    testing_support::RunOptions o;
    o.mergeStderr = true;
    testing_support::RunResult r = testing_support::runGame(
        {"--headless", "--data-dir", dir.string(), "--script", s.string()}, std::string(CLAWHATCH_TEST_DATA) + "/showcase", o);
    EXPECT_FALSE(r.timedOut);
    return {r.status, r.out};
  }
  std::string file(const char* name) const { return (dir / name).string(); }

  testing_support::TempDir tmp{"clawhatch-showcase"};
  const fs::path& dir = tmp.path();
};

TEST_F(Showcase, EveryWidgetDraws) {
  Outcome r = play("1.0 shot " + file("shot.png") + "\n1.2 quit\n");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out.find("not found"), std::string::npos) << r.out;
  Shot shot(file("shot.png"));
  ASSERT_TRUE(shot.ok()) << IMG_GetError();
  ASSERT_EQ(shot.w(), 720);
  ASSERT_EQ(shot.h(), 1080);

  // World: the camera's clear colour and the sky-blue egg on the floor strip.
  EXPECT_TRUE(shot.at(20, 20).near(kBackground, 6)) << shot.at(20, 20);
  Rgb egg = shot.at(106, 123);
  EXPECT_GT(egg.b - egg.r, 60) << egg;

  // The 9-sliced panel's cream body, between widgets and near its left border.
  for (auto [x, y] : {std::pair{360, 775}, {50, 480}, {672, 640}})
    EXPECT_TRUE(shot.at(x, y).near(kCream, 12)) << x << "," << y << " " << shot.at(x, y);

  // Title: white glyphs with a dark outline on the pink header.
  int white = shot.count(170, 230, 550, 290, [](Rgb c) { return c.sum() > 720; });
  int outline = shot.count(170, 230, 550, 290, [](Rgb c) { return c.sum() < 200; });
  EXPECT_GT(white, 1500);
  EXPECT_GT(outline, 800);

  // Buttons, left of their labels: the normal one green, the non-interactable one swapped to
  // grey, the one with input switched off still its own orange.
  Rgb normal = shot.at(72, 365), locked = shot.at(282, 365), idle = shot.at(492, 365);
  EXPECT_GT(normal.g - std::max(normal.r, normal.b), 60) << normal;
  EXPECT_LT(locked.spread(), 40) << locked;
  EXPECT_GT(locked.sum(), 360) << locked;
  EXPECT_GT(idle.r - idle.b, 150) << idle;

  // Filled bar at 0.6: pink fill, dark empty track after it.
  Rgb filled = shot.at(380, 458), empty = shot.at(600, 458);
  EXPECT_GT(filled.r, 200) << filled;
  EXPECT_GT(filled.r - filled.g, 80) << filled;
  EXPECT_LT(empty.sum(), 200) << empty;

  // Grid: every cell holds a card with a creature (colour or outline ink in its middle).
  for (int i = 0; i < 6; ++i) {
    int x = 60 + (i % 3) * 109 + 50, y = 510 + (i / 3) * 130 + 60;
    int picture = shot.count(x - 20, y - 20, x + 20, y + 20, [](Rgb c) { return c.spread() > 60 || c.sum() < 250; });
    EXPECT_GT(picture, 80) << "card " << i;
  }

  // Scroll list: the first row's text shows inside the viewport; rows past the viewport are
  // cut, so the cream gap under the slider holds no row text or icon.
  EXPECT_GT(shot.count(466, 530, 560, 566, [](Rgb c) { return c.sum() < 250; }), 60);
  EXPECT_EQ(shot.count(410, 838, 480, 864, [](Rgb c) { return !c.near(kCream, 20); }), 0);

  // Slider at 0.7: fill left of the knob, dark track right of it, knob at 236 + 0.7 * 400.
  EXPECT_GT(shot.at(400, 818).r - shot.at(400, 818).g, 80) << shot.at(400, 818);
  EXPECT_LT(shot.at(600, 818).sum(), 200) << shot.at(600, 818);
  EXPECT_GT(shot.count(506, 790, 526, 800, [](Rgb c) { return c.sum() > 700; }), 40);

  // Aligned texts: ink only at their own side of each line.
  auto ink = [](Rgb c) { return c.sum() < 300; };
  EXPECT_GT(shot.count(84, 890, 250, 916, ink), 100);   // left
  EXPECT_EQ(shot.count(450, 890, 640, 916, ink), 0);
  EXPECT_GT(shot.count(300, 932, 420, 958, ink), 100);  // centre
  EXPECT_EQ(shot.count(84, 932, 250, 958, ink), 0);
  EXPECT_GT(shot.count(458, 974, 636, 1000, ink), 100);  // right
  EXPECT_EQ(shot.count(84, 974, 250, 1000, ink), 0);
}

TEST_F(Showcase, ClicksReachOnlyTheLiveButtonAndTheSliderDrags) {
  Outcome r = play("0.5 click Canvas/Panel/Buttons/Play\n"
                   "0.6 click Canvas/Panel/Buttons/Locked\n"
                   "0.7 click Canvas/Panel/Buttons/Idle\n"
                   "0.8 drag 516 818 300 818 0.2\n"
                   "1.2 shot " + file("shot.png") + "\n"
                   "1.2 dump " + file("dump.json") + "\n"
                   "1.3 quit\n");
  ASSERT_EQ(r.status, 0) << r.out;
  std::ifstream in(file("dump.json"));
  nlohmann::json dump = nlohmann::json::parse(in, nullptr, false);
  ASSERT_FALSE(dump.is_discarded());
  const auto* caption = findComponent(dump, "Canvas/Panel/Progress/Caption", "Text");
  const auto* fill = findComponent(dump, "Canvas/Panel/Progress/Fill", "Image");
  const auto* slider = findComponent(dump, "Canvas/Panel/Volume/Slider", "Slider");
  ASSERT_TRUE(caption && fill && slider);
  // Play ran its bindings; the later clicks on the locked and input-off buttons did nothing.
  EXPECT_EQ((*caption)["text"], "Hatched 100%");
  EXPECT_FLOAT_EQ((*fill)["fillAmount"].get<float>(), 1.f);
  // Dragged from the knob to x 300 of the 236..636 track.
  EXPECT_NEAR((*slider)["value"].get<float>(), (300 - 236) / 400.f, 0.02f);

  Shot shot(file("shot.png"));
  ASSERT_TRUE(shot.ok()) << IMG_GetError();
  Rgb bar = shot.at(600, 458);
  EXPECT_GT(bar.r - bar.g, 80) << "the bar's end is filled now: " << bar;
  EXPECT_LT(shot.at(400, 818).sum(), 200) << "track right of the moved knob: " << shot.at(400, 818);
}

TEST_F(Showcase, ClickOnAHiddenObjectFails) {
  Outcome r = play("0.5 click Canvas/Panel/Toast\n2 quit\n");
  EXPECT_EQ(r.status, 3) << r.out;
  EXPECT_NE(r.out.find("\"Canvas/Panel/Toast\" is hidden"), std::string::npos) << r.out;
}

}  // namespace
