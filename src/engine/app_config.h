// assets/config/app.json: the application identifier and the store page address.
#pragma once
#include <string>

namespace eng {

struct AppConfig {
  std::string applicationIdentifier = "com.clawhatch.game";
  std::string storeURL;  // the identifier is appended; empty: no store page
  bool found = false;    // the file was there
  std::string error;     // why the file was refused (then every value is the default)
};

// Read once per asset root (the current engine's, else the source tree's) and kept.
AppConfig appConfig();

}  // namespace eng
