// Whole-file reads shared by the loaders.
#pragma once
#include <string>

namespace eng {

// The bytes of a file; false when it cannot be read.
bool readFile(const std::string& path, std::string& out);

}  // namespace eng
