// Turning placed UI nodes into draw commands.
#pragma once
#include <cstdint>

#include "engine/render/draw.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_walk.h"

namespace eng {
class Image;
class Text;
}  // namespace eng

namespace eng::ui {

// A command whose unrotated dest is r (reference units, inside n's rectangle) on screen,
// turned by n's rotation around n's pivot.
DrawCmd placeRect(const UiNode& n, const Rect& r);
// look: the tint and sprite of a button targeting this image, or null.
void drawImage(DrawList& list, const UiNode& n, const Image& img, const Button::Look* look, int64_t layer);
void drawText(DrawList& list, const UiNode& n, const Text& t, int64_t layer);

// Every UI text is drawn this many times its size (a player's setting, 1 to 2); the renderer
// shrinks a label that would then spill out of its rectangle.
void setTextScale(float k);
float textScale();

}  // namespace eng::ui
