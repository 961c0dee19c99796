#include "granary/feature_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "model/textfiles.h"

std::string g_DefaultFeaturePath;

namespace {

bool Readable(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return false;
  std::fclose(f);
  return true;
}

// Opens `path` for writing only when no file of that name exists; -1 with
// errno set otherwise. A name taken by another compile (or anything else) is
// never opened, so its content cannot be replaced.
int CreateExclusive(const std::string& path) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Makes `folder` (without its trailing '/') and its missing parents, each
// new one readable by the user alone.
bool MakeFolders(const std::string& folder) {
  if (folder.empty()) return false;
  struct stat st;
  if (::stat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  const size_t slash = folder.find_last_of('/');
  if (slash != std::string::npos && slash > 0 && !MakeFolders(folder.substr(0, slash)))
    return false;
  return ::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

// The program's folder in the user's cache folder, made when missing; empty
// when there is none.
std::string CacheFolder() {
  std::string base;
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  if (xdg != nullptr && xdg[0] == '/') {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') return {};
    base = std::string(home) + "/.cache";
  }
  while (base.size() > 1 && base.back() == '/')
    base.pop_back();
  const std::string folder = base + "/serivox";
  if (!MakeFolders(folder)) return {};
  return folder + "/";
}

// A name of its own beside others: the process and a counter, so that two
// processes, and two records of one process, never pick the same one first.
std::string UniqueName(const std::string& folder) {
  static unsigned counter = 0;
  return folder + "serivox-" + std::to_string(::getpid()) + "-" + std::to_string(++counter) +
         ".fea";
}

// Tries `first` (when given) and then unique names in `folder`; the open
// descriptor and its path, or -1 with errno of the last failure.
int CreateIn(const std::string& folder, const std::string& first, std::string* path) {
  if (!first.empty()) {
    const int fd = CreateExclusive(first);
    if (fd >= 0 || errno != EEXIST) {
      *path = first;
      return fd;
    }
  }
  // A few names taken by other files are stepped over; a folder that
  // refuses every name is given up soon.
  for (int attempt = 0; attempt < 100; ++attempt) {
    *path = UniqueName(folder);
    const int fd = CreateExclusive(*path);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

std::string FeatureIncludeFolder() {
  return ProgramPath("features/");
}

std::string FeatureFolderOf(const char* path) {
  if (path == nullptr) return "./";
  const char* slash = std::strrchr(path, '/');
  if (slash == nullptr) return "./";
  return std::string(path, size_t(slash - path) + 1);
}

std::string FindFeatureFile(const std::string& feature_folder, const std::string& include_folder,
                            const char* name) {
  if (name == nullptr || name[0] == 0) return {};
  if (name[0] == '/') return name;
  for (const std::string* folder : {&feature_folder, &include_folder}) {
    if (folder->empty()) continue;
    std::string joined = *folder + name;
    if (Readable(joined)) return joined;
  }
  return {};
}

DEFAULT_FEATURE_FILE::~DEFAULT_FEATURE_FILE() {
  Remove();
}

bool DEFAULT_FEATURE_FILE::Create(const std::string& text, std::string* error) {
  Remove();
  std::string path;
  int fd = -1;
  int reason = 0;
  if (!g_DefaultFeaturePath.empty()) {
    fd = CreateIn(FeatureFolderOf(g_DefaultFeaturePath.c_str()), g_DefaultFeaturePath, &path);
    reason = errno;
  }
  if (fd < 0) {
    // The program folder of an installed program is not the user's to write.
    const std::string cache = CacheFolder();
    if (cache.empty()) {
      if (error != nullptr)
        *error = "no folder for the default feature file: " +
                 std::string(reason != 0 ? std::strerror(reason) : "no cache folder");
      return false;
    }
    fd = CreateIn(cache, {}, &path);
    reason = errno;
  }
  if (fd < 0) {
    if (error != nullptr)
      *error = "cannot create the default feature file <" + path + ">: " + std::strerror(reason);
    return false;
  }
  const bool written = WriteAllBytes(fd, text.data(), text.size());
  reason = errno;
  const bool closed = ::close(fd) == 0;
  if (!closed && written) reason = errno;
  if (!written || !closed) {
    ::unlink(path.c_str());
    if (error != nullptr)
      *error = "cannot write the default feature file <" + path + ">: " + std::strerror(reason);
    return false;
  }
  path_ = path;
  return true;
}

void DEFAULT_FEATURE_FILE::Remove() {
  if (!path_.empty()) ::unlink(path_.c_str());
  path_.clear();
}
