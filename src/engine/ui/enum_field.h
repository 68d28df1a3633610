// Enum fields written by name in scene files and the dump ("Filled" rather than 2).
#pragma once
#include <cstddef>
#include <string>

#include "engine/component.h"
#include "engine/enum_names.h"

namespace eng::ui {

// Logs that a scene gave an enum field a name it does not know (the value is kept).
void reportBadEnum(const Component& owner, const char* field, const std::string& given, const char* kept,
                   const char* const* names, std::size_t count);

// The names come from the enum's ENG_ENUM_NAMES.
template <NamedEnum E>
void enumField(Fields& f, const char* name, E& v, const Component& owner) {
  static constexpr auto names = enumNames<E>();
  std::size_t cur = std::size_t(v) < names.size() ? std::size_t(v) : 0;
  std::string s = names[cur];
  f.field(name, s);
  if (enumFromName(s, v)) return;
  reportBadEnum(owner, name, s, names[cur], names.data(), names.size());
}

}  // namespace eng::ui
