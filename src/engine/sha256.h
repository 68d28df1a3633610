// SHA-256 (FIPS 180-4) of bytes in memory, as 64 lowercase hex digits.
#pragma once
#include <string>
#include <string_view>

namespace eng {

std::string sha256Hex(std::string_view bytes);

}  // namespace eng
