// Points the user's data folder ($SERIVOX_DATA_DIR) at a test's own folder
// while it runs, so that the per-user copies of data files a test writes
// never shadow the program's files for the cases after it, and puts the
// variable back as it was after.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fixtures {

class UserDataFolderScope {
 public:
  explicit UserDataFolderScope(const std::filesystem::path& folder) {
    const char* before = std::getenv("SERIVOX_DATA_DIR");
    had_ = before != nullptr;
    if (had_) saved_ = before;
    setenv("SERIVOX_DATA_DIR", folder.c_str(), 1);
  }
  ~UserDataFolderScope() {
    if (had_)
      setenv("SERIVOX_DATA_DIR", saved_.c_str(), 1);
    else
      unsetenv("SERIVOX_DATA_DIR");
  }
  UserDataFolderScope(const UserDataFolderScope&) = delete;
  UserDataFolderScope& operator=(const UserDataFolderScope&) = delete;

 private:
  bool had_ = false;
  std::string saved_;
};

}  // namespace fixtures
