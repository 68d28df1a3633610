// A fresh directory under the system temp folder, removed with everything in it when the
// object goes, whether the test passed, failed or returned early from an ASSERT.
#pragma once
#include <filesystem>
#include <string>

namespace testing_support {

class TempDir {
 public:
  // The name carries the prefix, the process id and a unique suffix (mkdtemp).
  explicit TempDir(const std::string& prefix = "clawhatch-test");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string str() const { return path_.string(); }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
  // Writes text to a file in the directory (parents made) and returns its path.
  std::string write(const std::string& name, const std::string& text) const;
  std::string read(const std::string& name) const;
  // Leaves the folder in place when the object goes (to look at what a test wrote).
  void keep() { keep_ = true; }

 private:
  std::filesystem::path path_;
  bool keep_ = false;
};

}  // namespace testing_support
