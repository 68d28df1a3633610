// Readable values in test failure messages, and names for parameterised cases.
#pragma once
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

#include "engine/math.h"

namespace eng {
inline void PrintTo(const Vec2& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ")"; }
inline void PrintTo(const Vec3& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ", " << v.z << ")"; }
inline void PrintTo(const Color& c, std::ostream* os) {
  *os << "rgba(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}
}  // namespace eng

namespace testing_support {

// A test name from any text: letters and digits kept, everything else '_'.
inline std::string testName(const std::string& text) {
  std::string out;
  for (char c : text) out += (std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
  return out.empty() ? "_" : out;
}

// INSTANTIATE_TEST_SUITE_P(..., ::testing::ValuesIn(kCases), testing_support::ByName{});
// for parameters with a `name` member: cases print as Suite/Test/that_name.
struct ByName {
  template <class P>
  std::string operator()(const ::testing::TestParamInfo<P>& info) const {
    return testName(info.param.name);
  }
};

}  // namespace testing_support
