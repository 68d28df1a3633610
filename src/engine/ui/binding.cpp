/*
 * Runs the operation that a binding names on a component of its target object, passing the
 * binding's own argument, the caller's value or nothing; a target or operation that cannot be
 * found is logged and gives false.
 */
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
  // The first match in component order wins; an empty component name accepts whichever component
  // has the operation.
  for (auto& c : o->components())
    if ((b.component.empty() || b.component == c->typeName()) && c->hasOp(b.op)) return c.get();
  log::error("binding \"" + b.op + "\": " + o->path() + " has no " +
             (b.component.empty() ? std::string("component") : b.component) + " with that operation");
  return nullptr;
}

// The bound argument goes to the overload that takes its type (an int to a float-only
// operation as a float).
bool callWithBoundArg(Component& c, const OpBinding& b) {
  const OpTable::Entry* e = c.ops().find(b.op);
  if (!e) return c.call(b.op);  // logs the missing operation
  // Without an int overload, a bound 3 is passed as 3.0.
  if (auto* i = std::get_if<int>(&b.arg)) return e->withInt ? c.call(b.op, *i) : c.call(b.op, float(*i));
  if (auto* f = std::get_if<float>(&b.arg)) return c.call(b.op, *f);
  if (auto* s = std::get_if<std::string>(&b.arg)) return c.call(b.op, *s);
  return c.call(b.op);
}

}  // namespace

bool invokeBinding(const OpBinding& b) {
  Component* c = bindingTarget(b);
  if (!c) return false;
  return b.hasArg() ? callWithBoundArg(*c, b) : c->call(b.op);
}

bool invokeBinding(const OpBinding& b, float value) {
  Component* c = bindingTarget(b);
  if (!c) return false;
  // A bound argument takes precedence over the caller's value. That value is passed only to an
  // operation with a float overload; otherwise the operation is called without arguments.
  if (b.hasArg()) return callWithBoundArg(*c, b);
  const OpTable::Entry* e = c->ops().find(b.op);
  if (e && e->withFloat) return c->call(b.op, value);
  return c->call(b.op);
}

}  // namespace eng
