// The engine core's part of a runtime: called once for each runtime, before the layers above.
#pragma once

namespace eng {

void install();

}  // namespace eng
