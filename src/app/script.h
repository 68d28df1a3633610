// Timed input scripts: one step a line, "TIME COMMAND ARGS", '#' comments.
// Coordinates are in the 720x1080 reference space (1080x720 landscape), origin top left.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/math.h"

namespace eng {
class Engine;
}

namespace app {

struct ScriptStep {
  double time = 0;
  std::string command;
  std::vector<double> numbers;    // the numeric arguments, parsed and checked once
  std::vector<std::string> args;  // the word arguments
  int line = 0;
};

class Script {
 public:
  // Parses the whole file; false with a message naming the line (status 2).
  bool load(const std::string& path, std::string& error);
  bool parse(const std::string& text, const std::string& name, std::string& error);

  enum class Result { Ok, Quit, Failed };
  // Runs every step whose time has come, before the frame at game time `now`.
  Result runDue(eng::Engine& engine, double now, std::string& error);
  bool finished() const { return next_ >= steps_.size() && !gesture_; }

 private:
  Result run(eng::Engine& e, const ScriptStep& s, std::string& error);
  void advanceGesture(eng::Engine& e, double now);

  struct Gesture {
    eng::Vec2 from, to;
    double start, seconds;
    bool tapOnly;  // a tap: just the release on the next frame
  };
  std::vector<ScriptStep> steps_;
  size_t next_ = 0;
  std::optional<Gesture> gesture_;
  std::string name_;
};

}  // namespace app
