/*
 * Exercises helpers that cut bytes into lines, parse C integers, list files by suffix, replace a
 * file's content, and choose between a program folder and a user's data folder. One table of line
 * cases runs through both ReadTextLine and TextLineSource, so the two must agree. The saving tests
 * hand WriteFileReplacing a text or a writer callback, then look at the content, permission bits
 * and names left in the folder. The program folder is a global, so tests that change it save it
 * first and put it back.
 */
#include "model/textfiles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "support/scratch_folder.h"
#include "support/user_data_scope.h"

namespace {

namespace fs = std::filesystem;

using TextFilesTest = fixtures::ScratchFolderTest;

// Every line a TextLineSource over bytes in memory gives, with the given limit.
std::vector<std::string> MemoryLines(const std::string& bytes, size_t limit) {
  std::vector<std::string> lines;
  TextLineSource source(bytes.data(), bytes.size());
  // Starts non-empty to show that ReadLine replaces the string: if it appended, the first line of
  // "ab\ncd\n" would come out as "staleab".
  std::string line = "stale";
  while (source.ReadLine(line, limit))
    lines.push_back(line);
  return lines;
}

// Every line ReadTextLine gives for bytes, with the given limit.
std::vector<std::string> Lines(const fs::path& dir, const std::string& bytes, size_t limit) {
  const fs::path path = dir / "lines.txt";
  {
    // Binary mode keeps \r and \n as given, and the inner scope closes the stream, so the bytes
    // are on file before fopen reads them.
    std::ofstream out(path, std::ios::binary);
    out << bytes;
  }
  std::vector<std::string> lines;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return lines;
  std::string line = "stale";
  while (ReadTextLine(f, line, limit))
    lines.push_back(line);
  std::fclose(f);
  return lines;
}

// Runs each case through a file and through memory. With limit 3, "abcdefgh\nij\n" gives "abc";
// the reader then drops "defgh" up to the line end, so the next call gives "ij" and not "def".
TEST_F(TextFilesTest, ReadTextLineEndsAndCuts) {
  using L = std::vector<std::string>;
  struct Case {
    const char* what;
    // Held as a std::string because the NUL case needs its explicit length of 4; built from a
    // plain literal it would end after the "a".
    std::string bytes;
    // Counts the bytes of a line without its line end: "abc\r\nij" at limit 3 gives "abc" whole,
    // and the \r\n behind it must not turn into an extra empty line.
    size_t limit;
    L lines;
  } const cases[] = {
      {"\\n ends", "ab\ncd\n", 10, L{"ab", "cd"}},
      {"\\r\\n is one line end", "ab\r\ncd\r\n", 10, L{"ab", "cd"}},
      {"a lone \\r ends too", "ab\rcd", 10, L{"ab", "cd"}},
      {"\\n\\r is two line ends", "ab\n\rcd", 10, L{"ab", "", "cd"}},
      {"empty lines are lines", "\n\n", 10, L{"", ""}},
      {"a last line without line end", "ab\ncd", 10, L{"ab", "cd"}},
      {"an empty file has no line", "", 10, L{}},
      {"an overlong line is cut, its rest skipped", "abcdefgh\nij\n", 3, L{"abc", "ij"}},
      {"a line of exactly the limit", "abc\r\nij", 3, L{"abc", "ij"}},
      {"a cut just before \\r\\n", "abcd\r\nij", 3, L{"abc", "ij"}},
      {"NUL bytes are kept", std::string("a\0b\n", 4), 10, L{std::string("a\0b", 3)}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Lines(dir_, c.bytes, c.limit), c.lines) << c.what;
    EXPECT_EQ(MemoryLines(c.bytes, c.limit), c.lines) << c.what << ", in memory";
  }
  EXPECT_TRUE(MemoryLines(std::string(), 10).empty());
  // A null pointer with a non-zero size must read as no input; trusting the 5 would dereference
  // null.
  TextLineSource none(nullptr, 5);
  std::string line;
  EXPECT_FALSE(none.ReadLine(line, 10)) << "no bytes, whatever the size says";
}

TEST_F(TextFilesTest, ReadFileLinesHandsOverTheOpenFile) {
  const fs::path path = dir_ / "lines.txt";
  std::ofstream(path, std::ios::binary) << "first\nsecond\n";
  std::vector<std::string> seen;
  auto collect = [&](TextLineSource& lines) {
    std::string line;
    while (lines.ReadLine(line, 100))
      seen.push_back(line);
    // ReadFileLines passes the callback's result through. A value other than 0 tells that apart
    // from the 0 it returns when there is no file to open.
    return 7;
  };
  EXPECT_EQ(ReadFileLines(path.c_str(), collect), 7);
  EXPECT_EQ(seen, (std::vector<std::string>{"first", "second"}));

  // Emptied so that the check at the end can show that neither failing call ran the callback.
  seen.clear();
  EXPECT_EQ(ReadFileLines((dir_ / "missing.txt").c_str(), collect), 0);
  EXPECT_EQ(ReadFileLines(nullptr, collect), 0);
  EXPECT_TRUE(seen.empty()) << "read is not called without a file";
}

TEST(TextFiles, ParseCIntegerReadsCNotation) {
  struct Case {
    const char* text;
    bool ok;
    int64_t value;
    // Counts leading blanks and the sign, so "  -12 x" gives 2 + 1 + 2 = 5. A number too large for
    // 64 bits is clamped to the nearest limit but still consumed whole, 23 digits in the longest
    // positive case. On failure the end pointer goes back to the start of the text, even past
    // blanks, hence 0.
    int consumed;  // bytes up to the end pointer
  } const cases[] = {
      {"65", true, 65, 2},
      {"  -12 x", true, -12, 5},
      {"+7", true, 7, 2},
      {"017", true, 15, 3},
      {"08", true, 0, 1},  // the 8 is no octal digit
      {"0x1F", true, 31, 4},
      {"0X1f;", true, 31, 4},
      {"0x", true, 0, 1},  // the 0 alone
      {"0", true, 0, 1},
      {"99999999999999999999999", true, INT64_MAX, 23},
      {"-99999999999999999999999", true, INT64_MIN, 24},
      {"0xFFFFFFFFFFFFFFFFFF", true, INT64_MAX, 20},
      {"abc", false, 0, 0},
      {"", false, 0, 0},
      {"   ", false, 0, 0},
      {"-", false, 0, 0},
      {"- 5", false, 0, 0},
  };
  for (const Case& c : cases) {
    // A value no case expects, so a parse that reports success without storing a result shows up.
    int64_t value = -777;
    const char* end = nullptr;
    EXPECT_EQ(ParseCInteger(c.text, &value, &end), c.ok) << c.text;
    if (c.ok) EXPECT_EQ(value, c.value) << c.text;
    EXPECT_EQ(end - c.text, c.consumed) << c.text;
  }
  EXPECT_FALSE(ParseCInteger(nullptr, nullptr));
  EXPECT_TRUE(ParseCInteger("5", nullptr)) << "the value may be left unread";
}

TEST_F(TextFilesTest, ListFilesWithSuffixFindsRegularFilesSorted) {
  for (const char* name :
       {"b.enc", "A.ENC", "a.enc", "c.Enc", "notes.txt", "enc", ".enc", "x.enc.bak"})
    std::ofstream(dir_ / name) << "x";
  fs::create_directories(dir_ / "folder.enc");
  // The suffix matches in any letter case, while the order is by byte value, which puts "A.ENC"
  // before "a.enc". Left out are "enc" (no dot), ".enc" (nothing before the suffix), "x.enc.bak"
  // (suffix not at the end) and the folder.
  const std::vector<std::string> expected = {"A.ENC", "a.enc", "b.enc", "c.Enc"};
  EXPECT_EQ(ListFilesWithSuffix(dir_.string() + "/", ".enc"), expected);
  EXPECT_TRUE(ListFilesWithSuffix((dir_ / "missing").string() + "/", ".enc").empty());
}

TEST(TextFiles, ProgramPathsStartAtTheProgramFolder) {
  const std::string saved = g_ProgramFolder;
  SetProgramFolder("/opt/serivox");
  EXPECT_EQ(g_ProgramFolder, "/opt/serivox/");
  EXPECT_EQ(ProgramPath("mapping/alias.dat"), "/opt/serivox/mapping/alias.dat");
  // A slash is added just where it is missing; a second one would end up in the paths ProgramPath
  // builds by joining.
  SetProgramFolder("/opt/serivox/");
  EXPECT_EQ(g_ProgramFolder, "/opt/serivox/");
  g_ProgramFolder = saved;
}

}  // namespace

namespace {

std::string Content(const fs::path& path) {
  // A file that can't be opened also reads as an empty string, so an empty result alone doesn't
  // prove that the file exists.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Put(const fs::path& path, const std::string& text) {
  // The unnamed stream is destroyed at the end of the statement, which closes the file, so the
  // caller can read or stat it at once.
  std::ofstream(path, std::ios::binary) << text;
}

// Writes `text` to the path a replacing save hands over.
bool WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  // Small texts sit in the stream's buffer until flushed, so a write error may only show here; a
  // failed open gives false as well.
  return bool(out.flush());
}

// The names in the folder: a failed save leaves no temporary file behind.
std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir))
    names.push_back(entry.path().filename().string());
  // Directory iteration has no defined order, so the names are sorted to compare with fixed lists.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

TEST_F(TextFilesTest, ReplacingSaveThroughAWriterOfItsOwn) {
  const fs::path target = dir_ / "font.pfb";
  Put(target, "old");
  // Mode 0640 differs from the 0644 a new file gets under a common umask, so bits that were not
  // carried over from the old file would be noticed.
  fs::permissions(target, fs::perms(0640), fs::perm_options::replace);
  std::string handed;
  ASSERT_TRUE(WriteFileReplacing(target.string(), [&](const std::string& temporary) {
    handed = temporary;
    EXPECT_EQ(Content(temporary), "");  // a new, empty file beside the target
    // While it is written, no more open than the target.
    EXPECT_EQ(fs::status(temporary).permissions() & fs::perms::all, fs::perms(0640));
    return WriteText(temporary, "new");
  }));
  // The temporary file must share the target's folder, since a rename can replace a file in one
  // step only within one file system.
  EXPECT_EQ(fs::path(handed).parent_path(), dir_);
  EXPECT_EQ(Content(target), "new");
  // The target keeps its permission bits.
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms(0640));
  EXPECT_EQ(Names(dir_), std::vector<std::string>{"font.pfb"});

  // A new file gets 0666 less the umask.
  const mode_t mask = ::umask(022);
  // With the mask at 022, 0666 & ~022 = 0644. The umask belongs to the whole process, so the old
  // one is put back right after the save.
  const fs::path fresh = dir_ / "fresh.ttf";
  ASSERT_TRUE(WriteFileReplacing(fresh.string(), std::string("x")));
  ::umask(mask);
  EXPECT_EQ(fs::status(fresh).permissions() & fs::perms::all, fs::perms(0644));

  // A name near the system's limit of 255 bytes still leaves room for the
  // new file's name.
  const fs::path longName = dir_ / (std::string(236, 'a') + ".vfb");
  // The name is 236 + 4 = 240 bytes, 15 short of the limit, so a temporary name made by adding a
  // longer tail to the full name could not be created.
  Put(longName, "old");
  ASSERT_TRUE(WriteFileReplacing(longName.string(), std::string("new")));
  EXPECT_EQ(Content(longName), "new");
  EXPECT_EQ(Names(dir_).size(), 3u);
}

TEST_F(TextFilesTest, ReplacingSaveKeepsTheTargetOnEveryFailure) {
  const fs::path target = dir_ / "font.vfb";
  Put(target, "old");
  // The writer fails, is cancelled, or throws.
  EXPECT_FALSE(WriteFileReplacing(target.string(), [](const std::string& temporary) {
    // Writes something before failing, so there is a half-written temporary file that must be
    // removed without reaching the target.
    WriteText(temporary, "half");
    return false;
  }));
  EXPECT_THROW(WriteFileReplacing(target.string(),
                                  [](const std::string& temporary) -> bool {
                                    WriteText(temporary, "half");
                                    // The int thrown here must reach the caller unchanged, with
                                    // the temporary file still cleaned up on the way out.
                                    throw 7;
                                  }),
               int);
  EXPECT_EQ(Content(target), "old");
  EXPECT_EQ(Names(dir_), std::vector<std::string>{"font.vfb"});
  // The rename fails: a folder stands where the file would go.
  const fs::path folder = dir_ / "taken";
  // The inner folder makes "taken" non-empty, so it can't be replaced or removed as an empty
  // directory would be.
  fs::create_directories(folder / "inside");
  EXPECT_FALSE(WriteFileReplacing(folder.string(), std::string("text")));
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_EQ(Names(dir_), (std::vector<std::string>{"font.vfb", "taken"}));
  // No folder to write beside.
  EXPECT_FALSE(WriteFileReplacing((dir_ / "absent" / "f.otf").string(), std::string("x")));
}

// The folder is moved while the writer writes (after it opened its file, or
// before): the save fails and the moved folder holds only the old target.
TEST_F(TextFilesTest, ReplacingSaveIntoAFolderMovedMeanwhileLeavesItAsItWas) {
  for (const bool openedFirst : {true, false}) {
    SCOPED_TRACE(openedFirst ? "moved while the file is open" : "moved before it is opened");
    const fs::path folder = dir_ / "fonts";
    const fs::path moved = dir_ / "moved";
    // The first pass leaves "moved" filled, and renaming a folder onto a non-empty one fails, so
    // the second pass has to clear it.
    fs::remove_all(moved);
    fs::create_directories(folder);
    Put(folder / "font.vfb", "old");
    const bool saved =
        WriteFileReplacing((folder / "font.vfb").string(), [&](const std::string& temporary) {
          std::ofstream out;
          if (openedFirst) out.open(temporary, std::ios::binary);
          // The temporary file moves along with the folder. If it was opened before, the stream
          // still writes to it and the writer reports success, so the save itself must notice the
          // move; if not, the open fails because the path is gone. Either way the leftover must be
          // removed from the folder's new place.
          fs::rename(folder, moved);
          if (!openedFirst) out.open(temporary, std::ios::binary);
          out << "new";
          return bool(out.flush());
        });
    EXPECT_FALSE(saved);
    EXPECT_EQ(Names(moved), std::vector<std::string>{"font.vfb"});
    EXPECT_EQ(Content(moved / "font.vfb"), "old");
    EXPECT_FALSE(fs::exists(folder));
  }
}

TEST_F(TextFilesTest, ReplacingSaveReplacesTheFileALinkNames) {
  fs::create_directories(dir_ / "real");
  const fs::path file = dir_ / "real" / "font.afm";
  Put(file, "old");
  const fs::path link = dir_ / "link.afm";
  // A relative link counts from the folder it lies in, so the save has to resolve it against dir_
  // and not the working directory.
  fs::create_symlink("real/font.afm", link);
  ASSERT_TRUE(WriteFileReplacing(link.string(), std::string("new")));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(fs::read_symlink(link), fs::path("real/font.afm"));
  EXPECT_EQ(Content(file), "new");
  EXPECT_EQ(Names(dir_ / "real"), std::vector<std::string>{"font.afm"});
}

namespace {

// A program folder and a user's data folder of the test's own, both under
// its scratch folder; the program folder's files are made read-only, as an
// installed program's are for its users.
class ProgramDataFilesTest : public fixtures::ScratchFolderTest {
 protected:
  void SetUp() override {
    fixtures::ScratchFolderTest::SetUp();
    // Saved before SetProgramFolder overwrites it; the base SetUp has to run earlier still,
    // because the paths are built on dir_.
    savedProgram_ = g_ProgramFolder;
    SetProgramFolder((dir_ / "program").c_str());
    user_ = std::make_unique<fixtures::UserDataFolderScope>(dir_ / "user" / "serivox");
  }
  void TearDown() override {
    // Undoes SetUp in reverse order, ending the user folder's scope before the base class tears
    // down.
    user_.reset();
    g_ProgramFolder = savedProgram_;
    fixtures::ScratchFolderTest::TearDown();
  }
  fs::path Program(const std::string& relative) const { return dir_ / "program" / relative; }
  fs::path Own(const std::string& relative) const { return dir_ / "user" / "serivox" / relative; }
  void PutProgramFile(const std::string& relative, const std::string& bytes) {
    fs::create_directories(Program(relative).parent_path());
    std::ofstream(Program(relative), std::ios::binary) << bytes;
    // Done last, since a read-only file can't be opened for writing by an ordinary user; for the
    // same reason, put each relative path only once per test.
    fs::permissions(Program(relative),
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  }
  static std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  std::string savedProgram_;
  std::unique_ptr<fixtures::UserDataFolderScope> user_;
};

TEST_F(ProgramDataFilesTest, AWrittenDataFileBecomesTheUsersCopyAndShadowsTheProgramsFile) {
  PutProgramFile("mapping/STANDARD.NAM", "program's");
  EXPECT_EQ(ProgramPathForReading("mapping/STANDARD.NAM"), Program("mapping/STANDARD.NAM"))
      << "a file only in the program folder is read from there";
  // With no copy in either folder, the program folder's path comes back, and opening it is left to
  // fail for the caller.
  EXPECT_EQ(ProgramPathForReading("mapping/absent.nam"), Program("mapping/absent.nam"));
  EXPECT_FALSE(fs::exists(dir_ / "user")) << "reading makes no folder";

  // Asking for the write path also creates the missing folders: WriteFileReplacing fails when the
  // target's folder is absent, so the save below depends on it.
  const std::string target = ProgramPathForWriting("mapping/STANDARD.NAM");
  EXPECT_EQ(target, Own("mapping/STANDARD.NAM").string());
  ASSERT_TRUE(WriteFileReplacing(target, std::string("user's")));
  EXPECT_EQ(ProgramPathForReading("mapping/STANDARD.NAM"), target) << "the user's copy wins";
  EXPECT_EQ(Bytes(ProgramPathForReading("mapping/STANDARD.NAM")), "user's");
  EXPECT_EQ(Bytes(Program("mapping/STANDARD.NAM").string()), "program's");
  // Every folder the write made is the user's alone.
  for (const fs::path& made : {dir_ / "user", dir_ / "user" / "serivox", Own("mapping")}) {
    struct stat st {};
    ASSERT_EQ(::stat(made.c_str(), &st), 0) << made;
    // The mask drops the file type bits from st_mode; 0700 leaves group and others without access.
    EXPECT_EQ(st.st_mode & 0777, 0700u) << made;
  }
  // A folder in the way of the user's copy: nothing to write to.
  std::ofstream(Own("data")) << "a file, not a folder";
  EXPECT_EQ(ProgramPathForWriting("data/preview.txt"), "");
}

TEST_F(ProgramDataFilesTest, ListingsMergeBothFoldersOneEntryPerNameTheUsersWinning) {
  PutProgramFile("encoding/a.enc", "a");
  PutProgramFile("encoding/b.enc", "b");
  PutProgramFile("encoding/d.enc", "d");
  PutProgramFile("encoding/notes.txt", "x");
  fs::create_directories(Own("encoding"));
  for (const char* name : {"b.enc", "c.enc", "e.ENC", "other.txt"})
    std::ofstream(Own("encoding") / name) << "own";
  // Ordered by file name and not by full path, which would put both program entries, a and d,
  // before the user's b, c and e. The name b.enc exists in both folders and appears once, with the
  // user's path.
  const std::vector<std::string> expected = {
      Program("encoding/a.enc"), Own("encoding/b.enc"), Own("encoding/c.enc"),
      Program("encoding/d.enc"), Own("encoding/e.ENC"),
  };
  EXPECT_EQ(ListProgramFilesWithSuffix("encoding/", ".enc"), expected);
  // Deleting needs write access to the folder, not to the files, so the read-only program files
  // are no obstacle.
  fs::remove_all(dir_ / "program");
  EXPECT_EQ(ListProgramFilesWithSuffix("encoding/", ".enc").size(), 3u) << "the user's alone";
  // With both folders gone, the listing must come back empty instead of failing.
  fs::remove_all(dir_ / "user");
  EXPECT_TRUE(ListProgramFilesWithSuffix("encoding/", ".enc").empty());
}

}  // namespace
