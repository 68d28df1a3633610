// Scene files are checked as they load: every error names the file and the object path.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/engine.h"
#include "engine/scene_io.h"
#include "support/print.h"
#include "support/probe.h"
#include "support/temp_dir.h"

namespace {

// One way for a scene to be broken: the JSON text, and a piece of the message it has to cause. The
// piece is searched for inside the message, so a row may give just the part that matters, as the
// list element row does with its index "numbers[1]".
struct BadScene {
  const char* name;
  const char* json;
  const char* mustSay;  // besides the file name
};

// Nested objects check the path: component "Nope" sits on B inside A, so the message has to say
// "A/B", names joined from the root down. The last two rows fail before any object exists and so
// name no path.
const BadScene kBad[] = {
    {"unknown type", R"({"objects":[{"name":"A","children":[{"name":"B","components":[{"type":"Nope"}]}]}]})",
     "A/B: unknown component type \"Nope\""},
    {"unknown field", R"({"objects":[{"name":"A","components":[{"type":"Probe","lable":"x"}]}]})",
     "A: unknown field \"lable\" of Probe"},
    {"wrong type", R"({"objects":[{"name":"A","components":[{"type":"Probe","hits":"three"}]}]})",
     "A: field \"hits\" of Probe expects a 32-bit integer"},
    {"wrong list element", R"({"objects":[{"name":"A","components":[{"type":"Probe","numbers":[1,"x"]}]}]})",
     "field \"numbers[1]\" of Probe expects"},
    {"dangling reference", R"({"objects":[{"name":"A","components":[{"type":"Probe","other":"A/Missing"}]}]})",
     "A: reference \"A/Missing\" resolves to nothing"},
    {"component reference of the wrong type",
     R"({"objects":[{"name":"A","components":[{"type":"Probe","peer":"B"}]},{"name":"B"}]})",
     "A: field \"peer\" of Probe: \"B\" has no Probe"},
    {"unknown operation",
     R"({"objects":[{"name":"A","components":[{"type":"Probe","binding":{"target":"A","op":"Fly"}}]}]})",
     "A: field \"binding\" of Probe: unknown operation \"Fly\""},
    {"operation needs its argument",
     R"({"objects":[{"name":"A","components":[{"type":"Probe","binding":{"target":"A","op":"Add"}}]}]})",
     "operation \"Add\" needs an \"arg\""},
    {"unknown object key", R"({"objects":[{"name":"A","colour":1}]})", "A: unknown key \"colour\""},
    {"missing name", R"({"objects":[{"components":[]}]})", "every object needs a \"name\""},
    {"missing prefab", R"({"objects":[{"name":"P","prefab":"nothere"}]})", "P: prefab \"nothere\""},
    {"colour of two numbers",
     R"({"objects":[{"name":"A","children":[{"name":"S","components":[{"type":"Camera","background":[1,2]}]}]}]})",
     "A/S: field \"background\" of Camera expects a colour"},
    {"not json", R"({"objects":[{"name":)", "not valid JSON"},
    {"not a scene", R"([1,2,3])", "a scene file is"},
};
// gtest finds this overload through the argument's namespace, so it has to stay beside BadScene.
// Without it a failing case would be printed as the raw bytes of three pointers.
void PrintTo(const BadScene& c, std::ostream* os) { *os << c.name; }

class SceneFiles : public ::testing::TestWithParam<BadScene> {};

TEST_P(SceneFiles, ErrorsNameTheFileAndTheObjectPath) {
  const BadScene& c = GetParam();
  testing_support::TempDir tmp("clawhatch-scene");
  const std::filesystem::path& dir = tmp.path();
  // An ofstream creates no directories, so without this the scene file would silently not be
  // written.
  std::filesystem::create_directories(dir / "scenes");
  std::filesystem::create_directories(dir / "prefabs");
  { std::ofstream(dir / "scenes" / "bad.json") << c.json; }
  // The stream above was a temporary: by now its text is flushed and the file closed, so the
  // engine reads the whole scene.
  eng::Engine e;
  e.setAssetRoot(dir.string());
  // The path is relative to the asset root set just before; the load below asks by the name "Bad".
  e.setBuildList({{"Bad", "scenes/bad.json"}});
  auto err = e.loadSceneNow("Bad");
  // A returned error means failure. This has to be an ASSERT, since the lines below dereference
  // err.
  ASSERT_TRUE(err) << c.name;
  // Either spelling of the path will do. If the longer one is found the expression becomes 0,
  // which differs from npos; otherwise the result of searching for the shorter one decides. The
  // check fails when both are absent.
  EXPECT_NE(err->message.find("assets/scenes/bad.json") == std::string::npos
                ? err->message.find("scenes/bad.json")
                : 0,
            std::string::npos)
      << err->message;
  EXPECT_NE(err->message.find(c.mustSay), std::string::npos) << c.name << ": " << err->message;
  EXPECT_EQ(e.activeScene(), nullptr);  // nothing half-loaded stays
}

// gtest takes letters, digits and underscores in case names and wants them unique, so two rows
// must not end up with the same name.
INSTANTIATE_TEST_SUITE_P(Bad, SceneFiles, ::testing::ValuesIn(kBad), testing_support::ByName{});

TEST(SceneFileBuildList, UnknownScenesAreReported) {
  eng::Engine e;
  e.setBuildList({{"One", "scenes/one.json"}});
  auto err = e.loadSceneNow("Two");
  ASSERT_TRUE(err);
  EXPECT_NE(err->message.find("\"Two\""), std::string::npos);
  // Digits get no special pass: with one entry in the list, "7" fits neither as a name nor as a
  // position.
  EXPECT_TRUE(e.loadSceneNow("7"));
}

// Parsed scenes and prefab templates are kept between loads, and a changed file (even one of
// the same size, written within the same clock tick) is read afresh on the next load.
TEST(SceneFileKept, ScenesAndPrefabsFollowTheirFiles) {
  testing_support::TempDir dir("clawhatch-kept");
  // Both files are written every time and keep their length: the root name is one character and
  // the tags used are three letters each. A change therefore can't be noticed by size.
  auto write = [&](char scene, const char* tag) {
    dir.write("scenes/s.json", std::string(R"({"objects":[{"name":")") + scene +
                                   R"(","children":[{"name":"P","prefab":"box"}]}]})");
    dir.write("prefabs/box.json", std::string(R"({"name":"Box","tag":")") + tag + R"("})");
  };
  write('A', "one");
  eng::Engine e;
  e.setAssetRoot(dir.str());
  e.setBuildList({{"S", "scenes/s.json"}});
  // The steps cover a first load, a repeat, both files changed, another repeat, and a rewrite
  // where the scene turns to C while the prefab gets the same text again.
  struct Step {
    char scene;
    const char* tag;
    bool rewrite;
  } steps[] = {{'A', "one", false}, {'A', "one", false}, {'B', "two", true}, {'B', "two", false}, {'C', "two", true}};
  // Holding the first template also keeps its memory in use. Were it freed, a new template could
  // land at the same address and the pointer comparison at the end would prove nothing.
  eng::Ref<eng::GameObject> firstTemplate;
  for (const Step& s : steps) {
    if (s.rewrite) write(s.scene, s.tag);
    ASSERT_FALSE(e.loadSceneNow("S"));
    std::string root(1, s.scene);
    SCOPED_TRACE(root + " " + s.tag);
    // The instance goes by the name "P" from the scene, not "Box" from the prefab file, while its
    // tag comes from the prefab. One lookup so checks both files.
    eng::GameObject* p = e.findPath(root + "/P");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->tag, s.tag);
    if (!firstTemplate) firstTemplate = e.prefab("box");
  }
  EXPECT_NE(e.prefab("box"), firstTemplate.get()) << "the changed prefab makes a new template";
  EXPECT_TRUE(firstTemplate) << "the old template stays for whatever refers to it";
}

}  // namespace
