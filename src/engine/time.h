// Frame time: scaled and real, with the fixed physics step.
#pragma once

namespace eng {

struct Time {
  static constexpr float kFixedStep = 0.02f;
  static constexpr float kMaxFrame = 1.f / 3.f;  // one frame's time is capped here
  static constexpr int kMaxStepsPerFrame = 8;

  double time = 0;          // scaled game time since start
  double realTime = 0;      // unscaled time since start
  float deltaTime = 0;      // scaled time of this frame (the fixed step inside fixedUpdate)
  float unscaledDeltaTime = 0;
  float timeScale = 1;
  long long frameCount = 0;
  bool inFixedStep = false;
};

}  // namespace eng
