// Reading JSON files for the loaders. Include only from .cpp files (it brings in the JSON
// library's declarations); engine headers stay free of it.
#pragma once
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace eng {

// Deepest nesting of arrays and objects a file may have; deeper files are refused before
// they are parsed, so nothing that walks a document can run out of stack.
constexpr int kMaxJsonDepth = 1000;

// Parses the file at path (comments allowed). On failure false and error holds one line
// naming `shown` (the path as the player sees it; path itself when empty): a missing or
// empty path, a directory, an unreadable file, invalid JSON, numbers out of range, or
// nesting deeper than kMaxJsonDepth. Never throws.
bool readJson(const std::string& path, nlohmann::json& out, std::string& error, const std::string& shown = "");
// readJson for files read again and again (scenes, prefabs): the parsed document is kept
// while the file's bytes stay the same (they are read and compared on every call, which costs
// a small part of a parse), so a changed file is parsed afresh. Null on failure, as readJson.
// The same pointer comes back for unchanged bytes. Callers only read the document.
std::shared_ptr<const nlohmann::json> readJsonKept(const std::string& path, std::string& error,
                                                   const std::string& shown = "");
// The same for text already in memory; `shown` names it in the message.
bool parseJson(const std::string& text, nlohmann::json& out, std::string& error, const std::string& shown);

// A short description of a JSON exception without the library's "[json.exception...]" prefix.
std::string jsonWhat(const std::exception& e);

}  // namespace eng
