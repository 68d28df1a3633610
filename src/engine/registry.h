// Component types by name, for scene files and copies.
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

}  // namespace eng

// Put once in the component's .cpp file.
#define ENG_REGISTER_COMPONENT(Type)                                            \
  namespace {                                                                   \
  [[maybe_unused]] const bool registered_##Type = ::eng::registerComponentType( \
      Type::kTypeName, [] { return std::make_unique<Type>(); });                \
  }
