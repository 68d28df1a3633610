// The game's process-wide values (the game manager, the rewarded offer on show, the sound
// counter) as at process start: a second run of the game in one process starts with these,
// as a second launch would.
#pragma once

namespace game {
void resetStatics();
}
