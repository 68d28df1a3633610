// The claw scene's start: saved progress, unlocks and coins, and the egg batches.
#include "claw_fixture.h"
#include "game/state/keys.h"

namespace claw_test {
namespace {

using game::keys::slot;

std::vector<int> pending(game::Scene2& s) { return s.CollectionOfItemsInteger; }

bool white(eng::GameObject* o) { return o->get<eng::Image>()->color == eng::Color::white(); }

struct PendingCase {
  const char* what;
  int machine;
  std::vector<int> revealed;
  std::vector<int> expected;  // after the placeholder
};
void PrintTo(const PendingCase& c, std::ostream* os) { *os << c.what; }

class ClawPendingList : public ClawScene, public ::testing::WithParamInterface<PendingCase> {};

TEST_P(ClawPendingList, IsBuiltFromTheSavedKeys) {
  const PendingCase& c = GetParam();
  for (int n : c.revealed) eng::prefs().setInt(slot(c.machine, n), 1);
  eng::prefs().setInt(slot(c.machine == 1 ? 2 : 1, 4), 1);  // another machine's key is not read
  load(c.machine);

  std::vector<int> want = {0};
  want.insert(want.end(), c.expected.begin(), c.expected.end());
  EXPECT_EQ(pending(s()), want);

  eng::GameObject* panel = s().collectionPanel(c.machine);
  ASSERT_TRUE(panel->activeSelf());
  for (int m = 1; m <= 4; ++m) EXPECT_EQ(s().collectionPanel(m)->activeSelf(), m == c.machine) << "machine " << m;
  for (int n = 1; n < panel->childCount(); ++n) {
    bool shown = std::find(c.revealed.begin(), c.revealed.end(), n) != c.revealed.end();
    EXPECT_EQ(white(panel->child(n)), shown) << "item " << n;
    EXPECT_LT(panel->child(n)->get<eng::Image>()->color.b, shown ? 1.1f : 1.f);
  }
  for (int item : pending(s())) EXPECT_NE(item, panel->childCount()) << "an item number is never the child count";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClawPendingList,
    ::testing::Values(PendingCase{"none", 1, {}, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
                      PendingCase{"some", 3, {2, 5, 9}, {1, 3, 4, 6, 7, 8}},
                      PendingCase{"all but one", 2, {1, 2, 3, 4, 5, 6, 7, 9}, {8}},
                      PendingCase{"all", 4, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {1, 2, 3, 4, 5, 6, 7, 8, 9}}),
    [](const auto& info) {
      std::string n = info.param.what;
      std::replace(n.begin(), n.end(), ' ', '_');
      return n;
    });

TEST_F(ClawScene, ClawStartShowsTheStoredBalanceAndTheMachinesBackground) {
  gm().Coins = 1000;
  load(3);
  EXPECT_EQ(gm().Coins, 0);
  EXPECT_EQ(s().CoinsTotal->text, "0");
  EXPECT_TRUE(gm().endingofitmes);
  EXPECT_EQ(find("bg-glass").get<eng::SpriteRenderer>()->sprite->path, "machines/bg3.svg");

  eng::prefs().setInt(game::keys::CoinsTotalAmount, 345);
  ASSERT_FALSE(e.loadSceneNow("2"));
  e.frame(1 / 60.f);
  EXPECT_EQ(gm().Coins, 345);
  EXPECT_EQ(s().CoinsTotal->text, "345");
  EXPECT_EQ(&gm(), &game::GameManager::Instance()) << "the record outlives the scene";
  EXPECT_EQ(gm().lv, 3);
}

TEST_F(ClawScene, ClawFreshInstallKeepsEveryLockAndOffer) {
  load();
  for (const char* lock : {"lock1", "lock2"}) EXPECT_EQ(find(lock).get<eng::SpriteRenderer>()->color.a, 1.f);
  for (int child = 4; child <= 5; ++child)
    EXPECT_TRUE(s().StorePopUp->child(child)->get<eng::Button>()->interactable) << child;
  for (int n = 1; n <= 10; ++n) EXPECT_FALSE(white(s().HatsInMenu->child(n - 1))) << "hat " << n;
  EXPECT_FALSE(button("DownMovement").enabled()) << "the drop waits for the first batch";
}

TEST_F(ClawScene, ClawSavedUnlocksClearLocksAndGreyOutOwnedOffers) {
  for (const char* k : {game::keys::eggdon1, game::keys::eggdon2, game::keys::Claw2, game::keys::Claw3})
    eng::prefs().setInt(k, 1);
  eng::prefs().setInt(game::keys::hat(3), 1);
  eng::prefs().setInt(game::keys::hat(10), 1);
  eng::prefs().setInt(game::keys::hat(7), 2);  // flags are tested for exactly 1
  load();
  for (const char* lock : {"lock1", "lock2"})
    EXPECT_EQ(find(lock).get<eng::SpriteRenderer>()->color, (eng::Color{1, 1, 1, 0})) << lock;
  for (int child = 2; child <= 5; ++child)
    EXPECT_FALSE(s().StorePopUp->child(child)->get<eng::Button>()->interactable) << child;
  for (int n = 1; n <= 10; ++n) EXPECT_EQ(white(s().HatsInMenu->child(n - 1)), n == 3 || n == 10) << "hat " << n;
}

// The batch's eggs by tag, in spawn order.
std::vector<std::string> batchTags(ClawScene& t, std::vector<eng::GameObject*> before) {
  std::vector<std::string> tags;
  for (auto* o : t.e.allObjects())
    if (!o->parent() && !o->tag.empty() && o->get<eng::Rigidbody2D>() &&
        std::find(before.begin(), before.end(), o) == before.end())
      tags.push_back(o->tag);
  return tags;
}

class ClawBatch : public ClawScene, public ::testing::WithParamInterface<int> {};

TEST_P(ClawBatch, TemplatesFollowTheEggCount) {
  const int z = GetParam();
  loadSettled();
  auto before = eggs();
  button("DownMovement").setEnabled(false);
  s().FirstSlotEggBool = true;
  s().ObjectsInstantiate();
  s().z = z;
  double start = e.time().time;
  while (s().counter < z && e.time().time - start < 10) e.frame(1 / 60.f);
  double took = e.time().time - start;
  run(0.5f);

  std::vector<std::string> want(10, "Regular");
  want.insert(want.end(), 4, "Rare");
  if (z == 16) want.push_back("Epic");
  want.push_back("GoldenOne");
  EXPECT_EQ(batchTags(*this, before), want);
  EXPECT_NEAR(took, 0.03 + 0.19 * (z - 1), 0.02 * z) << "each wait ends on a frame";
  EXPECT_EQ(s().runningRoutines(), 0);
  EXPECT_FALSE(s().FirstSlotEggBool);
  EXPECT_TRUE(button("DownMovement").enabled());
  for (auto* egg : eggs()) {
    EXPECT_GT(egg->position().x, -3.9f);
    EXPECT_LT(egg->position().x, 3.9f);
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, ClawBatch, ::testing::Values(15, 16));

TEST_F(ClawScene, ClawBatchSizeIsFifteenOrSixteenAndEggsSettleInTheMachine) {
  std::vector<int> sizes;
  for (uint64_t seed : {1, 2, 3, 4, 5, 6, 7, 8}) {
    e.random().setSeed(seed);
    ASSERT_FALSE(e.loadSceneNow("2"));
    e.frame(1 / 60.f);
    sizes.push_back(s().z);
    run(7.0f);  // the batch takes about 3 s, then a few seconds to come to rest
    ASSERT_EQ(int(eggs().size()), s().z);
    for (auto* egg : eggs()) {
      auto* rb = egg->get<eng::Rigidbody2D>();
      EXPECT_LT(std::hypot(rb->velocity().x, rb->velocity().y), 0.05f) << "seed " << seed << ": eggs settle";
      EXPECT_GT(egg->position().y, -3.2f) << "no egg sinks through the floor";
      EXPECT_LT(std::abs(egg->position().x), 3.9f);
    }
  }
  EXPECT_NE(std::find(sizes.begin(), sizes.end(), 15), sizes.end());
  EXPECT_NE(std::find(sizes.begin(), sizes.end(), 16), sizes.end());
  for (int z : sizes) EXPECT_TRUE(z == 15 || z == 16) << z;
}

}  // namespace
}  // namespace claw_test
