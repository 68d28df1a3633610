// Small steps every front-end screen shares: routing through the loading scene, the camera's
// 2:3 aspect, the orientation a screen forces, and linear fill-bar tweens.
#pragma once
#include <functional>

#include "engine/input.h"

namespace eng {
class Image;
class Button;
class Animator;
}  // namespace eng

namespace game::flow {

inline constexpr int kSelectionScene = 1;
inline constexpr int kClawScene = 2;
inline constexpr int kEggScene = 3;
inline constexpr int kLoadingScene = 4;
inline constexpr int kMainMenuScene = 5;
inline constexpr float kPortraitAspect = 0.6666667f;

// Sets GameManager.sceneNumber to n and loads the loading scene, which then loads n.
void routeTo(int n);
// The main camera's forced aspect (width / height); nothing without a main camera.
void setCameraAspect(float aspect = kPortraitAspect);
void forceOrientation(eng::Display::Orientation o);
// Tweens the image's fill amount from where it stands to `to`, linearly; `done` runs once at
// the end and never when the image went away first.
void fill(eng::Image& image, float to, float seconds, std::function<void()> done);
// Switches the button component itself (input), leaving its look alone; null does nothing.
void setButtonOn(eng::Button* b, bool on);
void setAnimatorOn(eng::Animator* a, bool on);

}  // namespace game::flow
