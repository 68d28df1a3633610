// Where the game's assets are.
#pragma once
#include <string>

namespace eng {

// The asset folder a new Engine starts with. In order: the folder set by
// setDefaultAssetRoot, the build's fixed folder (CLAWHATCH_ASSET_DIR; the browser build's
// /assets), then beside the binary: `assets/` (the build tree) or
// `../share/clawhatch/assets` (an installed prefix), then the source tree's. With none
// there it names the installed folder, so the error says where they were looked for.
std::string defaultAssetRoot();

// Overrides the lookup for the rest of the process (empty: back to the lookup).
void setDefaultAssetRoot(std::string dir);

// The current engine's asset folder, else defaultAssetRoot().
std::string assetRoot();

}  // namespace eng
