// The game's part of a runtime: called once for each runtime, after the engine's.
#pragma once

namespace game {

void install();

}  // namespace game
