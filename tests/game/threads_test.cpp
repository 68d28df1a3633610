// Threads the game starts: a whole session in this process (start-up, adverts and analytics
// stand-ins, a screenshot that rasterises the scene's sprites, a rendered sound) starts worker
// threads in the usual build and none at all in a build without threads. Every thread
// start is counted here, where the process creates its threads.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <filesystem>
#include <optional>

#include "app/app.h"
#include "engine/assets.h"
#include "engine/audio/clips.h"
#include "engine/threads.h"
#include "support/temp_dir.h"

namespace {
std::atomic<int> g_threadsStarted{0};
}

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attr, void* (*start)(void*), void* arg) {
  using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
  static const Create real = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
  ++g_threadsStarted;
  return real(thread, attr, start, arg);
}

namespace {

TEST(Threads, ASessionStartsWorkersOnlyWhereTheBuildHasThem) {
  testing_support::TempDir dir("clawhatch-threads");
  app::Options o;
  o.headless = true;
  o.seed = 1;
  o.clock = "2026-12-22T08:30:00";
  o.dataDir = (dir / "data").string();
  o.script = dir.write("s.txt", "3 shot " + (dir / "a.png").string() + "\n9 shot " + (dir / "b.png").string() +
                                    "\n10 quit\n");
  int before = g_threadsStarted;
  std::optional<int> status;
  {
    app::Session session(o);
    ASSERT_FALSE(session.start());
    while (!(status = session.step())) {
    }
    // Headless runs record what plays and never render: render one clip as a device would.
    ASSERT_GT(eng::audio::pcm(*eng::assets::clip("coin.json"))->samples.size(), 0u);
    session.finish(*status);
  }
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(std::filesystem::exists(dir / "b.png"));
  if (eng::kThreads)
    EXPECT_GT(g_threadsStarted - before, 0) << "the workers are counted";
  else
    EXPECT_EQ(g_threadsStarted - before, 0);
}

}  // namespace
