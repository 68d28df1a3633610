// Calling a scene-bound operation (button clicks, slider changes).
#pragma once
#include "engine/fields.h"

namespace eng {

// Runs the binding's operation on its target's component: the bound argument when it has
// one, else no argument. False, with an error line, when the target or operation is gone.
bool invokeBinding(const OpBinding& b);
// The same, passing value when the binding has no bound argument (slider values).
bool invokeBinding(const OpBinding& b, float value);

}  // namespace eng
