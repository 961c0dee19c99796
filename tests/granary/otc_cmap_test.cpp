#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "formats/cff_strings.h"
#include "granary/otc_builders.h"
#include "granary/otc_context.h"
#include "granary/otc_unicode_data.h"
#include "support/catch_fatal.h"
#include "support/otc_host.h"
#include "support/t1_decode.h"

namespace {

using otctest::Host;
using otctest::kFatalCode;
using testsupport::Catch;
using Words = std::vector<uint16_t>;

Words ToWords(const std::vector<uint8_t>& bytes, size_t from = 0) {
  Words words;
  for (size_t i = from; i + 1 < bytes.size(); i += 2)
    words.push_back(uint16_t(bytes[i] << 8 | bytes[i + 1]));
  return words;
}

Words Concat(std::initializer_list<Words> parts) {
  Words all;
  for (const Words& part : parts)
    all.insert(all.end(), part.begin(), part.end());
  return all;
}

// fontTools' reading of a whole cmap table: one line per record,
// "platform encoding format: code:glyph ..." in ascending code order; empty
// when fontTools cannot be run.
std::string FontToolsReading(const std::vector<uint8_t>& table) {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() /
      ("serivox-cmap-" + std::to_string(std::random_device{}()) + ".bin");
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(table.data()), std::streamsize(table.size()));
  const t1test::ToolRun run = t1test::RunTool(
      "/usr/bin/python3 -c \"from fontTools.ttLib.tables._c_m_a_p import table__c_m_a_p\n"
      "class Font:\n"
      "    lazy = False\n"
      "    def getGlyphNameMany(self, ids): return [str(i) for i in ids]\n"
      "t = table__c_m_a_p()\n"
      "t.decompile(open('" +
      path.string() +
      "', 'rb').read(), Font())\n"
      "for s in t.tables:\n"
      "    print(s.platformID, s.platEncID, str(s.format) + ':',\n"
      "          ' '.join('%x:%s' % (c, g) for c, g in sorted(s.cmap.items())))\" 2>&1");
  std::filesystem::remove(path);
  return run.status == 0 ? run.output : std::string();
}

struct Mapping {
  uint16_t code;
  uint16_t glyph;
  int size;
};

class CmapTest : public ::testing::Test {
 protected:
  void TearDown() override {
    host.Free();
    EXPECT_EQ(host.live_blocks, 0);
  }

  OTC_CONTEXT* Open(const std::vector<std::string>& names) {
    context = host.Open(names);
    blocks_after_open = host.live_blocks;
    return context;
  }

  OTC_GLYPH& Glyph(uint16_t gid) { return otcArrayAt<OTC_GLYPH>(&context->glyphs, gid); }

  std::vector<uint16_t> Values(uint16_t gid) {
    std::vector<uint16_t> values;
    if (Glyph(gid).unicode != 0xFFFF) values.push_back(Glyph(gid).unicode);
    for (const OTC_UNICODE_NODE* node = Glyph(gid).unicodes; node; node = node->next)
      values.push_back(node->value);
    return values;
  }

  // One subtable of the given mappings; returns the thrown code or 0.
  int Subtable(uint16_t platform, uint16_t script, const std::vector<Mapping>& mappings,
               const std::vector<Mapping>& codespaces = {}) {
    return Catch([&] {
      cmapBegin(context, platform, script, 0);
      for (const Mapping& m : mappings)
        cmapAddMapping(context, m.code, m.glyph, m.size);
      for (const Mapping& r : codespaces)
        cmapAddCodespace(context, r.code, r.glyph, r.size);
      cmapEnd(context);
    });
  }

  // The whole table as written.
  std::vector<uint8_t> Table() {
    host.CaptureOutput();
    EXPECT_EQ(cmapFill(context), 1);
    cmapWrite(context);
    return host.output;
  }

  // The table's only record (platform 1): its encoding, the subtable's
  // language and its mappings, read from format 0 or 6.
  struct MacSubtable {
    uint16_t encoding = 0xFFFF, language = 0xFFFF, format = 0xFFFF;
    std::map<uint16_t, uint16_t> map;
  };
  MacSubtable ReadMac() {
    MacSubtable mac;
    const std::vector<uint8_t> table = Table();
    const Words header = ToWords(table);
    if (header.size() < 6 || header[1] != 1 || header[2] != 1) return mac;
    mac.encoding = header[3];
    const Words sub = ToWords(table, 12);
    mac.format = sub[0];
    mac.language = sub[2];
    if (sub[0] == 6) {
      for (uint16_t i = 0; i < sub[4]; ++i)
        if (sub[5 + i] != 0) mac.map[uint16_t(sub[3] + i)] = sub[5 + i];
    } else if (sub[0] == 0) {
      for (int code = 0; code < 256; ++code)
        if (table[18 + code] != 0) mac.map[uint16_t(code)] = table[18 + code];
    }
    return mac;
  }

  // The words of the table's only subtable (one platform-1 record).
  Words OnlySubtable() {
    const std::vector<uint8_t> table = Table();
    const Words header = ToWords(table);
    EXPECT_EQ(header[1], 1);   // one record
    EXPECT_EQ(header[5], 12);  // at 4 + 8
    return ToWords(table, 12);
  }

  Host host;
  OTC_CONTEXT* context = nullptr;
  long blocks_after_open = 0;
};

// ---------------------------------------------------------------------------
// Subtable formats

// Runs of 1 then 2 codes without a gap form one array segment; the following
// run of 4 is a delta segment of its own; a gap in the codes always ends a
// segment, however short its runs.
TEST_F(CmapTest, Format4Segments) {
  Open({".notdef"});
  ASSERT_EQ(Subtable(3, 1,
                     {{0x41, 1, 2},
                      {0x42, 5, 2},
                      {0x43, 6, 2},
                      {0x44, 10, 2},
                      {0x45, 11, 2},
                      {0x46, 12, 2},
                      {0x47, 13, 2},
                      {0x50, 20, 2},
                      {0x52, 30, 2}}),
            0);
  cmapShare(context, 1, 0);  // a platform-1 record so the table fills
  const std::vector<uint8_t> table = Table();
  const Words expected = {
      0,
      2,  // version, records
      1,
      0,
      0,
      20,  // (1, 0) shares the subtable at 4 + 2 x 8
      3,
      1,
      0,
      20,  // (3, 1)
      4,
      62,
      0,  // format, length 16 + 8 x 5 + 2 x 3, language
      10,
      8,
      2,
      2,  // 2 x segments, search range, entry selector, range shift
      0x43,
      0x47,
      0x50,
      0x52,
      0xFFFF,  // end codes
      0,       // pad
      0x41,
      0x44,
      0x50,
      0x52,
      0xFFFF,  // start codes
      0,
      uint16_t(10 - 0x44),
      uint16_t(20 - 0x50),
      uint16_t(30 - 0x52),
      1,  // deltas
      10,
      0,
      0,
      0,
      0,  // range offsets: from the first one's field to entry 0
      1,
      5,
      6,  // glyph index array
  };
  EXPECT_EQ(ToWords(table), expected);
  EXPECT_EQ(FontToolsReading(table),
            "1 0 4: 41:1 42:5 43:6 44:10 45:11 46:12 47:13 50:20 52:30\n"
            "3 1 4: 41:1 42:5 43:6 44:10 45:11 46:12 47:13 50:20 52:30\n");
}

// A mapping of 100 consecutive codes costs 210 bytes as format 6, less than
// the 262 of format 0; from 126 codes on format 0 is as small or smaller.
TEST_F(CmapTest, MacFormatsSixAndZeroBySpan) {
  Open({".notdef", "A"});
  std::vector<Mapping> hundred;
  for (uint16_t i = 0; i < 100; ++i)
    hundred.push_back({uint16_t(0x20 + i), uint16_t(1 + i), 1});
  ASSERT_EQ(Subtable(1, 0, hundred), 0);
  Words expected = {6, 210, 0, 0x20, 100};
  for (uint16_t i = 0; i < 100; ++i)
    expected.push_back(uint16_t(1 + i));
  EXPECT_EQ(OnlySubtable(), expected);

  cmapReuse(context);
  std::vector<Mapping> span;  // codes 0x20 and 0x9D: 126 codes, two mapped
  span.push_back({0x20, 7, 1});
  span.push_back({0x9D, 200, 1});
  ASSERT_EQ(Subtable(1, 0, span), 0);
  host.CaptureOutput();
  cmapFill(context);
  cmapWrite(context);
  const std::vector<uint8_t>& table = host.output;
  ASSERT_EQ(table.size(), 12u + 262u);
  EXPECT_EQ(ToWords(std::vector<uint8_t>(table.begin() + 12, table.begin() + 18)),
            (Words{0, 262, 0}));
  std::vector<uint8_t> glyphs(256, 0);
  glyphs[0x20] = 7;
  glyphs[0x9D] = 200;
  EXPECT_EQ(std::vector<uint8_t>(table.begin() + 18, table.end()), glyphs);
}

// A glyph index of 256 or more keeps a short mapping out of format 0; on a
// platform other than 1 and 4 format 4 is weighed as well.
TEST_F(CmapTest, FormatChoiceByPlatform) {
  Open({".notdef"});
  struct Case {
    uint16_t platform;
    std::vector<Mapping> mappings;
    uint16_t format;
  };
  std::vector<Mapping> wide = {{0x20, 1, 1}, {0xF0, 2, 1}};  // 6: 10 + 2 x 209
  std::vector<Mapping> large_glyph = wide;
  large_glyph[1].glyph = 300;
  const Case cases[] = {
      {1, wide, 0},            // both others at least 262
      {1, large_glyph, 6},     // format 0 cannot hold glyph 300
      {0, large_glyph, 4},     // 4: 16 + 8 x 3 beats 6
      {0, wide, 4},            // format 0 only when formats 4 and 6 both take 262 or more
      {4, {{0x20, 1, 1}}, 0},  // platform 4 takes format 0 whenever it can
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "platform " << c.platform << " format " << c.format);
    cmapReuse(context);
    ASSERT_EQ(Subtable(c.platform, 0, c.mappings), 0);
    if (c.platform != 1) {
      cmapBegin(context, 1, 0, 0);
      cmapAddMapping(context, 0x41, 1, 1);
      cmapEnd(context);
    }
    const std::vector<uint8_t> table = Table();
    const Words words = ToWords(table);
    // The first record in sorted order is the one under test unless it is
    // the helper record on platform 1.
    const size_t record = c.platform == 4 ? 1 : 0;
    const uint32_t offset = uint32_t(words[2 + 4 * record + 2]) << 16 | words[2 + 4 * record + 3];
    EXPECT_EQ(ToWords(table, offset)[0], c.format);
  }
}

TEST_F(CmapTest, Format2MixedBytesWithSharedArrayAndEmptySubHeader) {
  Open({".notdef"});
  ASSERT_EQ(
      Subtable(1, 1,
               {{0x41, 3, 1}, {0x8140, 5, 2}, {0x8142, 7, 2}, {0x8340, 11, 2}, {0x8342, 13, 2}},
               {{0x8140, 0x83FC, 2}}),
      0);
  EXPECT_TRUE(host.errors.empty());
  EXPECT_FALSE(host.HasMessage("mixed-byte"));  // platform 1 says nothing
  Words keys(256, 0);
  keys[0x81] = 8;
  keys[0x82] = 24;  // in the codespace, no codes: the empty sub-header
  keys[0x83] = 16;
  Words single(256, 0);
  single[0x41] = 3;
  const Words expected = Concat({
      {2, 1068, 0},  // format, 518 + 8 x 4 + 2 x (256 + 3), language
      keys,
      {0, 256, 0, 26},     // single-byte codes: from 524 to the array at 550
      {0x40, 3, 4, 530},   // lead 81: delta 5 - 1, from 532 to 1062
      {0x40, 3, 10, 522},  // lead 83: the same entries, shared: from 540 to 1062
      {0, 0, 0, 0},        // empty
      single,
      {1, 0, 3},  // glyph - delta, 0 for the unmapped 8141
  });
  const std::vector<uint8_t> table = Table();
  EXPECT_EQ(ToWords(table, 12), expected);
  EXPECT_EQ(FontToolsReading(table), "1 1 2: 41:3 8140:5 8142:7 8340:11 8342:13\n");
}

TEST_F(CmapTest, SubtableMessages) {
  Open({".notdef", "a", "b"});
  struct Case {
    uint16_t platform;
    std::vector<Mapping> mappings;
    std::vector<Mapping> codespaces;
    int code;
    std::string message;
  };
  const Case cases[] = {
      {1,
       {{0x100, 1, 1}},
       {},
       kFatalCode,
       "3: cmap{plat=1,script=7,lang=0}: code <100> is not single-byte"},
      {1,
       {{0x41, 1, 1}},
       {{0x20, 0x100, 1}},
       kFatalCode,
       "3: cmap{plat=1,script=7,lang=0}: codespace range <20> <100> is not single-byte"},
      {3, {}, {}, 0, "1: cmap{plat=3,script=7,lang=0}: empty encoding"},
      {3,
       {{0x41, 1, 1}, {0x4142, 2, 2}},
       {},
       0,
       "1: cmap{plat=3,script=7,lang=0}: platform 3 cmap is mixed-byte"},
      {3,
       {{0x41, 1, 1}},
       {},
       0,
       "1: cmap{plat=3,script=7,lang=0}: single-byte codes in MS platform"},
      {4, {{0x100, 1, 2}}, {}, 0, "0: cmap{plat=4,script=7,lang=0}: format 6 custom cmap created"},
      {1,
       {{0x41, 1, 1}, {0x41, 2, 1}},
       {},
       kFatalCode,
       "3: cmap{plat=1,script=7,lang=0}: multiple glyphs a b mapped to code <41>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    host.messages.clear();
    cmapReuse(context);
    EXPECT_EQ(Subtable(c.platform, 7, c.mappings, c.codespaces), c.code);
    ASSERT_FALSE(host.messages.empty());
    EXPECT_EQ(host.messages.back(), c.message);
  }
}

// An empty Macintosh subtable still maps code 0; an empty one elsewhere is
// not made, and nothing shares it.
TEST_F(CmapTest, EmptyEncodingOnPlatformOneMapsCodeZero) {
  Open({".notdef"});
  ASSERT_EQ(Subtable(1, 0, {}), 0);
  EXPECT_EQ(OnlySubtable(), (Words{6, 12, 0, 0, 1, 0}));

  cmapReuse(context);
  ASSERT_EQ(Subtable(3, 1, {}), 0);  // no subtable: nothing to share
  cmapShare(context, 0, 3);
  EXPECT_EQ(Catch([&] { cmapFill(context); }), kFatalCode);
  EXPECT_EQ(host.LastError(), "no cmap table specified");
}

TEST_F(CmapTest, FillNeedsAMacRecordAndSortsRecords) {
  Open({".notdef", "A"});
  ASSERT_EQ(Subtable(3, 1, {{0x41, 1, 2}}), 0);
  cmapShare(context, 0, 3);
  EXPECT_EQ(Catch([&] { cmapFill(context); }), kFatalCode);
  EXPECT_EQ(host.LastError(), "no Mac cmap specified");

  ASSERT_EQ(Subtable(1, 0, {{0x41, 1, 1}}), 0);
  const std::vector<uint8_t> table = Table();
  const Words format4 = {4, 32, 0, 4, 4, 1, 0, 0x41, 0xFFFF, 0, 0x41, 0xFFFF, uint16_t(1 - 0x41),
                         1, 0,  0};
  const Words format6 = {6, 12, 0, 0x41, 1, 1};
  const Words expected = Concat({
      {0, 3},
      {0, 3, 0, 40},  // shares (3, 1)'s subtable
      {1, 0, 0, 28},  // 4 + 8 x 3
      {3, 1, 0, 40},  // 28 + 12
      format6,
      format4,
  });
  EXPECT_EQ(ToWords(table), expected);
}

// ---------------------------------------------------------------------------
// Unicode values

TEST_F(CmapTest, UniNamesOverrideTheGlyphList) {
  Open({".notdef", "A", "uni0041", "B", "uniD800", "uniFFFE", "uni0042ab", "uni0043", "uniD83DDE00",
        "uniD83D0041"});
  otcAssignUnicode(context);
  EXPECT_TRUE(Values(1).empty());
  EXPECT_EQ(Glyph(1).flags, 8);
  EXPECT_EQ(Values(2), (std::vector<uint16_t>{0x41}));
  EXPECT_EQ(Glyph(2).flags, 1);
  EXPECT_EQ(Values(3), (std::vector<uint16_t>{0x42}));
  EXPECT_EQ(Values(7), (std::vector<uint16_t>{0x43}));
  EXPECT_TRUE(host.HasMessage(
      "1: glyph <A> not encoded in Unicode cmap: overridden by uni<CODE> glyph(s)"));
  EXPECT_TRUE(host.HasMessage("1: unpermitted Unicode value in glyph name <uniD800>"));
  EXPECT_TRUE(host.HasMessage("1: unpermitted Unicode value in glyph name <uniFFFE>"));
  EXPECT_TRUE(
      host.HasMessage("1: Unicode surrogate encoding not yet supported; glyph name <uniD83DDE00>"));
  EXPECT_TRUE(host.HasMessage("1: invalid Unicode surrogate pair in glyph name <uniD83D0041>"));
  // The glyphs without a value wait for Private Use codes, by name.
  EXPECT_EQ(Values(6), (std::vector<uint16_t>{0xE000}));  // uni0042ab
  EXPECT_EQ(Values(4), (std::vector<uint16_t>{0xE001}));  // uniD800
  EXPECT_EQ(Values(9), (std::vector<uint16_t>{0xE002}));  // uniD83D0041
  EXPECT_EQ(Values(8), (std::vector<uint16_t>{0xE003}));  // uniD83DDE00
  EXPECT_EQ(Values(5), (std::vector<uint16_t>{0xE004}));  // uniFFFE
  EXPECT_EQ(Glyph(4).flags, 2);
  EXPECT_TRUE(Values(0).empty());  // the first glyph is left alone
}

TEST_F(CmapTest, SecondValuesFromAListOfTheTestsOwn) {
  const OTC_NAMED_VALUE list[] = {
      {"Delta", 0x2206},  {"Delta%", 0x0394}, {"Omega", 0x2126},
      {"Omega%", 0x03A9}, {"bar", 0x007C},    {"foo%", 0x0100},
  };
  Open({".notdef", "Delta", "Omega", "uni2126", "bar", "uni007C", "foo%"});
  otcAssignUnicodeWithList(context, list, 6);
  EXPECT_EQ(Values(1), (std::vector<uint16_t>{0x2206, 0x0394}));
  EXPECT_EQ(Glyph(1).flags, 4);
  EXPECT_EQ(Values(2), (std::vector<uint16_t>{0x03A9}));  // its first value is uni2126's
  EXPECT_TRUE(Values(4).empty());
  EXPECT_EQ(Glyph(4).flags, 8);
  EXPECT_EQ(Values(6), (std::vector<uint16_t>{0xE000}));  // a name ending in % is no entry
}

TEST_F(CmapTest, UniNameInPrivateUseLowersTheLimit) {
  std::vector<std::string> names = {".notdef", "uniE010"};
  for (int i = 0; i < 17; ++i)
    names.push_back("g" + std::string(i < 10 ? "0" : "") + std::to_string(i));
  Open(names);
  otcAssignUnicode(context);
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(Values(uint16_t(2 + i)), (std::vector<uint16_t>{uint16_t(0xE000 + i)})) << i;
  EXPECT_TRUE(Values(18).empty());
  EXPECT_EQ(Glyph(18).flags, 8);
  EXPECT_TRUE(host.HasMessage(
      "1: glyph <g16> not encoded in Unicode cmap: no space left in End User subarea"));
}

TEST_F(CmapTest, DerivedMetricsModeGivesNoPrivateUseCodes) {
  Open({".notdef", "uniE010", "zz"});
  context->style |= kOtcDerivedMetrics;
  otcAssignUnicode(context);
  EXPECT_EQ(Values(1), (std::vector<uint16_t>{0xE010}));
  EXPECT_TRUE(Values(2).empty());
  EXPECT_EQ(Glyph(2).flags, 2);
}

TEST_F(CmapTest, HostUnicodeMap) {
  Open({".notdef", "x", "y"});
  auto* map = static_cast<uint16_t*>(otcAllocate(context, 65536 * sizeof(uint16_t)));
  std::fill(map, map + 65536, uint16_t(0xFFFF));
  map[0x41] = 1;
  map[0x391] = 1;
  map[0xFFFF] = 2;  // no character
  context->unicode_map = map;
  otcAssignUnicode(context);
  EXPECT_EQ(Values(1), (std::vector<uint16_t>{0x41, 0x391}));
  EXPECT_EQ(Glyph(1).flags & 1, 1);
  EXPECT_TRUE(Values(2).empty());  // names play no part

  map[0x42] = 3;
  EXPECT_EQ(Catch([&] { otcAssignUnicode(context); }), kFatalCode);
  EXPECT_EQ(host.LastError(), "Glyph index <3> in Unicode table is out of range");
}

TEST_F(CmapTest, DingbatsFont) {
  Open({".notdef", "space", "a1", "a100", "A"});
  otcSetFontName(context, "ZapfDingbats");
  otcAssignUnicode(context);
  EXPECT_EQ(Values(1), (std::vector<uint16_t>{0x0020, 0x00A0}));
  EXPECT_EQ(Glyph(1).flags & 4, 4);
  EXPECT_EQ(Values(2), (std::vector<uint16_t>{0x2701}));
  EXPECT_EQ(Values(3), (std::vector<uint16_t>{0x275E}));
  EXPECT_TRUE(Values(4).empty());  // no glyph list, no Private Use codes
}

TEST_F(CmapTest, GeneratedDataCounts) {
  EXPECT_EQ(kOtcGlyphListCount, 586);
  EXPECT_EQ(kOtcDingbatsCount, 202);
  EXPECT_EQ(kOtcMacMappingCount, 15);
  int mapped = 0;
  for (const uint16_t* mapping : kOtcMacMappings)
    mapped += mapping != nullptr;
  EXPECT_EQ(mapped, kOtcMacMappedCount);
  EXPECT_EQ(mapped, 12);
  for (int i = 12; i < 15; ++i)
    EXPECT_EQ(kOtcMacMappings[i], nullptr);  // Devanagari, Gujarati, Gurmukhi
  // Sorted byte-wise, as the look-up's binary search needs.
  for (int i = 1; i < kOtcGlyphListCount; ++i)
    EXPECT_LT(std::strcmp(kOtcGlyphList[i - 1].name, kOtcGlyphList[i].name), 0);
  for (int i = 1; i < kOtcDingbatsCount; ++i)
    EXPECT_LT(std::strcmp(kOtcDingbats[i - 1].name, kOtcDingbats[i].name), 0);
  const uint16_t* roman = kOtcMacMappings[0];
  EXPECT_EQ(roman[0], 0xFFFF);
  EXPECT_EQ(roman[31], 0xFFFF);
  EXPECT_EQ(roman[127], 0xFFFF);
  EXPECT_EQ(roman[0x20], 0x0020);
  EXPECT_EQ(roman[0x80], 0x00C4);
  EXPECT_EQ(roman[0xDB], 0x20AC);
}

// ---------------------------------------------------------------------------
// The 8-bit encoding and the Macintosh subtable

// Standard encoding: the Mac OS Roman codes of the glyphs' values, with tab
// and carriage return shown as the space unless the encoding maps them.
TEST_F(CmapTest, MacSubtableOfTheStandardEncoding) {
  Open({".notdef", "space", "A", "Adieresis"});
  otcApplyEncodings(context, nullptr, nullptr);
  Words expected = {6, 250, 0, 9, 120};  // codes 9 to 0x80
  expected.resize(5 + 120, 0);
  expected[5 + 0] = 1;         // 9: space
  expected[5 + 4] = 1;         // 13: space
  expected[5 + 0x20 - 9] = 1;  // space
  expected[5 + 0x41 - 9] = 2;  // A
  expected[5 + 0x80 - 9] = 3;  // Adieresis
  EXPECT_EQ(OnlySubtable(), expected);
}

TEST_F(CmapTest, MacSubtableOfTheExpertEncoding) {
  Open({".notdef", "space", "dollaroldstyle", "exclamsmall", "A"});
  context->encoding_selector = 1;
  otcApplyEncodings(context, nullptr, nullptr);
  const MacSubtable mac = ReadMac();
  EXPECT_EQ(mac.map,
            (std::map<uint16_t, uint16_t>{{9, 1}, {13, 1}, {0x20, 1}, {0x21, 3}, {0x24, 2}}));
  EXPECT_EQ(mac.encoding, 0);
  EXPECT_EQ(mac.language, 0);
}

// A custom encoding takes the first covered code-page row with a Macintosh
// script; Greek is passed over while the font has U+2118, and rows whose
// mapping is unknown are passed over too, leaving the 8-bit encoding.
TEST_F(CmapTest, MacSubtableOfACustomEncoding) {
  struct Case {
    std::vector<std::string> glyphs;
    uint16_t encoding, language;
    std::map<uint16_t, uint16_t> map;
  };
  const Case cases[] = {
      {{".notdef", "upsilondieresis", "Gamma"}, 0, 15, {{0xA1, 2}, {0xFC, 1}}},
      {{".notdef", "upsilondieresis", "Gamma", "weierstrass"}, 0, 0, {}},
      {{".notdef", "Idotaccent", "upsilondieresis", "weierstrass"}, 0, 18, {{0xDC, 1}}},
      {{".notdef", "uni0E01"}, 21, 0, {{0xA1, 1}}},  // Thai, from Perl's mapping
      {{".notdef", "uni0915"}, 0, 0, {}},            // Devanagari: no mapping known
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.glyphs.back());
    host.Free();
    Open(c.glyphs);
    context->encoding_selector = 2;
    host.messages.clear();
    otcApplyEncodings(context, nullptr, nullptr);
    const MacSubtable mac = ReadMac();
    EXPECT_EQ(mac.encoding, c.encoding);
    EXPECT_EQ(mac.language, c.language);
    EXPECT_EQ(mac.map, c.map);
    // The 8-bit encoding of these fonts is empty.
    EXPECT_EQ(host.HasMessage("empty encoding"), c.map.empty());
  }
}

// A re-encoding vector names the glyphs by code; the script comes from the
// first covered row whose characteristic glyph the vector names, unless the
// host gave one; an explicit mapping of code 9 replaces the space default.
TEST_F(CmapTest, MacSubtableOfAReencodingVector) {
  Open({".notdef", "space", "A", "Idotaccent", "uni00EA"});
  std::vector<const char*> vector(256, nullptr);
  vector[9] = "A";
  vector[0x20] = "space";
  vector[0x41] = "A";
  vector[0x42] = "missing";
  vector[0x43] = ".notdef";
  vector[0x88] = "Idotaccent";
  context->mac_script = 7;
  otcApplyEncodings(context, nullptr, vector.data());
  const MacSubtable mac = ReadMac();
  EXPECT_EQ(mac.map,
            (std::map<uint16_t, uint16_t>{{9, 2}, {13, 1}, {0x20, 1}, {0x41, 2}, {0x88, 3}}));
  EXPECT_EQ(mac.encoding, 7);   // the host's script stays
  EXPECT_EQ(mac.language, 18);  // row 0 is covered (uni00EA) but not named; Turkish is

  // Row 0 is chosen when the vector names its glyph as uni00EA.
  host.Free();
  Open({".notdef", "Idotaccent", "uni00EA"});
  vector.assign(256, nullptr);
  vector[0x88] = "Idotaccent";
  vector[0x90] = "uni00EA";
  otcApplyEncodings(context, nullptr, vector.data());
  const MacSubtable roman = ReadMac();
  EXPECT_EQ(roman.encoding, 0);
  EXPECT_EQ(roman.language, 0);
}

TEST_F(CmapTest, EightBitEncodingFromTheVectors) {
  Open({".notdef", "A", "B"});
  std::vector<const char*> names(256, nullptr);
  names[0x41] = "A";
  names[0x42] = "B";
  names[0x43] = "nothing";
  context->style |= kOtcStandardEncodingVector;
  otcApplyEncodings(context, names.data(), nullptr);
  EXPECT_EQ(otcGlyphIndexByCode(context, 0x41), 1);
  EXPECT_EQ(otcGlyphIndexByCode(context, 0x42), 2);
  EXPECT_EQ(otcGlyphIndexByCode(context, 0x43), 0xFFFF);

  // A Macintosh re-encoding of the host: the 8-bit encoding becomes the
  // re-encoding vector and gives the Macintosh subtable its codes; a
  // ".notdef" entry takes a code's glyph away.
  host.Free();
  Open({".notdef", "A", "B"});
  otcSetCodeGlyph(context, 0x30, 2);
  std::vector<const char*> mac(256, nullptr);
  mac[0x61] = "A";
  mac[0x30] = ".notdef";
  context->style |= kOtcMacReencoding;
  otcApplyEncodings(context, nullptr, mac.data());
  EXPECT_EQ(otcGlyphIndexByCode(context, 0x61), 1);
  EXPECT_EQ(otcGlyphIndexByCode(context, 0x30), 0xFFFF);
  EXPECT_EQ(ReadMac().map, (std::map<uint16_t, uint16_t>{{0x61, 1}}));

  EXPECT_EQ(Catch([&] { otcApplyEncodings(context, names.data(), mac.data()); }), kFatalCode);
  EXPECT_EQ(host.LastError(), "can't apply standard and non-standard Mac reencoding");
}

// ---------------------------------------------------------------------------
// The Unicode subtable and the Macintosh subtable

TEST_F(CmapTest, TwoGlyphsWithOneValueAreFatal) {
  Open({".notdef", "a", "b"});
  otcAddUnicode(context, 1, 0x61);
  otcAddUnicode(context, 2, 0x61);
  EXPECT_EQ(Catch([&] { otcBuildCmaps(context); }), kFatalCode);
  EXPECT_EQ(host.LastError(),
            "cmap{plat=3,script=1,lang=0}: multiple glyphs a b mapped to code <61>");
}

// A Unicode subtable whose format 4 would pass 65 535 bytes is refused, not
// written with a wrapped length: 33 000 codes alternating between two glyphs
// are 16 500 runs of two, each a segment of its own (two runs of two do not
// join), 16 + 8 x 16 501 bytes.
TEST_F(CmapTest, Format4LengthOverflowIsFatal) {
  Open({".notdef", "a", "b"});
  auto* map = static_cast<uint16_t*>(otcAllocate(context, 65536 * sizeof(uint16_t)));
  std::fill(map, map + 65536, uint16_t(0xFFFF));
  for (uint32_t code = 0x4E00; code < 0x4E00 + 33000; ++code)
    map[code] = uint16_t(1 + code % 2);
  context->unicode_map = map;
  otcAssignUnicode(context);
  EXPECT_EQ(Catch([&] { otcBuildCmaps(context); }), kFatalCode);
  EXPECT_EQ(host.LastError(), "cmap{plat=3,script=1,lang=0}: subtable length overflow (0x203b8)");
}

// After a fatal in the middle of a subtable and the context's reuse, the
// next font's table is the same as on a fresh context.
TEST_F(CmapTest, ReuseAfterAFatalIsLikeAFreshContext) {
  const std::vector<std::string> glyphs = {".notdef", "space", "A", "B", "zz"};
  std::vector<uint8_t> fresh;
  {
    Host other;
    OTC_CONTEXT* c = other.Open(glyphs);
    otcApplyEncodings(c, nullptr, nullptr);
    otcBuildCmaps(c);
    other.CaptureOutput();
    cmapFill(c);
    cmapWrite(c);
    fresh = other.output;
  }
  Open(glyphs);
  otcApplyEncodings(context, nullptr, nullptr);  // the Macintosh subtable is made
  otcAddUnicode(context, 4, 0x42);               // zz also takes B's value
  EXPECT_EQ(Catch([&] { otcBuildCmaps(context); }), kFatalCode);
  EXPECT_EQ(host.LastError(),
            "cmap{plat=3,script=1,lang=0}: multiple glyphs B zz mapped to code <42>");
  otcReuse(context);
  cmapReuse(context);  // twice is harmless
  Open(glyphs);
  otcApplyEncodings(context, nullptr, nullptr);
  otcBuildCmaps(context);
  EXPECT_EQ(Table(), fresh);
}

// DejaVu Serif's BMP mapping handed over as the host's Unicode map comes
// back the same from fontTools' reading of our table, in both Unicode
// records; the Macintosh subtable holds the Mac OS Roman codes of the
// glyphs. Put into a copy of the font, the table passes ots-sanitize and
// FreeType maps every BMP code as in the original.
TEST_F(CmapTest, DejaVuSerifMappingReadBackByFontTools) {
  const char kFont[] = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";
  if (!std::filesystem::exists(kFont)) GTEST_SKIP() << kFont << " not installed";
  const t1test::ToolRun listing = t1test::RunTool(
      std::string("/usr/bin/python3 -c \"from fontTools.ttLib import TTFont\n"
                  "f = TTFont('") +
      kFont +
      "')\n"
      "ids = f.getReverseGlyphMap()\n"
      "print(' '.join(f.getGlyphOrder()))\n"
      "m = f['cmap'].getcmap(3, 1).cmap\n"
      "print(' '.join('%d:%d' % (c, ids[g]) for c, g in sorted(m.items())))\" 2>/dev/null");
  if (listing.status != 0) GTEST_SKIP() << "fontTools not available";
  std::istringstream lines(listing.output);
  std::string names_line, map_line;
  std::getline(lines, names_line);
  std::getline(lines, map_line);
  std::vector<std::string> names;
  std::istringstream name_words(names_line);
  for (std::string name; name_words >> name;)
    names.push_back(name);
  ASSERT_GT(names.size(), 3000u);
  Open(names);
  auto* map = static_cast<uint16_t*>(otcAllocate(context, 65536 * sizeof(uint16_t)));
  std::fill(map, map + 65536, uint16_t(0xFFFF));
  std::istringstream pairs(map_line);
  for (std::string pair; pairs >> pair;) {
    const size_t colon = pair.find(':');
    map[std::stoul(pair.substr(0, colon))] = uint16_t(std::stoul(pair.substr(colon + 1)));
  }
  context->unicode_map = map;
  otcApplyEncodings(context, nullptr, nullptr);
  otcBuildCmaps(context);
  const std::vector<uint8_t> table = Table();
  EXPECT_TRUE(host.errors.empty());

  const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                       ("serivox-cmap-" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(folder);
  const std::string ours = (folder / "cmap.bin").string();
  const std::string copy = (folder / "copy.ttf").string();
  std::ofstream(ours, std::ios::binary)
      .write(reinterpret_cast<const char*>(table.data()), std::streamsize(table.size()));
  // fontTools reads our table back; a plain table of fontTools carries our
  // bytes unchanged into a copy of the font.
  const t1test::ToolRun check = t1test::RunTool(
      std::string("/usr/bin/python3 -c \"from fontTools.ttLib import TTFont\n"
                  "from fontTools.ttLib.tables._c_m_a_p import table__c_m_a_p\n"
                  "from fontTools.ttLib.tables.DefaultTable import DefaultTable\n"
                  "f = TTFont('") +
      kFont +
      "')\n"
      "data = open('" +
      ours +
      "', 'rb').read()\n"
      "t = table__c_m_a_p()\n"
      "t.decompile(data, f)\n"
      "orig = f['cmap'].getcmap(3, 1).cmap\n"
      "print([(s.platformID, s.platEncID, s.format) for s in t.tables])\n"
      "print(t.getcmap(3, 1).cmap == orig, t.getcmap(0, 3).cmap == orig)\n"
      "mac = t.getcmap(1, 0).cmap\n"
      "want = {c: orig[ord(bytes([c]).decode('mac_roman'))] for c in range(32, 256)\n"
      "        if c != 127 and ord(bytes([c]).decode('mac_roman')) in orig}\n"
      "want[9] = want[13] = orig[32]\n"
      "print(mac == want)\n"
      "raw = DefaultTable('cmap')\n"
      "raw.data = data\n"
      "f['cmap'] = raw\n"
      "f.save('" +
      copy + "')\" 2>&1");
  // Glyph indices above 255 keep the Macintosh subtable in format 6.
  EXPECT_EQ(check.output, "[(0, 3, 4), (1, 0, 6), (3, 1, 4)]\nTrue True\nTrue\n");

  if (std::filesystem::exists("/usr/bin/ots-sanitize")) {
    const t1test::ToolRun sanitize =
        t1test::RunTool("ots-sanitize '" + copy + "' /dev/null 2>&1 >/dev/null");
    EXPECT_EQ(sanitize.status, 0) << sanitize.output;
  }

  // FreeType finds every BMP code's glyph in the copy as in the original.
  FT_Library library = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  FT_Face original = nullptr, written = nullptr;
  EXPECT_EQ(FT_New_Face(library, kFont, 0, &original), 0);
  EXPECT_EQ(FT_New_Face(library, copy.c_str(), 0, &written), 0);
  if (original != nullptr && written != nullptr) {
    EXPECT_EQ(FT_Select_Charmap(written, FT_ENCODING_UNICODE), 0);
    EXPECT_EQ(FT_Select_Charmap(original, FT_ENCODING_UNICODE), 0);
    int differing = 0, mapped = 0;
    for (FT_ULong code = 0; code < 0xFFFF; ++code) {
      const FT_UInt want = FT_Get_Char_Index(original, code);
      mapped += want != 0;
      differing += FT_Get_Char_Index(written, code) != want;
    }
    EXPECT_GT(mapped, 3000);
    EXPECT_EQ(differing, 0);
  }
  if (written != nullptr) FT_Done_Face(written);
  if (original != nullptr) FT_Done_Face(original);
  FT_Done_FreeType(library);
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}

TEST_F(CmapTest, CidKeyedFontHasNoCMap) {
  Open({".notdef"});
  context->style |= kOtcCidKeyed;
  EXPECT_EQ(Catch([&] { otcBuildCmaps(context); }), kFatalCode);
  EXPECT_EQ(host.LastError(), "H Unicode CMap not seen");
  host.messages.clear();
  otcApplyEncodings(context, nullptr, nullptr);  // nothing for a CID-keyed font
  EXPECT_TRUE(host.messages.empty());
}

}  // namespace
