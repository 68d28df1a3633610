/*
 * Gives each engine its own game record and activeReward, initially 0.
 */
#include "game/state/GameManager.h"

namespace game {

const eng::PerEngine<int> GameManager::activeReward{0};

GameManager& GameManager::Instance() {
  static const eng::PerEngine<GameManager> record{GameManager()};
  return record.get();
}

}  // namespace game
