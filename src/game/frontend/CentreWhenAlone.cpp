/*
 * Picks one of two anchored x positions each frame from whether the partner is active in the
 * hierarchy; a missing partner counts as hidden.
 */
#include "game/frontend/CentreWhenAlone.h"

#include "engine/ui/rect_transform.h"

namespace game {

void CentreWhenAlone::describe(eng::Fields& f) {
  f.field("partner", partner);
  f.field("aloneX", aloneX);
}

void CentreWhenAlone::start() {
  // Must be read before lateUpdate() can write aloneX over it.
  if (auto* rt = get<eng::RectTransform>()) pairedX_ = rt->anchoredPosition.x;
  lateUpdate();
}

void CentreWhenAlone::lateUpdate() {
  auto* rt = get<eng::RectTransform>();
  if (!rt) return;
  eng::GameObject* p = partner.get();
  float x = p && p->activeInHierarchy() ? pairedX_ : aloneX;
  if (rt->anchoredPosition.x != x) rt->anchoredPosition.x = x;
}

}  // namespace game
