// Layouts that must leave room for what they show: slot timers at the largest text size, hat
// prices beside their hats, the hatched egg's lone Collect button, the egg studio's Next
// button beside the nest and the truck at either end of its road. Real scenes, driven headless.
#include "claw_fixture.h"
#include "engine/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/rect_transform.h"
#include "front_fixture.h"
#include "game/state/Accessibility.h"

namespace {

eng::Rect rectOf(eng::GameObject& o) { return o.get<eng::RectTransform>()->screenRect(); }
bool overlap(const eng::Rect& a, const eng::Rect& b, float gap = 0) {
  return a.x < b.x + b.w + gap && b.x < a.x + a.w + gap && a.y < b.y + b.h + gap && b.y < a.y + a.h + gap;
}

}  // namespace

namespace claw_test {
namespace {

TEST_F(ClawScene, SlotTimersStayApartAndWholeAtTheLargestTextSize) {
  game::accessibility::setTextScale(1.5f);
  load();
  for (int n = 1; n <= 4; ++n) {
    eng::GameObject& t = find(("TimeForSlot" + std::to_string(n)).c_str());
    float lineHeight = t.get<eng::Text>()->fontSize * 1.5f;
    EXPECT_GE(t.get<eng::RectTransform>()->rect().h, lineHeight) << "slot " << n << ": its text is cut";
    if (n < 4) {
      eng::GameObject& next = find(("TimeForSlot" + std::to_string(n + 1)).c_str());
      EXPECT_FALSE(overlap(rectOf(t), rectOf(next), 4)) << "slots " << n << " and " << n + 1 << " run together";
    }
  }
}

TEST_F(ClawScene, HatPricesSitBesideTheirHats) {
  load();
  find("HatsInMenu").setActive(true);
  e.frame(1 / 60.f);
  for (int n = 1; n <= 10; ++n) {
    std::string hat = "hat" + std::to_string(n);
    eng::Rect art = rectOf(find(hat.c_str())), price = rectOf(find((hat + "Price").c_str()));
    EXPECT_FALSE(overlap(art, price)) << hat << "'s price covers its picture";
    // The panel's rim: 26 of its reference pixels at the bottom.
    eng::Rect panel = rectOf(find("HatsInMenu"));
    float rim = 26 * e.display().uiScale();
    EXPECT_LE(price.y + price.h, panel.y + panel.h - rim) << hat << "'s price touches the panel's rim";
  }
}

TEST_F(ClawScene, TheCalendarsDayLabelClearsItsTickAtTheLargestTextSize) {
  eng::GameObject* tile = e.prefab("daily_reward_day");
  ASSERT_TRUE(tile);
  eng::Rect day = tile->find("TextDay")->get<eng::RectTransform>()->rect();
  eng::Rect tick = tile->find("ClaimedMark")->get<eng::RectTransform>()->rect();
  float outline = tile->find("TextDay")->get<eng::Text>()->outlineWidth * 1.5f;
  EXPECT_LE(day.x + day.w + outline, tick.x) << "the day's label runs into the claimed tick";
}

TEST_F(ClawScene, TheHatchedEggsCollectButtonStandsAloneInTheMiddle) {
  loadSettled();
  gm().SlotActivity = 1;
  gm().TagToBeTransfer = "Regular";
  s().slotItem(1)->tag = "Regular";
  s().slotItem(1)->setActive(true);
  s().Egg->tag = "Regular";
  s().movebackPartFor();
  e.frame(1 / 60.f);
  eng::Rect panel = rectOf(find("EggPanel"));
  eng::Rect collect = rectOf(s().coinsCollection_btn->go());
  EXPECT_FALSE(overlap(collect, rectOf(find("OpenWithCoins")))) << "side by side while it hatches";
  run(10.5f);
  ASSERT_FALSE(s().RewardedPopUp_TimerSlot->activeSelf()) << "hatched";
  collect = rectOf(s().coinsCollection_btn->go());
  EXPECT_NEAR(collect.x + collect.w / 2, panel.x + panel.w / 2, 1.f);
}

}  // namespace
}  // namespace claw_test

namespace front_test {
namespace {

// The world rectangle a sprite covers, on the screen.
eng::Rect screenBounds(eng::Engine& e, eng::GameObject& o) {
  auto* sr = o.get<eng::SpriteRenderer>();
  eng::Vec2 half = sr->sprite->worldSize() * 0.5f;
  half = {half.x * std::fabs(o.lossyScale().x), half.y * std::fabs(o.lossyScale().y)};
  eng::Vec2 c = o.position().xy();
  eng::Vec2 a = e.mainCamera()->worldToScreen({c.x - half.x, c.y + half.y});
  eng::Vec2 b = e.mainCamera()->worldToScreen({c.x + half.x, c.y - half.y});
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

TEST_F(FrontEnd, TheEggStudiosNextButtonKeepsClearOfTheNestAndTheEgg) {
  load("3");
  frame();
  eng::GameObject& next = find("nextbutton");
  next.setActive(true);
  frame();
  for (const char* art : {"NestBack", "NestFront", "EggTexture"})
    EXPECT_FALSE(overlap(rectOf(next), screenBounds(engine(), find(art)))) << art;
}

class TruckRoad : public FrontEnd {
 public:
  void hold(float dx, double seconds) {
    for (long i = 0, n = std::lround(seconds * 60); i < n; ++i) {
      eng::Vec3 p = find("Truck").position();
      pressOrMove(e.mainCamera()->worldToScreen({p.x + dx, p.y}), i == 0);
    }
    release();
  }
  void pressOrMove(eng::Vec2 at, bool first) { first ? pressAt(at) : moveTo(at); }
  // The truck's body and the view, in world units along x.
  float truckX() { return find("Truck").position().x; }
  float viewLeft() { return e.mainCamera()->go().position().x - halfWidth(); }
  float viewRight() { return e.mainCamera()->go().position().x + halfWidth(); }
  float halfWidth() { return e.mainCamera()->orthographicSize * e.mainCamera()->aspect(); }
};

TEST_F(TruckRoad, AtEitherEndTheTruckStopsInViewWithRoomToPressAhead) {
  load("6");
  run(1);
  hold(-3, 4);  // back up into the start of the road
  run(2);
  float bodyHalf = 1.3f;  // the body is 2.56 units long
  EXPECT_GT(truckX() - bodyHalf, viewLeft()) << "the back of the truck is cut off";
  hold(3, 30);  // all the way to the end
  run(2);
  EXPECT_GT(truckX(), 20.f) << "it reached the end of the road";
  EXPECT_LT(truckX() + bodyHalf, viewRight()) << "the cab is cut off";
  EXPECT_GT(viewRight() - truckX(), 2.f) << "no room to press ahead of it";
}

}  // namespace
}  // namespace front_test
