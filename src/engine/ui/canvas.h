// The root of a screen-space UI tree. Its children's RectTransforms are laid out on the
// reference canvas (720x1080, or 1080x720 in landscape) scaled uniformly onto the game's
// letterboxed viewport. Canvases draw above the world, higher sortOrder on top.
#pragma once
#include "engine/component.h"

namespace eng {

class Canvas : public Component {
  ENG_COMPONENT(Canvas)
 public:
  // Higher draws later and takes presses first. Equal orders keep the order the canvases
  // were enabled in. Keep it within -99..9899 so the UI stays between world and overlays.
  int sortOrder = 0;

  void describe(Fields& f) override;

 protected:
  void awake() override;
  void onEnable() override;
  void onDisable() override;
};

}  // namespace eng
