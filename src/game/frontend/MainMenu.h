// The main menu: play (through the loading scene to machine selection), rate, the privacy
// page, a banner advert, and the quit dialog the back key opens.
//
//   state         shown                                   back key
//   idle          buttons on                              opens the quit dialog
//   quit dialog   box; play, rate, privacy off, animators stopped   ignored
//   privacy page  Policy and CloseBtns; play, rate, privacy off     ignored
//
// The privacy page's "Delete my progress" asks first (eraseConfirm); confirmed, it empties
// the save and starts the game over from the start-up screen.
#pragma once
#include "engine/component.h"

namespace eng {
class Text;
}

namespace game {

class MainMenu : public eng::Component {
  ENG_COMPONENT(MainMenu)
 public:
  eng::Ref<eng::GameObject> box;
  bool check = true;  // the back key is armed
  eng::Ref<eng::GameObject> play;
  eng::Ref<eng::GameObject> rate;
  eng::Ref<eng::GameObject> Yes;
  eng::Ref<eng::GameObject> No;
  eng::Ref<eng::GameObject> Policy;
  eng::Ref<eng::GameObject> CloseBtns;
  eng::Ref<eng::GameObject> eraseConfirm;  // "Delete all your progress?" over the privacy page

  void describe(eng::Fields& f) override;
  void loadscene();
  void rate_us();
  void PrivacyPolicy();
  void CloseBtn();
  void Yess();
  void Noo();
  void askEraseProgress();
  void keepProgress();
  void eraseProgress();

 protected:
  void start() override;
  void update() override;

 private:
  void setButtons(bool on, bool animators);
};

class MainMenuCoinController : public eng::Component {
  ENG_COMPONENT(MainMenuCoinController)
 public:
  eng::Ref<eng::Text> cash;
  void describe(eng::Fields& f) override;

 protected:
  void start() override;
};

}  // namespace game
