#include "engine/asset_root.h"

#include <filesystem>
#include <system_error>

#include "engine/engine.h"
#include "engine/runtime.h"
#include "engine/threads.h"

namespace eng {
namespace {
namespace fs = std::filesystem;

// Set from main() or a test before any engine reads it.
struct Override {
  std::string dir;
};
std::string& g_override() { return runtime().get<Override>().dir; }

#if !defined(CLAWHATCH_ASSET_DIR) && !defined(__EMSCRIPTEN__)
fs::path binaryDir() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : exe.parent_path();
}
#endif

std::string lookup() {
#if defined(CLAWHATCH_ASSET_DIR)
  return CLAWHATCH_ASSET_DIR;
#elif defined(__EMSCRIPTEN__)
  return "/assets";
#else
  // Only beside the binary: the build tree links its assets there, an install puts them
  // in its prefix's share folder.
  std::error_code ec;
  const fs::path bin = binaryDir();
  if (bin.empty()) return "assets";
  const fs::path installed = (bin / CLAWHATCH_INSTALLED_ASSETS).lexically_normal();
  for (const fs::path& p : {bin / "assets", installed})
    if (fs::is_directory(p, ec)) return p.lexically_normal().string();
  return installed.string();
#endif
}

}  // namespace

std::string defaultAssetRoot() {
  {
    assertMainThread("eng::defaultAssetRoot");
    if (!g_override().empty()) return g_override();
  }
  static const std::string found = lookup();
  return found;
}

void setDefaultAssetRoot(std::string dir) {
  assertMainThread("eng::setDefaultAssetRoot");
  g_override() = std::move(dir);
}

std::string assetRoot() {
  if (Engine* e = Engine::currentOrNull()) return e->assetRoot();
  return defaultAssetRoot();
}

}  // namespace eng
