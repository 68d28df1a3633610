// A component that records its lifecycle calls, for runtime tests.
#pragma once
#include <string>
#include <vector>

#include "engine/component.h"

namespace testing_support {

// Lets tests follow the component lifecycle: Probe's overrides add entries to the one list
// returned here by reference, which all probes share. The list outlives the probes, so a test that
// expects an exact sequence has to clear it first. The public fields give describe plain values,
// lists, references and an operation binding to expose.
std::vector<std::string>& events();

class Probe : public eng::Component {
  ENG_COMPONENT(Probe)
 public:
  std::string label;
  int hits = 0;
  eng::Ref<eng::GameObject> other;
  eng::Ref<Probe> peer;
  std::vector<int> numbers;
  std::vector<eng::Ref<eng::GameObject>> targets;
  float speed = 0;
  eng::Vec3 point;
  eng::Color tint;
  eng::OpBinding binding;

  void describe(eng::Fields& f) override;

 protected:
  void awake() override;
  void onEnable() override;
  void start() override;
  void update() override;
  void onDisable() override;
  void onDestroy() override;
  void onApplicationPause(bool paused) override;

 private:
  void record(const char* what);
};

}  // namespace testing_support
