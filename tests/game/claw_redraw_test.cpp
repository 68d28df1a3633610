// An output that keeps its pixels between frames (the browser's canvas) gets only what changed
// redrawn: the real claw scene at rest, steered, in a drop and under a popup comes out pixel
// for pixel as a whole redraw of every frame leaves it.
#include <SDL.h>

#include <cstdlib>
#include <memory>

#include "claw_fixture.h"
#include "engine/sdl/renderer.h"

namespace claw_test {
namespace {

bool haveDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

// A target texture of the window's renderer, which keeps its pixels as the canvas does.
struct Output {
  SDL_Renderer* sdl;
  SDL_Texture* target = nullptr;
  std::unique_ptr<eng::sdl::Renderer> draw;
  std::vector<uint32_t> pixels;
  int w, h;

  Output(SDL_Renderer* r, int w, int h, bool kept) : sdl(r), w(w), h(h) {
    target = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!target) return;
    draw = std::make_unique<eng::sdl::Renderer>(r);
    draw->setRasterCacheDir("");
    draw->setKeptOutput(kept);
  }
  ~Output() {
    draw.reset();
    if (target) SDL_DestroyTexture(target);
  }
  void frame(eng::Engine& e) {
    SDL_SetRenderTarget(sdl, target);
    draw->drawFrame(e);
    pixels.resize(size_t(w) * h);
    SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4);
    SDL_SetRenderTarget(sdl, nullptr);
  }
};

class ClawRedraw : public ClawScene {
 public:
  SDL_Window* window = nullptr;
  SDL_Renderer* sdl = nullptr;
  std::unique_ptr<Output> kept, whole;
  int frames = 0;

  void TearDown() override {
    kept.reset();
    whole.reset();
    if (sdl) SDL_DestroyRenderer(sdl);
    if (window) SDL_DestroyWindow(window);
  }
  void open() {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window = SDL_CreateWindow("redraw", 0, 0, 64, 64, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    sdl = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE) : nullptr;
    ASSERT_TRUE(sdl) << SDL_GetError();
    int w = int(e.display().screenSize.x), h = int(e.display().screenSize.y);
    kept = std::make_unique<Output>(sdl, w, h, true);
    whole = std::make_unique<Output>(sdl, w, h, false);
    ASSERT_TRUE(kept->draw && whole->draw) << SDL_GetError();
    ASSERT_TRUE(kept->draw->keptOutput());
  }
  // A frame of the game, drawn on both; the first pixel that differs, if any.
  void step(const char* when) {
    e.frame(1 / 60.f);
    ++frames;
    kept->frame(e);
    whole->frame(e);
    for (size_t i = 0; i < kept->pixels.size(); ++i)
      if (kept->pixels[i] != whole->pixels[i])
        FAIL() << when << ", frame " << frames << ": pixel (" << i % kept->w << ", " << i / kept->w << ") is "
               << std::hex << kept->pixels[i] << ", a whole redraw gives " << whole->pixels[i];
  }
  void steps(const char* when, int n) {
    for (int i = 0; i < n && !HasFatalFailure(); ++i) step(when);
  }
};

TEST_F(ClawRedraw, ChangedPartsOnlyLookLikeWholeFrames) {
  if (!haveDisplay()) GTEST_SKIP() << "no display: run under xvfb-run";
  load();
  open();
  steps("eggs falling in", 150);
  // Steer: the handle leans and the claw slides.
  eng::Vec2 grip = handlePoint();
  e.input().push({eng::InputEvent::Down, screenOf(grip)});
  steps("handle pressed", 1);
  e.input().push({eng::InputEvent::Move, screenOf({find("Handle").position().x + 1.5f, grip.y})});
  steps("steering", 40);
  e.input().push({eng::InputEvent::Up, e.input().pointerPosition()});
  steps("handle let go", 30);
  // The drop, the grab and the way back.
  auto p = e.screenPointOf(button("DownMovement").go());
  ASSERT_TRUE(p);
  e.input().push({eng::InputEvent::Down, *p});
  steps("drop pressed", 1);
  e.input().push({eng::InputEvent::Up, *p});
  steps("the drop", 360);
  // A popup over the scene: the dim behind it, then closed again.
  p = e.screenPointOf(button("MenuButton").go());
  ASSERT_TRUE(p);
  e.input().push({eng::InputEvent::Down, *p});
  steps("menu pressed", 1);
  e.input().push({eng::InputEvent::Up, *p});
  steps("the menu popup", 60);
  e.input().push({eng::InputEvent::Back, {}});
  steps("the popup closed", 60);

  // A still frame redraws nothing: a pixel nothing covers stays as it was left.
  steps("at rest", 120);
  SDL_SetRenderTarget(sdl, kept->target);
  SDL_Rect corner{0, 0, 4, 4};
  SDL_SetRenderDrawColor(sdl, 0, 255, 0, 255);
  SDL_RenderFillRect(sdl, &corner);
  SDL_SetRenderTarget(sdl, nullptr);
  e.frame(1 / 60.f);
  kept->frame(e);
  EXPECT_EQ(kept->pixels[0], 0xff00ff00u) << "the kept output was redrawn where nothing changed";
}

}  // namespace
}  // namespace claw_test
