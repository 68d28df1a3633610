/*
 * Describes an image's settings to scene files and registers it with the UI while it is enabled;
 * the drawing is done elsewhere.
 */
#include "engine/ui/image.h"
#include "engine/ui/ui_system.h"

#include <algorithm>

#include "engine/ui/enum_field.h"

namespace eng {

void Image::describe(Fields& f) {
  f.field("sprite", sprite);
  f.field("color", color);
  ui::enumField(f, "imageType", imageType, *this);
  f.field("fillAmount", fillAmount);
  f.field("preserveAspect", preserveAspect);
  f.field("raycastTarget", raycastTarget);
  f.field("minHitSize", minHitSize);
  // Offered as a named operation taking a float, so a binding can drive the fill through the same
  // clamp.
  f.op("setFillAmount", std::function<void(float)>([this](float v) { setFillAmount(v); }));
}

void Image::setFillAmount(float f) { fillAmount = std::clamp(f, 0.f, 1.f); }

void Image::onEnable() { uiElementEnabled(*this, UiRole::Image); }
void Image::onDisable() { uiElementDisabled(*this); }

}  // namespace eng
