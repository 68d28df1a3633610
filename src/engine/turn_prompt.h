// The screen a phone shows while it is held the wrong way round for the scene (a portrait
// scene on a phone held sideways, or the reverse): the game holds still behind it.
#pragma once
#include <string>

namespace eng {

class DrawList;
struct Display;

namespace turn_prompt {

// "Turn your phone upright" or "Turn your phone sideways"; empty while the phone is held
// the way the scene wants.
std::string text(const Display& d);
// Covers the whole screen, above everything else, while text(d) is not empty.
void draw(const Display& d, DrawList& list);

}  // namespace turn_prompt
}  // namespace eng
