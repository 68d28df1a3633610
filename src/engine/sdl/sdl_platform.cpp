// The SDL platform: a resizable high-DPI window drawn in output pixels, or (headless) a
// software renderer on a surface used only for screenshots. eng::sdl::install() hands it to
// the engine core as the platform factory.
#include <SDL.h>
#include <SDL_image.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <optional>

#include "engine/engine.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/pointer_router.h"
#include "engine/sdl/install.h"
#include "engine/sdl/reachability.h"
#include "engine/sdl/url_opener.h"
#include "engine/sdl/renderer.h"

namespace eng::sdl {
namespace {

constexpr int kMaxSurfaceSide = 8192;

#ifndef __EMSCRIPTEN__
constexpr int kIconSide = 128;

// The window's icon from a picture file; a missing or bad file costs only the icon (an info
// line: the game plays on as before).
void setIcon(SDL_Window* window, const std::string& file) {
  std::string bytes, why;
  if (file.empty() || !readFile(file, bytes, &why, kMaxSpriteFileBytes)) {
    if (!file.empty()) log::info("the window has no icon: " + file + " " + why);
    return;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
  SDL_Surface* icon = nullptr;
  if (rw) {
    bool svg = file.ends_with(".svg");
    icon = svg ? IMG_LoadSizedSVG_RW(rw, kIconSide, kIconSide) : IMG_Load_RW(rw, 0);
    SDL_RWclose(rw);
  }
  if (!icon) {
    log::info("the window has no icon: " + file + " cannot be decoded: " + IMG_GetError());
    return;
  }
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}
#endif

std::optional<Key> keyOf(SDL_Scancode sc) {
  switch (sc) {
    case SDL_SCANCODE_LEFT: return Key::Left;
    case SDL_SCANCODE_RIGHT: return Key::Right;
    case SDL_SCANCODE_DOWN: return Key::Down;
    case SDL_SCANCODE_SPACE: return Key::Space;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: return Key::Enter;
    case SDL_SCANCODE_TAB: return Key::Tab;
    default: return std::nullopt;
  }
}

class SdlPlatform final : public Platform {
 public:
  explicit SdlPlatform(bool headless) : headless_(headless) {}
  ~SdlPlatform() override { close(); }

  bool open(Engine& e, const PlatformConfig& config) override;
  void pollEvents(Engine& e) override;
  void present(Engine& e) override;
  void pace() override;
  void close() override;
  double seconds() override {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
  }
  bool screenshot(Engine& e, const std::string& path, std::string* why) override;
  void vibrate(const std::vector<int>& pattern) override;
  void setScreenEdges(Insets points, bool handheld) override {
    edges_ = points;
    handheld_ = handheld;
  }

 private:
  void applyScreen(Engine& e);
  bool openWindow(Engine& e, const PlatformConfig& config);
  bool ensureSurface(Vec2 size);
  void handle(Engine& e, const SDL_Event& ev);
  void handleWindow(Engine& e, const SDL_WindowEvent& w);
  void applyOrientation(Engine& e);
  void setPaused(Engine& e, bool paused);
  void keepOutput();
  Vec2 outputSize() const;
  Vec2 toPixels(float x, float y) const;

  bool headless_;
  bool videoStarted_ = false;
  bool opened_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<Renderer> draw_;
  SDL_Surface* surface_ = nullptr;  // headless: what screenshots are drawn on
  SDL_Renderer* soft_ = nullptr;
  std::unique_ptr<Renderer> softDraw_;
  std::optional<Display::Orientation> applied_;
  PointerRouter pointer_;  // the mouse or the first finger down is the game's pointer
  bool vsync_ = false;
  double lastPaced_ = 0;
  Insets edges_;           // window points, from the host
  bool handheld_ = false;
};

// The output's size, and the host's insets in output pixels.
void SdlPlatform::applyScreen(Engine& e) {
  Display& d = e.display();
  d.screenSize = outputSize();
  d.handheld = handheld_;
  Vec2 k = toPixels(1, 1);
  d.safeInsets = {edges_.left * k.x, edges_.top * k.y, edges_.right * k.x, edges_.bottom * k.y};
}

bool SdlPlatform::open(Engine& e, const PlatformConfig& config) {
  if (!opened_) {
    applied_ = e.display().orientation;
    if (!headless_ && !openWindow(e, config)) return false;
    opened_ = true;
  } else if (window_) {
    // Another engine on the open window (a new run): the window turns to its orientation
    // at the next poll, as for any request.
    applyScreen(e);
  }
  attach(e);
  return true;
}

bool SdlPlatform::openWindow(Engine& e, const PlatformConfig& config) {
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // fingers arrive once, as fingers
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    log::error(std::string("the window cannot be opened: ") + SDL_GetError());
    return false;
  }
  videoStarted_ = true;
  // The sound device opens on its own thread while the window and its renderer are made.
  if (config.audio) startAudioOpen();
  // No game-controller subsystem: nothing reads controllers, and starting it costs the first
  // frame about 2 ms. Whatever adds controller input starts it there, on first use.
  int w = config.width, h = config.height;
  // Open in the shape the current orientation asks for.
  if ((w > h) != (e.display().orientation == Display::Orientation::Landscape)) std::swap(w, h);
#ifdef __EMSCRIPTEN__
  // The page's canvas keeps its drawing buffer between frames, so a frame redraws only what
  // changed (a still frame draws nothing, and the browser shows the last one).
  EM_ASM({
    const canvas = Module.canvas;
    if (!canvas || canvas.clawhatchKeeps) return;
    const get = canvas.getContext.bind(canvas);
    canvas.getContext = (kind, attrs) =>
      get(kind, /^(webgl|experimental-webgl|webgl2)$/.test(kind) ? Object.assign({}, attrs, {preserveDrawingBuffer: true}) : attrs);
    canvas.clawhatchKeeps = true;
  });
#endif
  window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
#ifndef __EMSCRIPTEN__
  if (window_) setIcon(window_, config.icon);  // a page has no window icon
#endif
  if (window_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (window_ && !renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    log::error(std::string("the window cannot be opened: ") + SDL_GetError());
    close();
    return false;
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer_, &info);
  vsync_ = info.flags & SDL_RENDERER_PRESENTVSYNC;
  log::info(std::string("window renderer: ") + (info.name ? info.name : "?"));
  draw_ = std::make_unique<Renderer>(renderer_);
  keepOutput();
  applyScreen(e);
  return true;
}

// The window renderer draws changes only where its output keeps its pixels between presents
// (the browser's canvas, made so in openWindow); a desktop window's back buffer does not.
void SdlPlatform::keepOutput() {
#ifdef __EMSCRIPTEN__
  int kept = EM_ASM_INT({
    const gl = Module.ctx;
    const a = gl && gl.getContextAttributes && gl.getContextAttributes();
    return a && a.preserveDrawingBuffer ? 1 : 0;
  });
  if (draw_) draw_->setKeptOutput(kept != 0);
#endif
}

void SdlPlatform::close() {
  finishAudioOpen();  // the device's open is done before anything of SDL's changes under it
  softDraw_.reset();  // textures go before their renderers
  if (soft_) SDL_DestroyRenderer(soft_);
  if (surface_) SDL_FreeSurface(surface_);
  soft_ = nullptr;
  surface_ = nullptr;
  draw_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  renderer_ = nullptr;
  window_ = nullptr;
  if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  videoStarted_ = false;
  opened_ = false;
  detach();
}

Vec2 SdlPlatform::outputSize() const {
  int w = 0, h = 0;
  if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
  return {float(w), float(h)};
}

// Window points to output pixels (they differ on high-DPI screens).
Vec2 SdlPlatform::toPixels(float x, float y) const {
  int ww = 1, wh = 1;
  SDL_GetWindowSize(window_, &ww, &wh);
  Vec2 out = outputSize();
  return {x * out.x / float(std::max(ww, 1)), y * out.y / float(std::max(wh, 1))};
}

void SdlPlatform::setPaused(Engine& e, bool paused) {
  if (e.applicationPaused() != paused) e.setApplicationPaused(paused);
}

void SdlPlatform::pollEvents(Engine& e) {
  applyOrientation(e);
  if (!window_) return;
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) handle(e, ev);
  applyScreen(e);
}

void SdlPlatform::handle(Engine& e, const SDL_Event& ev) {
  Input& in = e.input();
  switch (ev.type) {
    case SDL_QUIT:
      e.requestQuit();
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      setPaused(e, true);
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      setPaused(e, false);
      break;
    case SDL_WINDOWEVENT:
      handleWindow(e, ev.window);
      break;
    case SDL_RENDER_DEVICE_RESET:
      // Every texture is gone with the device: start the caches afresh.
      draw_ = std::make_unique<Renderer>(renderer_);
      keepOutput();
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (ev.key.repeat) break;
      SDL_Scancode sc = ev.key.keysym.scancode;
      if (sc == SDL_SCANCODE_ESCAPE || sc == SDL_SCANCODE_AC_BACK) {
        if (ev.type == SDL_KEYDOWN) in.push({InputEvent::Back, pointer_.last()});
        break;
      }
      if (auto k = keyOf(sc)) {
        InputEvent ke{ev.type == SDL_KEYDOWN ? InputEvent::KeyDown : InputEvent::KeyUp, pointer_.last(), *k};
        ke.shift = (ev.key.keysym.mod & KMOD_SHIFT) != 0;
        in.push(ke);
      }
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (ev.button.button != SDL_BUTTON_LEFT || ev.button.which == SDL_TOUCH_MOUSEID) break;
      pointer_.mouse(in, ev.type == SDL_MOUSEBUTTONDOWN ? PointerRouter::Phase::Down : PointerRouter::Phase::Up,
                     toPixels(float(ev.button.x), float(ev.button.y)));
      break;
    case SDL_MOUSEWHEEL: {
      if (ev.wheel.which == SDL_TOUCH_MOUSEID) break;
#if SDL_VERSION_ATLEAST(2, 0, 18)
      float y = ev.wheel.preciseY;
#else
      float y = float(ev.wheel.y);
#endif
      if (ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) y = -y;
      InputEvent we{InputEvent::Wheel, pointer_.last()};
      we.wheel = y;
      if (y != 0) in.push(we);
      break;
    }
    case SDL_MOUSEMOTION:
      if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
      pointer_.mouse(in, PointerRouter::Phase::Move, toPixels(float(ev.motion.x), float(ev.motion.y)));
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      Vec2 out = outputSize();
      auto phase = ev.type == SDL_FINGERDOWN ? PointerRouter::Phase::Down
                   : ev.type == SDL_FINGERUP ? PointerRouter::Phase::Up
                                             : PointerRouter::Phase::Move;
      pointer_.finger(in, int64_t(ev.tfinger.fingerId), phase, {ev.tfinger.x * out.x, ev.tfinger.y * out.y});
      break;
    }
    default:
      break;
  }
}

void SdlPlatform::handleWindow(Engine& e, const SDL_WindowEvent& w) {
  switch (w.event) {
    case SDL_WINDOWEVENT_MINIMIZED:
      setPaused(e, true);
      break;
    case SDL_WINDOWEVENT_RESTORED:
      setPaused(e, false);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      // A press that ends outside our sight must not stay held.
      pointer_.lost(e.input());
      for (size_t k = 0; k < size_t(Key::Count); ++k) e.input().push({InputEvent::KeyUp, pointer_.last(), Key(k)});
      break;
    default:
      break;
  }
}

// An orientation request turns the window (or the headless screen) by swapping its sides,
// which keeps the size the player gave it. Only a change is acted on, so a player may still
// make the window any shape; the game fills whatever shape it has.
void SdlPlatform::applyOrientation(Engine& e) {
  Display& d = e.display();
  if (applied_ == d.orientation) return;
  applied_ = d.orientation;
  bool landscape = d.orientation == Display::Orientation::Landscape;
  if (window_) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    if (w != h && (w > h) != landscape) SDL_SetWindowSize(window_, h, w);
  } else if (d.screenSize.x != d.screenSize.y && (d.screenSize.x > d.screenSize.y) != landscape) {
    std::swap(d.screenSize.x, d.screenSize.y);
  }
}

// The browser's vibration (a phone's); a desktop has none, and neither has a browser
// without navigator.vibrate.
void SdlPlatform::vibrate(const std::vector<int>& pattern) {
#ifdef __EMSCRIPTEN__
  if (pattern.empty() || pattern.size() > 16) return;
  EM_ASM({
    if (!navigator.vibrate) return;
    const p = [];
    for (let i = 0; i < $1; i++) p.push(HEAP32[($0 >> 2) + i]);
    try { navigator.vibrate(p); } catch (e) {}
    if (Module.clawhatchVibrated) Module.clawhatchVibrated(p);
  }, pattern.data(), int(pattern.size()));
#else
  (void)pattern;
#endif
}

void SdlPlatform::present(Engine& e) {
  if (!window_) return;  // headless frames are drawn only for screenshots
  applyOrientation(e);
  if (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) return;
  applyScreen(e);
  draw_->drawFrame(e);
  SDL_RenderPresent(renderer_);
}

// Without vsync the loop would spin; with it this rarely waits. A minimised window draws
// nothing, so its frames are a fixed 16 ms.
void SdlPlatform::pace() {
  if (!window_) return;
  if (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) {
    SDL_Delay(16);
    return;
  }
  double floor = vsync_ ? 1.0 / 240 : 1.0 / 60;
  double wait = lastPaced_ + floor - seconds();
  if (wait > 0) SDL_Delay(Uint32(wait * 1000));
  lastPaced_ = seconds();
}

bool SdlPlatform::ensureSurface(Vec2 size) {
  int w = std::clamp(int(std::lround(size.x)), 1, kMaxSurfaceSide);
  int h = std::clamp(int(std::lround(size.y)), 1, kMaxSurfaceSide);
  if (surface_ && surface_->w == w && surface_->h == h) return true;
  softDraw_.reset();
  if (soft_) SDL_DestroyRenderer(soft_);
  if (surface_) SDL_FreeSurface(surface_);
  soft_ = nullptr;
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (surface_) soft_ = SDL_CreateSoftwareRenderer(surface_);
  if (!soft_) {
    log::error(std::string("the software renderer cannot start: ") + SDL_GetError());
    return false;
  }
  softDraw_ = std::make_unique<Renderer>(soft_);
  return true;
}

// A PNG of surface into out, through an SDL stream that appends to a string.
bool encodePng(SDL_Surface* surface, std::string& out) {
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) return false;
  rw->hidden.unknown.data1 = &out;
  rw->size = [](SDL_RWops* c) -> Sint64 { return Sint64(static_cast<std::string*>(c->hidden.unknown.data1)->size()); };
  rw->seek = [](SDL_RWops* c, Sint64, int whence) -> Sint64 {
    // The encoder only asks where it is (SEEK_CUR 0) or goes to the end.
    auto* s = static_cast<std::string*>(c->hidden.unknown.data1);
    return whence == RW_SEEK_SET ? 0 : Sint64(s->size());
  };
  rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
  rw->write = [](SDL_RWops* c, const void* p, size_t size, size_t n) -> size_t {
    static_cast<std::string*>(c->hidden.unknown.data1)->append(static_cast<const char*>(p), size * n);
    return n;
  };
  rw->close = [](SDL_RWops* c) -> int {
    SDL_FreeRW(c);
    return 0;
  };
  return IMG_SavePNG_RW(surface, rw, 1) == 0;
}

bool SdlPlatform::screenshot(Engine& e, const std::string& path, std::string* whyOut) {
  SDL_Renderer* r = renderer_;
  Renderer* draw = draw_.get();
  if (window_) {
    applyScreen(e);
  } else {
    if (!ensureSurface(e.display().screenSize)) {  // logged there
      if (whyOut) *whyOut = "the software renderer cannot start";
      return false;
    }
    r = soft_;
    draw = softDraw_.get();
  }
  // The current state is drawn afresh: a presented back buffer is undefined.
  draw->drawFrame(e);
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(r, &w, &h);
  SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24);
  // Encoded in memory, then written whole: a full disk leaves no truncated picture.
  std::string png, why;
  bool ok = shot && SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGB24, shot->pixels, shot->pitch) == 0 &&
            encodePng(shot, png);
  if (!ok) why = SDL_GetError();
  if (ok && !writeFile(path, png, &why)) ok = false;
  if (!ok && whyOut) *whyOut = why;
  else if (!ok) log::error("screenshot " + path + " could not be written: " + why);
  SDL_FreeSurface(shot);
  return ok;
}

}  // namespace

void install() {
  registerPlatformFactory([](bool headless) { return std::make_unique<SdlPlatform>(headless); });
  registerURLOpener(openURLWithSystem);
  registerReachabilityProbe(internetReachableNow);
  installMixer();
}

}  // namespace eng::sdl
