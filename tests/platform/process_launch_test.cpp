// Starting programs without a shell: the argument splitting rule, the search
// along PATH, and a started program's arguments and folder as it sees them.
#include "platform/process_launch.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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
  // The program is not left as our child: there is nothing to reap.
  int status = 0;
  EXPECT_EQ(waitpid(-1, &status, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);

  const Args record = fixtures::ReadRecord(fifo);
  const Args want = {std::filesystem::canonical(work).string(), "a", "b", "c d", "$(x);y"};
  EXPECT_EQ(record, want);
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
}

}  // namespace
