/*
 * Keeps the UiSystem's list of canvases in step with which canvases are enabled.
 */
#include "engine/ui/canvas.h"

#include "engine/engine.h"
#include "engine/ui/ui_system.h"

namespace eng {

void Canvas::describe(Fields& f) { f.field("sortOrder", sortOrder); }

void Canvas::awake() {
  if (Engine* e = go().engine()) e->subsystem<UiSystem>();
}

void Canvas::onEnable() {
  if (Engine* e = go().engine()) e->subsystem<UiSystem>().addCanvas(this);
}

void Canvas::onDisable() {
  // Uses the lookup that can return null, so disabling without a UiSystem does nothing.
  if (Engine* e = go().engine())
    if (auto* ui = e->findSubsystem<UiSystem>()) ui->removeCanvas(this);
}

}  // namespace eng
