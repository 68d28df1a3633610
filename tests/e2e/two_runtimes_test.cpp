// Two games in one process, each on a runtime of its own with its own data folder, seed and
// script, their frames interleaved: each leaves exactly the log, analytics, dumps and save
// it leaves when it plays alone. A cache, store or setting shared between runtimes shows
// here as a difference.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/options.h"
#include "engine/prefs.h"
#include "engine/runtime.h"
#include "support/session.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int status = -1;
  std::map<std::string, std::string> files;  // what the game wrote, by name
  std::vector<std::pair<std::string, std::string>> save;
};

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// One game: its runtime, the app's session on it, and the folder it plays in.
class Game {
 public:
  struct Plan {
    std::string name;
    std::vector<std::string> args;  // besides --headless, --data-dir and --script
    std::vector<std::string> steps;  // "TIME COMMAND ...": DUMP in a step names a dump file
  };

  Game(const fs::path& folder, const Plan& plan) : data_(folder / "data"), dumps_(folder / "dumps") {
    fs::remove_all(folder);
    fs::create_directories(dumps_);
    std::ofstream script(folder / "script.txt");
    for (std::string step : plan.steps) {
      if (auto at = step.find("DUMP"); at != std::string::npos) step.replace(at, 4, (dumps_ / "").string());
      script << step << "\n";
    }
    script.close();
    std::vector<std::string> args = {"--headless", "--data-dir", data_.string(), "--script",
                                     (folder / "script.txt").string()};
    args.insert(args.end(), plan.args.begin(), plan.args.end());
    runtime_.emplace();
    testing_support::prepareRuntime();
    app::Options o;
    std::string err;
    EXPECT_TRUE(app::parseOptions(args, o, err)) << err;
    session_.emplace(std::move(o));
    status_ = session_->start();
  }

  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  bool playing() const { return !status_; }

  void step() {
    eng::Runtime::Bind bind(*runtime_);
    if (!status_) status_ = session_->step();
  }

  // Ends the game and reads back what it left; the runtime goes with it.
  Outcome finish() {
    Outcome out;
    {
      eng::Runtime::Bind bind(*runtime_);
      out.status = session_->finish(*status_);
      session_.reset();
    }
    runtime_.reset();
    for (const fs::path& folder : {data_, dumps_})
      for (const auto& f : fs::directory_iterator(folder))
        if (f.path().filename().string().rfind("prefs.sqlite", 0) != 0)
          out.files[f.path().filename().string()] = slurp(f.path());
    eng::Runtime reader;
    eng::Prefs save;
    save.open((data_ / "prefs.sqlite").string(), eng::Prefs::Access::ReadOnly);
    out.save = save.list();
    return out;
  }

 private:
  fs::path data_, dumps_;
  std::optional<eng::Runtime> runtime_;
  std::optional<app::Session> session_;
  std::optional<int> status_;
};

// The claw scene online: a drop that catches an egg, hatching, collecting, steering.
const Game::Plan kClaw = {
    "claw",
    {"--seed", "7", "--scene", "2", "--clock", "2026-12-22T08:30:00"},
    {"4.0 click Canvas/DownMovement", "6 dump DUMPc2.json", "11.5 dump DUMPc3.json",
     "22 click Canvas/EggRewardPopUp/EggPanel/coinsCollection_btn", "22.5 dump DUMPc4.json",
     "24.2 click Canvas/RewardedItems/RevealPanel/RewardedItemsClose", "26 keydown left", "27.5 keyup left",
     "28 key space", "33 dump DUMPc6.json", "36 keydown right", "38 keyup right", "38.5 key down",
     "45 dump DUMPc7.json", "46 quit"}};

// The front end offline, another seed and day: the menu, the daily reward, machine 1, a
// drop.
const Game::Plan kFrontEnd = {
    "front_end",
    {"--seed", "11", "--offline", "--clock", "2026-12-23T21:00:00"},
    {"3.9 dump DUMPf1.json", "6 tap 210 905", "7 dump DUMPf3.json", "7.2 tap 360 745", "9 click Canvas/play",
     "13.1 dump DUMPf6.json", "14 click Canvas/Machines/button1", "16.1 dump DUMPf7.json",
     "20 click Canvas/DownMovement", "30 dump DUMPf8.json", "36 quit"}};

Outcome alone(const fs::path& folder, const Game::Plan& plan) {
  Game g(folder, plan);
  while (g.playing()) g.step();
  return g.finish();
}

void expectSame(const Outcome& alone, const Outcome& beside, const std::string& name) {
  SCOPED_TRACE(name);
  EXPECT_EQ(beside.status, alone.status);
  EXPECT_EQ(beside.save, alone.save);
  std::vector<std::string> names, besideNames;
  for (auto& [f, text] : alone.files) names.push_back(f);
  for (auto& [f, text] : beside.files) besideNames.push_back(f);
  ASSERT_EQ(besideNames, names);
  for (auto& [f, text] : alone.files) EXPECT_TRUE(beside.files.at(f) == text) << f << " differs";
}

class TwoRuntimes : public ::testing::Test {
 protected:
  void SetUp() override { testing_support::Session::zone("UTC"); }
  void TearDown() override {
    if (tz_) setenv("TZ", tz_->c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }

  testing_support::TempDir dir_{"clawhatch-two-runtimes"};
  std::optional<std::string> tz_ = std::getenv("TZ") ? std::optional<std::string>(std::getenv("TZ")) : std::nullopt;
};

TEST_F(TwoRuntimes, InterleavedGamesEachLeaveWhatTheyLeaveAlone) {
  Outcome claw = alone(dir_ / "claw", kClaw);
  Outcome front = alone(dir_ / "front", kFrontEnd);
  ASSERT_EQ(claw.status, 0);
  ASSERT_EQ(front.status, 0);
  // The two plans must leave different things, or a leak from one to the other could hide.
  ASSERT_NE(claw.save, front.save);
  ASSERT_NE(claw.files.at("clawhatch.log"), front.files.at("clawhatch.log"));

  // Same folders: paths in the logs read the same. Front first, so each runtime is current
  // on the thread at some point while the other one lives.
  auto f = std::make_unique<Game>(dir_ / "front", kFrontEnd);
  auto c = std::make_unique<Game>(dir_ / "claw", kClaw);
  for (int frame = 0; c->playing() || f->playing(); ++frame) {
    c->step();
    f->step();
    if (frame % 7 == 0) c->step();  // out of lockstep now and then
  }
  expectSame(claw, c->finish(), "claw");
  expectSame(front, f->finish(), "front end");
}

}  // namespace
