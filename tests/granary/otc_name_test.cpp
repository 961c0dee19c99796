// The name module, observed through the table it fills and writes: the
// records it keeps and replaces, the default names it completes, the
// standard strings, the UTF-16 form of Windows strings, the shared storage
// and its limits, and reuse for the next font.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "granary/otc_builders.h"
#include "granary/otc_context.h"
#include "support/numeric_locale.h"
#include "support/otc_host.h"
#include "support/otc_name_table.h"

namespace {

using Lines = std::vector<std::string>;
using otctest::NameTable;

// A record's key is platform, encoding, language and name ID. The expected lists below spell it in
// that order in decimal, so Windows language 0x409 reads 1033 and 0x407 reads 1031.
constexpr uint16_t kWin = 3, kMac = 1;
// Expected under ID 7 on a platform that was given no trademark. It is compared whole, so a change
// of wording in the name module has to be made here too.
constexpr const char* kTrademark =
    "Please refer to the Copyright section for the font trademark attribution notices.";

// A context with the font values the standard strings read.
struct NameFont {
  otctest::Host host;
  OTC_CONTEXT* context;
  NameFont() {
    context = host.Open();
    otcSetFontName(context, "Serivox-Bold");
    std::strcpy(context->version_string, "001.000");
    context->vendor = "SRVX";
    context->created.tm_year = 2026 - 1900;
    context->font_revision = 0x18000;  // 1.5
  }
  void Add(uint16_t platform, uint16_t encoding, uint16_t language, uint16_t id,
           const std::string& text) {
    nameAdd(context, platform, encoding, language, id, text.c_str());
  }
  // Encoding 1 with language 0x409 is the Windows default key, the one table.Windows() and
  // table.WindowsText() look up. Other languages go through Add and are read with table.Find().
  void Win(uint16_t id, const std::string& text) { Add(kWin, 1, 0x409, id, text); }
  void Mac(uint16_t id, const std::string& text) { Add(kMac, 0, 0, id, text); }
  NameTable Fill() {
    NameTable table = otctest::FillAndReadNames(host);
    EXPECT_TRUE(table.ok);
    return table;
  }
  // 0 or the thrown code of a fill.
  int FillCode() {
    // A fatal message leaves the module by throwing its int code; the catch turns it into a value
    // that can be compared with kFatalCode. No table is written here, since the fill alone decides
    // whether one is possible.
    try {
      host.CaptureOutput();
      nameFill(context);
    } catch (int code) {
      return code;
    }
    return 0;
  }
};

// The full name, ID 4, is not among these, so the expected lists show it on the Mac side and would
// also show a Windows one if the fill made it.
bool IsStandard(uint16_t id) {
  return id == 0 || id == 3 || id == 5 || id == 6 || id == 7;
}

// The records other than the standard strings, in table order.
Lines NamedRecords(const NameTable& table) {
  Lines lines;
  for (const otctest::NameRecord& r : table.records) {
    if (IsStandard(r.id)) continue;
    lines.push_back(std::to_string(r.platform) + " " + std::to_string(r.encoding) + " " +
                    std::to_string(r.language) + " " + std::to_string(r.id) + " " + r.Text());
  }
  return lines;
}

// Which default keys carry the standard strings: "win", "mac" or both.
std::string StandardPlatforms(const NameTable& table) {
  std::string s;
  if (table.Windows(6)) s += "win";
  if (table.Mac(6)) s += s.empty() ? "mac" : " mac";
  return s;
}

// Windows ID 2 follows from the style, even over a given name. Mac family and subfamily come from
// the Windows preferred names where those exist, else from the plain ones, and Mac ID 4 joins the
// two with a blank but leaves out Regular: Foo and Bold give Foo Bold, Foo and Regular give Foo.
TEST(NameDefaults, FamilySubfamilyAndFullNames) {
  struct Record {
    uint16_t platform, encoding, language, id;
    const char* text;
  };
  struct Case {
    const char* meaning;
    uint16_t style;
    std::vector<Record> given;
    Lines expected;
    std::string standard;
  };
  // The preferred-name case step by step: the family is Foo Bold, the preferred names are Foo and
  // Bold, the style is bold. Windows ID 2 becomes Bold and the Mac side gets Foo, Bold and Foo
  // Bold. ID 17 goes because it equals ID 2; ID 16 stays because Foo differs from Foo Bold. A Mac
  // ID 18 likewise goes when it equals Mac ID 4, as Foo Serif does, while Foo Text beside Foo
  // stays.
  const std::vector<Case> cases = {
      {"only a Mac compatible full name: Windows and Mac names from it",
       0,
       {{1, 0, 0, 18, "Foo Serif"}},
       {"1 0 0 1 Foo Serif", "1 0 0 2 Regular", "1 0 0 4 Foo Serif", "3 1 1033 1 Foo Serif",
        "3 1 1033 2 Regular"},
       "win mac"},
      {"only Mac names without a compatible full name: still no Windows record",
       0,
       {{1, 0, 0, 1, "Foo"}, {1, 0, 0, 2, "Bold"}},
       {"1 0 0 1 Foo", "1 0 0 2 Bold", "1 0 0 4 Foo Bold"},
       ""},
      {"Bold Italic family in two languages: the style names both, replacing a given one",
       kOtcBold | kOtcItalic,
       {{3, 1, 0x409, 1, "Foo"}, {3, 1, 0x409, 2, "Heavy"}, {3, 1, 0x407, 1, "Fuh"}},
       {"1 0 0 1 Foo", "1 0 0 2 Bold Italic", "1 0 0 4 Foo Bold Italic", "3 1 1031 1 Fuh",
        "3 1 1031 2 Bold Italic", "3 1 1033 1 Foo", "3 1 1033 2 Bold Italic"},
       "win mac"},
      {"Mac names from the Windows preferred family and subfamily",
       kOtcBold,
       {{3, 1, 0x409, 1, "Foo Bold"}, {3, 1, 0x409, 16, "Foo"}, {3, 1, 0x409, 17, "Bold"}},
       // The preferred subfamily equals the subfamily the style gave, and goes.
       {"1 0 0 1 Foo", "1 0 0 2 Bold", "1 0 0 4 Foo Bold", "3 1 1033 1 Foo Bold", "3 1 1033 2 Bold",
        "3 1 1033 16 Foo"},
       "win mac"},
      {"a preferred family equal to the family goes, and so does a preferred subfamily",
       kOtcItalic,
       {{3, 1, 0x409, 1, "Foo"}, {3, 1, 0x409, 16, "Foo"}, {3, 1, 0x409, 17, "Italic"}},
       {"1 0 0 1 Foo", "1 0 0 2 Italic", "1 0 0 4 Foo Italic", "3 1 1033 1 Foo",
        "3 1 1033 2 Italic"},
       "win mac"},
      {"a missing Windows family is taken from the preferred family, which then goes",
       0,
       {{3, 1, 0x407, 1, "Fuh"}, {3, 1, 0x409, 16, "Foo"}},
       {"1 0 0 1 Foo", "1 0 0 2 Regular", "1 0 0 4 Foo", "3 1 1031 1 Fuh", "3 1 1031 2 Regular",
        "3 1 1033 1 Foo", "3 1 1033 2 Regular"},
       "win mac"},
      {"a Windows family that is not ASCII gives no Mac names",
       0,
       {{3, 1, 0x409, 1, "Caf\xC3\xA9"}},
       {"3 1 1033 1 Caf\xC3\xA9", "3 1 1033 2 Regular"},
       "win"},
      {"a Mac compatible full name in another language gives its family there",
       0,
       {{3, 1, 0x409, 1, "Foo"}, {1, 0, 11, 18, "Fuu"}},
       {"1 0 0 1 Foo", "1 0 0 2 Regular", "1 0 0 4 Foo", "1 0 11 1 Fuu", "1 0 11 2 Regular",
        "1 0 11 4 Fuu", "3 1 1033 1 Foo", "3 1 1033 2 Regular"},
       "win mac"},
      {"a Mac compatible full name unlike the full name stays",
       0,
       {{3, 1, 0x409, 1, "Foo"},
        {1, 0, 0, 1, "Foo"},
        {1, 0, 0, 2, "Regular"},
        {1, 0, 0, 18, "Foo Text"}},
       {"1 0 0 1 Foo", "1 0 0 2 Regular", "1 0 0 4 Foo", "1 0 0 18 Foo Text", "3 1 1033 1 Foo",
        "3 1 1033 2 Regular"},
       "win mac"},
      {"given Mac names are kept and complete the full name",
       kOtcBold,
       {{3, 1, 0x409, 1, "Foo"}, {1, 0, 0, 1, "Mac Foo"}, {1, 0, 0, 2, "Black"}},
       {"1 0 0 1 Mac Foo", "1 0 0 2 Black", "1 0 0 4 Mac Foo Black", "3 1 1033 1 Foo",
        "3 1 1033 2 Bold"},
       "win mac"},
      {"a Mac subfamily without a Mac family: no Mac family is made",
       0,
       {{3, 1, 0x409, 1, "Foo"}, {1, 0, 0, 2, "Black"}},
       {"1 0 0 2 Black", "3 1 1033 1 Foo", "3 1 1033 2 Regular"},
       "win mac"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meaning);
    NameFont font;
    font.context->style = c.style;
    for (const Record& r : c.given)
      font.Add(r.platform, r.encoding, r.language, r.id, r.text);
    const NameTable table = font.Fill();
    EXPECT_EQ(NamedRecords(table), c.expected);
    EXPECT_EQ(StandardPlatforms(table), c.standard);
    EXPECT_EQ(font.host.errors, Lines{});
  }
}

// A family that the default steps copy from record to record while the
// string pool grows under the copy.
TEST(NameDefaults, LongNamesCopiedWithinThePool) {
  NameFont font;
  // The joined Mac full name needs 5000 + 1 + 3000 = 8001 bytes. A source pointer into the pool,
  // taken before an append moves the pool, would be left dangling, and a text cut by a fixed
  // buffer would fail the comparison.
  const std::string family(5000, 'F');
  const std::string subfamily(3000, 'S');
  font.Win(16, family);
  font.Win(17, subfamily);
  const NameTable table = font.Fill();
  EXPECT_EQ(table.WindowsText(1), family);
  EXPECT_EQ(table.MacText(1), family);
  EXPECT_EQ(table.MacText(2), subfamily);
  EXPECT_EQ(table.MacText(4), family + " " + subfamily);  // whole, no cut
  EXPECT_EQ(table.Windows(16), nullptr);                  // equal to the family it gave
  EXPECT_EQ(table.WindowsText(17), subfamily);
}

TEST(NameDefaults, MacFamilyWithoutSubfamilyIsFatal) {
  NameFont font;
  font.Win(1, "Foo");
  // A Mac family in language 11 with no subfamily beside it. The style completes Windows
  // subfamilies, and an ID 18 in that language would bring its own Regular, but a bare Mac family
  // gets no such help and the fill stops.
  font.Add(kMac, 0, 11, 1, "Fuu");
  EXPECT_EQ(font.FillCode(), otctest::kFatalCode);
  EXPECT_EQ(font.host.LastError(), "<Serivox-Bold> no Mac subfamily name specified");
}

TEST(NameStandardStrings, AddedOrLeft) {
  struct Record {
    uint16_t platform, encoding, language, id;
    const char* text;
  };
  struct Case {
    const char* meaning;
    std::vector<Record> given;
    // Texts of IDs 0, 3, 5, 6 and 7 under the Windows and the Mac default
    // keys ("<none>": not there).
    Lines windows, mac;
  };
  const std::string copyright = "Copyright 2026. All rights reserved.";
  // In the order of IDs 0, 3, 5, 6 and 7. The unique name joins revision, vendor and font name;
  // the version joins the revision, the context's version string and the Core version. A new Core
  // version changes this line and the revision cases further down.
  const Lines win = {copyright, "1.500;SRVX;Serivox-Bold", "OTF 1.500;PS 001.000;Core 1.0.29",
                     "Serivox-Bold", kTrademark};
  const Lines none = {"<none>", "<none>", "<none>", "<none>", "<none>"};
  const std::vector<Case> cases = {
      // A family that is not ASCII gives no Mac names.
      {"Windows records only", {{3, 1, 0x409, 1, "Caf\xC3\xA9"}}, win, none},
      {"an ASCII Windows family makes Mac names, and so Mac strings",
       {{3, 1, 0x409, 1, "Foo"}},
       win,
       win},
      {"with a Mac record, both platforms",
       {{3, 1, 0x409, 1, "Foo"}, {1, 0, 0, 256, "menu"}},
       win,
       win},
      {"a copyright in another language keeps its platform from a default one",
       {{3, 1, 0x409, 1, "Foo"}, {3, 1, 0x407, 0, "(c) Fuh"}, {1, 0, 0, 256, "m"}},
       {"<none>", win[1], win[2], win[3], win[4]},
       win},
      {"a trademark in another Mac encoding keeps the Mac one",
       {{3, 1, 0x409, 1, "Foo"}, {1, 1, 0, 7, "TM"}},
       win,
       {copyright, win[1], win[2], win[3], "<none>"}},
      {"given unique, version and PostScript names are replaced, copyright kept",
       {{3, 1, 0x409, 1, "Foo"},
        {3, 1, 0x409, 0, "Mine"},
        {3, 1, 0x409, 3, "id"},
        {3, 1, 0x409, 5, "v9"},
        {3, 1, 0x409, 6, "Other"}},
       {"Mine", win[1], win[2], win[3], win[4]},
       win},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meaning);
    NameFont font;
    for (const Record& r : c.given)
      font.Add(r.platform, r.encoding, r.language, r.id, r.text);
    const NameTable table = font.Fill();
    Lines windows, mac;
    for (uint16_t id : {0, 3, 5, 6, 7}) {
      windows.push_back(table.WindowsText(id));
      mac.push_back(table.MacText(id));
    }
    EXPECT_EQ(windows, c.windows);
    EXPECT_EQ(mac, c.mac);
  }
}

TEST(NameStandardStrings, CopyrightSourcesInOrder) {
  NameFont probe;
  int32_t length = 0;
  const std::string space(otcCffString(probe.context, 1, &length));
  const std::string exclam(otcCffString(probe.context, 2, &length));
  ASSERT_EQ(space, "space");
  ASSERT_EQ(exclam, "exclam");
  struct Case {
    const char* meaning;
    uint16_t copyright_sid, notice_sid;
    const char* holder;
    std::string expected;
  };
  // The first source present wins even when later ones are set: in the first row a Notice and a
  // holder are there and must not appear. A SID of 0xFFFF means the font has no such string.
  const Case cases[] = {
      {"the font's Copyright first", 1, 2, "Holder", space},
      {"then its Notice", 0xFFFF, 2, "Holder", exclam},
      {"then the default with the holder", 0xFFFF, 0xFFFF, "Serivox Foundry",
       "Copyright 2026 Serivox Foundry. All rights reserved."},
      {"no holder: left out with its blank", 0xFFFF, 0xFFFF, nullptr,
       "Copyright 2026. All rights reserved."},
      {"an empty holder is none", 0xFFFF, 0xFFFF, "", "Copyright 2026. All rights reserved."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meaning);
    NameFont font;
    font.context->copyright_sid = c.copyright_sid;
    font.context->notice_sid = c.notice_sid;
    font.context->copyright_holder = c.holder;
    font.Win(1, "Foo");
    font.Mac(1, "Foo");
    font.Mac(2, "Regular");
    const NameTable table = font.Fill();
    EXPECT_EQ(table.WindowsText(0), c.expected);
    EXPECT_EQ(table.MacText(0), c.expected);
  }
}

TEST(NameStandardStrings, RevisionAndClientVersion) {
  struct Case {
    const char* meaning;
    int32_t revision;
    const char* client;
    const char* unique;
    const char* version;
  };
  // 0x1001A is 65562 / 65536 = 1.000397, which by itself would print as 1.000; with 0.0005 added
  // it is 1.000897 and prints as 1.001. The client version forms a fourth part, and both null and
  // empty leave it out together with its semicolon.
  const Case cases[] = {
      {"revision 1.5", 0x18000, nullptr, "1.500;SRVX;Serivox-Bold",
       "OTF 1.500;PS 001.000;Core 1.0.29"},
      {"a client version is appended", 0x10000, "Serivox 7", "1.000;SRVX;Serivox-Bold",
       "OTF 1.000;PS 001.000;Core 1.0.29;Serivox 7"},
      // 1.000397 plus 0.0005 passes 1.0005: the revision rounds up.
      {"half a thousandth added before printing", 0x1001A, nullptr, "1.001;SRVX;Serivox-Bold",
       "OTF 1.001;PS 001.000;Core 1.0.29"},
      {"a large revision", 0x7FFF0000, "", "32767.000;SRVX;Serivox-Bold",
       "OTF 32767.000;PS 001.000;Core 1.0.29"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meaning);
    NameFont font;
    font.context->font_revision = c.revision;
    font.context->client_version = c.client;
    font.Win(1, "Foo");
    const NameTable table = font.Fill();
    EXPECT_EQ(table.WindowsText(3), c.unique);
    EXPECT_EQ(table.WindowsText(5), c.version);
  }
}

TEST(NameStandardStrings, VendorTakesFourCharactersAtMost) {
  // A host may hand over the four characters of its own record, with no
  // terminator after them.
  struct {
    // Read on past its four characters, the vendor would spell ABCDXYZ. The terminator in the
    // second array makes such a read show up as a wrong unique name instead of running on through
    // memory.
    char vendor[4] = {'A', 'B', 'C', 'D'};
    char after[4] = {'X', 'Y', 'Z', '\0'};
  } record;
  NameFont font;
  font.context->vendor = record.vendor;
  font.Win(1, "Foo");
  EXPECT_EQ(font.Fill().WindowsText(3), "1.500;ABCD;Serivox-Bold");
}

TEST(NameStandardStrings, RevisionIgnoresADecimalCommaLocale) {
  // Under a decimal-comma locale the C library's printf functions write 1,500. The locale has to
  // be in force during the fill, where the revision is formatted, so it is set up before anything
  // else.
  testsupport::DecimalCommaLocale locale;
  if (!locale.active()) GTEST_SKIP() << "no de_DE.UTF-8 locale could be made";
  NameFont font;
  font.Win(1, "Foo");
  const NameTable table = font.Fill();
  locale.Restore();
  EXPECT_EQ(table.WindowsText(3), "1.500;SRVX;Serivox-Bold");
  EXPECT_EQ(table.WindowsText(5), "OTF 1.500;PS 001.000;Core 1.0.29");
}

TEST(NameStrings, WindowsStringsInUtf16MacStringsAsBytes) {
  struct Case {
    const char* meaning;
    std::string text;
    std::vector<uint16_t> units;
  };
  // U+1F600 less 0x10000 is 0xF600: the upper ten bits 0x3D give 0xD83D, the lower ten 0x200 give
  // 0xDE00. Bytes that form no valid sequence are not dropped. The first becomes a Latin-1 unit
  // and decoding starts again at the next byte, so E2 28 C3 A9 gives E2, 28 and then a whole E9.
  const std::vector<Case> cases = {
      {"ASCII", "Ab", {0x0041, 0x0062}},
      {"e acute", "\xC3\xA9", {0x00E9}},
      {"euro sign", "\xE2\x82\xAC", {0x20AC}},
      {"a character beyond the BMP as a surrogate pair", "\xF0\x9F\x98\x80", {0xD83D, 0xDE00}},
      {"the last character", "\xF4\x8F\xBF\xBF", {0xDBFF, 0xDFFF}},
      {"a stray continuation byte is Latin-1",
       "\xA9 2026",
       {0x00A9, 0x0020, 0x0032, 0x0030, 0x0032, 0x0036}},
      {"an encoded surrogate is three Latin-1 characters",
       "\xED\xA0\x80",
       {0x00ED, 0x00A0, 0x0080}},
      {"a lead byte cut by the end", "A\xC3", {0x0041, 0x00C3}},
      {"a three-byte sequence cut by the end", "\xE2\x82", {0x00E2, 0x0082}},
      {"a four-byte sequence cut by the end", "\xF0\x9F\x98", {0x00F0, 0x009F, 0x0098}},
      {"a lead byte before ASCII",
       "\xC3"
       "A",
       {0x00C3, 0x0041}},
      {"an overlong two-byte form", "\xC0\xAF", {0x00C0, 0x00AF}},
      {"an overlong three-byte form", "\xE0\x80\x80", {0x00E0, 0x0080, 0x0080}},
      {"an overlong four-byte form", "\xF0\x80\x80\x80", {0x00F0, 0x0080, 0x0080, 0x0080}},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", {0x00F4, 0x0090, 0x0080, 0x0080}},
      {"no sequence starts with 0xF8", "\xF8\x80", {0x00F8, 0x0080}},
      {"a valid character after an invalid one", "\xE2\x28\xC3\xA9", {0x00E2, 0x0028, 0x00E9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meaning);
    NameFont font;
    font.Win(256, c.text);
    font.Mac(256, c.text);
    const NameTable table = font.Fill();
    ASSERT_NE(table.Windows(256), nullptr);
    EXPECT_EQ(table.Windows(256)->Units(), c.units);
    EXPECT_EQ(table.Windows(256)->length, 2 * c.units.size());
    ASSERT_NE(table.Mac(256), nullptr);
    // Mac text is stored untouched, even where its bytes are not valid UTF-8.
    EXPECT_EQ(table.Mac(256)->bytes, std::vector<uint8_t>(c.text.begin(), c.text.end()));
  }
}

TEST(NameStrings, UnicodePlatformStringsInUtf16) {
  // The host's escapes arrive as UTF-8 for platform 0 too; the table holds
  // UTF-16 there, as on Windows.
  NameFont font;
  font.Add(0, 3, 0, 256, "ab\xC3\xA9\xF0\x9F\x98\x80");
  const NameTable table = font.Fill();
  const otctest::NameRecord* r = table.Find(0, 3, 0, 256);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->Units(), (std::vector<uint16_t>{0x0061, 0x0062, 0x00E9, 0xD83D, 0xDE00}));
}

TEST(NameTable, HeaderRecordsInKeyOrderAndSharedStrings) {
  NameFont font;
  font.Add(kWin, 1, 0x407, 300, "Shared");
  font.Add(kWin, 1, 0x409, 300, "Shared");
  font.Add(kMac, 0, 0, 300, "Shared");
  font.Add(kWin, 1, 0x409, 301, "Once");
  font.Add(kWin, 1, 0x409, 301, "Replaced");
  font.Add(kWin, 1, 0x409, 302, "");
  font.Add(kWin, 1, 0x409, 303, "");
  font.Win(1, "Foo");
  const NameTable table = font.Fill();
  EXPECT_EQ(table.format, 0);
  EXPECT_EQ(table.count, table.records.size());
  // A six-byte header and twelve bytes per record, with the string storage following at once.
  EXPECT_EQ(table.string_offset, 6 + 12 * table.count);
  // Sorted by platform, encoding, language and ID, each key once.
  for (size_t i = 1; i < table.records.size(); ++i) {
    const auto& a = table.records[i - 1];
    const auto& b = table.records[i];
    EXPECT_LT(std::make_tuple(a.platform, a.encoding, a.language, a.id),
              std::make_tuple(b.platform, b.encoding, b.language, b.id));
  }
  const auto* german = table.Find(kWin, 1, 0x407, 300);
  const auto* english = table.Windows(300);
  const auto* mac = table.Mac(300);
  ASSERT_TRUE(german && english && mac);
  EXPECT_EQ(german->offset, english->offset);
  EXPECT_NE(mac->offset, english->offset);  // bytes differ
  EXPECT_EQ(mac->Text(), "Shared");
  EXPECT_EQ(table.WindowsText(301), "Replaced");
  EXPECT_EQ(table.CountOf(301), 1u);
  EXPECT_EQ(table.Windows(302)->length, 0);
  // The storage holds each distinct string once and nothing replaced.
  std::set<std::vector<uint8_t>> distinct;
  size_t bytes = 0;
  for (const auto& r : table.records)
    if (distinct.insert(r.bytes).second) bytes += r.bytes.size();
  EXPECT_EQ(table.storage, bytes);
  const std::vector<uint8_t>& out = font.host.output;
  // The replaced text in UTF-16, high byte first. The whole output is searched, because a leftover
  // would belong to no record and reading the records could not show it.
  const uint8_t once[] = {0, 'O', 0, 'n', 0, 'c', 0, 'e'};
  EXPECT_EQ(std::search(out.begin(), out.end(), once, once + sizeof once), out.end());
}

TEST(NameRecords, UserIdsAndMissingDefaults) {
  NameFont font;
  OTC_CONTEXT* c = font.context;
  // The result is a set of bits: 1 for no record under the Windows default key, 2 for none under
  // the Mac one, so 3 means both are lacking.
  EXPECT_EQ(nameMissing(c, 256), 3);
  EXPECT_EQ(nameAddUser(c, "First"), 256);
  // Reserving uses up the ID without making a record, so the next user name gets 258 while 257
  // still counts as missing.
  EXPECT_EQ(nameReserveId(c), 257);
  EXPECT_EQ(nameAddUser(c, "Third"), 258);
  EXPECT_EQ(nameMissing(c, 256), 0);
  EXPECT_EQ(nameMissing(c, 257), 3);
  font.Add(kWin, 1, 0x407, 257, "other language");
  font.Add(kMac, 0, 11, 257, "other language");
  EXPECT_EQ(nameMissing(c, 257), 3);
  font.Win(257, "w");
  EXPECT_EQ(nameMissing(c, 257), 2);
  font.Mac(259, "m");
  EXPECT_EQ(nameMissing(c, 259), 1);
  font.Win(1, "Foo");
  const NameTable table = font.Fill();
  EXPECT_EQ(table.WindowsText(256), "First");
  EXPECT_EQ(table.MacText(256), "First");
  EXPECT_EQ(table.WindowsText(258), "Third");
  EXPECT_EQ(table.MacText(258), "Third");
}

TEST(NameLimits, TableTooLarge) {
  struct Case {
    const char* meaning;
    void (*add)(NameFont& font);
    bool fatal;
  };
  // Lengths and offsets are 16-bit fields, and the converted size counts: 0x6000 euro signs take
  // 0x12000 bytes in UTF-8 but 0xC000 in UTF-16 and fit, while 0x8000 letters become 0x10000 bytes
  // and do not. Two strings of 40000 bytes pass the limit together unless they are equal and
  // shared. A Mac-only table can use all of 0xFFFF because it gets no standard strings.
  const Case cases[] = {
      {"one Windows string of 0xF000 bytes",
       [](NameFont& f) { f.Win(256, std::string(0x7800, 'a')); }, false},
      {"more than 0xFFFF UTF-8 bytes that convert to fewer",
       [](NameFont& f) {
         std::string text;
         for (int i = 0; i < 0x6000; ++i)
           text += "\xE2\x82\xAC";
         f.Win(256, text);
       },
       false},
      {"one Windows string of 0x10000 bytes",
       [](NameFont& f) { f.Win(256, std::string(0x8000, 'a')); }, true},
      {"one Windows string of 0x10000 bytes of surrogate pairs",
       [](NameFont& f) {
         std::string text;
         for (int i = 0; i < 0x4000; ++i)
           text += "\xF0\x9F\x98\x80";
         f.Win(256, text);
       },
       true},
      {"a Mac-only table of exactly 0xFFFF bytes",
       [](NameFont& f) { f.Mac(256, std::string(0xFFFF, 'a')); }, false},
      {"a Mac string of 0x10000 bytes", [](NameFont& f) { f.Mac(256, std::string(0x10000, 'a')); },
       true},
      {"two distinct strings past 0xFFFF bytes together",
       [](NameFont& f) {
         f.Mac(256, std::string(40000, 'a'));
         f.Mac(257, std::string(40000, 'b'));
       },
       true},
      {"the same two strings shared within the limit",
       [](NameFont& f) {
         f.Mac(256, std::string(40000, 'a'));
         f.Mac(257, std::string(40000, 'a'));
       },
       false},
      {"5460 records: the string offset still fits",
       [](NameFont& f) {
         for (int i = 0; i < 5460; ++i)
           f.Mac(uint16_t(256 + i), "");
       },
       false},
      {"5461 records: the string offset would pass 0xFFFF",
       [](NameFont& f) {
         // 6 + 12 * 5460 = 65526 still fits 16 bits; one record more gives 65538. The strings are
         // empty, so the offset alone is at stake.
         for (int i = 0; i < 5461; ++i)
           f.Mac(uint16_t(256 + i), "");
       },
       true},
      {"tens of thousands of records",
       [](NameFont& f) {
         // 70000 different keys from 7 encodings, 100 languages and 100 IDs. A 16-bit count would
         // wrap to 4464, whose string offset 53574 looks valid, so the limit has to be tested on
         // the full count.
         for (int i = 0; i < 70000; ++i)
           f.Add(kMac, uint16_t(i % 7), uint16_t(i / 7 % 100), uint16_t(256 + i / 700), "x");
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meaning);
    NameFont font;
    c.add(font);
    EXPECT_EQ(font.FillCode(), c.fatal ? otctest::kFatalCode : 0);
    EXPECT_EQ(font.host.LastError(), c.fatal ? "<Serivox-Bold> name table too large" : "");
  }
}

TEST(NameRecords, ManyReplacementsAndSharedStringsStayFast) {
  NameFont font;
  // 200 000 adds over 5 000 keys, the last text of each shared with others.
  for (int round = 0; round < 40; ++round)
    for (int i = 0; i < 5000; ++i)
      font.Add(kWin, 1, uint16_t(0x400 + i % 50), uint16_t(256 + i / 50),
               "n" + std::to_string((i + round) % 100));
  const NameTable table = font.Fill();
  // The keys are 50 languages by 100 IDs, so ID 256 has one record per language. The first key
  // gets (0 + 39) % 100 in the last round and must read n39.
  EXPECT_EQ(table.CountOf(256), 50u);
  EXPECT_EQ(table.Find(kWin, 1, 0x400, 256)->Text(), "n39");
  // The hundred texts n0 to n99 are 290 characters, 580 bytes in UTF-16. The rest of the 2000
  // leaves room for the standard strings but not for unshared copies.
  EXPECT_LT(table.storage, 2000u);
}

TEST(NameModule, ReuseGivesTheSameTableAndFreeLeavesNothing) {
  NameFont font;
  OTC_CONTEXT* c = font.context;
  // The user name must get ID 256 in each round, which shows that reuse also starts the ID counter
  // over.
  const auto build = [&] {
    font.Win(1, "Foo");
    font.Win(16, "Foo Family");
    font.Mac(18, "Foo Compatible");
    EXPECT_EQ(nameAddUser(c, "Swash"), 256);
    font.Fill();
    return font.host.output;
  };
  const std::vector<uint8_t> first = build();
  nameReuse(c);
  EXPECT_EQ(nameMissing(c, 256), 3);
  EXPECT_EQ(build(), first);

  // Reuse and free are harmless on a module never filled or never made.
  nameReuse(c);
  nameReuse(c);
  // Freeing clears the pointer in the context, and with it null a second free and a reuse do
  // nothing. The module has to be made again before names can be added.
  nameFree(c);
  EXPECT_EQ(c->name, nullptr);
  nameFree(c);
  nameReuse(c);
  nameNew(c);
  EXPECT_EQ(build(), first);
  font.host.Free();
  EXPECT_EQ(font.host.live_blocks, 0);
}

TEST(NameModule, FatalFillThenReuseServesTheNextFont) {
  NameFont font;
  OTC_CONTEXT* c = font.context;
  font.Mac(256, std::string(0x10000, 'a'));
  ASSERT_EQ(font.FillCode(), otctest::kFatalCode);
  // The fatal fill threw with the oversized record still in the module. Reusing the context has to
  // drop that record, or the next fill would fail on the same string.
  otcReuse(c);
  font.Win(1, "Foo");
  const NameTable table = font.Fill();
  EXPECT_EQ(table.Mac(256), nullptr);
  EXPECT_EQ(table.WindowsText(1), "Foo");
  font.host.Free();
  EXPECT_EQ(font.host.live_blocks, 0);
}

}  // namespace

// fontTools decodes the written table into the same records and texts.
TEST(NameClients, FontToolsDecodesTheTable) {
  const std::string python = "/usr/bin/python3";
  if (std::system((python + " -c 'import fontTools.ttLib' 2>/dev/null").c_str()) != 0)
    GTEST_SKIP() << "fontTools is not installed";
  NameFont font;
  font.context->style = kOtcBold;
  font.Win(1, "Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80");
  font.Win(16, "Serivox");
  font.Mac(18, "Serivox Compatible");
  // The literal is split because a hex escape takes all the hex digits that follow: joined, the e
  // would be read as part of the escape for 9F. This record and the next have equal text, so
  // fontTools also reads shared storage.
  font.Add(kWin, 1, 0x407, 300,
           "Gr\xC3\xB6\xC3\x9F"
           "e");
  font.Add(kWin, 1, 0x409, 300,
           "Gr\xC3\xB6\xC3\x9F"
           "e");
  const NameTable table = font.Fill();
  ASSERT_TRUE(table.ok);

  const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("serivox-name-" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(dir);
  const std::filesystem::path bin = dir / "name.bin";
  const std::filesystem::path out = dir / "records.txt";
  {
    std::ofstream file(bin, std::ios::binary);
    file.write(reinterpret_cast<const char*>(font.host.output.data()),
               std::streamsize(font.host.output.size()));
  }
  // Texts are printed as hex, so blanks and characters outside ASCII can neither break the line
  // format nor depend on the encoding of Python's output. Windows strings are sent as UTF-8 and
  // the others as stored bytes, to match what Text() returns for each.
  const std::string script =
      "import sys\n"
      "from fontTools.ttLib.tables._n_a_m_e import table__n_a_m_e\n"
      "t = table__n_a_m_e()\n"
      "t.decompile(open(sys.argv[1], 'rb').read(), None)\n"
      "for n in t.names:\n"
      "  text = n.toUnicode().encode('utf-8').hex() if n.platformID == 3 else n.toBytes().hex()\n"
      "  print(n.platformID, n.platEncID, n.langID, n.nameID, text)\n";
  const std::filesystem::path py = dir / "names.py";
  std::ofstream(py) << script;
  const std::string command =
      python + " '" + py.string() + "' '" + bin.string() + "' > '" + out.string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  Lines decoded;
  {
    std::ifstream file(out);
    for (std::string line; std::getline(file, line);)
      decoded.push_back(line);
  }
  std::filesystem::remove_all(dir);

  const auto hex = [](const std::string& s) {
    static const char digits[] = "0123456789abcdef";
    std::string h;
    // Unsigned, since a byte from 0x80 up in a signed char would give a negative index.
    for (unsigned char ch : s) {
      h += digits[ch >> 4];
      h += digits[ch & 15];
    }
    return h;
  };
  Lines expected;
  for (const otctest::NameRecord& r : table.records)
    expected.push_back(std::to_string(r.platform) + " " + std::to_string(r.encoding) + " " +
                       std::to_string(r.language) + " " + std::to_string(r.id) + " " +
                       hex(r.Text()));
  EXPECT_EQ(decoded, expected);
  // Both lists were derived from the written table; this check ties them to the text that was put
  // in.
  EXPECT_EQ(table.WindowsText(1), "Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80");
}
