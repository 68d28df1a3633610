// Enum fields written by name in scene files and the dump ("Filled" rather than 2).
#pragma once
#include <cstddef>
#include <string>

#include "engine/component.h"

namespace eng::ui {

// Logs that a scene gave an enum field a name it does not know (the value is kept).
void reportBadEnum(const Component& owner, const char* field, const std::string& given, const char* kept,
                   const char* const* names, std::size_t count);

template <class E, std::size_t N>
void enumField(Fields& f, const char* name, E& v, const char* const (&names)[N], const Component& owner) {
  std::size_t cur = std::size_t(v) < N ? std::size_t(v) : 0;
  std::string s = names[cur];
  f.field(name, s);
  for (std::size_t i = 0; i < N; ++i)
    if (s == names[i]) {
      v = E(i);
      return;
    }
  reportBadEnum(owner, name, s, names[cur], names, N);
}

}  // namespace eng::ui
