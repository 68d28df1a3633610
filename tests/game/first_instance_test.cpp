// The one-per-run objects every scene brings along: the copy a later scene brings is gone
// after that frame, the first one stays; the music's copy is off from its own awake.
#include <gtest/gtest.h>

#include "engine/scene_io.h"
#include "support/session.h"

namespace {

class KeptObjects : public testing_support::Session {
 protected:
  void SetUp() override {
    std::string err;
    ASSERT_TRUE(eng::readBuildList(engine(), &err)) << err;
    auto loadErr = engine().loadSceneNow("MainMenu");
    ASSERT_FALSE(loadErr) << loadErr->message;
    run(0.5);
  }
};

TEST_F(KeptObjects, ALaterSceneCopyIsOffAtOnceAndTheFirstStays) {
  const char* kept[] = {"AdService", "Bgsound", "DailyRewards"};
  std::vector<eng::GameObject*> first;
  for (const char* name : kept) {
    ASSERT_EQ(engine().findAll(name).size(), 1u) << name;
    first.push_back(engine().find(name));
  }
  int claims = count(" Last claim was 0 hours ago.");
  // The main menu again, loaded at once: its copies woke during the load.
  auto err = engine().loadSceneNow("MainMenu");
  ASSERT_FALSE(err) << err->message;
  std::vector<eng::GameObject*> music = engine().findAll("Bgsound");
  ASSERT_EQ(music.size(), 1u) << "the music's copy is out of every lookup at once";
  EXPECT_EQ(music[0], first[1]);
  run(0.5);
  for (size_t i = 0; i < std::size(kept); ++i) {
    SCOPED_TRACE(kept[i]);
    std::vector<eng::GameObject*> all = engine().findAll(kept[i]);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0], first[i]);
    EXPECT_TRUE(first[i]->activeInHierarchy());
  }
  EXPECT_EQ(count(" Last claim was 0 hours ago."), claims) << "the copy's daily rewards never ran";
  EXPECT_FALSE(anyError());
}

}  // namespace
