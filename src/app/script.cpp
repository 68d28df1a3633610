/*
 * Plays a timed script into the engine. parse() checks every line up front and appends it to
 * steps_, so run() can index arguments and look up keys without checking again. Before each frame
 * runDue() first moves the gesture in progress, then runs the steps that are due, in file order.
 * Taps, clicks and drags outlast their step: run() queues the press and leaves the rest in
 * gesture_ for later calls.
 */
#include "app/script.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/engine.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/parse_number.h"
#include "engine/scene_io.h"

namespace app {
namespace {
// The argument pattern of one command, by which parse() checks a line.
struct Shape {
  const char* name;
  int numbers;  // leading numeric arguments
  int words;    // then this many words (-1: the rest of the line as one)
};
// A new command needs a row here and a branch in run(). The five numbers of drag are the start
// point, the end point and the seconds.
constexpr Shape kShapes[] = {
    {"down", 2, 0}, {"move", 2, 0}, {"up", 0, 0},    {"tap", 2, 0},    {"drag", 5, 0},
    {"key", 0, 1},  {"keydown", 0, 1}, {"keyup", 0, 1}, {"click", 0, -1}, {"pause", 0, 0}, {"resume", 0, 0}, {"dump", 0, -1},
    {"shot", 0, -1}, {"quit", 0, 0}};

// Times, coordinates and durations all stay within this; finer than this is no number a
// step needs (and subnormal values are refused).
constexpr double kMaxNumber = 1e6, kMaxTime = 1e9;

enum class Num { Ok, NotANumber, OutOfRange };

// The one parser for every number in a script.
Num number(const std::string& s, double limit, double& out) {
  // Text that is not wholly a number is told apart from a number beyond the limit, so each gets
  // its own message: "12x" is NotANumber, while "2e6" against a limit of 1e6 is OutOfRange.
  if (s.empty()) return Num::NotANumber;
  auto [p, ec] = eng::fromChars(s.data(), s.data() + s.size(), out);
  if (p != s.data() + s.size() || (ec != std::errc() && ec != std::errc::result_out_of_range)) return Num::NotANumber;
  if (ec == std::errc::result_out_of_range || !std::isfinite(out) || std::fpclassify(out) == FP_SUBNORMAL ||
      std::fabs(out) > limit)
    return Num::OutOfRange;
  return Num::Ok;
}
// Does no check of its own: i must be below the number count in the command's Shape, which parse()
// has enforced.
float arg(const ScriptStep& s, int i) { return float(s.numbers[size_t(i)]); }
}  // namespace

bool Script::load(const std::string& path, std::string& error) {
  std::string text, why;
  if (!eng::readFile(path, text, &why)) {
    error = "script " + path + " " + why;
    return false;
  }
  return parse(text, path, error);
}

bool Script::parse(const std::string& text, const std::string& name, std::string& error) {
  name_ = name;
  std::istringstream lines(text);
  std::string line;
  int n = 0;
  while (std::getline(lines, line)) {
    ++n;
    // A '#' cuts the line wherever it stands, so object paths and file names in a script cannot
    // contain one.
    if (auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    std::istringstream words(line);
    std::string t, cmd;
    // Blank and comment lines are skipped after n was counted, so messages keep the file's own
    // line numbers.
    if (!(words >> t)) continue;
    auto fail = [&](const std::string& why) {
      error = name + ":" + std::to_string(n) + ": " + why;
      return false;
    };
    ScriptStep s;
    s.line = n;
    switch (number(t, kMaxTime, s.time)) {
      case Num::NotANumber: return fail("a step starts with its time in seconds");
      case Num::OutOfRange: return fail("time \"" + t + "\" is out of range (0 to 1e9 seconds)");
      case Num::Ok: break;
    }
    // number() limits only the magnitude, so a negative time gets this far.
    if (s.time < 0) return fail("a step starts with its time in seconds");
    if (!(words >> s.command)) return fail("missing command");
    const Shape* shape = nullptr;
    for (const Shape& sh : kShapes)
      if (s.command == sh.name) shape = &sh;
    if (!shape) return fail("unknown command \"" + s.command + "\"");
    for (int i = 0; i < shape->numbers; ++i) {
      std::string w;
      double d = 0;
      Num r = words >> w ? number(w, kMaxNumber, d) : Num::NotANumber;
      if (r == Num::NotANumber) return fail(s.command + " takes " + std::to_string(shape->numbers) + " numbers");
      if (r == Num::OutOfRange) return fail("number \"" + w + "\" is out of range (-1e6 to 1e6)");
      s.numbers.push_back(d);
    }
    if (s.command == "drag" && s.numbers[4] < 0) return fail("drag takes its seconds last, not negative");
    if (shape->words == -1) {
      std::string rest;
      // The rest is one argument, so a path may hold spaces. Trimming the end also removes the
      // carriage return of a file with Windows line ends.
      std::getline(words >> std::ws, rest);
      while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.back()))) rest.pop_back();
      if (rest.empty()) return fail(s.command + " needs an argument");
      s.args.push_back(rest);
    } else {
      for (int i = 0; i < shape->words; ++i) {
        std::string w;
        if (!(words >> w)) return fail(s.command + " needs an argument");
        s.args.push_back(w);
      }
      std::string extra;
      if (words >> extra) return fail("unexpected \"" + extra + "\"");
    }
    // Only key takes escape, because run() sends it as a single Back event and not as a key going
    // down and up.
    if (s.command == "key" && s.args[0] != "escape" && !eng::keyNamed(s.args[0]))
      return fail("key takes: escape, left, right, down, space, enter, tab");
    if ((s.command == "keydown" || s.command == "keyup") && !eng::keyNamed(s.args[0]))
      return fail(s.command + " takes: left, right, down, space, enter, tab");
    // Steps are not sorted. With a step at 5 followed by one at 2, the second waits behind the
    // first and both run at 5.
    steps_.push_back(std::move(s));
  }
  return true;
}

void Script::advanceGesture(eng::Engine& e, double now) {
  if (!gesture_) return;
  eng::Input& in = e.input();
  const eng::Display& d = e.display();
  // The press went out in an earlier call, so the game sees press and release on separate frames.
  if (gesture_->tapOnly) {
    in.push({eng::InputEvent::Up, d.referenceToScreen(gesture_->to)});
    gesture_.reset();
    return;
  }
  // The share of the drag done so far: started at 10 for 2 seconds, at 10.5 it is 0.25. A drag of
  // zero seconds goes straight to 1, which also avoids dividing by zero.
  double k = gesture_->seconds <= 0 ? 1 : std::min(1.0, (now - gesture_->start) / gesture_->seconds);
  eng::Vec2 p = gesture_->from + (gesture_->to - gesture_->from) * float(k);
  in.push({eng::InputEvent::Move, d.referenceToScreen(p)});
  if (k >= 1) {
    in.push({eng::InputEvent::Up, d.referenceToScreen(gesture_->to)});
    gesture_.reset();
  }
}

Script::Result Script::runDue(eng::Engine& e, double now, std::string& error) {
  // Must come before the steps: a tap begun below would otherwise be released in the same call.
  advanceGesture(e, now);
  // The small margin absorbs rounding in added-up frame times, so a step at 0.3 is not a frame
  // late when now is a hair below it.
  while (next_ < steps_.size() && steps_[next_].time <= now + 1e-9) {
    // next_ moves on before the step runs, so a step that fails or quits is not run again by a
    // later call.
    const ScriptStep& s = steps_[next_++];
    Result r = run(e, s, error);
    if (r != Result::Ok) return r;
  }
  return Result::Ok;
}

Script::Result Script::run(eng::Engine& e, const ScriptStep& s, std::string& error) {
  eng::Input& in = e.input();
  const eng::Display& d = e.display();
  auto at = [&](int i) { return d.referenceToScreen({arg(s, i), arg(s, i + 1)}); };
  auto fail = [&](const std::string& why) {
    error = name_ + ":" + std::to_string(s.line) + ": " + why;
    return Result::Failed;
  };
  const std::string& c = s.command;
  if (c == "down") in.push({eng::InputEvent::Down, at(0)});
  else if (c == "move") in.push({eng::InputEvent::Move, at(0)});
  else if (c == "up") in.push({eng::InputEvent::Up, in.pointerPosition()});
  else if (c == "key" && s.args[0] == "escape") in.push({eng::InputEvent::Back, {}});
  else if (c == "key") {
    // parse() refused unknown key names, so the lookup has a result here and in the keydown and
    // keyup branch.
    eng::Key k = *eng::keyNamed(s.args[0]);
    in.push({eng::InputEvent::KeyDown, in.pointerPosition(), k});
    in.push({eng::InputEvent::KeyUp, in.pointerPosition(), k});
  } else if (c == "keydown" || c == "keyup")
    in.push({c == "keydown" ? eng::InputEvent::KeyDown : eng::InputEvent::KeyUp, in.pointerPosition(),
             *eng::keyNamed(s.args[0])});
  else if (c == "tap" || c == "click") {
    // A click is a tap at the object's place on screen, found when the step runs. The point is
    // turned back into reference space because gestures are kept there and converted at each push.
    eng::Vec2 ref;
    if (c == "tap") {
      ref = {arg(s, 0), arg(s, 1)};
    } else {
      eng::GameObject* o = e.findPath(s.args[0]);
      if (!o) return fail("click: no object at \"" + s.args[0] + "\"");
      if (!o->activeInHierarchy()) return fail("click: \"" + s.args[0] + "\" is hidden");
      auto p = e.screenPointOf(*o);
      if (!p) return fail("click: \"" + s.args[0] + "\" has no place on screen");
      ref = d.screenToReference(*p);
    }
    in.push({eng::InputEvent::Down, d.referenceToScreen(ref)});
    gesture_ = Gesture{ref, ref, 0, 0, true};
  } else if (c == "drag") {
    eng::Vec2 a{arg(s, 0), arg(s, 1)}, b{arg(s, 2), arg(s, 3)};
    in.push({eng::InputEvent::Down, d.referenceToScreen(a)});
    // The start comes from the engine's realTime, while advanceGesture() subtracts it from the
    // `now` given to runDue(), so both must be on the same clock.
    gesture_ = Gesture{a, b, e.time().realTime, arg(s, 4), false};
  } else if (c == "pause") e.setApplicationPaused(true);
  else if (c == "resume") e.setApplicationPaused(false);
  else if (c == "dump") {
    std::string err;
    if (!eng::writeSceneDump(e, s.args[0], &err)) return fail("dump: " + err);
  } else if (c == "shot") {
    // With no platform to draw, a shot stops the script as failed instead of being skipped.
    if (!e.platform()) return fail("shot: this build has no drawing backend");
    std::string why;
    if (!e.screenshot(s.args[0], &why)) return fail("shot: " + s.args[0] + " cannot be written: " + why);
  } else if (c == "quit") {
    return Result::Quit;
  }
  return Result::Ok;
}

}  // namespace app
