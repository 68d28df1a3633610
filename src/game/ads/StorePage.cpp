#include "game/ads/StorePage.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/device.h"
#include "engine/engine.h"
#include "engine/log.h"

namespace game {
namespace {
std::string storeAddress() {
  eng::Engine* e = eng::Engine::currentOrNull();
  std::string path = e ? e->assetPath("config/app.json") : std::string(CLAWHATCH_SOURCE_DIR) + "/assets/config/app.json";
  std::ifstream in(path);
  if (!in) {
    eng::log::error("store page: " + path + " is missing; the store page cannot be opened");
    return "";
  }
  try {
    auto j = nlohmann::json::parse(in);
    if (j.contains("storeURL") && j["storeURL"].is_string()) return j["storeURL"].get<std::string>();
    eng::log::error("store page: " + path + " has no storeURL; the store page cannot be opened");
  } catch (const std::exception& ex) {
    eng::log::error("store page: " + path + " is not valid JSON: " + ex.what());
  }
  return "";
}
}  // namespace

std::string storePageURL() {
  std::string store = storeAddress();
  return store.empty() ? "" : store + eng::device::applicationIdentifier();
}

}  // namespace game
