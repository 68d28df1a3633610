// The game binary: command line, start-up, the frame loop driver.
//
// A run is a Session: start() does everything up to the first scene, step() runs one frame
// and never waits, finish() closes up. The desktop loop is run(): steps with pace() between
// them; a browser calls step() once per animation frame instead.
#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/options.h"
#include "engine/device.h"

namespace eng {
class Engine;
}

namespace app {

class Session {
 public:
  explicit Session(Options options);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Start-up up to the first scene: nothing while the game runs, else the exit status (the
  // reason already printed or logged).
  std::optional<int> start();
  // One frame: due script steps, events, the autoplay's presses, the update, drawing,
  // presenting and the quit checks. Nothing while the game goes on, else the exit status.
  std::optional<int> step();
  // Desktop frame pacing: waits out the rest of the frame (the browser has its own).
  void pace();
  // Once, after the last step: the autoplay summary, the save flushed, the window and the
  // log closed. Returns status.
  int finish(int status);

  const Options& options() const { return options_; }
  // The "Thanks for playing" screen is up (the game ended; a tap plays again).
  bool ended() const;
  // Called with each engine the session makes (the first and every new run), before its
  // first scene: what a build sets up on it (the browser's backup shelf).
  void setEngineSetUp(std::function<void(eng::Engine&)> setUp);
  // Game seconds since start(), going on across a new run (a clock's elapsed source).
  double time() const;
  // Waits for the parse jobs started after the first frame (none without threads) and
  // returns how many files they parsed into the kept documents.
  int waitForParse();

 private:
  std::optional<int> openGame(const std::optional<eng::device::TimePoint>& clockStart, bool first);
  bool openPlatform();
  std::optional<int> endGame();
  std::optional<int> playAgain();

  struct State;
  Options options_;
  std::unique_ptr<State> s_;
};

// Every layer's part of the current runtime (component types, backends, the game's hooks):
// once for each runtime, before anything else uses it.
void installLayers();

int run(int argc, char** argv);

}  // namespace app

// The back key from outside the frame (the browser's back gesture or button): the running
// game sees it on its next frame exactly as Escape. Does nothing with no game running.
extern "C" void clawhatch_back();
