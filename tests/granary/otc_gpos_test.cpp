// The GPOS builder through the layout-only compile (feature text in, GPOS
// bytes out) and, where a case is easier to show so, through its operations
// directly. Expected bytes are written from the GPOS layouts: the lists, then
// the subtable area, then the coverages and the class definitions.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "granary/feat_reader.h"
#include "granary/otc_builders.h"
#include "granary/otl_fixture.h"
#include "granary/otl_table.h"
#include "support/catch_fatal.h"
#include "support/otc_host.h"
#include "support/otc_name_table.h"

namespace {

using otltest::ToWords;
using otltest::Words;

// The written table read back through its own LookupList: each lookup's
// type, flag and subtable offsets (from the start of the table), and the
// words from the start of the subtable area to the end.
struct Gpos {
  struct Lookup {
    uint16_t type, flag;
    std::vector<size_t> subtables;
  };
  Words words;
  std::vector<Lookup> lookups;
  size_t area = 0;  // byte offset of the subtable area

  explicit Gpos(const std::vector<uint8_t>& bytes) : words(ToWords(bytes)) {
    if (words.size() < 5) return;
    const size_t list = At(8);
    size_t end = list + 2 + 2 * size_t(At(list));
    for (size_t l = 0; l < At(list); ++l) {
      const size_t table = list + At(list + 2 + 2 * l);
      Lookup lookup{At(table), At(table + 2), {}};
      for (size_t s = 0; s < At(table + 4); ++s)
        lookup.subtables.push_back(table + At(table + 6 + 2 * s));
      end += 6 + 2 * size_t(At(table + 4));
      lookups.push_back(lookup);
    }
    area = end;
  }
  uint16_t At(size_t byte) const { return words.at(byte / 2); }
  uint32_t At32(size_t byte) const { return uint32_t(At(byte)) << 16 | At(byte + 2); }
  // The subtable area and everything after it.
  Words Area() const { return Words(words.begin() + long(area / 2), words.end()); }
  // Subtable offsets within the area, lookup by lookup.
  std::vector<std::vector<size_t>> Offsets() const {
    std::vector<std::vector<size_t>> all;
    for (const Lookup& l : lookups) {
      all.emplace_back();
      for (size_t s : l.subtables)
        all.back().push_back(s - area);
    }
    return all;
  }
};

// Glyph names: "A V a b c" sort to 0..4 ("A" 0, "V" 1, "a" 2, "b" 3, "c" 4),
// then "d" .. "h" 5..9.
const std::vector<std::string> kGlyphs = {"A", "V", "a", "b", "c", "d", "e", "f", "g", "h"};

class GposTest : public ::testing::Test {
 protected:
  void SetUp() override { host.Open(kGlyphs); }
  void TearDown() override {
    host.Free();
    EXPECT_EQ(host.live_blocks, 0);
  }
  Gpos Compile(const std::string& text) {
    otctest::Host::Layout layout = host.CompileLayout(text);
    EXPECT_EQ(layout.code, 0) << host.LastError();
    return Gpos(layout.gpos);
  }
  // A compile expected to end with the fatal `text`.
  void ExpectFatal(const std::string& feature_text, const std::string& text) {
    otctest::Host::Layout layout = host.CompileLayout(feature_text);
    EXPECT_EQ(layout.code, otctest::kFatalCode);
    EXPECT_EQ(host.LastError(), text);
    // The host goes on with the next font on the same context.
    otcReuse(host.context);
    host.Open(kGlyphs);
    EXPECT_EQ(host.CompileLayout("feature kern { pos A V -1; } kern;").code, 0);
  }

  otctest::Host host;
};

TEST_F(GposTest, PairAndSingleLookupsByteForByte) {
  const Gpos gpos = Compile(
      "feature kern { pos A V -50; pos [a b] [c] -30; } kern;\n"
      "feature mark { pos a <10 0 20 0>; pos b <10 0 20 0>; } mark;\n");
  const Words expected = {
      0x0001, 0x0000, 0x000A, 0x0020, 0x003A,  // version, ScriptList, FeatureList, LookupList
      // ScriptList (10): 'latn' with a default LangSys of features 0 and 1
      0x0001, 0x6C61, 0x746E, 0x0008,          //
      0x0004, 0x0000,                          // Script: default LangSys at 4, no others
      0x0000, 0xFFFF, 0x0002, 0x0000, 0x0001,  // LangSys
      // FeatureList (32): 'kern' -> lookup 0, 'mark' -> lookup 1
      0x0002, 0x6B65, 0x726E, 0x000E, 0x6D61, 0x726B, 0x0014,  //
      0x0000, 0x0001, 0x0000,                                  //
      0x0000, 0x0001, 0x0001,                                  //
      // LookupList (58): two lookups at 6 and 16
      0x0002, 0x0006, 0x0010,                  //
      0x0002, 0x0000, 0x0002, 0x0012, 0x0024,  // pair: subtables at area 0 and 18
      0x0001, 0x0000, 0x0001, 0x002E,          // single: subtable at area 38
      // area 0: PairPos format 1, coverage at 48, x advance, one pair set at 12
      0x0001, 0x0030, 0x0004, 0x0000, 0x0001, 0x000C,  //
      0x0001, 0x0001, 0xFFCE,                          // V -50
      // area 18: PairPos format 2, coverage at 36 (54), ClassDefs at 44 and 48
      0x0002, 0x0024, 0x0004, 0x0000, 0x002C, 0x0030, 0x0001, 0x0002,  //
      0x0000, 0xFFE2,                                                  // class 0: c -30
      // area 38: SinglePos format 1, coverage at 16 (54), x placement and advance
      0x0001, 0x0010, 0x0005, 0x000A, 0x0014,  //
      // coverages (area 48): [A]; [a b] shared by the pair and single subtables
      0x0001, 0x0001, 0x0000,          //
      0x0001, 0x0002, 0x0002, 0x0003,  //
      // class definitions (area 62): side 1 all class 0 (no ranges); side 2
      // c class 1 as a one-glyph array
      0x0002, 0x0000,                  //
      0x0001, 0x0004, 0x0001, 0x0001,  //
  };
  EXPECT_EQ(gpos.words, expected);
}

// A case of feature text and the words expected from the start of the
// subtable area to the end of the table.
struct AreaCase {
  const char* name;
  const char* text;
  std::vector<size_t> subtables;  // per lookup: subtable count
  Words area;
};

void ExpectAreas(otctest::Host& host, const std::vector<AreaCase>& cases) {
  for (const AreaCase& c : cases) {
    SCOPED_TRACE(c.name);
    const otctest::Host::Layout layout = host.CompileLayout(c.text);
    EXPECT_EQ(layout.code, 0) << host.LastError();
    const Gpos gpos(layout.gpos);
    std::vector<size_t> counts;
    for (const Gpos::Lookup& l : gpos.lookups)
      counts.push_back(l.subtables.size());
    EXPECT_EQ(counts, c.subtables);
    EXPECT_EQ(gpos.Area(), c.area);
  }
}

TEST_F(GposTest, SingleRulesBecomeRunsOrGroupsWhicheverIsSmaller) {
  const std::vector<AreaCase> cases = {
      {"four glyphs share a value: two format-1 subtables (16 bytes) beat one of 18",
       "feature mark { pos [a b c d] <0 0 20 0>; pos e <0 0 30 0>; } mark;",
       {2},
       {
           0x0001, 0x0010, 0x0004, 0x0014,          // run a-d: coverage at 16, x advance 20
           0x0001, 0x0012, 0x0004, 0x001E,          // run e: coverage at 8 + 18, x advance 30
           0x0002, 0x0001, 0x0002, 0x0005, 0x0000,  // coverage a-d as a range
           0x0001, 0x0001, 0x0006,                  // coverage [e]
       }},
      {"a tie (two runs of 8 bytes against a group of 16) gives format 2",
       "feature mark { pos [a b] <10 0 0 0>; pos [c d] <20 0 0 0>; } mark;",
       {1},
       {
           0x0002, 0x0010, 0x0001, 0x0004,          // format 2, x placement, four values
           0x000A, 0x000A, 0x0014, 0x0014,          //
           0x0002, 0x0001, 0x0002, 0x0005, 0x0000,  // coverage a-d
       }},
      {"two value formats are two groups, values sorted y advance first",
       "feature mark { pos c <0 0 21 0>; pos a <10 0 0 0>; pos b <0 0 20 0>; } mark;",
       {2},
       {
           0x0002, 0x0016, 0x0001, 0x0001, 0x000A,          // [a] x placement 10
           0x0002, 0x0012, 0x0004, 0x0002, 0x0014, 0x0015,  // [b c] x advance 20, 21
           0x0001, 0x0001, 0x0002,                          // coverage [a]
           0x0001, 0x0002, 0x0003, 0x0004,                  // coverage [b c]
       }},
      {"all four fields in their order",
       "feature mark { pos a <1 2 3 4>; } mark;",
       {1},
       {
           0x0001, 0x000E, 0x000F, 0x0001, 0x0002, 0x0003, 0x0004,  //
           0x0001, 0x0001, 0x0002,                                  //
       }},
  };
  ExpectAreas(host, cases);
}

TEST_F(GposTest, RepeatedSingleGlyph) {
  const Gpos gpos = Compile("feature mark { pos a <0 0 20 0>; pos [a b] <0 0 20 0>; } mark;");
  EXPECT_TRUE(host.HasMessage("0: Removing duplicate single positioning in 'mark' feature: a"));
  EXPECT_EQ(gpos.Area(), (Words{0x0001, 0x0008, 0x0004, 0x0014, 0x0001, 0x0002, 0x0002, 0x0003}));
  ExpectFatal("feature mark { pos a <0 0 20 0>; pos a <0 0 30 0>; } mark;",
              "Duplicate single positioning glyph with different values in 'mark' feature: a");
}

TEST_F(GposTest, GlyphPairsFormat1) {
  const std::vector<AreaCase> cases = {
      {"pair sets by first glyph; -50 then -30 for A V leaves -30",
       "feature kern { pos A V -50; pos A a -20; pos a V 10; pos A V -30; } kern;",
       {1},
       {
           0x0001, 0x001E, 0x0004, 0x0000, 0x0002, 0x000E, 0x0018,  // two pair sets
           0x0002, 0x0001, 0xFFE2, 0x0002, 0xFFEC,                  // A: V -30, a -20
           0x0001, 0x0001, 0x000A,                                  // a: V 10
           0x0001, 0x0002, 0x0000, 0x0002,                          // coverage [A a]
       }},
      {"'vkrn' moves by the y advance",
       "feature vkrn { pos A V -50; } vkrn;",
       {1},
       {0x0001, 0x0012, 0x0008, 0x0000, 0x0001, 0x000C, 0x0001, 0x0001, 0xFFCE,  //
        0x0001, 0x0001, 0x0000}},
      {"enumerated classes are glyph pairs",
       "feature kern { enum pos [A a] V -10; } kern;",
       {1},
       {0x0001, 0x001A, 0x0004, 0x0000, 0x0002, 0x000E, 0x0014,  //
        0x0001, 0x0001, 0xFFF6, 0x0001, 0x0001, 0xFFF6,          //
        0x0001, 0x0002, 0x0000, 0x0002}},
      {"a subtable break starts a second subtable",
       "feature kern { pos A V -50; subtable; pos A a -20; } kern;",
       {2},
       {0x0001, 0x0024, 0x0004, 0x0000, 0x0001, 0x000C, 0x0001, 0x0001, 0xFFCE,  //
        0x0001, 0x0012, 0x0004, 0x0000, 0x0001, 0x000C, 0x0001, 0x0002, 0xFFEC,  //
        0x0001, 0x0001, 0x0000}},
  };
  ExpectAreas(host, cases);
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(GposTest, DuplicatePairsKeepTheSmallerValue) {
  const std::string differ =
      "1: Pair positioning has two different values in 'kern' feature; choosing the smaller "
      "absolute value: ";
  struct Case {
    const char* text;
    std::string message;
    int16_t kept;
  } cases[] = {
      {"pos A V -50; pos A V -30;", differ + "A V", -30},
      {"pos A V -30; pos A V -50;", differ + "A V", -30},
      {"pos A V 30; pos A V -30;", differ + "A V", -30},
      {"pos A V -50; pos A V -50;", "0: Removing duplicate pair positioning in 'kern' feature: A V",
       -50},
      {"pos [a b] [c] -50; pos [a b] [c] -30;", differ + "[a b] [c]", -30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Gpos gpos = Compile(std::string("feature kern { ") + c.text + " } kern;");
    EXPECT_EQ(host.messages, std::vector<std::string>{c.message});
    // The one value: format 1's only pair, or format 2's cell (0, 1).
    const size_t at = gpos.lookups.at(0).subtables.at(0);
    EXPECT_EQ(int16_t(gpos.At(at) == 1 ? gpos.At(at + 16) : gpos.At(at + 18)), c.kept);
  }
}

TEST_F(GposTest, ClassPairsFormat2) {
  const std::vector<AreaCase> cases = {
      {"class 0 of side 1 is covered but left out of class definition 1",
       "feature kern { pos [a b] [c d] -30; pos [e] [c d] -20; pos [a b] [e] 15; } kern;",
       {1},
       {
           0x0002, 0x001C, 0x0004, 0x0000, 0x0026, 0x002E, 0x0002, 0x0003,  //
           0x0000, 0xFFE2, 0x000F,                                          // [a b]
           0x0000, 0xFFEC, 0x0000,                                          // [e]
           0x0001, 0x0003, 0x0002, 0x0003, 0x0006,                          // coverage [a b e]
           0x0001, 0x0006, 0x0001, 0x0001,                                  // e 1
           0x0001, 0x0004, 0x0003, 0x0001, 0x0001, 0x0002,                  // c d 1, e 2
       }},
      {"a single glyph against a class is a class pair",
       "feature kern { pos A [a b] -10; } kern;",
       {1},
       {
           0x0002, 0x0014, 0x0004, 0x0000, 0x001A, 0x001E, 0x0001, 0x0002,  //
           0x0000, 0xFFF6,                                                  //
           0x0001, 0x0001, 0x0000,                                          // coverage [A]
           0x0002, 0x0000,                                                  // all class 0
           0x0002, 0x0001, 0x0002, 0x0003, 0x0001,                          // a-b 1
       }},
  };
  ExpectAreas(host, cases);
}

TEST_F(GposTest, NewPairSubtablesAndTheirWarnings) {
  struct Case {
    const char* text;
    std::vector<std::string> messages;
  } cases[] = {
      {"pos [a b] [c] -30; pos [a d] [c] -20;",
       {"1: Start of new pair positioning subtable; some pairs may never be accessed: [a d] [c] "
        "[main.fea 1]"}},
      // d opens no class of side 2 but belongs to one.
      {"pos [a b] [c d] -30; pos [e] [d] -20;",
       {"1: Start of new pair positioning subtable; some pairs may never be accessed: [e] [d] "
        "[main.fea 1]"}},
      {"pos [a b] [c] -30; pos A V -50;",
       {"1: Specific kern pair occurring after class kern pair: A V [main.fea 1]"}},
      {"pos A V -50; pos [a b] [c] -30;", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Gpos gpos = Compile(std::string("feature kern { ") + c.text + " } kern;");
    EXPECT_EQ(host.messages, c.messages);
    ASSERT_EQ(gpos.lookups.size(), 1u);
    EXPECT_EQ(gpos.lookups[0].subtables.size(), 2u);
  }
}

TEST_F(GposTest, SubtableBreakOnlyInPairLookups) {
  OTC_CONTEXT* context = host.context;
  gposSetFeature(context, kOtcDefaultTag, kOtlDefaultLanguage, 0x6B65726E);
  gposLookupBegin(context, 1, 0, 0, 0);
  EXPECT_EQ(gposSubtableBreak(context), 1);
  gposLookupBegin(context, 2, 0, 1, 0);
  EXPECT_EQ(gposSubtableBreak(context), 0);
  gposReuse(context);
  EXPECT_EQ(host.CompileLayout("feature kern { pos a <1 0 0 0>; subtable; } kern;").code,
            otctest::kFatalCode);
  EXPECT_TRUE(host.HasMessage("subtable break not supported for this lookup type"));
}

TEST_F(GposTest, ExtensionLookupsCarryTheirOwnCoverages) {
  const Gpos gpos = Compile(
      "feature kern { lookup L useExtension { pos A V -50; } L; pos a b -20; } kern;\n"
      "feature mark { lookup M useExtension { pos [a b] <0 0 10 0>; } M; } mark;\n");
  ASSERT_EQ(gpos.lookups.size(), 3u);
  EXPECT_EQ(gpos.lookups[0].type, 9);
  EXPECT_EQ(gpos.lookups[1].type, 2);
  EXPECT_EQ(gpos.lookups[2].type, 9);
  const Words expected = {
      // area 0: extension of lookup L, its pair subtable at 40 (area) - 0
      0x0001, 0x0002, 0x0000, 0x0028,  //
      // area 8: the ordinary pair subtable, coverage at 34 (area) - 8
      0x0001, 0x001A, 0x0004, 0x0000, 0x0001, 0x000C, 0x0001, 0x0003, 0xFFEC,  //
      // area 26: extension of lookup M, its single subtable at 40 + 24 - 26
      0x0001, 0x0001, 0x0000, 0x0026,  //
      // area 34: the ordinary coverage [a]; the extension area starts at 40
      0x0001, 0x0001, 0x0002,  //
      // L's pair subtable with its coverage [A] right after it
      0x0001, 0x0012, 0x0004, 0x0000, 0x0001, 0x000C, 0x0001, 0x0001, 0xFFCE,  //
      0x0001, 0x0001, 0x0000,                                                  //
      // M's single subtable with its coverage [a b]
      0x0001, 0x0008, 0x0004, 0x000A, 0x0001, 0x0002, 0x0002, 0x0003,  //
  };
  EXPECT_EQ(gpos.Area(), expected);
  EXPECT_EQ(gpos.Offsets(), (std::vector<std::vector<size_t>>{{0}, {8}, {26}}));
}

TEST_F(GposTest, SizeFeatureParameters) {
  // Header, ScriptList, a FeatureList of 'size' with its parameters 6 bytes
  // after its Feature table, an empty LookupList, then the parameters.
  const Words head = {0x0001, 0x0000, 0x000A, 0x001E, 0x002A,          //
                      0x0001, 0x6C61, 0x746E, 0x0008, 0x0004, 0x0000,  //
                      0x0000, 0xFFFF, 0x0001, 0x0000,                  //
                      0x0001, 0x7369, 0x7A65, 0x0008, 0x0006, 0x0000, 0x0000};
  struct Case {
    const char* text;
    Words parameters;
  } cases[] = {
      {"parameters 100 0;", {0x0064, 0x0000, 0x0000, 0x0000, 0x0000}},
      // Range and menu name count only with a subfamily.
      {"parameters 100 0 80 120;", {0x0064, 0x0000, 0x0000, 0x0000, 0x0000}},
      {"parameters 100 3 80 120; sizemenuname \"Regular\"; sizemenuname 1 \"Regular\";",
       {0x0064, 0x0003, 0x0100, 0x0050, 0x0078}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Gpos gpos = Compile(std::string("feature size { ") + c.text + " } size;");
    Words expected = head;
    expected.insert(expected.end(), c.parameters.begin(), c.parameters.end());
    EXPECT_EQ(gpos.words, expected);
  }
}

// The menu names land in the name table under the ID the parameters name.
TEST_F(GposTest, SizeMenuNamesReachTheNameTable) {
  const Gpos gpos = Compile(
      "feature size { parameters 100 3 80 120; sizemenuname \"Caf\\00E9\";"
      " sizemenuname 1 \"Caf\\8E\"; sizemenuname 3 1 0x407 \"Grosse\"; } size;");
  ASSERT_GE(gpos.words.size(), 5u);
  EXPECT_EQ(Words(gpos.words.end() - 5, gpos.words.end()),
            (Words{0x0064, 0x0003, 0x0100, 0x0050, 0x0078}));
  const otctest::NameTable names = otctest::FillAndReadNames(host);
  ASSERT_TRUE(names.ok);
  EXPECT_EQ(names.WindowsText(256), "Caf\xC3\xA9");
  EXPECT_EQ(names.MacText(256), "Caf\x8E");
  EXPECT_EQ(names.Text(3, 1, 0x407, 256), "Grosse");
  EXPECT_EQ(names.CountOf(256), 3u);
}

TEST_F(GposTest, SizeFeatureRefusals) {
  struct Case {
    const char* text;
    const char* fatal;
  } cases[] = {
      {"parameters 100 3;",
       "size feature must have 4 parameters if sub family ID code is non-zero!"},
      {"parameters 100 0 5;",
       "size feature must have 4 or 2 parameters if sub family code is zero!"},
      {"parameters 100;", "size feature must have 4 or 2 parameters if sub family code is zero!"},
      {"parameters 100 3 80 120; sizemenuname 1 \"Regular\";",
       "Missing Windows default name for size feature menu name nameid 256"},
      {"parameters 100 3 80 120; sizemenuname \"Regular\";",
       "Missing Mac default name for size feature menu name nameid 256"},
      {"parameters 100 3 80 120; sizemenuname 3 1 0x407 \"Regular\";",
       "Missing both Mac and Windows default names for size feature menu name nameid 256"},
      // One Feature table has room for one parameter block.
      {"parameters 100 0; parameters 120 0;",
       "GPOS feature 'size' has more than one FeatureParameter subtable! "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ExpectFatal(std::string("feature size { ") + c.text + " } size;", c.fatal);
  }
}

// The builder's own refusals, reached through its operations.
TEST_F(GposTest, LookupRefusals) {
  OTC_CONTEXT* context = host.context;
  struct Case {
    uint32_t feature;
    int type;
    const char* fatal;
  } cases[] = {
      {0x6B65726E, 1, "Empty GPOS Single lookup"},
      {0x6B65726E, 2, "Empty GPOS Pair lookup"},
      {0x6B65726E, 3, "unsupported GPOS lkpType <3>\n"},
      {0x6B65726E, 8, "unsupported GPOS lkpType <8>\n"},
      {0x6B65726E, 11, "unknown GPOS lkpType <11>\n"},
      {0x6B65726E, 10, "feature 'kern'with FeatureParameter is not supported."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fatal);
    host.errors.clear();
    gposSetFeature(context, kOtcDefaultTag, kOtlDefaultLanguage, c.feature);
    gposLookupBegin(context, c.type, 0, 0, 0);
    EXPECT_EQ(testsupport::Catch([&] { gposLookupEnd(context); }), otctest::kFatalCode);
    EXPECT_EQ(host.LastError(), c.fatal);
    gposReuse(context);
  }
  // Rules after an error are dropped; the lookups then end quietly.
  context->error = 1;
  gposLookupBegin(context, 2, 0, 0, 0);
  gposAddPair(context, newGlyphNode(context, 0), newGlyphNode(context, 1), -5, 0, nullptr, 0);
  gposLookupEnd(context);
  gposLookupBegin(context, 1, 0, 1, 0);
  gposAddSingle(context, newGlyphNode(context, 0), 1, 0, 0, 0);
  gposLookupEnd(context);
  EXPECT_EQ(gposFill(context), 0);
  context->error = 0;
}

// Glyphs "a", "b", then "g00000" .. "g14009" (indices 2 .. 14011).
std::vector<std::string> ManyGlyphs() {
  std::vector<std::string> names = {"a", "b"};
  char name[16];
  for (int i = 0; i < 14010; ++i) {
    std::snprintf(name, sizeof name, "g%05d", i);
    names.push_back(name);
  }
  return names;
}

std::string G(int i) {
  char name[16];
  std::snprintf(name, sizeof name, "g%05d", i);
  return name;
}

class GposLargeTest : public ::testing::Test {
 protected:
  void SetUp() override { host.Open(ManyGlyphs()); }
  void TearDown() override {
    host.Free();
    EXPECT_EQ(host.live_blocks, 0);
  }
  // Single rules for glyphs [first, first + count), each with values of its own.
  static std::string DistinctSingles(int first, int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
      text += "pos " + G(first + i) + " <" + std::to_string(i + 1) + " 1 1 1>;\n";
    return text;
  }
  otctest::Host host;
};

// Format 1 would take 4 700 x 14 = 65 800 bytes, format 2 8 + 4 700 x 8 =
// 37 608: summed in 16 bits the first would look like 264 bytes.
TEST_F(GposLargeTest, SingleLayoutSizesAreNotCutTo16Bits) {
  const otctest::Host::Layout layout =
      host.CompileLayout("feature mark {\n" + DistinctSingles(0, 4700) + "} mark;\n");
  ASSERT_EQ(layout.code, 0) << host.LastError();
  const Gpos gpos(layout.gpos);
  ASSERT_EQ(gpos.lookups.size(), 1u);
  ASSERT_EQ(gpos.lookups[0].subtables.size(), 1u);
  const size_t at = gpos.lookups[0].subtables[0];
  EXPECT_EQ(gpos.At(at), 2);           // format 2
  EXPECT_EQ(gpos.At(at + 2), 37608);   // coverage right after the subtable
  EXPECT_EQ(gpos.At(at + 4), 0x000F);  // all four fields
  EXPECT_EQ(gpos.At(at + 6), 4700);
  EXPECT_EQ(gpos.At(at + 8 + 8 * 4699), 4700);  // the last x placement
}

TEST_F(GposLargeTest, OverflowMessages) {
  // Four lookups of one 8-byte subtable each with a coverage of 7 000 glyphs
  // (every other glyph, 14 004 bytes), then a format-2 subtable of 9 608
  // bytes whose coverage lies 9 608 + 4 x 14 004 bytes after it.
  std::string far_coverage;
  for (int set = 0; set < 4; ++set) {
    far_coverage += "feature ss0" + std::to_string(set + 1) + " { pos [";
    for (int j = 0; j < 7000; ++j)
      far_coverage += G(2 * (j + set)) + " ";
    far_coverage += "] <0 0 1 0>; } ss0" + std::to_string(set + 1) + ";\n";
  }
  far_coverage += "feature ss05 {\n" + DistinctSingles(0, 1200) + "} ss05;\n";
  // A class-pair subtable of 20 bytes whose class definitions follow the
  // 56 008 bytes of the next lookup and two coverages of 6 and 14 004 bytes.
  std::string far_classes = "feature kern { pos [a] [b] -1; } kern;\nfeature mark {\n";
  for (int j = 0; j < 7000; ++j)
    far_classes += "pos " + G(2 * j) + " <" + std::to_string(j + 1) + " 1 1 1>;\n";
  far_classes += "} mark;\n";

  struct Case {
    const char* name;
    std::string text;
    const char* fatal;
  } cases[] = {
      {"an ordinary subtable area past 0xFFFF (8 + 9 000 x 8 bytes)",
       "feature mark {\n" + DistinctSingles(0, 9000) + "} mark;\n",
       "GPOS feature 'mark' causes overflow of offset to a subtable (0x11948)"},
      {"a second lookup pushing the area past 0xFFFF (37 608 + 8 + 4 000 x 8 bytes)",
       "feature mark {\n" + DistinctSingles(0, 4700) + "} mark;\nfeature dist {\n" +
           DistinctSingles(5000, 4000) + "} dist;\n",
       "GPOS feature 'dist' causes overflow of offset to a subtable (0x10ff0)"},
      {"a coverage too far from its subtable", far_coverage,
       "Coverage offset overflow (0x10058) in single positioning"},
      {"class definitions too far from their subtable", far_classes,
       "ClassDef offset overflow (0x11196) in pair positioning"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(host.CompileLayout(c.text).code, otctest::kFatalCode);
    EXPECT_EQ(host.LastError(), c.fatal);
    otcReuse(host.context);
    host.Open(ManyGlyphs());
  }
}

// Two sides of 5 000 one-glyph classes would ask for a matrix of 5 000 x
// 5 001 cells: refused from its size alone, before any of it is taken, as
// soon as the classes gathered so far need more room than the offsets reach
// (the 181st pair: 181 x 182 cells of one value, 0x1016c bytes).
TEST_F(GposLargeTest, ClassPairMatrixIsSizedBeforeItIsTaken) {
  std::string pairs;
  for (int i = 0; i < 5000; ++i)
    pairs += "pos [" + G(i) + "] [" + G(5000 + i) + "] -1;\n";
  struct Case {
    std::string text;
    const char* fatal;
  } cases[] = {
      {"feature kern {\n" + pairs + "} kern;\n",
       "GPOS feature 'kern' causes overflow of offset to a subtable (0x1016c)"},
      // An extension subtable has room for 32-bit offsets to itself, but its
      // coverage must still lie within 0xFFFF bytes of it.
      {"feature kern { lookup K useExtension {\n" + pairs + "} K; } kern;\n",
       "Coverage offset overflow (0x1016c) in pair positioning"},
  };
  for (const Case& c : cases) {
    host.largest_request = 0;
    EXPECT_EQ(host.CompileLayout(c.text).code, otctest::kFatalCode);
    EXPECT_EQ(host.LastError(), c.fatal);
    EXPECT_LT(host.largest_request, size_t(1) << 20);
    otcReuse(host.context);
    host.Open(ManyGlyphs());
  }
}

// The pair lookup `l` applied as OpenType applies it, from the written bytes:
// each subtable (behind its extension subtable in a type 9 lookup) is tried
// in turn, and the first whose coverage holds the first glyph decides.
class PairLookup {
 public:
  PairLookup(const Gpos& gpos, size_t l) : g_(gpos) {
    const Gpos::Lookup& lookup = g_.lookups.at(l);
    for (size_t at : lookup.subtables) {
      if (lookup.type == 9) {
        // An extension subtable of a pair subtable.
        if (g_.At(at) != 1 || g_.At(at + 2) != 2) {
          Fail();
          return;
        }
        at += g_.At32(at + 4);
      } else if (lookup.type != 2) {
        Fail();
        return;
      }
      // Pair formats 1 and 2 with an x advance for the first glyph alone.
      if ((g_.At(at) != 1 && g_.At(at) != 2) || g_.At(at + 4) != 4 || g_.At(at + 6) != 0) {
        Fail();
        return;
      }
      subtables_.push_back(at);
    }
  }
  // False when a subtable is not what the lookup's type says.
  bool WellFormed() const { return well_formed_; }
  size_t Subtables() const { return subtables_.size(); }
  // The x advance the pair gets; 0 when the deciding subtable has no value
  // for it or none covers the first glyph.
  int Value(uint16_t first, uint16_t second) const {
    for (size_t at : subtables_) {
      const int index = CoverageIndex(at + g_.At(at + 2), first);
      if (index < 0) continue;
      if (g_.At(at) == 1) {
        const size_t set = at + g_.At(at + 10 + 2 * size_t(index));
        for (size_t p = 0; p < g_.At(set); ++p)
          if (g_.At(set + 2 + 4 * p) == second) return int16_t(g_.At(set + 4 + 4 * p));
        return 0;
      }
      const size_t cell = size_t(ClassOf(at + g_.At(at + 8), first)) * g_.At(at + 14) +
                          size_t(ClassOf(at + g_.At(at + 10), second));
      return int16_t(g_.At(at + 16 + 2 * cell));
    }
    return 0;
  }

 private:
  void Fail() {
    well_formed_ = false;
    subtables_.clear();
  }
  int CoverageIndex(size_t coverage, uint16_t glyph) const {
    const size_t count = g_.At(coverage + 2);
    for (size_t i = 0; i < count; ++i) {
      if (g_.At(coverage) == 1) {
        if (g_.At(coverage + 4 + 2 * i) == glyph) return int(i);
        continue;
      }
      const size_t range = coverage + 4 + 6 * i;
      if (glyph >= g_.At(range) && glyph <= g_.At(range + 2))
        return int(g_.At(range + 4) + glyph - g_.At(range));
    }
    return -1;
  }
  int ClassOf(size_t classes, uint16_t glyph) const {
    if (g_.At(classes) == 1) {
      const uint16_t start = g_.At(classes + 2);
      return glyph >= start && glyph - start < g_.At(classes + 4)
                 ? g_.At(classes + 6 + 2 * size_t(glyph - start))
                 : 0;
    }
    for (size_t i = 0; i < g_.At(classes + 2); ++i) {
      const size_t range = classes + 4 + 6 * i;
      if (glyph >= g_.At(range) && glyph <= g_.At(range + 2)) return g_.At(range + 4);
    }
    return 0;
  }

  const Gpos& g_;
  std::vector<size_t> subtables_;
  bool well_formed_ = true;
};

struct KernPair {
  int first, second, value;  // indexes of G()
};

// `count` pairs of 100 second glyphs per first glyph from `first` on, the
// values all different from each other's neighbours.
std::vector<KernPair> KernPairs(int first, int count) {
  std::vector<KernPair> pairs;
  for (int i = 0; i < count; ++i)
    pairs.push_back({first + i / 100, 7000 + i % 100, -1 - i % 997});
  return pairs;
}

std::string PairRules(const std::vector<KernPair>& pairs) {
  std::string text;
  for (const KernPair& p : pairs)
    text += "pos " + G(p.first) + " " + G(p.second) + " " + std::to_string(p.value) + ";\n";
  return text;
}

// Glyph id of G(i): "a" and "b" come first.
uint16_t Gid(int i) {
  return uint16_t(i + 2);
}

// Pairs past what 16-bit offsets reach from the ordinary area: the lookup
// becomes an extension lookup whose pair subtables each stay under 64 KB,
// cut between first glyphs, and every pair keeps its value as OpenType
// applies them. What the lookup built before the move (a class-pair
// subtable) moves with it, and the ordinary coverages and class
// definitions made for it are dropped: the next lookup's subtable finds its
// coverage right after itself.
TEST_F(GposLargeTest, LargeKerningBecomesAnExtensionLookupCutByFirstGlyph) {
  const std::vector<KernPair> pairs = KernPairs(0, 20000);
  const otctest::Host::Layout layout = host.CompileLayout(
      "feature kern {\npos [a b] [" + G(7000) + " " + G(7001) + "] -7;\n" + PairRules(pairs) +
      "} kern;\nfeature mark { pos [" + G(8000) + " " + G(8002) + "] <0 0 5 0>; } mark;\n");
  ASSERT_EQ(layout.code, 0) << host.LastError();
  const Gpos gpos(layout.gpos);
  ASSERT_EQ(gpos.lookups.size(), 2u);
  EXPECT_EQ(gpos.lookups[0].type, 9);
  const PairLookup kern(gpos, 0);
  ASSERT_TRUE(kern.WellFormed());
  // The class pairs, then 80 000 bytes and more of glyph pairs in two.
  EXPECT_EQ(kern.Subtables(), 3u);
  for (const KernPair& p : pairs)
    ASSERT_EQ(kern.Value(Gid(p.first), Gid(p.second)), p.value) << G(p.first) << " " << G(p.second);
  EXPECT_EQ(kern.Value(0, Gid(7001)), -7);
  EXPECT_EQ(kern.Value(1, Gid(7002)), 0);
  // The single subtable of 'mark' comes last in the ordinary area, three
  // extension subtables after the area's start; its coverage follows it.
  ASSERT_EQ(gpos.lookups[1].type, 1);
  ASSERT_EQ(gpos.lookups[1].subtables, std::vector<size_t>{gpos.area + 24});
  EXPECT_EQ(gpos.At(gpos.area + 24 + 2), 8);
}

TEST_F(GposLargeTest, PairLookupsPastTheOrdinaryAreaBecomeExtensionLookups) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<uint16_t> types;  // per lookup
    std::vector<std::vector<KernPair>> pairs;
  };
  const std::vector<KernPair> first = KernPairs(0, 12000), second = KernPairs(200, 6000),
                              named = KernPairs(300, 20000);
  const Case cases[] = {
      {"a second lookup that would pass the area moves, the first stays",
       "feature kern {\n" + PairRules(first) + "} kern;\nfeature dist {\n" + PairRules(second) +
           "} dist;\n",
       {2, 9},
       {first, second}},
      // The named lookup goes on under another language with the same label:
      // its part before the move moves too, and it stays one lookup.
      {"a named lookup that goes on under another language moves whole",
       "feature kern {\nlookup L {\npos a b -3;\nlanguage DEU excludeDFLT;\n" + PairRules(named) +
           "} L;\n} kern;\n",
       {9},
       {named}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const otctest::Host::Layout layout = host.CompileLayout(c.text);
    ASSERT_EQ(layout.code, 0) << host.LastError();
    const Gpos gpos(layout.gpos);
    std::vector<uint16_t> types;
    for (const Gpos::Lookup& l : gpos.lookups)
      types.push_back(l.type);
    ASSERT_EQ(types, c.types);
    for (size_t l = 0; l < c.pairs.size(); ++l) {
      const PairLookup lookup(gpos, l);
      ASSERT_TRUE(lookup.WellFormed()) << l;
      for (const KernPair& p : c.pairs[l])
        ASSERT_EQ(lookup.Value(Gid(p.first), Gid(p.second)), p.value) << G(p.first);
    }
  }
}

// A class that repeats a glyph (the grammar passes classes as written once
// the compile has errors, and other callers may too) puts the glyph once in
// the coverage and in its class definition.
TEST_F(GposTest, RepeatedGlyphOfAClassIsAddedOnce) {
  OTC_CONTEXT* context = host.context;
  auto klass = [&](std::vector<uint16_t> glyphs) {
    GLYPHNODE* head = nullptr;
    GLYPHNODE** tail = &head;
    for (uint16_t g : glyphs) {
      *tail = newGlyphNode(context, g);
      (*tail)->flags = kGlyphNodeClass;
      tail = &(*tail)->nextClass;
    }
    return head;
  };
  host.CaptureOutput();
  gposSetFeature(context, kOtcDefaultTag, kOtlDefaultLanguage, 0x6B65726E);
  gposLookupBegin(context, 2, 0, 0, 0);
  gposAddPair(context, klass({2, 2, 3}), klass({4, 5, 4}), -30, 0, nullptr, 0);
  gposLookupEnd(context);
  ASSERT_EQ(gposFill(context), 1);
  gposWrite(context);
  EXPECT_EQ(host.messages, (std::vector<std::string>{"1: Duplicate glyph found in glyph class",
                                                     "1: Duplicate glyph found in glyph class"}));
  const Words expected = {
      0x0002, 0x0014, 0x0004, 0x0000, 0x001C, 0x0020, 0x0001, 0x0002,  //
      0x0000, 0xFFE2,                                                  //
      0x0001, 0x0002, 0x0002, 0x0003,                                  // coverage [a b]
      0x0002, 0x0000,                                                  // side 1: class 0
      0x0002, 0x0001, 0x0004, 0x0005, 0x0001,                          // c-d class 1
  };
  EXPECT_EQ(Gpos(host.output).Area(), expected);
  gposReuse(context);
}

// A fatal message in the middle of a lookup, after subtables were built:
// the next font on the reused context compiles as on a fresh one.
TEST_F(GposTest, NextCompileAfterAFatalIsLikeAFreshOne) {
  const std::string broken =
      "feature kern { lookup L useExtension { pos [a b] [c] -30; pos A V -50; } L; } kern;\n"
      "feature size { parameters 100 0; } size;\n"
      "feature mark { pos [a b] <1 0 0 0>; pos a <2 0 0 0>; } mark;\n";
  const std::string good =
      "feature kern { lookup L useExtension { pos [a b] [c] -30; pos A V -50; } L; } kern;\n"
      "feature mark { pos [a b] <1 0 0 0>; pos c <2 0 0 0>; } mark;\n";
  otctest::Host fresh;
  fresh.Open(kGlyphs);
  const otctest::Host::Layout expected = fresh.CompileLayout(good);
  ASSERT_EQ(expected.code, 0);
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(host.CompileLayout(broken).code, otctest::kFatalCode);
    otcReuse(host.context);
    otcReuse(host.context);  // twice is harmless
    host.Open(kGlyphs);
    const otctest::Host::Layout again = host.CompileLayout(good);
    EXPECT_EQ(again.code, 0);
    EXPECT_EQ(again.gpos, expected.gpos);
    EXPECT_EQ(host.messages, fresh.messages);
  }
}

// The host's kerning pairs by code and by glyph-name record, as a 'kern'
// feature under 'latn' and, by reference, under the scripts of the other
// code pages the font covers (each script once).
TEST_F(GposTest, HostKerningBecomesAKernFeature) {
  OTC_CONTEXT* context = host.Open({"afii10071", "afii57410", "uni06F4"});
  auto glyph = [&](const char* name) { return otcGlyphIndexByName(context, name); };
  otcAddUnicode(context, glyph("afii10071"), 0x0451);  // Cyrillic
  otcAddUnicode(context, glyph("afii57410"), 0x0622);  // Arabic
  otcAddUnicode(context, glyph("uni06F4"), 0x06F4);    // Arabic again (Farsi)
  otcSetCodeGlyph(context, 'A', glyph("A"));
  otcSetCodeGlyph(context, 'V', glyph("V"));
  otcArrayGrow(&context->kern_names, sizeof(OTC_ARRAY), 0);
  context->kern_names.count = 1;
  otcArrayAppendBytes(&otcArrayAt<OTC_ARRAY>(&context->kern_names, 0), "a", 2);
  const struct {
    uint16_t first, second;
    int16_t value;
  } pairs[] = {
      {'A', 'V', -80},   {0x8000, 'V', -40},  // name record 0: "a"
      {300, 'V', -1},                         // neither a code nor a name record
      {0x8005, 'V', -1},                      // no such name record
      {'c', 'V', -1},                         // a code without a glyph
  };
  for (const auto& p : pairs) {
    otcArrayAppend<OTC_KERN_PAIR>(&context->kern_pairs) = OTC_KERN_PAIR{p.first, p.second};
    otcArrayAppend<int16_t>(&context->kern_values) = p.value;
  }
  otcRegisterKernFeature(context);
  host.CaptureOutput();
  ASSERT_EQ(gposFill(context), 1);
  gposWrite(context);
  EXPECT_EQ(host.messages,
            (std::vector<std::string>{"0: registering 'kern' feature under 'cyrl' script",
                                      "0: registering 'kern' feature under 'arab' script"}));
  const Gpos gpos(host.output);
  // Three scripts in tag order, each with the one 'kern' lookup.
  EXPECT_EQ(
      Words(gpos.words.begin() + 5, gpos.words.begin() + 15),
      (Words{0x0003, 0x6172, 0x6162, 0x0014, 0x6379, 0x726C, 0x0020, 0x6C61, 0x746E, 0x002C}));
  ASSERT_EQ(gpos.lookups.size(), 1u);
  const Words expected = {
      0x0001, 0x001A, 0x0004, 0x0000, 0x0002, 0x000E, 0x0014,  //
      0x0001, 0x0001, 0xFFB0,                                  // A: V -80
      0x0001, 0x0001, 0xFFD8,                                  // a: V -40
      0x0001, 0x0002, 0x0000, 0x0002,                          // coverage [A a]
  };
  EXPECT_EQ(gpos.Area(), expected);
  gposReuse(context);
}

// A CID-keyed font has no 8-bit encoding: a side given as a code names no
// glyph, and the pair is passed over (a look-up by code would be fatal).
TEST_F(GposTest, HostKerningByCodeInACidFontIsPassedOver) {
  OTC_CONTEXT* context = host.Open();
  context->style |= kOtcCidKeyed;
  otcArrayAppend<OTC_KERN_PAIR>(&context->kern_pairs) = OTC_KERN_PAIR{'A', 'V'};
  otcArrayAppend<int16_t>(&context->kern_values) = -80;
  EXPECT_EQ(testsupport::Catch([&] { otcRegisterKernFeature(context); }), 0) << host.LastError();
  EXPECT_EQ(gposFill(context), 0);
  context->style &= uint16_t(~kOtcCidKeyed);
  gposReuse(context);
}

}  // namespace
