#include "engine/registry.h"

#include <algorithm>
#include <cassert>
#include <map>

#include "engine/component.h"

namespace eng {
namespace {
std::map<std::string, ComponentFactory, std::less<>>& table() {
  static std::map<std::string, ComponentFactory, std::less<>> t;
  return t;
}
}  // namespace

bool registerComponentType(const char* name, ComponentFactory factory) {
  auto [it, inserted] = table().emplace(name, std::move(factory));
  assert(inserted && "two component types share a name: rename one");
  (void)it;
  return inserted;
}

std::unique_ptr<Component> createComponent(std::string_view name) {
  auto it = table().find(name);
  return it == table().end() ? nullptr : it->second();
}

bool componentTypeKnown(std::string_view name) { return table().count(name) > 0; }

std::vector<std::string> componentTypeNames() {
  std::vector<std::string> out;
  for (auto& [n, f] : table()) out.push_back(n);
  return out;
}

}  // namespace eng
