/*
 * Reads float fields with a range check and logs enum names that the field does not know.
 */
#include "sdk/config_fields.h"

#include <cmath>

#include "engine/log.h"

namespace sdk {

void ConfigFields::prop(const char* n, float& v) {
  double d = c_.number(key(n), v);
  // Checked as a double before the cast, so 1e39, too large for a float, is logged and v keeps its
  // value.
  if (std::isfinite(d) && std::fabs(d) <= 3.4e38) v = float(d);
  else eng::log::error("ads configuration: " + key(n) + " is out of range; using the default");
}

void ConfigFields::badEnumName(const eng::Component&, const char* field, const std::string& given, const char* kept,
                               const std::string& known) {
  eng::log::error("ads configuration: " + key(field) + " \"" + given + "\" is not one of " + known + "; using " +
                  kept);
}

}  // namespace sdk
