// Names of an enum's values, written once next to the enum and checked against its size:
//
//   enum class Wave { Sine, Square, Saw };
//   ENG_ENUM_NAMES(Wave, Saw, "sine", "square", "saw")          // at namespace scope
//   class Image { enum class Type { Simple, Sliced }; ENG_ENUM_NAMES_MEMBER(Type, Sliced, "Simple", "Sliced") };
//
// The second argument is the enum's last value: a name missing or left over fails the
// build. Values run from 0 without gaps. enumName / enumFromName / enumNameList read them.
#pragma once
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#define ENG_ENUM_NAMES_BODY_(E, Last, ...)                                                      \
  {                                                                                             \
    constexpr const char* names[] = {__VA_ARGS__};                                              \
    static_assert(std::size(names) == std::size_t(E::Last) + 1, #E ": one name for each value " \
                                                                   "up to " #Last);              \
    return std::to_array(names);                                                                \
  }
#define ENG_ENUM_NAMES(E, Last, ...) \
  [[maybe_unused]] constexpr auto engEnumNames(E) ENG_ENUM_NAMES_BODY_(E, Last, __VA_ARGS__)
#define ENG_ENUM_NAMES_MEMBER(E, Last, ...) \
  friend constexpr auto engEnumNames(E) ENG_ENUM_NAMES_BODY_(E, Last, __VA_ARGS__)

namespace eng {

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) { engEnumNames(e); };

template <NamedEnum E>
constexpr auto enumNames() {
  return engEnumNames(E{});
}

template <NamedEnum E>
constexpr std::size_t enumCount() {
  return enumNames<E>().size();
}

// The value's name; `outOfRange` for a value no name belongs to.
template <NamedEnum E>
constexpr const char* enumName(E v, const char* outOfRange = "?") {
  constexpr auto names = enumNames<E>();
  auto i = static_cast<std::size_t>(v);
  return i < names.size() ? names[i] : outOfRange;
}

template <NamedEnum E>
constexpr bool enumFromName(std::string_view name, E& out) {
  constexpr auto names = enumNames<E>();
  for (std::size_t i = 0; i < names.size(); ++i)
    if (name == names[i]) return out = static_cast<E>(i), true;
  return false;
}

// "A, B, C" for messages.
template <NamedEnum E>
std::string enumNameList(const char* separator = ", ") {
  std::string s;
  for (const char* n : enumNames<E>()) s += (s.empty() ? "" : separator) + std::string(n);
  return s;
}

}  // namespace eng
