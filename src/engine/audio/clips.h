// Clips are read and checked the first time assets::clip() is asked for them: the length is
// known at once. The samples render only when first asked for (a sound device playing the
// clip), on a worker thread (on the caller in a build without threads), and live in AudioClipAsset::data; headless runs, which record
// what plays, never render. This module installs the loader itself.
#pragma once
#include <memory>

#include "engine/assets.h"
#include "engine/audio/synth.h"

namespace eng::audio {

// Seconds of silence a clip gets when its recipe is missing or malformed.
constexpr double kSilentClipSeconds = 0.1;

// The recipe of a sound file with this text, parsed once while the text stays the same (the
// scene loader checks a recipe, then the clip loader uses it); null and why when malformed.
std::shared_ptr<const synth::Recipe> recipeFor(const std::string& file, const std::string& text, std::string& why);

// Reads assets/sounds/<clip.path> and renders it into clip (data and length). A missing or
// malformed recipe logs one error line naming the file and gives a short silent clip.
void loadClip(AudioClipAsset& clip);
// True once the clip's samples can be had without waiting; starts the render if none has.
bool ready(const AudioClipAsset& clip);
// The clip's samples, waiting for a render under way and rendering now if none has started;
// never null.
std::shared_ptr<const synth::Pcm> pcm(AudioClipAsset& clip);
// Renders started in this process (tests and benchmarks read it).
long long rendersStarted();

}  // namespace eng::audio
