// The charstring store: subroutine sets decrypted and skipped as their font
// dict says, charstrings recoded as they arrive, the CharStrings in the
// final glyph order with their widths settled, and the hand-over of a
// name-keyed and of a CID-keyed font.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <sstream>
#include <string>
#include <vector>

#include "granary/knotwork.h"
#include "granary/kw_fixtures.h"
#include "granary/kw_recoder.h"
#include "granary/kw_t1_parser.h"
#include "support/knotwork_host.h"

namespace {

using kwtest::FixtureText;
using kwtest::Host;
using kwtest::OutputHost;

using Bytes = std::vector<uint8_t>;

// The fixtures' charstring encoder and cipher, under the names these tests use.
std::string Charstring(const std::string& text) {
  return kwtest::Type1Charstring(text);
}
std::string Encrypt(const std::string& plain, int len_iv) {
  return kwtest::EncryptCharstring(plain, len_iv);
}

std::string Messages(const Host& h) {
  std::string all;
  for (const std::string& m : h.messages)
    all += m + "\n";
  return all;
}

// The store driven directly, for one name-keyed font record of the test's
// own. The bytes handed over must outlive the recoding, as the parser's
// buffer does.
struct StoreRig {
  OutputHost h;
  KW_CONTEXT* kw = nullptr;
  KW_FONT font{};
  std::deque<std::string> kept;  // elements never move

  StoreRig() {
    kw = h.OpenWithOutput();
    otcArrayInit(&font.private_dict, 64, 64);
    otcArrayInit(&font.charstring_ends, 16, 16);
    otcArrayInit(&font.charstring_data, 256, 256);
  }
  // The compiler's arrays allocate through one process-wide allocator, which
  // the latest context claimed; the rig's own arrays go to its host.
  void UseHost() { otcSetAllocators(kw->cb.user, kw->cb.allocate, kw->cb.resize, kw->cb.release); }
  ~StoreRig() {
    UseHost();
    otcArrayFree(&font.private_dict);
    otcArrayFree(&font.charstring_ends);
    otcArrayFree(&font.charstring_data);
  }
  uint8_t* Keep(const std::string& bytes) {
    kept.push_back(bytes);
    return reinterpret_cast<uint8_t*>(kept.back().data());
  }
  // Runs one step; false when it ended the compile.
  template <class Step>
  bool Run(Step step) {
    UseHost();
    try {
      step();
    } catch (int code) {
      EXPECT_EQ(code, kwtest::kFatalCode);
      return false;
    }
    return true;
  }
  Bytes Charstring(int32_t g) const {
    const auto* ends = otcArrayItems<int32_t>(&font.charstring_ends);
    const auto* data = otcArrayItems<uint8_t>(&font.charstring_data);
    const int32_t start = g == 0 ? 0 : ends[g - 1];
    return Bytes(data + start, data + ends[g]);
  }
};

// ---------------------------------------------------------------------------
// Subroutines and charstrings

TEST(KwStoreSubrs, DecryptedAndSkippedAsTheirSetSays) {
  // The glyph's path comes from subroutine 1 (subroutine 0 is missing); its
  // Type 2 bytes must equal those of the same path drawn in place.
  const std::string subr = Charstring("100 0 rmoveto 50 0 rlineto 0 60 rlineto closepath return");
  const std::string calling = Charstring("0 500 hsbw 1 callsubr endchar");
  const std::string inline_path =
      Charstring("0 500 hsbw 100 0 rmoveto 50 0 rlineto 0 60 rlineto closepath endchar");

  StoreRig plain;
  ASSERT_TRUE(plain.Run([&] {
    StoreBeginFont(plain.kw, &plain.font);
    StoreAddSubrSet(plain.kw, 0, -1, false);
    const uint16_t id = 34;
    StoreAddCharstring(plain.kw, int32_t(inline_path.size()), plain.Keep(inline_path), id, 0,
                       false);
    StoreSetOrder(plain.kw, 1, &id);
  })) << Messages(plain.h);
  const Bytes expected = plain.Charstring(0);
  ASSERT_FALSE(expected.empty());

  struct Case {
    const char* name;
    int len_iv;
    bool decrypt;
    std::string stored_subr;
    std::string stored_glyph;
  };
  const Case cases[] = {
      {"lenIV 4, encrypted", 4, true, Encrypt(subr, 4), Encrypt(calling, 4)},
      {"lenIV 0, encrypted", 0, true, Encrypt(subr, 0), Encrypt(calling, 0)},
      {"lenIV -1, plain", -1, false, subr, calling},
      // Not decrypted, yet the lenIV lead bytes are skipped.
      {"lenIV 4, not decrypted", 4, false, "abcd" + subr, "wxyz" + calling},
  };
  for (const Case& c : cases) {
    StoreRig rig;
    ASSERT_TRUE(rig.Run([&] {
      StoreBeginFont(rig.kw, &rig.font);
      StoreAddSubrSet(rig.kw, 0, c.len_iv, c.decrypt);
      StoreAddSubr(rig.kw, 0, nullptr, 0);
      StoreAddSubr(rig.kw, int32_t(c.stored_subr.size()), rig.Keep(c.stored_subr), 0);
      const uint16_t id = 34;
      StoreAddCharstring(rig.kw, int32_t(c.stored_glyph.size()), rig.Keep(c.stored_glyph), id, 0,
                         c.decrypt);
      StoreSetOrder(rig.kw, 1, &id);
    })) << c.name
        << "\n"
        << Messages(rig.h);
    EXPECT_EQ(rig.Charstring(0), expected) << c.name;
    // Decrypted in place: the plaintext follows the lenIV bytes.
    if (c.decrypt) EXPECT_EQ(rig.kept[0].substr(size_t(c.len_iv)), subr) << c.name;
  }
}

TEST(KwStoreSubrs, WhatIsNoSubroutineOrNoCharstringIsBad) {
  // lenIV 4 throughout, plaintext handed over undecrypted.
  struct Case {
    const char* name;
    std::string subr;  // subroutine 0 as stored; "-" for a null slot
    std::string glyph;
  };
  const std::string lead = "abcd";
  const Case cases[] = {
      {"call of a null slot", "-", lead + Charstring("0 500 hsbw 0 callsubr endchar")},
      {"call of a subroutine of length 0", "", lead + Charstring("0 500 hsbw 0 callsubr endchar")},
      {"call of a subroutine shorter than lenIV", "abc",
       lead + Charstring("0 500 hsbw 0 callsubr endchar")},
      {"call of a subroutine of lenIV bytes only", "abcd",
       lead + Charstring("0 500 hsbw 0 callsubr endchar")},
      {"charstring shorter than lenIV", lead + Charstring("return"), "abc"},
      {"charstring of lenIV bytes only", lead + Charstring("return"), "abcd"},
      {"empty charstring", lead + Charstring("return"), ""},
  };
  for (const Case& c : cases) {
    StoreRig rig;
    EXPECT_FALSE(rig.Run([&] {
      StoreBeginFont(rig.kw, &rig.font);
      StoreAddSubrSet(rig.kw, 0, 4, false);
      if (c.subr == "-") {
        StoreAddSubr(rig.kw, 0, nullptr, 0);
      } else {
        StoreAddSubr(rig.kw, int32_t(c.subr.size()), rig.Keep(c.subr), 0);
      }
      StoreAddCharstring(rig.kw, int32_t(c.glyph.size()), rig.Keep(c.glyph), 34, 0, false);
    })) << c.name;
    EXPECT_EQ(rig.h.Error(), "bad charstring <A>") << c.name;
  }
}

// ---------------------------------------------------------------------------
// The order of the CharStrings

TEST(KwStoreOrder, CharStringsFollowTheOrderOfIds) {
  StoreRig rig;
  const uint16_t added[] = {34, 35, 36};
  const int widths[] = {300, 400, 500};
  const uint16_t order[] = {36, 34, 35};
  ASSERT_TRUE(rig.Run([&] {
    StoreBeginFont(rig.kw, &rig.font);
    StoreAddSubrSet(rig.kw, 0, -1, false);
    for (int i = 0; i < 3; ++i) {
      const std::string glyph =
          Charstring("0 " + std::to_string(widths[i]) + " hsbw 10 0 rmoveto endchar");
      StoreAddCharstring(rig.kw, int32_t(glyph.size()), rig.Keep(glyph), added[i], 0, false);
    }
    StoreSetOrder(rig.kw, 3, order);
  })) << Messages(rig.h);
  ASSERT_EQ(rig.font.charstring_count, 3);
  ASSERT_EQ(rig.font.charstring_ends.count, 3);
  // Each is the recoder's glyph at its place of adding, width settled.
  const int positions[] = {2, 0, 1};
  for (int g = 0; g < 3; ++g) {
    OTC_ARRAY fetched;
    otcArrayInit(&fetched, 16, 16);
    RecoderFetch(rig.kw, positions[g], &fetched);
    EXPECT_EQ(rig.Charstring(g), kwtest::Bytes(fetched)) << g;
    otcArrayFree(&fetched);
  }
  // Three distinct widths: the charstrings differ.
  EXPECT_NE(rig.Charstring(0), rig.Charstring(1));

  // The INDEX: count, offSize, offsets from 1, the data.
  const int64_t data = rig.font.charstring_data.count;
  ASSERT_LT(data, 255);
  EXPECT_EQ(CharStringsIndexSize(&rig.font), 3 + 4 + data);
  rig.h.output.clear();
  CharStringsIndexWrite(rig.kw, &rig.font);
  Bytes expected = {0, 3, 1, 1};
  for (int g = 0; g < 3; ++g)
    expected.push_back(uint8_t(1 + otcArrayAt<int32_t>(&rig.font.charstring_ends, g)));
  const Bytes all = kwtest::Bytes(rig.font.charstring_data);
  expected.insert(expected.end(), all.begin(), all.end());
  EXPECT_EQ(rig.h.output, expected);
}

TEST(KwStoreOrder, SixtyFiveThousandFiveHundredThirtySixGlyphsAreTooMany) {
  StoreRig rig;
  std::vector<uint16_t> ids(65536);
  for (size_t i = 0; i < ids.size(); ++i)
    ids[i] = uint16_t(i);
  EXPECT_FALSE(rig.Run([&] {
    StoreBeginFont(rig.kw, &rig.font);
    StoreAddSubrSet(rig.kw, 0, -1, false);
    StoreSetOrder(rig.kw, int32_t(ids.size()), ids.data());
  }));
  EXPECT_EQ(rig.h.Error(), "too many glyphs");
}

// ---------------------------------------------------------------------------
// Widths, through whole name-keyed fonts

struct GlyphSpec {
  std::string name;
  std::string width;  // t1disasm text pushing the width
};

FixtureText FontOf(const std::vector<GlyphSpec>& glyphs) {
  FixtureText f;
  f.encoding = "/Encoding StandardEncoding def\n";
  f.charstrings.clear();
  for (const GlyphSpec& g : glyphs)
    f.charstrings += "/" + g.name + " {\n\t0 " + g.width + " hsbw\n\tendchar\n\t} ND\n";
  f.charstring_count = int(glyphs.size());
  return f;
}

// The charstring of each glyph, by name.
std::vector<std::pair<std::string, Bytes>> CharstringsByName(Host& h) {
  std::vector<std::pair<std::string, Bytes>> found;
  T1_PARSER* p = h.kw->parser;
  const KW_FONT* font = h.Font();
  const auto* ends = otcArrayItems<int32_t>(&font->charstring_ends);
  const auto* data = otcArrayItems<uint8_t>(&font->charstring_data);
  for (int32_t g = 0; g < p->glyphs.count; ++g) {
    const KW_GLYPH& glyph = otcArrayAt<KW_GLYPH>(&p->glyphs, g);
    const int32_t start = glyph.index == 0 ? 0 : ends[glyph.index - 1];
    found.push_back({StringGetText(h.kw, glyph.id), Bytes(data + start, data + ends[glyph.index])});
  }
  return found;
}

bool EndsWith(const Bytes& bytes, const Bytes& tail) {
  return bytes.size() >= tail.size() &&
         std::equal(tail.begin(), tail.end(), bytes.end() - std::ptrdiff_t(tail.size()));
}

TEST(KwStoreWidths, OneWidthForAllIsTheDefaultAndNoCharstringCarriesIt) {
  Host h;
  ASSERT_EQ(
      h.Parse(FontOf({{".notdef", "500"}, {"space", "500"}, {"A", "500"}, {"B", "500"}}).Program()),
      0)
      << h.Error();
  ASSERT_EQ(h.Font()->charstring_count, 4);
  for (const auto& [name, bytes] : CharstringsByName(h))
    EXPECT_EQ(bytes, (Bytes{14})) << name;
  // defaultWidthX 500, and no nominalWidthX.
  const Bytes priv = kwtest::Bytes(h.Font()->private_dict);
  EXPECT_TRUE(EndsWith(priv, {248, 136, 20})) << ::testing::PrintToString(priv);
}

TEST(KwStoreWidths, FractionalWidthPutsEveryWidthIntoItsCharstring) {
  // Nine glyphs of width 500, the tenth 250.5, an eleventh 500 again.
  std::vector<GlyphSpec> glyphs = {{".notdef", "500"}};
  const char* names[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"};
  for (int i = 1; i < 9; ++i)
    glyphs.push_back({names[i - 1], "500"});
  glyphs.push_back({"half", "501 2 div"});
  glyphs.push_back({"after", "500"});
  Host h;
  ASSERT_EQ(h.Parse(FontOf(glyphs).Program()), 0) << h.Error();
  int fractional = 0;
  for (const std::string& w : h.warnings)
    fractional += w == "font has fractional width(s)" ? 1 : 0;
  EXPECT_EQ(fractional, 1) << Messages(h);
  for (const auto& [name, bytes] : CharstringsByName(h)) {
    if (name == "half") {
      // 250.5 as a 16.16 number: 255 then 0x00FA8000.
      EXPECT_EQ(bytes, (Bytes{255, 0x00, 0xFA, 0x80, 0x00, 14})) << name;
    } else {
      EXPECT_EQ(bytes, (Bytes{248, 136, 14})) << name;
    }
  }
  // No width was chosen for the Private DICT.
  const Bytes priv = kwtest::Bytes(h.Font()->private_dict);
  EXPECT_FALSE(EndsWith(priv, {248, 136, 20}));
}

TEST(KwStoreHandOver, EncryptedGlyphsAreDecryptedOnce) {
  // The accented composite comes before its components in the program, so
  // the expand-seac option decrypts them before the store meets them.
  FixtureText f = FontOf({{".notdef", "500"}});
  f.charstrings +=
      "/Aacute {\n\t0 500 hsbw\n\t0 0 100 65 194 seac\n\t} ND\n"
      "/A {\n\t0 500 hsbw\n\t0 0 rmoveto\n\t250 700 rlineto\n\t250 -700 rlineto\n"
      "\tclosepath\n\tendchar\n\t} ND\n"
      "/acute {\n\t0 500 hsbw\n\t0 600 rmoveto\n\t50 100 rlineto\n\tclosepath\n\tendchar\n\t} "
      "ND\n";
  f.charstring_count = 4;
  for (uint32_t options : {0u, uint32_t(kKwExpandSeac)}) {
    Host h;
    ASSERT_EQ(h.Parse(f.Program(), options), 0) << options << ": " << h.Error();
    EXPECT_EQ(h.Font()->charstring_count, 4);
    for (int32_t g = 0; g < h.kw->parser->glyphs.count; ++g)
      EXPECT_FALSE(otcArrayAt<KW_GLYPH>(&h.kw->parser->glyphs, g).encrypted);
  }
}

// ---------------------------------------------------------------------------
// CID-keyed fonts

struct CidDict {
  std::vector<std::string> subrs;  // plaintext charstring bytes
  int len_iv = 4;
  int shares_map_of = -1;  // an earlier dict whose subroutine map it names
};

struct CidSource {
  std::vector<CidDict> dicts;
  std::vector<std::pair<int, std::string>> cids;  // font dict, plaintext ("" none)
  int gd_bytes = 2;

  static void Put(std::string& out, int64_t value, int n) {
    for (int i = n - 1; i >= 0; --i)
      out.push_back(char((value >> (8 * i)) & 0xFF));
  }

  std::string Program() const {
    const int sd_bytes = 4;
    const int entry = 1 + gd_bytes;
    int64_t at = int64_t(cids.size() + 1) * entry;
    std::vector<int64_t> subr_maps;
    for (const CidDict& d : dicts) {
      if (d.shares_map_of >= 0) {
        subr_maps.push_back(subr_maps[size_t(d.shares_map_of)]);
        continue;
      }
      subr_maps.push_back(at);
      at += int64_t(d.subrs.size() + 1) * sd_bytes;
    }
    std::string maps;
    std::string bodies;
    for (const CidDict& d : dicts) {
      if (d.shares_map_of >= 0) continue;
      for (size_t k = 0; k <= d.subrs.size(); ++k) {
        Put(maps, at, sd_bytes);
        if (k == d.subrs.size()) break;
        const std::string bytes = Encrypt(d.subrs[k], d.len_iv);
        bodies += bytes;
        at += int64_t(bytes.size());
      }
    }
    std::string cid_map;
    std::string glyphs;
    for (size_t c = 0; c <= cids.size(); ++c) {
      const int fd = c < cids.size() ? cids[c].first : 0;
      Put(cid_map, fd, 1);
      Put(cid_map, at, gd_bytes);
      if (c == cids.size()) break;
      if (cids[c].second.empty()) continue;
      const std::string bytes = Encrypt(cids[c].second, dicts[size_t(fd)].len_iv);
      glyphs += bytes;
      at += int64_t(bytes.size());
    }
    const std::string data = cid_map + maps + bodies + glyphs;

    std::string text =
        "%!PS-Adobe-3.0 Resource-CIDFont\n/CIDInit /ProcSet findresource begin\n"
        "20 dict begin\n/CIDFontName /Store-CID def\n/CIDFontType 0 def\n"
        "/CIDSystemInfo 3 dict dup begin\n"
        "/Registry (Adobe) def\n/Ordering (Identity) def\n/Supplement 0 def\nend def\n"
        "/FontBBox [0 -100 1000 900] def\n/CIDMapOffset 0 def\n/FDBytes 1 def\n/GDBytes " +
        std::to_string(gd_bytes) + " def\n/CIDCount " + std::to_string(cids.size()) +
        " def\n/FDArray " + std::to_string(dicts.size()) + " array\n";
    for (size_t i = 0; i < dicts.size(); ++i) {
      text += "dup " + std::to_string(i) + "\n14 dict begin\n/FontName /Store-CID-F" +
              std::to_string(i) +
              " def\n/FontType 1 def\n/FontMatrix [0.001 0 0 0.001 0 0] def\n"
              "/PaintType 0 def\n/Private 18 dict dup begin\n/BlueValues [-15 0 500 515] def\n"
              "/StdVW [80] def\n/lenIV " +
              std::to_string(dicts[i].len_iv) + " def\n/SubrMapOffset " +
              std::to_string(subr_maps[i]) + " def\n/SDBytes " + std::to_string(sd_bytes) +
              " def\n/SubrCount " + std::to_string(dicts[i].subrs.size()) +
              " def\nend def\ncurrentdict end\nput\n";
    }
    text += "def\n/CIDFontName currentdict /CIDFont defineresource pop\nend\nend\n";
    return text + "(Binary) " + std::to_string(data.size()) + " StartData " + data;
  }
};

TEST(KwStoreCid, GlyphsInCidOrderWithTheirFontDictsSubroutinesAndWidths) {
  // Three font dicts, the middle one unused; each used dict's glyphs call its
  // own subroutine 0 and share one width.
  const std::string square = Charstring("0 0 rmoveto 100 0 rlineto 0 100 rlineto closepath return");
  const std::string bar = Charstring("0 0 rmoveto 20 0 rlineto 0 300 rlineto closepath return");
  CidSource s;
  s.dicts = {{{square}, 4}, {{bar}, 4}, {{bar}, -1}};
  const std::string in_first = Charstring("0 500 hsbw 0 callsubr endchar");
  const std::string in_third = Charstring("0 600 hsbw 0 callsubr endchar");
  s.cids = {{0, in_first}, {2, in_third}, {0, ""}, {0, in_first}, {2, in_third}};
  Host h;
  ASSERT_EQ(h.Parse(s.Program()), 0) << Messages(h);
  KW_FONT* font = h.Font();
  ASSERT_EQ(font->charstring_count, 4);
  // The charset holds CIDs 1, 3 and 4, after CID 0: the same CIDs find it.
  EXPECT_EQ(font->charset_index, 3);
  const uint16_t expected_cids[] = {1, 3, 4};
  EXPECT_EQ(CharsetAdd(h.kw, 3, expected_cids), 3);

  // Each used dict took its own width as default.
  const KW_FD& fd0 = otcArrayAt<KW_FD>(&font->fds, 0);
  const KW_FD& fd2 = otcArrayAt<KW_FD>(&font->fds, 2);
  EXPECT_TRUE(EndsWith(kwtest::Bytes(fd0.private_dict), {248, 136, 20}));  // 500
  EXPECT_TRUE(EndsWith(kwtest::Bytes(fd2.private_dict), {248, 236, 20}));  // 600
  // No charstring carries a width; CIDs of one dict draw alike.
  const auto* ends = otcArrayItems<int32_t>(&font->charstring_ends);
  const auto* data = otcArrayItems<uint8_t>(&font->charstring_data);
  auto glyph = [&](int g) { return Bytes(data + (g == 0 ? 0 : ends[g - 1]), data + ends[g]); };
  EXPECT_EQ(glyph(0), glyph(2));
  EXPECT_EQ(glyph(1), glyph(3));
  EXPECT_NE(glyph(0), glyph(1));
}

TEST(KwStoreCid, FontDictsSharingSubroutinesDecryptThemOnce) {
  // Two dicts with different widths name one map, whole or its first entry
  // only; the glyphs of both call its first subroutine.
  const std::string square = Charstring("0 0 rmoveto 100 0 rlineto 0 100 rlineto closepath return");
  const std::string bar = Charstring("0 0 rmoveto 20 0 rlineto 0 300 rlineto closepath return");
  const std::vector<CidDict> layouts[] = {
      {{{square}, 4}, {{square}, 4, 0}},
      {{{square, bar}, 4}, {{square}, 4, 0}},
  };
  for (const auto& dicts : layouts) {
    CidSource s;
    s.dicts = dicts;
    s.cids = {{0, Charstring("0 500 hsbw 0 callsubr endchar")},
              {1, Charstring("0 600 hsbw 0 callsubr endchar")}};
    Host h;
    ASSERT_EQ(h.Parse(s.Program()), 0) << Messages(h);
    EXPECT_EQ(h.Font()->charstring_count, 2);
  }
}

TEST(KwStoreCid, CharsetHoldsTheCidsAfterTheFirstAlwaysOfItsOwn) {
  // Glyph 0 is CID 0. CIDs are no SIDs: even CIDs that read like the start
  // of a predefined charset get a charset of their own.
  const std::string glyph = Charstring("0 500 hsbw endchar");
  struct Case {
    const char* name;
    std::vector<bool> present;  // by CID
    int32_t glyphs;
    Bytes charset;
  };
  const Case cases[] = {
      {"CIDs 0 to 3", {true, true, true, true}, 4, {1, 0, 1, 2}},
      {"CIDs 0, 2 and 5", {true, false, true, false, false, true}, 3, {0, 0, 2, 0, 5}},
      {"CIDs 0, 1 and 229",
       [] {
         std::vector<bool> p(230, false);
         p[0] = p[1] = p[229] = true;
         return p;
       }(),
       3,
       {0, 0, 1, 0, 229}},
      // One glyph: no charset entries, and every format costs one byte.
      {"CID 0 alone", {true}, 1, {2}},
  };
  for (const Case& c : cases) {
    CidSource s;
    s.dicts = {{{}, -1}};
    for (bool present : c.present)
      s.cids.push_back({0, present ? glyph : std::string()});
    OutputHost h;
    h.OpenWithOutput();
    ASSERT_EQ(h.Parse(s.Program()), 0) << c.name << ": " << Messages(h);
    EXPECT_EQ(h.Font()->charstring_count, c.glyphs) << c.name;
    EXPECT_EQ(h.Font()->charset_index, 3) << c.name;
    EXPECT_EQ(h.Font()->encoding_index, -1) << c.name;
    h.output.clear();
    CharsetAreaWrite(h.kw);
    EXPECT_EQ(h.output, c.charset) << c.name;
  }
}

TEST(KwStoreCid, FontWithoutAnyGlyphIsRefused) {
  CidSource s;
  s.dicts = {{{}, -1}};
  s.cids = {{0, ""}, {0, ""}};
  Host h;
  EXPECT_EQ(h.Parse(s.Program()), kwtest::kFatalCode);
  EXPECT_EQ(h.Error(), "missing .notdef charstring");
}

TEST(KwStoreCid, FontWithoutCidZeroIsRefused) {
  // A CID-keyed CFF's glyph 0 is CID 0: written without it, the first glyph
  // present would read as CID 0 and its own CID would be lost.
  CidSource s;
  s.dicts = {{{}, -1}};
  s.cids = {{0, ""}, {0, Charstring("0 500 hsbw endchar")}};
  Host h;
  EXPECT_EQ(h.Parse(s.Program()), kwtest::kFatalCode);
  EXPECT_EQ(h.Error(), "missing .notdef charstring");
}

TEST(KwStoreCid, SixtyFiveThousandFiveHundredThirtySixCidsAreTooMany) {
  // Every CID of the largest CIDCount has a charstring of one byte: the
  // front end takes it, but a CFF cannot count the glyphs.
  CidSource s;
  s.dicts = {{{}, -1}};
  s.gd_bytes = 3;
  s.cids.assign(65536, {0, Charstring("endchar")});
  Host h;
  EXPECT_EQ(h.Parse(s.Program()), kwtest::kFatalCode);
  EXPECT_EQ(h.Error(), "too many glyphs");
  h.Close();
  EXPECT_EQ(h.live_blocks, 0);
}

}  // namespace
