// Every bounded cache of a long session, filled past its limit: what it holds comes back
// within the limit, what it let go is counted, and the counts the game reports say so.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engine/assets.h"
#include "engine/audio/recording_backend.h"
#include "engine/engine.h"
#include "engine/render/draw.h"
#include "engine/render/render_stats.h"
#include "engine/render/text.h"
#include "engine/sdl/fonts.h"
#include "engine/sdl/sprite_cache.h"
#include "engine/sdl/text_cache.h"
#include "support/print.h"
#include "support/temp_dir.h"

namespace {
namespace fs = std::filesystem;
using eng::render::Held;

// The caches straight on a software renderer, over the render test's assets.
struct Caches {
  eng::Engine& e;
  SDL_Renderer* r;
  const fs::path& dir;
};

struct Case {
  const char* name;
  Held eng::render::Caches::*held;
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

class CacheLimits : public ::testing::TestWithParam<Case> {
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
  testing_support::TempDir tmp{"clawhatch-caches"};
};

TEST_P(CacheLimits, FilledPastItsLimitItHoldsAndCounts) {
  const Case& c = GetParam();
  Caches at{e, r, tmp.path()};
  c.fill(at);
  if (HasFatalFailure()) return;
  const Held& h = eng::render::caches().*c.held;
  EXPECT_EQ(h.limit, c.limit);
  EXPECT_LE(h.now, h.limit) << "held now";
  EXPECT_GT(h.most, 0u) << "it was filled";
  EXPECT_GT(h.letGo, 0u) << "what it let go is counted";
}

INSTANTIATE_TEST_SUITE_P(Each, CacheLimits, ::testing::ValuesIn(kCases), testing_support::ByName());

}  // namespace
