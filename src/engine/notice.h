// A short notice over every scene: a rounded dark-violet panel near the top of the game
// area with one or two lines of cream text, shown for a few seconds of real time and
// then faded out. One at a time; a newer notice replaces the one on screen. It goes as
// high as it can without covering a control or a coin counter (UiSystem::keepClear); while
// the screen has no such place it waits, its time starting when it first shows.
#pragma once
#include <string>

namespace eng {
class DrawList;
class Engine;
}

namespace eng::notice {

constexpr float kSeconds = 4.f;  // on screen, the last half second fading

// Main thread (like every caller of the store). Timing starts at the current engine's
// real time, or at the first frame drawn when no engine runs yet.
void show(std::string text);
// The notice e shows now ("" when none).
std::string current(const Engine& e);
void clear();
// Appends the notice on screen to the frame's list (Engine::collectDrawList).
void draw(Engine& e, DrawList& list);

}  // namespace eng::notice
