/*
 * Builds the store page's address from the app configuration and opens it, logging configuration
 * faults and showing the player a notice when opening fails. An empty string stands for "no
 * address" throughout.
 */
#include "game/ads/StorePage.h"

#include "engine/app_config.h"
#include "engine/device.h"
#include "engine/log.h"
#include "engine/notice.h"

namespace game {
namespace {
std::string storeAddress() {
  eng::AppConfig c = eng::appConfig();
  if (!c.error.empty()) {
    eng::log::error("store page: " + c.error + "; the store page cannot be opened");
    return "";
  }
  if (!c.found) {
    eng::log::error("store page: assets/config/app.json is missing; the store page cannot be opened");
    return "";
  }
  if (c.storeURL.empty())
    eng::log::error("store page: assets/config/app.json has no storeURL; the store page cannot be opened");
  return c.storeURL;
}
}  // namespace

std::string storePageURL() {
  std::string store = storeAddress();
  // The identifier is appended without a separator, so storeURL must end exactly where it belongs.
  return store.empty() ? "" : store + eng::device::applicationIdentifier();
}

bool openStorePage(const std::string& url) {
  // Serves both cases: handed to openURL for a later failure, and called below when nothing
  // started.
  auto failed = [] { eng::notice::show(kStorePageFailed); };
  if (!url.empty() && eng::device::openURL(url, failed)) return true;
  failed();
  return false;
}

}  // namespace game
