// The engine core's part of a runtime (its component types, the sound clip loader): called
// once for each runtime, before the layers above (app::installLayers).
#pragma once

namespace eng {

void install();

}  // namespace eng
