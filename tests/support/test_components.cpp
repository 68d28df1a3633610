/*
 * Collects factories during static initialisation, then replays the list onto each new runtime.
 */
#include "support/test_components.h"

#include <string>
#include <utility>
#include <vector>

namespace testing_support {
namespace {
std::vector<std::pair<std::string, eng::ComponentFactory>>& listed() {
  // Built on first call, so registrations from other files work in whatever order they run.
  static std::vector<std::pair<std::string, eng::ComponentFactory>> all;
  return all;
}
}  // namespace

bool addTestComponent(const char* name, eng::ComponentFactory factory) {
  listed().emplace_back(name, std::move(factory));
  return true;
}

void registerTestComponents() {
  for (auto& [name, factory] : listed()) eng::registerComponentType(name.c_str(), factory);
}

}  // namespace testing_support
