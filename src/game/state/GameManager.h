// The game-state record of a run: made on first use, new with each engine, never saved.
#pragma once
#include <climits>
#include <string>

#include "engine/per_engine.h"

namespace game {

// balance + amount, held within the int range: a balance at the top stays there.
constexpr int addCoins(int balance, int amount) {
  long long sum = (long long)balance + amount;
  return sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : int(sum);
}

class GameManager {
 public:
  static GameManager& Instance();

  int counter = 0;             // prize contacts in the current drop
  int Coins = 1000;            // replaced by the stored balance when the claw scene starts
  int lv = 1;                  // current machine 1..4 (5 once machine 4 is complete)
  int hatcount = 0;            // hat last tapped in the hats list
  int Clawcount = 0;           // claw last tapped in the claw list
  std::string TagToBeTransfer; // rarity tag of the egg the claw holds
  int SlotActivity = 0;        // egg slot in focus, 1..4
  bool endingofitmes = false;  // arms the machine-completion check
  int sceneNumber = 0;         // build index the loading screen loads next
  bool Add_Bool = false;       // the next loading screen shows an interstitial
  bool Alternate_AdCall = false;  // false: mediation interstitial next; true: secondary

  static const eng::PerEngine<int> activeReward;  // rewarded offer whose video is showing

 private:
  GameManager() = default;
};

}  // namespace game
