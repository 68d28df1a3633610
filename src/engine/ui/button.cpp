/*
 * Turns a button's settings into its current look and runs its click handlers. Neither the pressed
 * state nor the look is stored: look() asks state(), which asks the UiSystem on each call.
 * Enabling and disabling the component registers and withdraws it as a UI element.
 */
#include "engine/ui/button.h"

#include "engine/engine.h"
#include "engine/ui/binding.h"
#include "engine/ui/enum_field.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_system.h"

namespace eng {

void Button::describe(Fields& f) {
  f.field("targetGraphic", targetGraphic);
  f.field("interactable", interactable);
  ui::enumField(f, "transition", transition, *this);
  f.field("normalColor", normalColor);
  f.field("pressedColor", pressedColor);
  f.field("disabledColor", disabledColor);
  f.field("pressedSprite", pressedSprite);
  f.field("disabledSprite", disabledSprite);
  f.field("onClick", onClick);
  f.field("keyboardDefault", keyboardDefault);
  f.field("label", label);
}

Image* Button::graphic() const {
  if (Image* g = targetGraphic.get()) return g;
  return get<Image>();
}

Button::State Button::state() const {
  // Disabled wins over a press still being held. With no object, engine or UiSystem the answer is
  // Normal.
  if (!interactable) return State::Disabled;
  Engine* e = gameObject() ? go().engine() : nullptr;
  UiSystem* ui = e ? e->findSubsystem<UiSystem>() : nullptr;
  return ui && ui->isPressed(*this) ? State::Pressed : State::Normal;
}

Button::Look Button::look() const {
  // Starts as a white tint and no sprite, which is what Transition::None returns and what
  // SpriteSwap returns in the normal state.
  Look l;
  State s = state();
  if (transition == Transition::ColorTint) {
    l.tint = s == State::Disabled ? disabledColor : s == State::Pressed ? pressedColor : normalColor;
  } else if (transition == Transition::SpriteSwap) {
    if (s == State::Disabled) l.sprite = disabledSprite;
    if (s == State::Pressed) l.sprite = pressedSprite;
  }
  return l;
}

void Button::click() {
  // Handlers may rebind, disable or destroy this button: run from copies.
  std::vector<OpBinding> bindings = onClick;
  std::vector<std::function<void()>> listeners = listeners_;
  // From here on only the local copies are used; reading a member could touch a destroyed button.
  for (const OpBinding& b : bindings) invokeBinding(b);
  for (auto& fn : listeners) fn();
}

void Button::onEnable() { uiElementEnabled(*this, UiRole::Button); }
void Button::onDisable() { uiElementDisabled(*this); }

}  // namespace eng
