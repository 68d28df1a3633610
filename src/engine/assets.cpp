#include "engine/assets.h"

#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <cctype>
#include <cstdlib>
#include <sstream>

#include "engine/engine.h"
#include "engine/files.h"
#include "engine/log.h"

namespace eng::assets {
namespace {
struct Cache {
  std::mutex mutex;
  std::map<std::string, Sprite, std::less<>> sprites;
  std::map<std::string, AudioClip, std::less<>> clips;
  std::function<void(AudioClipAsset&)> clipLoader;
  bool manifestRead = false;
  nlohmann::json manifest;
};
Cache& cache() {
  static Cache c;
  return c;
}

std::string root() {
  if (Engine* e = Engine::currentOrNull()) return e->assetRoot();
  return std::string(CLAWHATCH_SOURCE_DIR) + "/assets";
}

// A numeric attribute of the root <svg> tag ("120", "120px"); 0 when absent.
float svgAttr(const std::string& tag, const std::string& name) {
  for (size_t at = tag.find(name + "="); at != std::string::npos; at = tag.find(name + "=", at + 1)) {
    if (at > 0 && !std::isspace(static_cast<unsigned char>(tag[at - 1]))) continue;
    size_t q = at + name.size() + 1;
    if (q >= tag.size() || (tag[q] != '"' && tag[q] != '\'')) continue;
    return std::strtof(tag.c_str() + q + 1, nullptr);
  }
  return 0;
}

// Width and height of the root <svg> element, from its attributes or its viewBox.
bool svgSize(const std::string& text, Vec2& size) {
  size_t start = text.find("<svg");
  if (start == std::string::npos) return false;
  std::string tag = text.substr(start, text.find('>', start) - start);
  float w = svgAttr(tag, "width"), h = svgAttr(tag, "height");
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
      w = v[2];
      h = v[3];
    }
  }
  if (w <= 0 || h <= 0) return false;
  size = {w, h};
  return true;
}

bool pngSize(const std::string& data, Vec2& size) {
  if (data.size() < 24 || data.compare(1, 3, "PNG") != 0) return false;
  auto be32 = [&](size_t o) {
    return (unsigned(uint8_t(data[o])) << 24) | (unsigned(uint8_t(data[o + 1])) << 16) |
           (unsigned(uint8_t(data[o + 2])) << 8) | unsigned(uint8_t(data[o + 3]));
  };
  size = {float(be32(16)), float(be32(20))};
  return size.x > 0 && size.y > 0;
}

// Optional per-sprite settings in sprites/sprites.json: {"path": {"ppu":, "pivot":, "border":}}.
void applyManifest(Cache& c, SpriteAsset& s) {
  if (!c.manifestRead) {
    c.manifestRead = true;
    std::string text;
    if (eng::readFile(root() + "/sprites/sprites.json", text)) {
      try {
        c.manifest = nlohmann::json::parse(text);
      } catch (const std::exception& e) {
        log::error(std::string("assets/sprites/sprites.json is not valid JSON: ") + e.what());
      }
    }
  }
  if (!c.manifest.is_object() || !c.manifest.contains(s.path)) return;
  const auto& m = c.manifest[s.path];
  try {
    if (m.contains("ppu")) s.pixelsPerUnit = m["ppu"].get<float>();
    if (m.contains("pivot")) s.pivot = {m["pivot"][0].get<float>(), m["pivot"][1].get<float>()};
    if (m.contains("border"))
      for (int i = 0; i < 4; ++i) s.border[i] = m["border"][i].get<float>();
  } catch (const std::exception&) {
    log::error("assets/sprites/sprites.json: bad settings for " + s.path);
  }
}
}  // namespace

Sprite sprite(std::string_view path) {
  Cache& c = cache();
  std::lock_guard lock(c.mutex);
  if (auto it = c.sprites.find(path); it != c.sprites.end()) return it->second;
  auto s = std::make_shared<SpriteAsset>();
  s->path = std::string(path);
  std::string data;
  std::string full = root() + "/sprites/" + s->path;
  if (!eng::readFile(full, data)) {
    log::error("sprite not found: assets/sprites/" + s->path);
  } else {
    bool svg = s->path.size() > 4 && s->path.compare(s->path.size() - 4, 4, ".svg") == 0;
    s->valid = svg ? svgSize(data, s->sizePx) : pngSize(data, s->sizePx);
    if (!s->valid) log::error("sprite has no readable size: assets/sprites/" + s->path);
    applyManifest(c, *s);
  }
  c.sprites.emplace(s->path, s);
  return s;
}

AudioClip clip(std::string_view path) {
  Cache& c = cache();
  std::function<void(AudioClipAsset&)> loader;
  AudioClip a;
  {
    std::lock_guard lock(c.mutex);
    if (auto it = c.clips.find(path); it != c.clips.end()) return it->second;
    a = std::make_shared<AudioClipAsset>();
    a->path = std::string(path);
    size_t slash = a->path.find_last_of('/');
    std::string base = slash == std::string::npos ? a->path : a->path.substr(slash + 1);
    a->name = base.substr(0, base.find('.'));
    c.clips.emplace(a->path, a);
    loader = c.clipLoader;
  }
  if (loader) loader(*a);
  return a;
}

void clearCache() {
  Cache& c = cache();
  std::lock_guard lock(c.mutex);
  c.sprites.clear();
  c.clips.clear();
  c.manifestRead = false;
  c.manifest = nullptr;
}

void setClipLoader(std::function<void(AudioClipAsset&)> loader) {
  std::lock_guard lock(cache().mutex);
  cache().clipLoader = std::move(loader);
}

}  // namespace eng::assets
