/*
 * Builds positioning subtables as raw big-endian bytes, reads them into the lookup classes and
 * compares the results with hand-worked values. A test usually reads a table against a small font,
 * then looks at three outcomes: the feature text written, the advances and placements added to a
 * run of glyphs, and the anchors copied into the font's glyphs. Malformed and cut-off tables are
 * read too, and there both the error code and whatever was kept before the error are checked.
 * Where class names appear in the text, the order is read, register classes, merge them, then
 * write with the same OT_DATA.
 */
#include "model/ot_positioning.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "model/font.h"
#include "model/glyph.h"
#include "model/ot_data.h"
#include "model/otglyphinfo.h"
#include "support/ot_layout_fixtures.h"
#include "support/ot_pair_fixtures.h"

namespace {

using ottest::Bytes;
using ottest::ClassOf;
using ottest::Coverage1;
using ottest::PairPos1;
using ottest::PairPos2;
using ottest::PairRecord;
using ottest::S;

// Glyph indexes of the font most tests read against.
enum : uint32_t { A, V, W, B, C, D, E, F, G, H, I, acute, grave, dot };

// The names stand in the order of the enum above, so an enumerator serves both as glyph index in
// the table bytes and as the place of its name here. A glyph added to one list has to be added to
// the other at the same position.
std::unique_ptr<FONT> TestFont() {
  return ottest::FontOf(
      {"A", "V", "W", "B", "C", "D", "E", "F", "G", "H", "I", "acute", "grave", "dot"});
}

// A font of n glyphs named g0, g1, ...
std::unique_ptr<FONT> NumberedFont(int n) {
  auto font = std::make_unique<FONT>(0);
  for (int i = 0; i < n; ++i) {
    // The list is given the pointer, not a copy of the glyph, so nothing here deletes it after the
    // append.
    auto* g = new GLYPH(1);
    g->SetName(("g" + std::to_string(i)).c_str());
    font->glyphs.Append(&g, 1);
  }
  // The glyphs went straight into the list, so an index of names made earlier would not know them,
  // and lookups by name depend on it.
  font->InvalidateNameIndex();
  return font;
}

using ottest::ReadSubtable;

// Without data there are no class names to refer to, so glyph lists are written out. Tests that
// expect a name such as @class0 pass the OT_DATA the classes were registered in.
std::string TextOf(const OT_LOOKUP_SUBTABLE& subtable, OT_DATA* data = nullptr) {
  std::string out;
  subtable.WriteFeatureText(out, data);
  return out;
}

// getline drops the line breaks, and the break that ends the last rule gives no extra empty line,
// so the number of lines is the number of rules, comment lines and subtable lines together.
std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

// Applies the subtable to a run of the font's glyphs by name.
std::vector<OT_POSITION> Apply(const OT_LOOKUP_SUBTABLE& subtable, FONT& font,
                               std::initializer_list<const char*> names) {
  OT_COVERAGE run;
  ottest::RunOf(run, font, names);
  std::vector<OT_POSITION> positions(size_t(run.Count()));
  // Only the glyph index is filled in. The adjustments start from zero, so what a test reads
  // afterwards is exactly what the subtable added.
  for (int32_t i = 0; i < run.Count(); ++i)
    positions[size_t(i)].glyph = run.At(i).glyphIndex;
  int32_t scratch = 0;
  subtable.ApplyPositioning(run, positions.data(), run.Count(), nullptr, &scratch);
  return positions;
}

// One advance for each glyph of the run, in run order, so uncovered glyphs show up as zeros
// instead of being left out.
std::vector<int32_t> XAdvances(const std::vector<OT_POSITION>& positions) {
  std::vector<int32_t> v;
  for (const OT_POSITION& p : positions)
    v.push_back(p.xAdvance);
  return v;
}

// "name x y point" for each anchor of the glyph, in order.
std::vector<std::string> AnchorsOf(FONT& font, uint32_t index) {
  std::vector<std::string> v;
  GLYPH* g = font.GetGlyph(int32_t(index));
  // A glyph the font lacks and a glyph that never received layout data both give an empty list, so
  // a test can't tell them apart by this result.
  if (!g || !g->otData) return v;
  for (const OTANCHOR& a : g->otData->anchors) {
    char line[128];
    // An anchor without a contour point prints -1 as its last number, as in "_cursive0 10 20 -1",
    // while one with point 3 prints 3.
    std::snprintf(line, sizeof line, "%s %d %d %d", a.name, a.x.value, a.y.value, a.x.point);
    v.push_back(line);
  }
  return v;
}

// ---- single adjustment

// Format 1 (one value for every covered glyph) or 2 (a value per glyph).
Bytes SinglePos(uint16_t format, std::initializer_list<uint32_t> covered, uint16_t valueFormat,
                std::vector<std::vector<int>> values) {
  Bytes t;
  t.U16(format);
  const uint32_t coverage = t.Hole();
  t.U16(valueFormat);
  // Only format 2 has a count word before its values. Any other format number is laid out like
  // format 1, which lets a test write an unknown format 3 with an otherwise ordinary table.
  if (format == 2) t.U16(uint32_t(values.size()));
  for (const auto& value : values)
    for (int w : value)
      t.U16(S(w));
  // The coverage goes last because the values vary in length. Its offset counts from the start of
  // the subtable, hence the base of 0.
  t.PatchHere(coverage, 0);
  Coverage1(t, covered);
  return t;
}

// Nine covered glyphs split into four, four and one, and a chunk of a single glyph is written
// without brackets.
TEST(OtSinglePos, OneValueIsWrittenInFullByChunksOfFourAndAppliedToEveryCoveredGlyph) {
  auto font = TestFont();
  OT_LSP_SINGLE single;
  ASSERT_EQ(0, ReadSubtable(single, SinglePos(1, {A, V, W, B, C, D, E, F, G}, 0x0004, {{50}}),
                            font.get()));
  // An advance alone is bracketed too: the compiler takes single adjustments
  // only with four numbers.
  EXPECT_EQ(
      "    pos [A V W B] <0 0 50 0>;\n"
      "    pos [C D E F] <0 0 50 0>;\n"
      "    pos G <0 0 50 0>;\n",
      TextOf(single));
  // H is in the font but not in the coverage, so it keeps 0 between two adjusted glyphs.
  EXPECT_EQ((std::vector<int32_t>{50, 0, 50}), XAdvances(Apply(single, *font, {"A", "H", "G"})));
}

TEST(OtSinglePos, SeveralValuesPairWithTheFirstCoveredGlyphsOnly) {
  auto font = TestFont();
  OT_LSP_SINGLE single;
  ASSERT_EQ(0, ReadSubtable(single, SinglePos(2, {A, V, W, B, C}, 0x0004, {{10}, {20}, {30}}),
                            font.get()));
  ASSERT_EQ(3, single.values.Count());
  EXPECT_EQ(
      "    pos A <0 0 10 0>;\n"
      "    pos V <0 0 20 0>;\n"
      "    pos W <0 0 30 0>;\n",
      TextOf(single));
  // B and C are covered but have no value of their own. They get neither a rule nor an adjustment,
  // and in particular not the last value, 30, over again.
  EXPECT_EQ((std::vector<int32_t>{10, 20, 30, 0, 0}),
            XAdvances(Apply(single, *font, {"A", "V", "W", "B", "C"})));
}

TEST(OtSinglePos, AllFourFieldsAreAddedAndDeviceWordsAreSkipped) {
  auto font = TestFont();
  OT_LSP_SINGLE single;
  // XPlacement, YPlacement, XAdvance, YAdvance and an XPlaDevice offset.
  ASSERT_EQ(0,
            ReadSubtable(single, SinglePos(1, {A}, 0x001F, {{1, -2, 3, -4, 0x1234}}), font.get()));
  EXPECT_EQ("    pos A <1 -2 3 -4>;\n", TextOf(single));
  // V comes first and is not covered, so a value applied by position in the run instead of by
  // coverage would land on the wrong glyph.
  const auto p = Apply(single, *font, {"V", "A"});
  EXPECT_EQ(0, p[0].xPlacement);
  EXPECT_EQ((std::vector<int32_t>{1, -2, 3, -4}),
            (std::vector<int32_t>{p[1].xPlacement, p[1].yPlacement, p[1].xAdvance, p[1].yAdvance}));
  OT_COVERAGE run;
  ottest::RunOf(run, *font, {"A"});
  single.ApplyPositioning(run, nullptr, 1, nullptr, nullptr);  // nothing to adjust
}

TEST(OtSinglePos, OddFormatsAndValueFormats) {
  auto font = TestFont();
  {
    SCOPED_TRACE("value format 0: one empty value, still a rule");
    OT_LSP_SINGLE single;
    ASSERT_EQ(0, ReadSubtable(single, SinglePos(1, {A}, 0, {}), font.get()));
    EXPECT_EQ("    pos A <0 0 0 0>;\n", TextOf(single));
  }
  {
    SCOPED_TRACE("an unknown format reads no value and raises nothing");
    OT_LSP_SINGLE single;
    ASSERT_EQ(0, ReadSubtable(single, SinglePos(3, {A}, 4, {{50}}), font.get()));
    EXPECT_EQ(0, single.values.Count());
    EXPECT_EQ("", TextOf(single));
    EXPECT_EQ((std::vector<int32_t>{0}), XAdvances(Apply(single, *font, {"A"})));
  }
  {
    SCOPED_TRACE("more values than covered glyphs: only as many are read");
    OT_LSP_SINGLE single;
    ASSERT_EQ(0, ReadSubtable(single, SinglePos(2, {A, V}, 4, {{1}, {2}, {3}}), font.get()));
    EXPECT_EQ(2, single.values.Count());
  }
  {
    SCOPED_TRACE("values cut off by the table's end: those before stay");
    // The coverage (three glyphs) stands where the values begin; values of
    // two words each then run past its end.
    Bytes t;
    // The coverage offset of 8 is also where the values start, so the same words are read twice.
    // Format 0x0005 takes two words a value, a placement and an advance: 1 and 3 for A, then glyph
    // indexes 0 and 1 for V, which gives <0 0 1 0>. The third value finds only the word 2 before
    // the end.
    t.Words({2, 8, 0x0005, 3, 1, 3, A, V, W});
    OT_LSP_SINGLE single;
    EXPECT_EQ(kOtPastTableEnd, ReadSubtable(single, t, font.get()));
    EXPECT_EQ(3, single.coverage.Count());
    EXPECT_EQ(2, single.values.Count());
    EXPECT_EQ("    pos A <1 0 3 0>;\n    pos V <0 0 1 0>;\n", TextOf(single));
  }
}

TEST(OtSinglePos, ACoverageNamedAsAClassIsOneRule) {
  // 22 of the 24 glyphs are covered. Written by chunks of four they would take six rules, so a
  // single line shows that the class name replaced the list.
  auto font = NumberedFont(24);
  OT_LSP_SINGLE single;
  ASSERT_EQ(0, ReadSubtable(single,
                            SinglePos(1, {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10,
                                          11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21},
                                      4, {{-5}}),
                            font.get()));
  OT_DATA data;
  // Registering comes before merging, and the text is written last, since it refers to the class
  // by the index the coverage holds after both.
  single.RegisterClasses(&data);
  data.MergeClasses();
  ASSERT_EQ(0, single.coverage.classIndex);
  EXPECT_EQ("    pos @class0 <0 0 -5 0>;\n", TextOf(single, &data));
}

// ---- pair adjustment

TEST(OtPairPos, AKerningPairIsOneNumberAndReducesTheFirstAdvance) {
  auto font = TestFont();
  OT_LSP_PAIR pair;
  ASSERT_EQ(0, ReadSubtable(pair, PairPos1({A}, 4, 0, {{{V, {-80}}}}), font.get()));
  EXPECT_EQ("    pos A V -80;\n", TextOf(pair));
  // The result is the place of the rule, so 0 means found and -1 means no such pair. The order of
  // the two glyphs matters: V A is another pair than A V.
  EXPECT_EQ(0, pair.FindPair(A, V));
  EXPECT_EQ(-1, pair.FindPair(V, A));
  EXPECT_EQ((std::vector<int32_t>{-80, 0}), XAdvances(Apply(pair, *font, {"A", "V"})));
}

TEST(OtPairPos, EveryAdjacentPairIsLookedUp) {
  auto font = TestFont();
  OT_LSP_PAIR pair;
  ASSERT_EQ(0,
            ReadSubtable(pair, PairPos1({A, V}, 4, 0, {{{V, {-80}}}, {{A, {-60}}}}), font.get()));
  // V is the second glyph of the first pair and the first glyph of the next, so it must not be
  // used up by the first match. A V puts -80 on A, V A puts -60 on V, and the last A has no glyph
  // after it.
  EXPECT_EQ((std::vector<int32_t>{-80, -60, 0}), XAdvances(Apply(pair, *font, {"A", "V", "A"})));
  EXPECT_EQ((std::vector<int32_t>{0, 0}), XAdvances(Apply(pair, *font, {"A", "A"})));
  int32_t scratch = 0;
  OT_COVERAGE run;
  // The count says 2 while there are no positions and the run is empty, so the call has to return
  // before it touches either.
  pair.ApplyPositioning(run, nullptr, 2, nullptr, &scratch);  // nothing to adjust
}

// The compiler takes a pair rule only as one number, which moves the first
// glyph: a rule moving the second glyph is a comment line in the long form.
TEST(OtPairPos, OnlyRulesThatBecomeOneNumberAreWrittenAsRules) {
  struct Case {
    const char* meaning;
    uint16_t format1, format2;
    std::vector<int> values;
    const char* text;
    int32_t firstAdvance, secondAdvance, firstPlacement;
  };
  const Case cases[] = {
      {"first advance alone", 4, 0, {-80}, "    pos A V -80;\n", -80, 0, 0},
      {"second advance alone", 0, 4, {30}, "#    pos A <0 0 0 0> V <0 0 30 0>;\n", 0, 30, 0},
      {"a placement", 5, 0, {10, -80}, "#    pos A V <10 0 -80 0>;\n", -80, 0, 10},
      {"a vertical advance", 8, 0, {20}, "#    pos A V <0 0 0 20>;\n", 0, 0, 0},
      {"two value records", 4, 4, {-80, 30}, "#    pos A <0 0 -80 0> V <0 0 30 0>;\n", -80, 30, 0},
      {"an empty second value record", 4, 4, {-80, 0}, "    pos A V -80;\n", -80, 0, 0},
      {"a second placement", 0, 1, {5}, "#    pos A <0 0 0 0> V <5 0 0 0>;\n", 0, 0, 0},
  };
  // The values of a case are the words of both value records in a row. For formats 4 and 4, {-80,
  // 30} is the advance of A and then that of V. Rules written as comment lines are still applied,
  // so the advances are checked for them as well. The vertical advance and the second placement
  // show only in the text.
  auto font = TestFont();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meaning);
    OT_LSP_PAIR pair;
    ASSERT_EQ(
        0, ReadSubtable(pair, PairPos1({A}, c.format1, c.format2, {{{V, c.values}}}), font.get()));
    EXPECT_EQ(c.text, TextOf(pair));
    const auto p = Apply(pair, *font, {"A", "V"});
    EXPECT_EQ(c.firstAdvance, p[0].xAdvance);
    EXPECT_EQ(c.secondAdvance, p[1].xAdvance);
    EXPECT_EQ(c.firstPlacement, p[0].xPlacement);
  }
}

TEST(OtPairPos, RecordsWithOnlyZeroValuesMakeNoRules) {
  auto font = TestFont();
  OT_LSP_PAIR pair;
  ASSERT_EQ(
      0, ReadSubtable(pair, PairPos1({A, V}, 4, 0x10, {{{V, {0, 7}}, {W, {0, 0}}}, {{A, {0, 0}}}}),
                      font.get()));
  // The 7 stands in a device word of the second value record (format 0x10). Device words are not
  // values, so that pair counts as zero like the others.
  EXPECT_EQ(0, pair.rules.Count());
  EXPECT_EQ("", TextOf(pair));
}

TEST(OtPairPos, ClassPairsFollowGlyphPairsInGlyphOrder) {
  auto font = TestFont();
  OT_LSP_PAIR pair;
  // Definition 1: A class 1, B and C class 2, D (covered) class 0.
  // Definition 2: V class 1, W and I class 2.
  const Bytes t =
      PairPos2({A, B, C, D}, 4, 0, {{A, 1}, {B, 2}, {C, 2}}, {{V, 1}, {W, 2}, {I, 2}}, 3, 3,
               {0, -10, 0,     //
                99, -20, -30,  // class 2 number 0 makes no rule
                0, -40, 0});
  ASSERT_EQ(0, ReadSubtable(pair, t, font.get()));
  // A class pair becomes a glyph pair when both its classes hold one glyph: A with V, and D, alone
  // in class 0, with V. These come first, by the index of the first glyph. The rest keep brackets,
  // even around a single glyph such as [V].
  EXPECT_EQ(
      "    pos A V -20;\n"
      "    pos D V -10;\n"
      "    pos [A] [W I] -30;\n"
      "    pos [B C] [V] -40;\n",
      TextOf(pair));
  EXPECT_EQ((std::vector<int32_t>{-40, 0}), XAdvances(Apply(pair, *font, {"C", "V"})));
  EXPECT_EQ((std::vector<int32_t>{-30, 0}), XAdvances(Apply(pair, *font, {"A", "I"})));
  EXPECT_EQ((std::vector<int32_t>{0, 0}), XAdvances(Apply(pair, *font, {"B", "I"})));
}

TEST(OtPairPos, ClassesHoldOnlyCoveredGlyphsAndClassZeroTheCoveredRest) {
  auto font = TestFont();
  OT_LSP_PAIR pair;
  // A and D are class 1; B and C are covered and in no class. W is in class
  // 1 but not covered, so no pair begins with it.
  const Bytes t =
      PairPos2({A, B, C, D}, 4, 0, {{A, 1}, {D, 1}, {W, 1}}, {{V, 1}}, 2, 2, {0, -50, 0, -20});
  ASSERT_EQ(0, ReadSubtable(pair, t, font.get()));
  EXPECT_EQ(
      "    pos [A D] [V] -20;\n"
      "    pos [B C] [V] -50;\n",
      TextOf(pair));
  for (const char* first : {"A", "D"})
    EXPECT_EQ((std::vector<int32_t>{-20, 0}), XAdvances(Apply(pair, *font, {first, "V"}))) << first;
  for (const char* first : {"B", "C"})
    EXPECT_EQ((std::vector<int32_t>{-50, 0}), XAdvances(Apply(pair, *font, {first, "V"}))) << first;
  for (const char* first : {"E", "W"})
    EXPECT_EQ((std::vector<int32_t>{0, 0}), XAdvances(Apply(pair, *font, {first, "V"}))) << first;
  // An advance of 0 would look the same for a pair held with an empty value. kNotHeld tells the
  // two apart, and a lookup needs that to know whether to go on to its next subtable.
  EXPECT_EQ(OT_LSP_PAIR::kNotHeld, pair.MatchPair(W, V));
}

TEST(OtPairPos, ClassPairsOfEmptyValueRecordsAreNotWalked) {
  OT_LSP_PAIR pair;
  // 65 535 x 65 535 class pairs of value records that hold no bytes.
  const Bytes t = PairPos2({A}, 0, 0, {{A, 1}}, {{V, 1}}, 65535, 65535, {});
  // Because the records take no bytes, the end of the table can't stop a loop over some 4.3
  // billion pairs. The reader has to see from the two value formats that there is nothing to gain.
  EXPECT_EQ(0, ReadSubtable(pair, t, nullptr));
  EXPECT_EQ(0, pair.rules.Count());
}

TEST(OtPairPos, ASubtableLineFollowsEveryHundredAndFirstRuleTheCompilerTakes) {
  // Value format 4 gives rules, 5 with a placement comment lines and 5
  // without one rules again. Only rules count, and a break is written before
  // the next rule, never ahead of comment lines alone.
  struct Case {
    const char* name;
    uint16_t format;
    int commentRules;  // the first ones, with a placement
    size_t lines;
    std::vector<size_t> breaks;
  } cases[] = {
      {"rules only", 4, 0, 205, {101, 203}},
      {"comment lines only", 5, 203, 203, {}},
      {"101 comment lines, then rules", 5, 101, 204, {202}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // g0 is the first glyph of every pair and g1 to g203 are the second ones, which makes 203
    // pairs from 204 glyphs.
    auto font = NumberedFont(204);
    std::vector<PairRecord> records;
    for (uint32_t g = 1; g <= 203; ++g) {
      if (c.format == 4)
        records.push_back({g, {-int(g)}});
      else
        records.push_back({g, {int(g) <= c.commentRules ? 1 : 0, -int(g)}});
    }
    OT_LSP_PAIR pair;
    ASSERT_EQ(0, ReadSubtable(pair, PairPos1({0}, c.format, 0, {records}), font.get()));
    const auto lines = LinesOf(TextOf(pair));
    ASSERT_EQ(c.lines, lines.size());
    EXPECT_EQ(c.commentRules > 0 ? "#    pos g0 g1 <1 0 -1 0>;" : "    pos g0 g1 -1;", lines[0]);
    std::vector<size_t> breaks;
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i] == "subtable;") breaks.push_back(i);
    EXPECT_EQ(c.breaks, breaks);
  }
}

TEST(OtPairPos, KerningClassesRegisteredAndNamedInTheText) {
  auto font = TestFont();
  OT_LSP_PAIR pair;
  const Bytes t =
      PairPos2({B, C}, 4, 0, {{B, 1}, {C, 1}}, {{V, 1}, {W, 2}}, 2, 3, {0, 0, 0, 0, -40, -50});
  ASSERT_EQ(0, ReadSubtable(pair, t, font.get()));
  OT_DATA data;
  pair.RegisterClasses(&data);
  // Each of the two rules registers its own first side, so B and C are entered twice at this
  // point.
  ASSERT_EQ(2, data.classes.Count());  // the two [B C] sides, not the single glyphs
  EXPECT_STREQ("_kern0", data.classes.data()[0].name);
  // Merging joins the two equal classes, so both rules below name @_kern0.
  data.MergeClasses();
  EXPECT_EQ(
      "    pos @_kern0 [V] -40;\n"
      "    pos @_kern0 [W] -50;\n",
      TextOf(pair, &data));
}

TEST(OtPairPos, ReadingLimits) {
  {
    SCOPED_TRACE("a hundred pair sets sharing one set of 65 535 empty records");
    // With both value formats 0, a record is just the two bytes of its second glyph. One set of
    // about 128 KB named by a hundred offsets then stands for over 6.5 million records, which is
    // refused instead of walked.
    Bytes t;
    t.Words({1, 0, 0, 0, 100});
    std::vector<uint32_t> holes;
    for (int i = 0; i < 100; ++i)
      holes.push_back(t.Hole());
    const uint32_t coverage = t.Here();
    t.Words({2, 1, 0, 99, 0});  // glyphs 0 to 99
    const uint32_t set = t.Here();
    t.U16(65535);
    t.b.resize(t.b.size() + 2 * 65535);
    t.Patch(2, coverage);
    for (uint32_t h : holes)
      t.Patch(h, set);
    OT_LSP_PAIR pair;
    EXPECT_EQ(kOtUnknownFormat, ReadSubtable(pair, t, nullptr));
  }
  {
    SCOPED_TRACE("a pair set cut short keeps the rules read before, sorted");
    auto font = TestFont();
    Bytes t;
    // The header is 14 bytes, the coverage fills 14 to 21, and the sets begin at 22 and 28. The
    // coverage names W before A, so the rules are read as W V and then A V. The text below has A
    // first, which shows that sorting takes place even when the read ends in an error.
    t.Words({1, 14, 4, 0, 2, 22, 28});
    Coverage1(t, {W, A});
    t.Words({1, V, S(-10)});
    t.Words({2, V, S(-20), W});  // the last value is missing
    OT_LSP_PAIR pair;
    EXPECT_EQ(kOtPastTableEnd, ReadSubtable(pair, t, font.get()));
    EXPECT_EQ("    pos A V -20;\n    pos W V -10;\n", TextOf(pair));
  }
}

TEST(OtPairPos, SharedPairSetsCostWhatTheirBytesHold) {
  // n covered glyphs whose pair set offsets all name one set of m kerning
  // records.
  auto sharedSets = [](uint32_t n, uint32_t m) {
    // The table takes 22 + 2n + 4m bytes, so its size grows with the sum of n and m while the
    // pairs it names grow with their product.
    Bytes t;
    t.Words({1, 0, 4, 0, n});
    std::vector<uint32_t> holes;
    for (uint32_t i = 0; i < n; ++i)
      holes.push_back(t.Hole());
    t.Patch(2, t.Here());
    t.Words({2, 1, 0, n - 1, 0});  // glyphs 0 to n - 1
    const uint32_t set = t.Here();
    t.U16(m);
    for (uint32_t r = 0; r < m; ++r)
      t.Words({r, S(-10)});
    for (uint32_t h : holes)
      t.Patch(h, set);
    return t;
  };
  struct Result {
    int32_t code = 0;
    int32_t rules = 0;
    int64_t spent = 0;
  };
  // Reads with a cursor of its own, since the remaining budget is needed afterwards. The exception
  // is caught here so that the rule count and the units spent can still be taken from a refused
  // read.
  auto read = [](const Bytes& t) {
    BECURSOR cursor;
    cursor.Init(t.data(), t.size());
    OT_LSP_PAIR pair;
    Result r;
    try {
      pair.Read(cursor, 0, nullptr);
    } catch (const OT_EXCEPTION& e) {
      r.code = e.code;
    }
    r.rules = pair.rules.Count();
    r.spent = kOtReadBudget - cursor.budget;
    return r;
  };

  // Sharing is allowed: three glyphs kerned by one set of two records.
  const Result few = read(sharedSets(3, 2));
  EXPECT_EQ(0, few.code);
  EXPECT_EQ(6, few.rules);

  // 64 KB naming 96 million pairs is refused before a rule is made, having
  // looked at the coverage's glyphs and the shared set's records once each.
  const Bytes hostile = sharedSets(8000, 12000);
  // 22 + 16000 + 48000 is 64022 bytes, so the 16-bit offsets reach everything in the table.
  ASSERT_LT(hostile.size(), 65536u);
  const Result refused = read(hostile);
  EXPECT_EQ(kOtUnknownFormat, refused.code);
  EXPECT_EQ(0, refused.rules);
  // Had the shared set been charged once for each glyph that names it, the sum would hold 96
  // million instead of 12000.
  EXPECT_EQ(kOtListUnits + 8000 + 12000, refused.spent);
}

// ---- cursive attachment

TEST(OtCursive, AnchorsAreNamedByRecordAndCopiedIntoTheGlyphs) {
  auto font = TestFont();
  Bytes t;
  t.U16(1);
  const uint32_t coverage = t.Hole();
  t.U16(2);
  // The offsets run entry, exit, entry, exit, one pair for each covered glyph, so this zero and
  // the next hole belong to A.
  t.U16(0);  // A: no entry anchor
  const uint32_t exitA = t.Hole();
  const uint32_t entryB = t.Hole();
  const uint32_t exitB = t.Hole();
  t.PatchHere(exitA, 0);
  t.Words({1, 10, 20});
  t.PatchHere(entryB, 0);
  t.Words({2, 5, S(-6), 3});  // with a contour point
  t.PatchHere(exitB, 0);
  t.Words({3, 7, 8, 0, 0});  // device tables are not read
  t.PatchHere(coverage, 0);
  Coverage1(t, {A, B});

  OT_LSP_CURSIVE cursive;
  ASSERT_EQ(0, ReadSubtable(cursive, t, font.get()));
  EXPECT_EQ((std::vector<std::string>{"_cursive0 10 20 -1"}), AnchorsOf(*font, A));
  // The number is that of the record, shared by its entry anchor and its exit anchor, and the
  // leading underscore marks the exit.
  EXPECT_EQ((std::vector<std::string>{"cursive1 5 -6 3", "_cursive1 7 8 -1"}), AnchorsOf(*font, B));
  EXPECT_EQ(
      "#    pos cursive A 0, 10 20;\n"
      "#    pos cursive B 5 -6 3, 7 8;\n",
      TextOf(cursive));
  EXPECT_EQ((std::vector<int32_t>{0, 0}), XAdvances(Apply(cursive, *font, {"A", "B"})));
}

TEST(OtCursive, ACoveredGlyphTheFontLacksAddsNothing) {
  auto font = TestFont();
  Bytes t;
  t.U16(1);
  const uint32_t coverage = t.Hole();
  t.U16(3);
  const uint32_t entryA = t.Hole();
  t.U16(0);
  t.Words({0xFFF0, 0xFFF0});  // the missing glyph's offsets lead nowhere
  const uint32_t entryB = t.Hole();
  const uint32_t exitB = t.Hole();
  t.PatchHere(entryA, 0);
  t.Words({1, 1, 2});
  t.PatchHere(entryB, 0);
  t.Words({1, 3, 4});
  t.PatchHere(exitB, 0);
  t.Words({4, 9, 9});  // an unknown format: a reset anchor
  t.PatchHere(coverage, 0);
  Coverage1(t, {A, 99, B});

  OT_LSP_CURSIVE cursive;
  ASSERT_EQ(0, ReadSubtable(cursive, t, font.get()));
  // The record of glyph 99 is dropped, but B keeps number 2 in its anchor names, so the names
  // follow the table's records and not the list kept here.
  ASSERT_EQ(2, cursive.records.Count());
  EXPECT_EQ((std::vector<std::string>{"cursive0 1 2 -1"}), AnchorsOf(*font, A));
  // A reset anchor is still an anchor: it is copied to B and written as "0 0". An absent one, such
  // as the exit of A, is written as a single 0 and not copied.
  EXPECT_EQ((std::vector<std::string>{"cursive2 3 4 -1", "_cursive2 0 0 -1"}), AnchorsOf(*font, B));
  EXPECT_EQ(
      "#    pos cursive A 1 2, 0;\n"
      "#    pos cursive B 3 4, 0 0;\n",
      TextOf(cursive));
}

TEST(OtCursive, MoreRecordsThanCoveredGlyphsAndTruncation) {
  auto font = TestFont();
  {
    SCOPED_TRACE("records beyond the coverage are not read");
    Bytes t;
    // The count claims five records, but the coverage begins at byte 10, right after the first.
    // Reading on would take the coverage's own words for anchor offsets.
    t.Words({1, 10, 5, 0, 0});
    Coverage1(t, {A});
    OT_LSP_CURSIVE cursive;
    EXPECT_EQ(0, ReadSubtable(cursive, t, font.get()));
    EXPECT_EQ(1, cursive.records.Count());
  }
  {
    SCOPED_TRACE("an anchor past the end");
    Bytes t;
    t.Words({1, 10, 1, 0, 200});
    Coverage1(t, {A});
    OT_LSP_CURSIVE cursive;
    // The table is 16 bytes long and the exit offset is 200. The record is added only once its
    // anchors are read, so none is left.
    EXPECT_EQ(kOtPastTableEnd, ReadSubtable(cursive, t, font.get()));
    EXPECT_EQ(0, cursive.records.Count());
  }
}

// ---- mark-to-base attachment

struct MarkOf {
  uint32_t markClass;
  std::vector<int> anchor;  // the anchor table's words, empty for offset 0
};

// Base anchors: classCount per base record, empty for offset 0; an empty
// record has offsets that would lead outside the table if they were followed.
Bytes MarkToBase(std::initializer_list<uint32_t> marks, std::initializer_list<uint32_t> bases,
                 uint32_t classCount, const std::vector<MarkOf>& markRecords,
                 const std::vector<std::vector<std::vector<int>>>& baseRecords) {
  // Offsets in the header count from the start of the subtable, those of the mark anchors from the
  // mark array, and those of the base anchors from the base array. That is why m and b are kept as
  // bases for the patches.
  Bytes t;
  t.U16(1);
  const uint32_t markCoverage = t.Hole();
  const uint32_t baseCoverage = t.Hole();
  t.U16(classCount);
  const uint32_t markArray = t.Hole();
  const uint32_t baseArray = t.Hole();
  t.PatchHere(markCoverage, 0);
  Coverage1(t, marks);
  t.PatchHere(baseCoverage, 0);
  Coverage1(t, bases);

  t.PatchHere(markArray, 0);
  const uint32_t m = t.Here();
  t.U16(uint32_t(markRecords.size()));
  std::vector<uint32_t> holes;
  for (const MarkOf& r : markRecords) {
    t.U16(r.markClass);
    holes.push_back(t.Hole());
  }
  for (size_t d = 0; d < markRecords.size(); ++d) {
    // The hole stays 0 here, which is how the table says that the mark has no anchor.
    if (markRecords[d].anchor.empty()) continue;
    t.PatchHere(holes[d], m);
    for (int w : markRecords[d].anchor)
      t.U16(S(w));
  }

  t.PatchHere(baseArray, 0);
  const uint32_t b = t.Here();
  t.U16(uint32_t(baseRecords.size()));
  holes.clear();
  for (const auto& record : baseRecords) {
    if (record.empty()) {
      for (uint32_t h = 0; h < classCount; ++h)
        t.U16(0xFFF0);
    } else {
      for (uint32_t h = 0; h < classCount; ++h)
        holes.push_back(t.Hole());
    }
  }
  // Walks the holes in the order they were made. An empty record made none and has no anchors to
  // step over, so the two stay in line. A record that isn't empty must therefore list classCount
  // anchors, with {} for an absent one.
  size_t hole = 0;
  for (const auto& record : baseRecords) {
    for (const auto& anchor : record) {
      if (!anchor.empty()) {
        t.PatchHere(holes[hole], b);
        for (int w : anchor)
          t.U16(S(w));
      }
      ++hole;
    }
  }
  return t;
}

TEST(OtMarkToBase, TwoClassesGiveEveryBaseGlyphMark0AndMark1) {
  auto font = TestFont();
  const Bytes t = MarkToBase({acute, dot}, {A, B}, 2, {{0, {1, 100, 500}}, {1, {2, 120, -10, 4}}},
                             {{{1, 300, 700}, {1, 300, 0}}, {{1, 310, 710}, {3, 311, 0, 0, 0}}});
  OT_LSP_MARKTOBASE marks;
  ASSERT_EQ(0, ReadSubtable(marks, t, font.get()));
  EXPECT_EQ((std::vector<std::string>{"_mark0 100 500 -1"}), AnchorsOf(*font, acute));
  EXPECT_EQ((std::vector<std::string>{"_mark1 120 -10 4"}), AnchorsOf(*font, dot));
  EXPECT_EQ((std::vector<std::string>{"mark0 300 700 -1", "mark1 300 0 -1"}), AnchorsOf(*font, A));
  EXPECT_EQ((std::vector<std::string>{"mark0 310 710 -1", "mark1 311 0 -1"}), AnchorsOf(*font, B));
  // Rules are grouped by mark class: first the marks of the class with their own anchors, then
  // each base glyph with its anchor for that class.
  EXPECT_EQ(
      "#    mark acute 100 500;\n"
      "#    pos A mark acute 300 700;\n"
      "#    pos B mark acute 310 710;\n"
      "#    mark dot 120 -10 4;\n"
      "#    pos A mark dot 300 0;\n"
      "#    pos B mark dot 311 0;\n",
      TextOf(marks));
  EXPECT_EQ((std::vector<int32_t>{0, 0}), XAdvances(Apply(marks, *font, {"A", "acute"})));

  OT_DATA data;
  marks.RegisterClasses(&data);
  EXPECT_EQ(2, data.classes.Count());
}

TEST(OtMarkToBase, AbsentBaseAnchorsKeepTheIndexesOfTheOthers) {
  auto font = TestFont();
  // A has no anchor for class 1; glyph 99 is missing from the font, and its
  // offsets would lead outside the table if they were followed.
  const Bytes t = MarkToBase({acute, grave, dot}, {A, 99, B}, 2,
                             {{0, {1, 100, 500}}, {0, {1, 90, 510}}, {1, {1, 120, -10}}},
                             {{{1, 300, 700}, {}}, {}, {{1, 310, 710}, {1, 311, 0}}});
  OT_LSP_MARKTOBASE marks;
  ASSERT_EQ(0, ReadSubtable(marks, t, font.get()));
  // Three base records by two classes make six places, absent anchors included. Leaving out the
  // absent ones would shift B's anchors to places that belong to other glyphs or classes.
  ASSERT_EQ(6, marks.baseAnchors.Count());
  EXPECT_EQ((std::vector<std::string>{"mark0 300 700 -1"}), AnchorsOf(*font, A));
  EXPECT_EQ((std::vector<std::string>{"mark0 310 710 -1", "mark1 311 0 -1"}), AnchorsOf(*font, B));
  EXPECT_EQ(
      "#    mark acute 100 500;\n"
      "#    mark grave 90 510;\n"
      "#    pos A mark [acute grave] 300 700;\n"
      "#    pos _99 mark [acute grave] 0;\n"
      "#    pos B mark [acute grave] 310 710;\n"
      "#    mark dot 120 -10;\n"
      "#    pos A mark dot 0;\n"
      "#    pos _99 mark dot 0;\n"
      "#    pos B mark dot 311 0;\n",
      TextOf(marks));
}

TEST(OtMarkToBase, OddRecords) {
  auto font = TestFont();
  {
    SCOPED_TRACE("a mark anchor offset of 0 is an absent anchor, copied nowhere");
    const Bytes t = MarkToBase({acute}, {A}, 1, {{0, {}}}, {{{1, 1, 2}}});
    OT_LSP_MARKTOBASE marks;
    ASSERT_EQ(0, ReadSubtable(marks, t, font.get()));
    EXPECT_TRUE(AnchorsOf(*font, acute).empty());
    EXPECT_EQ("#    mark acute 0;\n#    pos A mark acute 1 2;\n", TextOf(marks));
  }
  {
    SCOPED_TRACE("mark classes at or beyond the class count and records beyond the coverage");
    const Bytes t = MarkToBase({grave}, {}, 1, {{1, {1, 5, 5}}, {0, {1, 6, 6}}}, {});
    OT_LSP_MARKTOBASE marks;
    ASSERT_EQ(0, ReadSubtable(marks, t, font.get()));
    // Both mark records are kept, though only the first has a covered glyph to copy its anchor to.
    // That glyph's class 1 lies outside the single class 0, so the text has no rule for it.
    EXPECT_EQ(2, marks.markRecords.Count());
    EXPECT_EQ((std::vector<std::string>{"_mark1 5 5 -1"}), AnchorsOf(*font, grave));
    EXPECT_EQ("", TextOf(marks));
  }
  {
    SCOPED_TRACE("a base count beyond the records the table holds");
    // Glyph 99 is missing: its anchors are absent, but its records must
    // still stand in the table.
    Bytes t = MarkToBase({acute}, {99}, 2, {{0, {1, 1, 1}}}, {{}});
    // Bytes 10 and 11 are the sixth header word, the offset of the base array, high byte first.
    // The array starts with its record count, which the patch replaces.
    const uint32_t baseArray = (uint32_t(t.b[10]) << 8) | t.b[11];
    t.Patch(baseArray, 65535);
    OT_LSP_MARKTOBASE marks;
    EXPECT_EQ(kOtPastTableEnd, ReadSubtable(marks, t, font.get()));
    EXPECT_EQ(2, marks.baseAnchors.Count());
  }
  {
    SCOPED_TRACE("base records cut off by the table's end");
    Bytes t = MarkToBase({dot}, {C}, 2, {{0, {1, 1, 1}}}, {{{1, 7, 7}, {1, 8, 8}}});
    // Six bytes are the three words of the last anchor, {1, 8, 8}. The records and the first
    // anchor of C stay whole, so mark0 is still copied to the glyph before the read fails on the
    // second.
    t.b.resize(t.b.size() - 6);
    OT_LSP_MARKTOBASE marks;
    EXPECT_EQ(kOtPastTableEnd, ReadSubtable(marks, t, font.get()));
    EXPECT_EQ((std::vector<std::string>{"mark0 7 7 -1"}), AnchorsOf(*font, C));
    EXPECT_EQ(1, marks.baseAnchors.Count());
  }
}

}  // namespace

