/*
 * Reads JSON from files or memory and turns failures into one-line messages. Text goes through a
 * nesting scan before the parser sees it. readJsonKept reads the file on each call, but parses
 * only when the bytes differ from those kept in the runtime's cache.
 */
#include "engine/json_file.h"

#include <filesystem>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>

#include "engine/files.h"
#include "engine/runtime.h"

namespace eng {
namespace {

// Depth of [ and { outside strings; stops counting once past the limit.
bool tooDeep(const std::string& text, int limit) {
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      // Skips the escaped character, so the quote in \" does not end the string.
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
      continue;
    }
    if (c == '"') inString = true;
    else if (c == '[' || c == '{') {
      // With a limit of 2, the third bracket of "[[[" ends the scan.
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
  // "[json.exception.parse_error.101] parse error" becomes "parse error"; text without the prefix
  // comes back as it is.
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
    // The third argument makes the parser throw, which the handlers below rely on. A throw comes
    // before the assignment, so out keeps its old value on failure.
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

namespace {
// The text of a JSON file, with readJson's checks and messages.
bool readJsonText(const std::string& path, std::string& text, std::string& error, const std::string& shown) {
  const std::string& name = shown.empty() ? path : shown;
  if (path.empty()) {
    error = (shown.empty() ? std::string("a JSON file") : shown) + ": no file named (empty path)";
    return false;
  }
  std::string why;
  if (!readFile(path, text, &why)) {
    error = name + ": " + why;
    return false;
  }
  return true;
}
}  // namespace

bool readJson(const std::string& path, nlohmann::json& out, std::string& error, const std::string& shown) {
  std::string text;
  // A failed read stops here, so its message is not replaced by a parse error for empty text.
  return readJsonText(path, text, error, shown) && parseJson(text, out, error, shown.empty() ? path : shown);
}

namespace {
struct Kept {
  std::string text;
  std::shared_ptr<const nlohmann::json> doc;
};
// Parsed scenes and prefabs, shared with the parse worker.
struct KeptDocs {
  std::mutex mutex;
  std::map<std::string, Kept> docs;
};
KeptDocs& kept() { return runtime().get<KeptDocs>(); }
}  // namespace

std::shared_ptr<const nlohmann::json> readJsonKept(const std::string& path, std::string& error,
                                                   const std::string& shown) {
  std::string text;
  if (!readJsonText(path, text, error, shown)) return nullptr;
  KeptDocs& all = kept();
  {
    // Held for the lookup only, so a long parse does not block other threads. Two threads that
    // both miss each parse the file, and the later result stays in the cache.
    std::lock_guard<std::mutex> lock(all.mutex);
    auto it = all.docs.find(path);
    if (it != all.docs.end() && it->second.text == text) return it->second.doc;
  }
  auto doc = std::make_shared<nlohmann::json>();
  if (!parseJson(text, *doc, error, shown.empty() ? path : shown)) return nullptr;
  std::lock_guard<std::mutex> lock(all.mutex);
  // Updating a path already kept does not clear the map. Clearing drops only the cache's share:
  // documents that callers still hold live on.
  if (all.docs.size() >= 64 && !all.docs.count(path)) all.docs.clear();  // many files: start over
  Kept& k = all.docs[path];
  k.text = std::move(text);
  // Replaces the pointer and leaves the old document untouched, so those reading it are not
  // disturbed.
  k.doc = std::move(doc);
  return k.doc;
}

}  // namespace eng
