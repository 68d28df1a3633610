#include "engine/files.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace eng {

bool readFile(const std::string& path, std::string& out) {
  std::error_code ec;
  if (path.empty() || std::filesystem::is_directory(path, ec)) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return true;
}

}  // namespace eng
