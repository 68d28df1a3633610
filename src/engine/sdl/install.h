// Hands the SDL backend to the engine core: the window and software-renderer platform,
// the URL opener, the reachability probe and the sound device. Called for each runtime by
// app::installLayers(), before the first Engine opens a platform.
#pragma once

namespace eng::sdl {

void install();
void installMixer();  // the sound device alone (part of install)
// The window starts opening the sound device on the executor, beside the renderer's
// creation (a build without threads opens it when the audio module asks); the audio module
// takes the result. finishAudioOpen waits for an open under way and closes a device nobody took.
void startAudioOpen();
void finishAudioOpen();
// In a build without threads: the open asked for from now on waits for openDeferredAudio()
// (the audio module plays silently until then), so a page shows its first frame without it.
void deferAudioOpen(bool on);
void openDeferredAudio();

}  // namespace eng::sdl
