/*
 * Polls the game state each update and brings a shop label's text or objects into line with it, so
 * purchases need not notify the labels.
 */
#include "game/claw/StoreLabels.h"

#include "engine/prefs.h"
#include "engine/ui/text.h"
#include "game/claw/Scene2.h"
#include "game/state/GameManager.h"
#include "game/state/keys.h"

namespace game {

void EggPrice::update() {
  Scene2* s = scene.get();
  auto* text = get<eng::Text>();
  if (!s || !s->Egg || !text) return;
  std::string shown = std::to_string(Scene2::eggReward(s->Egg->tag));
  // The text is set only when the number changes.
  if (text->text != shown) text->setText(shown);
}

void OwnedMark::describe(eng::Fields& f) {
  f.field("key", key);
  f.field("owned", owned);
  f.field("price", price);
}

bool OwnedMark::isOwned() const {
  if (key == "Hat") {
    int n = GameManager::Instance().hatcount;
    // The range test keeps an unpicked hat from being looked up as a key.
    return n >= 1 && n <= 10 && eng::prefs().getInt(keys::hat(n)) == 1;
  }
  return !key.empty() && eng::prefs().getInt(key) == 1;
}

void OwnedMark::refresh() {
  bool on = isOwned();
  // Compared first, so setActive runs only on a change.
  if (owned && owned->activeSelf() != on) owned->setActive(on);
  if (price && price->activeSelf() == on) price->setActive(!on);
}

}  // namespace game
