// For tests of programs started detached (not our children): shell scripts
// that report their working folder and arguments (or what other lines print)
// through a named pipe, the reading of that report, and a search path set
// for one test.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace fixtures {

// Sets PATH for the life of the object and puts back what was there.
class ScopedSearchPath {
 public:
  explicit ScopedSearchPath(const std::string& path) {
    if (const char* old = std::getenv("PATH")) saved_ = old;
    setenv("PATH", path.c_str(), 1);
  }
  ~ScopedSearchPath() {
    if (saved_)
      setenv("PATH", saved_->c_str(), 1);
    else
      unsetenv("PATH");
  }
  ScopedSearchPath(const ScopedSearchPath&) = delete;
  ScopedSearchPath& operator=(const ScopedSearchPath&) = delete;

 private:
  std::optional<std::string> saved_;
};

// Writes an executable file with the given text.
inline bool WriteExecutable(const std::filesystem::path& path, const std::string& text) {
  {
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out) return false;
  }
  std::error_code ec;
  std::filesystem::permissions(path, std::filesystem::perms::owner_all, ec);
  return !ec;
}

// A script that writes its physical working folder and then each of its
// arguments, every one ended by a zero byte, into the named pipe `fifo`
// (made here). Nothing of the arguments is expanded.
inline bool WriteRecorderScript(const std::filesystem::path& script,
                                const std::filesystem::path& fifo) {
  if (mkfifo(fifo.c_str(), 0600) != 0) return false;
  return WriteExecutable(script,
                         "#!/bin/sh\n{ printf '%s\\0' \"$(pwd -P)\"; for a in \"$@\"; do "
                         "printf '%s\\0' \"$a\"; done; } > '" +
                             fifo.string() + "'\n");
}

// A script that runs the shell lines `body` with its standard output sent
// into the named pipe `fifo` (made here); the lines print zero-ended fields
// for ReadRecord, e.g. printf '%s\0' "$$".
inline bool WriteReportScript(const std::filesystem::path& script,
                              const std::filesystem::path& fifo, const std::string& body) {
  if (mkfifo(fifo.c_str(), 0600) != 0) return false;
  return WriteExecutable(script, "#!/bin/sh\n{\n" + body + "\n} > '" + fifo.string() + "'\n");
}

// Reads what the script wrote into the pipe: its folder, then its
// arguments. The bound only keeps a broken run from hanging the test: a
// started script writes at once. Empty when nothing came.
inline std::vector<std::string> ReadRecord(const std::filesystem::path& fifo) {
  const int fd = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return {};
  std::string bytes;
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    // Until a writer has opened the pipe, poll reports nothing.
    if (poll(&p, 1, 60000) <= 0) break;
    char buffer[4096];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) {
      bytes.append(buffer, size_t(n));
      continue;
    }
    if (n == 0 || errno != EAGAIN) break;  // the writer closed the pipe
  }
  close(fd);
  std::vector<std::string> record;
  size_t start = 0;
  for (size_t end; (end = bytes.find('\0', start)) != std::string::npos; start = end + 1)
    record.push_back(bytes.substr(start, end - start));
  return record;
}

}  // namespace fixtures
