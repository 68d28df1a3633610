// Clips are rendered from their recipe the first time assets::clip() is asked for them.
// The rendered samples live in AudioClipAsset::data; this module installs the loader itself.
// Long recipes (the music) render on a worker thread: the clip's length is known at once and
// the samples are ready a moment later.
#pragma once
#include <memory>

#include "engine/assets.h"
#include "engine/audio/synth.h"

namespace eng::audio {

// Seconds of silence a clip gets when its recipe is missing or malformed.
constexpr double kSilentClipSeconds = 0.1;

// Reads assets/sounds/<clip.path> and renders it into clip (data and length). A missing or
// malformed recipe logs one error line naming the file and gives a short silent clip.
void loadClip(AudioClipAsset& clip);
// True once the clip's samples can be had without waiting.
bool ready(const AudioClipAsset& clip);
// The clip's samples, waiting for a render under way and rendering now if none has started;
// never null.
std::shared_ptr<const synth::Pcm> pcm(AudioClipAsset& clip);

}  // namespace eng::audio
