// Damaged asset files: every reader answers with one message naming the file (and the
// object where there is one) and leaves nothing half-loaded; no exception, no crash.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>

#include "engine/assets.h"
#include "engine/engine.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/scene_io.h"
#include "support/log_capture.h"
#include "support/print.h"
#include "support/probe.h"
#include "support/temp_dir.h"

namespace {

using testing_support::TempDir;

// Objects nested that deep; `inner` goes into the innermost one.
std::string nested(int levels, const std::string& inner = "") {
  // Only the part of L0 before its closing brace is written here; the last line closes it, so both
  // loops run levels - 1 times. nested(3) gives L0 holding L1 holding L2. `inner` lands right
  // after the innermost name with no separator added, so a non-empty one must bring its own
  // leading comma.
  std::string s = R"({"name":"L0")";
  for (int i = 1; i < levels; ++i) s += R"(,"children":[{"name":"L)" + std::to_string(i) + "\"";
  s += inner;
  for (int i = 1; i < levels; ++i) s += "}]";
  return s + "}";
}

std::string components(int n) {
  std::string s;
  // The comma goes before every entry but the first, so n = 0 yields an empty list. The
  // std::string wrapper is needed because two character literals cannot be joined with +.
  for (int i = 0; i < n; ++i) s += std::string(i ? "," : "") + R"({"type":"Probe"})";
  return s;
}

// `objects` is the inside of the array, without brackets; several objects must already be
// separated by commas.
std::string scene(const std::string& objects) { return R"({"objects":[)" + objects + "]}"; }
// Takes the JSON of any component, not just a collider. The owner is a root object named Crate,
// which is why many expected messages start with "Crate: ".
std::string withCollider(const std::string& component) {
  return scene(R"({"name":"Crate","components":[)" + component + "]}");
}

// One damaged asset tree and a fragment of the message it must produce. `says` is searched for as
// a substring, so it can leave out the parts of the message a case does not pin down.
struct BadFiles {
  std::string name;
  std::map<std::string, std::string> files;  // under the asset root; scenes/bad.json is loaded
  std::string says;
};
// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter, so a
// failure shows the case name instead of kilobytes of JSON.
void PrintTo(const BadFiles& c, std::ostream* os) { *os << c.name; }

// The name "Bad" must match what the tests pass to loadSceneNow, and the file must match the key
// used in the case maps.
const std::string kBuild = R"({"scenes":[{"name":"Bad","file":"scenes/bad.json"}]})";

// Numbers are picked by the layer that has to catch them. 1e999 does not even fit a double, so the
// parser refuses it and only the file is named; 1e300 fits a double but not a float, so the field
// check answers and names Crate. 4294967296 is 2^32 and would become 0 if cut to 32 bits. Depth is
// counted across files: 200 levels in the scene and 100 in the prefab each stay under 256, but not
// together.
const BadFiles kCases[] = {
    {"overflowing_number", {{"scenes/bad.json", withCollider(R"({"type":"Probe","speed":1e999})")}},
     "assets/scenes/bad.json: number overflow"},
    {"number_beyond_float", {{"scenes/bad.json", withCollider(R"({"type":"Probe","speed":1e300})")}},
     "Crate: field \"speed\" of Probe expects a number from -1000000 to 1000000"},
    {"vector_beyond_float", {{"scenes/bad.json", withCollider(R"({"type":"Probe","point":[1,-1e39]})")}},
     "field \"point\" of Probe expects"},
    {"unsigned_beyond_int", {{"scenes/bad.json", withCollider(R"({"type":"Probe","hits":18446744073709551615})")}},
     "Crate: field \"hits\" of Probe expects a 32-bit integer"},
    {"binding_component_not_a_string",
     {{"scenes/bad.json", withCollider(R"({"type":"Probe","binding":{"target":"Crate","op":"Add","component":5,"arg":1}})")}},
     "\"component\" expects a type name"},
    {"binding_arg_beyond_int",
     {{"scenes/bad.json", withCollider(R"({"type":"Probe","binding":{"target":"Crate","op":"Add","arg":4294967296}})")}},
     "\"arg\" is out of range"},
    {"position_beyond_float", {{"scenes/bad.json", scene(R"({"name":"Far","position":[0,1e300]})")}},
     "Far: \"position\" expects"},
    // Numbers a float holds but no sum of them should: refused at load, naming the field.
    {"anchor_past_an_int",
     {{"scenes/bad.json", scene(R"({"name":"Canvas","components":[{"type":"Canvas"}],"children":[{"name":"Pic",
        "components":[{"type":"RectTransform","anchorMax":[0.5,-2147483649]},{"type":"Image"}]}]})")}},
     "Canvas/Pic: field \"anchorMax\" of RectTransform expects [x, y], each from -1000000 to 1000000"},
    {"speed_past_a_million", {{"scenes/bad.json", withCollider(R"({"type":"Probe","speed":-1000001})")}},
     "Crate: field \"speed\" of Probe expects a number from -1000000 to 1000000"},
    {"rotation_past_a_million", {{"scenes/bad.json", scene(R"({"name":"Spun","rotation":3e7})")}},
     "Spun: \"rotation\" expects degrees from -1000000 to 1000000"},
    {"scale_past_a_million", {{"scenes/bad.json", scene(R"({"name":"Big","scale":[1,1e7]})")}},
     "Big: \"scale\" expects a number or [sx, sy], from -1000000 to 1000000"},
    {"objects_nest_too_deep", {{"scenes/bad.json", scene(nested(300))}}, "objects nest deeper than 256 levels"},
    {"json_nests_too_deep", {{"scenes/bad.json", std::string(2000, '[') + std::string(2000, ']')}},
     "assets/scenes/bad.json: nested deeper than"},
    {"too_many_components", {{"scenes/bad.json", scene(R"({"name":"Busy","components":[)" + components(257) + "]}")}},
     "Busy: more than 256 components on one object"},
    {"prefab_contains_itself",
     {{"scenes/bad.json", scene(R"({"name":"Egg","prefab":"loop"})")},
      {"prefabs/loop.json", R"({"name":"Loop","children":[{"name":"Again","prefab":"loop"}]})"}},
     "prefab \"loop\" contains itself"},
    {"prefabs_contain_each_other",
     {{"scenes/bad.json", scene(R"({"name":"Egg","prefab":"a"})")},
      {"prefabs/a.json", R"({"name":"A","children":[{"name":"B","prefab":"b"}]})"},
      {"prefabs/b.json", R"({"name":"B","children":[{"name":"A","prefab":"a"}]})"}},
     "contains itself"},
    {"prefab_deepens_past_the_limit",
     {{"scenes/bad.json", scene(nested(200, R"(,"children":[{"name":"P","prefab":"deep"}])"))},
      {"prefabs/deep.json", nested(100)}},
     "objects nest deeper than 256 levels"},
    {"scene_file_is_a_directory",
     {{"scenes/build.json", R"({"scenes":[{"name":"Bad","file":"scenes"}]})"}, {"scenes/bad.json", "{}"}},
     "assets/scenes: is a directory"},
    {"wrong_top_level_key", {{"scenes/bad.json", R"({"objects":[],"object":[]})"}}, "unknown key \"object\""},
    {"box_without_area", {{"scenes/bad.json", withCollider(R"({"type":"BoxCollider2D","size":[0,1]})")}},
     "Crate: BoxCollider2D: size must be positive"},
    {"box_beyond_the_world", {{"scenes/bad.json", withCollider(R"({"type":"BoxCollider2D","size":[1,2e4]})")}},
     "size must be positive and at most 10000"},
    {"circle_negative_radius", {{"scenes/bad.json", withCollider(R"({"type":"CircleCollider2D","radius":-1})")}},
     "CircleCollider2D: radius must be positive"},
    {"polygon_two_distinct_points",
     {{"scenes/bad.json", withCollider(R"({"type":"PolygonCollider2D","points":[[0,0],[1,1],[0,0],[1,1]]})")}},
     "points needs at least 3 distinct points"},
    {"polygon_on_one_line",
     {{"scenes/bad.json", withCollider(R"({"type":"PolygonCollider2D","points":[[0,0],[1,1],[2,2]]})")}},
     "points needs at least 3 distinct points not on one line"},
    {"polygon_point_far_away",
     {{"scenes/bad.json", withCollider(R"({"type":"PolygonCollider2D","points":[[0,0],[1,0],[0,2e4]]})")}},
     "a point is beyond 10000 units"},
    {"negative_friction", {{"scenes/bad.json", withCollider(R"({"type":"BoxCollider2D","friction":-0.5})")}},
     "friction must be a number from 0"},
    {"negative_mass", {{"scenes/bad.json", withCollider(R"({"type":"Rigidbody2D","mass":-2})")}},
     "Crate: Rigidbody2D: mass must be"},
    {"negative_drag", {{"scenes/bad.json", withCollider(R"({"type":"Rigidbody2D","linearDrag":-1})")}},
     "linearDrag must be a number from 0"},
    {"sound_recipe_broken",
     {{"scenes/bad.json", withCollider(R"({"type":"AudioSource","clip":"broken.json"})")},
      {"sounds/broken.json", R"({"voices":"many"})"}},
     "Crate: field \"clip\" of AudioSource: sound recipe assets/sounds/broken.json"},
};

// The parameterised tests register as Cases/BadAssetFiles, so the plain TEST(BadAssetFiles, ...)
// ones further down form a separate suite and do not use this fixture.
class BadAssetFiles : public ::testing::TestWithParam<BadFiles> {};

TEST_P(BadAssetFiles, FailTheLoadWithOneMessage) {
  const BadFiles& c = GetParam();
  TempDir dir("clawhatch-assets");
  dir.write("scenes/build.json", kBuild);
  // Written after kBuild so that a case can replace the build list with its own, as
  // scene_file_is_a_directory does.
  for (auto& [path, text] : c.files) dir.write(path, text);
  eng::Engine e;
  e.setAssetRoot(dir.str());
  std::string err;
  std::optional<eng::LoadError> loadErr;
  // A case may be refused while reading the build list or while loading the scene; either way the
  // message ends up in `err` and the checks below are shared.
  if (eng::readBuildList(e, &err)) {
    loadErr = e.loadSceneNow("Bad");
    // An empty optional means the load succeeded. The assertion has to stop the test here, since
    // the next line dereferences the error.
    ASSERT_TRUE(loadErr) << "the scene loaded";
    err = loadErr->message;
  }
  EXPECT_NE(err.find(c.says), std::string::npos) << err;
  EXPECT_EQ(err.find('\n'), std::string::npos) << "one line: " << err;
  // The engine is new, so any active scene could only be a leftover of the failed load.
  EXPECT_EQ(e.activeScene(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, BadAssetFiles, ::testing::ValuesIn(kCases), testing_support::ByName{});

// `json` is the whole text of build.json. The scene files it mentions are never written, so the
// refusal has to come from the list itself.
struct BadBuildList {
  std::string name;
  std::string json;
  std::string says;
};
void PrintTo(const BadBuildList& c, std::ostream* os) { *os << c.name; }

// "start" may be left out, as kBuild does, but when present it must be a string naming a listed
// scene. The overflow sits under a key no other list uses, yet the number is what gets reported:
// parsing fails before the keys are looked at.
const BadBuildList kBuildLists[] = {
    {"empty_file_name", R"({"scenes":[{"name":"A","file":""}]})", "scenes[0]: \"name\" and \"file\" must not be empty"},
    {"file_not_a_string", R"({"scenes":[{"name":"A","file":3}]})", "scenes[0]: each scene entry is"},
    {"start_names_nothing", R"({"scenes":[{"name":"A","file":"a.json"}],"start":"B"})", "\"start\" names no scene"},
    {"start_not_a_string", R"({"scenes":[{"name":"A","file":"a.json"}],"start":1})", "\"start\" expects a scene name"},
    {"no_scene", R"({"scenes":[]})", "names no scene"},
    {"same_name_twice", R"({"scenes":[{"name":"A","file":"a.json"},{"name":"A","file":"b.json"}]})",
     "a second scene named \"A\""},
    {"number_overflow", R"({"scenes":[{"name":"A","file":"a.json","x":-1e999}]})", "number overflow"},
    {"truncated", R"({"scenes":[{"name":"A","fi)", "not valid JSON"},
};

class BadBuildLists : public ::testing::TestWithParam<BadBuildList> {};

TEST_P(BadBuildLists, AreRefusedWithTheFileNamed) {
  TempDir dir("clawhatch-build");
  dir.write("scenes/build.json", GetParam().json);
  eng::Engine e;
  e.setAssetRoot(dir.str());
  std::string err;
  EXPECT_FALSE(eng::readBuildList(e, &err));
  // The expected path starts at assets/ although the root is a temporary directory.
  EXPECT_NE(err.find("assets/scenes/build.json"), std::string::npos) << err;
  EXPECT_NE(err.find(GetParam().says), std::string::npos) << err;
}

INSTANTIATE_TEST_SUITE_P(Cases, BadBuildLists, ::testing::ValuesIn(kBuildLists), testing_support::ByName{});

TEST(BadAssetFiles, AMissingOrDirectoryBuildListIsNamed) {
  TempDir dir("clawhatch-build");
  eng::Engine e;
  e.setAssetRoot(dir.str());
  std::string err;
  EXPECT_FALSE(eng::readBuildList(e, &err));
  EXPECT_NE(err.find("assets/scenes/build.json: cannot be read"), std::string::npos) << err;
  // Creates a directory with the name of the file. Opening a directory can succeed on some
  // platforms and fail only on reading, so it gets a message distinct from the missing file above.
  std::filesystem::create_directories(dir / "scenes/build.json");
  EXPECT_FALSE(eng::readBuildList(e, &err));
  EXPECT_NE(err.find("assets/scenes/build.json: is a directory"), std::string::npos) << err;
}

TEST(BadAssetFiles, SpriteSettingsAreCheckedAsAWhole) {
  // Each pair is the full settings file and the message fragment expected for it. The last one is
  // valid JSON with the wrong top-level type.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"a.svg":{"ppu":1e999}})", "number overflow"},
      {R"({"a.svg":{"ppu":0}})", "\"a.svg\": \"ppu\" expects a number"},
      {R"({"a.svg":{"pivot":[0.5]}})", "\"pivot\" expects [x, y]"},
      {R"({"a.svg":{"border":[1,2,3,"x"]}})", "\"border\" expects"},
      {R"({"a.svg":{"size":2}})", "unknown key \"size\""},
      {R"([1])", "expects {"},
  };
  for (auto& [json, says] : cases) {
    TempDir dir("clawhatch-sprites");
    dir.write("sprites/sprites.json", json);
    // The image itself is valid, so the sprite can still be loaded below and show which settings
    // it received.
    dir.write("sprites/a.svg", R"(<svg width="10" height="10"></svg>)");
    eng::Engine e;
    e.setAssetRoot(dir.str());
    // The asset functions take no engine, so their cache outlives each loop pass. Without clearing
    // it, a.svg or the settings from the previous case could answer for this one; the call at the
    // end does the same for later tests.
    eng::assets::clearCache();
    testing_support::LogCapture log;
    std::string err;
    EXPECT_FALSE(eng::assets::checkSpriteSettings(&err)) << json;
    EXPECT_NE(err.find("assets/sprites/sprites.json"), std::string::npos) << err;
    EXPECT_NE(err.find(says), std::string::npos) << err;
    // 100 is the value used when no settings apply. It is checked in every case, including those
    // where "ppu" is not the faulty key, because one bad entry rejects the whole file.
    EXPECT_EQ(eng::assets::sprite("a.svg")->pixelsPerUnit, 100) << "a refused file sets nothing";
    // Both the check and the sprite lookup have run by now, so this also shows that the same
    // damage is not logged a second time.
    EXPECT_EQ(log.errors().size(), 1u) << json;
    eng::assets::clearCache();
  }
}

// A polygon with more corners than Box2D takes in one shape is split, and collides whole.
TEST(BadAssetFiles, PolygonsWithManyCornersAreSplitNotRefused) {
  TempDir dir("clawhatch-poly");
  std::ostringstream pts;
  // Twenty corners on a unit circle, 18 degrees apart, against Box2D's default limit of 8 per
  // polygon.
  for (int i = 0; i < 20; ++i) {
    float a = 6.2831853f * float(i) / 20;
    pts << (i ? "," : "") << "[" << std::cos(a) << "," << std::sin(a) << "]";
  }
  dir.write("scenes/build.json", kBuild);
  dir.write("scenes/bad.json", scene(R"({"name":"Ball","position":[0,3],"components":[{"type":"Rigidbody2D"},)"
                                     R"({"type":"PolygonCollider2D","points":[)" + pts.str() + R"(]}]},)"
                                     R"({"name":"Floor","components":[{"type":"BoxCollider2D","size":[20,1]}]})"));
  eng::Engine e;
  e.setAssetRoot(dir.str());
  std::string err;
  ASSERT_TRUE(eng::readBuildList(e, &err)) << err;
  ASSERT_FALSE(e.loadSceneNow("Bad"));
  // Three simulated seconds, for a drop of 1.5 units and time to settle.
  for (int i = 0; i < 180; ++i) e.frame(1 / 60.f);
  // The floor is 1 high and centred on 0, so its top is at 0.5; a radius of 1 puts the centre at
  // 1.5. Lying on a flat edge instead of a corner gives about 1.488, still within the tolerance.
  // If only the first 8 corners collided, from 0 to 126 degrees, nothing would reach below the
  // centre and the ball would sink well past this height.
  EXPECT_NEAR(e.find("Ball")->position().y, 1.5f, 0.05f) << "rests on the floor on its whole outline";
}

// Values set from code never reach Box2D unchecked either.
TEST(BadAssetFiles, ShapesBeyondTheWorldFromCodeAreLoggedAndLeftOut) {
  eng::Engine e;
  // Capturing starts before the object exists, so the error is caught whether it is logged on
  // setup or during a frame.
  testing_support::LogCapture log;
  eng::GameObject* o = e.createObject("Huge");
  o->add<eng::Rigidbody2D>();
  // The box size of 1 is fine by itself; only multiplied by this scale does the width reach 1e30,
  // so a check of the size alone would miss it.
  o->setLocalScale({1e30f, 1});
  o->add<eng::BoxCollider2D>()->setSize({1, 1});
  e.frame(1 / 60.f);
  e.frame(1 / 60.f);
  EXPECT_TRUE(log.hasError("Huge: BoxCollider2D has no area")) << "logged";
  // The body stays in the simulation without its shape, and its position must not have turned into
  // NaN or infinity.
  EXPECT_TRUE(std::isfinite(o->position().y));
}

}  // namespace
