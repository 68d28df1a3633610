// The claw-machine scene's controller: the scene data every claw-scene component shares,
// the scene start (saved progress, locks, coins, the pending list), the egg batches, the
// per-frame claw control and the egg slots.
//
//   Scene2.cpp          fields, scene start, egg batches
//   Scene2_control.cpp  per-frame routine, drop, rise, let-fall, close steps
//   Scene2_slots.cpp    arming a slot, slot taps, emptying a slot
//   Scene2_collection.cpp  opening eggs, the reveal, the collection view, completing a machine
//   Scene2_store.cpp    the store, the hat and claw lists, the slot unlocks
//   Scene2_menus.cpp    the in-scene menu, settings, leaving the scene, rewarded slot unlocks
//   Scene2_keys.cpp     the arrow keys steer, space or down presses the drop button
//   Scene2_panels.cpp   the stack of open panels and the back key
#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/assets.h"
#include "engine/component.h"
#include "engine/per_engine.h"
#include "engine/routine.h"

namespace eng {
class Animator;
class Button;
class Camera;
class Text;
class ParticleSystem;
}  // namespace eng

namespace game {

class TimeManaging;

class Scene2 : public eng::Component {
  ENG_COMPONENT(Scene2)
 public:
  // The controller of the claw scene that started last; null once it is gone.
  static const eng::Single<Scene2> Instance;

  // --- lists
  std::vector<eng::Ref<eng::GameObject>> TotalEggs;  // 0-2, 3-5, 6-8 tiers, 9 closes a batch
  std::vector<eng::Sprite> CollectionOfItems1, CollectionOfItems2, CollectionOfItems3, CollectionOfItems4;
  std::vector<eng::Sprite> CollectionOfbg;  // machine L's background at index L
  std::vector<int> CollectionOfItemsInteger;  // placeholder, then the pending item numbers
  std::vector<eng::Sprite> CollectionOfBody, CollectionOfLeftClaw, CollectionOfRigthClaw;

  // --- scene objects
  eng::Ref<eng::GameObject> Handle;
  eng::Ref<eng::GameObject> Catcher;
  eng::Ref<eng::GameObject> EggRewardPopUp;
  eng::Ref<eng::GameObject> RewardedItems;
  eng::Ref<eng::GameObject> Egg;
  eng::Ref<eng::GameObject> RewardedPopUp_TimerSlot;
  eng::Ref<eng::GameObject> Cartoon;
  eng::Ref<eng::Button> MenuButton, CollectionButton;
  eng::Ref<eng::GameObject> MenuTable, SettingPopUp, ClawPopUp, StorePopUp, HatsInMenu, CollectionTable;
  eng::Ref<eng::GameObject> CollectionSlot1, CollectionSlot2, CollectionSlot3, CollectionSlot4;
  eng::Ref<eng::GameObject> finalButtons, levelcomplete;
  eng::Ref<eng::GameObject> FirstSlotItem, SecondSlotItem, ThirdSlotItem, FourthSlotItem;
  eng::Ref<eng::Text> CoinsTotal;
  eng::Ref<eng::Button> coinsCollection_btn;
  eng::Ref<eng::GameObject> OpenWithCoins;  // the popup's open-now control
  eng::Ref<eng::ParticleSystem> Confeti;
  eng::Ref<eng::GameObject> AddloadingPage;
  eng::Ref<eng::GameObject> Slot3Locker;

  // --- run-time state
  bool isHandle = false;             // steering ran since it was armed
  bool isMovingHorizontal = false;   // the steering lock: the playfield is busy
  bool isMovingVerticaldown = false; // the claw is descending
  float yPosDown = -2.35f;           // lowest height of the descent
  bool FirstSlotEggBool = false;     // slot taps accepted
  int z = 0;                         // eggs in play
  int counter = 0;                   // eggs spawned in the current batch
  int x = 0;                         // pending-list index of the item being revealed
  int AddCounter = 0;                // reveal-panel openings, for the advert page
  bool movemnetOfHandling = false;   // steering armed by a press on the handle

  void describe(eng::Fields& f) override;

  // --- scene start and batches (Scene2.cpp)
  void ObjectsInstantiate();
  eng::Routine countdown(float duration);

  // --- claw cycle (Scene2_control.cpp)
  void movementDownWards();
  void moveback();
  void closeFunction();
  void CloseFunctionIncaseFirstPopApears();
  void callforeggstogenerateagain();
  void afterdroping();

  // --- slots (Scene2_slots.cpp)
  void SelectionSlotCalling(int temp);
  void callingforemovelofitem();
  void movebackPartFor();

  // --- opening eggs and completing machines (Scene2_collection.cpp)
  void CollectionAfterPopUpApears();
  void CollectionButtonFunction(int temp);
  void CollectionTableClose();
  void seting();
  void callforNextbtn();
  void finalbtns();
  void nextbtn();
  // Coins an egg of this rarity pays when hatched or costs when opened early; 0 outside the table.
  static int eggReward(std::string_view tag);
  static constexpr int kDuplicateBonus = 30;

  // --- store (Scene2_store.cpp)
  void StoreButtonFunction();
  void StoreClose();
  void HatListButtonFunction();
  void HatListClose();
  void ClawButtonFunction();
  void ClawClose();
  void HatBuyFunction(int temp);
  void ClawSelctionBtn(int temp);
  void ItemsTobepurchase(int temp);
  // Every way into the store: shows it with its claw offers up to date.
  void showStore();

  // --- menus, navigation and rewarded unlocks (Scene2_menus.cpp)
  void MenuButtonFunction();
  void MenuTableClose();
  void SettingButtonFunction();
  void SettingClose();
  void BackBtn();
  void ree();
  void ho();
  void rate();
  void callOFrewardedvideo(int temp);
  // The same unlock re-applied when the scene starts: nothing was taken from the player, so
  // the claw is not handed back (that would arm steering before any press on the handle).
  void reapplyRewardedSlot(int temp);

  // --- open panels and the back key (Scene2_panels.cpp)
  // Shows or hides one of the panels over the machine (EggRewardPopUp, RewardedItems, the
  // menus and lists, the completion panels, AddloadingPage), keeping the stack of open ones.
  void showPanel(const eng::Ref<eng::GameObject>& panel, bool on);
  // The open panels, bottom first: the last shown on top. One shown by other means (scene
  // data, a test) joins on top in drawing order; a hidden one drops out.
  std::vector<eng::GameObject*> openPanels();
  eng::GameObject* topPanel();
  // The control that closes a panel, when it can be pressed now; null for the completion
  // panels and the loading cover, which want a choice or end by themselves.
  eng::Button* closeControl(const eng::GameObject& panel) const;
  // The back key: presses the top panel's close control, or the menu button when no panel
  // is open; false when it does nothing.
  bool back();

  // Slot n's item (1..4), or null.
  eng::GameObject* slotItem(int n) const;
  // The hatch timer on "TimeForSlot" + n, and the popup timer (child 0 of the timer panel).
  static TimeManaging* slotTimer(int n);
  TimeManaging* popupTimer() const;
  // Seconds an egg of this rarity takes to hatch; 0 for a tag outside the table.
  static float hatchDuration(std::string_view tag);
  // The collection panel and item pictures of machine L (1..4), or null.
  eng::GameObject* collectionPanel(int L) const;

 protected:
  void start() override;
  void update() override;
  void onDestroy() override;

 private:

  void describeControlOps(eng::Fields& f);
  void describeSlotOps(eng::Fields& f);
  void describeCollectionOps(eng::Fields& f);
  void describeStoreOps(eng::Fields& f);
  void describeMenuOps(eng::Fields& f);

  // opening eggs
  void cartondisplay();
  void additionOFCoins();
  void chargeOfCoins();
  void completionCheck();
  void scheduleCompletionPanel();
  bool machineCompleted() const;  // this visit has completed its machine
  bool completionPanelDue_ = false;
  eng::GameObject* menuCloseButton() const;  // child 5 of MenuTable
  void setMenuCloseInput(bool on);
  eng::Button* storeButton(int child) const;
  void refreshClawOffers();
  // Says "Not enough coins" and turns the texts of the pressed control red until the popup
  // or the store next opens.
  void tooFewCoins(eng::GameObject* control);
  void clearTooFewCoins();
  eng::GameObject* pressedPopupControl() const;
  std::vector<std::pair<eng::Ref<eng::Text>, eng::Color>> tinted_;  // text, its colour before

  // scene start
  void applySavedUnlocks();
  void showCoins();
  void restoreBackground();
  void buildPendingList();
  void markBoughtHats();
  void spawnEgg();

  // per-frame routine
  void pointerPressed(eng::Vec2 point);
  void steer(eng::Vec2 point);
  void descend();
  void releaseHandle();
  void keyboard();
  // A locked slot's nest under point (2 to 4), else 0.
  int lockedSlotAt(eng::Vec2 point, const bool open[5]);
  void lockedSlotReleased(eng::Vec2 point);

  // claw cycle
  void resolveRise();
  int chooseSlot() const;
  void putInSlot(int n, eng::GameObject& egg);
  void letFall(eng::GameObject& egg);
  void openJaws(float seconds, void (Scene2::*onOpen)());
  void rearm();
  void rearmAfterEmptyGrab();
  void rearmAfterLetFall();
  bool clawIdleAtTop() const;
  bool playfieldCovered() const;
  void setJawColliders(bool on);
  void setSensor(bool on);
  void setHudInput(bool on);  // "DownMovement", MenuButton, CollectionButton
  eng::Animator* clawAnimator() const;
  void playClawAnimation(std::string_view state);

  int tiltSide_ = 0;  // the side the handle leans to while steering: +1 right, -1 left
  int shownCoins_ = -1;  // the balance on the coin bar; -1 before the first showing
  int lockedPress_ = 0;  // the locked slot a press began on; it answers on release over it
  std::vector<eng::Ref<eng::GameObject>> openPanels_;  // bottom first
  bool keySteering_ = false;  // the arrow keys hold the handle
};

// Small helpers shared by the claw components.
namespace claw {
eng::Button* buttonNamed(std::string_view name);
void setButtonInput(eng::Button* b, bool on);
void setButtonInput(std::string_view name, bool on);
void setInteractable(eng::Button* b, bool on);
void setActive(const eng::Ref<eng::GameObject>& o, bool on);
// Plays the audio source on the named scene object; an error line when there is none.
void playSource(std::string_view name);
void stopSource(std::string_view name);
bool sourcePlaying(std::string_view name);
void playParticles(std::string_view name);
}  // namespace claw

}  // namespace game
