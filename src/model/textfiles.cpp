#include "model/textfiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <strings.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "settings/user_folders.h"

std::string g_ProgramFolder;

void SetProgramFolder(const char* folder) {
  g_ProgramFolder = folder ? folder : "";
  if (!g_ProgramFolder.empty() && g_ProgramFolder.back() != '/') g_ProgramFolder += '/';
}

namespace {

// The running executable's path; empty when it cannot be read.
std::string ExecutablePath() {
  std::string path(4096, '\0');
  ssize_t n = readlink("/proc/self/exe", path.data(), path.size() - 1);
  if (n <= 0) return {};
  path.resize(static_cast<size_t>(n));
  return path;
}

}  // namespace

std::string ExecutableFolder() {
  const std::string path = ExecutablePath();
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  return path.substr(0, slash + 1);
}

std::string ExecutableProfileName() {
  // Read once: the settings tree is named after it for the whole run, even
  // if the executable is replaced on disk meanwhile (then the link reads
  // "name (deleted)").
  static const std::string name = [] {
    const std::string path = ExecutablePath();
    if (path.empty()) return std::string();
    std::string file = path.substr(path.rfind('/') + 1);
    // Only the last extension goes, as "serivox4.bin" gives "serivox4"; a
    // name that is all extension (".hidden") stays whole.
    const size_t dot = file.rfind('.');
    if (dot != std::string::npos && dot > 0) file.resize(dot);
    return file;
  }();
  return name;
}

std::string ProgramPath(const std::string& relative) {
  return g_ProgramFolder + relative;
}

std::string UserCopyPath(const std::string& relative) {
  return UserDataFolder() + "/" + relative;
}

namespace {

bool IsRegularFileAt(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

std::string ProgramPathForReading(const std::string& relative) {
  std::string own = UserCopyPath(relative);
  return IsRegularFileAt(own) ? own : ProgramPath(relative);
}

std::string ProgramPathForWriting(const std::string& relative) {
  std::string own = UserCopyPath(relative);
  const size_t slash = own.rfind('/');
  if (slash == std::string::npos || !MakeFolders(own.substr(0, slash))) return {};
  return own;
}

std::vector<std::string> ListProgramFilesWithSuffix(const std::string& relativeFolder,
                                                    const char* suffix) {
  const std::string programFolder = ProgramPath(relativeFolder);
  const std::string ownFolder = UserCopyPath(relativeFolder);
  const std::vector<std::string> program = ListFilesWithSuffix(programFolder, suffix);
  const std::vector<std::string> own = ListFilesWithSuffix(ownFolder, suffix);
  // Both lists are sorted: one merge, the per-user copy taking a name both
  // hold.
  std::vector<std::string> paths;
  paths.reserve(program.size() + own.size());
  size_t p = 0;
  size_t o = 0;
  while (p < program.size() || o < own.size()) {
    if (o == own.size() || (p < program.size() && program[p] < own[o])) {
      paths.push_back(programFolder + program[p++]);
      continue;
    }
    if (p < program.size() && program[p] == own[o]) ++p;
    paths.push_back(ownFolder + own[o++]);
  }
  return paths;
}

std::vector<std::string> ListFilesWithSuffix(const std::string& folder, const char* suffix) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return names;
  size_t suffixLength = suffix ? strlen(suffix) : 0;
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name.size() <= suffixLength) continue;
    if (suffixLength && strcasecmp(name.c_str() + name.size() - suffixLength, suffix) != 0)
      continue;
    struct stat info;
    if (stat((folder + name).c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    names.push_back(name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

bool ReadWholeFile(const char* path, size_t limit, std::vector<uint8_t>* bytes) {
  bytes->clear();
  FILE* f = path ? std::fopen(path, "rb") : nullptr;
  if (!f) return false;
  bool ok = true;
  uint8_t chunk[65536];
  for (;;) {
    const size_t got = std::fread(chunk, 1, sizeof chunk, f);
    if (got == 0) break;
    if (bytes->size() + got > limit) {
      ok = false;
      break;
    }
    bytes->insert(bytes->end(), chunk, chunk + got);
  }
  if (std::ferror(f)) ok = false;
  std::fclose(f);
  if (!ok) bytes->clear();
  return ok;
}

bool ReadRegularFileStart(const std::string& path, size_t limit, std::string* bytes, bool* cut) {
  bytes->clear();
  *cut = false;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  // In chunks: no size from the file system is trusted, and a huge file
  // costs no more than the limit.
  bool ok = true;
  char chunk[65536];
  for (;;) {
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) ok = false;
    if (got <= 0) break;
    const size_t room = limit - bytes->size();
    if (size_t(got) > room) {
      bytes->append(chunk, room);
      *cut = true;
      break;
    }
    bytes->append(chunk, size_t(got));
  }
  ::close(fd);
  if (!ok) bytes->clear();
  return ok;
}

namespace {

// The file a path names: a symbolic link is followed (a bounded number of
// times) to the file it points at, which a save replaces in its place.
std::string ReplacedFile(const std::string& path) {
  std::string target = path;
  for (int hop = 0; hop < 40; ++hop) {
    struct stat st;
    if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return target;
    std::string link(4096, '\0');
    const ssize_t n = ::readlink(target.c_str(), link.data(), link.size());
    if (n <= 0 || size_t(n) >= link.size()) return target;
    link.resize(size_t(n));
    if (link[0] != '/') {
      const size_t slash = target.rfind('/');
      if (slash != std::string::npos) link = target.substr(0, slash + 1) + link;
    }
    target = link;
  }
  return target;
}

// A new, empty file in the folder `folder` (a descriptor) beside the file
// `name`, made exclusively with `mode`; its name, or empty. The name keeps at
// most the first 128 bytes of the target's name, so that a target whose name
// is near the system's limit can still be saved.
std::string MakeTemporaryBeside(int folder, const std::string& name, mode_t mode) {
  static unsigned counter = 0;
  const auto stamp =
      static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
  const std::string stem = name.substr(0, std::min<size_t>(name.size(), 128));
  for (int attempt = 0; attempt < 8; ++attempt) {
    char suffix[48];
    std::snprintf(suffix, sizeof suffix, ".tmp-%llx-%x", stamp, ++counter);
    const std::string temp = stem + suffix;
    const int fd = ::openat(folder, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0) {
      ::close(fd);
      return temp;
    }
    if (errno != EEXIST) return {};
  }
  return {};
}

// The written file's bytes on the disk before it takes the target's place.
bool SyncFile(int folder, const std::string& name) {
  const int fd = ::openat(folder, name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0;
  return ::close(fd) == 0 && synced;
}

// The folder descriptor still names the folder that `path` names: one moved
// (or replaced) while the file was written is no longer where the caller
// asked the file to go.
bool FolderStillAt(int folder, const std::string& path) {
  struct stat held;
  struct stat named;
  return ::fstat(folder, &held) == 0 && ::stat(path.c_str(), &named) == 0 &&
         held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

// Closes a descriptor when it goes.
class DESCRIPTOR {
 public:
  explicit DESCRIPTOR(int fd) : fd_(fd) {}
  ~DESCRIPTOR() {
    if (fd_ >= 0) ::close(fd_);
  }
  DESCRIPTOR(const DESCRIPTOR&) = delete;
  DESCRIPTOR& operator=(const DESCRIPTOR&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

bool WriteAllBytes(int fd, const void* bytes, size_t size) {
  const auto* at = static_cast<const char*>(bytes);
  while (size > 0) {
    const ssize_t n = ::write(fd, at, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    at += n;
    size -= size_t(n);
  }
  return true;
}

bool WriteFileReplacing(const std::string& path,
                        const std::function<bool(const std::string& temporary)>& write) {
  if (path.empty()) return false;
  const std::string target = ReplacedFile(path);
  // Everything after this is done in the folder as it is now, through a
  // descriptor: should the folder be moved while the file is written, the new
  // file is still found and removed there, never left behind.
  const size_t slash = target.rfind('/');
  const std::string folderPath = slash == std::string::npos ? "." : target.substr(0, slash + 1);
  const std::string prefix = slash == std::string::npos ? "" : folderPath;
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  if (name.empty()) return false;
  const DESCRIPTOR folder(::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.get() < 0) return false;
  // The new file is never more open than the old one, not even while it is
  // written: it starts with the target's permission bits (0666 less the umask
  // for a new target), and gets them exactly before it takes the target's place.
  struct stat st;
  const bool targetExists = ::fstatat(folder.get(), name.c_str(), &st, 0) == 0;
  const std::string temp =
      MakeTemporaryBeside(folder.get(), name, targetExists ? st.st_mode & 0777 : 0666);
  if (temp.empty()) return false;
  bool ok = false;
  try {
    ok = write(prefix + temp);
  } catch (...) {
    ::unlinkat(folder.get(), temp.c_str(), 0);
    throw;
  }
  ok = ok && SyncFile(folder.get(), temp);
  if (ok && targetExists) ok = ::fchmodat(folder.get(), temp.c_str(), st.st_mode & 07777, 0) == 0;
  ok = ok && FolderStillAt(folder.get(), folderPath);
  ok = ok && ::renameat(folder.get(), temp.c_str(), folder.get(), name.c_str()) == 0;
  if (!ok) {
    // What went wrong is what the caller may ask errno about, not the removal.
    const int error = errno;
    ::unlinkat(folder.get(), temp.c_str(), 0);
    errno = error;
  }
  return ok;
}

bool WriteFileReplacing(const std::string& path, const std::string& text) {
  return WriteFileReplacing(path, [&text](const std::string& temporary) {
    FILE* f = std::fopen(temporary.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    ok = std::fflush(f) == 0 && ok;
    return std::fclose(f) == 0 && ok;
  });
}

bool ReadTextLine(FILE* f, std::string& line, size_t limit) {
  line.clear();
  int c = getc(f);
  if (c == EOF) return false;
  while (c != EOF && c != '\n' && c != '\r') {
    if (line.size() < limit) line.push_back(static_cast<char>(c));
    c = getc(f);
  }
  if (c == '\r') {
    int next = getc(f);
    if (next != '\n' && next != EOF) ungetc(next, f);
  }
  return true;
}

bool TextLineSource::ReadLine(std::string& line, size_t limit) {
  if (file_) return ReadTextLine(file_, line, limit);
  line.clear();
  if (position_ >= size_) return false;
  // The same line ends as ReadTextLine's, found a line at a time rather than
  // a byte at a time.
  const char* start = data_ + position_;
  const size_t left = size_ - position_;
  const void* newline = std::memchr(start, '\n', left);
  size_t length = newline ? size_t(static_cast<const char*>(newline) - start) : left;
  if (const void* cr = std::memchr(start, '\r', length))
    length = size_t(static_cast<const char*>(cr) - start);
  line.assign(start, std::min(length, limit));
  position_ += length;
  if (position_ < size_) {
    const bool crlf =
        data_[position_] == '\r' && position_ + 1 < size_ && data_[position_ + 1] == '\n';
    position_ += crlf ? 2 : 1;
  }
  return true;
}

bool ParseCInteger(const char* text, int64_t* value, const char** end) {
  if (!text) return false;
  char* stop = nullptr;
  errno = 0;
  long long v = strtoll(text, &stop, 0);  // saturates at the 64-bit limits
  if (stop == text) {
    if (end) *end = text;
    return false;
  }
  if (value) *value = v;
  if (end) *end = stop;
  return true;
}
