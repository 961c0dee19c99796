// Starting programs without a shell: the argument splitting rule, the search
// along PATH, and a started program's arguments and folder as it sees them.
#include "platform/process_launch.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/window_testing.h"
#include "support/scratch_folder.h"
#include "support/started_program.h"

namespace {

using Args = std::vector<std::string>;

TEST(SplitArgumentsTest, FollowsTheOneQuotingRule) {
  struct Case {
    const char* text;
    Args want;
  };
  const Case cases[] = {
      {"", {}},
      {" \t ", {}},
      {"a", {"a"}},
      {"  a\tb  ", {"a", "b"}},
      {R"(a b "c d" $(x);y)", {"a", "b", "c d", "$(x);y"}},
      // Quotes join stretches into one argument and may make an empty one.
      {R"("")", {""}},
      {R"(a "" b)", {"a", "", "b"}},
      {R"(x"y z"w)", {"xy zw"}},
      {R"("unclosed quote)", {"unclosed quote"}},
      // Backslashes: \" is a quote, \\ before a quote one backslash, a lone
      // backslash itself.
      {R"(\"a\")", {"\"a\""}},
      {R"("a \" b")", {"a \" b"}},
      {R"(a\\"b c")", {"a\\b c"}},
      {R"(a\\\"b)", {"a\\\"b"}},
      {R"(C:\dir\file \\server\share)", {"C:\\dir\\file", "\\\\server\\share"}},
      {R"(trail\)", {"trail\\"}},
      // Nothing else is special.
      {"*.txt ~ $HOME 'a b' `x` a|b a>b", {"*.txt", "~", "$HOME", "'a", "b'", "`x`", "a|b", "a>b"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ui::SplitArguments(c.text), c.want) << "text: " << c.text;
}

class ProcessLaunchTest : public fixtures::ScratchFolderTest {};

TEST_F(ProcessLaunchTest, FindsExecutableRegularFilesAlongThePath) {
  const auto first = dir_ / "first";
  const auto second = dir_ / "second";
  std::filesystem::create_directories(first);
  std::filesystem::create_directories(second);
  ASSERT_TRUE(fixtures::WriteExecutable(second / "tool", "#!/bin/sh\n"));
  // Earlier on the path but not runnable: a plain file and a folder.
  { std::ofstream(first / "tool") << "not executable"; }
  std::filesystem::create_directories(first / "folder");
  ASSERT_TRUE(fixtures::WriteExecutable(second / "also", "#!/bin/sh\n"));
  std::filesystem::permissions(
      first / "tool", std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

  fixtures::ScopedSearchPath path(first.string() + ":" + second.string());
  EXPECT_EQ(ui::FindProgram("tool"), (second / "tool").string());
  EXPECT_EQ(ui::FindProgram("also"), (second / "also").string());
  EXPECT_EQ(ui::FindProgram("folder"), "");
  EXPECT_EQ(ui::FindProgram("missing"), "");
  EXPECT_EQ(ui::FindProgram(""), "");
  // A name with a slash is a path, not searched for.
  EXPECT_EQ(ui::FindProgram((second / "tool").string()), (second / "tool").string());
  EXPECT_EQ(ui::FindProgram((first / "tool").string()), "");
  EXPECT_EQ(ui::FindProgram("second/tool"), "");
  EXPECT_EQ(ui::FindProgram((dir_ / "nowhere" / "tool").string()), "");
}

TEST_F(ProcessLaunchTest, StartedProgramGetsItsArgumentsUnexpandedInItsFolder) {
  const auto script = dir_ / "record";
  const auto fifo = dir_ / "report";
  ASSERT_TRUE(fixtures::WriteRecorderScript(script, fifo));
  const auto work = dir_ / "work folder";
  std::filesystem::create_directories(work);

  const Args args = ui::SplitArguments(R"(a b "c d" $(x);y)");
  ASSERT_TRUE(ui::StartProgram(script.string(), args, work.string()));

  const Args record = fixtures::ReadRecord(fifo);
  const Args want = {std::filesystem::canonical(work).string(), "a", "b", "c d", "$(x);y"};
  EXPECT_EQ(record, want);
}

// Closes a descriptor the test opened.
struct OwnedFd {
  int fd = -1;
  ~OwnedFd() {
    if (fd >= 0) close(fd);
  }
};

TEST_F(ProcessLaunchTest, StartedProgramGetsNoneOfOurDescriptorsAndNoInput) {
  // Opened without close-on-exec, as a library or an inherited descriptor
  // may be: a file, both ends of a pipe, and a copy far up the table.
  const auto secret = dir_ / "secret";
  OwnedFd file{open(secret.c_str(), O_WRONLY | O_CREAT, 0600)};
  ASSERT_GE(file.fd, 0);
  OwnedFd high{fcntl(file.fd, F_DUPFD, 200)};
  ASSERT_GE(high.fd, 0);
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  OwnedFd readEnd{ends[0]}, writeEnd{ends[1]};
  struct stat pipeStat;
  ASSERT_EQ(fstat(ends[0], &pipeStat), 0);
  const std::string pipeName = "pipe:[" + std::to_string(pipeStat.st_ino) + "]";

  const auto script = dir_ / "list-fds";
  const auto fifo = dir_ / "report";
  ASSERT_TRUE(fixtures::WriteReportScript(
      script, fifo,
      R"sh(for f in /proc/$$/fd/*; do printf '%s\0' "${f##*/}" "$(readlink "$f")"; done)sh"));
  // Our own input for the moment is the pipe: the program must not read it.
  OwnedFd savedInput{dup(0)};
  ASSERT_GE(savedInput.fd, 0);
  ASSERT_EQ(dup2(ends[0], 0), 0);
  const bool started = ui::StartProgram(script.string(), {}, dir_.string());
  dup2(savedInput.fd, 0);
  ASSERT_TRUE(started);
  const Args record = fixtures::ReadRecord(fifo);
  ASSERT_EQ(record.size() % 2, 0u);
  std::map<std::string, std::string> open;  // descriptor -> what it is
  for (size_t i = 0; i < record.size(); i += 2)
    open[record[i]] = record[i + 1];
  ASSERT_TRUE(open.contains("0"));
  EXPECT_EQ(open["0"], "/dev/null");
  for (const auto& [fd, what] : open) {
    EXPECT_NE(what, secret.string()) << "descriptor " << fd;
    EXPECT_NE(what, pipeName) << "descriptor " << fd;
  }
}

TEST_F(ProcessLaunchTest, StartedProgramInheritsNoSignalStateAndIsNotOurChild) {
  // An ignored signal and a blocked one in the starting thread.
  struct sigaction ignore = {}, savedAction = {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ASSERT_EQ(sigaction(SIGUSR2, &ignore, &savedAction), 0);
  sigset_t block, savedMask;
  sigemptyset(&block);
  sigaddset(&block, SIGUSR1);
  ASSERT_EQ(pthread_sigmask(SIG_BLOCK, &block, &savedMask), 0);

  const auto script = dir_ / "signals";
  const auto fifo = dir_ / "report";
  const bool written = fixtures::WriteReportScript(script, fifo, R"sh(printf '%s\0' "$$"
while read -r key value; do
  case "$key" in SigIgn:|SigBlk:) printf '%s\0' "$key" "$value" ;; esac
done < /proc/$$/status)sh");
  const bool started = written && ui::StartProgram(script.string(), {}, dir_.string());
  pthread_sigmask(SIG_SETMASK, &savedMask, nullptr);
  sigaction(SIGUSR2, &savedAction, nullptr);
  ASSERT_TRUE(started);

  const Args record = fixtures::ReadRecord(fifo);
  ASSERT_EQ(record.size(), 5u);
  // Running or gone, the program is never ours to reap.
  const pid_t pid = pid_t(std::stol(record[0]));
  int status = 0;
  EXPECT_EQ(waitpid(pid, &status, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
  std::map<std::string, uint64_t> masks;
  for (size_t i = 1; i + 1 < record.size(); i += 2)
    masks[record[i]] = std::stoull(record[i + 1], nullptr, 16);
  ASSERT_EQ(masks.size(), 2u);
  EXPECT_EQ(masks["SigIgn:"] & (uint64_t(1) << (SIGUSR2 - 1)), 0u);
  EXPECT_EQ(masks["SigBlk:"] & (uint64_t(1) << (SIGUSR1 - 1)), 0u);
}

TEST_F(ProcessLaunchTest, AZeroByteStopsTheStartInsteadOfCuttingTheText) {
  // The system reads every text up to its first zero byte: "true\0junk"
  // would run true, an argument would arrive cut.
  const std::string fine = ui::FindProgram("true");
  ASSERT_FALSE(fine.empty());
  const std::string junk("\0junk", 5);
  EXPECT_EQ(ui::FindProgram("true" + junk), "");
  EXPECT_EQ(ui::FindProgram(fine + junk), "");

  const auto work = dir_ / "work";
  std::filesystem::create_directories(work);
  struct Case {
    const char* what;
    std::string program;
    Args arguments;
    std::string folder;
  };
  const Case cases[] = {
      {"program", fine + junk, {}, work.string()},
      {"argument", fine, {"a", std::string("safe\0--evil", 12)}, work.string()},
      {"folder", fine, {}, work.string() + junk},
  };
  for (const Case& c : cases)
    EXPECT_FALSE(ui::StartProgram(c.program, c.arguments, c.folder)) << c.what;
  EXPECT_TRUE(ui::StartProgram(fine, {"a", "safe"}, work.string()));

  // An opener that would start and do nothing.
  const auto bin = dir_ / "bin";
  std::filesystem::create_directories(bin);
  std::filesystem::create_symlink(fine, bin / "xdg-open");
  fixtures::ScopedSearchPath path(bin.string());
  EXPECT_FALSE(ui::OpenWithDesktop("letter.pdf" + junk, work.string()));
  EXPECT_FALSE(ui::OpenWithDesktop("letter.pdf", work.string() + junk));
  EXPECT_TRUE(ui::OpenWithDesktop("letter.pdf", work.string()));
}

TEST_F(ProcessLaunchTest, ReportsWhatCannotStart) {
  const auto work = dir_ / "work";
  std::filesystem::create_directories(work);
  // Marked executable, but no program format the system runs.
  const auto noFormat = dir_ / "no-format";
  ASSERT_TRUE(fixtures::WriteExecutable(noFormat, std::string("\x7F"
                                                              "ELF broken",
                                                              11)));
  // A program that needs nothing of the scratch folder once it runs.
  const std::string fine = ui::FindProgram("true");
  ASSERT_FALSE(fine.empty());

  EXPECT_FALSE(ui::StartProgram((dir_ / "missing").string(), {}, work.string()));
  EXPECT_FALSE(ui::StartProgram(noFormat.string(), {}, work.string()));
  EXPECT_FALSE(ui::StartProgram("", {}, work.string()));
  // A folder that does not exist stops the start too.
  EXPECT_FALSE(ui::StartProgram(fine, {}, (dir_ / "no folder").string()));
  EXPECT_TRUE(ui::StartProgram(fine, {}, work.string()));
}

TEST_F(ProcessLaunchTest, DocumentsOpenThroughTheDesktopOpener) {
  const auto bin = dir_ / "bin";
  std::filesystem::create_directories(bin);
  const auto work = dir_ / "docs";
  std::filesystem::create_directories(work);
  {
    fixtures::ScopedSearchPath path(bin.string());
    EXPECT_FALSE(ui::OpenWithDesktop("letter.pdf", work.string()));
  }
  const auto fifo = dir_ / "report";
  ASSERT_TRUE(fixtures::WriteRecorderScript(bin / "xdg-open", fifo));
  fixtures::ScopedSearchPath path(bin.string());
  ASSERT_TRUE(ui::OpenWithDesktop("my letter;$(rm).pdf", work.string()));
  const Args want = {std::filesystem::canonical(work).string(), "my letter;$(rm).pdf"};
  EXPECT_EQ(fixtures::ReadRecord(fifo), want);
  // A name that starts with a dash reaches the opener as a name, not an
  // option; a full path or an address is passed as it is.
  struct Case {
    std::string document, passed;
  };
  const Case cases[] = {
      {"-n letter.pdf", "./-n letter.pdf"},
      {"--help", "./--help"},
      {"/docs/-x.pdf", "/docs/-x.pdf"},
      {"https://example.org/-x", "https://example.org/-x"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(ui::OpenWithDesktop(c.document, work.string())) << c.document;
    const Args passed = {std::filesystem::canonical(work).string(), c.passed};
    EXPECT_EQ(fixtures::ReadRecord(fifo), passed);
  }
}

TEST_F(ProcessLaunchTest, ATestOpenerStandsInForTheDesktopsUntilTheReset) {
  // No opener on the path: only the stand-in can make an open succeed.
  const auto bin = dir_ / "bin";
  std::filesystem::create_directories(bin);
  fixtures::ScopedSearchPath path(bin.string());
  ASSERT_FALSE(ui::OpenWithDesktop("letter.pdf", "docs"));

  std::vector<Args> asked;
  bool answer = true;
  ui::testing::SetDesktopOpener([&](const std::string& document, const std::string& folder) {
    asked.push_back({document, folder});
    return answer;
  });
  // The stand-in sees the text as the caller gave it, dash and all, and its
  // answer is the result.
  struct Case {
    std::string document;
    bool answer;
  };
  const Case cases[] = {
      {R"(my "letter";$(rm -rf ~).pdf)", true},
      {"-n letter.pdf", false},
      {"https://example.org/a b?c='d'", true},
  };
  for (const Case& c : cases) {
    answer = c.answer;
    EXPECT_EQ(ui::OpenWithDesktop(c.document, "docs"), c.answer) << c.document;
    const Args want = {c.document, "docs"};
    EXPECT_EQ(asked.back(), want);
  }
  // What is refused anyway never reaches it.
  EXPECT_FALSE(ui::OpenWithDesktop("", "docs"));
  EXPECT_FALSE(ui::OpenWithDesktop(std::string("a\0b", 3), "docs"));
  EXPECT_EQ(asked.size(), std::size(cases));

  ui::testing::ResetPlatform();
  EXPECT_FALSE(ui::OpenWithDesktop("letter.pdf", "docs"));
  EXPECT_EQ(asked.size(), std::size(cases));
}

}  // namespace
