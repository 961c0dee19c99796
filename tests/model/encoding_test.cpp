/*
 * Writes small encoding files into a scratch folder, loads them and compares the resulting table
 * of codes, glyph names and Unicode values with what the text should give. ENCODING holds one such
 * table, ENCODINGENTRY the id and display name from a file's header line, and ENCODINGLIST the
 * entries found in the encoding folders, from which it loads an encoding by id. Scanning and
 * Unicode lookup depend on the global program folder and name table, so tests that need them set
 * both through ProgramScope, which puts the old values back. The last tests check the fixed
 * charset table and the data files the program ships.
 */
#include "model/encoding.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "model/nametable.h"
#include "model/textfiles.h"
#include "support/scratch_folder.h"
#include "support/user_data_scope.h"

namespace {

namespace fs = std::filesystem;

using EncodingFileTest = fixtures::ScratchFolderTest;

// Creates the parent folders and replaces a file that is already there. Binary mode matters
// because the tests state exact line ends, zero bytes and control bytes that a text stream could
// translate.
void WriteFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Turns a null name into visible text, as building a std::string from a null pointer is undefined.
// An empty code can then stand in the same tables as named ones.
std::string NameAt(const ENCODING& e, int code) {
  const char* name = e.GetName(code);
  return name ? name : "(null)";
}

std::string CodeName(int code) {
  char text[16];
  return FormatCodeName(text, sizeof text, code);
}

// Points the program folder (and, when given, the global name table) at a
// test's own while it runs.
class ProgramScope {
 public:
  // Without a names argument the global name table becomes null, so encodings loaded in the scope
  // find no Unicode values. The table is borrowed: it has to stay alive while the scope uses it.
  explicit ProgramScope(const fs::path& folder, NAMETABLE* names = nullptr)
      : folder_(g_ProgramFolder), names_(g_NameTable) {
    SetProgramFolder(folder.c_str());
    g_NameTable = names;
  }
  ~ProgramScope() {
    g_ProgramFolder = folder_;
    g_NameTable = names_;
  }

 private:
  // Holds its own copy of the text, since the constructor changes the global folder right after
  // this is initialized.
  std::string folder_;
  NAMETABLE* names_;
};

struct CodeCase {
  int code;
  const char* name;
};

void ExpectCodes(const ENCODING& e, const std::vector<CodeCase>& cases, const char* what) {
  for (const CodeCase& c : cases)
    EXPECT_EQ(NameAt(e, c.code), c.name) << what << ", code " << c.code;
}

TEST_F(EncodingFileTest, LinesFillCodesInOrderAndNumbersOnlyJumpForward) {
  struct FileCase {
    const char* what;
    const char* body;  // after the header line
    std::vector<CodeCase> codes;
    int count;
  };
  // The loader keeps a position that starts at 0, and a line's number can only raise it. In "A, A
  // 10, Z" the second A names nothing but moves the position to 10 without using it up, so Z lands
  // on 10. In "F 017" the number is octal 15, below the position 81, so F takes 81 and code 15
  // keeps its code name. The count is at least 256 and otherwise one more than the highest code
  // used.
  const FileCase files[] = {
      {"lines without numbers fill consecutive codes",
       "A\nB 66\nC\n",
       {{0, "A"}, {1, "_0001"}, {65, "_0065"}, {66, "B"}, {67, "C"}, {68, "_0068"}},
       256},
      {"a number below the position does not move it back",
       "B 66\nA 65\n",
       {{65, "_0065"}, {66, "B"}, {67, "A"}},
       256},
      {"a repeated name stays at its first code, its number still moves on",
       "A\nA 10\nZ\n",
       {{0, "A"}, {10, "Z"}, {11, "_0011"}},
       256},
      {"the \"_%04i\" names count as present until replaced",
       "_0003\nX 3\n_0003\n",
       {{0, "_0000"}, {3, "X"}, {4, "_0003"}},
       256},
      {"blanks, tabs, commas and semicolons separate",
       "D,;70\n\t  E ; 0x50\nF 017\nL xyz\n",
       {{70, "D"}, {80, "E"}, {81, "F"}, {82, "L"}, {15, "_0015"}},
       256},
      {"codes outside 0..65535 skip the line and leave the position",
       "G 70000\nH -1\nI\n",
       {{0, "I"}, {1, "_0001"}},
       256},
      {"codes above 255 grow the encoding without naming the gap",
       "M 300\nN\n",
       {{300, "M"}, {301, "N"}, {256, "(null)"}, {255, "_0255"}, {302, "(null)"}},
       302},
      {"after code 65535 no further line fits, a lower number included",
       "I 65535\nJ\nK 5\nI 7\n",
       {{65535, "I"}, {5, "_0005"}},
       65536},
      {"comments, blank and control-only lines are skipped",
       "%A\n\n  \x01\x02\n\x01P\n",
       {{0, "P"}},
       256},
  };
  for (const FileCase& f : files) {
    WriteFile(dir_ / "t.enc", std::string("%%SERIVOX ENCODING: 5; Test\n") + f.body);
    ENCODING e;
    // The same path is rewritten for each case, while a fresh ENCODING keeps names of one case out
    // of the next.
    EXPECT_EQ(e.LoadFile((dir_ / "t.enc").c_str()), 1) << f.what;
    EXPECT_EQ(e.NameCount(), f.count) << f.what;
    EXPECT_EQ(e.UnicodeCount(), f.count) << f.what;
    ExpectCodes(e, f.codes, f.what);
  }
}

TEST_F(EncodingFileTest, TheFirstLineIsNeverReadAsAName) {
  // The first line looks like an ordinary name line, yet it is consumed as the header, so Q never
  // appears. The second line also shows that the "\r" of a line end does not disturb the number.
  WriteFile(dir_ / "t.enc", "Q 5\r\nR 6\r\n");
  ENCODING e;
  EXPECT_EQ(e.Load((dir_ / "t.enc").c_str()), 1);
  EXPECT_EQ(NameAt(e, 5), "_0005");
  EXPECT_EQ(NameAt(e, 6), "R");
}

TEST_F(EncodingFileTest, AFileThatCannotBeOpenedLeavesOnlyCodeNames) {
  WriteFile(dir_ / "t.enc", "%%SERIVOX ENCODING: 5; Test\nA\nB 300\n");
  ENCODING e;
  ASSERT_EQ(e.LoadFile((dir_ / "t.enc").c_str()), 1);
  // A failed load still resets the table: the 301 codes from before shrink to 256, each with its
  // code name. Callers therefore cannot count on the old names surviving a result of 0.
  EXPECT_EQ(e.LoadFile((dir_ / "missing.enc").c_str()), 0);
  EXPECT_EQ(e.NameCount(), 256);
  EXPECT_EQ(NameAt(e, 0), "_0000");
  EXPECT_EQ(e.Load((dir_ / "missing.enc").c_str()), 1) << "Load reports success regardless";
  EXPECT_EQ(e.LoadFile(nullptr), 0);
  EXPECT_EQ(NameAt(e, 255), "_0255");
  // A folder opens, but reading it fails.
  EXPECT_EQ(e.LoadFile(dir_.c_str()), 0);
  EXPECT_EQ(NameAt(e, 0), "_0000");
}

TEST_F(EncodingFileTest, SaveThenLoadKeepsEveryNamedCode) {
  ENCODING e;
  e.FillEmptySlots();
  ASSERT_EQ(e.SetName(65, "A"), 1);
  ASSERT_EQ(e.SetName(1000, "far"), 1);
  // Leaves code 7 null, unlike the other codes below 256, which FillEmptySlots gave code names.
  ASSERT_EQ(e.SetName(7, nullptr), 1);  // an empty code is not written
  const fs::path path = dir_ / "out.enc";
  // The 1001 here is the id for the header. That the table also has 1001 codes, 0 to 1000, is a
  // coincidence.
  ASSERT_EQ(e.Save(path.c_str(), "My encoding", 1001), 1);

  const std::string text = ReadFile(path);
  EXPECT_EQ(text.substr(0, text.find('\n') + 1), "%%SERIVOX ENCODING: 1001; My encoding\n");
  // The line for 8 directly after the line for 6 proves that the empty code 7 was left out of the
  // file.
  EXPECT_NE(text.find("\n_0006 6\n_0008 8\n"), std::string::npos);
  EXPECT_NE(text.find("\nA 65\n"), std::string::npos);

  ENCODING back;
  ASSERT_EQ(back.LoadFile(path.c_str()), 1);
  ASSERT_EQ(back.NameCount(), e.NameCount());
  // Code 7 is excluded because loading fills it with "_0007" while the source still has null
  // there. The gap from 256 to 999 is null on both sides and compares equal.
  for (int code = 0; code < e.NameCount(); ++code)
    if (code != 7) EXPECT_EQ(NameAt(back, code), NameAt(e, code)) << code;
  ENCODINGENTRY entry;
  ASSERT_EQ(entry.ReadHeader(path.c_str()), 1);
  EXPECT_EQ(entry.id, 1001);
  EXPECT_STREQ(entry.name.Get(), "My encoding");

  // A line break in the name must not end the header early.
  ASSERT_EQ(e.Save(path.c_str(), "Two\nlines", 3), 1);
  // The 27 bytes are exactly the header with its line end, so the text after the break in the name
  // was dropped and did not become a line of its own.
  EXPECT_EQ(ReadFile(path).substr(0, 27), "%%SERIVOX ENCODING: 3; Two\n");
  EXPECT_EQ(e.Save((dir_ / "no-such-folder" / "x.enc").c_str(), "X", 1), 0);
  EXPECT_EQ(e.Save(nullptr, "X", 1), 0);
}

TEST_F(EncodingFileTest, HeadersGiveIdAndDisplayName) {
  // The result depends on the prefix and the semicolon, not on the number: "x" or a value too
  // large for int still gives 1 and leaves the id at 42. Trailing control bytes are cut but a
  // blank is not, so "Cyr \t" becomes "Cyr " with its blank.
  struct Case {
    const char* what;
    std::string firstLine;
    int result;
    int id;            // the id starts as 42
    const char* name;  // null: none
  } const cases[] = {
      {"blanks after the semicolon are skipped", "%%SERIVOX ENCODING: 1001;   Western", 1, 1001,
       "Western"},
      {"line end \\r\\n", "%%SERIVOX ENCODING: 7; Greek\r", 1, 7, "Greek"},
      {"trailing control bytes dropped", "%%SERIVOX ENCODING: 8; Cyr \t", 1, 8, "Cyr "},
      {"negative id", "%%SERIVOX ENCODING: -3; Neg", 1, -3, "Neg"},
      {"an id that is no number keeps the id", "%%SERIVOX ENCODING: x; Named", 1, 42, "Named"},
      {"an id beyond int keeps the id", "%%SERIVOX ENCODING: 99999999999; Big", 1, 42, "Big"},
      {"nothing after the semicolon", "%%SERIVOX ENCODING: 4;", 1, 4, nullptr},
      {"no semicolon", "%%SERIVOX ENCODING: 5 Name", 0, 42, nullptr},
      {"prefix without its colon", "%%SERIVOX ENCODING 5; Name", 0, 42, nullptr},
      {"another kind of file", "%%SERIVOX CODEPAGE: 5; Name", 0, 42, nullptr},
      {"empty file", "", 0, 42, nullptr},
  };
  for (const Case& c : cases) {
    const fs::path path = dir_ / "h.enc";
    WriteFile(path, c.firstLine + "\nA 65\n");
    ENCODINGENTRY entry;
    entry.id = 42;
    // A stale name shows whether ReadHeader clears it. After a failed read the name and path are
    // null while the id keeps its old value.
    entry.name = OWNED_STRING("old");
    EXPECT_EQ(entry.ReadHeader(path.c_str()), c.result) << c.what;
    EXPECT_EQ(entry.id, c.id) << c.what;
    EXPECT_STREQ(entry.name.Get(), c.name) << c.what;
    // The path is set only when the header was accepted, so it tells a usable entry from a
    // rejected one.
    EXPECT_STREQ(entry.path.Get(), c.result ? path.c_str() : nullptr) << c.what;
  }
  ENCODINGENTRY entry;
  EXPECT_EQ(entry.ReadHeader((dir_ / "missing.enc").c_str()), 0);
  EXPECT_EQ(entry.ReadHeader(nullptr), 0);
}

TEST_F(EncodingFileTest, ScanListsTheFolderAndLoadsById) {
  // Scan looks in the "encoding" folder below the program folder, so the scope must exist before
  // the list is scanned.
  const ProgramScope program(dir_);
  const fs::path folder = dir_ / "encoding";
  WriteFile(folder / "b.enc", "%%SERIVOX ENCODING: 2; Beta\nB 66\n");
  WriteFile(folder / "a.ENC", "%%SERIVOX ENCODING: 1; Alpha\nA 65\n");
  WriteFile(folder / "c.enc", "%%SERIVOX ENCODING: 5; Same\nfirst 1\n");
  WriteFile(folder / "d.enc", "%%SERIVOX ENCODING: 5; Same\nsecond 1\n");
  WriteFile(folder / "bad.enc", "%%SERIVOX CODEPAGE: 9; Wrong\n");
  WriteFile(folder / "other.txt", "%%SERIVOX ENCODING: 9; Not an encoding file\n");
  // A folder whose name has the right extension must not be listed. With bad.enc and other.txt
  // also left out, four of the seven items remain, a.ENC among them since the case of the
  // extension does not matter.
  fs::create_directories(folder / "dir.enc");

  ENCODINGLIST list;
  ASSERT_EQ(list.Scan(), 1);
  ASSERT_EQ(list.Count(), 4);
  // Entries come sorted by display name, and the two equal names stay in the order of their files.
  const int ids[] = {1, 2, 5, 5};
  const char* names[] = {"Alpha", "Beta", "Same", "Same"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(list.Entry(i).id, ids[i]) << i;
    EXPECT_STREQ(list.Entry(i).name.Get(), names[i]) << i;
  }
  EXPECT_EQ(list.Entry(2).path.Get(), (folder / "c.enc").string()) << "equal names keep file order";

  ENCODING e;
  EXPECT_EQ(list.LoadEncoding(&e, 2, 0), 1);
  EXPECT_EQ(NameAt(e, 66), "B");
  EXPECT_EQ(list.LoadEncoding(&e, 5, 0), 1);
  EXPECT_EQ(NameAt(e, 1), "first") << "the first listed entry of an id";

  EXPECT_EQ(list.LoadEncoding(&e, 9, 0), 0);
  EXPECT_EQ(NameAt(e, 1), "first") << "without the fallback an unknown id changes nothing";
  // The last argument asks for the fallback: the encoding is reset to code names when the id
  // cannot be loaded. The result is 0 either way, so it reports the failure and not whether the
  // encoding changed.
  EXPECT_EQ(list.LoadEncoding(&e, 9, 1), 0);
  EXPECT_EQ(NameAt(e, 1), "_0001");
  EXPECT_EQ(list.LoadEncoding(nullptr, 1, 1), 0);

  // A listed file that has gone since the scan is a failure, never a silent
  // empty encoding.
  ASSERT_EQ(list.LoadEncoding(&e, 2, 0), 1);
  fs::remove(folder / "b.enc");
  EXPECT_EQ(list.LoadEncoding(&e, 2, 0), 0);
  EXPECT_EQ(NameAt(e, 66), "B") << "without the fallback the encoding stays";
  EXPECT_EQ(list.LoadEncoding(&e, 2, 1), 0);
  EXPECT_EQ(NameAt(e, 66), "_0066");
  EXPECT_EQ(e.UnicodeCount(), 256);

  // Only regular files go, so the folder and dir.enc remain. This checks a folder without encoding
  // files separately from a missing folder, which follows after remove_all.
  for (const auto& file : fs::directory_iterator(folder))
    if (file.is_regular_file()) fs::remove(file.path());
  EXPECT_EQ(list.Scan(), 0);
  EXPECT_EQ(list.Count(), 0);
  fs::remove_all(folder);
  EXPECT_EQ(list.Scan(), 0);
  EXPECT_EQ(list.LoadEncoding(&e, 1, 1), 0);
}

// A file written again is listed once, however its path is spelled; a file
// whose header does not read changes nothing.
TEST_F(EncodingFileTest, ListFileRenewsTheEntryOfAFileAlreadyListed) {
  const fs::path folder = dir_ / "encoding";
  WriteFile(folder / "a.enc", "%%SERIVOX ENCODING: 1; Alpha\nA 65\n");
  WriteFile(folder / "b.enc", "%%SERIVOX ENCODING: 2; Beta\nB 66\n");
  WriteFile(folder / "bad.enc", "%%SERIVOX CODEPAGE: 9; Wrong\n");
  ENCODINGLIST list;
  // ListFile returns the index of the entry, or -1 when the header cannot be read.
  EXPECT_EQ(list.ListFile((folder / "a.enc").c_str()), 0);
  EXPECT_EQ(list.ListFile((folder / "b.enc").c_str()), 1);

  WriteFile(folder / "b.enc", "%%SERIVOX ENCODING: 3; Gamma\nG 71\n");
  // The path differs as text but leads to the same file, so a plain string comparison would add a
  // third entry.
  const fs::path respelled = folder / ".." / "encoding" / "b.enc";
  EXPECT_EQ(list.ListFile(respelled.c_str()), 1);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Entry(1).id, 3);
  EXPECT_STREQ(list.Entry(1).name.Get(), "Gamma");
  // The renewed entry takes over the path as it was last given, along with the new id and name.
  EXPECT_EQ(list.Entry(1).path.Get(), respelled.string());
  EXPECT_STREQ(list.Entry(0).name.Get(), "Alpha");

  EXPECT_EQ(list.ListFile((folder / "bad.enc").c_str()), -1);
  EXPECT_EQ(list.ListFile((folder / "missing.enc").c_str()), -1);
  EXPECT_EQ(list.ListFile(nullptr), -1);
  EXPECT_EQ(list.Count(), 2);
}

// The user's copies of encoding files join the program's, a copy taking the
// place of the program's file of its name.
TEST_F(EncodingFileTest, ScanTakesTheUsersCopiesBesideTheProgramsFiles) {
  const ProgramScope program(dir_ / "program");
  // The user's folder is redirected as well, so copies in a real user folder cannot join the list
  // and upset the count.
  const fixtures::UserDataFolderScope user(dir_ / "user");
  WriteFile(dir_ / "program" / "encoding" / "a.enc", "%%SERIVOX ENCODING: 1; Alpha\nA 65\n");
  WriteFile(dir_ / "program" / "encoding" / "b.enc", "%%SERIVOX ENCODING: 2; Beta\nB 66\n");
  WriteFile(dir_ / "user" / "encoding" / "b.enc", "%%SERIVOX ENCODING: 2; Own beta\nO 66\n");
  WriteFile(dir_ / "user" / "encoding" / "user8.enc", "%%SERIVOX ENCODING: 8; Mine\nM 77\n");

  ENCODINGLIST list;
  ASSERT_EQ(list.Scan(), 1);
  // Four files give three entries, because the user's b.enc replaces the program's file of the
  // same name. The two sources are then sorted together by display name, which puts "Mine" between
  // "Alpha" and "Own beta".
  ASSERT_EQ(list.Count(), 3);
  const char* names[] = {"Alpha", "Mine", "Own beta"};
  for (int i = 0; i < 3; ++i)
    EXPECT_STREQ(list.Entry(i).name.Get(), names[i]) << i;
  ENCODING e;
  EXPECT_EQ(list.LoadEncoding(&e, 2, 0), 1);
  EXPECT_EQ(NameAt(e, 66), "O");
  EXPECT_EQ(list.LoadEncoding(&e, 8, 0), 1);
  EXPECT_EQ(NameAt(e, 77), "M");
}

TEST_F(EncodingFileTest, AListedFileThatWasDamagedSinceTheScanIsNotLoaded) {
  const struct {
    const char* what;
    bool folder;       // the file is replaced by a folder
    const char* text;  // else its new contents
  } cases[] = {
      {"a header of another kind", false, "%%SERIVOX CODEPAGE: 2; Beta\nB 66\n"},
      {"a header of another id", false, "%%SERIVOX ENCODING: 3; Beta\nB 66\n"},
      {"no header left", false, "B 66\n"},
      {"an empty file", false, ""},
      {"a folder in the file's place", true, nullptr},
  };
  const ProgramScope program(dir_);
  const fs::path file = dir_ / "encoding" / "b.enc";
  for (const auto& c : cases) {
    // The last case leaves a folder at this path, and WriteFile could not open a file there. Using
    // remove_all clears either kind and accepts that nothing exists in the first round.
    fs::remove_all(file);
    WriteFile(file, "%%SERIVOX ENCODING: 2; Beta\nB 66\n");
    ENCODINGLIST list;
    // The scan has to see the good file first. LoadEncoding must then notice on its own that the
    // header no longer matches the listed id, even though the file still opens in most of these
    // cases.
    ASSERT_EQ(list.Scan(), 1) << c.what;
    fs::remove(file);
    if (c.folder)
      fs::create_directories(file);
    else
      WriteFile(file, c.text);

    ENCODING e;
    // A marker name tells an untouched encoding from one that was reset, since a reset puts
    // "_0066" here.
    e.SetName(66, "kept");
    EXPECT_EQ(list.LoadEncoding(&e, 2, 0), 0) << c.what;
    EXPECT_EQ(NameAt(e, 66), "kept") << c.what;
    EXPECT_EQ(list.LoadEncoding(&e, 2, 1), 0) << c.what;
    EXPECT_EQ(NameAt(e, 66), "_0066") << c.what;
  }
}

TEST(Encoding, FreshAndFilledCodes) {
  ENCODING e;
  EXPECT_EQ(e.NameCount(), 256);
  // A new encoding has 256 empty name slots but no Unicode values yet, so GetUnicode below answers
  // kNoUnicode even for code 65 after the names are filled.
  EXPECT_EQ(e.UnicodeCount(), 0);
  EXPECT_EQ(e.GetName(256), nullptr);
  EXPECT_EQ(e.GetName(65), nullptr);
  EXPECT_EQ(e.GetName(-1), nullptr);
  e.FillEmptySlots();
  EXPECT_STREQ(e.GetName(65), "_0065");
  EXPECT_STREQ(e.GetName(0), "_0000");
  EXPECT_EQ(e.GetName(256), nullptr);
  EXPECT_EQ(e.GetUnicode(65), ENCODING::kNoUnicode);

  // Four is a minimum width: 65535 prints all five digits, and the minus sign of -1 counts towards
  // the width, which leaves three digits.
  const std::pair<int, const char*> formats[] = {
      {65, "_0065"}, {0, "_0000"}, {1234, "_1234"}, {65535, "_65535"}, {-1, "_-001"}};
  for (const auto& [code, text] : formats)
    EXPECT_EQ(CodeName(code), text);
  // Four bytes hold three characters and the terminating zero, so "_0065" is cut to "_00" and
  // never runs past the buffer.
  char small[4];
  EXPECT_STREQ(FormatCodeName(small, sizeof small, 65), "_00");

  // Setting a code beyond the end grows the table to just past it, here 301, and leaves the gap
  // from 256 null. Codes outside 0..65535 are refused without changing the size.
  EXPECT_EQ(e.SetName(300, "far\r\n"), 1);
  EXPECT_STREQ(e.GetName(300), "far") << "a trimmed copy";
  EXPECT_EQ(e.NameCount(), 301);
  EXPECT_EQ(e.GetName(299), nullptr);
  EXPECT_EQ(e.SetName(65536, "x"), 0);
  EXPECT_EQ(e.SetName(-1, "x"), 0);
  EXPECT_EQ(e.NameCount(), 301);
  e.Clear();
  EXPECT_EQ(e.NameCount(), 256);
  EXPECT_EQ(e.GetName(65), nullptr);
}

TEST(Encoding, FindCodeSkipsTheGivenCode) {
  ENCODING e;
  e.SetName(3, "x");
  e.SetName(7, "x");
  e.SetName(400, "y");
  // The code passed in is the one to skip, or -1 for none, and the same variable receives the
  // match or -1. The search covers the codes on both sides of the skipped one: skipping 7 finds 3.
  // Names are compared with regard to case, so "X" does not match "x".
  struct Case {
    const char* name;
    int in;
    int result;
    int out;
  } const cases[] = {
      {"x", -1, 1, 3},   {"x", 3, 1, 7},   {"x", 7, 1, 3},      {"y", -1, 1, 400},
      {"y", 400, 0, -1}, {"X", -1, 0, -1}, {nullptr, 3, 0, -1}, {"", -1, 0, -1},
  };
  for (const Case& c : cases) {
    int code = c.in;
    EXPECT_EQ(e.FindCode(c.name, &code), c.result) << (c.name ? c.name : "(null)") << " " << c.in;
    EXPECT_EQ(code, c.out) << (c.name ? c.name : "(null)") << " " << c.in;
  }
  // Unlike FindCode, this only says whether the name is present; the 1 is not the code, which is
  // 400.
  EXPECT_EQ(e.FindCodeOfName("y"), 1);
  EXPECT_EQ(e.FindCodeOfName("z"), 0);
}

TEST(Encoding, AssignCopiesTheFirst256Names) {
  ENCODING source;
  source.SetName(65, "A");
  source.SetName(300, "beyond");
  ENCODING target;
  target.SetName(66, "B");
  target.SetName(500, "old");
  EXPECT_EQ(target.Assign(&source), 1);
  EXPECT_EQ(target.NameCount(), 256);
  EXPECT_STREQ(target.GetName(65), "A");
  // Code 66 is empty in the source, so the target gets the code name and its old "B" does not
  // survive. The 501 codes it had are cut back to 256.
  EXPECT_STREQ(target.GetName(66), "_0066");
  EXPECT_EQ(target.GetName(300), nullptr);

  // Copying from itself is a special case, because clearing the target first would also wipe the
  // source.
  EXPECT_EQ(target.Assign(&target), 1);
  EXPECT_STREQ(target.GetName(65), "A") << "assigning an encoding to itself keeps it";
  EXPECT_EQ(target.Assign(nullptr), 0);
  EXPECT_STREQ(target.GetName(65), "A");
}

TEST_F(EncodingFileTest, UnicodeValuesComeFromTheNameTable) {
  WriteFile(dir_ / "t.nam", "%%SERIVOX NAMETABLE\n0x0041 A\n0x20AC Euro\n");
  NAMETABLE names;
  ASSERT_EQ(names.LoadPath((dir_ / "t.nam").c_str()), 1);
  // The name uni00E9 is not in the name table, so its value 0xE9 has to come from the hexadecimal
  // digits in the name itself. The line for 300 has a name that yields no value but still sizes
  // the table to 301.
  WriteFile(dir_ / "t.enc", "%%SERIVOX ENCODING: 5; Test\nA 65\nEuro 128\nuni00E9 233\nodd 300\n");
  {
    const ProgramScope program(dir_, &names);
    ENCODING e;
    ASSERT_EQ(e.LoadFile((dir_ / "t.enc").c_str()), 1);
    ASSERT_EQ(e.UnicodeCount(), 301);
    EXPECT_EQ(e.GetUnicode(65), 0x41);
    EXPECT_EQ(e.GetUnicode(128), 0x20AC);
    EXPECT_EQ(e.GetUnicode(233), 0xE9);
    EXPECT_EQ(e.GetUnicode(300), ENCODING::kNoUnicode) << "unknown name";
    EXPECT_EQ(e.GetUnicode(299), ENCODING::kNoUnicode) << "empty code";
    EXPECT_EQ(e.GetUnicode(1), ENCODING::kNoUnicode) << "\"_0001\"";
    EXPECT_EQ(e.GetUnicode(301), ENCODING::kNoUnicode) << "beyond the codes";
  }
  // The inner scope has ended and restored the globals by now. This one sets a null name table for
  // the second load.
  const ProgramScope program(dir_, nullptr);
  ENCODING e;
  ASSERT_EQ(e.LoadFile((dir_ / "t.enc").c_str()), 1);
  EXPECT_EQ(e.UnicodeCount(), 301) << "sized even without a name table";
  EXPECT_EQ(e.GetUnicode(65), ENCODING::kNoUnicode);
}

TEST_F(EncodingFileTest, HostileLinesAreSurvived) {
  // The first line is far longer than the 510 bytes kept of a name line, and its remainder must
  // not be taken for the next line. Code 0 holding the x characters confirms that.
  std::string bytes = "%%SERIVOX ENCODING: 5; Test" + std::string(3000, '!') + "\n";
  bytes += std::string(3000, 'x') + " 1\n";  // cut at 510 bytes, its number lost
  bytes += "Y 5\n";
  bytes += "Z 99999999999999999999999\n";
  bytes += "W -99999999999999999999999\n";
  bytes += "V 0x\n";
  // The explicit length of 5 keeps the zero byte in the string. The loader sees the line end at
  // that byte, so the 9 is lost and U takes the next free code, 7, after V at 6.
  bytes += std::string("U\0 9\n", 5);
  bytes += "\xFF\xFE 20\n";
  bytes += "T 30";  // no line end at the end of the file
  WriteFile(dir_ / "t.enc", bytes);
  ENCODING e;
  ASSERT_EQ(e.LoadFile((dir_ / "t.enc").c_str()), 1);
  EXPECT_EQ(NameAt(e, 0), std::string(510, 'x'));
  EXPECT_EQ(NameAt(e, 5), "Y");
  EXPECT_EQ(NameAt(e, 6), "V") << "\"0x\" reads as 0, below the position";
  EXPECT_EQ(NameAt(e, 7), "U");
  EXPECT_EQ(NameAt(e, 20), "\xFF\xFE");
  EXPECT_EQ(NameAt(e, 30), "T");
  // A number too large for the type makes the line count as out of range, so Z and W are skipped
  // and the position stays at 6 for V.
  EXPECT_EQ(e.FindCodeOfName("Z"), 0);
  EXPECT_EQ(e.FindCodeOfName("W"), 0);
  EXPECT_EQ(e.NameCount(), 256);
}

// Every code's name and Unicode value, to compare two loads.
std::string Contents(const ENCODING& e) {
  std::string out;
  for (int code = 0; code < e.NameCount(); ++code)
    out += NameAt(e, code) + " " + std::to_string(e.GetUnicode(code)) + "\n";
  // Adding the Unicode count shows a difference in size that the loop, which runs over the name
  // codes, would miss.
  return out + std::to_string(e.UnicodeCount());
}

TEST_F(EncodingFileTest, BytesInMemoryLoadAsTheirFileDoes) {
  WriteFile(dir_ / "t.nam", "%%SERIVOX NAMETABLE\n0x0041 A\n0x20AC Euro\n");
  NAMETABLE names;
  ASSERT_EQ(names.LoadPath((dir_ / "t.nam").c_str()), 1);
  const ProgramScope program(dir_, &names);
  // The samples mix "\r\n", "\r" and "\n" line ends, lines beyond the length limit, a zero byte
  // inside a line and a header without a semicolon. File and memory loading must cut lines at the
  // same places for the contents to match.
  const std::string files[] = {
      "%%SERIVOX ENCODING: 1001;   Western\r\nA\r\nEuro 128\rB 66\n\nC;0x10;\n% D\nE 300",
      "%%SERIVOX ENCODING: 7; " + std::string(600, 'n') + "\n" + std::string(3000, 'x') + " 1\nY 5",
      std::string("%%SERIVOX ENCODING: x; Z\n\xFF\xFE 20\nU") + '\0' + " 9\nA 0x\n",
      "%%SERIVOX ENCODING: 5 Name\nA 65\n",
      "",
  };
  for (const std::string& bytes : files) {
    SCOPED_TRACE(bytes.substr(0, 40));
    const fs::path path = dir_ / "t.enc";
    WriteFile(path, bytes);
    ENCODING fromFile, inMemory;
    ASSERT_EQ(fromFile.LoadFile(path.c_str()), 1);
    EXPECT_EQ(inMemory.LoadFromMemory(bytes.data(), bytes.size()), 1);
    EXPECT_EQ(Contents(inMemory), Contents(fromFile));

    ENCODINGENTRY entry, entryInMemory;
    // Both entries start with the same id, so a header that gives no id has to leave 42 in both.
    entry.id = entryInMemory.id = 42;
    entryInMemory.path = OWNED_STRING("old");
    EXPECT_EQ(entryInMemory.ReadHeaderFromMemory(bytes.data(), bytes.size()),
              entry.ReadHeader(path.c_str()));
    EXPECT_EQ(entryInMemory.id, entry.id);
    EXPECT_STREQ(entryInMemory.name.Get(), entry.name.Get());
    EXPECT_EQ(entryInMemory.path.Get(), nullptr) << "bytes in memory have no path";
  }
  // No bytes at all read as an empty file: only the code names.
  ENCODING none, missing;
  // The results differ, 1 for no bytes and 0 for a missing file, but both leave the same table of
  // code names.
  EXPECT_EQ(none.LoadFromMemory(nullptr, 0), 1);
  EXPECT_EQ(missing.LoadFile((dir_ / "missing.enc").c_str()), 0);
  EXPECT_EQ(Contents(none), Contents(missing));
}

TEST_F(EncodingFileTest, AFullFileLoadsInOnePass) {
  // Every name is checked against all names present; a walk over the codes
  // per line would take minutes here.
  std::string bytes = "%%SERIVOX ENCODING: 5; Big\n";
  for (int code = 0; code <= ENCODING::kMaxCode; ++code)
    bytes += "g" + std::to_string(code) + "\n";
  // The lines before it used up codes 0 to 65535, so this one has no place left and must be
  // dropped without growing the table.
  bytes += "extra\n";
  WriteFile(dir_ / "big.enc", bytes);
  ENCODING e;
  ASSERT_EQ(e.LoadFile((dir_ / "big.enc").c_str()), 1);
  EXPECT_EQ(e.NameCount(), 65536);
  EXPECT_EQ(NameAt(e, 65535), "g65535");
  EXPECT_EQ(e.FindCodeOfName("extra"), 0);
}

TEST(WindowsCharsets, TableRows) {
  ASSERT_EQ(GetWindowsCharsetCount(), 20);
  struct Row {
    int row;
    int id;
    const char* name;
  } const rows[] = {
      {0, 0, "Western (Latin 1) CP1252 / ANSI"},
      {3, 77, "Macintosh MacRoman"},
      {7, 134, "Simplified Chinese GB2312 (EUC-CN / GBK) *"},
      {15, 200, "Bitstream font set"},
      {18, 238, "Central (Eastern) European, (Latin 2) CP1250"},
      {19, 255, "OEM/DOS"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(GetWindowsCharsetId(r.row), r.id) << r.row;
    EXPECT_STREQ(GetWindowsCharsetName(r.row), r.name) << r.row;
  }
  // Comparing neighbours covers the whole table, including rows not spelled out above, and a
  // strict less-than also rules out duplicate ids.
  for (int row = 1; row < 20; ++row)
    EXPECT_LT(GetWindowsCharsetId(row - 1), GetWindowsCharsetId(row)) << "ids ascend, none twice";
  EXPECT_EQ(GetWindowsCharsetId(20), -1);
  EXPECT_EQ(GetWindowsCharsetName(-1), nullptr);
}

// The tables the program ships, from the repository's data folder.
TEST(ShippedTables, LoadFromTheDataFolder) {
  // The folder is supplied by the build. Load below is given bare file names, unlike LoadPath
  // elsewhere, so the program folder has to be set first.
  const ProgramScope program(SERIVOX_DATA_DIR);
  NAMETABLE names;
  ASSERT_EQ(names.Load("STANDARD.NAM"), 1);
  EXPECT_EQ(names.NameToUnicode("A"), 0x41);
  char name[256];
  ASSERT_EQ(names.UnicodeToName(name, sizeof name, 0x20AC), 1);
  EXPECT_STREQ(name, "Euro");

  ALIASTABLE aliases;
  ASSERT_EQ(aliases.Load("alias.dat"), 1);
  int alias = aliases.Find("Aacute");
  // Find gives an index, so a negative answer must stop the test before Entry is called with it.
  ASSERT_GE(alias, 0);
  EXPECT_STREQ(aliases.Entry(alias).replacement.Get(), "A+acute");

  // The scope began with a null name table, so the real one is put in place before the encodings
  // load; without it code 65 would have no Unicode value below. The scope's destructor replaces
  // this pointer again.
  g_NameTable = &names;
  ENCODINGLIST list;
  ASSERT_EQ(list.Scan(), 1);
  for (int id : {1, 2, 3, 7, 8}) {
    ENCODING e;
    EXPECT_EQ(list.LoadEncoding(&e, id, 0), 1) << id;
  }
  ENCODING standard;
  ASSERT_EQ(list.LoadEncoding(&standard, 1, 0), 1);
  EXPECT_STREQ(standard.GetName(65), "A");
  EXPECT_EQ(standard.GetUnicode(65), 0x41);
}

}  // namespace
