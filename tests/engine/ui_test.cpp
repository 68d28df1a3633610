// The UI toolkit driven like the game drives it: a canvas scene loaded headless, pointer
// events pushed into the input queue, frames run, draw commands collected.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <algorithm>
#include <string>
#include <vector>

#include "app/script.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/registry.h"
#include "engine/render/draw.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "support/test_components.h"

namespace {
using eng::DrawCmd;
using eng::Rect;
using eng::Vec2;

// What bound operations were called with.
class UiProbe : public eng::Component {
  // Stands on the scene object "Log" as the receiving end of button and slider bindings. Tests
  // judge a click by what arrives here, so a passing check covers the whole way from pointer event
  // to bound operation.
  ENG_COMPONENT(UiProbe)
 public:
  std::vector<int> picks;
  std::vector<float> levels;
  int taps = 0;
  // Publishes the three operations under the names that scene bindings use. Two lambdas are
  // wrapped in std::function with a spelled-out signature, which fixes the argument type as int or
  // float; "Tap" takes no argument.
  void describe(eng::Fields& f) override {
    f.op("Tap", [this] { ++taps; });
    f.op("Pick", std::function<void(int)>([this](int n) { picks.push_back(n); }));
    f.op("Level", std::function<void(float)>([this](float v) { levels.push_back(v); }));
  }
};
TEST_REGISTER_COMPONENT(UiProbe)

struct LogCapture {
  // Collects error-level log lines for as long as it lives. The sink holds this object's address,
  // so keep it a plain local: a copy would remove the same sink id a second time, while the sink
  // went on writing to the first object. errors is declared before id, so the vector already
  // exists when the sink is registered.
  std::vector<std::string> errors;
  int id;
  LogCapture()
      : id(eng::log::addSink([this](eng::log::Level l, std::string_view t) {
          // Lower levels are dropped, so warnings and notes do not disturb a test that counts
          // errors.
          if (l == eng::log::Level::Error) errors.emplace_back(t);
        })) {}
  ~LogCapture() { eng::log::removeSink(id); }
};

// Compares each side on its own, so a failure tells position and size apart. The tolerance is in
// the rectangle's own units and can be widened where scaling leaves larger rounding.
void expectRect(const Rect& got, const Rect& want, float tol = 0.01f) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
  EXPECT_NEAR(got.w, want.w, tol);
  EXPECT_NEAR(got.h, want.h, tol);
}

// Gives each test a fresh engine. A test loads a scene, feeds input through push() and its
// wrappers, which run a frame per event, and then reads the probe, the rectangles or the draw
// commands. Display settings that the first layout should use are set before load().
class Ui : public ::testing::Test {
 protected:
  eng::Engine e;
  static constexpr float kDt = 1 / 60.f;

  // Returns the error, or nothing on success, so ASSERT_FALSE(load(...)) reads as "loaded without
  // error". Only a successful load runs a frame, which gives the scene a first update before the
  // test looks at it.
  std::optional<eng::LoadError> load(const std::string& file) {
    auto err = e.loadSceneFile(std::string(CLAWHATCH_TEST_DATA) + "/ui/" + file, "UiTest", 0);
    if (!err) e.frame(kDt);
    return err;
  }
  // One event, one frame: the two halves of tap() therefore land in different frames. Tests that
  // need several events in one frame push to e.input() themselves and call frame() once.
  void push(eng::InputEvent::Type t, Vec2 p) {
    e.input().push({t, p});
    e.frame(kDt);
  }
  void down(Vec2 p) { push(eng::InputEvent::Down, p); }
  void move(Vec2 p) { push(eng::InputEvent::Move, p); }
  void up(Vec2 p) { push(eng::InputEvent::Up, p); }
  void tap(Vec2 p) {
    down(p);
    up(p);
  }
  // Uses EXPECT because gtest's ASSERT macros can only return from void functions. The path has to
  // exist, since the pointer is dereferenced either way; the message names it first.
  eng::GameObject& at(const char* path) {
    eng::GameObject* o = e.findPath(path);
    EXPECT_TRUE(o) << path;
    return *o;
  }
  // Same contract as at(), for a component: the object must exist and carry a T.
  template <class T>
  T& comp(const char* path) {
    T* c = at(path).get<T>();
    EXPECT_TRUE(c) << path;
    return *c;
  }
  UiProbe& probe() { return comp<UiProbe>("Log"); }
  eng::RectTransform& rt(const char* path) { return comp<eng::RectTransform>(path); }

  // The UI's commands in drawing order.
  std::vector<DrawCmd> uiCommands() {
    // Collects from the current state without running a frame. Tests rely on this to change a
    // field and see its effect on the drawing at once.
    eng::DrawList list;
    e.collectDrawList(list);
    std::vector<DrawCmd> out;
    for (const DrawCmd& c : list.commands())
      if (c.layer >= eng::kUiLayer && c.layer < eng::kOverlayLayer) out.push_back(c);
    return out;
  }
  // Keeps the drawing order of its input. The null check comes first because commands such as
  // texts and clips need not have a sprite.
  static std::vector<DrawCmd> withSprite(const std::vector<DrawCmd>& cmds, const std::string& path) {
    std::vector<DrawCmd> out;
    for (const DrawCmd& c : cmds)
      if (c.sprite && c.sprite->path == path) out.push_back(c);
    return out;
  }
  static void expectColor(eng::Color got, eng::Color want) {
    EXPECT_NEAR(got.r, want.r, 1e-4f);
    EXPECT_NEAR(got.g, want.g, 1e-4f);
    EXPECT_NEAR(got.b, want.b, 1e-4f);
    EXPECT_NEAR(got.a, want.a, 1e-4f);
  }
};

// ---------------------------------------------------------------- buttons

TEST_F(Ui, TopmostTargetTakesThePress) {
  ASSERT_FALSE(load("buttons.json"));
  struct Case {
    Vec2 at;
    int pick;  // 0: nothing
    const char* why;
  } cases[] = {
      {{150, 150}, 1, "a text label is no raycast target: the button under it clicks"},
      {{500, 150}, 2, "plain hit"},
      {{120, 420}, 3, "only the lower sibling is there"},
      {{300, 400}, 4, "the later sibling draws over the earlier one"},
      {{150, 350}, 5, "a higher canvas sort order wins, though enabled first"},
      {{150, 600}, 6, "an image that is no raycast target lets the press through"},
      {{500, 600}, 0, "a raycast image without a button swallows the press"},
      {{150, 800}, 0, "a button under an inactive parent takes nothing"},
      {{650, 40}, 0, "empty canvas"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Each case starts from an empty record, so a stray click in one row cannot satisfy or spoil
    // the next.
    probe().picks.clear();
    tap(c.at);
    if (c.pick) EXPECT_EQ(probe().picks, std::vector<int>{c.pick});
    else EXPECT_TRUE(probe().picks.empty());
  }
  // Shows why the seventh case picks nothing: the ray does hit an object, Blocker, but that object
  // has no button. On empty canvas there is no hit at all.
  EXPECT_EQ(e.subsystem<eng::UiSystem>().raycast({500, 600}), &at("Canvas/Blocker"));
}

// The laid-out list is kept while nothing changes, and follows every change game code makes.
TEST_F(Ui, KeptLayoutFollowsHierarchyRectAndScreenChanges) {
  ASSERT_FALSE(load("buttons.json"));
  auto& ui = e.subsystem<eng::UiSystem>();
  eng::GameObject* b = &at("Canvas/B");
  eng::GameObject* added = nullptr;
  // Lets the layout settle before the rebuild count is sampled; the ten frames that follow must
  // then leave the count as it is.
  for (int i = 0; i < 3; ++i) e.frame(kDt);
  long long kept = ui.rebuilds();
  for (int i = 0; i < 10; ++i) e.frame(kDt);
  EXPECT_EQ(ui.rebuilds(), kept) << "an unchanged hierarchy is not laid out again";
  ASSERT_EQ(ui.raycast({500, 150}), b);

  // A row changes something, then names a screen point and the object expected there. hit is a
  // function because "added" is still null when the table is built and is only filled in by a
  // later row. Rows depend on their order: most changes are undone by the row after them.
  struct Case {
    const char* what;
    std::function<void()> act;
    Vec2 at;
    std::function<eng::GameObject*()> hit;
  } cases[] = {
      {"deactivated", [&] { b->setActive(false); }, {500, 150}, [] { return nullptr; }},
      {"active again", [&] { b->setActive(true); }, {500, 150}, [&] { return b; }},
      {"its image switched off", [&] { b->get<eng::Image>()->setEnabled(false); }, {500, 150}, [] { return nullptr; }},
      {"and on", [&] { b->get<eng::Image>()->setEnabled(true); }, {500, 150}, [&] { return b; }},
      {"its rect moved", [&] { rt("Canvas/B").anchoredPosition = {100, 950}; }, {150, 1000}, [&] { return b; }},
      {"moved back", [&] { rt("Canvas/B").anchoredPosition = {400, 100}; }, {500, 150}, [&] { return b; }},
      {"scaled by its object", [&] { b->setLocalScale({0.5f, 0.5f}); }, {580, 180}, [] { return nullptr; }},
      {"scale back", [&] { b->setLocalScale({1, 1}); }, {580, 180}, [&] { return b; }},
      {"an image added over it",
       [&] {
         added = e.createObject("Over", &at("Canvas"));
         auto* r = added->add<eng::RectTransform>();
         // With anchors and pivot all at (0, 0), anchoredPosition is simply the offset of the top
         // left corner from the parent's. The new image covers x 450..550 and y 120..170, so the
         // point (500, 150) lies inside it.
         r->anchorMin = r->anchorMax = r->pivot = {0, 0};
         r->anchoredPosition = {450, 120};
         r->sizeDelta = {100, 50};
         added->add<eng::Image>();
       },
       {500, 150}, [&] { return added; }},
      {"and destroyed", [&] { e.destroyImmediate(added); }, {500, 150}, [&] { return b; }},
      {"a smaller screen", [&] { e.display().screenSize = {360, 540}; }, {250, 75}, [&] { return b; }},
  };
  for (const Case& c : cases) {
    c.act();
    // The change is picked up by an ordinary frame; no row asks for a new layout itself. In the
    // last row the screen is half the size in both directions, so B's old point (500, 150) is
    // found at (250, 75).
    e.frame(kDt);
    EXPECT_EQ(ui.raycast(c.at), c.hit()) << c.what;
  }

  // Texts, colours and sprites are read when drawn: no new layout for them.
  kept = ui.rebuilds();
  // Both changes affect only how things look. The draw commands must show them while the rebuild
  // count stays at the value sampled just before.
  comp<eng::Text>("Canvas/A/Label").setText("changed");
  b->get<eng::Image>()->color = {1, 0, 0, 1};
  e.frame(kDt);
  auto cmds = uiCommands();
  EXPECT_TRUE(std::any_of(cmds.begin(), cmds.end(), [](const DrawCmd& c) { return c.text == "changed"; }));
  EXPECT_TRUE(std::any_of(cmds.begin(), cmds.end(), [](const DrawCmd& c) {
    return c.kind == DrawCmd::Kind::Sprite && c.tint.r == 1 && c.tint.g == 0;
  }));
  EXPECT_EQ(ui.rebuilds(), kept);
}

TEST_F(Ui, ClickNeedsReleaseOverThePressedButton) {
  ASSERT_FALSE(load("buttons.json"));
  // The three sequences separate the two conditions for a click: the press must start on the
  // button, and the release must be over that same button. What the pointer crosses in between
  // does not matter.
  down({150, 150});  // A
  move({500, 150});
  up({500, 150});  // over B
  EXPECT_TRUE(probe().picks.empty()) << "press on A, release on B clicks neither";

  down({650, 40});  // nothing
  up({150, 150});   // released over A
  EXPECT_TRUE(probe().picks.empty()) << "a release alone is no click";

  down({150, 150});
  move({500, 150});
  move({160, 160});
  up({160, 160});
  EXPECT_EQ(probe().picks, std::vector<int>{1}) << "leaving and coming back still clicks";

  // The same frame can carry both ends of a tap.
  e.input().push({eng::InputEvent::Down, {500, 150}});
  e.input().push({eng::InputEvent::Up, {500, 150}});
  e.frame(kDt);
  EXPECT_EQ(probe().picks, (std::vector<int>{1, 2}));
  auto& ui = e.subsystem<eng::UiSystem>();
  EXPECT_EQ(ui.pressTarget(), &at("Canvas/B")) << "game code this frame sees the UI took it";
  // The target outlives the release until the end of that frame, so game code running in it can
  // still ask. The next frame, with no new press, clears it.
  e.frame(kDt);
  EXPECT_EQ(ui.pressTarget(), nullptr);
  down({650, 40});
  EXPECT_EQ(ui.pressTarget(), nullptr) << "a press on no UI is the game's";
  up({650, 40});
}

// A press cancelled under the button (an advert took the screen) is no click, even though
// the game sees it end like a release.
TEST_F(Ui, CancelledPressIsNoClick) {
  ASSERT_FALSE(load("buttons.json"));
  down({150, 150});  // A
  // Cancelling replaces the release. The up that follows is over the same button and would click
  // if the press were still remembered.
  e.input().cancelPointer();
  e.frame(kDt);
  EXPECT_TRUE(e.input().pointerCancelled());
  up({150, 150});
  EXPECT_TRUE(probe().picks.empty());
  tap({150, 150});
  EXPECT_EQ(probe().picks, std::vector<int>{1}) << "the next press clicks as usual";
}

TEST_F(Ui, ButtonOffStatesAndLooks) {
  ASSERT_FALSE(load("buttons.json"));
  auto& off = comp<eng::Button>("Canvas/Off");
  auto& img = comp<eng::Image>("Canvas/Off");
  // The scene's own colour for the image. State looks multiply it: a pressed factor of 0.78 gives
  // 1 * 0.78 = 0.78 for red and 0.5 * 0.78 = 0.39 for green and blue.
  const eng::Color own{1, 0.5f, 0.5f, 1};
  // Builds the draw list anew on each call, so it reports the look at that moment. The empty case
  // returns a default colour, so that a missing command fails the test without indexing an empty
  // vector.
  auto tint = [&] {
    auto cmds = withSprite(uiCommands(), "ui/button_pink.svg");
    EXPECT_EQ(cmds.size(), 1u);
    return cmds.empty() ? eng::Color{} : cmds[0].tint;
  };
  const Vec2 p{500, 800};

  expectColor(tint(), own);
  down(p);
  expectColor(tint(), {0.78f, 0.39f, 0.39f, 1});  // pressed look while held over it
  move({650, 40});
  expectColor(tint(), own);  // not over it: normal look
  move(p);
  up(p);
  EXPECT_EQ(probe().picks, std::vector<int>{9});

  // Input off: presses ignored, the look unchanged, also while held.
  off.setEnabled(false);
  // The button is checked while the pointer is still down, because that is when an enabled one
  // would show its pressed tint.
  down(p);
  expectColor(tint(), own);
  up(p);
  EXPECT_EQ(probe().picks, std::vector<int>{9});

  // Non-interactable: the disabled look, presses ignored.
  off.setEnabled(true);
  off.interactable = false;
  // Same darkening as the pressed look, but with half the alpha, which is how the two states are
  // told apart here.
  expectColor(tint(), {0.78f, 0.39f, 0.39f, 0.5f});
  tap(p);
  EXPECT_EQ(probe().picks, std::vector<int>{9});
  expectColor(img.color, own);  // the look is applied when drawing, never written

  off.interactable = true;
  tap(p);
  EXPECT_EQ(probe().picks, (std::vector<int>{9, 9}));

  // Made non-interactable while held: the release does not click.
  down(p);
  // The press was accepted while the button was still interactable, so this pins down that the
  // state is checked again at release.
  off.interactable = false;
  up(p);
  EXPECT_EQ(probe().picks, (std::vector<int>{9, 9}));
}

TEST_F(Ui, SpriteSwapShowsTheStateSprites) {
  ASSERT_FALSE(load("buttons.json"));
  auto& swap = comp<eng::Button>("Canvas/Swap");
  // Counts the sprites drawn now, not those assigned to components; each call collects a new draw
  // list.
  auto count = [&](const char* sprite) { return withSprite(uiCommands(), sprite).size(); };
  EXPECT_EQ(count("ui/button_orange.svg"), 1u);
  down({500, 950});
  EXPECT_EQ(count("ui/button_green.svg"), 1u);
  EXPECT_EQ(count("ui/button_orange.svg"), 0u);
  up({500, 950});
  swap.interactable = false;
  EXPECT_EQ(count("ui/button_grey.svg"), 1u);
  // The component still names its normal sprite while the grey one is drawn: the swap happens in
  // the draw commands alone, so there is nothing to restore afterwards.
  EXPECT_EQ(comp<eng::Image>("Canvas/Swap").sprite->path, "ui/button_orange.svg");
}

TEST_F(Ui, NothingIsHandledWhileFrozen) {
  ASSERT_FALSE(load("buttons.json"));
  e.setFrozen(true);
  // Frames still run while frozen, so the events do pass through the engine; they just must not
  // reach the button.
  tap({150, 150});
  EXPECT_TRUE(probe().picks.empty());

  // An advert that comes up in the middle of a press cancels it.
  e.setFrozen(false);
  down({150, 150});
  e.setFrozen(true);
  // This frozen frame falls between press and release. The release arrives after the freeze has
  // ended, over the same button, and would click if the press had survived.
  e.frame(kDt);
  e.setFrozen(false);
  up({150, 150});
  EXPECT_TRUE(probe().picks.empty());

  tap({150, 150});
  EXPECT_EQ(probe().picks, std::vector<int>{1});
}

// ---------------------------------------------------------------- keys

TEST_F(Ui, TabWalksTheReachableButtonsAndEnterClicksTheFocusedOne) {
  ASSERT_FALSE(load("buttons.json"));
  auto& ui = e.subsystem<eng::UiSystem>();
  // Sends press and release of the key in one frame. Shift is set on the press only.
  auto key = [&](eng::Key k, bool shift = false) {
    eng::InputEvent d{eng::InputEvent::KeyDown, {}, k};
    d.shift = shift;
    e.input().push(d);
    e.input().push({eng::InputEvent::KeyUp, {}, k});
    e.frame(kDt);
  };
  // Gives "-" when nothing has the focus, so a lost focus shows up as a readable mismatch and not
  // as a null dereference.
  auto focusName = [&] { return ui.focused() ? ui.focused()->go().name : std::string("-"); };
  auto ring = [&] { return withSprite(uiCommands(), "ui/focus_ring.svg"); };

  EXPECT_TRUE(ring().empty()) << "no ring before a key is used";
  // Drawing order; Under's centre lies under Over, D under Blocker, E is hidden.
  std::vector<std::string> order;
  // Seven buttons can be reached, so the eighth Tab has to come round to the first again.
  for (int i = 0; i < 8; ++i) {
    key(eng::Key::Tab);
    order.push_back(focusName());
  }
  EXPECT_EQ(order, (std::vector<std::string>{"A", "B", "Over", "C", "Off", "Swap", "Top", "A"}));
  auto r = ring();
  ASSERT_EQ(r.size(), 1u);
  expectRect(r[0].dest, {94, 94, 212, 112});  // A's rect, 6 px out on every side
  EXPECT_TRUE(r[0].sliced);

  key(eng::Key::Tab, true);
  EXPECT_EQ(focusName(), "Top") << "shift-Tab goes back and wraps";
  // From Top the first Tab wraps to A and the second reaches B, whose binding picks 2.
  key(eng::Key::Tab);
  key(eng::Key::Tab);
  key(eng::Key::Enter);
  EXPECT_EQ(probe().picks, std::vector<int>{2});

  // A button whose input is switched off is passed over; the focus moves on.
  comp<eng::Button>("Canvas/Off").setEnabled(false);
  // Starting from B, the three steps are Over, C and Swap. Off stood between the last two in the
  // earlier walk and is now left out.
  key(eng::Key::Tab);
  key(eng::Key::Tab);
  key(eng::Key::Tab);
  EXPECT_EQ(focusName(), "Swap");
}

TEST_F(Ui, EnterWithoutFocusClicksTheDefaultButtonAndEveryClickRunsTheHook) {
  ASSERT_FALSE(load("buttons.json"));
  std::vector<std::string> hooked;
  // The hook is static, shared beyond this engine, and the lambda refers to a local vector. It
  // must be put back before the test returns, so use only EXPECT checks after this point: a
  // failing ASSERT would leave early and keep a dangling hook.
  auto gameHook = eng::UiSystem::setClickHook([&](eng::Button& b) { hooked.push_back(b.go().name); });
  auto enter = [&] {
    e.input().push({eng::InputEvent::KeyDown, {}, eng::Key::Enter});
    e.frame(kDt);
    e.input().push({eng::InputEvent::KeyUp, {}, eng::Key::Enter});
    e.frame(kDt);
  };
  enter();
  EXPECT_EQ(probe().picks, std::vector<int>{5}) << "no mark: the last drawn reachable button";
  // Marking C overrides the choice by drawing order; its binding picks 6.
  comp<eng::Button>("Canvas/C").keyboardDefault = true;
  enter();
  EXPECT_EQ(probe().picks, (std::vector<int>{5, 6}));

  // A pointer press hides the ring: Enter goes back to the default button.
  e.input().push({eng::InputEvent::KeyDown, {}, eng::Key::Tab});
  e.frame(kDt);
  tap({500, 150});  // B
  // B was pressed last and the Tab before it had set a focus, yet Enter picks C's 6: neither the
  // old focus nor the last pressed button counts.
  enter();
  EXPECT_EQ(probe().picks, (std::vector<int>{5, 6, 2, 6}));

  // Presses that click nothing run no hook: off by input, non-interactable, covered.
  comp<eng::Button>("Canvas/Off").setEnabled(false);
  tap({500, 800});
  comp<eng::Button>("Canvas/Swap").interactable = false;
  tap({500, 950});
  // D is covered by Blocker. Pressing a button through code obeys the same reachability as a
  // pointer, reports failure and runs no hook.
  EXPECT_FALSE(e.subsystem<eng::UiSystem>().pressButton(comp<eng::Button>("Canvas/D")));
  EXPECT_EQ(hooked, (std::vector<std::string>{"Top", "C", "B", "C"}));
  eng::UiSystem::setClickHook(gameHook);
}

TEST_F(Ui, CodeListenersAndCopiedButtonsClick) {
  ASSERT_FALSE(load("buttons.json"));
  int heard = 0;
  // A listener added in code stands beside the scene's bindings and does not replace them.
  comp<eng::Button>("Canvas/B").addListener([&] { ++heard; });
  tap({500, 150});
  EXPECT_EQ(heard, 1);
  EXPECT_EQ(probe().picks, std::vector<int>{2}) << "bindings run too";

  // A copy keeps its bindings (pointing outside the copy, at the same target).
  eng::GameObject* copy = e.instantiate(at("Canvas/A"), std::nullopt, std::nullopt, &at("Canvas"));
  // Moves the copy to a free spot so that the tap cannot land on A itself. The pick of 1 then
  // proves that the copy's own binding reached the probe.
  copy->get<eng::RectTransform>()->anchoredPosition = {100, 900};
  tap({150, 950});
  EXPECT_EQ(probe().picks, (std::vector<int>{2, 1}));
}

TEST_F(Ui, ScriptedClickTapsAnObjectByPath) {
  e.display().screenSize = {1000, 1080};  // letterboxed, so screen and reference differ
  ASSERT_FALSE(load("buttons.json"));
  app::Script script;
  std::string err;
  // A script line holds a time, a command and an object path. A number in the path selects a child
  // by its index, counted from 0.
  ASSERT_TRUE(script.parse("0 click Canvas/3\n0.1 click Popup/Top\n", "ui.txt", err)) << err;
  // The frame in the loop advances the clock; without it the command due at 0.1 would never run
  // and the loop would not end. The ASSERT leaves the loop on the first command that fails.
  while (!script.finished()) {
    ASSERT_EQ(script.runDue(e, e.time().time, err), app::Script::Result::Ok) << err;
    e.frame(kDt);
  }
  EXPECT_EQ(probe().picks, (std::vector<int>{4, 5})) << "child 3 of the canvas is Over";
}

// ---------------------------------------------------------------- drawing

TEST_F(Ui, DrawOrderFollowsCanvasesAndHierarchy) {
  ASSERT_FALSE(load("buttons.json"));
  auto cmds = uiCommands();
  // Returns the position in drawing order of the first command that matches, so "drawn later"
  // becomes a plain comparison of numbers.
  auto index = [&](auto pred) {
    auto it = std::find_if(cmds.begin(), cmds.end(), pred);
    EXPECT_NE(it, cmds.end());
    return it - cmds.begin();
  };
  // Identifies a sprite by the exact corner of its rectangle. Comparing floats with == works here
  // because the positions are whole numbers.
  auto destAt = [](float x, float y) {
    return [=](const DrawCmd& c) { return c.kind == DrawCmd::Kind::Sprite && c.dest.x == x && c.dest.y == y; };
  };
  auto a = index(destAt(100, 100));
  auto label = index([](const DrawCmd& c) { return c.kind == DrawCmd::Kind::Text && c.text == "A"; });
  auto under = index(destAt(100, 300)), over = index(destAt(250, 350));
  EXPECT_LT(a, label) << "children draw over their parent";
  EXPECT_LT(under, over) << "later siblings draw over earlier ones";
  EXPECT_EQ(cmds[a].layer, eng::kUiLayer);
  EXPECT_EQ(cmds.back().layer, eng::kUiLayer + 50000) << "the sort order 5 canvas draws last";
  expectRect(cmds[label].dest, {100, 100, 200, 100});
  EXPECT_EQ(cmds[label].fontSize, 40);
  EXPECT_TRUE(withSprite(cmds, "ui/button_violet.svg").empty()) << "inactive parents hide their children";
}

TEST_F(Ui, FillAmountCutsTheImageFromTheRight) {
  e.display().screenSize = {1440, 2160};  // two screen pixels per reference pixel
  ASSERT_FALSE(load("fill.json"));
  auto& bar = comp<eng::Image>("Canvas/Bar");
  auto cmds = withSprite(uiCommands(), "ui/slider_fill.svg");
  ASSERT_EQ(cmds.size(), 1u);
  // Reference units doubled: the full bar is 1200 screen pixels wide, and half the fill leaves
  // 600. The uv rectangle is halved along with it, so the picture is cut off and not squeezed.
  expectRect(cmds[0].dest, {120, 1000, 600, 80});
  expectRect(cmds[0].uv, {0, 0, 0.5f, 1});

  bar.fillAmount = 1;
  cmds = withSprite(uiCommands(), "ui/slider_fill.svg");
  ASSERT_EQ(cmds.size(), 1u);
  expectRect(cmds[0].dest, {120, 1000, 1200, 80});
  expectRect(cmds[0].uv, {0, 0, 1, 1});

  // An empty bar yields no command at all, rather than one of zero width.
  bar.fillAmount = 0;
  EXPECT_TRUE(withSprite(uiCommands(), "ui/slider_fill.svg").empty());
  bar.imageType = eng::Image::Type::Simple;  // fill amounts mean nothing to a simple image
  EXPECT_EQ(withSprite(uiCommands(), "ui/slider_fill.svg").size(), 1u);
}

// ---------------------------------------------------------------- layout

TEST_F(Ui, RectsAnchorAndStretch) {
  ASSERT_FALSE(load("anchors.json"));
  // The canvas is 720x1080 here. Stretch keeps 20 from the left and right and 30 from the top and
  // bottom: 720 - 40 = 680 and 1080 - 60 = 1020.
  expectRect(rt("Canvas/Stretch").rect(), {20, 30, 680, 1020});
  // Pinned 10 inside the parent's bottom right corner: x = 20 + 680 - 10 - 50 = 640 and y = 30 +
  // 1020 - 10 - 50 = 990.
  expectRect(rt("Canvas/Stretch/Corner").rect(), {640, 990, 50, 50});
  expectRect(rt("Canvas/Popup").rect(), {160, 390, 400, 300});

  // A wider screen: the canvas is the whole screen at the same scale; a script's
  // "click Canvas/Stretch/0" taps the centre of the rectangle on screen.
  e.display().screenSize = {1000, 1080};
  // Read straight after the display change with no frame in between: rect() has to answer for the
  // new screen by itself.
  expectRect(rt("Canvas/Stretch").rect(), {20, 30, 960, 1020});
  expectRect(rt("Canvas/Popup").rect(), {300, 390, 400, 300});
  // Child 0 of Stretch is Corner. Its left edge is now at 20 + 960 - 60 = 920, and half its width
  // brings the centre to 945.
  auto p = e.screenPointOf(at("Canvas/Stretch/0"));
  ASSERT_TRUE(p);
  EXPECT_NEAR(p->x, 945, 0.01f);
  EXPECT_NEAR(p->y, 1015, 0.01f);

  // Insets: what stretches still covers the screen, what is pinned keeps to the safe area.
  e.display().screenSize = {1000, 1180};
  // 60 on the left and 100 at the top leave a safe area of 940x1080. The popup's centre is then
  // (60 + 470, 100 + 540) = (530, 640), which puts its corner at (330, 490).
  e.display().safeInsets = {60, 100, 0, 0};
  expectRect(rt("Canvas/Stretch").rect(), {20, 30, 960, 1120});
  expectRect(rt("Canvas/Popup").rect(), {330, 490, 400, 300});

  // A tall phone: one scale, a taller canvas, the popup in its middle.
  e.display().safeInsets = {};
  // The width decides the scale: 360 / 720 = 0.5, so the canvas is 800 / 0.5 = 1600 units tall.
  // Corner at (640, 1510) in canvas units appears on screen at (320, 755), half as large.
  e.display().screenSize = {360, 800};
  expectRect(rt("Canvas/Stretch").rect(), {20, 30, 680, 1540});
  expectRect(rt("Canvas/Popup").rect(), {160, 650, 400, 300});
  expectRect(rt("Canvas/Stretch/Corner").screenRect(), {320, 755, 25, 25}, 0.05f);
}

TEST_F(Ui, LandscapeUsesTheWideReference) {
  e.display().orientation = eng::Display::Orientation::Landscape;
  e.display().screenSize = {1280, 720};
  e.display().aspect = 1.5f;
  ASSERT_FALSE(load("anchors.json"));
  expectRect(rt("Canvas/Stretch").rect(), {20, 30, 1240, 660});
  expectRect(rt("Canvas/Stretch/Corner").rect(), {1200, 630, 50, 50});
  // The scale is 1 on this screen, so canvas units and screen pixels agree.
  expectRect(rt("Canvas/Stretch/Corner").screenRect(), {1200, 630, 50, 50});
}

TEST_F(Ui, ScaleAndRotationTurnAroundThePivot) {
  ASSERT_FALSE(load("anchors.json"));
  eng::GameObject& popup = at("Canvas/Popup");
  popup.setLocalScale({0.5f, 0.5f});  // a popup scaling in
  // The popup shrinks around its centre (360, 540), which stays put: 400x300 becomes 200x150,
  // starting at (260, 465).
  expectRect(rt("Canvas/Popup").screenRect(), {260, 465, 200, 150});
  expectRect(rt("Canvas/Popup/Ok").screenRect(), {410, 590, 50, 25});
  tap({500, 660});  // where the button sits unscaled
  EXPECT_EQ(probe().taps, 0);
  tap({435, 600});
  EXPECT_EQ(probe().taps, 1);

  popup.setLocalScale({1, 1});
  popup.setLocalRotation(90);  // counter-clockwise: the right edge turns upwards
  // Unscaled, the button's centre is (510, 665), that is (150, 125) from the popup's pivot. With y
  // pointing down, a quarter turn counter-clockwise maps (x, y) to (y, -x), giving (125, -150) and
  // so (485, 390).
  Vec2 c = rt("Canvas/Popup/Ok").screenCenter();
  EXPECT_NEAR(c.x, 485, 0.01f);
  EXPECT_NEAR(c.y, 390, 0.01f);
  auto ok = withSprite(uiCommands(), "ui/button_green.svg");
  ASSERT_EQ(ok.size(), 1u);
  EXPECT_EQ(ok[0].angle, 90);
  // The renderer turns the unrotated box around the button's own pivot (its bottom right
  // corner), which the popup's turn has carried to (510, 340).
  expectRect(ok[0].dest, {410, 290, 100, 50});
  EXPECT_NEAR(ok[0].pivot.x, 1, 1e-4f);
  EXPECT_NEAR(ok[0].pivot.y, 1, 1e-4f);
  // Taps the turned centre: hit testing has to follow the rotation just as drawing does.
  tap(c);
  EXPECT_EQ(probe().taps, 2);

  popup.setLocalScale({0, 0});  // not scaled in yet: nothing to press
  tap({360, 540});
  EXPECT_EQ(probe().taps, 2);
}

TEST_F(Ui, GridPlacesActiveChildren) {
  ASSERT_FALSE(load("grid.json"));
  auto cellRect = [&](int i) { return rt(("Canvas/Grid/Cell" + std::to_string(i)).c_str()).rect(); };
  // Three columns of 100x50 cells, 10x20 apart, from (20 + 5, 30 + 7); Cell2 is inactive.
  const int shown[] = {0, 1, 3, 4, 5};
  // k is the slot in the grid and shown[k] the child that fills it. Slot 3 holds Cell4, for
  // example, at x = 25 and y = 37 + 70 = 107, because an inactive child takes up no slot.
  for (int k = 0; k < 5; ++k) {
    SCOPED_TRACE(k);
    expectRect(cellRect(shown[k]), {25.f + (k % 3) * 110, 37.f + (k / 3) * 70, 100, 50});
  }

  at("Canvas/Grid/Cell2").setActive(true);
  e.frame(kDt);
  // Cell2 takes slot 2, at 25 + 2 * 110 = 245, and pushes Cell3 into the second row.
  expectRect(cellRect(2), {245, 37, 100, 50});
  expectRect(cellRect(3), {25, 107, 100, 50});

  auto& grid = comp<eng::GridLayoutGroup>("Canvas/Grid");
  grid.childAlignment = eng::GridLayoutGroup::Alignment::UpperCenter;
  grid.fitContentHeight = true;
  // The grid's settings are plain fields, so the layout is run by hand here to apply them without
  // a whole frame.
  e.subsystem<eng::UiSystem>().updateLayout();
  // Three cells and two gaps take 3 * 100 + 2 * 10 = 320 of the 395 available. Half of the
  // remaining 75 moves the row right by 37.5, to x = 62.5.
  expectRect(cellRect(0), {20 + 5 + (395 - 320) / 2.f, 37, 100, 50});
  // The fitted height is the top padding of 7, two rows of 50 and the gap of 20 between them: 127.
  EXPECT_FLOAT_EQ(rt("Canvas/Grid").rect().h, 7 + 2 * 50 + 20);

  // A short last row in the middle: five cells leave the second row one cell short.
  grid.centerLastRow = true;
  e.subsystem<eng::UiSystem>().updateLayout();
  expectRect(cellRect(3), {20 + 5 + (395 - 320) / 2.f, 107, 100, 50});  // a full row stays
  at("Canvas/Grid/Cell5").setActive(false);
  e.frame(kDt);
  expectRect(cellRect(0), {20 + 5 + (395 - 320) / 2.f, 37, 100, 50});
  // A row of two is 110 narrower than a full one, so it moves right by a further 55. The second
  // cell follows one step of 110 later, hence 165.
  expectRect(cellRect(3), {20 + 5 + (395 - 320) / 2.f + 55, 107, 100, 50});
  expectRect(cellRect(4), {20 + 5 + (395 - 320) / 2.f + 165, 107, 100, 50});
  at("Canvas/Grid/Cell5").setActive(true);

  grid.constraint = eng::GridLayoutGroup::Constraint::Flexible;  // as many as fit 395 px: 3
  // Arguments are the width and the number of cells. Three columns need 320 and four would need
  // 430, so 395 holds three. Fewer cells than would fit limit the count, and a width below one
  // cell still gives one column.
  EXPECT_EQ(grid.columns(395, 6), 3);
  EXPECT_EQ(grid.columns(395, 2), 2);
  EXPECT_EQ(grid.columns(50, 6), 1);
}

TEST_F(Ui, ScrollFollowsDragAndCode) {
  ASSERT_FALSE(load("scroll.json"));
  auto& scroll = comp<eng::ScrollRect>("Canvas/List");
  auto& content = rt("Canvas/List/Content");
  // Ten 100 px tiles in a 400 px viewport at y 200..600.
  EXPECT_FLOAT_EQ(content.rect().h, 1000);
  // Content height less viewport height: 1000 - 400 = 600. Positions from 0 to 1 are spread over
  // this distance.
  EXPECT_FLOAT_EQ(scroll.scrollableHeight(), 600);
  EXPECT_FLOAT_EQ(content.rect().y, 200) << "1 shows the top";

  // Writing the field takes effect with the next frame, whereas the setter used below moves the
  // content at once.
  scroll.verticalNormalizedPosition = 0;
  e.frame(kDt);
  EXPECT_FLOAT_EQ(content.rect().y + content.rect().h, 600) << "0 shows the bottom";
  scroll.setVerticalNormalizedPosition(0.5f);
  EXPECT_FLOAT_EQ(content.rect().y, 200 - 300);
  scroll.setVerticalNormalizedPosition(1);

  // Dragging the content up by 150 px scrolls towards the bottom and clicks no tile.
  down({300, 550});
  // Five steps of 30 px bring the pointer from 550 to 400. The drag comes in small moves and ends
  // over a tile, where a plain tap would have clicked.
  for (float y = 520; y >= 400; y -= 30) move({300, y});
  up({300, 400});
  EXPECT_NEAR(scroll.verticalNormalizedPosition, 1 - 150.f / 600, 1e-4f);
  EXPECT_TRUE(probe().picks.empty());

  // Tiles now start at y 50; tile 1 (150..250) shows only below the viewport's top at 200.
  tap({300, 260});
  EXPECT_EQ(probe().picks, std::vector<int>{2});
  tap({300, 170});
  EXPECT_EQ(probe().picks, std::vector<int>{2}) << "cut off by the viewport";

  // A small wobble is still a tap.
  down({300, 360});
  move({303, 365});
  up({303, 365});
  EXPECT_EQ(probe().picks, (std::vector<int>{2, 3}));

  // Past the ends it stops.
  down({300, 250});
  // Only 150 px of content lie above the view, and the drag asks for far more. The position must
  // stay at 1, not overshoot.
  move({300, 590});
  move({300, 1000});
  up({300, 1000});
  EXPECT_FLOAT_EQ(scroll.verticalNormalizedPosition, 1);
}

TEST_F(Ui, TheWheelScrollsTheViewUnderThePointer) {
  ASSERT_FALSE(load("scroll.json"));
  auto& scroll = comp<eng::ScrollRect>("Canvas/List");
  // Negative notches scroll down the list. The pointer position travels with the event and decides
  // which view receives it.
  auto wheel = [&](Vec2 p, float notches) {
    eng::InputEvent w{eng::InputEvent::Wheel, p};
    w.wheel = notches;
    e.input().push(w);
    e.frame(kDt);
  };
  // Rows build on each other: the position is not reset between them. One notch is worth 80 px, so
  // -1 and then -2.5 add up to 80 + 200 = 280 px of the 600 that can be scrolled.
  struct Row {
    Vec2 at;
    float notches;
    float position;  // after it, from the top
  } rows[] = {
      {{300, 400}, -1, 1 - 80.f / 600},   // towards the player: further down the list
      {{300, 300}, -2.5f, 1 - 280.f / 600},  // a fine wheel turns part of a notch
      {{50, 400}, -1, 1 - 280.f / 600},   // beside the view: nothing
      {{300, 250}, 1, 1 - 200.f / 600},   // away: back up
      {{300, 400}, 9, 1},                 // stops at the top
      {{300, 400}, -99, 0},               // and at the bottom
  };
  for (const Row& r : rows) {
    wheel(r.at, r.notches);
    EXPECT_NEAR(scroll.verticalNormalizedPosition, r.position, 1e-4f) << r.at.x << "," << r.at.y << " " << r.notches;
  }
  EXPECT_TRUE(probe().picks.empty()) << "a wheel is no tap";
}

TEST_F(Ui, ScrollContentIsClippedToTheViewport) {
  ASSERT_FALSE(load("scroll.json"));
  auto cmds = uiCommands();
  auto push = std::find_if(cmds.begin(), cmds.end(), [](auto& c) { return c.kind == DrawCmd::Kind::ClipPush; });
  auto pop = std::find_if(cmds.begin(), cmds.end(), [](auto& c) { return c.kind == DrawCmd::Kind::ClipPop; });
  ASSERT_NE(push, cmds.end());
  ASSERT_NE(pop, cmds.end());
  expectRect(push->dest, {100, 200, 400, 400});
  auto tiles = withSprite(cmds, "ui/card.svg");
  // Tiles outside the viewport are emitted as well; what cuts them is the clip pair around them,
  // not their absence from the list.
  EXPECT_EQ(tiles.size(), 10u);
  // The same ten lie between push and pop, so no tile is drawn outside the clip.
  EXPECT_EQ(std::count_if(push, pop, [](auto& c) { return c.sprite && c.sprite->path == "ui/card.svg"; }), 10);
  auto bg = withSprite(cmds, "ui/scroll_bg.svg");
  ASSERT_EQ(bg.size(), 1u);
  EXPECT_TRUE(bg[0].sliced);
  EXPECT_LT(bg[0].seq, push->seq) << "the viewport's own picture is not cut";
}

TEST_F(Ui, SliderDragCallsItsBindingWithTheValue) {
  ASSERT_FALSE(load("slider.json"));
  auto& slider = comp<eng::Slider>("Canvas/Volume");
  // The track is 500 wide, and 0.2 of it is 100.
  EXPECT_FLOAT_EQ(rt("Canvas/Volume/FillArea/Fill").rect().w, 100) << "the fill shows the scene's 0.2";
  EXPECT_TRUE(probe().levels.empty()) << "loading is no change";

  // A press alone already moves the value to the pointer. The track starts at x = 110, so 250 px
  // along it is 250 / 500 = 0.5.
  down({110 + 250, 520});
  move({110 + 375, 530});
  move({900, 530});  // past the right end
  up({900, 530});
  // One call per change of value. The move to 900 is held at 1, and the release at the same place
  // adds no further call.
  EXPECT_EQ(probe().levels, (std::vector<float>{0.5f, 0.75f, 1.f}));
  EXPECT_FLOAT_EQ(slider.value, 1);
  EXPECT_FLOAT_EQ(rt("Canvas/Volume/FillArea/Fill").rect().w, 500);
  // The handle is centred on the end of the track, 110 + 500 = 610, so its left edge lies half its
  // width of 40 before that.
  expectRect(rt("Canvas/Volume/HandleArea/Handle").rect(), {610 - 20, 500, 40, 40});

  slider.setValue(0.25f);
  // The value changes silently: the last level heard stays 0.25, and the total of four is the
  // three from the drag plus the one from setValue.
  slider.setValueWithoutNotify(0.5f);
  EXPECT_EQ(probe().levels.back(), 0.25f);
  EXPECT_EQ(probe().levels.size(), 4u);

  slider.interactable = false;
  // On an interactable slider this tap would set (160 - 110) / 500 = 0.1 and add a fifth call.
  tap({160, 520});
  EXPECT_EQ(probe().levels.size(), 4u);
}

// ---------------------------------------------------------------- data errors

TEST_F(Ui, UnknownBindingIsRefusedAtLoad) {
  // A binding to an operation that its target does not offer fails the whole load. The message has
  // to lead an author to the place: it names the scene file, the object path and the operation.
  auto err = load("bad_binding.json");
  ASSERT_TRUE(err);
  EXPECT_NE(err->message.find("bad_binding.json"), std::string::npos) << err->message;
  EXPECT_NE(err->message.find("Canvas/Panel/Ok"), std::string::npos) << err->message;
  EXPECT_NE(err->message.find("\"Vanish\""), std::string::npos) << err->message;
}

TEST_F(Ui, UnknownEnumNameKeepsTheValueAndSaysWhere) {
  // Must exist before load(), since the error is logged while the scene is being read.
  LogCapture log;
  ASSERT_FALSE(load("bad_enum.json"));
  EXPECT_EQ(comp<eng::Image>("Canvas/Bar").imageType, eng::Image::Type::Simple);
  // A bad enum name is softer than a bad binding: the scene loads, the field keeps its value and
  // exactly one error is logged. ASSERT guards the indexing of errors[0] below.
  ASSERT_EQ(log.errors.size(), 1u);
  EXPECT_NE(log.errors[0].find("Canvas/Bar"), std::string::npos) << log.errors[0];
  EXPECT_NE(log.errors[0].find("\"Fill\""), std::string::npos) << log.errors[0];
}

}  // namespace
