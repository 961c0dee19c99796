#include "registry/user_folders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <random>

namespace {

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string(value) : std::string();
}

std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/')
    path.pop_back();
  return path;
}

bool IsFolder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

bool MakeFolders(const std::string& path) {
  if (path.empty()) return false;
  for (size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1)) {
    const std::string part = path.substr(0, at);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  return IsFolder(path);
}

std::string UserDataFolder() {
  if (std::string own = Variable("SERIVOX_DATA_DIR"); !own.empty())
    return WithoutTrailingSlashes(own);
  if (std::string xdg = Variable("XDG_DATA_HOME"); !xdg.empty() && xdg.front() == '/')
    return WithoutTrailingSlashes(xdg) + "/serivox";
  std::string home = Variable("HOME");
  if (home.empty()) home = "/tmp";
  return WithoutTrailingSlashes(home) + "/.local/share/serivox";
}

std::string AutosaveFolder() {
  const std::string folder = UserDataFolder() + "/Autosave";
  return MakeFolders(folder) ? folder + "/" : std::string();
}

std::string TemporaryFolder() {
  std::string folder = Variable("TMPDIR");
  if (folder.empty() || !IsFolder(folder)) folder = "/tmp";
  return WithoutTrailingSlashes(folder) + "/";
}

bool CreateFileExclusively(const std::string& path, int mode) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

std::string CreateUniqueFile(const std::string& folder, const char* prefix) {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  static std::mt19937_64 random{std::random_device{}()};
  std::uniform_int_distribution<int> pick(0, sizeof kLetters - 2);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string path = folder + prefix;
    for (int i = 0; i < 6; ++i)
      path += kLetters[pick(random)];
    if (CreateFileExclusively(path, 0600)) return path;
    if (errno != EEXIST) return {};
  }
  return {};
}
