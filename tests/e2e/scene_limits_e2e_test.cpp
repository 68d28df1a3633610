// Scenes and pictures past the limits that keep a load finite: one error line naming the
// limit and status 1, before the costly work starts.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "support/print.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace {
namespace fs = std::filesystem;
using nlohmann::json;
using testing_support::RunResult;
using testing_support::TempDir;

// Builds scenes and pictures that go past a load limit, writes each as the sole scene of a
// temporary asset root and runs the binary on it. A table row holds a function for the scene's
// objects, the sprite files they need and the text expected in the error. The test requires exit
// status 1 and a single stderr line that opens with the scene's path, even when a picture is at
// fault. Each scene starts with this camera.
json camera() {
  return {{"name", "Main Camera"}, {"tag", "MainCamera"}, {"components", {{{"type", "Camera"}, {"orthographicSize", 10}}}}};
}

// No position is given, so the bodies differ in name alone. Each brings one collider along, which
// counts towards the collider limit as well.
json body(int i) {
  return {{"name", "Egg" + std::to_string(i)},
          {"components",
           {{{"type", "CircleCollider2D"}, {"radius", 0.5}}, {{"type", "Rigidbody2D"}, {"mass", 1}}}}};
}

json spriteObject(const std::string& sprite) {
  // The outer braces around the component matter: nlohmann turns a list of pairs with string keys
  // into an object and other lists into an array, and components has to be an array.
  return {{"name", "Picture"}, {"components", {{{"type", "SpriteRenderer"}, {"sprite", sprite}}}}};
}

// A PNG header declaring w x h (the loader reads the size before any decoding).
std::string pngHeader(unsigned w, unsigned h) {
  std::string s = "\x89PNG\r\n\x1a\n";
  // The length is passed because the text starts with zero bytes, which would end a plain C
  // string. 0x0d is the 13 bytes of IHDR data: two sizes of 4 bytes and the 5 bytes added below.
  s += std::string("\0\0\0\x0dIHDR", 8);
  for (unsigned v : {w, h})
    for (int shift = 24; shift >= 0; shift -= 8) s += char((v >> shift) & 0xff);
  s += std::string("\x08\x06\0\0\0", 5);
  // Fills the checksum field with zeros. The file ends here at 33 bytes, with no pixel data.
  s += std::string(4, '\0');
  return s;
}

std::string zigzag(int segments, bool stroked) {
  std::string d = "M0,0";
  // Each segment adds two numbers, so 20000 segments make 40002 with the starting point, far above
  // 8192. Segment 5 goes to 185,55, since 455 wraps at 400.
  for (int i = 0; i < segments; ++i) d += " L" + std::to_string((i * 37) % 400) + "," + std::to_string((i * 91) % 400);
  return R"(<svg xmlns="http://www.w3.org/2000/svg" width="400" height="400"><path d=")" + d +
         (stroked ? R"(" fill="none" stroke="#f00" stroke-width="3"/></svg>)" : R"(" fill="#f00"/></svg>)");
}

struct LimitCase {
  std::string name;
  // A function, so the large JSON is built only when its own test runs.
  std::function<json()> objects;   // the scene's objects
  std::map<std::string, std::string> sprites;  // files under assets/sprites
  std::string says;
};
void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

const LimitCase kCases[] = {
    {"overlapping_bodies",
     [] {
       json o = json::array({camera()});
       // 10000 bodies also exceed the 2048 colliders, so this row holds that the body limit is
       // reported first.
       for (int i = 0; i < 10000; ++i) o.push_back(body(i));
       return o;
     },
     {}, "more than 512 Rigidbody2D bodies in one scene"},
    {"colliders",
     [] {
       json o = json::array({camera()});
       for (int i = 0; i < 100; ++i) {
         json cs = json::array();
         // 100 walls with 21 colliders make 2100, just over 2048, with no Rigidbody2D that could
         // trip the body limit.
         for (int k = 0; k < 21; ++k) cs.push_back({{"type", "CircleCollider2D"}, {"radius", 0.5}});
         o.push_back({{"name", "Wall" + std::to_string(i)}, {"components", cs}});
       }
       return o;
     },
     {}, "more than 2048 colliders in one scene"},
    {"ui_children",
     [] {
       json kids = json::array();
       // The total passes 4096 objects too, but the limit on children must be the one named.
       for (int i = 0; i < 30000; ++i) kids.push_back({{"name", "Item" + std::to_string(i)}});
       return json::array({camera(), {{"name", "Canvas"}, {"children", kids}}});
     },
     {}, "more than 512 children of one object"},
    {"objects_in_groups",
     [] {
       json o = json::array({camera()});
       for (int g = 0; g < 50; ++g) {
         json kids = json::array();
         // 100 children per group stay under 512, while 50 groups, their 5000 items and the camera
         // make 5051 objects, over 4096.
         for (int i = 0; i < 100; ++i) kids.push_back({{"name", "Item" + std::to_string(i)}});
         o.push_back({{"name", "Group" + std::to_string(g)}, {"children", kids}});
       }
       return o;
     },
     {}, "more than 4096 objects in one file"},
    {"svg_path_segments", [] { return json::array({camera(), spriteObject("zigzag.svg")}); },
     {{"zigzag.svg", zigzag(20000, false)}}, "numbers in its paths, more than the 8192 limit"},
    {"svg_stroked_segments", [] { return json::array({camera(), spriteObject("zigzag.svg")}); },
     {{"zigzag.svg", zigzag(50000, true)}}, "numbers in its paths, more than the 8192 limit"},
    {"svg_declared_huge", [] { return json::array({camera(), spriteObject("huge.svg")}); },
     {{"huge.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="16384" height="8192"><rect width="10" height="10"/></svg>)"}},
     "has no readable size (at most 4096 pixels a side)"},
    // Cut off inside its root tag: refused at load, never handed to the rasteriser.
    {"svg_unclosed_root", [] { return json::array({camera(), spriteObject("cut.svg")}); },
     {{"cut.svg", R"(<!-- <svg width="5" height="5"> --><svg width="5" height="5")"}},
     "has no readable size (at most 4096 pixels a side)"},
    {"png_bomb", [] { return json::array({camera(), spriteObject("bomb.png")}); },
     {{"bomb.png", pngHeader(16384, 16384)}}, "has no readable size (at most 4096 pixels a side)"},
};

class SceneLimits : public ::testing::TestWithParam<LimitCase> {};

TEST_P(SceneLimits, OneErrorLineAndStatusOne) {
  const LimitCase& c = GetParam();
  TempDir dir("clawhatch-limits");
  fs::create_directories(dir / "assets");
  // The parent folder must exist first, as the copy creates only the last one. Without the
  // recursive option it takes the files directly in config and no subfolders.
  fs::copy(std::string(CLAWHATCH_SOURCE_DIR) + "/assets/config", dir / "assets/config");
  dir.write("assets/scenes/build.json", R"({"scenes": [{"name": "Big", "file": "scenes/big.json"}]})");
  dir.write("assets/scenes/big.json", json{{"objects", c.objects()}}.dump());
  for (const auto& [name, bytes] : c.sprites) dir.write("assets/sprites/" + name, bytes);
  // No --scene is given, so the run starts from the build list, whose one entry is the scene under
  // test.
  RunResult r = testing_support::runGame({"--data-dir", (dir / "data").string(), "--headless", "--quit-after", "1"},
                                         (dir / "assets").string(), {{}, 60});
  EXPECT_EQ(r.signal, 0) << r.all();
  EXPECT_FALSE(r.timedOut);
  EXPECT_EQ(r.status, 1) << r.all();
  EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  // Searching backwards from position 0 matches only at the start, so nothing may come before the
  // error.
  EXPECT_EQ(r.err.rfind("[error] assets/scenes/big.json: ", 0), 0u) << r.err;
}

INSTANTIATE_TEST_SUITE_P(Cases, SceneLimits, ::testing::ValuesIn(kCases), testing_support::ByName{});

}  // namespace
