// A bound argument keeps its type from the scene file to the call and into the dump: a float
// 0 calls the float overload, never the int one.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/component.h"
#include "engine/engine.h"
#include "engine/registry.h"
#include "engine/scene_io.h"
#include "engine/ui/binding.h"
#include "support/test_components.h"
#include "support/temp_dir.h"

namespace {

// Test component that writes down which handler a binding reached. "Set" is registered three times
// under one name, so only the argument's type can pick between int, float and text, and `last`
// starts with the type that ran.
class Overloaded : public eng::Component {
  ENG_COMPONENT(Overloaded)
 public:
  eng::OpBinding binding;
  std::string last;
  void describe(eng::Fields& f) override {
    f.field("binding", binding);
    f.op("Set", std::function<void(int)>([this](int v) { last = "int " + std::to_string(v); }));
    f.op("Set", std::function<void(float)>([this](float v) { last = "float " + std::to_string(v); }));
    f.op("Set", std::function<void(const std::string&)>([this](const std::string& v) { last = "text " + v; }));
    // No int handler here: a whole number in the file, such as 3, has to arrive as 3.000000 and be
    // dumped as 3.0.
    f.op("Scale", std::function<void(float)>([this](float v) { last = "float " + std::to_string(v); }));
  }
};
TEST_REGISTER_COMPONENT(Overloaded)

TEST(BoundArguments, KeepTheirTypeFromFileToCallToDump) {
  struct Case {
    const char* arg;
    const char* op;
    const char* calls;
    nlohmann::json dumped;
  } cases[] = {
      {"0.0", "Set", "float 0.000000", 0.0},
      {"0", "Set", "int 0", 0},
      {"-0.0", "Set", "float -0.000000", -0.0},
      {"2.5", "Set", "float 2.500000", 2.5},
      {"7", "Set", "int 7", 7},
      {"\"\"", "Set", "text ", ""},
      {"3", "Scale", "float 3.000000", 3.0},
  };
  for (const Case& c : cases) {
    testing_support::TempDir dir("clawhatch-binding");
    // `c.arg` goes in as raw JSON, so 0 and 0.0 parse as different number types; a text argument
    // brings its own quotes.
    dir.write("scenes/s.json", std::string(R"({"objects":[{"name":"A","components":[{"type":"Overloaded",)") +
                                   R"("binding":{"target":"A","op":")" + c.op + R"(","arg":)" + c.arg + "}}]}]}");
    eng::Engine e;
    e.setAssetRoot(dir.str());
    e.setBuildList({{"S", "scenes/s.json"}});
    ASSERT_FALSE(e.loadSceneNow("S")) << c.arg;
    auto* o = e.find("A")->get<Overloaded>();
    ASSERT_TRUE(eng::invokeBinding(o->binding)) << c.arg;
    // The printed sign also tells -0.0 from 0.0, which compare equal as numbers.
    EXPECT_EQ(o->last, c.calls) << c.arg;
    auto dump = nlohmann::json::parse(eng::dumpScenes(e));
    const auto& arg = dump["scenes"][0]["objects"][0]["components"][0]["binding"]["arg"];
    EXPECT_EQ(arg, c.dumped) << c.arg;
    // nlohmann's == converts between number types, so 0 equals 0.0 in the check above; only this
    // one catches a float dumped as an int.
    EXPECT_EQ(arg.is_number_float(), c.dumped.is_number_float()) << c.arg << " dumped as " << arg.dump();
  }
}

}  // namespace
