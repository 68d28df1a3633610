/*
 * Turns a sprite or clip path into a shared handle, kept in one cache per runtime and built on the
 * first ask. A sprite's file is read and measured from its PNG header or SVG text without drawing
 * it, then the optional settings in sprites.json are laid over the defaults. A sprite that fails
 * is cached as well, so its file is not read again until clearCache. A clip is only named here;
 * filling it is left to the loader given to setClipLoader. The cache has no lock: the public
 * functions assert the main thread instead.
 */
#include "engine/assets.h"

#include <fstream>
#include <map>
#include <array>
#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "engine/asset_root.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/json_file.h"
#include "engine/log.h"
#include "engine/render/render_stats.h"
#include "engine/runtime.h"
#include "engine/threads.h"

namespace eng::assets {
namespace {
// The maps use std::less<> so that a string_view can be looked up without building a std::string.
struct Cache {
  std::map<std::string, Sprite, std::less<>> sprites;
  std::map<std::string, AudioClip, std::less<>> clips;
  std::function<void(AudioClipAsset&)> clipLoader;
  // Counts as read only together with manifestRoot: a different asset root makes readManifest
  // start over.
  bool manifestRead = false;
  std::string manifestRoot;
  std::string manifestError;  // why sprites.json was refused; empty when it was fine
  // An empty optional means the key was not given, and the sprite keeps its SpriteAsset default.
  struct Settings {
    std::optional<float> ppu;
    std::optional<Vec2> pivot;
    std::optional<std::array<float, 4>> border;
  };
  std::map<std::string, Settings, std::less<>> manifest;
};
Cache& cache() { return runtime().get<Cache>(); }

std::string root() { return assetRoot(); }

// Limits a real picture never meets (the largest shipped SVG: 1080x1500, 776 elements,
// 4356 path numbers); past them rasterising takes seconds.
constexpr float kMaxSpritePx = 4096;        // declared width and height (SVG), decoded (PNG)
constexpr size_t kMaxSvgElements = 4096;
// Also compared with SpriteAsset::problem in sprite() to choose the log line, so both must use
// this constant.
constexpr const char* kNoSize = "has no readable size (at most 4096 pixels a side)";
constexpr size_t kMaxSvgNumbers = 8192;     // in path data and point lists: about 4000 segments

// What makes an SVG too costly to draw: too many elements or path numbers ("" when neither).
std::string svgCost(const std::string& text) {
  size_t elements = 0, numbers = 0;
  // Only '<' before a letter counts, so closing tags, comments and the <?xml line do not:
  // "<g><path/></g>" gives 2.
  for (size_t i = 0; i + 1 < text.size(); ++i)
    if (text[i] == '<' && std::isalpha(static_cast<unsigned char>(text[i + 1]))) ++elements;
  // The leading blank keeps the tail of a longer name such as "id=" from being taken for path
  // data.
  for (const char* attr : {" d=", "\nd=", "\td=", "points="}) {
    for (size_t at = text.find(attr); at != std::string::npos; at = text.find(attr, at + 1)) {
      size_t q = at + std::strlen(attr);
      if (q >= text.size() || (text[q] != '"' && text[q] != '\'')) continue;
      size_t end = text.find(text[q], q + 1);
      // With no closing quote, the rest of the text is counted as the value.
      if (end == std::string::npos) end = text.size();
      bool inNumber = false, dot = false;
      for (size_t k = q + 1; k < end; ++k) {
        char c = text[k];
        bool digit = c >= '0' && c <= '9';
        if (digit || c == '.') {
          // A number starts at the first digit or dot after a separator, or at a second dot, since
          // path data may run numbers together: "1.5.5" is 1.5 and .5, so 2. A sign is a separator
          // too: "10-20" also gives 2.
          if (!inNumber || (c == '.' && dot)) ++numbers, dot = false;
          inNumber = true;
          dot = dot || c == '.';
        } else if (!(inNumber && (c == 'e' || c == 'E'))) {
          inNumber = false;
          dot = false;
        }
      }
    }
  }
  if (elements > kMaxSvgElements)
    return "has " + std::to_string(elements) + " elements, more than the " + std::to_string(kMaxSvgElements) + " limit";
  if (numbers > kMaxSvgNumbers)
    return "has " + std::to_string(numbers) + " numbers in its paths, more than the " +
           std::to_string(kMaxSvgNumbers) + " limit";
  return {};
}

// A numeric attribute of the root <svg> tag ("120", "120px"); 0 when absent.
float svgAttr(const std::string& tag, const std::string& name) {
  for (size_t at = tag.find(name + "="); at != std::string::npos; at = tag.find(name + "=", at + 1)) {
    // The name must follow white space, or "stroke-width=" would answer for "width".
    if (at > 0 && !std::isspace(static_cast<unsigned char>(tag[at - 1]))) continue;
    size_t q = at + name.size() + 1;
    if (q >= tag.size() || (tag[q] != '"' && tag[q] != '\'')) continue;
    return std::strtof(tag.c_str() + q + 1, nullptr);
  }
  return 0;
}

// Width and height of the root <svg> element, from its attributes or its viewBox.
bool svgSize(const std::string& text, Vec2& size) {
  // The root element as the rasteriser finds it: outside comments, a whole tag.
  size_t start = 0;
  for (;;) {
    start = text.find('<', start);
    if (start == std::string::npos) return false;
    if (text.compare(start, 4, "<!--") == 0) {
      // The search resumes at the comment's end, so an <svg> written inside a comment is never
      // measured.
      start = text.find("-->", start);
      if (start == std::string::npos) return false;
      continue;
    }
    if (text.compare(start, 4, "<svg") == 0 && start + 4 < text.size() &&
        (std::isspace(static_cast<unsigned char>(text[start + 4])) || text[start + 4] == '>' || text[start + 4] == '/'))
      break;
    ++start;
  }
  size_t close = text.find('>', start);
  if (close == std::string::npos) return false;
  std::string tag = text.substr(start, close - start);
  float w = svgAttr(tag, "width"), h = svgAttr(tag, "height");
  // One missing or unusable side is enough to take both from the viewBox, so the two always come
  // from the same source.
  if (w <= 0 || h <= 0) {
    size_t vb = tag.find("viewBox=");
    if (vb != std::string::npos) {
      float v[4] = {0, 0, 0, 0};
      const char* p = tag.c_str() + vb + 9;
      for (float& f : v) {
        char* end = nullptr;
        f = std::strtof(p, &end);
        p = end;
        while (*p == ',' || *p == ' ') ++p;
      }
      // The viewBox lists x, y, width, height: "0 0 64 32" gives 64 by 32. Numbers that cannot be
      // read stay 0 and fail the check below.
      w = v[2];
      h = v[3];
    }
  }
  // Written as a negated "all good" test so that a NaN, which strtof can return, is refused; size
  // is then left untouched.
  if (!(w > 0 && h > 0 && w <= kMaxSpritePx && h <= kMaxSpritePx)) return false;
  size = {w, h};
  return true;
}

// Reads only the fixed start of a PNG: an 8-byte signature, then the header chunk's length and
// type, then width at byte 16 and height at byte 20, hence the 24 bytes needed. Both are
// big-endian: 00 00 01 00 is 256. Unlike svgSize, it writes size even when it refuses it.
bool pngSize(const std::string& data, Vec2& size) {
  if (data.size() < 24 || data.compare(1, 3, "PNG") != 0) return false;
  auto be32 = [&](size_t o) {
    return (unsigned(uint8_t(data[o])) << 24) | (unsigned(uint8_t(data[o + 1])) << 16) |
           (unsigned(uint8_t(data[o + 2])) << 8) | unsigned(uint8_t(data[o + 3]));
  };
  size = {float(be32(16)), float(be32(20))};
  return size.x > 0 && size.y > 0 && size.x <= kMaxSpritePx && size.y <= kMaxSpritePx;
}

// The limits are inclusive and checked as double, before the narrowing to float; out is written
// only on success.
bool finite(const nlohmann::json& v, float lo, float hi, float& out) {
  if (!v.is_number()) return false;
  double d = v.get<double>();
  if (!std::isfinite(d) || d < lo || d > hi) return false;
  out = float(d);
  return true;
}

// Optional per-sprite settings in sprites/sprites.json: {"path": {"ppu":, "pivot":, "border":}}.
// Read and checked as a whole, once per asset root; a bad file sets no sprite's settings.
void readManifest(Cache& c) {
  std::string r = root();
  if (c.manifestRead && c.manifestRoot == r) return;
  // Marked as read before anything can fail, so a missing or bad file is not tried, or logged,
  // again for each sprite.
  c.manifestRead = true;
  c.manifestRoot = r;
  c.manifest.clear();
  c.manifestError.clear();
  const std::string shown = "assets/sprites/sprites.json";
  std::string path = r + "/sprites/sprites.json";
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return;  // optional
  nlohmann::json doc;
  std::string err;
  // Also drops the entries accepted before the bad one, which keeps the file all or nothing.
  auto fail = [&](const std::string& why) {
    c.manifestError = why;
    c.manifest.clear();
    log::error(why);
  };
  if (!readJson(path, doc, err, shown)) return fail(err);
  if (!doc.is_object()) return fail(shown + ": expects {\"sprite path\": {settings}, ...}");
  for (auto& [key, m] : doc.items()) {
    std::string at = shown + ": \"" + key + "\"";
    if (!m.is_object()) return fail(at + ": expects {\"ppu\":, \"pivot\":, \"border\":}");
    Cache::Settings set;
    for (auto& [k, v] : m.items()) {
      if (k == "ppu") {
        float f;
        if (!finite(v, 0.01f, 100000, f)) return fail(at + ": \"ppu\" expects a number from 0.01 to 100000");
        set.ppu = f;
      } else if (k == "pivot") {
        Vec2 p;
        if (!v.is_array() || v.size() != 2 || !finite(v[0], -100, 100, p.x) || !finite(v[1], -100, 100, p.y))
          return fail(at + ": \"pivot\" expects [x, y]");
        set.pivot = p;
      } else if (k == "border") {
        std::array<float, 4> b{};
        bool ok = v.is_array() && v.size() == 4;
        for (size_t i = 0; ok && i < 4; ++i) ok = finite(v[i], 0, kMaxSpritePx, b[i]);
        if (!ok) return fail(at + ": \"border\" expects [left, bottom, right, top] in pixels");
        set.border = b;
      } else {
        // Unknown keys are refused, so a misspelt setting is reported rather than ignored.
        return fail(at + ": unknown key \"" + k + "\"");
      }
    }
    c.manifest.emplace(key, set);
  }
}

// The key must match the path exactly as the sprite was asked for; settings not given leave s as
// it is.
void applyManifest(Cache& c, SpriteAsset& s) {
  readManifest(c);
  auto it = c.manifest.find(s.path);
  if (it == c.manifest.end()) return;
  if (it->second.ppu) s.pixelsPerUnit = *it->second.ppu;
  if (it->second.pivot) s.pivot = *it->second.pivot;
  if (it->second.border)
    for (int i = 0; i < 4; ++i) s.border[i] = (*it->second.border)[i];
}
}  // namespace

// The cache is checked first, so report matters only on the first ask for a path: later asks
// return the same handle, valid or not, and log nothing.
Sprite sprite(std::string_view path, bool report) {
  Cache& c = cache();
  eng::assertMainThread("assets::sprite");
  if (auto it = c.sprites.find(path); it != c.sprites.end()) return it->second;
  auto s = std::make_shared<SpriteAsset>();
  s->path = std::string(path);
  std::string data, why;
  std::string full = root() + "/sprites/" + s->path;
  // A path holding a NUL would be cut short when passed on as a C string and could name another
  // file, so it counts as missing.
  if (s->path.empty() || s->path.find('\0') != std::string::npos) {
    s->problem = kNoSuchFile;
  } else if (!eng::readFile(full, data, &why, kMaxSpriteFileBytes)) {
    s->problem = why;
  } else {
    // The ending alone decides, in lower case only; everything else is measured as a PNG.
    bool svg = s->path.size() > 4 && s->path.compare(s->path.size() - 4, 4, ".svg") == 0;
    s->valid = svg ? svgSize(data, s->sizePx) : pngSize(data, s->sizePx);
    if (!s->valid) s->problem = kNoSize;
    // Checked only once the size is good, so that an empty result cannot wipe out kNoSize.
    if (s->valid && svg) s->problem = svgCost(data);
    if (!s->problem.empty()) s->valid = false;
    applyManifest(c, *s);
  }
  if (!s->valid && report) {
    std::string name = "assets/sprites/" + printable(s->path);
    if (s->problem == kNoSuchFile)
      log::error("sprite not found: " + name);
    else if (s->problem == kNoSize)
      log::error("sprite has no readable size: " + name + " (at most " + std::to_string(int(kMaxSpritePx)) +
                 " pixels a side)");
    else
      log::error("sprite " + name + " " + s->problem);
  }
  c.sprites.emplace(s->path, s);
  return s;
}

// The loader runs once per path, on the first ask; a clip made while no loader is set stays cached
// without data.
AudioClip clip(std::string_view path) {
  Cache& c = cache();
  std::function<void(AudioClipAsset&)> loader;
  AudioClip a;
  {
    eng::assertMainThread("assets::clip");
    if (auto it = c.clips.find(path); it != c.clips.end()) return it->second;
    a = std::make_shared<AudioClipAsset>();
    a->path = std::string(path);
    size_t slash = a->path.find_last_of('/');
    std::string base = slash == std::string::npos ? a->path : a->path.substr(slash + 1);
    // Cut at the first dot of the last path part: "sfx/grab.json" becomes "grab", "a.b.json"
    // becomes "a".
    a->name = base.substr(0, base.find('.'));
    // Cached before the loader runs, so a loader that asks for the same path gets this handle
    // instead of starting over.
    c.clips.emplace(a->path, a);
    render::caches().clips.set(c.clips.size());  // one a sound path the scenes name: no limit of its own
    // Called through a copy, so the loader may replace itself through setClipLoader while it is
    // running.
    loader = c.clipLoader;
  }
  if (loader) loader(*a);
  return a;
}

// Overwrites *error on success too, with an empty string.
bool checkSpriteSettings(std::string* error) {
  Cache& c = cache();
  eng::assertMainThread("assets::checkSpriteSettings");
  readManifest(c);
  if (error) *error = c.manifestError;
  return c.manifestError.empty();
}

// Handles held elsewhere stay alive, but the next ask for their path makes a new object. The clip
// loader is kept, and sprites.json is read again when next needed.
void clearCache() {
  Cache& c = cache();
  eng::assertMainThread("assets::clearCache");
  c.sprites.clear();
  c.clips.clear();
  c.manifestRead = false;
  c.manifest.clear();
}

// Clips already cached are not passed to the new loader.
void setClipLoader(std::function<void(AudioClipAsset&)> loader) {
  eng::assertMainThread("assets::setClipLoader");
  cache().clipLoader = std::move(loader);
}

}  // namespace eng::assets
