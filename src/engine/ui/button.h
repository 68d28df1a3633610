// A pressable control. It clicks when the pointer is released over the button that took the
// press. Two distinct ways to switch it off:
//   setEnabled(false)     input off: it ignores presses and looks as it normally does;
//   interactable = false  it ignores presses and shows its disabled look.
// The look (a tint multiplied onto the target graphic's colour, or a sprite swap) is applied
// when drawing; the graphic's own colour and sprite are never written.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/enum_names.h"

namespace eng {

class Image;

class Button : public Component {
  ENG_COMPONENT(Button)
 public:
  enum class Transition { None, ColorTint, SpriteSwap };
  ENG_ENUM_NAMES_MEMBER(Transition, SpriteSwap, "None", "ColorTint", "SpriteSwap")
  enum class State { Normal, Pressed, Disabled };
  struct Look {
    Color tint = Color::white();
    Sprite sprite;  // null: the graphic's own
  };

  Ref<Image> targetGraphic;  // null: the Image on this object
  bool interactable = true;
  Transition transition = Transition::ColorTint;  // scene files: "None", "ColorTint", "SpriteSwap"
  Color normalColor{1, 1, 1, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  Sprite pressedSprite;
  Sprite disabledSprite;
  std::vector<OpBinding> onClick;
  bool keyboardDefault = false;  // Enter clicks it when no button has the keyboard focus
  std::string label;  // its name to assistive technology; empty: the text on it

  void describe(Fields& f) override;

  void setInteractable(bool on) { interactable = on; }
  Image* graphic() const;
  State state() const;
  Look look() const;

  // Code-made handlers, run after the onClick bindings.
  void addListener(std::function<void()> fn) { listeners_.push_back(std::move(fn)); }
  void removeAllListeners() { listeners_.clear(); }
  // Runs onClick and the listeners, as a release over the button does.
  void click();

 private:
  std::vector<std::function<void()>> listeners_;

 protected:
  void onEnable() override;
  void onDisable() override;
};

}  // namespace eng
