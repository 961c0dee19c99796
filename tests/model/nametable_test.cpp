/*
 * Checks the tables that translate between glyph names and 16-bit character values, and the alias
 * table beside them. A load tests the header line and turns each usable line into an entry; a
 * failed load leaves the table empty. Entries keep their position, while the lookups by name and
 * by value have to follow each added or changed entry. Saving writes the entries by value,
 * arranged so that a later load answers the same way. Files live in a scratch folder, and scope
 * objects redirect the program and user folders.
 */
#include "model/nametable.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "model/textfiles.h"
#include "support/scratch_folder.h"
#include "support/user_data_scope.h"

namespace {

using NameTableFileTest = fixtures::ScratchFolderTest;

// Points the program folder at a test's own folder while it runs.
class ProgramFolderScope {
 public:
  // g_ProgramFolder is global, so its old value is saved in the initialiser, before the body
  // replaces it. The destructor then restores it even when a failed assertion ends the test early.
  explicit ProgramFolderScope(const std::filesystem::path& folder) : saved_(g_ProgramFolder) {
    SetProgramFolder(folder.c_str());
  }
  ~ProgramFolderScope() { g_ProgramFolder = saved_; }

 private:
  std::string saved_;
};

// Binary mode keeps carriage returns and zero bytes as given. The stream closes on return, so the
// file is complete before a test loads it.
void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// UnicodeToName as a string; "-" when there is no name.
std::string NameOf(const NAMETABLE& table, int unicode) {
  // A name longer than 255 characters also comes out as "-", because UnicodeToName refuses it
  // instead of cutting it.
  char buffer[256];
  return table.UnicodeToName(buffer, sizeof buffer, unicode) ? std::string(buffer) : "-";
}

const char* const kSample =
    "%%SERIVOX NAMETABLE\r\n"
    "0x0041 A\r\n"
    "65 Alpha\r\n"
    "0x0061 a\r\n"
    "0x00A0 !nbspace\r\n"
    "0x00A0 space.nb\r\n"
    "70000 tooBig\r\n"
    "-1 negative\r\n"
    "0xFFFF noValue\r\n"
    "017 octal\r\n"
    "% 0x0042 B\r\n"
    "0x0043\r\n"
    "Cee 0x0043\r\n"
    "0x0044 !\r\n"
    "  0x0045\tE   extra words\r\n"
    "0x0100 dup\r\n"
    "0x0101 dup\r\n"
    "0x0300 uni0041\r\n";

TEST_F(NameTableFileTest, LoadReadsEachLineByTheFileRules) {
  WriteFile(dir_ / "t.nam", kSample);
  NAMETABLE table;
  ASSERT_EQ(table.LoadPath((dir_ / "t.nam").c_str()), 1);
  // Seventeen lines follow the header. Seven give no entry: three values out of range, the
  // comment, the line without a name, the one that starts with a name and the one whose name is
  // only the flag.
  EXPECT_EQ(table.Count(), 10);

  struct Case {
    const char* what;
    const char* name;
    int unicode;
  };
  const Case byName[] = {
      {"second entry of a value still found by name", "Alpha", 0x41},
      {"names are case-sensitive", "a", 0x61},
      {"the \"!\" flag is dropped from the name", "nbspace", 0xA0},
      {"value above 65535 skipped", "tooBig", -1},
      {"negative value skipped", "negative", -1},
      {"0xFFFF cannot be stored", "noValue", -1},
      {"leading zero reads octal", "octal", 15},
      {"comment line skipped", "B", -1},
      {"a line that starts with a name is skipped", "Cee", -1},
      {"tabs separate, words after the name ignored", "E", 0x45},
      {"a repeated name gives its first entry", "dup", 0x100},
      {"a listed name wins over its uni form", "uni0041", 0x300},
  };
  for (const Case& c : byName)
    EXPECT_EQ(table.NameToUnicode(c.name), c.unicode) << c.what;

  struct Reverse {
    const char* what;
    int unicode;
    const char* name;
  };
  const Reverse byValue[] = {
      {"the first entry of a value names it", 0x41, "A"},
      {"a flagged first entry gives the uni form", 0xA0, "uni00A0"},
      {"no entry", 0x42, "-"},
      {"a name that is only \"!\" is skipped", 0x44, "-"},
      {"-1 means none", -1, "-"},
      {"0xFFFF means none", 0xFFFF, "-"},
      {"outside 16 bits", 0x10041, "-"},
  };
  // A value outside 16 bits must be refused, not cut: 0x10041 would become 0x41 and be answered
  // with A. The flagged first entry still holds 0xA0, so space.nb is not offered in its place.
  for (const Reverse& c : byValue)
    EXPECT_EQ(NameOf(table, c.unicode), c.name) << c.what;
  EXPECT_EQ(table.FindName("Alpha"), 1);
  EXPECT_EQ(table.FindName(nullptr), -1);
  EXPECT_EQ(table.FindName("alpha"), -1);
}

TEST(NameTable, UniNamesGiveTheirHexadecimalValue) {
  // With no entries, each value below comes from the name alone. Up to four hexadecimal digits
  // count and the rest is ignored, so uni00E9abc gives 0xE9. Two digits are enough only when more
  // text follows: uni12.alt gives 0x12, uni12 nothing.
  NAMETABLE empty;
  struct Case {
    const char* name;
    int unicode;
  } const cases[] = {
      {"uni0041", 0x41},    {"uni0041.alt", 0x41},
      {"uni00E9abc", 0xE9}, {"uni00e9", 0xE9},
      {"uni12", -1},        {"uniXYZW", -1},
      {"uni12.alt", 0x12},  {"uniFFFF", -1},
      {"Uni0041", -1},      {"", -1},
      {nullptr, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(empty.NameToUnicode(c.name), c.unicode) << (c.name ? c.name : "(null)");
}

TEST_F(NameTableFileTest, AWrongOrMissingFileLeavesTheTableEmpty) {
  // The header must be complete and begin at the first byte. The binary case passes its length,
  // 30, because a string made from the bare literal would end at its leading zero byte.
  const std::pair<const char*, std::string> files[] = {
      {"empty file", ""},
      {"header cut short", "%%SERIVOX NAMETABL\n0x41 A\n"},
      {"blank before the header", " %%SERIVOX NAMETABLE\n0x41 A\n"},
      {"another kind of file", "%%SERIVOX ALIASES\n0x41 A\n"},
      {"binary", std::string("\0\xFF\x01%%SERIVOX NAMETABLE\n0x41 A\n", 30)},
  };
  WriteFile(dir_ / "good.nam", kSample);
  for (const auto& [what, bytes] : files) {
    NAMETABLE table;
    // The table first holds a good file, so the checks show that a failed load also removes the
    // earlier entries.
    ASSERT_EQ(table.LoadPath((dir_ / "good.nam").c_str()), 1);
    WriteFile(dir_ / "bad.nam", bytes);
    EXPECT_EQ(table.LoadPath((dir_ / "bad.nam").c_str()), 0) << what;
    EXPECT_EQ(table.Count(), 0) << what;
    EXPECT_EQ(table.NameToUnicode("A"), -1) << what;
    EXPECT_EQ(NameOf(table, 0x41), "-") << what;
    EXPECT_EQ(table.NameToUnicode("uni0041"), 0x41) << what;
  }
  NAMETABLE table;
  EXPECT_EQ(table.LoadPath((dir_ / "missing.nam").c_str()), 0);
  EXPECT_EQ(table.LoadPath(nullptr), 0);
  EXPECT_EQ(table.Load(nullptr), 0);
}

TEST_F(NameTableFileTest, UnicodeToNameNeverWritesPastTheBuffer) {
  WriteFile(dir_ / "t.nam", "%%SERIVOX NAMETABLE\n0x41 Alpha\n0xA0 !nbspace\n");
  NAMETABLE table;
  ASSERT_EQ(table.LoadPath((dir_ / "t.nam").c_str()), 1);
  char buffer[16];
  EXPECT_EQ(table.UnicodeToName(buffer, 6, 0x41), 1);
  EXPECT_STREQ(buffer, "Alpha");
  // The fill shows what a refusal writes: a terminator in the first byte, with the next byte still
  // x. Alpha needs 5 characters and a terminator, so 5 bytes are one too few.
  std::memset(buffer, 'x', sizeof buffer);
  EXPECT_EQ(table.UnicodeToName(buffer, 5, 0x41), 0) << "no cut names";
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(buffer[1], 'x');
  EXPECT_EQ(table.UnicodeToName(buffer, 8, 0xA0), 1);
  EXPECT_STREQ(buffer, "uni00A0");
  EXPECT_EQ(table.UnicodeToName(buffer, 7, 0xA0), 0);
  EXPECT_EQ(table.UnicodeToName(buffer, 0, 0x41), 0);
  EXPECT_EQ(table.UnicodeToName(nullptr, 16, 0x41), 0);
}

TEST_F(NameTableFileTest, SaveThenLoadKeepsEveryLookup) {
  WriteFile(dir_ / "t.nam",
            "%%SERIVOX NAMETABLE\n"
            "0x0041 Z\n"  // names 0x41, although A sorts first
            "0x0041 A\n"
            "0x00A0 !nbspace\n"  // a flagged entry names 0xA0
            "0x00A0 space.nb\n"
            "0x0030 zero\n"
            "0x0100 !hidden\n"  // plain names follow the entry in charge
            "0x0100 visible\n"
            "0x0100 Visible\n");
  NAMETABLE table;
  ASSERT_EQ(table.LoadPath((dir_ / "t.nam").c_str()), 1);
  // "late" joins 0x30 behind "zero". "moved" starts at 0x31 and is then set to 0x20, so the saved
  // file must show it there and nothing at 0x31.
  ASSERT_GE(table.AddEntry("late", 0x30), 0);
  ASSERT_GE(table.AddEntry("moved", 0x31), 0);
  ASSERT_EQ(table.SetUnicode(table.FindName("moved"), 0x20), 1);

  const std::filesystem::path out = dir_ / "out.nam";
  ASSERT_EQ(table.SavePath(out.c_str()), 1);
  // Within a value, the entry that names it comes first, because a load lets the first one name
  // the value: writing A before Z would change the answer for 0x41. The others follow in byte
  // order, so Visible precedes visible.
  EXPECT_EQ(ReadFile(out),
            "%%SERIVOX NAMETABLE\n"
            "0x0020 moved\n"
            "0x0030 zero\n"
            "0x0030 late\n"
            "0x0041 Z\n"
            "0x0041 A\n"
            "0x00A0 !nbspace\n"
            "0x00A0 space.nb\n"
            "0x0100 !hidden\n"
            "0x0100 Visible\n"
            "0x0100 visible\n");

  NAMETABLE reloaded;
  ASSERT_EQ(reloaded.LoadPath(out.c_str()), 1);
  ASSERT_EQ(reloaded.Count(), table.Count());
  for (int u : {0x20, 0x30, 0x31, 0x41, 0xA0, 0x100})
    EXPECT_EQ(NameOf(reloaded, u), NameOf(table, u)) << u;
  for (int i = 0; i < table.Count(); ++i) {
    const char* name = table.Entry(i).name.Get();
    EXPECT_EQ(reloaded.NameToUnicode(name), table.NameToUnicode(name)) << name;
  }
  // Writing did not disturb the indexes of the table written.
  EXPECT_EQ(NameOf(table, 0x41), "Z");
  // A is still entry 1, behind Z, so saving did not sort the entries themselves.
  EXPECT_EQ(table.FindName("A"), 1);
}

// The mapping files are read from the program folder until the user has a
// copy; a save writes only the user's copy, which every later load reads.
TEST_F(NameTableFileTest, LoadAndSaveWorkInTheMappingFolder) {
  // Both scopes must exist before the first Load, or it would look in the real folders.
  const ProgramFolderScope folder(dir_ / "program");
  const fixtures::UserDataFolderScope user(dir_ / "user");
  const std::string programNames = "%%SERIVOX NAMETABLE\n0x0041 A\n";
  WriteFile(dir_ / "program" / "mapping" / "STANDARD.NAM", programNames);
  WriteFile(dir_ / "program" / "mapping" / "alias.dat", "%%SERIVOX ALIASES\nAacute A+acute\n");
  NAMETABLE table;
  EXPECT_EQ(table.Load("STANDARD.NAM"), 1);
  ASSERT_GE(table.AddEntry("B", 0x42), 0);
  EXPECT_EQ(table.Save("STANDARD.NAM"), 1);
  EXPECT_EQ(ReadFile(dir_ / "user" / "mapping" / "STANDARD.NAM"),
            "%%SERIVOX NAMETABLE\n0x0041 A\n0x0042 B\n");
  EXPECT_EQ(ReadFile(dir_ / "program" / "mapping" / "STANDARD.NAM"), programNames)
      << "the program folder is never written";
  NAMETABLE reloaded;
  EXPECT_EQ(reloaded.Load("STANDARD.NAM"), 1);
  EXPECT_EQ(reloaded.NameToUnicode("B"), 0x42) << "the user's copy is read once it exists";
  // The program folder holds the two files written above and the user folder the saved one, so a
  // leftover temporary file would raise a count.
  for (const char* where : {"program", "user"}) {
    int files = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator(dir_ / where / "mapping"))
      ++files;
    EXPECT_EQ(files, where == std::string("program") ? 2 : 1)
        << where << ": no temporary file is left behind";
  }
  ALIASTABLE aliases;
  EXPECT_EQ(aliases.Load("alias.dat"), 1);
  EXPECT_EQ(aliases.Count(), 1);
  // No folder for the user's copy: the save fails and changes nothing.
  const fixtures::UserDataFolderScope blocked(dir_ / "program" / "mapping" / "alias.dat");
  // The user folder is now the path of a plain file, so no mapping folder can be made below it.
  EXPECT_EQ(table.Save("STANDARD.NAM"), 0);
  EXPECT_EQ(ReadFile(dir_ / "program" / "mapping" / "STANDARD.NAM"), programNames);
}

TEST_F(NameTableFileTest, AddedAndChangedEntriesKeepTheIndexesValid) {
  WriteFile(dir_ / "t.nam", "%%SERIVOX NAMETABLE\n0x41 A\n0x41 A.alt\n0x42 B\n");
  NAMETABLE table;
  ASSERT_EQ(table.LoadPath((dir_ / "t.nam").c_str()), 1);

  // New entries go to the end, so positions handed out earlier stay valid; only the lookup by name
  // has to place 0new in front.
  EXPECT_EQ(table.AddEntry("0new", 0x43), 3) << "sorts before every other name";
  EXPECT_EQ(table.FindName("0new"), 3);
  EXPECT_EQ(NameOf(table, 0x43), "0new");
  EXPECT_EQ(table.AddEntry("late", 0x41), 4);
  EXPECT_EQ(NameOf(table, 0x41), "A") << "an added entry does not take over a value";
  EXPECT_EQ(table.AddEntry("A", 0x44), 5) << "a repeated name is stored";
  EXPECT_EQ(table.NameToUnicode("A"), 0x41) << "but the first one is found";

  // Entries 0, 1 and 4 share 0x41. Moving them away one by one hands the value to the next lowest
  // position: A.alt, then late, then none.
  ASSERT_EQ(table.SetUnicode(0, 0x50), 1);
  EXPECT_EQ(NameOf(table, 0x41), "A.alt") << "the next entry of the old value takes over";
  EXPECT_EQ(NameOf(table, 0x50), "A");
  // B at position 2 already names 0x42, but the lowest position wins, so A.alt at position 1 takes
  // over. By the same rule an added entry, being last, does not displace an earlier one.
  ASSERT_EQ(table.SetUnicode(1, 0x42), 1);
  EXPECT_EQ(NameOf(table, 0x42), "A.alt") << "an earlier entry wins, as on load";
  EXPECT_EQ(NameOf(table, 0x41), "late");
  ASSERT_EQ(table.SetUnicode(4, 0x60), 1);
  EXPECT_EQ(NameOf(table, 0x41), "-");

  // Refused calls store nothing: the count stays at three loaded and three added entries. 0xFFFF
  // and -1 stand for no value, so an entry cannot have them.
  EXPECT_EQ(table.AddEntry(nullptr, 0x45), -1);
  EXPECT_EQ(table.AddEntry("", 0x45), -1);
  EXPECT_EQ(table.AddEntry("x", 0xFFFF), -1);
  EXPECT_EQ(table.AddEntry("x", -1), -1);
  EXPECT_EQ(table.SetUnicode(99, 0x45), 0);
  EXPECT_EQ(table.SetUnicode(0, 0x10000), 0);
  EXPECT_EQ(table.Count(), 6);

  // After all these changes, emptying the table leaves no value with a name.
  table.Clear();
  int named = 0;
  // Stops before 0xFFFF, which stands for no value. Trying all the others finds a leftover that a
  // few picked values could miss.
  for (int u = 0; u < 0xFFFF; ++u)
    named += NameOf(table, u) != "-";
  EXPECT_EQ(named, 0);
}

TEST_F(NameTableFileTest, HostileFilesLoadWhatIsValid) {
  std::string bytes = "%%SERIVOX NAMETABLE\n";
  // A line keeps 2046 characters. The value and blank take 7, which leaves 2039 letters for the
  // name. The rest must be passed over, or it would be read as a line of its own.
  bytes += "0x0041 " + std::string(5000, 'L') + "\n";  // cut, the rest skipped
  bytes += "0x0042 B\n";
  // Neither number fits in 64 bits, so the reader must not let it wrap round to a value that looks
  // valid.
  bytes += "99999999999999999999999 huge\n";
  bytes += "-99999999999999999999999 tiny\n";
  bytes += "0x 1\n";
  // The lengths are given because a zero byte would end a plain literal. In the file it ends only
  // the text of its own line: the name is C, and the next line is read as usual.
  bytes += std::string("\x01\xFF\x00\x7F garbage\n", 13);
  bytes += std::string("0x0043 C\0hidden\n", 16);
  bytes += "0x0044 \xC3\xA9t\xC3\xA9\n";
  bytes += "0x0045 E";  // no line end at the end of the file
  WriteFile(dir_ / "t.nam", bytes);
  NAMETABLE table;
  ASSERT_EQ(table.LoadPath((dir_ / "t.nam").c_str()), 1);
  EXPECT_EQ(table.NameToUnicode("B"), 0x42);
  EXPECT_EQ(table.NameToUnicode("C"), 0x43);
  EXPECT_EQ(table.NameToUnicode("\xC3\xA9t\xC3\xA9"), 0x44);
  EXPECT_EQ(table.NameToUnicode("E"), 0x45);
  EXPECT_EQ(table.NameToUnicode("huge"), -1);
  EXPECT_EQ(table.NameToUnicode("tiny"), -1);
  EXPECT_EQ(table.NameToUnicode("x"), 0) << "\"0x\" reads as 0 followed by the name x";
  EXPECT_EQ(table.NameToUnicode(std::string(2046 - 7, 'L').c_str()), 0x41) << "cut at the limit";
  // These are the cut name, B, the x at 0, C, the UTF-8 name and E; the other three lines give no
  // entry.
  EXPECT_EQ(table.Count(), 6);
}

// Everything a load leaves in a name table, in table order.
std::string Contents(const NAMETABLE& table) {
  // Each line also records what both lookups answer, so tables with equal entries but different
  // indexes do not compare equal.
  std::string out;
  for (int i = 0; i < table.Count(); ++i) {
    const NAMETABLEENTRY& e = table.Entry(i);
    out += std::to_string(e.unicode) + " " + std::to_string(e.flags) + " " + e.name.Get() + " " +
           std::to_string(table.FindName(e.name.Get())) + " " + NameOf(table, e.unicode) + "\n";
  }
  return out;
}

std::string Contents(const ALIASTABLE& table) {
  std::string out;
  for (int i = 0; i < table.Count(); ++i)
    out += std::string(table.Entry(i).name.Get()) + " " + table.Entry(i).replacement.Get() + "\n";
  return out;
}

TEST_F(NameTableFileTest, BytesInMemoryLoadAsTheirFileDoes) {
  // Both ways of loading must agree on paired and lone carriage returns, empty lines, overlong
  // lines, zero bytes, a missing last line end, a bad header and no bytes at all.
  const std::string files[] = {
      kSample,
      "%%SERIVOX ALIASES\r\nAacute A+acute\rLonely\n\n% c d\n\tEacute\tE+acute more",
      "%%SERIVOX NAMETABLE\n0x41 " + std::string(3000, 'L') + "\n0x42 B",
      std::string("%%SERIVOX NAMETABLE\r\r\n0x43 C") + '\0' + "hidden\n\xFF\x01 x\n",
      "%%SERIVOX NAMETABL\n0x41 A\n",
      "",
  };
  for (const std::string& bytes : files) {
    SCOPED_TRACE(bytes.substr(0, 40));
    WriteFile(dir_ / "t.nam", bytes);
    // The tables read into already held something, which a load replaces.
    NAMETABLE names, namesInMemory;
    ALIASTABLE aliases, aliasesInMemory;
    ASSERT_EQ(names.LoadFromMemory(kSample, std::strlen(kSample)), 1);
    ASSERT_EQ(namesInMemory.LoadFromMemory(kSample, std::strlen(kSample)), 1);
    aliases.LoadFromMemory(files[1].data(), files[1].size());
    aliasesInMemory.LoadFromMemory(files[1].data(), files[1].size());

    // Each sample goes to both kinds of table, so one with the other kind's header has to fail
    // alike from memory and from a file.
    EXPECT_EQ(namesInMemory.LoadFromMemory(bytes.data(), bytes.size()),
              names.LoadPath((dir_ / "t.nam").c_str()));
    EXPECT_EQ(Contents(namesInMemory), Contents(names));
    EXPECT_EQ(aliasesInMemory.LoadFromMemory(bytes.data(), bytes.size()),
              aliases.LoadPath((dir_ / "t.nam").c_str()));
    EXPECT_EQ(Contents(aliasesInMemory), Contents(aliases));
  }
  NAMETABLE table;
  EXPECT_EQ(table.LoadFromMemory(nullptr, 0), 0);
  EXPECT_EQ(ALIASTABLE().LoadFromMemory(nullptr, 0), 0);
}

TEST_F(NameTableFileTest, AFullTableIgnoresFurtherLines) {
  std::string bytes = "%%SERIVOX NAMETABLE\n";
  // The remainder keeps each value storable, so only a full table can refuse a line. Step 65534
  // gives the value 65534, which is 0xFFFE; step 65535 starts again at 0.
  for (int i = 0; i < NAMETABLE::kMaxEntries + 10; ++i)
    bytes += std::to_string(i % 0xFFFF) + " n" + std::to_string(i) + "\n";
  WriteFile(dir_ / "t.nam", bytes);
  NAMETABLE table;
  ASSERT_EQ(table.LoadPath((dir_ / "t.nam").c_str()), 1);
  EXPECT_EQ(table.Count(), NAMETABLE::kMaxEntries);
  EXPECT_EQ(table.NameToUnicode("n65534"), 65534 % 0xFFFF);
  // The first name past the limit is missing although the load returned 1: a full table is not an
  // error.
  EXPECT_EQ(table.FindName("n65535"), -1);
  EXPECT_EQ(table.AddEntry("more", 1), -1);
  EXPECT_EQ(NameOf(table, 0xFFFE), "n65534");
}

TEST_F(NameTableFileTest, AliasesTakeTheFirstTwoWordsOfALine) {
  WriteFile(dir_ / "alias.dat",
            "%%SERIVOX ALIASES\r\n"
            "Aacute A+acute\r\n"
            "Lonely\r\n"
            "% Eacute comment\r\n"
            "  \tEacute\tE+acute  extra words\r\n"
            "Aacute later\r\n"
            "\r\n");
  ALIASTABLE aliases;
  ASSERT_EQ(aliases.LoadPath((dir_ / "alias.dat").c_str()), 1);
  // Lonely has no second word and gives no entry. The repeated Aacute is stored, but Find returns
  // the first one.
  EXPECT_EQ(aliases.Count(), 3);
  struct Case {
    const char* name;
    const char* replacement;  // null: not found
  } const cases[] = {
      {"Aacute", "A+acute"}, {"Eacute", "E+acute"}, {"Lonely", nullptr},
      {"aacute", nullptr},   {"%", nullptr},        {nullptr, nullptr},
  };
  for (const Case& c : cases) {
    int i = aliases.Find(c.name);
    if (!c.replacement) {
      EXPECT_EQ(i, -1) << (c.name ? c.name : "(null)");
    } else {
      ASSERT_GE(i, 0) << c.name;
      EXPECT_STREQ(aliases.Entry(i).replacement.Get(), c.replacement);
    }
  }

  // A name table's header is refused here, and the three aliases loaded before are gone as well.
  WriteFile(dir_ / "bad.dat", "%%SERIVOX NAMETABLE\nAacute A+acute\n");
  EXPECT_EQ(aliases.LoadPath((dir_ / "bad.dat").c_str()), 0);
  EXPECT_EQ(aliases.Count(), 0);
  EXPECT_EQ(aliases.Find("Aacute"), -1);
  EXPECT_EQ(aliases.LoadPath((dir_ / "missing.dat").c_str()), 0);
}

}  // namespace
