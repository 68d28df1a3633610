// Enum fields written by name in scene files and the dump ("Filled" rather than 2).
#pragma once
#include <cstddef>
#include <string>

#include "engine/component.h"
#include "engine/enum_names.h"

namespace eng::ui {

// The names come from the enum's ENG_ENUM_NAMES; an unknown name keeps the value and is
// reported through the visitor (Fields::badEnumName).
template <NamedEnum E>
void enumField(Fields& f, const char* name, E& v, const Component& owner) {
  const char* cur = enumName(v, enumNames<E>()[0]);
  std::string s = cur;
  f.field(name, s);
  if (!enumFromName(s, v)) f.badEnumName(owner, name, s, cur, enumNameList<E>());
}

}  // namespace eng::ui
