// Where the game's assets are.
#pragma once
#include <string>

namespace eng {

// The asset folder a new Engine starts with. In order: the folder set by
// setDefaultAssetRoot, the build's fixed folder (CLAWHATCH_ASSET_DIR; the browser build's
// /assets), then beside the binary only: `assets/` (the link the build tree makes) or
// `../share/clawhatch/assets` (an installed prefix). With neither there it names the
// installed folder, so the error says where they were looked for. No path of the build
// machine is compiled in.
std::string defaultAssetRoot();

// Overrides the lookup for the rest of the process (empty: back to the lookup).
void setDefaultAssetRoot(std::string dir);

// The current engine's asset folder, else defaultAssetRoot().
std::string assetRoot();

}  // namespace eng
