// The runtime's slots and its binding to threads.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/runtime.h"

namespace {

std::vector<std::string> g_gone;  // what the slots' destructors saw, in order
int g_alive = 0;

struct Later {
  Later() { ++g_alive; }
  ~Later() {
    --g_alive;
    g_gone.push_back("later");
  }
};

// Reaches Later's slot as it goes, after Later's state is gone.
struct First {
  First() { ++g_alive; }
  ~First() {
    eng::runtime().get<Later>();
    --g_alive;
    g_gone.push_back("first");
  }
};

TEST(RuntimeSlots, GoLastMadeFirstAndOneMadeOnTheWayOutGoesToo) {
  g_gone.clear();
  {
    eng::Runtime r;
    r.get<First>();
    r.get<Later>();
    EXPECT_EQ(&r.get<First>(), &eng::runtime().get<First>()) << "one state a runtime";
  }
  EXPECT_EQ(g_gone, (std::vector<std::string>{"later", "first", "later"}));
  EXPECT_EQ(g_alive, 0);
}

TEST(RuntimeSlots, EachRuntimeHasItsOwnAndAThreadKeepsTheOneThatStartedIt) {
  struct Count {
    int n = 0;
  };
  eng::Runtime a;
  ++a.get<Count>().n;
  eng::Runtime* seen = nullptr;
  std::thread worker;
  {
    eng::Runtime b;  // current on this thread now
    EXPECT_EQ(b.get<Count>().n, 0);
    {
      eng::Runtime::Bind bind(a);
      worker = std::thread(eng::onThisRuntime([&] { seen = &eng::runtime(); }));
    }
    worker.join();
    EXPECT_EQ(&eng::runtime(), &b);
  }
  EXPECT_EQ(seen, &a);
  EXPECT_EQ(&eng::runtime(), &a) << "the previous runtime is current again";
  EXPECT_EQ(eng::runtime().get<Count>().n, 1);
}

}  // namespace
