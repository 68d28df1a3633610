// The desktop's link opener. On Linux, SDL_OpenURL reports success whether or not a browser
// started, so the game runs xdg-open itself (found on PATH, started with posix_spawn: no
// shell, the link as its one argument, its output to /dev/null) and reads its exit status
// once a frame without waiting. Elsewhere SDL_OpenURL answers.
#pragma once
#include <string>

#include "engine/platform.h"

namespace eng::sdl {

URLOpening openURLWithSystem(const std::string& url);

}  // namespace eng::sdl
