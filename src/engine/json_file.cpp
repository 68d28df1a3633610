#include "engine/json_file.h"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/files.h"

namespace eng {
namespace {

// Depth of [ and { outside strings; stops counting once past the limit.
bool tooDeep(const std::string& text, int limit) {
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
      continue;
    }
    if (c == '"') inString = true;
    else if (c == '[' || c == '{') {
      if (++depth > limit) return true;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return false;
}

}  // namespace

std::string jsonWhat(const std::exception& e) {
  std::string w = e.what();
  if (w.rfind("[json.exception.", 0) == 0)
    if (auto close = w.find("] "); close != std::string::npos) w = w.substr(close + 2);
  return w;
}

bool parseJson(const std::string& text, nlohmann::json& out, std::string& error, const std::string& shown) {
  if (tooDeep(text, kMaxJsonDepth)) {
    error = shown + ": nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
    return false;
  }
  try {
    out = nlohmann::json::parse(text, nullptr, true, /*ignore_comments=*/true);
  } catch (const nlohmann::json::parse_error& e) {
    error = shown + ": not valid JSON: " + jsonWhat(e);
    return false;
  } catch (const std::exception& e) {  // out_of_range: a number like 1e999
    error = shown + ": " + jsonWhat(e);
    return false;
  }
  return true;
}

bool readJson(const std::string& path, nlohmann::json& out, std::string& error, const std::string& shown) {
  const std::string& name = shown.empty() ? path : shown;
  if (path.empty()) {
    error = (shown.empty() ? std::string("a JSON file") : shown) + ": no file named (empty path)";
    return false;
  }
  std::string text, why;
  if (!readFile(path, text, &why)) {
    error = name + ": " + why;
    return false;
  }
  return parseJson(text, out, error, name);
}

}  // namespace eng
