// CMap files: the keyword table, codes, the reader on a real CMap from
// Debian's poppler-data and on small hand-written ones (malformed entries,
// counts larger than the file, CIDs beyond the 16-bit store).
#include "formats/cidcmap.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// This file comes from an installed package, so the test that uses it skips when it cannot be
// opened.
const char kJapanCMap[] = "/usr/share/poppler/cMap/Adobe-Japan1/90ms-RKSJ-H";

// Maps a null string to "", so EXPECT_STREQ sees null and empty as equal. Tests that must tell an
// unset entry from an empty one call IsNull instead.
const char* Text(const OWNED_STRING& s) {
  return s.Get() ? s.Get() : "";
}

// Passes the length without the terminating zero, so the reader has to find the end of the text by
// its size.
int ReadText(CIDCMAP* m, const std::string& text) {
  return m->ReadFromMemory(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

// Binary mode keeps the line ends as they are on disk. A file that cannot be opened gives an empty
// string.
std::string FileText(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

TEST(CIDCMAPKeywords, FirstLetterExactRestWithoutCase) {
  // An empty stream is enough here, because the keyword lookup is given its text as an argument.
  icidstream s(nullptr, 0);
  struct Case {
    const char* text;
    int index;
  };
  // "CMAPNAME" matches because only its first letter has to agree in case, while "cmapname" fails
  // on that letter. Whole words are compared: "end" and "endcmap" have different indexes, and the
  // prefix "endcm" has none. Index 0 is a valid result, so a miss has to be -1.
  const Case cases[] = {
      {"CMapName", icidstream::kCMapName},
      {"CMAPNAME", icidstream::kCMapName},
      {"Cmapname", icidstream::kCMapName},
      {"cmapname", -1},
      {"usecmap", icidstream::kUsecmap},
      {"Usecmap", -1},
      {"FontName", 0},
      {"GLYPH:", 54},
      {"CID:", 52},
      {"end", 31},
      {"endcmap", 21},
      {"endcm", -1},
      {"", -1},
      {nullptr, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(s.KeywordIndex(c.text), c.index) << c.text;
  // Looking up the text of each entry must lead back to the same index. An entry that equals an
  // earlier one under the loose comparison would be hidden by it and fail here.
  for (int i = 0; i < icidstream::kKeywordCount; ++i) {
    ASSERT_NE(icidstream::KeywordText(i), nullptr);
    EXPECT_EQ(s.KeywordIndex(icidstream::KeywordText(i)), i) << icidstream::KeywordText(i);
  }
  EXPECT_EQ(icidstream::KeywordText(icidstream::kKeywordCount), nullptr);
  // The plain token stream has no table.
  ipsstream plain(nullptr, 0);
  EXPECT_EQ(plain.KeywordIndex("CMapName"), -1);
}

TEST(CIDCMAPCodes, ParseCode) {
  struct Case {
    const char* digits;
    int result, high, low;
  };
  // The last two digits form the low byte and the digits before them the high byte: "123" gives 1
  // and 0x23, "5" gives 0 and 5. More than four digits, no digits, a character outside hex and
  // null all give 0.
  const Case cases[] = {
      {"20", 1, 0, 0x20},  {"8140", 1, 0x81, 0x40}, {"817e", 1, 0x81, 0x7E}, {"5", 1, 0, 5},
      {"123", 1, 1, 0x23}, {"FFFF", 1, 255, 255},   {"81400", 0, -1, -1},    {"", 0, -1, -1},
      {"8g", 0, -1, -1},   {nullptr, 0, -1, -1},
  };
  for (const Case& c : cases) {
    int high = -1, low = -1;
    EXPECT_EQ(CIDCMAP::ParseCode(c.digits, &high, &low), c.result) << c.digits;
    // The outputs are compared only after a success, so the -1 values in the failing rows are
    // fillers.
    if (!c.result) continue;
    EXPECT_EQ(high, c.high) << c.digits;
    EXPECT_EQ(low, c.low) << c.digits;
  }
}

TEST(CIDCMAPCodes, SetAndGet) {
  CIDCMAP m;
  // 0xFFFF is what an unmapped code returns, and a new record has it here before anything is set.
  EXPECT_EQ(m.GetCID(0x81, 0x40), 0xFFFF);
  EXPECT_EQ(m.uidOffset, -1);
  m.SetCID(0x81, 0x40, 7);
  EXPECT_EQ(m.GetCID(0x81, 0x40), 7);
  // The arguments are the high byte, the first and last low byte, and the CID of the first code.
  // The last code is included: 0xFD, 0xFE and 0xFF get 100, 101 and 102.
  m.SetCIDRange(0, 0xFD, 0xFF, 100);
  EXPECT_EQ(m.GetCID(0, 0xFD), 100);
  EXPECT_EQ(m.GetCID(0, 0xFF), 102);
  // A range stops before the 16-bit store would wrap; such CIDs stay unmapped.
  m.SetCIDRange(1, 0, 9, 0xFFFC);
  // Counting from 0xFFFC at low byte 0, low byte 2 gets 0xFFFE. Low byte 3 would get 0xFFFF, which
  // already means unmapped, so the range ends there.
  EXPECT_EQ(m.GetCID(1, 2), 0xFFFE);
  EXPECT_EQ(m.GetCID(1, 3), 0xFFFF);
  // Cut to 16 bits, 70000 would turn into 4464, a wrong but plausible CID. The entry has to stay
  // unmapped instead.
  m.SetCID(2, 0, 70000);
  m.SetCID(2, 1, -1);
  EXPECT_EQ(m.GetCID(2, 0), 0xFFFF);
  EXPECT_EQ(m.GetCID(2, 1), 0xFFFF);
  // Indices outside the table change and find nothing.
  m.SetCID(256, 0, 5);
  m.SetCID(0, -1, 5);
  // The first low byte is greater than the last, so this range is empty.
  m.SetCIDRange(3, 5, 4, 1);
  EXPECT_EQ(m.GetCID(256, 0), 0xFFFF);
  EXPECT_EQ(m.GetCID(-1, 0), 0xFFFF);
  EXPECT_EQ(m.GetCID(3, 4), 0xFFFF);
}

TEST(CIDCMAPRead, JapaneseCMapFromPopplerData) {
  if (!std::ifstream(kJapanCMap)) GTEST_SKIP() << "poppler-data is not installed";
  CIDCMAP m;
  ASSERT_EQ(m.Read(kJapanCMap), 1);
  EXPECT_STREQ(Text(m.fileName), kJapanCMap);
  EXPECT_STREQ(Text(m.name), "90ms-RKSJ-H");
  EXPECT_STREQ(Text(m.registry), "Adobe");
  EXPECT_STREQ(Text(m.ordering), "Japan1");
  EXPECT_EQ(m.supplement, 2);
  EXPECT_DOUBLE_EQ(m.version, 11.006);
  EXPECT_EQ(m.uidOffset, 950);
  ASSERT_EQ(m.xuidCount, 3);
  EXPECT_EQ(m.xuid[0], 1);
  EXPECT_EQ(m.xuid[1], 10);
  EXPECT_EQ(m.xuid[2], 25343);
  EXPECT_EQ(m.wmode, 0);
  EXPECT_TRUE(m.useCMap.IsNull());
  ASSERT_EQ(m.notdefRanges.Count(), 1);
  const CIDNOTDEFRANGE& r = m.notdefRanges.data()[0];
  EXPECT_EQ(r.firstHigh, 0);
  EXPECT_EQ(r.lastHigh, 0);
  EXPECT_EQ(r.firstLow, 0);
  EXPECT_EQ(r.lastLow, 0x1F);
  EXPECT_EQ(r.cid, 231);
  EXPECT_EQ(m.GetCID(0x81, 0x40), 633);
  EXPECT_EQ(m.GetCID(0x81, 0x41), 634);
  // The range starts with 633 at 0x40, and 0x7E lies 62 codes further: 633 + 62 = 695.
  EXPECT_EQ(m.GetCID(0x81, 0x7E), 695);
  EXPECT_EQ(m.GetCID(0, 0x20), 231);
  // Code 0x7E does not continue the run that starts with 231 at 0x20, which would give 231 + 94 =
  // 325.
  EXPECT_EQ(m.GetCID(0, 0x7E), 631);
  EXPECT_EQ(m.GetCID(0x81, 0x7F), 0xFFFF);  // outside the code space

  // Without its header comment the same text is no CMap.
  const std::string text = FileText(kJapanCMap);
  const size_t line = text.find('\n');
  ASSERT_NE(line, std::string::npos);
  CIDCMAP headless;
  EXPECT_EQ(ReadText(&headless, text.substr(line + 1)), 0);
  // A five-digit code ends the reading, keeping what came before it.
  std::string five = text;
  const size_t code = five.find("<8140> <817e>");
  ASSERT_NE(code, std::string::npos);
  // Only the first code of the pair, six characters with its brackets, is replaced. Code 0x20 is
  // mapped earlier in the text and survives, while the range with the bad code stores nothing.
  five.replace(code, 6, "<81400>");
  CIDCMAP fives;
  EXPECT_EQ(ReadText(&fives, five), 0);
  EXPECT_EQ(fives.GetCID(0, 0x20), 231);
  EXPECT_EQ(fives.GetCID(0x81, 0x40), 0xFFFF);
}

TEST(CIDCMAPRead, HandWrittenCMaps) {
  const std::string header =
      "%!PS-Adobe-3.0 Resource-CMap\n%%BeginResource: CMap (Test)\n"
      "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n";
  struct Case {
    const char* name;
    std::string text;
    int result;
    std::vector<std::pair<int, int>> cids;  // code, CID (0xFFFF: unmapped)
  };
  // A result of 0 does not undo entries already stored, so several failing rows still expect CIDs.
  // A missing endcmap is accepted when the text ends between blocks, but not inside an announced
  // block. The huge count must stop at the end of the text instead of running through all its
  // rounds. CIDs 65535 and 70000 leave their codes unmapped without making the read fail.
  const Case cases[] = {
      {"one-byte and two-byte codes",
       header + "2 begincidchar <20> 1 <8140> 2 endcidchar endcmap",
       1,
       {{0x20, 1}, {0x8140, 2}, {0x21, 0xFFFF}}},
      {"range",
       header + "1 begincidrange <8140> <817e> 633 endcidrange endcmap",
       1,
       {{0x8140, 633}, {0x8141, 634}, {0x817E, 695}, {0x817F, 0xFFFF}}},
      {"range over two high bytes",
       header + "1 begincidrange <8140> <827e> 633 endcidrange",
       0,
       {{0x8140, 0xFFFF}}},
      {"ends after blocks without endcmap",
       header + "1 begincidchar <41> 34 endcidchar\n1 begincidchar <42> 35 endcidchar\n",
       1,
       {{0x41, 34}, {0x42, 35}}},
      {"fewer entries than announced",
       header + "3 begincidchar <41> 34 <42> 35 endcidchar",
       0,
       {{0x41, 34}, {0x42, 35}}},
      {"count far beyond the file", header + "2147483647 begincidchar <41> 34", 0, {{0x41, 34}}},
      {"no count before a block",
       header + "/x begincidchar <41> 34 endcidchar",
       0,
       {{0x41, 0xFFFF}}},
      {"zero and negative counts read no entries",
       header + "0 begincidchar -5 begincidrange 1 begincidchar <41> 3 endcidchar",
       1,
       {{0x41, 3}}},
      {"CID missing", header + "1 begincidchar <41> <42>", 0, {}},
      {"real CID", header + "1 begincidchar <41> 3.5", 0, {}},
      {"CID beyond the 16-bit store stays unmapped",
       header + "2 begincidchar <41> 65535 <42> 70000 endcidchar",
       1,
       {{0x41, 0xFFFF}, {0x42, 0xFFFF}}},
      {"text after endcmap is not read",
       header + "endcmap 1 begincidchar <41> 34",
       1,
       {{0x41, 0xFFFF}}},
      {"number that does not convert is no end",
       header + "1 begincidchar <41> 34 - ",
       0,
       {{0x41, 34}}},
      {"cut inside a string", header + "/Registry (Ado", 0, {}},
      {"first token not a comment", "x\n" + header + "1 begincidchar <41> 34", 0, {}},
      {"empty", "", 0, {}},
      {"header only", "%!ps-adobe-3.0 resource-cmap", 1, {}},
      {"other PostScript", "%!PS-Adobe-3.0 EPSF-3.0\n1 begincidchar <41> 34", 0, {}},
  };
  for (const Case& c : cases) {
    CIDCMAP m;
    EXPECT_EQ(ReadText(&m, c.text), c.result) << c.name;
    // Rows with an empty list check the result alone.
    for (const auto& [code, cid] : c.cids) {
      // Splits the code into table indexes: 0x8140 gives 0x81 and 0x40, while the one-byte code
      // 0x41 gives high byte 0.
      EXPECT_EQ(m.GetCID(code >> 8, code & 0xFF), cid) << c.name << " code " << code;
    }
  }
}

TEST(CIDCMAPRead, HeaderSearchEndsAfter200Tokens) {
  // The opening comment is token 1 and the 198 words bring the count to 199, so the CMap header
  // appended to this text is token 200. One more word in "later" pushes it to 201.
  std::string late = "%first\n";
  for (int i = 0; i < 198; ++i)
    late += "w ";
  const std::string later = late + "w ";
  const std::string header = "%!PS-Adobe-3.0 Resource-CMap\n1 begincidchar <41> 34";
  CIDCMAP m;
  EXPECT_EQ(ReadText(&m, late + header), 1);  // the 200th token
  EXPECT_EQ(m.GetCID(0, 0x41), 34);
  CIDCMAP n;
  EXPECT_EQ(ReadText(&n, later + header), 0);  // the 201st
}

TEST(CIDCMAPRead, DictionaryEntries) {
  struct Case {
    const char* name;
    std::string body;
  };
  const std::string header = "%!PS-Adobe-3.0 Resource-CMap\n";
  // Each body follows a valid header, so the 0 comes from the entry itself: an operand of the
  // wrong type, or an array that never closes.
  const Case failing[] = {
      {"registry without a string", "/Registry /Adobe def"},
      {"name without a name", "/CMapName (Test) def"},
      {"supplement not an integer", "/Supplement 2.5 def"},
      {"XUID without an array", "/XUID 5 def"},
      {"XUID not closed", "/XUID [1 2 3"},
      {"usecmap without a name", "(Other) usecmap"},
  };
  for (const Case& c : failing) {
    CIDCMAP m;
    EXPECT_EQ(ReadText(&m, header + c.body), 0) << c.name;
  }

  CIDCMAP m;
  std::string xuid = "/XUID [";
  // Writes 25 values to go past the limit. The read still succeeds, and the count stops at
  // kMaxXUID.
  for (int i = 1; i <= 25; ++i)
    xuid += std::to_string(i) + " ";
  ASSERT_EQ(ReadText(&m, header +
                             "/CIDSystemInfo 3 dict dup begin /Registry (Adobe) def\n"
                             "/Ordering (Test) def /Supplement 4 def end def\n"
                             "/CMapName /Test-H def /CMapVersion 1.5 def /UIDOffset 12 def\n"
                             "/WMode 1 def /Base-H usecmap " +
                             xuid +
                             "] def\n"
                             "2 beginnotdefchar <20> 1 <8140> 2 endnotdefchar\n"
                             "1 beginnotdefrange <8140> <82ff> 3 endnotdefrange\nendcmap"),
            1);
  EXPECT_STREQ(Text(m.registry), "Adobe");
  EXPECT_STREQ(Text(m.ordering), "Test");
  EXPECT_EQ(m.supplement, 4);
  EXPECT_STREQ(Text(m.name), "Test-H");
  EXPECT_DOUBLE_EQ(m.version, 1.5);
  EXPECT_EQ(m.uidOffset, 12);
  EXPECT_EQ(m.wmode, 1);
  EXPECT_STREQ(Text(m.useCMap), "Base-H");
  ASSERT_EQ(m.xuidCount, CIDCMAP::kMaxXUID);
  EXPECT_EQ(m.xuid[19], 20);
  // Two single codes and one range share this list. A single code is stored as a range whose first
  // and last code are equal. Unlike a CID range, a notdef range may span several high bytes, here
  // 0x81 to 0x82.
  ASSERT_EQ(m.notdefRanges.Count(), 3);
  const CIDNOTDEFRANGE* r = m.notdefRanges.data();
  EXPECT_EQ(r[0].firstHigh, 0);
  EXPECT_EQ(r[0].firstLow, 0x20);
  EXPECT_EQ(r[0].lastLow, 0x20);
  EXPECT_EQ(r[0].cid, 1);
  EXPECT_EQ(r[1].firstHigh, 0x81);
  EXPECT_EQ(r[1].lastHigh, 0x81);
  EXPECT_EQ(r[2].firstHigh, 0x81);
  EXPECT_EQ(r[2].firstLow, 0x40);
  EXPECT_EQ(r[2].lastHigh, 0x82);
  EXPECT_EQ(r[2].lastLow, 0xFF);
  EXPECT_EQ(r[2].cid, 3);

  // A second read starts from a new record; Clear frees what it owns.
  ASSERT_EQ(ReadText(&m, header + "1 begincidchar <41> 34"), 1);
  EXPECT_TRUE(m.name.IsNull());
  EXPECT_EQ(m.xuidCount, 0);
  EXPECT_EQ(m.notdefRanges.Count(), 0);
  EXPECT_EQ(m.uidOffset, -1);
  m.Clear();
  EXPECT_TRUE(m.name.IsNull());
  // Clear releases the strings but leaves the code table, so the mapping from the last read can
  // still be looked up.
  EXPECT_EQ(m.GetCID(0, 0x41), 34);
}

TEST(CIDCMAPRead, MissingFile) {
  CIDCMAP m;
  EXPECT_EQ(m.Read("/nonexistent/serivox/Test-H"), 0);
  // The path is recorded even though the file could not be opened.
  EXPECT_STREQ(Text(m.fileName), "/nonexistent/serivox/Test-H");
  EXPECT_EQ(m.Read(nullptr), 0);
}

}  // namespace
