#include "engine/ui/binding.h"

#include <string>

#include "engine/component.h"
#include "engine/log.h"

namespace eng {
namespace {

Component* bindingTarget(const OpBinding& b) {
  GameObject* o = b.target.get();
  if (!o) {
    log::error("binding \"" + b.op + "\": its target object is gone");
    return nullptr;
  }
  for (auto& c : o->components())
    if ((b.component.empty() || b.component == c->typeName()) && c->hasOp(b.op)) return c.get();
  log::error("binding \"" + b.op + "\": " + o->path() + " has no " +
             (b.component.empty() ? std::string("component") : b.component) + " with that operation");
  return nullptr;
}

// The bound argument goes to the overload that takes its type. The loader fills the field of
// the overload it matched; with several overloads a non-default value tells which.
bool callWithBoundArg(Component& c, const OpBinding& b) {
  const OpTable::Entry* e = c.ops().find(b.op);
  int kinds = bool(e->withInt) + bool(e->withFloat) + bool(e->withString);
  if (e->withString && (kinds == 1 || !b.stringArg.empty())) return c.call(b.op, b.stringArg);
  if (e->withFloat && (kinds == 1 || b.floatArg != 0 || !e->withInt)) return c.call(b.op, b.floatArg);
  if (e->withInt) return c.call(b.op, b.intArg);
  return c.call(b.op);
}

}  // namespace

bool invokeBinding(const OpBinding& b) {
  Component* c = bindingTarget(b);
  if (!c) return false;
  return b.hasArg ? callWithBoundArg(*c, b) : c->call(b.op);
}

bool invokeBinding(const OpBinding& b, float value) {
  Component* c = bindingTarget(b);
  if (!c) return false;
  if (b.hasArg) return callWithBoundArg(*c, b);
  const OpTable::Entry* e = c->ops().find(b.op);
  if (e->withFloat) return c->call(b.op, value);
  return c->call(b.op);
}

}  // namespace eng
