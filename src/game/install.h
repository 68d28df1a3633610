// The game's part of a runtime (its component types, the save's hooks, the click sound):
// called once for each runtime, after the engine's (app::installLayers).
#pragma once

namespace game {

void install();

}  // namespace game
