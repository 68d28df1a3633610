// The game's analytics events, sent from scene code on the main thread.
#pragma once
#include <string>

namespace game {

class Analytics {
 public:
  // "Level_Start_" + SceneSequnce, no parameters.
  static void LogGamePlay(const std::string& SceneSequnce);
  // The analytics SDK's predefined level-start event, its level parameter = SceneSequnce.
  static void LogLevelStart(const std::string& SceneSequnce);
};

}  // namespace game
