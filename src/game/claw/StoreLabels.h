// Labels of the claw scene's shop that follow the saved state.
//
//   EggPrice   the text on its object shows what the egg in the popup costs to open now
//   OwnedMark  on a store row: shows `owned` and hides `price` once the row's key reads 1
//              ("Hat" stands for the hat last tapped in the hat list)
#pragma once
#include <string>

#include "engine/component.h"

namespace game {

class Scene2;

class EggPrice : public eng::Component {
  ENG_COMPONENT(EggPrice)
 public:
  // The controller whose popup egg it prices: Scene2 hands itself over when it starts.
  eng::Ref<Scene2> scene;

 protected:
  void update() override;
};

class OwnedMark : public eng::Component {
  ENG_COMPONENT(OwnedMark)
 public:
  std::string key;
  eng::Ref<eng::GameObject> owned;
  eng::Ref<eng::GameObject> price;

  void describe(eng::Fields& f) override;
  bool isOwned() const;

 protected:
  void onEnable() override { refresh(); }
  void update() override { refresh(); }

 private:
  void refresh();
};

}  // namespace game
