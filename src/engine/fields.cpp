/*
 * The default report for an enum name that matches nothing: one error line, with the object's path
 * added only when the component has a game object.
 */
#include "engine/fields.h"

#include "engine/component.h"
#include "engine/log.h"

namespace eng {

void Fields::badEnumName(const Component& owner, const char* field, const std::string& given, const char* kept,
                         const std::string& known) {
  std::string where = owner.gameObject() ? " on " + owner.gameObject()->path() : "";
  log::error(std::string(owner.typeName()) + where + ": " + field + " \"" + given + "\" is not one of " + known +
             "; keeping " + kept);
}

}  // namespace eng
