#include "game/install.h"

#include "game/state/keys.h"

namespace game {

void install() { keys::hookSave(); }

}  // namespace game
