/*
 * Exercises private temporary files against the real file system, judging results by names, modes
 * and contents found on disk. The private folder is one per process, so tests that need another
 * TMPDIR, or need to see what a process leaves behind when it ends, run a body in a forked child.
 * The child sends the names it made back through a pipe, and the parent inspects those paths once
 * the child is gone. The fixture's dir_ holds what these children create.
 */
#include "settings/user_folders.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "support/scratch_folder.h"

namespace fs = std::filesystem;

namespace {

using PrivateTemporaryFilesTest = fixtures::ScratchFolderTest;

struct ChildReport {
  bool exited = false;  // ended through exit with status 0
  std::string text;     // what the body returned
};

// Runs body in a forked child with TMPDIR set to `temporary` (when given) and
// returns what it wrote back. With normalExit the child ends through exit(0),
// which destroys its statics; otherwise through _exit(0), which does not.
ChildReport InChild(const std::function<std::string()>& body, bool normalExit,
                    const fs::path& temporary = {}) {
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) return {};
  // If fork fails, child is -1: the parent reads an immediate end of file and returns a report
  // with exited still false.
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeEnds[0]);
    // Set after the fork, so the test process keeps its own TMPDIR.
    if (!temporary.empty()) ::setenv("TMPDIR", temporary.c_str(), 1);
    const std::string text = body();
    size_t written = 0;
    // A pipe may take only part of the text per call, so each round continues after the bytes
    // already written.
    while (written < text.size()) {
      const ssize_t n = ::write(pipeEnds[1], text.data() + written, text.size() - written);
      if (n <= 0) break;
      written += size_t(n);
    }
    ::close(pipeEnds[1]);
    // Either exit ends the child here; returning would let it carry on with the parent's remaining
    // tests.
    if (normalExit) std::exit(0);
    ::_exit(0);
  }
  ::close(pipeEnds[1]);
  ChildReport report;
  char buffer[512];
  // Drained before waiting: a child blocked on a full pipe would never exit. End of file arrives
  // only because the parent closed its own write end first.
  for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
    report.text.append(buffer, size_t(n));
  ::close(pipeEnds[0]);
  int status = 0;
  // The check on child matters because waitpid(-1) would wait for any child. Death by a signal
  // leaves exited false.
  if (child > 0 && ::waitpid(child, &status, 0) == child)
    report.exited = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return report;
}

// A missing file reads as an empty string, so comparing with non-empty text also proves that the
// file is still there.
std::string Content(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(PrivateTemporaryFilesTest, FilesOfOnePrefixDifferInAFolderOnlyTheUserEnters) {
  const std::string first = CreatePrivateTemporaryFile("~sx");
  const std::string second = CreatePrivateTemporaryFile("~sx");
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(second.empty());
  EXPECT_NE(first, second);
  const std::string folder = PrivateTemporaryFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '/');
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test.
  EXPECT_EQ(folder.rfind(TemporaryFolder(), 0), 0u) << folder;
  EXPECT_NE(folder, TemporaryFolder());
  for (const std::string& file : {first, second}) {
    EXPECT_EQ(fs::path(file).parent_path().string() + "/", folder);
    EXPECT_EQ(fs::path(file).filename().string().rfind("~sx", 0), 0u) << file;
    struct stat st {};
    // lstat does not follow a link at the file's name, so a link would fail the regular file check
    // below.
    ASSERT_EQ(::lstat(file.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 0);
  }
  struct stat st {};
  ASSERT_EQ(::lstat(folder.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode)) << "a folder, not a link to one";
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(st.st_uid, ::geteuid());
  EXPECT_EQ(PrivateTemporaryFolder(), folder) << "one folder for the process";
  // A prefix that would climb out of the folder yields an empty name.
  EXPECT_EQ(CreatePrivateTemporaryFile("../escape"), "");
}

// Another local user can make names in the shared temporary folder before the
// program runs; none of them is ever opened, followed or written.
TEST_F(PrivateTemporaryFilesTest, NamesPlantedInTheSharedFolderAreNeverOpened) {
  const fs::path shared = dir_ / "shared";
  const fs::path victim = dir_ / "victim";
  fs::create_directories(shared);
  std::ofstream(victim) << "keep";
  const std::vector<std::string> planted = {"~sx", "~sx.tmp", "~sx1.tmp", "~sx1.pfb", "~sx1.ttf"};
  for (const std::string& name : planted)
    fs::create_symlink(victim, shared / name);
  // A dangling link: a plain create would follow it and make the target, which the last check of
  // this test looks for.
  fs::create_symlink(dir_ / "made-through-a-link", shared / "~sx2.tmp");
  std::ofstream(shared / "~sx3.tmp") << "planted";

  EXPECT_FALSE(CreateFileExclusively((shared / "~sx1.tmp").string(), 0600));
  EXPECT_FALSE(CreateFileExclusively((shared / "~sx2.tmp").string(), 0600));

  // The child ends without clean-up so that its files are still on disk for the parent to examine.
  const ChildReport report = InChild(
      [] {
        std::string made;
        for (int i = 0; i < 20; ++i)
          made += CreatePrivateTemporaryFile("~sx") + "\n";
        return made;
      },
      false, shared);
  ASSERT_TRUE(report.exited);
  std::set<fs::path> folders;
  size_t files = 0;
  // Each name ends in a newline, so a failed creation shows up as an empty line and stops the
  // test.
  for (size_t at = 0, end; (end = report.text.find('\n', at)) != std::string::npos; at = end + 1) {
    const fs::path file = report.text.substr(at, end - at);
    ASSERT_FALSE(file.empty());
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file))) << file;
    folders.insert(file.parent_path());
    ++files;
  }
  EXPECT_EQ(files, 20u);
  // Must hold before folders.begin() is dereferenced below.
  ASSERT_EQ(folders.size(), 1u);
  EXPECT_EQ(folders.begin()->parent_path(), shared) << "a folder of its own inside the shared one";
  EXPECT_EQ(std::count(planted.begin(), planted.end(), folders.begin()->filename().string()), 0);
  EXPECT_EQ(Content(victim), "keep");
  EXPECT_EQ(Content(shared / "~sx3.tmp"), "planted");
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir_ / "made-through-a-link")));
}

// The process that made the folder removes it with what it holds when it ends
// normally; a forked child never removes its parent's folder, and one that
// asks for a folder gets its own.
TEST_F(PrivateTemporaryFilesTest, TheFolderGoesWithANormalExitOfTheProcessThatMadeIt) {
  // Made before any fork, so every child inherits the parent's folder state and could wrongly
  // remove that folder on exit.
  const std::string ours = PrivateTemporaryFolder();
  ASSERT_FALSE(ours.empty());
  struct Case {
    const char* what;
    bool normalExit;
    bool uses;
    bool folderStays;
  } const cases[] = {
      {"a normal exit removes the folder and its files", true, true, false},
      {"an exit without clean-up leaves it", false, true, true},
      {"a child that never asked leaves its parent's alone", true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ChildReport report = InChild(
        [&] {
          if (!c.uses) return std::string();
          const std::string file = CreatePrivateTemporaryFile("~sx");
          // Gives the file content, so the normal exit has to remove a folder that is not empty.
          std::ofstream(file) << "font bytes";
          return file;
        },
        c.normalExit, dir_);
    ASSERT_TRUE(report.exited);
    if (c.uses) {
      const fs::path folder = fs::path(report.text).parent_path();
      ASSERT_FALSE(report.text.empty());
      EXPECT_EQ(folder.parent_path(), dir_) << "the child's own folder";
      EXPECT_EQ(fs::exists(folder), c.folderStays) << folder;
    }
    struct stat st {};
    // Checked after every case, including the child that exits normally without asking for a
    // folder.
    EXPECT_EQ(::lstat(ours.c_str(), &st), 0) << "the parent's folder stays";
  }
  EXPECT_EQ(PrivateTemporaryFolder(), ours);
}

}  // namespace
