/*
 * Stands in for std::from_chars on doubles when the library has none: a hand-written scan finds
 * where the number ends, then strtod converts a copy of just that piece. The scan alone decides
 * what is accepted, so strtod's taste for leading spaces, a plus sign or hex digits has no effect:
 * "0x10" reads as 0 and stops at the x.
 */
#include "engine/parse_number.h"

#if !defined(__cpp_lib_to_chars)
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace eng {
namespace {
// Only the input is lowered, so word must be given in lower case.
bool startsWithNoCase(const char* p, const char* last, const char* word) {
  size_t n = std::strlen(word);
  if (size_t(last - p) < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(p[i])) != word[i]) return false;
  return true;
}
}  // namespace

std::from_chars_result fromChars(const char* first, const char* last, double& value) {
  const char* p = first;
  if (p != last && *p == '-') ++p;
  auto digit = [&](const char* q) { return q != last && *q >= '0' && *q <= '9'; };
  // The longest prefix from_chars would take; strtod then reads exactly that.
  const char* end = p;
  // Tested before "inf", which would also match here and leave "inity" unread.
  if (startsWithNoCase(p, last, "infinity")) {
    end = p + 8;
  } else if (startsWithNoCase(p, last, "inf")) {
    end = p + 3;
  } else if (startsWithNoCase(p, last, "nan")) {
    end = p + 3;
    if (end != last && *end == '(') {
      const char* q = end + 1;
      while (q != last && (std::isalnum(static_cast<unsigned char>(*q)) || *q == '_')) ++q;
      if (q != last && *q == ')') end = q + 1;
    }
  } else {
    const char* q = p;
    bool any = false;
    while (digit(q)) ++q, any = true;
    if (q != last && *q == '.') {
      ++q;
      while (digit(q)) ++q, any = true;
    }
    if (!any) return {first, std::errc::invalid_argument};
    end = q;
    // An exponent counts only when a digit follows: "2e+" ends after the 2.
    if (q != last && (*q == 'e' || *q == 'E')) {
      const char* e = q + 1;
      if (e != last && (*e == '+' || *e == '-')) ++e;
      if (digit(e)) {
        while (digit(e)) ++e;
        end = e;
      }
    }
  }
  // The copy supplies the terminating null that strtod needs and the range may lack.
  std::string text(first, end);
  errno = 0;
  char* stop = nullptr;
  double d = std::strtod(text.c_str(), &stop);
  if (stop != text.c_str() + text.size()) return {first, std::errc::invalid_argument};
  if (errno == ERANGE) return {end, std::errc::result_out_of_range};
  value = d;
  return {end, std::errc()};
}

}  // namespace eng
#endif
