// The game's store page: the store's details-page address (assets/config/app.json,
// "storeURL") followed by the application identifier. The rate buttons open it.
#pragma once
#include <string>

namespace game {

std::string storePageURL();

}  // namespace game
