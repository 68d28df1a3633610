// Reading the game's scene dumps (`dump FILE.json`) in end-to-end tests.
#pragma once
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

}  // namespace testing_support
