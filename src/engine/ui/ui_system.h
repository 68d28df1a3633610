// The UI module: one per Engine, made when the first Canvas wakes
// (engine().subsystem<UiSystem>()). Before component updates it runs the layout controls
// (grids, scroll positions, slider fills) and turns the pointer into presses, clicks, drags
// and slider changes; it adds the UI draw pass and the screen locator for scripted clicks on
// UI objects. The placed list is brought up to date where it is read (raycasts, drawing).
//
// Presses: the topmost raycast target under the pointer (highest canvas sortOrder, then the
// last drawn) takes the press; the nearest enabled Button or Slider at or above it handles
// it. Reading the pointer stays open to game code: a press on the UI consumes nothing.
// Nothing is handled while the engine is frozen (a full-screen advert is up).
//
// Keys (ui_focus.cpp): Tab moves the focus over the buttons a press could reach now (the top
// panel's), drawn with a focus ring; Enter clicks the focused button, or the default one
// (marked `keyboardDefault`, else the last drawn). Every click, by pointer or key, runs the
// click hook first (the game's button sound).
//
// The laid-out, ordered list of UI elements is kept between frames: UI components declare
// their role once when they are enabled (and leave when disabled), and the list is made again
// only when an element comes or goes, a placed object moves, re-parents, gains or loses a
// child, a RectTransform or canvas order changes, or the screen changes. Drawing reads
// texts, sprites, colours and fill amounts live from the components, so those never need a
// new layout.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/engine.h"
#include "engine/handle.h"
#include "engine/render/draw.h"
#include "engine/ui/button.h"

namespace eng {

class Canvas;
class Image;
class ScrollRect;
class Slider;

// What a UI component is to the UI system; declared once from its onEnable.
enum class UiRole { Rect, Image, Text, Button, Slider, Scroll, Grid };

class UiSystem : public Subsystem {
 public:
  explicit UiSystem(Engine& e);
  ~UiSystem() override;
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

  void beforeUpdate() override;

  // Brings every canvas's layout up to date: grids, scroll positions, slider fills.
  void updateLayout();
  // The topmost raycast target under a screen point, or null.
  GameObject* raycast(Vec2 screen);
  // The control a press at p goes to (a button, slider or scroll view), or null.
  Component* handlerAt(Vec2 p);
  // Appends the UI's draw commands.
  void draw(DrawList& list) override;

  // Held down on this button with the pointer over it.
  bool isPressed(const Button& b) const;
  // The object that took the press held or released this frame; null when the press hit no
  // UI or there is none. Game code asks pressTaker(engine) to leave presses on the UI alone.
  GameObject* pressTarget() const { return pressHit_.get(); }
  // The same for e's UI, null when e has no UI yet: did the UI take this press?
  static GameObject* pressTaker(const Engine& e);

  // The buttons a press could reach now, in drawing order: active, enabled, interactable
  // and the topmost target at their centre.
  std::vector<Button*> reachableButtons();
  // Screen rectangles a notice over the game must leave uncovered: every control a press
  // could reach now (buttons and sliders) and every placed object tagged kKeepClearTag
  // (the coin counters).
  std::vector<Rect> keepClear();
  static constexpr const char* kKeepClearTag = "KeepClear";
  // The focused button while the focus ring shows, else null.
  Button* focused();
  Button* defaultButton();
  // Clicks b as a press and release on its centre would; false when b cannot be reached.
  bool pressButton(Button& b);
  // The screen as assistive technology reads it (ui_access.cpp): the top panel's title (the
  // text of an object named ...Title or ...TitleText above its first control) and the
  // buttons a press could reach, in focus order, each named by its label or its text.
  struct AccessibleControl {
    std::string name;
    Rect bounds;  // screen pixels
    Ref<Button> button;
    Ref<Slider> slider;  // a slider instead of a button
    float value = 0;     // a slider's, 0 to 1
  };
  struct AccessibleScreen {
    std::string title;
    std::vector<AccessibleControl> controls;
    int focused = -1;  // the index of the focus ring's button
  };
  // Worked out again only when a control came, went or changed its state, or the layout did.
  const AccessibleScreen& accessibleScreen();
  // A line for the player's assistive technology ("Not enough coins", "120 coins"); each is
  // said once, in order. takeAnnouncements hands over those not taken yet.
  void announce(std::string text);
  std::vector<std::string> takeAnnouncements();
  // Presses / focuses control i of accessibleScreen(); false when it cannot be reached now.
  // setAccessibleValue moves a slider to a fraction of its range, as a drag would.
  bool pressAccessible(size_t i);
  bool setAccessibleValue(size_t i, float fraction);
  bool focusAccessible(size_t i);
  // Runs before every click, whatever made it. One hook per process; returns the one before.
  static std::function<void(Button&)> setClickHook(std::function<void(Button&)> hook);

  // Canvases call these from onEnable / onDisable.
  void addCanvas(Canvas* c);
  void removeCanvas(Canvas* c);
  // UI components call these from onEnable / onDisable.
  void addElement(const Component* c, UiRole role);
  void removeElement(const Component* c);
  // Forces a new layout on the next use (something changed that the checks do not see).
  void invalidate() { structureDirty_ = true; }
  // Layouts made since the system started (for tests and benchmarks).
  long long rebuilds() const { return rebuilds_; }

 private:
  struct Placed;
  struct Watched;
  struct Controls;
  std::vector<Canvas*> sortedCanvases() const;
  // Brings the kept lists up to date: the controls when elements came or went, the placed
  // nodes when anything they were made from changed.
  void refresh(bool runControls);
  void runLayoutControls();  // grids, scroll positions, slider fills
  void collectControls();
  void place();
  bool placedStillValid() const;
  void beginPress(Vec2 p);
  void holdPress(Vec2 p);
  void dragScroll(ScrollRect& sr, Vec2 p);
  void wheelScroll(Vec2 p, float notches);
  void endPress(Vec2 p);
  void cancelPress();
  std::vector<Button*> buttonsInOrder();
  std::vector<Slider*> slidersInOrder();
  void handleKeys();
  void drawFocus(DrawList& list);
  static void runClickHook(Button& b);

  Engine& engine_;
  std::vector<Canvas*> canvases_;  // enabled, in the order they were enabled
  std::unordered_map<const Image*, Button::Look> looks_;
  std::unordered_map<const Component*, UiRole> roles_;  // enabled UI components
  bool structureDirty_ = true;  // elements or canvases came or went
  bool placedDirty_ = true;
  long long rebuilds_ = 0;
  std::unique_ptr<Controls> controls_;
  std::vector<Placed> placed_;    // drawing order: nodes and clip marks
  std::vector<Watched> watched_;  // what placed_ was made from

  // The press in progress.
  bool pressing_ = false;
  Ref<GameObject> pressHit_;
  Ref<Button> pressed_;
  bool pressOver_ = false;
  Ref<Slider> slider_;
  Ref<ScrollRect> scroll_;
  bool scrolling_ = false;
  Vec2 pressStart_, lastPos_;

  // Keyboard focus.
  Ref<Button> focus_;
  bool showFocus_ = false;

  // What assistive technology reads, and what it was made from.
  AccessibleScreen access_;
  std::vector<uint64_t> accessKey_;
  std::vector<std::string> announcements_;
};

// For UI components' onEnable / onDisable (and a RectTransform's onDestroy).
void uiElementEnabled(Component& c, UiRole role);
void uiElementDisabled(Component& c);

}  // namespace eng
