// Reading the game's scene dumps (`dump FILE.json`) and shell output in end-to-end tests.
#pragma once
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

namespace testing_support {

// The dumped object whose "path" is path, searched through scenes, objects and children.
inline const nlohmann::json* findPath(const nlohmann::json& node, const std::string& path) {
  if (node.is_object()) {
    if (node.value("path", "") == path) return &node;
    for (const char* k : {"scenes", "objects", "children"})
      if (node.contains(k))
        for (const nlohmann::json& c : node[k])
          if (const nlohmann::json* f = findPath(c, path)) return f;
  } else if (node.is_array()) {
    for (const nlohmann::json& c : node)
      if (const nlohmann::json* f = findPath(c, path)) return f;
  }
  return nullptr;
}

// What a shell command printed; its exit status (-1 when it did not exit) in *status.
inline std::string capture(const std::string& cmd, int* status = nullptr) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) {
    if (status) *status = -1;
    return out;
  }
  std::array<char, 4096> buf;
  while (size_t n = fread(buf.data(), 1, buf.size(), p)) out.append(buf.data(), n);
  int st = pclose(p);
  if (status) *status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return out;
}

}  // namespace testing_support
