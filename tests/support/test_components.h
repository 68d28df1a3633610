// Component types only tests use: each test's runtime registers them (prepareRuntime), as
// the layers' install() does for the game's. Put TEST_REGISTER_COMPONENT(Type) once in
// the test's .cpp file.
#pragma once
#include <memory>

#include "engine/registry.h"

namespace testing_support {

bool addTestComponent(const char* name, eng::ComponentFactory factory);
void registerTestComponents();  // on the current runtime

}  // namespace testing_support

#define TEST_REGISTER_COMPONENT(Type)                                                \
  namespace {                                                                        \
  [[maybe_unused]] const bool registered_##Type = ::testing_support::addTestComponent( \
      Type::kTypeName, [] { return std::make_unique<Type>(); });                     \
  }
