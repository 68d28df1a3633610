#include "game/state/GameManager.h"

namespace game {

GameManager* GameManager::instance = nullptr;
int GameManager::activeReward = 0;

GameManager& GameManager::Instance() {
  if (!instance) instance = new GameManager();  // lives until the process ends
  return *instance;
}

void GameManager::resetForTests() {
  Instance() = GameManager();
  activeReward = 0;
}

}  // namespace game
