// The locker over egg slot 3. It stays away once the saved key named like its object reads
// 1; a tap on it opens the menu with the store, where slot 3 is sold.
#pragma once
#include "engine/component.h"
#include "engine/math.h"

namespace game {

class Slot3Locker : public eng::Component {
  ENG_COMPONENT(Slot3Locker)
 public:
  void describe(eng::Fields& f) override;
  void Callingbtn();

 protected:
  void start() override;
  void update() override;
  void onDisable() override { pressed_ = false; }

 private:
  bool covers(eng::Vec2 screen) const;
  bool pressed_ = false;  // the press under way began on the locker
};

}  // namespace game
