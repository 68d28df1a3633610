// The look of the house adverts: full-screen interstitials and rewarded videos, banners and
// the medium rectangle, drawn with the game's own art as DrawCmds in screen pixels.
// Layout is shared with the input code so taps land on what is drawn.
#pragma once
#include <string>

#include "engine/input.h"
#include "engine/math.h"
#include "engine/render/draw.h"
#include "sdk/secondary_ads.h"

namespace sdk::house::art {

constexpr int kThemes = 4;  // the game's four machines: farm, sea, dinosaurs, space

struct FullScreenView {
  bool rewarded = false;
  float elapsed = 0;        // seconds on screen
  float closableAfter = 3;  // interstitials: the close button appears then
  float rewardAfter = 5;    // rewarded videos: the reward is granted then
  int theme = 0;
  std::string network;      // small print: who served it
};

struct FullScreenLayout {
  eng::Rect close;     // the close button (rewarded videos: always there)
  eng::Rect closeHit;  // where a press closes: the button grown to a fingertip's size
  eng::Rect cta;       // the call to action
};

FullScreenLayout layoutFullScreen(const eng::Display& d);
void drawFullScreen(eng::DrawList& list, const eng::Display& d, const FullScreenView& v, int64_t layer);

// Where a banner of this size sits in the game area (360 SDK units span its short side).
eng::Rect bannerRect(const eng::Display& d, AdSize size, AdPosition position);
// Standard banners are a strip; taller sizes (the medium rectangle) are a card.
void drawBanner(eng::DrawList& list, eng::Rect r, int theme, int64_t layer);

}  // namespace sdk::house::art
