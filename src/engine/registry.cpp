/*
 * Maps type names to factories, filled by the registration macro's static initialisers and read by
 * createComponent().
 */
#include "engine/registry.h"

#include <algorithm>
#include <cassert>
#include <map>

#include "engine/component.h"

namespace eng {
namespace {
std::map<std::string, ComponentFactory, std::less<>>& table() {
  // Built on first call, so registration works whichever file's initialisers run first.
  static std::map<std::string, ComponentFactory, std::less<>> t;
  return t;
}
}  // namespace

bool registerComponentType(const char* name, ComponentFactory factory) {
  // A duplicate name keeps the first factory.
  auto [it, inserted] = table().emplace(name, std::move(factory));
  assert(inserted && "two component types share a name: rename one");
  (void)it;
  return inserted;
}

std::unique_ptr<Component> createComponent(std::string_view name) {
  auto it = table().find(name);
  return it == table().end() ? nullptr : it->second();
}

}  // namespace eng
