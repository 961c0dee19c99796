/*
 * Exercises the loaders and lookups for code pages, Unicode ranges and the built-in code tables.
 * Most tests write a small text file into a scratch folder, load it, and compare the flattened
 * result from Mappings or Ranges with literal values. In the code tables checked here, entry 0 is
 * a header and the value for byte b sits at b + 1, which explains the offsets by one throughout.
 * The loaded page list, the range list and the program folder are globals, so tests that change
 * them clear or restore them before the next test runs. Loading from memory is checked against
 * loading the same bytes from a file.
 */
#include "model/codepage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "model/font.h"
#include "model/glyph.h"
#include "model/textfiles.h"
#include "support/scratch_folder.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps "\r\n", NUL and high bytes exactly as given on every platform, which the
// line-ending and garbage tests depend on. The stream closes when the function returns, so a
// loader can open the file straight afterwards.
void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// The number is fixed at 1252 whatever the name, so pages built with this helper differ only by
// name and mapping lines. The name follows the semicolon directly, which lets a caller pass
// leading blanks as part of it.
std::string Header(const std::string& name) {
  return "%%SERIVOX CODEPAGE: 1252;" + name + "\n";
}

// Every mapped code of a page as (code, Unicode value), lead-byte tables after
// the main table in their stored order.
using Mapping = std::pair<int, int>;
// Turns the table layout back into plain codes. A lead table stores its lead byte in entry 0, so
// the value in entry 0x41 of the table for 0x81 is reported under code 0x81 * 256 + 0x40 = 0x8140.
// Entries holding kUnmappedCode are left out, so an empty result means that nothing is mapped.
std::vector<Mapping> Mappings(const CODEPAGE& page) {
  std::vector<Mapping> out;
  for (int b = 0; b < 256; ++b)
    if (page.mainTable[size_t(b) + 1] != kUnmappedCode)
      out.push_back({b, page.mainTable[size_t(b) + 1]});
  for (const auto& table : page.leadTables)
    for (int b = 0; b < 256; ++b)
      if ((*table)[size_t(b) + 1] != kUnmappedCode)
        out.push_back({(*table)[0] * 256 + b, (*table)[size_t(b) + 1]});
  return out;
}

// Copies the global range list into tuples that own their names, so a result stays valid and
// comparable after the list is cleared or loaded again.
std::vector<std::tuple<int, int, std::string>> Ranges() {
  std::vector<std::tuple<int, int, std::string>> out;
  for (int32_t i = 0; i < g_UnicodeRanges.count; ++i) {
    const UNICODERANGE& r = g_UnicodeRanges.data()[i];
    out.push_back({r.first, r.last, r.name});
  }
  return out;
}

using CodepageFileTest = fixtures::ScratchFolderTest;

// Covers the number formats and both kinds of code in one file: hexadecimal, octal with a leading
// 0 (0102 is 66, or 0x42) and decimal (33088 is 0x8140). Lines starting with % or # add nothing,
// and words after the second number are ignored.
TEST_F(CodepageFileTest, LoadsSingleAndDoubleByteCodes) {
  const fs::path path = dir_ / "dbcs.cpg";
  WriteFile(path, Header(" \t Japanese Test") +
                      "% 0x44 0x1234 is a comment\n"
                      "# 0x45 0x1234 is a comment too\n"
                      "0x41 0x0041\n"
                      "0102\t0x42\n"  // octal 66
                      "67 0x0043 trailing words\n"
                      "33088 0x3000\n"  // 0x8140
                      "0x8240 0x4E00\n"
                      "0x8141 0x3001\n");
  CODEPAGE page;
  ASSERT_EQ(page.Load(path.c_str()), 1);
  // The blank and tab that Header placed before the name are gone, while the blank inside it
  // stays.
  EXPECT_STREQ(page.name, "Japanese Test");
  // The main table has no lead byte, so its header entry holds the unmapped marker instead.
  EXPECT_EQ(page.mainTable[0], kUnmappedCode);
  // The file lists 0x8140, 0x8240 and then 0x8141, but Mappings walks one table after another, so
  // the two codes under lead byte 0x81 come out together.
  EXPECT_EQ(Mappings(page), (std::vector<Mapping>{{0x41, 0x41},
                                                  {0x42, 0x42},
                                                  {0x43, 0x43},
                                                  {0x8140, 0x3000},
                                                  {0x8141, 0x3001},
                                                  {0x8240, 0x4E00}}));

  // Lead-byte tables keep the order in which their lead bytes were first met.
  ASSERT_EQ(page.leadTables.size(), 2u);
  EXPECT_EQ(page.FindLeadTable(0x81), 0);
  EXPECT_EQ(page.FindLeadTable(0x82), 1);
  EXPECT_EQ(page.FindLeadTable(0x83), -1);
  const uint16_t* lead81 = page.GetTable(0x81);
  EXPECT_EQ(lead81, page.leadTables[0]->data());
  EXPECT_EQ(lead81[0], 0x81);
  // Code 0x8140 has trail byte 0x40, whose value is stored one entry further on, at 0x41.
  EXPECT_EQ(lead81[0x41], 0x3000);
  EXPECT_EQ(page.GetTable(0x82), page.leadTables[1]->data());
  // A lead byte without a table falls back to the main table rather than to null. 0x181 is in the
  // list because its low byte is 0x81, which does have a table: the whole number has to match, not
  // just its low eight bits.
  for (int lead : {0, 0x83, -1, 0x181, 0xFFFF})
    EXPECT_EQ(page.GetTable(lead), page.mainTable.data()) << lead;
}

// Each case is a single mapping line below a valid header. The load has to succeed even if the
// line is skipped, so a bad line costs only itself and not the page.
TEST_F(CodepageFileTest, MappingLinesOutsideTheRangesAreSkipped) {
  struct Case {
    const char* meaning;
    std::string line;
    std::vector<Mapping> expected;
  };
  // The limits on both sides are covered: codes run from 0 to 65535, with 256 as the first that
  // needs a lead table. The wrapping case uses 4294967361, which is 2^32 + 65 and would pass for
  // 0x41 if it were cut to 32 bits before the range check. The control-byte string is given its
  // length explicitly.
  const std::vector<Case> cases = {
      {"lowest code and value", "0 0", {{0, 0}}},
      {"highest single byte", "255 0xFFFE", {{255, 0xFFFE}}},
      {"first double-byte code", "256 5", {{256, 5}}},
      {"highest code", "65535 0x20", {{65535, 0x20}}},
      {"leading blanks", "   0x41   0x61", {{0x41, 0x61}}},
      {"one number", "0x41", {}},
      {"comma between numbers", "0x41,0x61", {}},
      {"negative code", "-1 0x41", {}},
      {"code too large", "65536 0x41", {}},
      {"value too large", "0x41 65536", {}},
      {"negative value", "0x41 -5", {}},
      {"code beyond 64 bits", "99999999999999999999999 0x41", {}},
      {"value beyond 64 bits", "0x41 -99999999999999999999999", {}},
      {"code that wraps in 32 bits", "4294967361 0x41", {}},
      {"words", "A alpha", {}},
      {"empty line", "", {}},
      {"control bytes", std::string("\x01\x7F\xFF 1", 5), {}},
  };
  for (const Case& c : cases) {
    const fs::path path = dir_ / "case.cpg";
    WriteFile(path, Header("Case") + c.line + "\n");
    CODEPAGE page;
    ASSERT_EQ(page.Load(path.c_str()), 1) << c.meaning;
    EXPECT_EQ(Mappings(page), c.expected) << c.meaning;
  }
}

// A header needs the exact prefix, including case and the blank after the colon, and a semicolon
// within the part of the line that is read. The number before the semicolon may be missing, and
// the name may be empty.
TEST_F(CodepageFileTest, HeaderDecidesWhetherThePageIsUsed) {
  struct Case {
    const char* meaning;
    std::string firstLine;
    int result;
    const char* name;
  };
  const std::string longName(120, 'n');
  // A null name stands for 79 letters n, the longest name a page keeps out of the 120 written. In
  // the cut-off case 260 characters come before the semicolon, 20 of prefix and 240 digits, so it
  // lies beyond what is read of the line.
  const std::vector<Case> cases = {
      {"plain", "%%SERIVOX CODEPAGE: 1250;Central European", 1, "Central European"},
      {"number not needed", "%%SERIVOX CODEPAGE: ;Nameless number", 1, "Nameless number"},
      {"trailing blanks kept", "%%SERIVOX CODEPAGE: 1;Name  ", 1, "Name  "},
      {"empty name", "%%SERIVOX CODEPAGE: 1;", 1, ""},
      {"name cut to 79", "%%SERIVOX CODEPAGE: 1;" + longName, 1, nullptr},
      {"no semicolon", "%%SERIVOX CODEPAGE: 1250 Central", 0, ""},
      {"semicolon cut off with the line", "%%SERIVOX CODEPAGE: " + std::string(240, '1') + ";Late",
       0, ""},
      {"other kind of file", "%%SERIVOX ENCODING: 1250;Central", 0, ""},
      {"lower case", "%%serivox codepage: 1250;Central", 0, ""},
      {"missing blank", "%%SERIVOX CODEPAGE:1250;Central", 0, ""},
      {"indented", " %%SERIVOX CODEPAGE: 1250;Central", 0, ""},
      {"empty line", "", 0, ""},
  };
  for (const Case& c : cases) {
    const fs::path path = dir_ / "header.cpg";
    // The lines end in "\r\n", so the exact name comparison below also shows that the carriage
    // return does not become part of the name.
    WriteFile(path, c.firstLine + "\r\n0x41 0x42\r\n");
    CODEPAGE page;
    EXPECT_EQ(page.Load(path.c_str()), c.result) << c.meaning;
    EXPECT_STREQ(page.name, c.name ? c.name : std::string(79, 'n').c_str()) << c.meaning;
    // A refused header must also keep the mapping line below it from being read, hence the empty
    // list when the result is 0.
    const std::vector<Mapping> expected =
        c.result ? std::vector<Mapping>{{0x41, 0x42}} : std::vector<Mapping>{};
    EXPECT_EQ(Mappings(page), expected) << c.meaning;
  }
}

TEST_F(CodepageFileTest, FailedLoadLeavesThePageEmpty) {
  const fs::path good = dir_ / "good.cpg";
  WriteFile(good, Header("Good") + "0x41 0x42\n0x8140 0x3000\n");
  const fs::path bad = dir_ / "bad.cpg";
  WriteFile(bad, "%%SERIVOX ENCODING: Good\n0x43 0x44\n");

  CODEPAGE page;
  ASSERT_EQ(page.Load(good.c_str()), 1);
  // Three ways to fail: a wrong header, a file that does not exist, and a folder given as the
  // file.
  for (const fs::path& failing : {bad, dir_ / "missing.cpg", dir_}) {
    // The good page is loaded again on each round, so there is a name, a main table entry and a
    // lead table for the failing load to clear.
    ASSERT_EQ(page.Load(good.c_str()), 1);
    EXPECT_EQ(page.Load(failing.c_str()), 0) << failing;
    EXPECT_STREQ(page.name, "");
    EXPECT_TRUE(page.leadTables.empty());
    EXPECT_TRUE(Mappings(page).empty());
  }
  EXPECT_EQ(page.Load(nullptr), 0);
}

TEST_F(CodepageFileTest, HostileFilesAreSurvived) {
  // An overlong line is cut, and its rest never turns into a line of its own.
  const fs::path overlong = dir_ / "overlong.cpg";
  // Both long lines carry text that would show if the rest were read as a new line. The mapping
  // for 0x42 comes after 400 blanks, past the cut, and must vanish, while the mapping for 0x43 on
  // the next real line must survive. The run of sevens holds no second number and so maps nothing.
  WriteFile(overlong, Header(std::string(5000, 'x')) + "0x41 0x61" + std::string(400, ' ') +
                          "0x42 0x62\n" + std::string(100000, '7') + "\n0x43 0x63\n");
  CODEPAGE page;
  ASSERT_EQ(page.Load(overlong.c_str()), 1);
  EXPECT_EQ(std::string(page.name), std::string(79, 'x'));
  EXPECT_EQ(Mappings(page), (std::vector<Mapping>{{0x41, 0x61}, {0x43, 0x63}}));

  // Every double-byte code at once makes one table per lead byte and no more.
  std::string all = Header("All");
  // Counts down from 0xFFFF so that lead byte 0xFF is met first and 0x01 last. That gives 255
  // tables, since codes below 256 belong to the main table, and the front and back checks confirm
  // that tables stay in order of arrival and are not sorted.
  for (int code = 0xFFFF; code >= 256; --code)
    all += std::to_string(code) + " 1\n";
  const fs::path full = dir_ / "full.cpg";
  WriteFile(full, all);
  ASSERT_EQ(page.Load(full.c_str()), 1);
  ASSERT_EQ(page.leadTables.size(), 255u);
  EXPECT_EQ((*page.leadTables.front())[0], 0xFF);
  EXPECT_EQ((*page.leadTables.back())[0], 0x01);

  // The fixed seed produces the same bytes on each run, so a failure can be repeated. Only the
  // header is valid, and the load must still return 1 with no more than one table for each lead
  // byte.
  std::mt19937 random(12345);
  std::string garbage = Header("Garbage");
  for (int i = 0; i < 200000; ++i)
    garbage += char(random() % 256);
  const fs::path noise = dir_ / "noise.cpg";
  WriteFile(noise, garbage);
  EXPECT_EQ(page.Load(noise.c_str()), 1);
  EXPECT_LE(page.leadTables.size(), 255u);

  const fs::path empty = dir_ / "empty.cpg";
  WriteFile(empty, "");
  EXPECT_EQ(page.Load(empty.c_str()), 0);
}

// The file loader serves as the reference here: the test does not spell out the mappings but
// requires both routes to agree on result, name, mappings and number of lead tables.
TEST_F(CodepageFileTest, BytesInMemoryLoadAsTheirFileDoes) {
  // The samples mix "\r\n", a lone "\r" and "\n", leave the last line without an ending, and
  // include overlong lines, an embedded NUL, a refused header and no bytes at all. These are the
  // places where splitting lines in memory could differ from reading them from a file.
  const std::string files[] = {
      Header(" \t Japanese Test") +
          "% 0x44 0x1234\r\n# 0x45 1\r0x41 0x0041\n33088 0x3000\n0x8142 12",
      Header(std::string(300, 'x')) + "0x41 0x61" + std::string(400, ' ') + "0x42 0x62\n0x43 0x63",
      Header("Odd") + "0x41" + '\0' + " 0x61\n-1 5\n0x10000 1\n0x42 0x10000\n\xFF 1\n",
      "%%SERIVOX CODEPAGE: 1252 no semicolon\n0x41 0x41\n",
      "",
  };
  for (const std::string& bytes : files) {
    SCOPED_TRACE(bytes.substr(0, 40));
    const fs::path path = dir_ / "t.cpg";
    WriteFile(path, bytes);
    CODEPAGE fromFile, inMemory;
    // A page read into again starts from nothing, as from a file.
    ASSERT_EQ(inMemory.LoadFromMemory(files[0].data(), files[0].size()), 1);
    // The page in memory already holds the first sample, while the one from the file is new. They
    // can only match if the load from memory drops the old content, also when it fails.
    EXPECT_EQ(inMemory.LoadFromMemory(bytes.data(), bytes.size()), fromFile.Load(path.c_str()));
    EXPECT_STREQ(inMemory.name, fromFile.name);
    EXPECT_EQ(Mappings(inMemory), Mappings(fromFile));
    EXPECT_EQ(inMemory.leadTables.size(), fromFile.leadTables.size());
  }
  CODEPAGE page;
  EXPECT_EQ(page.LoadFromMemory(nullptr, 0), 0);
}

// Points the program folder at a scratch folder with a "codepage" folder in it,
// and leaves both the folder and the code page list as they were.
class CodepageListTest : public fixtures::ScratchFolderTest {
 protected:
  // The old program folder is saved before it is replaced, and the base fixture is set up before
  // dir_ is used.
  void SetUp() override {
    ScratchFolderTest::SetUp();
    saved_ = g_ProgramFolder;
    SetProgramFolder(dir_.c_str());
    fs::create_directory(dir_ / "codepage");
  }
  // Frees the list first, so that no page from the scratch folder is still listed when the next
  // test starts, then puts the program folder back.
  void TearDown() override {
    FreeCodepages();
    g_ProgramFolder = saved_;
    ScratchFolderTest::TearDown();
  }
  // Only writes the file. The page shows up in the list after the next LoadCodepages call.
  void AddPage(const std::string& file, const std::string& name, const std::string& lines = "") {
    WriteFile(dir_ / "codepage" / file, Header(name) + lines);
  }
  // Gives the names in list order. GetCodepageName returns null outside the list, so the loop has
  // to stay below the count for the string conversion to be valid.
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (int i = 0; i < GetCodepageCount(); ++i)
      names.push_back(GetCodepageName(i));
    return names;
  }

  // Value of g_ProgramFolder from before SetUp, written back in TearDown.
  std::string saved_;
};

TEST_F(CodepageListTest, PagesAreSortedForTheLists) {
  // File names run against the expected order so that loading order cannot pass for sorting.
  AddPage("01.cpg", "Zulu");
  AddPage("02.cpg", "ISO 1252 lookalike");
  AddPage("03.cpg", "Alpha");
  AddPage("04.cpg", "MSX Page");
  AddPage("05.cpg", "ms-dos 437");
  AddPage("06.cpg", "MS Windows Symbol");
  AddPage("07.cpg", "MS Windows 1250");
  AddPage("08.cpg", "ms windows 1252 Western");
  AddPage("09.cpg", "MS Windows 1252 Latin");
  AddPage("10.CPG", "MacOS Roman");
  AddPage("11.cpg.txt", "Not a code page file");
  WriteFile(dir_ / "codepage" / "12.cpg", "%%SERIVOX ENCODING: Refused\n");

  // Of the twelve files, ten become pages. "10.CPG" counts because the extension is matched
  // without regard to case, "11.cpg.txt" has the wrong extension, and "12.cpg" is refused for its
  // header without failing the whole load.
  ASSERT_EQ(LoadCodepages(), 1);
  // Names starting with "MS Windows 1252" come first, then other MS Windows pages, then other
  // names starting with MS, then the rest, each group sorted without regard to case. "ISO 1252
  // lookalike" stays among the rest, so the number alone does not move a page up.
  EXPECT_EQ(Names(), (std::vector<std::string>{"MS Windows 1252 Latin", "ms windows 1252 Western",
                                               "MS Windows 1250", "MS Windows Symbol", "ms-dos 437",
                                               "MSX Page", "Alpha", "ISO 1252 lookalike",
                                               "MacOS Roman", "Zulu"}));
  // The stored indexes refer to positions after sorting, not to file order: the symbol page comes
  // from the sixth file but is fourth in the list.
  EXPECT_EQ(GetSymbolCodepageIndex(), 3);
  EXPECT_EQ(GetMacCodepageIndex(), 8);

  // Loading again replaces the list rather than adding to it.
  ASSERT_EQ(LoadCodepages(), 1);
  EXPECT_EQ(GetCodepageCount(), 10);

  FreeCodepages();
  EXPECT_EQ(GetCodepageCount(), 0);
  EXPECT_EQ(GetSymbolCodepageIndex(), -1);
  EXPECT_EQ(GetMacCodepageIndex(), -1);
}

// The sorted list is Symbol, Symbol Extra, then the two Mac pages. The symbol index stays at 0
// because the longer name is no match, while the Mac index moves to 3, the later of two names that
// differ only in case.
TEST_F(CodepageListTest, StoredIndexesTakeTheLastPageOfTheirName) {
  AddPage("a.cpg", "MacOS Roman", "0x41 1\n");
  AddPage("b.cpg", "MACOS ROMAN", "0x41 2\n");
  AddPage("c.cpg", "MS Windows Symbol");
  AddPage("d.cpg", "MS Windows Symbol Extra");
  ASSERT_EQ(LoadCodepages(), 1);
  EXPECT_EQ(GetSymbolCodepageIndex(), 0);
  ASSERT_EQ(GetMacCodepageIndex(), 3);
  // Names equal but for case keep their file order.
  EXPECT_STREQ(GetCodepageName(2), "MacOS Roman");
  // The two Mac pages map byte 0x41 to 1 and 2, so reading 2 at entry 0x42 proves that the index
  // leads to the page from b.cpg.
  EXPECT_EQ(GetCodepageTable(GetMacCodepageIndex(), 0)[0x42], 2);
}

TEST_F(CodepageListTest, TablesAreReachedThroughTheList) {
  AddPage("dbcs.cpg", "Double", "0x41 0x61\n33088 0x3000\n");
  ASSERT_EQ(LoadCodepages(), 1);
  ASSERT_EQ(GetCodepageCount(), 1);
  const CODEPAGE& page = *g_CodepageList[0];
  // Compares pointers: the list function must hand out the page's own table, with the same
  // fallback to the main table for lead bytes 0 and 0x82.
  EXPECT_EQ(GetCodepageTable(0, 0x81), page.GetTable(0x81));
  EXPECT_EQ(GetCodepageTable(0, 0x81)[0x41], 0x3000);
  EXPECT_EQ(GetCodepageTable(0, 0x82), page.mainTable.data());
  EXPECT_EQ(GetCodepageTable(0, 0), page.mainTable.data());
  EXPECT_EQ(GetCodepageTable(0, 0)[0x42], 0x61);

  // With one page loaded only index 0 is valid. A bad index gives null, unlike an unknown lead
  // byte, which gives the main table.
  for (int index : {-1, 1, 1000}) {
    EXPECT_EQ(GetCodepageName(index), nullptr) << index;
    EXPECT_EQ(GetCodepageTable(index, 0), nullptr) << index;
  }
}

// Follows a page from its file through the list into the font's chart, and checks both directions
// of the chart: from code to glyph and from code to Unicode value.
TEST_F(CodepageListTest, APageFromItsFileShowsInTheFontWindowCells) {
  AddPage("greek.cpg", "Greek Test", "0x41 0x391\n0x42 0x392\n0x80 0x20AC\n0xFF 0x3C9\n");
  ASSERT_EQ(LoadCodepages(), 1);
  FONT font(0);
  const std::pair<const char*, uint16_t> glyphs[] = {
      {"Alpha", 0x391}, {"Beta", 0x392}, {"Euro", 0x20AC}, {"omega", 0x3C9}, {"a", 0x61}};
  // The order of appending fixes the glyph indexes expected below: Alpha is 0, Beta 1, Euro 2,
  // omega 3 and a 4.
  for (const auto& [name, value] : glyphs) {
    auto* g = new GLYPH(1);
    g->SetName(name);
    g->AddUnicode(value);
    font.glyphs.Append(&g, 1);
  }

  // CodeTableValues steps over the header entry, so the chart can look up a value by its code
  // directly, without adding one.
  font.BuildUnicodeCodeMap(0, 255, CodeTableValues(GetCodepageTable(0, 0)));

  ASSERT_EQ(font.chart_mode, FONT::kCodepageMode);
  const struct {
    int32_t code;
    int32_t glyph;
    int32_t unicode;
  } cells[] = {
      {0x40, -1, -1}, {0x41, 0, 0x391}, {0x42, 1, 0x392}, {0x43, -1, -1},
      {0x80, 2, 0x20AC}, {0xFF, 3, 0x3C9}, {0x61, -1, -1},
      {256, 4, -1},  // U+0061 is not on the page: an extra cell
  };
  for (const auto& c : cells) {
    EXPECT_EQ(font.GlyphIndexAtCode(c.code), c.glyph) << c.code;
    EXPECT_EQ(font.ChartCodeToUnicode(c.code), c.unicode) << c.code;
  }
  EXPECT_EQ(font.last_code, 256);

  // The list is freed and reloaded (a restart of the scripting interpreter)
  // while the font stays open; its chart rebuilds from what it showed.
  FreeCodepages();
  // The page's tables left the list with FreeCodepages, so the rebuild cannot fetch them from
  // there. The same cells must come out again.
  font.RebuildCodeMap();
  for (const auto& c : cells) {
    EXPECT_EQ(font.GlyphIndexAtCode(c.code), c.glyph) << c.code;
    EXPECT_EQ(font.ChartCodeToUnicode(c.code), c.unicode) << c.code;
  }
  ASSERT_EQ(LoadCodepages(), 1);

  // The built-in tables share the layout.
  EXPECT_EQ(CodeTableValues(GetBuiltinCodepageTable(27))[0x41], 0xF041);
  // Byte 0xFF is the last value of a table. Its entry is 256, just before the terminator at 257.
  EXPECT_EQ(CodeTableValues(GetBuiltinCodepageTable(0))[0xFF], 0xFF);
  EXPECT_EQ(CodeTableValues(GetBuiltinCodepageTable(28)), nullptr);
  // Index 1 is past the only loaded page, so the lookup gives null, and CodeTableValues passes
  // null on instead of stepping over a header.
  EXPECT_EQ(CodeTableValues(GetCodepageTable(1, 0)), nullptr);
}

// The result of LoadCodepages tells whether the folder held code page files, not whether any was
// usable, so callers need GetCodepageCount to know if there are pages. It is 0 for an empty folder
// and for a missing one, and the old list is gone in each of these cases.
TEST_F(CodepageListTest, FolderWithoutUsablePages) {
  AddPage("keep.cpg", "Old page");
  ASSERT_EQ(LoadCodepages(), 1);

  // Files that are all refused still count as a folder of code pages.
  fs::remove(dir_ / "codepage" / "keep.cpg");
  WriteFile(dir_ / "codepage" / "bad.cpg", "garbage\n");
  EXPECT_EQ(LoadCodepages(), 1);
  EXPECT_EQ(GetCodepageCount(), 0);

  fs::remove(dir_ / "codepage" / "bad.cpg");
  // A Mac page is loaded first so that its index is set. Only then does the -1 below show that a
  // load finding no files resets the index as well.
  AddPage("MacOS.cpg", "MacOS Roman");
  ASSERT_EQ(LoadCodepages(), 1);
  fs::remove(dir_ / "codepage" / "MacOS.cpg");
  EXPECT_EQ(LoadCodepages(), 0);
  EXPECT_EQ(GetCodepageCount(), 0);
  EXPECT_EQ(GetMacCodepageIndex(), -1);

  fs::remove(dir_ / "codepage");
  EXPECT_EQ(LoadCodepages(), 0);
  EXPECT_EQ(GetCodepageCount(), 0);
}

// A range built without arguments has -1 at both ends. A null name becomes an empty string, and a
// long one is cut to 79 characters.
TEST(UnicodeRange, Constructors) {
  UNICODERANGE empty;
  EXPECT_STREQ(empty.name, "");
  EXPECT_EQ(empty.first, -1);
  EXPECT_EQ(empty.last, -1);

  UNICODERANGE named(0x41, 0xFFFF, "Latin");
  EXPECT_STREQ(named.name, "Latin");
  EXPECT_EQ(named.first, 0x41);
  EXPECT_EQ(named.last, 0xFFFF);

  EXPECT_STREQ(UNICODERANGE(1, 2, nullptr).name, "");
  EXPECT_EQ(std::string(UNICODERANGE(1, 2, std::string(200, 'r').c_str()).name),
            std::string(79, 'r'));
}

class UnicodeRangesTest : public fixtures::ScratchFolderTest {
 protected:
  // g_UnicodeRanges is global, so it is emptied here to keep one test's ranges out of the next.
  void TearDown() override {
    g_UnicodeRanges.RemoveAll();
    ScratchFolderTest::TearDown();
  }
};

// Each case is one line below a valid header, and a line that gives no range must not make the
// load fail.
TEST_F(UnicodeRangesTest, LinesBecomeRanges) {
  struct Case {
    const char* meaning;
    std::string line;
    std::vector<std::tuple<int, int, std::string>> expected;
  };
  // A range is kept if 0 <= first <= last <= 0xFFFF. Text that is no number counts as 0, so
  // "abc,0x7F" starts at 0, while "0x20,xyz" would end at 0, below its start, and is dropped. An
  // empty field keeps its place, as "0,,Zero" shows. Octal 0132 is 90. The wrapping case would
  // become 0 to 1 if it were cut to 32 bits.
  const std::vector<Case> cases = {
      {"plain", "0x0400,0x04FF,Cyrillic", {{0x400, 0x4FF, "Cyrillic"}}},
      {"last below first", "0x04FF,0x0400,Backwards", {}},
      {"single code point", "0x20,0x20", {{0x20, 0x20, ""}}},
      {"whole plane", "0,0xFFFF,Everything", {{0, 0xFFFF, "Everything"}}},
      {"decimal and octal", "65,0132,Capitals", {{65, 90, "Capitals"}}},
      {"blanks around numbers", " 0x30 ,\t0x39 ,Digits", {{0x30, 0x39, "Digits"}}},
      {"name kept as written", "1,2, Spaced name ", {{1, 2, " Spaced name "}}},
      {"fields after the name ignored", "1,2,Name,extra,fields", {{1, 2, "Name"}}},
      {"first not a number counts as 0", "abc,0x7F,Word", {{0, 0x7F, "Word"}}},
      {"last not a number counts as 0", "0x20,xyz,Word", {}},
      {"empty last field counts as 0", "0,,Zero", {{0, 0, "Zero"}}},
      {"one field", "0x0041", {}},
      {"empty line", "", {}},
      {"comment", "%0,0x7F,Comment", {}},
      {"first negative", "-1,5,Negative", {}},
      {"last beyond 16 bits", "0,0x10000,Beyond", {}},
      {"first beyond 16 bits", "0x10000,0x10FFFF,Supplementary", {}},
      {"beyond 64 bits", "99999999999999999999999,99999999999999999999999,Huge", {}},
      {"wraps in 32 bits", "4294967296,4294967297,Wrapped", {}},
      {"long name cut", "1,2," + std::string(100, 'L'), {{1, 2, std::string(79, 'L')}}},
  };
  for (const Case& c : cases) {
    const fs::path path = dir_ / "ranges.dat";
    WriteFile(path, "%%SERIVOX UNICODE RANGES\r\n" + c.line + "\r\n");
    ASSERT_EQ(LoadUnicodeRanges(path.c_str()), 1) << c.meaning;
    EXPECT_EQ(Ranges(), c.expected) << c.meaning;
  }
}

TEST_F(UnicodeRangesTest, WholeFilesAndRefusedHeaders) {
  const fs::path path = dir_ / "ranges.dat";
  // The header is matched as a prefix, so text after it is allowed. The 5000 commas make the
  // second line overlong: its range must still be read, and the excess must not disturb the line
  // that follows.
  WriteFile(path,
            "%%SERIVOX UNICODE RANGES version 2\n"
            "0x0000,0x007F,Basic Latin\n"
            "0x0080,0x00FF,Latin-1 Supplement," +
                std::string(5000, ',') +
                "\n"
                "0x0100,0x017F,Latin Extended-A\n");
  ASSERT_EQ(LoadUnicodeRanges(path.c_str()), 1);
  EXPECT_EQ(Ranges(),
            (std::vector<std::tuple<int, int, std::string>>{{0x0000, 0x007F, "Basic Latin"},
                                                            {0x0080, 0x00FF, "Latin-1 Supplement"},
                                                            {0x0100, 0x017F, "Latin Extended-A"}}));

  // The list holds three ranges when the first refused header is tried, so the count of 0 shows
  // that a refusal also clears old ranges.
  for (const std::string& first :
       {std::string("%%SERIVOX UNICODE RANGE"), std::string("%%serivox unicode ranges"),
        std::string("%%SERIVOX CODEPAGE: 1;Ranges"), std::string("")}) {
    WriteFile(path, first + "\n0x0000,0x007F,Basic Latin\n");
    EXPECT_EQ(LoadUnicodeRanges(path.c_str()), 0) << first;
    EXPECT_EQ(g_UnicodeRanges.count, 0) << first;
  }
  // Fills the list again, so that the missing file has something to clear.
  WriteFile(path, "%%SERIVOX UNICODE RANGES\n0x0000,0x007F,Basic Latin\n");
  ASSERT_EQ(LoadUnicodeRanges(path.c_str()), 1);
  EXPECT_EQ(LoadUnicodeRanges((dir_ / "missing.dat").c_str()), 0);
  EXPECT_EQ(g_UnicodeRanges.count, 0);
  EXPECT_EQ(LoadUnicodeRanges(nullptr), 0);
}

TEST_F(UnicodeRangesTest, GarbageIsSurvived) {
  std::mt19937 random(777);
  std::string text = "%%SERIVOX UNICODE RANGES\n";
  for (int i = 0; i < 200000; ++i)
    text += char(random() % 256);
  const fs::path path = dir_ / "noise.dat";
  WriteFile(path, text);
  ASSERT_EQ(LoadUnicodeRanges(path.c_str()), 1);
  // Random bytes may happen to form a valid line, so the test sets no number of ranges and checks
  // only the limits that any stored range must keep.
  for (const auto& [first, last, name] : Ranges()) {
    EXPECT_LE(0, first);
    EXPECT_LE(first, last);
    EXPECT_LE(last, 0xFFFF);
    EXPECT_LE(name.size(), 79u);
  }
}

TEST_F(UnicodeRangesTest, BytesInMemoryLoadAsTheirFileDoes) {
  const std::string files[] = {
      "%%SERIVOX UNICODE RANGES\r\n0x0400,0x04FF,Cyrillic\r0,,Zero\n%0,1,C\n1,2," +
          std::string(300, 'L') + "\n0x20,0x10,Back\n65,0132,Capitals",
      std::string("%%SERIVOX UNICODE RANGES\n1,2,A") + '\0' + "B\n\xFF,\x01,x\n",
      "%%SERIVOX UNICODE RANGE\n0,1,Refused\n",
      "",
  };
  for (const std::string& bytes : files) {
    SCOPED_TRACE(bytes.substr(0, 40));
    const fs::path path = dir_ / "ranges.dat";
    WriteFile(path, bytes);
    // Both loaders fill the same global list, so the result and the ranges from the file are saved
    // before the load from memory overwrites them.
    const int read = LoadUnicodeRanges(path.c_str());
    const auto ranges = Ranges();
    // A load replaces whatever the list held before.
    ASSERT_EQ(LoadUnicodeRangesFromMemory(files[0].data(), files[0].size()), 1);
    EXPECT_EQ(LoadUnicodeRangesFromMemory(bytes.data(), bytes.size()), read);
    EXPECT_EQ(Ranges(), ranges);
  }
  EXPECT_EQ(LoadUnicodeRangesFromMemory(nullptr, 0), 0);
  EXPECT_EQ(g_UnicodeRanges.count, 0);
}

TEST(BuiltinCodepages, HeadersAndTerminators) {
  // The header of each table is its bit in the 'OS/2' code-page ranges.
  const uint16_t headers[28] = {0,      1,      2,  3,      4,  5,  6,      7,     8,  29,
                                0xFFFF, 0xFFFF, 63, 0xFFFF, 60, 59, 62,     58,    57, 56,
                                55,     54,     52, 50,     49, 48, 0xFFFF, 0xFFFF};
  // Each built-in table has 258 entries: the header, 256 byte values and a closing 0 at entry 257.
  // Indexes outside 0 to 27 give null.
  for (int i = 0; i < 28; ++i) {
    const uint16_t* table = GetBuiltinCodepageTable(i);
    ASSERT_NE(table, nullptr) << i;
    EXPECT_EQ(table[0], headers[i]) << i;
    EXPECT_EQ(table[257], 0) << i;
  }
  for (int index : {-1, 28, 1000})
    EXPECT_EQ(GetBuiltinCodepageTable(index), nullptr) << index;
}

TEST(BuiltinCodepages, SelectedMappings) {
  struct Case {
    int table;
    int byte;
    uint16_t unicode;
  };
  // Table 27 maps a byte to 0xF000 plus its value, as the cases at both ends and 0x41 show. Table
  // 0 gives 0x81, 0x8E and 0x9E as themselves but turns 0x80 into 0x20AC.
  const Case cases[] = {
      {0, 0x41, 0x0041},  {0, 0x80, 0x20AC},  {0, 0x81, 0x0081}, {0, 0x8E, 0x008E},
      {0, 0x9E, 0x009E},  {9, 0xBD, 0x2126},  {9, 0xDB, 0x00A4}, {27, 0x00, 0xF000},
      {27, 0x41, 0xF041}, {27, 0xFF, 0xF0FF},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GetBuiltinCodepageTable(c.table)[c.byte + 1], c.unicode)
        << "table " << c.table << " byte " << c.byte;
}

// The data files that ship with the program.
TEST(CodepageData, ShippedFilesLoad) {
  const std::string saved = g_ProgramFolder;
  SetProgramFolder(SERIVOX_DATA_DIR);
  ASSERT_EQ(LoadCodepages(), 1);
  ASSERT_GT(GetCodepageCount(), 2);
  // The sorting puts MS Windows 1252 pages first, so the page at index 0 should have 1252 in its
  // name.
  EXPECT_NE(std::string(GetCodepageName(0)).find("1252"), std::string::npos);
  // An index of -1 would make GetCodepageName return null, so the index is asserted before the
  // name is compared.
  ASSERT_GE(GetSymbolCodepageIndex(), 0);
  EXPECT_STRCASEEQ(GetCodepageName(GetSymbolCodepageIndex()), "MS Windows Symbol");
  ASSERT_GE(GetMacCodepageIndex(), 0);
  EXPECT_STRCASEEQ(GetCodepageName(GetMacCodepageIndex()), "MacOS Roman");
  FreeCodepages();
  g_ProgramFolder = saved;

  // The two literals are joined at compile time, so SERIVOX_DATA_DIR has to be a string literal
  // that ends in a path separator.
  ASSERT_EQ(LoadUnicodeRanges(SERIVOX_DATA_DIR "data/uranges.dat"), 1);
  bool basicLatin = false;
  for (const auto& [first, last, name] : Ranges())
    if (first == 0 && last == 0x7F && name == "Basic Latin") basicLatin = true;
  EXPECT_TRUE(basicLatin);
  g_UnicodeRanges.RemoveAll();
}

}  // namespace
