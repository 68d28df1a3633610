/*
 * Points a new shelf's folder at the player's documents folder.
 */
#include "game/state/BackupShelf.h"

#include "game/state/backup.h"

namespace game {

BackupShelf::BackupShelf(eng::Engine&) : folder(backup::documentsFolder()) {}

}  // namespace game
