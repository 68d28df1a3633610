// The banner the main menu asks for stays up in every later scene and takes the touches on
// it: every scene keeps the banner's strip (and the loading screen's medium rectangle) free
// of controls and texts, so nothing a player needs sits under an advert.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/particle_system.h"
#include "engine/render/draw.h"
#include "engine/ui/button.h"
#include "engine/notice.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "front_fixture.h"
#include "sdk/house/standins.h"

namespace {

using front_test::FrontEnd;

// Banners and medium rectangles fill; no full-screen advert does (it would freeze the scenes).
const char* kBannersOnly = R"({"simulate": {"appOpen": {"fillRate": 0}, "interstitial": {"fillRate": 0},
  "rewarded": {"fillRate": 0}, "loadingInterstitial": {"fillRate": 0}, "banner": {"fillRate": 1},
  "mrec": {"fillRate": 1}}})";

std::string pathOf(const eng::GameObject* o) {
  std::string p = o->name;
  for (o = o->parent(); o; o = o->parent()) p = o->name + "/" + p;
  return p;
}

bool overlaps(const eng::Rect& a, const eng::Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

struct SceneCase {
  const char* scene;
  std::vector<const char*> panels;  // shown one at a time
};
// Every scene of the build list with each of its panels.
const std::vector<SceneCase> kScenes = {
      {"MainMenu", {"Canvas/box", "Canvas/Policy", "DailyRewards/DailyRewardsCanvas", "DailyRewards/RewardPopUp"}},
      {"MachineSelection", {}},
      {"ClawMachine",
       {"Canvas/EggRewardPopUp", "Canvas/RewardedItems", "Canvas/MenuTable", "Canvas/SettingPopUp",
        "Canvas/StorePopUp", "Canvas/HatsInMenu", "Canvas/ClawPopUp", "Canvas/CollectionTable",
        "Canvas/CollectionTable/CollectionPanel/CollectionSlot1", "Canvas/levelcomplete", "Canvas/finalButtons",
        "Canvas/nointernet", "Canvas/AddloadingPage"}},  // the loading cover shows its medium rectangle
      {"EggDecoration", {}},
      {"Truck", {}},
      {"Loading", {}},  // last: its medium rectangle goes only when its bar has filled
};

class BannerLayout : public FrontEnd {
 protected:
  void SetUp() override {
    FrontEnd::SetUp();
    sdk::setTestSettings("");
    std::string error;
    ASSERT_TRUE(sdk::setTestSettings(kBannersOnly, &error)) << error;
    eng::device::setReachableOverride(true);
  }
  // What the platform does on an orientation request: the screen turns, keeping its size.
  void turnScreen() {
    eng::Display& d = e.display();
    bool landscape = d.orientation == eng::Display::Orientation::Landscape;
    if ((d.screenSize.x > d.screenSize.y) != landscape) std::swap(d.screenSize.x, d.screenSize.y);
  }
  std::vector<eng::Rect> banners() { return sdk::house::StandIns::current().screen().bannerRects(); }
  // From the first screen: the main menu asks for the banner when it starts, and it is up a
  // moment later.
  void menuWithBanner() {
    load("StartUp");
    runTo(4.1);
    ASSERT_EQ(scene(), "MainMenu");
    for (int i = 0; i < 3 * 60 && banners().empty(); ++i) frame();
    ASSERT_FALSE(banners().empty()) << "no banner came up on the main menu";
  }
  static bool within(const eng::GameObject* o, const eng::GameObject* root) {
    for (; o; o = o->parent())
      if (o == root) return true;
    return false;
  }
  // Each scene of kScenes as it opens, then with each of its panels shown for `wait` seconds:
  // check(nullptr), then check(panel) for each; closed(panel) once that panel is shut again.
  void eachScreen(double wait, const std::function<void(const eng::GameObject*)>& check,
                  const std::function<void(const eng::GameObject*)>& closed = nullptr) {
    for (const SceneCase& c : kScenes) {
      SCOPED_TRACE(c.scene);
      load(c.scene);
      frame();
      turnScreen();
      run(1.0);
      check(nullptr);
      for (const char* path : c.panels) {
        SCOPED_TRACE(path);
        eng::GameObject* p = e.findPath(path);
        ASSERT_NE(p, nullptr);
        bool was = p->activeSelf();
        p->setActive(true);
        run(wait);
        check(p);
        p->setActive(was);
        frame();
        if (closed) closed(p);
      }
    }
  }
  // Every shown button that can be pressed and every shown text that says something (under
  // root when given: a panel covers what lies behind it), lying even partly under an advert.
  std::vector<std::string> underAdverts(const eng::GameObject* root = nullptr) {
    std::vector<std::string> out;
    std::vector<eng::Rect> ads = banners();
    for (eng::GameObject* o : e.allObjects()) {
      if (!o->activeInHierarchy() || (root && !within(o, root))) continue;
      auto* rt = o->get<eng::RectTransform>();
      if (!rt) continue;
      auto* b = o->get<eng::Button>();
      auto* t = o->get<eng::Text>();
      bool control = b && b->enabled() && b->interactable;
      bool words = t && t->enabled() && !t->text.empty();
      if (!control && !words) continue;
      eng::Rect r = rt->screenRect();
      if (r.w <= 0 || r.h <= 0) continue;
      for (const eng::Rect& a : ads)
        if (overlaps(r, a)) out.push_back(pathOf(o) + (control ? " (button)" : " (text)"));
    }
    return out;
  }
};

// The player's way from the menu to the claw machine with the banner up all along, then a
// tap on the claw scene's Menu button: the menu opens.
TEST_F(BannerLayout, MenuButtonOpensTheClawMenuWhileTheBannerIsUp) {
  menuWithBanner();
  tap("play");
  run(4.2);
  ASSERT_EQ(scene(), "MachineSelection");
  tap("button1");
  run(2.3);
  ASSERT_EQ(scene(), "ClawMachine");
  run(0.5);
  ASSERT_FALSE(banners().empty()) << "the banner stays up in later scenes";
  ASSERT_FALSE(find("MenuTable").activeSelf());
  tap("MenuButton");
  run(0.2);
  EXPECT_TRUE(find("MenuTable").activeSelf()) << "the tap on the Menu button reached the game";
  // The other top-row controls answer too.
  tap("MenuClose");
  run(0.2);
  ASSERT_FALSE(find("MenuTable").activeSelf());
  tap("CollectionButton");
  run(0.2);
  EXPECT_TRUE(find("CollectionTable").activeSelf());
}


// Each scene as it opens and with each of its panels shown: no control or text under the
// banner (nor under the loading screen's medium rectangle).
TEST_F(BannerLayout, NoControlOrTextUnderTheBannerInAnyScene) {
  menuWithBanner();
  eachScreen(0.6, [&](const eng::GameObject* panel) {  // long enough for an advert the panel asks for
    ASSERT_FALSE(banners().empty());
    EXPECT_EQ(underAdverts(panel), std::vector<std::string>{});
  });
}

// The notice ("Progress can't be saved: ...", "Couldn't open the store page") over each scene
// and each panel covers no control a press could reach and no coin counter.
TEST_F(BannerLayout, TheNoticeCoversNoControlAndNoCoinCounter) {
  const std::string says = "Progress can't be saved: the save is in use by another program";
  auto noticeRect = [&]() -> std::optional<eng::Rect> {
    eng::DrawList list;
    e.collectDrawList(list);
    const eng::DrawCmd* label = nullptr;
    for (const eng::DrawCmd& c : list.commands())
      if (c.kind == eng::DrawCmd::Kind::Text && c.text == says) label = &c;
    if (!label) return std::nullopt;
    for (const eng::DrawCmd& c : list.commands())
      if (c.layer == label->layer && &c != label) return c.dest;
    return std::nullopt;
  };
  // What lies under the notice: pressable buttons and sliders (under root when a panel
  // covers the rest) and coin counters anywhere.
  auto covered = [&](const eng::Rect& n, const eng::GameObject* root) {
    std::vector<std::string> out;
    for (eng::GameObject* o : e.allObjects()) {
      if (!o->activeInHierarchy()) continue;
      auto* rt = o->get<eng::RectTransform>();
      if (!rt) continue;
      auto* b = o->get<eng::Button>();
      auto* sl = o->get<eng::Slider>();
      bool control = ((b && b->enabled() && b->interactable) || (sl && sl->enabled() && sl->interactable)) &&
                     (!root || within(o, root));
      bool coins = o->name == "CoinBar";
      if ((control || coins) && overlaps(rt->screenRect(), n)) out.push_back(pathOf(o));
    }
    return out;
  };
  std::optional<eng::Rect> n;
  eachScreen(
      0.3,
      [&](const eng::GameObject* panel) {
        eng::notice::show(says);
        frame();
        n = noticeRect();
        if (!panel) {
          ASSERT_TRUE(n) << "the notice is drawn";
        }
        if (n) {
          EXPECT_EQ(covered(*n, panel), std::vector<std::string>{});
        }
      },
      [&](const eng::GameObject*) {
        if (n) return;
        // A panel with no room for it: the notice waits, and shows in full once it closes.
        run(3.8);
        n = noticeRect();
        ASSERT_TRUE(n) << "the notice shows once the panel is closed";
        EXPECT_EQ(covered(*n, nullptr), std::vector<std::string>{});
      });
  eng::notice::clear();
}

// The claw scene's loading cover comes up over the reveal panel: the reveal's confetti, drawn
// over the claw scene's canvas, stays behind the cover.
TEST_F(BannerLayout, LoadingCoverHidesTheRevealsConfetti) {
  load("ClawMachine");
  run(0.5);
  find("RewardedItems").setActive(true);
  find("Confeti").get<eng::ParticleSystem>()->play();
  find("AddloadingPage").setActive(true);
  run(0.3);
  eng::DrawList list;
  e.collectDrawList(list);
  int64_t cover = INT64_MIN, confetti = INT64_MIN;
  for (const eng::DrawCmd& c : list.commands()) {
    if (!c.sprite) continue;
    const std::string& path = c.sprite->path;
    if (path.find("ui/bg_violet.svg") != std::string::npos && c.dest.w >= e.display().screenSize.x)
      cover = std::max(cover, c.layer);  // the topmost: the claw scene has the same backdrop below
    if (path.find("particles/confetti") != std::string::npos) confetti = std::max(confetti, c.layer);
  }
  ASSERT_NE(cover, INT64_MIN) << "the cover is drawn";
  ASSERT_NE(confetti, INT64_MIN) << "the confetti is flying";
  EXPECT_LT(confetti, cover);
}

}  // namespace
