// std::from_chars for double, with a replacement where the C++ library lacks it (libc++ 13,
// as in the Emscripten toolchain). Same contract: no leading space or '+', decimal or
// "inf"/"nan", result_out_of_range (value untouched) when it overflows or underflows.
#pragma once
#include <charconv>

namespace eng {

#if defined(__cpp_lib_to_chars)
inline std::from_chars_result fromChars(const char* first, const char* last, double& value) {
  return std::from_chars(first, last, value);
}
#else
std::from_chars_result fromChars(const char* first, const char* last, double& value);
#endif

}  // namespace eng
