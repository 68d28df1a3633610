// The window, drawing and audio device behind one small interface. The backend library
// (src/engine/sdl) registers its factories when main() calls eng::sdl::install(); the
// engine core knows only these hooks and builds without it.
#pragma once
#include <functional>
#include <optional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/input.h"

namespace eng {

class Engine;

struct PlatformConfig {
  std::string title = "Clawhatch";
  int width = 480, height = 720;  // window size in points (portrait)
  bool audio = true;
  std::string icon;  // the window's icon: an SVG or PNG file (empty: none)
};

class Platform {
 public:
  Platform() = default;
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;
  virtual ~Platform() { detach(); }
  // False (with an error line) when the device cannot be opened. Called again with another
  // engine (a new run in the same process), the open window serves that one.
  virtual bool open(Engine& engine, const PlatformConfig& config) = 0;
  // Feeds input, window changes, pause/resume and quit to the engine.
  virtual void pollEvents(Engine& engine) = 0;
  // Draws and shows the frame; never waits longer than the display's own swap.
  virtual void present(Engine& engine) = 0;
  // Between frames of a desktop loop: waits out the rest of the frame (a browser's frames
  // are paced by the page, which never calls this).
  virtual void pace() {}
  virtual void close() {}
  // What the host knows of the screen (the page: the CSS safe-area insets and whether the
  // pointer is a finger): the insets in window points, applied to the display at every poll.
  virtual void setScreenEdges(Insets points, bool handheld) {
    (void)points;
    (void)handheld;
  }
  // Seconds on a monotonic clock, for real frame times.
  virtual double seconds() = 0;
  // Draws the current state of the engine to a PNG (Engine::screenshot calls this).
  // False with why set (or, without why, an error line) when it cannot be written.
  virtual bool screenshot(Engine& engine, const std::string& path, std::string* why = nullptr) = 0;
  // A vibration where the device has one (milliseconds on, off, on, ...); nothing elsewhere.
  virtual void vibrate(const std::vector<int>& pattern) { (void)pattern; }

 protected:
  // From open(): the engine draws its screenshots through this platform until detach(),
  // close, destruction or the engine's end, whichever comes first.
  void attach(Engine& engine);
  void detach();

 private:
  friend class Engine;
  Engine* attached_ = nullptr;
};

using PlatformFactory = std::function<std::unique_ptr<Platform>(bool headless)>;
// The backend registers its factory; without one there is no platform (nullptr), not even
// headless: screenshots of headless runs are drawn by the backend's software renderer.
bool registerPlatformFactory(PlatformFactory f);
std::unique_ptr<Platform> createPlatform(bool headless);

// An opener's answer for one web link. Not started: why says so. Started: outcome, when
// set, is asked once a frame until it answers (never blocking): nothing while the opener
// still runs, then "" when it opened the link or the reason it could not.
struct URLOpening {
  bool started = false;
  std::string why;
  std::function<std::optional<std::string>()> outcome;
};
// Opens a web link in the system browser.
using URLOpener = std::function<URLOpening(const std::string& url)>;
bool registerURLOpener(URLOpener f);
// Not started ("no browser in this build") when no backend registered one.
URLOpening platformOpenURL(const std::string& url);

// Whether the internet can be reached (the backend's: the machine's network interfaces, or a
// page's online flag). None registered: nullopt, and device::internetReachable says no.
using ReachabilityProbe = std::function<bool()>;
bool registerReachabilityProbe(ReachabilityProbe f);
std::optional<bool> platformReachable();

}  // namespace eng
