#include "platform/process_launch.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#if __has_include(<linux/close_range.h>)
#include <linux/close_range.h>
#endif

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <utility>

namespace ui {

namespace {

bool IsSpaceOrTab(char c) {
  return c == ' ' || c == '\t';
}

bool IsExecutableFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// Writes all of `size` bytes, retrying after interruptions; only calls that
// are safe between fork and exec.
void WriteAll(int fd, const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    p += n;
    size -= size_t(n);
  }
}

// The system reads every text up to its first zero byte: a command, an
// argument or a folder holding one would run or reach something else than
// what the text says.
bool HoldsZeroByte(const std::string& text) {
  return text.find('\0') != std::string::npos;
}

// Sends an errno through the report pipe and ends the child.
[[noreturn]] void FailInChild(int reportFd) {
  const int error = errno;
  WriteAll(reportFd, &error, sizeof error);
  _exit(127);
}

// Marks every descriptor from 3 up close-on-exec, so nothing we hold (files,
// sockets, pipes opened without the flag or inherited) reaches the program.
// `limit` is the end of the descriptor table, read before the fork for
// systems without the range call.
void CloseOnExecFromThree(int limit) {
#if defined(SYS_close_range) && defined(CLOSE_RANGE_CLOEXEC)
  if (syscall(SYS_close_range, 3U, ~0U, CLOSE_RANGE_CLOEXEC) == 0) return;
#endif
  for (int fd = 3; fd < limit; ++fd) {
    const int flags = fcntl(fd, F_GETFD);
    if (flags >= 0) fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
  }
}

// The end of the descriptor table (one past the highest descriptor).
int DescriptorLimit() {
  struct rlimit limit;
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
      limit.rlim_cur <= rlim_t(1 << 20))
    return int(limit.rlim_cur);
  const long open = sysconf(_SC_OPEN_MAX);
  return open > 0 && open <= (1 << 20) ? int(open) : (1 << 20);
}

// The test's stand-in for the desktop's opener, and its guard: a test may
// set it while another thread opens a document.
std::mutex& DesktopOpenerLock() {
  static std::mutex lock;
  return lock;
}
testing::DesktopOpener& DesktopOpenerHook() {
  static testing::DesktopOpener opener;
  return opener;
}

}  // namespace

std::vector<std::string> SplitArguments(std::string_view text) {
  std::vector<std::string> args;
  std::string current;
  bool inArgument = false;  // a quoted stretch makes an argument even when empty
  bool quoted = false;
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '\\') {
      size_t run = 0;
      while (i + run < text.size() && text[i + run] == '\\')
        ++run;
      inArgument = true;
      if (i + run < text.size() && text[i + run] == '"') {
        // Pairs of backslashes before a quote are one backslash each; an odd
        // one left over makes the quote literal.
        current.append(run / 2, '\\');
        i += run;
        if (run % 2 == 1) {
          current += '"';
          ++i;
        }
        continue;
      }
      current.append(run, '\\');
      i += run;
      continue;
    }
    if (c == '"') {
      quoted = !quoted;
      inArgument = true;
      ++i;
      continue;
    }
    if (IsSpaceOrTab(c) && !quoted) {
      if (inArgument) args.push_back(std::move(current));
      current.clear();
      inArgument = false;
      ++i;
      continue;
    }
    current += c;
    inArgument = true;
    ++i;
  }
  if (inArgument) args.push_back(std::move(current));
  return args;
}

std::string FindProgram(const std::string& command) {
  if (command.empty() || HoldsZeroByte(command)) return {};
  if (command.find('/') != std::string::npos)
    return IsExecutableFile(command) ? command : std::string();
  const char* env = std::getenv("PATH");
  const std::string searchPath = env != nullptr ? env : "/usr/local/bin:/usr/bin:/bin";
  size_t start = 0;
  while (start <= searchPath.size()) {
    size_t end = searchPath.find(':', start);
    if (end == std::string::npos) end = searchPath.size();
    // An empty entry is the current folder.
    std::string folder = searchPath.substr(start, end - start);
    if (folder.empty()) folder = ".";
    const std::string candidate = folder + "/" + command;
    if (IsExecutableFile(candidate)) return candidate;
    start = end + 1;
  }
  return {};
}

bool StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                  const std::string& folder) {
  if (program.empty() || HoldsZeroByte(program) || HoldsZeroByte(folder)) return false;
  for (const std::string& argument : arguments) {
    if (HoldsZeroByte(argument)) return false;
  }
  // The child changes its folder before exec, so a relative program path is
  // made absolute here.
  std::error_code ec;
  const std::string path =
      program.front() == '/' ? program : std::filesystem::absolute(program, ec).string();
  if (ec) return false;

  // Everything the child needs is prepared before the fork: between fork and
  // exec only async-signal-safe calls are allowed.
  std::vector<std::string> argvText;
  argvText.reserve(arguments.size() + 1);
  argvText.push_back(path);
  argvText.insert(argvText.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  argv.reserve(argvText.size() + 1);
  for (std::string& a : argvText)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  const char* dir = folder.empty() ? nullptr : folder.c_str();
  const int descriptorLimit = DescriptorLimit();

  // The grandchild reports a failure before exec (its errno) through the
  // pipe; a successful exec closes its end without a byte.
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return false;

  // No signal is delivered between the fork and the exec: a handler of ours
  // must not run in the children. The grandchild puts every disposition back
  // to the default before it unblocks them.
  sigset_t all, saved;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &saved);
  const pid_t child = fork();
  if (child < 0) {
    pthread_sigmask(SIG_SETMASK, &saved, nullptr);
    close(report[0]);
    close(report[1]);
    return false;
  }
  if (child == 0) {
    // The first child forks the program and ends at once, so the program is
    // handed to the system's reaper and never becomes our zombie.
    close(report[0]);
    const pid_t grandchild = fork();
    if (grandchild < 0) FailInChild(report[1]);
    if (grandchild > 0) _exit(0);
    // Neither our ignored signals nor our handlers go with the program.
    struct sigaction byDefault = {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    for (int sig = 1; sig < NSIG; ++sig)
      sigaction(sig, &byDefault, nullptr);  // fails harmlessly for KILL, STOP, unused
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // The program reads no input of ours and gets none of our descriptors.
    const int nothing = open("/dev/null", O_RDONLY);
    if (nothing < 0) FailInChild(report[1]);
    if (nothing != 0) {
      if (dup2(nothing, 0) < 0) FailInChild(report[1]);
      close(nothing);
    }
    CloseOnExecFromThree(descriptorLimit);
    if (dir != nullptr && chdir(dir) != 0) FailInChild(report[1]);
    execv(argv[0], argv.data());
    FailInChild(report[1]);
  }

  pthread_sigmask(SIG_SETMASK, &saved, nullptr);
  close(report[1]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  int error = 0;
  size_t got = 0;
  while (got < sizeof error) {
    const ssize_t n = read(report[0], reinterpret_cast<char*>(&error) + got, sizeof error - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += size_t(n);
  }
  close(report[0]);
  const bool firstChildOk = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return firstChildOk && got == 0;
}

bool OpenWithDesktop(const std::string& path, const std::string& folder) {
  if (path.empty() || HoldsZeroByte(path) || HoldsZeroByte(folder)) return false;
  testing::DesktopOpener hook;
  {
    std::lock_guard<std::mutex> hold(DesktopOpenerLock());
    hook = DesktopOpenerHook();
  }
  if (hook) return hook(path, folder);
  const std::string opener = FindProgram("xdg-open");
  if (opener.empty()) return false;
  // A name starting with a dash would be read as an option.
  return StartProgram(opener, {path.front() == '-' ? "./" + path : path}, folder);
}

namespace testing {
void SetDesktopOpener(DesktopOpener opener) {
  std::lock_guard<std::mutex> hold(DesktopOpenerLock());
  DesktopOpenerHook() = std::move(opener);
}
}  // namespace testing

}  // namespace ui
