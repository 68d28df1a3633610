// The game's store page: the store's details-page address (assets/config/app.json,
// "storeURL") followed by the application identifier. The rate buttons open it.
#pragma once
#include <string>

namespace game {

std::string storePageURL();

inline constexpr const char* kStorePageFailed = "Couldn't open the store page";
// Opens url in the browser; when it cannot be opened (no link, refused, no browser, an
// opener that exits with an error a few frames later) the player is told so for a moment.
// True when the opener started.
bool openStorePage(const std::string& url);

}  // namespace game
