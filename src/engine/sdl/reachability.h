// The platform layer's answer to device::internetReachable (registered by install()).
#pragma once

namespace eng::sdl {

bool internetReachableNow();

}  // namespace eng::sdl
