/*
 * Keeps component factories by name in a table held by the current runtime, so each runtime needs
 * its own registrations before createComponent can find anything.
 */
#include "engine/registry.h"

#include <algorithm>
#include <cassert>
#include <map>

#include "engine/component.h"
#include "engine/runtime.h"

namespace eng {
namespace {
struct Table {
  std::map<std::string, ComponentFactory, std::less<>> byName;
};
std::map<std::string, ComponentFactory, std::less<>>& table() { return runtime().get<Table>().byName; }
}  // namespace

bool registerComponentType(const char* name, ComponentFactory factory) {
  auto [it, inserted] = table().emplace(name, std::move(factory));
  // A duplicate name keeps the first factory; with asserts compiled out, the false result is the
  // only sign.
  assert(inserted && "two component types share a name: rename one");
  (void)it;
  return inserted;
}

std::unique_ptr<Component> createComponent(std::string_view name) {
  auto it = table().find(name);
  return it == table().end() ? nullptr : it->second();
}

}  // namespace eng
