// The egg-decoration scene: two panels of picture buttons, one per layer of the egg
// ("EggTexture" and "EggSelected"); once each panel has been used the next button shows,
// once, and leads back to machine selection through the loading scene.
#pragma once
#include "engine/component.h"

namespace game {

class minigame : public eng::Component {
  ENG_COMPONENT(minigame)
 public:
  eng::Ref<eng::GameObject> Button1;  // first child holds the option buttons
  eng::Ref<eng::GameObject> Button2;
  eng::Ref<eng::GameObject> nextbutton;
  bool che1 = false;
  bool che2 = false;
  bool finalche1 = true;

  void describe(eng::Fields& f) override;
  void intitialbuttons(int temp);
  void selection(int temp);
  void nextbuttoncalling();

 protected:
  void start() override;
  void update() override;
};

}  // namespace game
