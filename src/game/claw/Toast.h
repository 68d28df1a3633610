// A short message over the play area ("Slots full — open an egg"): shown by any component
// through Toast::show, hidden again after a moment. The newest toast of the loaded scenes
// takes the message; with none loaded the message only goes to the log.
#pragma once
#include <string>

#include "engine/component.h"
#include "engine/per_engine.h"

namespace eng {
class Text;
}

namespace game {

class Toast : public eng::Component {
  ENG_COMPONENT(Toast)
 public:
  static const eng::Single<Toast> instance;
  static constexpr float kSeconds = 1.8f;

  eng::Ref<eng::Text> label;

  void describe(eng::Fields& f) override;
  static void show(const std::string& message);

  // The message showing now; empty when hidden.
  std::string current() const;

 protected:
  void awake() override;
  void update() override;
  void onDestroy() override;

 private:
  void display(const std::string& message);
  float left_ = 0;
};

}  // namespace game
