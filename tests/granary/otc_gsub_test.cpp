// The GSUB builder: subtables checked word for word against the OpenType
// layouts (expected words written here from the formats, not taken from the
// builder), the messages and refusals, and the memory after a fatal stop.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "granary/feat_reader.h"
#include "granary/otc_builders.h"
#include "granary/otc_context.h"
#include "otl_fixture.h"
#include "support/otc_host.h"

namespace {

using otltest::ToWords;
using otltest::Words;

// Reads back the lookup list of a GSUB table: enough to find the subtables
// whose words the cases spell out.
struct GsubView {
  Words w;
  explicit GsubView(const std::vector<uint8_t>& bytes) : w(ToWords(bytes)) {}
  uint16_t At(size_t byte) const { return byte / 2 < w.size() ? w[byte / 2] : 0xDEAD; }
  size_t LookupList() const { return At(8); }
  int LookupCount() const { return At(LookupList()); }
  size_t Lookup(int i) const { return LookupList() + At(LookupList() + 2 + 2 * size_t(i)); }
  int Type(int i) const { return At(Lookup(i)); }
  int Flag(int i) const { return At(Lookup(i) + 2); }
  int SubtableCount(int i) const { return At(Lookup(i) + 4); }
  size_t Subtable(int i, int j) const { return Lookup(i) + At(Lookup(i) + 6 + 2 * size_t(j)); }
  Words Span(size_t byte, size_t count) const {
    Words out;
    for (size_t k = 0; k < count; ++k)
      out.push_back(At(byte + 2 * k));
    return out;
  }
  // The lookup the substitution record of a format-3 chain subtable calls,
  // -1 without one.
  int ChainLookup(size_t chain) const {
    size_t at = chain + 2;
    for (int part = 0; part < 3; ++part)
      at += 2 + 2 * size_t(At(at));
    return At(at) == 1 ? At(at + 4) : -1;
  }
  // The subtable behind an extension subtable (format 1, type, 32-bit offset).
  size_t Extended(int i, int j) const {
    const size_t at = Subtable(i, j);
    return at + (size_t(At(at + 4)) << 16 | At(at + 6));
  }
};

class GsubTest : public ::testing::Test {
 protected:
  // Glyph ids follow the order of the names.
  void Open(const std::vector<std::string>& names) {
    before_ = host.live_blocks;
    host.Open(names);
  }
  void Open(int count) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
      names.push_back("g" + std::to_string(i));
    Open(names);
  }
  otctest::Host::Layout Compile(const std::string& text) { return host.CompileLayout(text); }
  void TearDown() override {
    host.Free();
    EXPECT_EQ(host.live_blocks, before_);
  }

  otctest::Host host;
  long before_ = 0;
};

const std::vector<std::string> kLatin = {".notdef", "f", "i", "l", "fi", "fl", "ffi"};

TEST_F(GsubTest, LigatureTableByteForByteLongerSequenceFirst) {
  Open(kLatin);
  const auto out =
      Compile("feature liga { sub f i by fi; sub f f i by ffi; sub f l by fl; } liga;");
  ASSERT_EQ(out.code, 0) << host.LastError();
  EXPECT_TRUE(out.gpos.empty());
  const Words expected = {
      0x0001, 0x0000, 10,     30, 44,  // header: version, ScriptList, FeatureList, LookupList
      1,      0x6C61, 0x746E, 8,       // ScriptList: 'latn' at 8
      4,      0,                       // Script: default LangSys at 4, no others
      0,      0xFFFF, 1,      0,       // LangSys: no required feature, feature 0
      1,      0x6C69, 0x6761, 8,       // FeatureList: 'liga' at 8
      0,      1,      0,               // Feature: no params, lookup 0
      1,      4,                       // LookupList: one lookup at 4
      4,      0,      1,      8,       // Lookup: ligature, flag 0, subtable at 8
      1,      36,     1,      8,       // LigatureSubst: coverage at 36, one set at 8
      3,      8,      16,     22,      // set of f: ffi, fi, fl
      6,      3,      1,      2,       // ffi = f f i
      4,      2,      2,               // fi = f i
      5,      2,      3,               // fl = f l
      1,      1,      1,               // coverage: f
  };
  EXPECT_EQ(ToWords(out.gsub), expected);
}

// One ligature lookup under latn's default language and under TRK, the
// default language written either way: both give the default LangSys and
// the lists where the table builder puts them (ScriptList 10, FeatureList
// 44, LookupList 70), byte for byte alike.
TEST_F(GsubTest, LowerCaseDefaultLanguageIsTheDefaultLanguage) {
  Open(kLatin);
  const std::string systems[] = {"languagesystem latn DFLT;\n", "languagesystem latn dflt;\n"};
  std::vector<uint8_t> tables[2];
  for (int form = 0; form < 2; ++form) {
    SCOPED_TRACE(systems[form]);
    const auto out = Compile(systems[form] +
                             "languagesystem latn TRK;\nfeature liga { sub f i by fi; } liga;\n");
    ASSERT_EQ(out.code, 0) << host.LastError();
    const GsubView view(out.gsub);
    EXPECT_EQ(view.Span(4, 3), (Words{10, 44, 70}));
    // latn: the default LangSys at 10, then the one record, TRK's.
    EXPECT_EQ(view.Span(10, 8), (Words{1, 0x6C61, 0x746E, 8, 10, 1, 0x5452, 0x4B20}));
    tables[form] = out.gsub;
  }
  EXPECT_EQ(tables[1], tables[0]);
}

}  // namespace

namespace {

constexpr uint32_t kLatn = 0x6C61746E;
constexpr uint32_t kDflt = 0x20202020;
constexpr uint32_t kTest = 0x74657374;

const std::vector<std::string> kGlyphs = {".notdef", "a", "b", "c",  "x", "y", "z",
                                          "A",       "B", "C", "ab", "f", "i", "fi"};

class GsubDirectTest : public GsubTest {
 protected:
  // The operations driven directly, with glyph ids that need no names.
  void SetUp() override {
    Open(kGlyphs);
    ASSERT_EQ(host.Compile("languagesystem latn dflt;"), 0);
    context = host.context;
  }
  GLYPHNODE* Node(uint16_t gid, uint16_t flags = 0) {
    GLYPHNODE* node = newGlyphNode(context, gid);
    node->flags = flags;
    return node;
  }
  GLYPHNODE* Class(uint16_t first, int count) {
    GLYPHNODE* head = Node(first, kGlyphNodeClass);
    GLYPHNODE* last = head;
    for (int i = 1; i < count; ++i)
      last = last->nextClass = Node(uint16_t(first + i));
    return head;
  }
  void Begin(int type, uint32_t feature = kTest, int extension = 0, uint16_t label = 0) {
    gsubSetFeature(context, kLatn, kDflt, feature);
    gsubLookupBegin(context, type, 0, label, extension);
  }
  GsubView FillAndWrite() {
    host.CaptureOutput();
    EXPECT_EQ(gsubFill(context), 1);
    gsubWrite(context);
    return GsubView(host.output);
  }
  template <class F>
  int Run(F&& step) {
    try {
      step();
    } catch (int code) {
      return code;
    }
    return 0;
  }

  OTC_CONTEXT* context = nullptr;
};

}  // namespace

namespace {

// kGlyphs: a 1, b 2, c 3, x 4, y 5, z 6, A 7, B 8, C 9, ab 10, f 11, i 12, fi 13.

struct SubtableCase {
  const char* name;
  const char* rules;  // inside one feature 'test'
  Words expected;     // the only subtable, then the coverage section after it
};

TEST_F(GsubTest, SingleSubstitutionChoosesDeltaOrList) {
  const SubtableCase cases[] = {
      {"class to class, one delta",
       "sub [a b c] by [A B C];",
       {1, 6, 6,          // format 1, coverage at 6, delta +6
        2, 1, 1, 3, 0}},  // coverage: one range a..c
      {"class to one glyph",
       "sub [a b c] by A;",
       {2, 12, 3, 7, 7, 7,  // format 2: A for each of a, b, c
        2, 1, 1, 3, 0}},
      {"differences differ",
       "sub [a c] by [C A];",
       {2, 10, 2, 9, 7,  // a -> C, c -> A
        1, 2, 1, 3}},    // coverage list a, c
      {"separate rules, same delta", "sub a by A; sub x by ab;", {1, 6, 6, 1, 2, 1, 4}},
      {"repeated rule kept once", "sub a by A; sub a by A;", {1, 6, 6, 1, 1, 1}},
      {"rules in any order sort by target",
       "sub c by C; sub a by B;",
       {2, 10, 2, 8, 9, 1, 2, 1, 3}},
  };
  Open(kGlyphs);
  for (const SubtableCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto out = Compile(std::string("feature test { ") + c.rules + " } test;");
    ASSERT_EQ(out.code, 0) << host.LastError();
    const GsubView view(out.gsub);
    ASSERT_EQ(view.LookupCount(), 1);
    EXPECT_EQ(view.Type(0), 1);
    ASSERT_EQ(view.SubtableCount(0), 1);
    EXPECT_EQ(view.Span(view.Subtable(0, 0), c.expected.size()), c.expected);
    EXPECT_EQ(out.gsub.size(), view.Subtable(0, 0) + 2 * c.expected.size());
  }
}

TEST_F(GsubTest, DuplicateSingleSubstitutions) {
  Open(kGlyphs);
  auto out = Compile("feature test { sub a by A; sub a by A; } test;");
  ASSERT_EQ(out.code, 0);
  EXPECT_TRUE(host.HasMessage("0: Removing duplicate single substitution in 'test' feature: a, A"));
  out = Compile("feature test { sub a by A; sub b by B; sub a by B; } test;");
  EXPECT_EQ(out.code, otctest::kFatalCode);
  EXPECT_EQ(host.LastError(),
            "Duplicate target glyph for single substitution in 'test' feature: a, B");
  // Inside a chain rule the same holds within one class pairing.
  out = Compile("feature calt { sub x [a a]' by [A B]; } calt;");
  EXPECT_EQ(out.code, otctest::kFatalCode);
  EXPECT_EQ(host.LastError(),
            "Duplicate target glyph for single substitution in 'calt' feature: a, B");
}

TEST_F(GsubTest, AlternateSetsFollowTheHeader) {
  Open(kGlyphs);
  auto out = Compile("feature salt { sub a from [A B C]; sub b from [C]; } salt;");
  ASSERT_EQ(out.code, 0) << host.LastError();
  const GsubView view(out.gsub);
  ASSERT_EQ(view.LookupCount(), 1);
  EXPECT_EQ(view.Type(0), 3);
  const Words expected = {
      1, 22, 2, 10, 18,  // format 1, coverage at 22, sets at 10 and 18
      3, 7,  8, 9,       // a: A B C
      1, 9,              // b: C
      1, 2,  1, 2,       // coverage: a, b
  };
  EXPECT_EQ(view.Span(view.Subtable(0, 0), expected.size()), expected);

  out = Compile("feature salt { sub b from [A B]; sub a from [C]; sub b from [C]; } salt;");
  EXPECT_EQ(out.code, otctest::kFatalCode);
  EXPECT_EQ(host.LastError(),
            "Duplicate target glyph for alternate substitution in 'salt' feature: b");
}

TEST_F(GsubTest, LigatureClassesExpandAndDuplicatesAreCaught) {
  Open(kGlyphs);
  auto out = Compile("feature liga { sub [f x] i by fi; sub f i by fi; } liga;");
  ASSERT_EQ(out.code, 0) << host.LastError();
  EXPECT_TRUE(
      host.HasMessage("0: Removing duplicate ligature substitution in 'liga' feature: {f i}, fi"));
  const GsubView view(out.gsub);
  const Words expected = {
      1, 30, 2,  10, 20,  // two sets: x then f, in glyph order
      1, 4,  13, 2,  12,  // x: one ligature at 4: fi = x i
      1, 4,  13, 2,  12,  // f: fi = f i
      1, 2,  4,  11,      // coverage: x, f
  };
  EXPECT_EQ(view.Span(view.Subtable(0, 0), expected.size()), expected);

  out = Compile("feature liga { sub f i by fi; sub f i by ab; } liga;");
  EXPECT_EQ(out.code, otctest::kFatalCode);
  EXPECT_EQ(host.LastError(),
            "Duplicate target sequence but different replacement glyphs in ligature "
            "substitutions in 'liga' feature: {f i}, ab");
}

// x y a' z: two backtrack coverages nearest first, one input, one look-ahead;
// the substitution goes to a lookup of its own, after the chain lookup.
TEST_F(GsubTest, ChainRuleByteForByte) {
  Open(kGlyphs);
  const auto out = Compile("feature calt { sub x y a' z by A; } calt;");
  ASSERT_EQ(out.code, 0) << host.LastError();
  const GsubView view(out.gsub);
  ASSERT_EQ(view.LookupCount(), 2);
  EXPECT_EQ(view.Type(0), 6);
  EXPECT_EQ(view.Type(1), 1);
  // Subtable area: the chain subtable (22 bytes), the single one (6); then
  // the coverages y, x, a, z, the single lookup sharing a's.
  const Words expected = {
      3, 2,  28, 34,  // format 3; backtrack: y, x
      1, 40,          // input: a
      1, 46,          // look-ahead: z
      1, 0,  1,       // one substitution: at 0, lookup 1
      1, 18, 6,       // lookup 1: a -> A, its coverage the chain's a
      1, 1,  5,       // y
      1, 1,  4,       // x
      1, 1,  1,       // a
      1, 1,  6,       // z
  };
  ASSERT_EQ(view.Subtable(1, 0), view.Subtable(0, 0) + 22);
  EXPECT_EQ(view.Span(view.Subtable(0, 0), expected.size()), expected);
  EXPECT_EQ(out.gsub.size(), view.Subtable(0, 0) + 2 * expected.size());
}

// A class may name a glyph twice; a coverage may not.
TEST_F(GsubTest, ChainCoverageListsARepeatedClassGlyphOnce) {
  Open(kGlyphs);
  const auto out = Compile("feature calt { sub [a a b]' [c c] by B; ignore sub [x x] a'; } calt;");
  ASSERT_EQ(out.code, 0) << host.LastError();
  const GsubView view(out.gsub);
  const size_t chain = view.Subtable(0, 0);
  EXPECT_EQ(view.Span(chain, 9), (Words{3, 0, 1, view.At(chain + 6), 1, view.At(chain + 10), 1, 0,
                                        view.At(chain + 16)}));
  EXPECT_EQ(view.Span(chain + view.At(chain + 6), 4), (Words{1, 2, 1, 2}));  // a, b
  EXPECT_EQ(view.Span(chain + view.At(chain + 10), 3), (Words{1, 1, 3}));    // c
  const size_t ignore = view.Subtable(0, 1);
  EXPECT_EQ(view.Span(ignore + view.At(ignore + 4), 3), (Words{1, 1, 4}));  // x
  // The single lookup pairs a and b with B once each.
  const size_t single = view.Subtable(view.ChainLookup(chain), 0);
  EXPECT_EQ(view.Span(single, 3), (Words{2, view.At(single + 2), 2}));
  EXPECT_EQ(view.Span(single + 6, 2), (Words{8, 8}));
}

struct AnonCase {
  const char* name;
  const char* rules;
  std::vector<int> called;  // the lookup each chain subtable calls, in order
  std::vector<int> types;   // of all lookups
};

TEST_F(GsubTest, ChainSubstitutionsShareLookupsWithoutConflict) {
  const AnonCase cases[] = {
      {"same single twice, then a conflicting one",
       "sub x a' by A; sub y a' by A; sub z a' by B;",
       {1, 1, 2},
       {6, 1, 1}},
      {"a class and a glyph agreeing", "sub x [a b]' by [A B]; sub y b' by B;", {1, 1}, {6, 1}},
      {"same ligature twice, then a different glyph",
       "sub x a' b' by ab; sub y a' b' by ab; "
       "sub z a' b' by fi;",
       {1, 1, 2},
       {6, 4, 4}},
      {"a sequence that extends another",
       "sub x a' b' by ab; sub y a' b' c' by fi;",
       {1, 2},
       {6, 4, 4}},
      {"a class in the ligature run", "sub x [a b]' c' by ab; sub y b' c' by ab;", {1, 1}, {6, 4}},
      {"single and ligature apart",
       "sub x a' by A; sub x a' b' by ab; sub y a' by A;",
       {1, 2, 1},
       {6, 1, 4}},
  };
  Open(kGlyphs);
  for (const AnonCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto out = Compile(std::string("feature calt { ") + c.rules + " } calt;");
    ASSERT_EQ(out.code, 0) << host.LastError();
    const GsubView view(out.gsub);
    ASSERT_EQ(view.LookupCount(), int(c.types.size()));
    std::vector<int> types, called;
    for (int i = 0; i < view.LookupCount(); ++i)
      types.push_back(view.Type(i));
    for (int j = 0; j < view.SubtableCount(0); ++j)
      called.push_back(view.ChainLookup(view.Subtable(0, j)));
    EXPECT_EQ(types, c.types);
    EXPECT_EQ(called, c.called);
  }
}

// The lookup a chain rule calls applies with its own flag: rules of lookups
// with different flags do not share one.
TEST_F(GsubTest, ChainLookupsWithOtherFlagsGetTheirOwnSubstitutions) {
  Open(kGlyphs);
  const auto out =
      Compile("feature calt { sub x a' by A; lookupflag IgnoreMarks; sub y a' by A; } calt;");
  ASSERT_EQ(out.code, 0) << host.LastError();
  const GsubView view(out.gsub);
  ASSERT_EQ(view.LookupCount(), 4);
  EXPECT_EQ((std::vector<int>{view.Type(2), view.Flag(2), view.Type(3), view.Flag(3)}),
            (std::vector<int>{1, 0, 1, 8}));
}

// A named lookup marked useExtension and a plain one in one feature: the
// extension subtable points past the ordinary coverages, where the real
// subtable is followed by its own coverage.
TEST_F(GsubTest, ExtensionLookupByteForByte) {
  Open(kGlyphs);
  const auto out =
      Compile("feature test { lookup L useExtension { sub a by A; } L; sub b by B; } test;");
  ASSERT_EQ(out.code, 0) << host.LastError();
  const Words expected = {
      0x0001, 0x0000, 10,     30,     46,  // header
      1,      0x6C61, 0x746E, 8,           // ScriptList: 'latn'
      4,      0,                           // Script
      0,      0xFFFF, 1,      0,           // default LangSys: feature 0
      1,      0x7465, 0x7374, 8,           // FeatureList: 'test'
      0,      2,      0,      1,           // Feature: lookups 0 and 1
      2,      6,      14,                  // LookupList
      7,      0,      1,      16,          // lookup 0: extension, subtable at 16
      1,      0,      1,      16,          // lookup 1: single
      1,      1,      0x0000, 0x0014,      // extension subtable: single, 32-bit offset 20
      1,      6,      6,                   // b -> B, coverage at 6
      1,      1,      2,                   // ordinary coverage: b
      1,      6,      6,                   // the extended subtable: a -> A
      1,      1,      1,                   // its coverage: a
  };
  EXPECT_EQ(ToWords(out.gsub), expected);
}

// The 'aalt' assembly hands its entries over lookup by lookup and reads
// them again for the next one: the builder must leave them intact.
TEST_F(GsubTest, AaltEntriesSurviveTheirSingleLookup) {
  Open(kGlyphs);
  const auto out = Compile(
      "feature aalt { feature salt; feature ss01; } aalt;\n"
      "feature salt { sub b by C; sub a from [A B]; } salt;\n"
      "feature ss01 { sub c by A; } ss01;\n");
  ASSERT_EQ(out.code, 0) << host.LastError();
  const GsubView view(out.gsub);
  ASSERT_GE(view.LookupCount(), 2);
  const size_t single = view.Subtable(0, 0);
  EXPECT_EQ(view.Span(single, 5), (Words{2, view.At(single + 2), 2, 9, 7}));  // b -> C, c -> A
  EXPECT_EQ(view.Span(single + view.At(single + 2), 4), (Words{1, 2, 2, 3}));
  const size_t alternate = view.Subtable(1, 0);
  EXPECT_EQ(view.Span(alternate, 7), (Words{1, view.At(alternate + 2), 1, 8, 2, 7, 8}));  // a: A B
  EXPECT_EQ(view.Span(alternate + view.At(alternate + 2), 3), (Words{1, 1, 1}));
}

TEST_F(GsubTest, VerticalAlternatesTakeTheTargetsAdvance) {
  Open(kGlyphs);
  otcArrayAt<OTC_GLYPH>(&host.context->glyphs, 1).width = 600;  // a
  ASSERT_EQ(Compile("feature vrt2 { sub a by A; } vrt2;").code, 0);
  EXPECT_EQ(otcArrayAt<OTC_GLYPH>(&host.context->glyphs, 7).vwidth, -600);  // A
  EXPECT_EQ(otcArrayAt<OTC_GLYPH>(&host.context->glyphs, 1).vwidth, kOtcUnset);
}

TEST_F(GsubTest, RulesAfterAnErrorAreIgnoredQuietly) {
  Open(kGlyphs);
  const auto out = Compile("feature test { sub a by [A B]; sub b by B; } test;");
  EXPECT_EQ(out.code, otctest::kFatalCode);
  ASSERT_EQ(host.errors.size(), 2u);
  EXPECT_NE(host.errors[0].find("Replacement in rule must be a single glyph"), std::string::npos);
  EXPECT_EQ(host.errors[1], "aborting because of errors");
}

// A fatal stop in the middle of a lookup leaves nothing behind: the next
// compile on the reused context gives what a fresh context gives.
TEST_F(GsubTest, ReusedContextAfterAFatalStopMatchesAFreshOne) {
  const std::string good =
      "feature liga { sub f i by fi; } liga;\n"
      "feature calt { sub x a' b' by ab; sub y a' by A; ignore sub z a'; } calt;\n"
      "feature ss01 { lookup L useExtension { sub [a b] by [A B]; sub x by C; } L; } ss01;\n"
      "feature salt { sub a from [A B C]; } salt;\n";
  const std::string bad = good + "feature test { sub a by A; sub a by B; } test;\n";
  otctest::Host fresh;
  fresh.Open(kGlyphs);
  const auto expected = fresh.CompileLayout(good);
  ASSERT_EQ(expected.code, 0) << fresh.LastError();
  const std::vector<std::string> expected_messages = fresh.messages;

  Open(kGlyphs);
  EXPECT_EQ(Compile(bad).code, otctest::kFatalCode);
  otcReuse(host.context);
  ASSERT_EQ(host.context->glyphs.count, 0);
  host.Open(kGlyphs);
  const auto again = Compile(good);
  ASSERT_EQ(again.code, 0) << host.LastError();
  EXPECT_EQ(again.gsub, expected.gsub);
  EXPECT_EQ(host.messages, expected_messages);
}

// 65 000 -> 100 and 10 -> 646 both add 636 modulo 65 536.
TEST_F(GsubDirectTest, DeltaIsWrittenModulo65536) {
  Begin(1);
  gsubAddRule(context, Node(65000), Node(100));
  gsubAddRule(context, Node(10), Node(646));
  gsubLookupEnd(context);
  const GsubView view = FillAndWrite();
  EXPECT_EQ(view.Span(view.Subtable(0, 0), 7), (Words{1, 6, 636, 1, 2, 10, 65000}));
  gsubReuse(context);
}

// Two rules of 16 000 alternates share a subtable (64 014 bytes); a third
// would pass 0xFFFF and opens the next. The lookup uses extension
// subtables, so the area of ordinary subtables holds two times 8 bytes.
TEST_F(GsubDirectTest, AlternateLookupSplitsIntoSubtables) {
  Begin(3, kTest, 1);
  for (uint16_t target = 1; target <= 3; ++target)
    gsubAddRule(context, Node(target), Class(100, 16000));
  gsubLookupEnd(context);
  const GsubView view = FillAndWrite();
  ASSERT_EQ(view.LookupCount(), 1);
  EXPECT_EQ(view.Type(0), 7);
  ASSERT_EQ(view.SubtableCount(0), 2);
  EXPECT_EQ(view.Span(view.Subtable(0, 0), 4), (Words{1, 3, 0, 16}));
  EXPECT_EQ(view.Span(view.Subtable(0, 1), 4), (Words{1, 3, 0, 64030}));
  const size_t first = view.Extended(0, 0);
  EXPECT_EQ(view.Span(first, 7), (Words{1, 64014, 2, 10, 32012, 16000, 100}));
  EXPECT_EQ(view.Span(first + 32012, 3), (Words{16000, 100, 101}));
  EXPECT_EQ(view.Span(first + 64014, 4), (Words{1, 2, 1, 2}));
  const size_t second = view.Extended(0, 1);
  EXPECT_EQ(second, first + 64014 + 8);
  EXPECT_EQ(view.Span(second, 6), (Words{1, 32010, 1, 8, 16000, 100}));
  EXPECT_EQ(view.Span(second + 32010, 3), (Words{1, 1, 3}));
  EXPECT_EQ(host.output.size(), second + 32010 + 6);
  gsubReuse(context);
}

// One set of 32 762 alternates is 65 534 bytes and fits; 32 763 cannot be
// split and is refused.
TEST_F(GsubDirectTest, OneAlternateRuleAtTheSubtableLimit) {
  Begin(3, 0x73616C74);
  gsubAddRule(context, Node(1), Class(20, 32762));
  gsubLookupEnd(context);
  const GsubView view = FillAndWrite();
  const size_t subtable = view.Subtable(0, 0);
  EXPECT_EQ(view.Span(subtable, 6), (Words{1, 65534, 1, 8, 32762, 20}));
  EXPECT_EQ(view.At(subtable + 65532), 20 + 32761);
  EXPECT_EQ(view.Span(subtable + 65534, 3), (Words{1, 1, 1}));
  EXPECT_EQ(host.output.size(), subtable + 65534 + 6);
  gsubReuse(context);

  Begin(3, 0x73616C74);
  gsubAddRule(context, Node(1), Class(20, 32763));
  EXPECT_EQ(Run([&] { gsubLookupEnd(context); }), otctest::kFatalCode);
  EXPECT_EQ(host.LastError(),
            "GSUB feature 'salt' causes overflow of offset to a subtable (0x10000)");
}

TEST_F(GsubDirectTest, OverflowsAreFatal) {
  // Ligatures: 6 000 sets of one two-glyph ligature are 72 006 bytes.
  Begin(4, 0x6C696761);
  for (uint16_t first = 100; first < 6100; ++first) {
    GLYPHNODE* sequence = Node(first);
    sequence->next = Node(1);
    gsubAddRule(context, sequence, Node(2));
  }
  EXPECT_EQ(Run([&] { gsubLookupEnd(context); }), otctest::kFatalCode);
  EXPECT_EQ(host.LastError(),
            "Ligature lookup subtable in GSUB feature 'liga' causes offset overflow.");
  gsubReuse(context);

  // Chain rules: 12 bytes each, the 5 462nd passes 0xFFFF.
  Begin(6, 0x63616C74);
  for (int rule = 0; rule < 5462; ++rule)
    gsubAddRule(context, Node(1, kGlyphNodeInput | kGlyphNodeMarked), nullptr);
  EXPECT_EQ(Run([&] { gsubLookupEnd(context); }), otctest::kFatalCode);
  EXPECT_EQ(host.LastError(),
            "Chain contextual lookup subtable in GSUB feature 'calt' causes offset overflow.");
  gsubReuse(context);

  // Extension subtables are not in the area of ordinary subtables, but their
  // own counts and offsets are 16-bit all the same: a list of 32 765
  // substitutes (65 536 bytes), a chain rule of 32 763 elements.
  Begin(1, kTest, 1);
  for (uint16_t target = 1; target <= 32765; ++target)
    gsubAddRule(context, Node(target), Node(uint16_t(target * 2)));
  EXPECT_EQ(Run([&] { gsubLookupEnd(context); }), otctest::kFatalCode);
  EXPECT_EQ(host.LastError(),
            "GSUB feature 'test' causes overflow of offset to a subtable (0x10000)");
  gsubReuse(context);
  Begin(6, 0x63616C74, 1);
  GLYPHNODE* pattern = Node(1, kGlyphNodeInput | kGlyphNodeMarked);
  GLYPHNODE* last = pattern;
  for (int element = 1; element < 32763; ++element)
    last = last->next = Node(2, kGlyphNodeLookahead);
  gsubAddRule(context, pattern, nullptr);
  EXPECT_EQ(Run([&] { gsubLookupEnd(context); }), otctest::kFatalCode);
  EXPECT_EQ(host.LastError(),
            "Chain contextual lookup subtable in GSUB feature 'calt' causes offset overflow.");
  gsubReuse(context);

  // The area of ordinary subtables: 64 010 + 2 010 bytes.
  Begin(3, kTest, 0, 0);
  gsubAddRule(context, Node(1), Class(20, 32000));
  gsubLookupEnd(context);
  Begin(3, kTest, 0, 1);
  gsubAddRule(context, Node(2), Class(20, 1000));
  EXPECT_EQ(Run([&] { gsubLookupEnd(context); }), otctest::kFatalCode);
  EXPECT_EQ(host.LastError(),
            "GSUB feature 'test' causes overflow of offset to a subtable (0x101e4)");
  gsubReuse(context);

  // A coverage beyond 0xFFFF from its subtable: 3 000 single rules whose
  // coverage list (6 004 bytes) comes first, then a 64 010-byte alternate
  // subtable whose coverage follows that list.
  Begin(1, kTest, 0, 0);
  for (uint16_t target = 2; target <= 6000; target += 2)
    gsubAddRule(context, Node(target), Node(uint16_t(target + 1)));
  gsubLookupEnd(context);
  Begin(3, kTest, 0, 1);
  gsubAddRule(context, Node(1), Class(20, 32000));
  gsubLookupEnd(context);
  host.CaptureOutput();
  ASSERT_EQ(gsubFill(context), 1);
  EXPECT_EQ(Run([&] { gsubWrite(context); }), otctest::kFatalCode);
  EXPECT_EQ(host.LastError(), "Coverage offset overflow (0x1117e) in alternate substitution");
}

TEST_F(GsubDirectTest, LookupTypesAndEmptyLookups) {
  struct Case {
    int type;
    bool rule;
    const char* error;
  } const cases[] = {
      {1, false, "Empty GSUB lookup"},
      {2, true, "unsupported GSUB lkpType <2>"},
      {5, true, "unsupported GSUB lkpType <5>"},
      {9, true, "unknown GSUB lkpType <9>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    Begin(c.type);
    if (c.rule) gsubAddRule(context, Node(1), Node(2));
    EXPECT_EQ(Run([&] { gsubLookupEnd(context); }), otctest::kFatalCode);
    EXPECT_EQ(host.LastError(), c.error);
    gsubReuse(context);
  }
  // Once an error is flagged, rules are ignored and the empty lookup is no
  // fault of its own; nothing is left to fill.
  context->error = 1;
  Begin(1);
  gsubAddRule(context, Node(1), Node(2));
  EXPECT_EQ(Run([&] { gsubLookupEnd(context); }), 0);
  EXPECT_EQ(gsubFill(context), 0);
  context->error = 0;
}

}  // namespace
