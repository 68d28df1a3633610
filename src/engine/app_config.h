// assets/config/app.json: the application identifier, the store page address and the
// default text scale.
#pragma once
#include <optional>
#include <string>

namespace eng {

struct AppConfig {
  std::string applicationIdentifier = "com.clawhatch.game";
  std::string storeURL;  // the identifier is appended; empty: no store page
  float textScale = 1;   // UI text size until the player picks one: 1, 1.25 or 1.5
  std::optional<bool> dailyRewardsDebug;  // shows the daily rewards debug panel when given
  bool found = false;    // the file was there
  std::string error;     // why the file was refused (then every value is the default)
};

// Read once per asset root (eng::assetRoot()) and kept.
AppConfig appConfig();

}  // namespace eng
