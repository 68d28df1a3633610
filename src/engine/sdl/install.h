// Hands the SDL backend to the engine core: the window and software-renderer platform,
// the URL opener and the SDL_mixer sound device. Call once from main() (tests and
// benchmarks from theirs) before the first Engine opens a platform.
#pragma once

namespace eng::sdl {

void install();
void installMixer();  // the sound device alone (part of install)

}  // namespace eng::sdl
