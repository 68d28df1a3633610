// Text as the renderer lays it out: Quicksand Bold (DejaVu Sans Bold when it is missing),
// sizes in pixels, lines broken at '\n' and, when a wrap width is given, between words.
#pragma once
#include <string>
#include <string_view>

#include "engine/math.h"

namespace eng::render {

// Width of the widest line and height of all lines, in pixels.
Vec2 measureText(std::string_view text, float fontSize, float wrapWidth = 0);
// The largest size up to fontSize at which the text fits a w x h box (wrapped at w when
// wrap is set); never below a legible minimum.
float fitFontSize(std::string_view text, float fontSize, float w, float h, bool wrap);
// The font file in use; empty when no font was found (text then draws nothing).
const std::string& fontFile();

}  // namespace eng::render
