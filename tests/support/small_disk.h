// A small file system for tests of a full disk: a tmpfs of a given size, mounted in a
// child process's own mount namespace so nothing outlives the test.
#pragma once
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>

namespace testing_support {

// Runs body in a child process with a fresh tmpfs of `bytes` mounted at the folder it is
// given, and returns what body returned ("" when all went well, else what went wrong).
// Needs root or unprivileged user namespaces: where neither is there, skip receives the
// reason and the body does not run. The body may start programs; they see the mount.
std::string onSmallDisk(size_t bytes, const std::function<std::string(const std::filesystem::path&)>& body,
                        std::string& skip);

// Writes a file of zeros into dir until the disk refuses more; returns its path.
std::filesystem::path fillDisk(const std::filesystem::path& dir);

}  // namespace testing_support
