// The window, drawing and audio device behind one small interface. The headless platform
// draws nothing and plays nothing; the SDL platform registers itself by name.
#pragma once
#include <functional>
#include <memory>
#include <string>

namespace eng {

class Engine;

struct PlatformConfig {
  std::string title = "Clawhatch";
  int width = 480, height = 720;  // window size in points (portrait)
  bool audio = true;
};

class Platform {
 public:
  virtual ~Platform() = default;
  // False (with an error line) when the device cannot be opened.
  virtual bool open(Engine& engine, const PlatformConfig& config) = 0;
  // Feeds input, window changes, pause/resume and quit to the engine.
  virtual void pollEvents(Engine& engine) = 0;
  virtual void present(Engine& engine) = 0;
  virtual void close() {}
  // Seconds on a monotonic clock, for real frame times.
  virtual double seconds() = 0;
};

using PlatformFactory = std::function<std::unique_ptr<Platform>(bool headless)>;
// The drawing module registers its factory; without one only headless runs exist.
bool registerPlatformFactory(PlatformFactory f);
std::unique_ptr<Platform> createPlatform(bool headless);

}  // namespace eng
