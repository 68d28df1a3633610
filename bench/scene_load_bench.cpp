// Scene changes as the player meets them: the game in a window (run it under xvfb-run -a;
// Mesa's software GL there), started as the game starts (its parse worker after the first
// frame, nothing parsed ahead by the bench), paced at 60 Hz, routed through the loading scene
// into every scene of the build list in turn (the start-up scene leads to the main menu by
// itself). Every frame's main-thread CPU and wall time are taken around the whole step
// (update, drawing, present); for each change the longest frame from two frames before it
// to half a second after it is kept. Two processes: one on an empty data folder (the
// first start: every picture rasterised), one on the folder it left (a later start: the
// raster cache warm); within each, the first visit of a scene and the later ones apart.
// Then, in the main menu and the claw scene, every panel is opened and closed again twice
// (the quit dialog, the privacy page, the daily reward, the claw scene's menus, store and
// lists, the egg popup, the reveal, the loading cover, the completion panels, a house
// advert full-screen), each opening timed as a change: its longest frame in the half second
// after it.
// The goal of every change: no frame over 16.7 ms of main-thread CPU (a 60 Hz frame).
// usage: scene_load_bench [--rounds N]
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/object.h"
#include "game/claw/Scene2.h"
#include "game/frontend/MainMenu.h"
#include "game/frontend/flow.h"
#include "game/rewards/DailyRewardsInterface.h"
#include "sdk/house/screen.h"
#include "sdk/house/standins.h"

extern char** environ;

namespace {
namespace fs = std::filesystem;

constexpr double kGoalMs = 1000 / 60.0;
constexpr int kBefore = 2, kAfter = 30;  // frames around a change that count as its own

double clockMs(clockid_t id) {
  timespec t{};
  clock_gettime(id, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

struct Frame {
  double cpu = 0, wall = 0;
  std::string scene;
};

// One session in this process: every scene visited `rounds` times; prints one line a change
// ("change FROM TO VISIT CPU WALL") for the parent.
int child(const std::string& dataDir, int rounds) {
  eng::Runtime runtime;
  app::installLayers();
  eng::log::setStderr(false);
  app::Options o;
  o.dataDir = dataDir;
  o.seed = 7;
  o.offline = true;  // no advert covers a scene between changes
  o.logLevel = "error";
  app::Session session(o);
  if (std::optional<int> failed = session.start()) return *failed;
  std::vector<Frame> frames;
  auto step = [&]() -> bool {
    double w = clockMs(CLOCK_MONOTONIC), c = clockMs(CLOCK_THREAD_CPUTIME_ID);
    std::optional<int> status = session.step();
    Frame f{clockMs(CLOCK_THREAD_CPUTIME_ID) - c, clockMs(CLOCK_MONOTONIC) - w, {}};
    if (status) return std::fprintf(stderr, "the game stopped with status %d\n", *status), false;
    const eng::Scene* s = eng::engine().activeScene();
    f.scene = s ? s->name : "-";
    frames.push_back(std::move(f));
    session.pace();
    return true;
  };
  auto run = [&](int n) {
    for (int i = 0; i < n; ++i)
      if (!step()) return false;
    return true;
  };
  // Until a scene is up a while after arriving in it; routes take the loading scene's 4 s.
  auto arrive = [&](const std::string& name) {
    for (int i = 0; i < 60 * 12; ++i) {
      if (!step()) return false;
      if (frames.back().scene == name) return run(60);
    }
    std::fprintf(stderr, "scene %s did not come (the game is in %s)\n", name.c_str(), frames.back().scene.c_str());
    return false;
  };
  eng::Engine& e = eng::engine();
  std::vector<std::string> names;
  for (const eng::SceneEntry& s : e.buildList()) names.push_back(s.name);
  if (!arrive("MainMenu")) return 1;
  for (int r = 0; r < rounds; ++r)
    for (size_t i = 0; i < names.size(); ++i) {
      if (int(i) == game::flow::kLoadingScene) {
        // The loading scene on its own: loaded straight from the scene before, then left.
        eng::engine().loadScene(int(i));
        if (!arrive(names[i])) return 1;
        continue;
      }
      game::flow::routeTo(int(i));
      if (!arrive(names[i])) return 1;
      // The start-up scene goes on to the main menu by itself.
      if (i == 0 && !arrive("MainMenu")) return 1;
    }
  // Panels: each opened (between two frames, as a press would), shown a while, closed.
  struct Mark {
    size_t frame;
    std::string what;
  };
  std::vector<Mark> marks;
  using Action = std::function<void()>;
  auto panel = [&](const std::string& what, const Action& open, const Action& close, int shown = 40) {
    marks.push_back({frames.size(), what});
    open();
    if (!run(shown)) return false;
    close();
    return run(20);
  };
  auto shown = [](eng::GameObject* o, bool on) {
    if (o) o->setActive(on);
  };
  for (int visit = 0; visit < 2; ++visit) {
    game::flow::routeTo(game::flow::kMainMenuScene);
    if (!arrive("MainMenu")) return 1;
    game::MainMenu* menu = e.findComponent<game::MainMenu>(true);
    game::DailyRewardsInterface* daily = e.findComponent<game::DailyRewardsInterface>(true);
    if (!menu || !daily) return std::fprintf(stderr, "the main menu has no MainMenu or daily reward\n"), 1;
    bool ok = panel("MainMenu/QuitPanel", [&] { e.input().push({eng::InputEvent::Back, {}}); }, [&] { menu->Noo(); }) &&
              panel("MainMenu/Policy", [&] { menu->PrivacyPolicy(); }, [&] { menu->CloseBtn(); }) &&
              panel("MainMenu/EraseConfirm", [&] { menu->askEraseProgress(); }, [&] { menu->keepProgress(); }) &&
              panel("MainMenu/DailyRewards", [&] { daily->OpenPanel(); },
                    [&] { shown(e.find("DailyRewardsCanvas"), false); }) &&
              panel("MainMenu/RewardPopUp", [&] { shown(e.find("RewardPopUp"), true); },
                    [&] { shown(e.find("RewardPopUp"), false); });
    if (!ok) return 1;
    menu->CloseBtn();
    game::flow::routeTo(game::flow::kClawScene);
    if (!arrive(names[game::flow::kClawScene])) return 1;
    if (!run(180)) return 1;  // the first batch lands
    game::Scene2* s = game::Scene2::Instance.get();
    if (!s) return std::fprintf(stderr, "the claw scene has no Scene2\n"), 1;
    auto on = [&](eng::Ref<eng::GameObject> game::Scene2::*p) { return [s, p] { s->showPanel(s->*p, true); }; };
    auto off = [&](eng::Ref<eng::GameObject> game::Scene2::*p) { return [s, p] { s->showPanel(s->*p, false); }; };
    using S = game::Scene2;
    ok = panel("Claw/MenuTable", [s] { s->MenuButtonFunction(); }, [s] { s->MenuTableClose(); }) &&
         panel("Claw/SettingPopUp", [s] { s->SettingButtonFunction(); }, [s] { s->SettingClose(); }) &&
         panel("Claw/StorePopUp", [s] { s->showStore(); }, [s] { s->StoreClose(); }) &&
         panel("Claw/HatsInMenu", [s] { s->HatListButtonFunction(); }, [s] { s->HatListClose(); }) &&
         panel("Claw/ClawPopUp", [s] { s->ClawButtonFunction(); }, [s] { s->ClawClose(); }) &&
         panel("Claw/CollectionTable", [s] { s->CollectionButtonFunction(1); }, [s] { s->CollectionTableClose(); }) &&
         panel("Claw/EggRewardPopUp", on(&S::EggRewardPopUp), off(&S::EggRewardPopUp)) &&
         panel("Claw/RewardedItems", on(&S::RewardedItems), off(&S::RewardedItems)) &&
         panel("Claw/AddloadingPage", on(&S::AddloadingPage), off(&S::AddloadingPage)) &&
         panel("Claw/levelcomplete", on(&S::levelcomplete), off(&S::levelcomplete)) &&
         panel("Claw/finalButtons", on(&S::finalButtons), off(&S::finalButtons)) &&
         panel("Advert/FullScreen", [] { sdk::house::StandIns::current().screen().open({}); },
               [&] { e.input().push({eng::InputEvent::Back, {}}); },
               int(60 * (sdk::house::AdScreen::kClosableAfter + 0.5f)));
    if (!ok) return 1;
  }
  session.finish(0);
  std::map<std::string, int> visits;
  auto longest = [&](size_t from, size_t to, double& cpu, double& wall) {
    cpu = wall = 0;
    for (size_t k = from; k < std::min(frames.size(), to); ++k)
      cpu = std::max(cpu, frames[k].cpu), wall = std::max(wall, frames[k].wall);
  };
  for (size_t i = 1; i < frames.size(); ++i) {
    if (frames[i].scene == frames[i - 1].scene) continue;
    double cpu = 0, wall = 0;
    longest(i >= kBefore ? i - kBefore : 0, i + kAfter, cpu, wall);
    std::printf("change %s %s %d %.3f %.3f\n", frames[i - 1].scene.c_str(), frames[i].scene.c_str(),
                visits[frames[i].scene]++, cpu, wall);
  }
  for (const Mark& m : marks) {
    double cpu = 0, wall = 0;
    longest(m.frame, m.frame + kAfter, cpu, wall);
    std::printf("change +panel %s %d %.3f %.3f\n", m.what.c_str(), visits[m.what]++, cpu, wall);
  }
  return 0;
}

struct Change {
  std::string from, to;
  int visit = 0;
  double cpu = 0, wall = 0;
};

std::vector<Change> spawnChild(const std::string& self, const fs::path& data, int rounds, bool& ok) {
  ok = false;
  int out[2];
  if (pipe(out) != 0) return {};
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, out[1], 1);
  posix_spawn_file_actions_addclose(&fa, out[0]);
  std::string r = std::to_string(rounds), d = data.string();
  std::vector<char*> argv{const_cast<char*>(self.c_str()), const_cast<char*>("--child"), d.data(), r.data(), nullptr};
  pid_t pid = 0;
  int spawned = posix_spawn(&pid, self.c_str(), &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  close(out[1]);
  std::string text;
  char buf[4096];
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) text.append(buf, size_t(n));
  close(out[0]);
  if (spawned != 0) return {};
  int status = 0;
  waitpid(pid, &status, 0);
  ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  std::vector<Change> changes;
  std::istringstream in(text);
  for (std::string word; in >> word;) {
    Change c;
    if (word == "change" && in >> c.from >> c.to >> c.visit >> c.cpu >> c.wall) changes.push_back(c);
  }
  return changes;
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 3;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--child" && i + 2 < argc) return child(argv[i + 1], std::max(1, std::atoi(argv[i + 2])));
    if (a == "--rounds" && i + 1 < argc) {
      rounds = std::max(2, std::atoi(argv[++i]));
    } else {
      std::fprintf(stderr, "usage: scene_load_bench [--rounds N]\n");
      return 2;
    }
  }
  if (!std::getenv("DISPLAY")) {
    std::fprintf(stderr, "scene_load_bench measures in a window: run it under xvfb-run -a\n");
    return 2;
  }
  std::string self = fs::read_symlink("/proc/self/exe").string();
  fs::path dir = fs::temp_directory_path() / ("clawhatch-scene-load-" + std::to_string(getpid()));
  fs::create_directories(dir);
  bool ok1 = false, ok2 = false;
  std::vector<Change> first = spawnChild(self, dir, rounds, ok1);   // an empty data folder
  std::vector<Change> later = spawnChild(self, dir, rounds, ok2);   // the folder it left
  fs::remove_all(dir);
  if (!ok1 || !ok2) return std::fprintf(stderr, "a session failed\n"), 1;
  std::printf("longest frame around each change into a scene, main-thread CPU / wall ms (goal: CPU <= %.1f)\n",
              kGoalMs);
  std::printf("%-22s %-24s %-24s %-24s\n", "into", "first start, 1st visit", "later start, 1st visit",
              "later visits (median)");
  std::vector<std::string> order;
  for (const Change& c : first)
    if (std::find(order.begin(), order.end(), c.to) == order.end()) order.push_back(c.to);
  double worst = 0;
  std::string worstName;
  auto cell = [&](const std::vector<Change>& v, const std::string& to, bool firstVisit) {
    std::vector<double> cpu, wall;
    for (const Change& c : v)
      if (c.to == to && (c.visit == 0) == firstVisit) cpu.push_back(c.cpu), wall.push_back(c.wall);
    if (cpu.empty()) return std::string("-");
    double m = median(cpu), w = median(wall);
    double top = *std::max_element(cpu.begin(), cpu.end());
    if (top > worst) worst = top, worstName = to;
    char s[64];
    std::snprintf(s, sizeof s, "%6.1f / %-6.1f %s", m, w, top <= kGoalMs ? "" : "OVER");
    return std::string(s);
  };
  bool panels = false;
  for (const std::string& to : order) {
    if (!panels && to.find('/') != std::string::npos) {
      panels = true;
      std::printf("longest frame after each panel opening (the half second after it), the same columns\n");
    }
    std::string a = cell(first, to, true), b = cell(later, to, true), c = cell(later, to, false);
    std::printf("%-22s %-24s %-24s %-24s\n", to.c_str(), a.c_str(), b.c_str(), c.c_str());
  }
  std::printf("longest: %.1f ms of main-thread CPU (%s), goal <= %.1f: %s\n", worst, worstName.c_str(), kGoalMs,
              worst <= kGoalMs ? "met" : "OVER");
  return 0;
}
