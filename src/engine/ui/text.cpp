/*
 * Exposes a text's fields by name and registers the component under the Text role while it is
 * enabled; drawing reads the fields directly, so changing one needs no notification.
 */
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

#include "engine/ui/enum_field.h"

namespace eng {

void Text::describe(Fields& f) {
  f.field("text", text);
  f.field("fontSize", fontSize);
  f.field("color", color);
  ui::enumField(f, "alignment", alignment, *this);
  f.field("outlineColor", outlineColor);
  f.field("outlineWidth", outlineWidth);
  f.field("wrap", wrap);
  f.field("raycastTarget", raycastTarget);
  f.op("setText", std::function<void(const std::string&)>([this](const std::string& t) { text = t; }));
}

void Text::onEnable() { uiElementEnabled(*this, UiRole::Text); }
void Text::onDisable() { uiElementDisabled(*this); }

}  // namespace eng
