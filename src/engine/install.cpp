#include "engine/install.h"

#include "engine/assets.h"
#include "engine/audio/clips.h"

namespace eng {

void install() { assets::setClipLoader(audio::loadClip); }

}  // namespace eng
