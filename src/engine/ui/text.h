// A text drawn inside its RectTransform, vertically centred. Sizes are reference pixels.
#pragma once
#include <string>

#include "engine/component.h"
#include "engine/render/draw.h"

namespace eng {

class Text : public Component {
  ENG_COMPONENT(Text)
 public:
  std::string text;
  float fontSize = 32;
  Color color = Color::white();
  TextAlign alignment = TextAlign::Center;  // scene files: "Left", "Center", "Right"
  Color outlineColor{0, 0, 0, 1};
  float outlineWidth = 0;  // 0 = no outline
  bool wrap = false;       // break lines between words at the rectangle's width
  bool raycastTarget = false;

  void describe(Fields& f) override;
  void setText(std::string t) { text = std::move(t); }

 protected:
  void onEnable() override;
  void onDisable() override;
};

}  // namespace eng
