/*
 * Builds one error line for an unknown enum name, with the component type, its object's path when
 * it has one, the field, the rejected text, the accepted names and the one kept.
 */
#include "engine/ui/enum_field.h"

#include "engine/log.h"

namespace eng::ui {

void reportBadEnum(const Component& owner, const char* field, const std::string& given, const char* kept,
                   const char* const* names, std::size_t count) {
  std::string all;
  for (std::size_t i = 0; i < count; ++i) all += (i ? ", " : "") + std::string(names[i]);
  std::string where = owner.gameObject() ? " on " + owner.gameObject()->path() : "";
  log::error(std::string(owner.typeName()) + where + ": " + field + " \"" + given + "\" is not one of " + all +
             "; keeping " + kept);
}

}  // namespace eng::ui
