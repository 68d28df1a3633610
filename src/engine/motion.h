// Reduced motion, a player's setting: looping animations hold their first frame and particle
// bursts stay off. One switch per process; the game sets it from its saved settings.
#pragma once

namespace eng::motion {
void setReduced(bool on);
bool reduced();
}  // namespace eng::motion
