// The charset and encoding tables of a compile: sharing with the predefined
// and the stored ones, the format each is written in and its bytes, and the
// glyph order, codes and charset a name-keyed font gets from its encoding.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "formats/cff_strings.h"
#include "granary/knotwork.h"
#include "granary/kw_fixtures.h"
#include "granary/kw_t1_parser.h"
#include "support/knotwork_host.h"

namespace {

using kwtest::FixtureText;
using kwtest::Host;
using kwtest::OutputHost;

using Bytes = std::vector<uint8_t>;

std::vector<uint16_t> Consecutive(uint16_t first, int count) {
  std::vector<uint16_t> sids;
  for (int i = 0; i < count; ++i)
    sids.push_back(uint16_t(first + i));
  return sids;
}

std::vector<uint16_t> Joined(std::vector<uint16_t> a, const std::vector<uint16_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The bytes one call writes.
template <class Call>
Bytes Written(OutputHost& h, Call call) {
  h.output.clear();
  call();
  return h.output;
}

// ---------------------------------------------------------------------------
// Charsets

TEST(KwCharsetTable, SharesPredefinedAndStoredCharsets) {
  Host h;
  KW_CONTEXT* kw = h.Open();
  const std::vector<uint16_t> iso(kCffISOAdobeCharset + 1, kCffISOAdobeCharset + 229);
  const std::vector<uint16_t> custom = {400, 5, 401};
  struct Case {
    const char* name;
    std::vector<uint16_t> sids;
    int32_t index;
  };
  const Case cases[] = {
      {"no glyph but .notdef", {}, kKwCharsetISOAdobe},
      {"first names of ISOAdobe", {1, 2, 3, 4}, kKwCharsetISOAdobe},
      {"all of ISOAdobe", iso, kKwCharsetISOAdobe},
      // Expert and ExpertSubset also begin with space, so only their second
      // glyph tells them from ISOAdobe.
      {"space alone", {1}, kKwCharsetISOAdobe},
      {"start of Expert", {1, 229, 230}, kKwCharsetExpert},
      {"start of ExpertSubset", {1, 231, 232}, kKwCharsetExpertSubset},
      {"ISOAdobe and one more", Joined(iso, {400}), 3},
      {"a custom charset", custom, 4},
      {"the same again", custom, 4},
      {"the start of a stored one", {400, 5}, 4},
      {"longer than the stored one", {400, 5, 401, 402}, 5},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CharsetAdd(kw, int32_t(c.sids.size()), c.sids.data()), c.index) << c.name;
  }
}

TEST(KwCharsetFormat, CheapestFormatWithTiesToTheLaterOne) {
  struct Case {
    const char* name;
    std::vector<uint16_t> sids;
    int format;
    int64_t size;
    Bytes bytes;  // empty: only the format byte and the size are checked
  };
  const Case cases[] = {
      // 601 bytes in format 0, two ranges (7 bytes) in format 1, one in format 2.
      {"300 consecutive", Consecutive(400, 300), 2, 5, {2, 0x01, 0x90, 0x01, 0x2B}},
      {"scattered", {400, 402, 404}, 0, 7, {0, 0x01, 0x90, 0x01, 0x92, 0x01, 0x94}},
      // 7 bytes in formats 0 and 1, 9 in format 2.
      {"formats 0 and 1 tie", {400, 401, 403}, 1, 7, {1, 0x01, 0x90, 1, 0x01, 0x93, 0}},
      {"256 in one byte-counted range", Consecutive(400, 256), 1, 4, {1, 0x01, 0x90, 0xFF}},
      // 257 consecutive and two singles: 4 one-byte ranges (13 bytes) against
      // 3 two-byte ranges (13 bytes).
      {"formats 1 and 2 tie",
       Joined(Consecutive(400, 257), {700, 800}),
       2,
       13,
       {2, 0x01, 0x90, 0x01, 0x00, 0x02, 0xBC, 0, 0, 0x03, 0x20, 0, 0}},
  };
  for (const Case& c : cases) {
    OutputHost h;
    KW_CONTEXT* kw = h.OpenWithOutput();
    ASSERT_EQ(CharsetAdd(kw, int32_t(c.sids.size()), c.sids.data()), 3) << c.name;
    EXPECT_EQ(CharsetAreaSize(kw), c.size) << c.name;
    EXPECT_EQ(CharsetOffset(kw, 3, 1000), 1000) << c.name;
    const Bytes bytes = Written(h, [&] { CharsetAreaWrite(kw); });
    ASSERT_EQ(int64_t(bytes.size()), c.size) << c.name;
    EXPECT_EQ(bytes[0], c.format) << c.name;
    if (!c.bytes.empty()) EXPECT_EQ(bytes, c.bytes) << c.name;
  }
}

TEST(KwCharsetFormat, EntriesFollowOneAnotherInTheArea) {
  OutputHost h;
  KW_CONTEXT* kw = h.OpenWithOutput();
  const std::vector<uint16_t> first = {400, 402, 404};        // format 0, 7 bytes
  const std::vector<uint16_t> second = Consecutive(500, 10);  // format 1, 4 bytes
  ASSERT_EQ(CharsetAdd(kw, 3, first.data()), 3);
  ASSERT_EQ(CharsetAdd(kw, 10, second.data()), 4);
  EXPECT_EQ(CharsetAreaSize(kw), 11);
  EXPECT_EQ(CharsetOffset(kw, 0, 1000), 0);  // predefined: the index itself
  EXPECT_EQ(CharsetOffset(kw, 2, 1000), 2);
  EXPECT_EQ(CharsetOffset(kw, 3, 1000), 1000);
  EXPECT_EQ(CharsetOffset(kw, 4, 1000), 1007);
  EXPECT_EQ(Written(h, [&] { CharsetAreaWrite(kw); }),
            (Bytes{0, 0x01, 0x90, 0x01, 0x92, 0x01, 0x94, 1, 0x01, 0xF4, 9}));
  // Written once: the table is empty for the next compile.
  EXPECT_EQ(CharsetAreaSize(kw), 0);
  EXPECT_EQ(CharsetAdd(kw, 10, second.data()), 3);
}

// ---------------------------------------------------------------------------
// Encodings

TEST(KwEncodingFormat, RangesOnlyWhenStrictlyShorterAndSupplementsAfter) {
  struct Case {
    const char* name;
    Bytes codes;
    std::vector<KW_SUPPLEMENT> supplements;
    Bytes bytes;
  };
  Bytes all_codes;
  for (int code = 0; code < 256; ++code)
    all_codes.push_back(uint8_t(code));
  const Case cases[] = {
      {"one code", {65}, {}, {0, 1, 65}},
      {"one run", {65, 66, 67}, {}, {1, 1, 65, 2}},
      // Two ranges take 6 bytes, the four codes 6 too: format 0.
      {"tie", {65, 66, 70, 71}, {}, {0, 4, 65, 66, 70, 71}},
      {"no codes", {}, {}, {0, 0}},
      {"every code", all_codes, {}, {1, 1, 0, 255}},
      {"supplements",
       {32, 65},
       {{97, 34}, {200, 391}},
       {0x80, 2, 32, 65, 2, 97, 0, 34, 200, 0x01, 0x87}},
      {"ranges and a supplement", {65, 66, 67}, {{97, 34}}, {0x81, 1, 65, 2, 1, 97, 0, 34}},
  };
  for (const Case& c : cases) {
    OutputHost h;
    KW_CONTEXT* kw = h.OpenWithOutput();
    ASSERT_EQ(EncodingAdd(kw, c.codes.data(), int32_t(c.codes.size()), c.supplements.data(),
                          int32_t(c.supplements.size())),
              2)
        << c.name;
    EXPECT_EQ(EncodingAreaSize(kw), int64_t(c.bytes.size())) << c.name;
    EXPECT_EQ(Written(h, [&] { EncodingAreaWrite(kw); }), c.bytes) << c.name;
  }
}

TEST(KwEncodingTable, ReusesOnlyAnEqualEncoding) {
  OutputHost h;
  KW_CONTEXT* kw = h.OpenWithOutput();
  const uint8_t codes[] = {65, 66, 70};
  const KW_SUPPLEMENT sup_a[] = {{97, 34}};
  const KW_SUPPLEMENT sup_b[] = {{98, 34}};
  EXPECT_EQ(EncodingAdd(kw, codes, 3, nullptr, 0), 2);
  EXPECT_EQ(EncodingAdd(kw, codes, 3, nullptr, 0), 2);
  EXPECT_EQ(EncodingAdd(kw, codes, 2, nullptr, 0), 3);  // a prefix is another encoding
  EXPECT_EQ(EncodingAdd(kw, codes, 3, sup_a, 1), 4);
  EXPECT_EQ(EncodingAdd(kw, codes, 3, sup_a, 1), 4);
  EXPECT_EQ(EncodingAdd(kw, codes, 3, sup_b, 1), 5);

  // 5 + 4 + 9 + 9 bytes, in table order.
  EXPECT_EQ(EncodingAreaSize(kw), 27);
  EXPECT_EQ(EncodingOffset(kw, 0, 500), 0);
  EXPECT_EQ(EncodingOffset(kw, 1, 500), 1);
  EXPECT_EQ(EncodingOffset(kw, 2, 500), 500);
  EXPECT_EQ(EncodingOffset(kw, 3, 500), 505);
  EXPECT_EQ(EncodingOffset(kw, 4, 500), 509);
  EXPECT_EQ(EncodingOffset(kw, 5, 500), 518);
}

TEST(KwEncodingTable, WritingTheEncodingsLeavesTheCharsetsForTheirArea) {
  // The charset area follows the encoding area in the file.
  OutputHost h;
  KW_CONTEXT* kw = h.OpenWithOutput();
  const uint8_t codes[] = {65};
  const uint16_t sids[] = {400};
  ASSERT_EQ(EncodingAdd(kw, codes, 1, nullptr, 0), 2);
  ASSERT_EQ(CharsetAdd(kw, 1, sids), 3);
  EXPECT_EQ(EncodingAreaSize(kw), 3);
  EXPECT_EQ(CharsetAreaSize(kw), 3);
  EXPECT_EQ(Written(h, [&] { EncodingAreaWrite(kw); }), (Bytes{0, 1, 65}));
  EXPECT_EQ(Written(h, [&] { CharsetAreaWrite(kw); }), (Bytes{0, 0x01, 0x90}));
  EXPECT_EQ(EncodingAreaSize(kw), 0);
  EXPECT_EQ(CharsetAreaSize(kw), 0);
}

TEST(KwEncodingTable, ResetEmptiesBothTables) {
  Host h;
  KW_CONTEXT* kw = h.Open();
  const uint8_t codes[] = {65};
  const uint16_t sids[] = {400};
  EncodingAdd(kw, codes, 1, nullptr, 0);
  CharsetAdd(kw, 1, sids);
  kwResetSet(kw);
  EXPECT_EQ(EncodingAreaSize(kw), 0);
  EXPECT_EQ(CharsetAreaSize(kw), 0);
  EXPECT_EQ(EncodingAdd(kw, codes, 1, nullptr, 0), 2);
  EXPECT_EQ(CharsetAdd(kw, 1, sids), 3);
}

TEST(KwEncodingPredefined, MatchesStandardThenExpert) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, uint16_t>> entries;  // code, SID
    int match;
  };
  const Case cases[] = {
      {"no glyph at any code", {}, kKwEncodingStandard},
      {"space and A", {{32, 1}, {65, 34}}, kKwEncodingStandard},
      // space sits at 32 in both: Standard is tried first.
      {"space alone", {{32, 1}}, kKwEncodingStandard},
      {"exclamsmall and space", {{32, 1}, {33, 229}}, kKwEncodingExpert},
      {"Expert's fi", {{87, 109}}, kKwEncodingExpert},
      {"A at another code", {{66, 34}}, -1},
      {"Standard and Expert mixed", {{65, 34}, {33, 229}}, -1},
      {"a custom SID", {{65, 400}}, -1},
  };
  for (const Case& c : cases) {
    uint16_t sid_by_code[256] = {};
    for (const auto& [code, sid] : c.entries)
      sid_by_code[code] = sid;
    EXPECT_EQ(PredefinedEncodingMatch(sid_by_code), c.match) << c.name;
  }
}

TEST(KwEncodingPredefined, ExpertTableHoldsTheExpertGlyphs) {
  // A few codes of the published Expert encoding, by SID.
  EXPECT_EQ(kCffExpertEncoding[32], 1);    // space
  EXPECT_EQ(kCffExpertEncoding[33], 229);  // exclamsmall
  EXPECT_EQ(kCffExpertEncoding[35], 0);
  EXPECT_EQ(kCffExpertEncoding[86], 266);   // ff
  EXPECT_EQ(kCffExpertEncoding[87], 109);   // fi
  EXPECT_EQ(kCffExpertEncoding[255], 378);  // Ydieresissmall
}

// ---------------------------------------------------------------------------
// The glyph order of a name-keyed font

std::string Glyph(const std::string& name, int width = 500) {
  return "/" + name + " {\n\t0 " + std::to_string(width) + " hsbw\n\tendchar\n\t} ND\n";
}

FixtureText FontWith(const std::string& encoding, const std::vector<std::string>& names) {
  FixtureText f;
  f.encoding = encoding;
  f.charstrings = Glyph(".notdef");
  for (const std::string& name : names)
    f.charstrings += Glyph(name);
  f.charstring_count = int(names.size()) + 1;
  return f;
}

std::string CustomEncoding(const std::vector<std::pair<int, std::string>>& entries) {
  std::string text = "/Encoding 256 array\n0 1 255 {1 index exch /.notdef put} for\n";
  for (const auto& [code, name] : entries)
    text += "dup " + std::to_string(code) + " /" + name + " put\n";
  return text + "readonly def\n";
}

const std::string kStandardEncoding = "/Encoding StandardEncoding def\n";

// Glyph names in their final order, with the code each got.
std::vector<std::pair<std::string, int>> Order(Host& h) {
  T1_PARSER* p = h.kw->parser;
  std::vector<std::pair<std::string, int>> order(size_t(p->glyphs.count));
  for (int32_t g = 0; g < p->glyphs.count; ++g) {
    const KW_GLYPH& glyph = otcArrayAt<KW_GLYPH>(&p->glyphs, g);
    EXPECT_GE(glyph.index, 0);
    EXPECT_LT(glyph.index, p->glyphs.count);
    if (glyph.index < 0 || glyph.index >= p->glyphs.count) continue;
    order[size_t(glyph.index)] = {StringGetText(h.kw, glyph.id), glyph.code};
  }
  return order;
}

using NameCodes = std::vector<std::pair<std::string, int>>;

TEST(KwEncodingGlyphOrder, StandardEncodedFontTakesStandardCodes) {
  // The first names of ISOAdobe, in another order in the program: no
  // charset and no encoding of its own.
  OutputHost h;
  h.OpenWithOutput();
  const FixtureText f = FontWith(kStandardEncoding, {"quotedbl", "space", "exclam"});
  ASSERT_EQ(h.Parse(f.Program()), 0) << h.Error();
  EXPECT_EQ(h.Font()->encoding_index, kKwEncodingStandard);
  EXPECT_EQ(h.Font()->charset_index, kKwCharsetISOAdobe);
  EXPECT_EQ(Order(h),
            (NameCodes{{".notdef", -1}, {"space", 32}, {"exclam", 33}, {"quotedbl", 34}}));
  EXPECT_EQ(EncodingAreaSize(h.kw), 0);
  EXPECT_EQ(CharsetAreaSize(h.kw), 0);
}

TEST(KwEncodingGlyphOrder, EncodedGlyphsByCodeThenTheRestBySid) {
  // Standard codes for SIDs below 150 only; the rest unencoded, by SID
  // (custom names take SIDs in the order they are met).
  OutputHost h;
  h.OpenWithOutput();
  const FixtureText f =
      FontWith(kStandardEncoding, {"zeta", "B", "Aacute", "alpha", "A", "eacute"});
  ASSERT_EQ(h.Parse(f.Program()), 0) << h.Error();
  EXPECT_EQ(Order(h), (NameCodes{{".notdef", -1},
                                 {"A", 65},
                                 {"B", 66},
                                 {"Aacute", -1},  // SID 171
                                 {"eacute", -1},  // SID 207
                                 {"zeta", -1},    // 391
                                 {"alpha", -1}}));
  EXPECT_EQ(h.Font()->encoding_index, kKwEncodingStandard);
  EXPECT_EQ(h.Font()->charset_index, 3);
  // Formats 0 and 1 both take 13 bytes: format 1.
  EXPECT_EQ(Written(h, [&] { CharsetAreaWrite(h.kw); }),
            (Bytes{1, 0, 34, 1, 0, 171, 0, 0, 207, 0, 0x01, 0x87, 1}));
}

TEST(KwEncodingGlyphOrder, CustomEncodingMatchingAPredefinedOneStoresNoneOfItsOwn) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, std::string>> entries;
    std::vector<std::string> glyphs;
    int32_t encoding;
  };
  const Case cases[] = {
      {"Standard codes", {{32, "space"}, {65, "A"}}, {"A", "space", "Aacute"}, kKwEncodingStandard},
      // B is unencoded in the font but has a Standard code: the Standard
      // encoding would give it one.
      {"a glyph left unencoded that has a Standard code",
       {{32, "space"}, {65, "A"}},
       {"A", "space", "B"},
       2},
      {"Expert codes", {{33, "exclamsmall"}, {87, "fi"}}, {"fi", "exclamsmall"}, kKwEncodingExpert},
      // B has no charstring and nonesuch is no string at all: both codes stay
      // empty, so the rest matches the Standard encoding.
      {"names without charstrings",
       {{65, "A"}, {66, "B"}, {67, "nonesuch"}},
       {"A"},
       kKwEncodingStandard},
  };
  for (const Case& c : cases) {
    OutputHost h;
    h.OpenWithOutput();
    ASSERT_EQ(h.Parse(FontWith(CustomEncoding(c.entries), c.glyphs).Program()), 0)
        << c.name << ": " << h.Error();
    EXPECT_EQ(h.Font()->encoding_index, c.encoding) << c.name;
    if (c.encoding < 2) EXPECT_EQ(EncodingAreaSize(h.kw), 0) << c.name;
    if (c.encoding >= 2) EXPECT_GT(EncodingAreaSize(h.kw), 0) << c.name;
  }
}

TEST(KwEncodingGlyphOrder, CustomEncodingIsStoredWithItsSupplements) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, std::string>> entries;
    std::vector<std::string> glyphs;
    NameCodes order;
    Bytes encoding;
  };
  const Case cases[] = {
      // Codes 65 and 97 both name A: the second one is a supplement.
      {"two codes for one glyph",
       {{32, "space"}, {65, "A"}, {97, "A"}},
       {"A", "space"},
       {{".notdef", -1}, {"space", 32}, {"A", 65}},
       {0x80, 2, 32, 65, 1, 97, 0, 34}},
      // B's entry names no charstring and is dropped.
      {"A at a lower code, B missing",
       {{32, "space"}, {66, "B"}, {97, "A"}},
       {"A", "space", "C"},
       {{".notdef", -1}, {"space", 32}, {"A", 97}, {"C", -1}},
       {0, 2, 32, 97}},
      {"consecutive codes",
       {{1, "C"}, {2, "B"}, {3, "A"}},
       {"A", "B", "C"},
       {{".notdef", -1}, {"C", 1}, {"B", 2}, {"A", 3}},
       {1, 1, 1, 2}},
  };
  for (const Case& c : cases) {
    OutputHost h;
    h.OpenWithOutput();
    ASSERT_EQ(h.Parse(FontWith(CustomEncoding(c.entries), c.glyphs).Program()), 0)
        << c.name << ": " << h.Error();
    EXPECT_EQ(h.Font()->encoding_index, 2) << c.name;
    EXPECT_EQ(Order(h), c.order) << c.name;
    EXPECT_EQ(Written(h, [&] { EncodingAreaWrite(h.kw); }), c.encoding) << c.name;
  }
}

}  // namespace
