// Component types by name, for scene files and copies: a table of the current runtime,
// filled by each layer's install() (engine/install.h, game/install.h).
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Component;
using ComponentFactory = std::function<std::unique_ptr<Component>()>;

bool registerComponentType(const char* name, ComponentFactory factory);
std::unique_ptr<Component> createComponent(std::string_view name);  // nullptr when unknown

template <class T>
void registerComponent() {
  registerComponentType(T::kTypeName, [] { return std::make_unique<T>(); });
}

}  // namespace eng
