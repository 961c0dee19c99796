#include "settings/user_folders.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <random>
#include <system_error>

namespace user_folders {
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

// A folder itself (not a link to one) that this user owns and only this user
// may enter.
bool IsOwnPrivateFolder(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
         (st.st_mode & 077) == 0;
}

uint64_t SystemRandomSeed() {
  uint64_t seed = 0;
  if (::getrandom(&seed, sizeof seed, 0) == ssize_t(sizeof seed)) return seed;
  return (uint64_t(std::random_device{}()) << 32) ^ std::random_device{}();
}

// The private folder of the process that made it; removed by that process
// when the static record is destroyed at a normal exit.
struct PrivateFolderRecord {
  std::mutex lock;
  pid_t owner = 0;
  std::string path;  // with its trailing separator; empty until made

  ~PrivateFolderRecord() {
    if (path.empty() || owner != ::getpid()) return;
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

PrivateFolderRecord& PrivateFolder() {
  static PrivateFolderRecord record;
  return record;
}

}  // namespace
}  // namespace user_folders

bool MakeFolders(const std::string& path) {
  if (path.empty()) return false;
  for (size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1)) {
    const std::string part = path.substr(0, at);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  return user_folders::IsFolder(path);
}

std::string UserDataFolder() {
  using user_folders::Variable;
  using user_folders::WithoutTrailingSlashes;
  if (std::string own = Variable("SERIVOX_DATA_DIR"); !own.empty())
    return WithoutTrailingSlashes(own);
  if (std::string xdg = Variable("XDG_DATA_HOME"); !xdg.empty() && xdg.front() == '/')
    return WithoutTrailingSlashes(xdg) + "/serivox";
  std::string home = Variable("HOME");
  if (home.empty()) home = "/tmp";
  return WithoutTrailingSlashes(home) + "/.local/share/serivox";
}

std::string TemporaryFolder() {
  std::string folder = user_folders::Variable("TMPDIR");
  if (folder.empty() || !user_folders::IsFolder(folder)) folder = "/tmp";
  return user_folders::WithoutTrailingSlashes(folder) + "/";
}

bool CreateFileExclusively(const std::string& path, int mode) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

std::string CreateUniqueFile(const std::string& folder, const char* prefix) {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  if (prefix == nullptr || std::strchr(prefix, '/') != nullptr) return {};
  thread_local std::mt19937_64 random{user_folders::SystemRandomSeed()};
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

std::string PrivateTemporaryFolder() {
  user_folders::PrivateFolderRecord& record = user_folders::PrivateFolder();
  std::lock_guard<std::mutex> hold(record.lock);
  // A forked child has its parent's record: the folder stays the parent's,
  // and the child makes one of its own.
  if (record.owner == ::getpid() && !record.path.empty() &&
      user_folders::IsOwnPrivateFolder(record.path))
    return record.path;
  std::string name = TemporaryFolder() + "serivox-XXXXXX";
  if (::mkdtemp(name.data()) == nullptr) return {};
  // mkdtemp's mode is 0700 less the umask; the folder must be usable whatever
  // the umask is.
  if (::chmod(name.c_str(), 0700) != 0) {
    ::rmdir(name.c_str());
    return {};
  }
  record.owner = ::getpid();
  record.path = name + "/";
  return record.path;
}

std::string CreatePrivateTemporaryFile(const char* prefix) {
  const std::string folder = PrivateTemporaryFolder();
  if (folder.empty()) return {};
  return CreateUniqueFile(folder, prefix);
}
