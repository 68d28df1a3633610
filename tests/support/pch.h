// Precompiled for every test target: the heavy headers most test files include.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/engine.h"
