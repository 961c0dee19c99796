// The simple substitution subtables: reading from table bytes, applying at a
// run position, and their feature-file and VOLT text.
#include "model/ot_substitution.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "model/ot_data.h"
#include "support/ot_layout_fixtures.h"

namespace {

using ottest::Bytes;
using ottest::Coverage1;
using ottest::FontOf;
using ottest::NamesOf;
using ottest::RunOf;

using ottest::ReadSubtable;

struct Applied {
  int32_t result;
  int32_t position;
  std::string out;
};

// Applies the subtable once at position of a run made from names.
Applied ApplyAt(const OT_LOOKUP_SUBTABLE& subtable, FONT& font,
                std::initializer_list<const char*> names, int32_t position) {
  OT_COVERAGE run;
  RunOf(run, font, names);
  OT_COVERAGE out;
  Applied a{0, position, {}};
  a.result = subtable.ApplySubstitution(run, out, nullptr, &a.position);
  a.out = NamesOf(out);
  return a;
}

std::string FeatureText(const OT_LOOKUP_SUBTABLE& subtable, OT_DATA* data = nullptr) {
  std::string s;
  subtable.WriteFeatureText(s, data);
  return s;
}

std::string VoltText(const OT_LOOKUP_SUBTABLE& subtable) {
  std::string s;
  subtable.WriteVoltText(s, nullptr, nullptr);
  return s;
}

// A single substitution of format 2 over the covered glyphs, with the given
// substitutes (the declared count is theirs).
Bytes Single2(std::initializer_list<uint32_t> covered, std::initializer_list<uint32_t> subs) {
  Bytes t;
  t.U16(2);
  const uint32_t coverage = t.Hole();
  t.U16(uint32_t(subs.size()));
  for (uint32_t g : subs)
    t.U16(g);
  t.PatchHere(coverage, 0);
  Coverage1(t, covered);
  return t;
}

// A multiple or alternate substitution (format 1): one glyph list per set.
Bytes Sequences(uint32_t format, std::initializer_list<uint32_t> covered,
                std::vector<std::vector<uint32_t>> sets) {
  Bytes t;
  t.U16(format);
  const uint32_t coverage = t.Hole();
  t.U16(uint32_t(sets.size()));
  std::vector<uint32_t> holes;
  for (size_t i = 0; i < sets.size(); ++i)
    holes.push_back(t.Hole());
  for (size_t i = 0; i < sets.size(); ++i) {
    t.PatchHere(holes[i], 0);
    t.U16(uint32_t(sets[i].size()));
    for (uint32_t g : sets[i])
      t.U16(g);
  }
  t.PatchHere(coverage, 0);
  Coverage1(t, covered);
  return t;
}

struct Ligature {
  uint32_t glyph;
  std::vector<uint32_t> components;  // the ones after the covered glyph
};

// A ligature substitution: set i holds the ligatures of covered glyph i.
Bytes Ligatures(std::initializer_list<uint32_t> covered, std::vector<std::vector<Ligature>> sets) {
  Bytes t;
  t.U16(1);
  const uint32_t coverage = t.Hole();
  t.U16(uint32_t(sets.size()));
  std::vector<uint32_t> setHoles;
  for (size_t i = 0; i < sets.size(); ++i)
    setHoles.push_back(t.Hole());
  for (size_t i = 0; i < sets.size(); ++i) {
    const uint32_t set = t.Here();
    t.PatchHere(setHoles[i], 0);
    t.U16(uint32_t(sets[i].size()));
    std::vector<uint32_t> ligHoles;
    for (size_t k = 0; k < sets[i].size(); ++k)
      ligHoles.push_back(t.Hole());
    for (size_t k = 0; k < sets[i].size(); ++k) {
      t.PatchHere(ligHoles[k], set);
      t.U16(sets[i][k].glyph).U16(uint32_t(sets[i][k].components.size() + 1));
      for (uint32_t c : sets[i][k].components)
        t.U16(c);
    }
  }
  t.PatchHere(coverage, 0);
  Coverage1(t, covered);
  return t;
}

// ---------------------------------------------------------------------------

TEST(OtSingleSubst, Format1AddsTheSignedDeltaModulo65536) {
  struct Case {
    const char* meaning;
    uint32_t glyph;
    uint32_t delta;
    uint16_t expected;
  } cases[] = {
      {"0xFFFF is -1", 10, 0xFFFF, 9},
      {"a positive delta", 3, 2, 5},
      {"below glyph 0 wraps to the top", 0, 0xFFFF, 0xFFFF},
      {"past the top wraps to glyph 0", 0xFFFF, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meaning);
    Bytes t;
    t.U16(1);
    const uint32_t coverage = t.Hole();
    t.U16(c.delta);
    t.PatchHere(coverage, 0);
    Coverage1(t, {c.glyph});
    OT_LSS_SINGLE single;
    ASSERT_EQ(ReadSubtable(single, t, nullptr), 0);
    ASSERT_EQ(single.substitutes.Count(), 1);
    EXPECT_EQ(single.substitutes.At(0).glyphIndex, c.expected);
  }
}

TEST(OtSingleSubst, ReplacesCoveredGlyphsOnly) {
  auto font = FontOf({"a", "b", "c", "A", "B"});
  OT_LSS_SINGLE single;
  ASSERT_EQ(ReadSubtable(single, Single2({0, 1}, {3, 4}), font.get()), 0);
  EXPECT_EQ(NamesOf(single.input), "a b");
  EXPECT_EQ(NamesOf(single.substitutes), "A B");

  Applied a = ApplyAt(single, *font, {"c", "b", "a"}, 1);
  EXPECT_EQ(a.result, 1);
  EXPECT_EQ(a.position, 2);
  EXPECT_EQ(a.out, "B");

  a = ApplyAt(single, *font, {"c", "b", "a"}, 0);
  EXPECT_EQ(a.result, 0);
  EXPECT_EQ(a.position, 0);
  EXPECT_EQ(a.out, "");

  OT_COVERAGE collected;
  single.CollectInputGlyphs(collected);
  EXPECT_EQ(NamesOf(collected), "a b");
}

// A format 2 table that lists fewer substitutes than covered glyphs: the
// glyphs without one are left alone, and no rule names them.
TEST(OtSingleSubst, CoveredGlyphWithoutSubstituteIsLeftAlone) {
  auto font = FontOf({"a", "b", "c", "A"});
  OT_LSS_SINGLE single;
  ASSERT_EQ(ReadSubtable(single, Single2({0, 1, 2}, {3}), font.get()), 0);
  EXPECT_EQ(single.input.Count(), 3);
  EXPECT_EQ(NamesOf(single.substitutes), "A");

  Applied a = ApplyAt(single, *font, {"a", "b"}, 1);
  EXPECT_EQ(a.result, 0);
  EXPECT_EQ(a.position, 1);
  EXPECT_EQ(a.out, "");
  EXPECT_EQ(ApplyAt(single, *font, {"a", "b"}, 0).out, "A");

  EXPECT_EQ(FeatureText(single), "    sub a by A;\n");
  EXPECT_EQ(VoltText(single), "SUB GLYPH \"a\"\rWITH GLYPH \"A\"\rEND_SUB\r");

  // A declared count above the coverage reads only as many as are covered.
  OT_LSS_SINGLE longer;
  ASSERT_EQ(ReadSubtable(longer, Single2({0}, {3, 2, 1}), font.get()), 0);
  EXPECT_EQ(NamesOf(longer.substitutes), "A");
}

TEST(OtSingleSubst, UnknownFormatThrowsAfterTheCoverage) {
  auto font = FontOf({"a", "b"});
  Bytes t = Single2({0, 1}, {1, 0});
  t.Patch(0, 3);
  OT_LSS_SINGLE single;
  EXPECT_EQ(ReadSubtable(single, t, font.get()), kOtUnknownFormat);
  EXPECT_EQ(NamesOf(single.input), "a b");
  EXPECT_EQ(single.substitutes.Count(), 0);
}

TEST(OtSingleSubst, FeatureTextGoesInChunksOfFour) {
  auto font = FontOf({"a", "b", "c", "d", "e", "f", "g", "h", "i",  //
                      "A", "B", "C", "D", "E", "F", "G", "H", "I"});
  OT_LSS_SINGLE single;
  ASSERT_EQ(ReadSubtable(single,
                         Single2({0, 1, 2, 3, 4, 5, 6, 7, 8}, {9, 10, 11, 12, 13, 14, 15, 16, 17}),
                         font.get()),
            0);
  EXPECT_EQ(FeatureText(single),
            "    sub [a b c d] by [A B C D];\n"
            "    sub [e f g h] by [E F G H];\n"
            "    sub i by I;\n");
}

// A list named as a class writes one rule with the class name; when the
// substitutes fall short of a named input, the class would promise
// substitutes that are not there, so the glyphs that have one are written by
// name instead.
TEST(OtSingleSubst, NamedClassWritesOneRule) {
  auto font = FontOf({"a", "b", "c", "A", "B", "C"});
  OT_DATA data;
  OT_CLASSENTRY entry{};
  std::strcpy(entry.name, "class0");
  data.classes.Append(&entry, 1);

  OT_LSS_SINGLE single;
  ASSERT_EQ(ReadSubtable(single, Single2({0, 1, 2}, {3, 4, 5}), font.get()), 0);
  single.input.classIndex = 0;
  EXPECT_EQ(FeatureText(single, &data), "    sub @class0 by [A B C];\n");

  OT_LSS_SINGLE shorter;
  ASSERT_EQ(ReadSubtable(shorter, Single2({0, 1, 2}, {3, 4}), font.get()), 0);
  shorter.input.classIndex = 0;
  EXPECT_EQ(FeatureText(shorter, &data), "    sub [a b] by [A B];\n");
}

// ---------------------------------------------------------------------------

TEST(OtMultipleSubst, SequenceReplacesTheGlyph) {
  auto font = FontOf({"a", "b", "c", "x"});
  OT_LSS_MULTIPLE multiple;
  ASSERT_EQ(ReadSubtable(multiple, Sequences(1, {0, 3}, {{0, 1, 2}, {1}}), font.get()), 0);
  ASSERT_EQ(multiple.sequences.Count(), 2);
  EXPECT_EQ(NamesOf(*multiple.sequences.data()[0]), "a b c");

  Applied a = ApplyAt(multiple, *font, {"x", "a"}, 1);
  EXPECT_EQ(a.result, 3);
  EXPECT_EQ(a.position, 2);
  EXPECT_EQ(a.out, "a b c");

  int32_t consumed = 0, produced = 0;
  multiple.GetSequenceCounts(&consumed, &produced);
  EXPECT_EQ(consumed, 1);
  EXPECT_EQ(produced, 3);

  EXPECT_EQ(FeatureText(multiple),
            "#    sub a by a b c;\n"
            "#    sub x by b;\n");
  EXPECT_EQ(VoltText(multiple),
            "SUB GLYPH \"a\"\rWITH GLYPH \"a\" GLYPH \"b\" GLYPH \"c\"\rEND_SUB\r"
            "SUB GLYPH \"x\"\rWITH GLYPH \"b\"\rEND_SUB\r");
}

// Three glyphs made at position 2 move the lookup's walk on to position 5:
// the glyphs just made are not offered again (here the first of them would
// match once more), the glyph after them is.
TEST(OtMultipleSubst, WalkResumesAfterTheSequence) {
  auto font = FontOf({"x", "y", "a", "z", "w"});
  auto* multiple = new OT_LSS_MULTIPLE;
  ASSERT_EQ(ReadSubtable(*multiple, Sequences(1, {2, 3}, {{2, 2, 2}, {4}}), font.get()), 0);
  OT_LOOKUP lookup;
  OT_LOOKUP_SUBTABLE* owned = multiple;
  lookup.subtables.Append(&owned, 1);

  OT_COVERAGE run, out;
  RunOf(run, *font, {"x", "y", "a", "z"});
  lookup.ApplySubstitution(run, out, nullptr, 0);
  EXPECT_EQ(NamesOf(out), "x y a a a w");
}

// An empty sequence, and a covered glyph beyond the sequences read, leave
// the glyph as it is; the counts then answer one glyph for one.
TEST(OtMultipleSubst, GlyphWithoutSequenceIsLeftAlone) {
  auto font = FontOf({"a", "b", "c"});
  OT_LSS_MULTIPLE multiple;
  ASSERT_EQ(ReadSubtable(multiple, Sequences(1, {0, 1, 2}, {{}, {0, 2}}), font.get()), 0);
  ASSERT_EQ(multiple.sequences.Count(), 2);

  for (const char* glyph : {"a", "c"}) {
    SCOPED_TRACE(glyph);
    Applied a = ApplyAt(multiple, *font, {"b", glyph}, 1);
    EXPECT_EQ(a.result, 0);
    EXPECT_EQ(a.position, 1);
    EXPECT_EQ(a.out, "");
  }
  EXPECT_EQ(ApplyAt(multiple, *font, {"b"}, 0).out, "a c");

  int32_t consumed = 0, produced = 0;
  multiple.GetSequenceCounts(&consumed, &produced);
  EXPECT_EQ(consumed, 1);
  EXPECT_EQ(produced, 1);
  OT_LSS_MULTIPLE none;
  none.GetSequenceCounts(&consumed, &produced);
  EXPECT_EQ(consumed, 1);
  EXPECT_EQ(produced, 1);

  EXPECT_EQ(FeatureText(multiple), "#    sub b by a c;\n");
  EXPECT_EQ(VoltText(multiple), "SUB GLYPH \"b\"\rWITH GLYPH \"a\" GLYPH \"c\"\rEND_SUB\r");
}

// Multiple and alternate substitutions share their reading.
TEST(OtMultipleSubst, ReadErrors) {
  auto font = FontOf({"a", "b"});
  struct Case {
    const char* meaning;
    Bytes table;
    int32_t code;
    int32_t covered;  // glyphs in the input coverage after the throw
  } cases[] = {
      {"format 2 throws before the coverage", Sequences(2, {0, 1}, {{1}, {0}}), kOtUnknownFormat,
       0},
      {"more sets than covered glyphs", Sequences(1, {0}, {{1}, {0}}), kOtTooManySequences, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meaning);
    OT_LSS_MULTIPLE multiple;
    EXPECT_EQ(ReadSubtable(multiple, c.table, font.get()), c.code);
    EXPECT_EQ(multiple.input.Count(), c.covered);
    EXPECT_EQ(multiple.sequences.Count(), 0);
    OT_LSS_ALTERNATE alternate;
    EXPECT_EQ(ReadSubtable(alternate, c.table, font.get()), c.code);
    EXPECT_EQ(alternate.input.Count(), c.covered);
  }

  // A sequence cut short by the end of the table is not kept.
  Bytes table;
  table.Words({1, 10, 2, 18, 22});  // format, coverage, two sequences
  table.Words({1, 2, 0, 1});        // the coverage at 10
  table.Words({1, 1});              // sequence 0 at 18: b
  table.Words({2, 0});              // sequence 1 at 22: its second glyph is missing
  OT_LSS_MULTIPLE multiple;
  EXPECT_EQ(ReadSubtable(multiple, table, font.get()), kOtPastTableEnd);
  ASSERT_EQ(multiple.sequences.Count(), 1);
  EXPECT_EQ(NamesOf(*multiple.sequences.data()[0]), "b");
}

// ---------------------------------------------------------------------------

TEST(OtAlternateSubst, AppliesTheFirstAlternate) {
  auto font = FontOf({"a", "b", "c", "d", "e"});
  OT_LSS_ALTERNATE alternate;
  ASSERT_EQ(ReadSubtable(alternate, Sequences(1, {0, 2}, {{1}, {3, 4}}), font.get()), 0);

  Applied a = ApplyAt(alternate, *font, {"c"}, 0);
  EXPECT_EQ(a.result, 1);
  EXPECT_EQ(a.position, 1);
  EXPECT_EQ(a.out, "d");
  EXPECT_EQ(ApplyAt(alternate, *font, {"b"}, 0).result, 0);

  // A lone alternate is still a choice, so the lookup stays one of alternates.
  EXPECT_EQ(FeatureText(alternate),
            "    sub a from [b];\n"
            "    sub c from [d e];\n");
  EXPECT_EQ(VoltText(alternate),
            "SUB GLYPH \"a\"\rWITH GLYPH \"b\"\rEND_SUB\r"
            "SUB GLYPH \"c\"\rWITH GLYPH \"d\"\rEND_SUB\r"
            "SUB GLYPH \"c\"\rWITH GLYPH \"e\"\rEND_SUB\r");

  OT_COVERAGE collected;
  alternate.CollectInputGlyphs(collected);
  EXPECT_EQ(NamesOf(collected), "a c");
}

// Whatever the number of alternates, one glyph replaces one: the context
// rules count positions of the glyph sequence with these numbers.
TEST(OtAlternateSubst, OneGlyphForOne) {
  auto font = FontOf({"a", "b", "c", "d"});
  OT_LSS_ALTERNATE alternate;
  ASSERT_EQ(ReadSubtable(alternate, Sequences(1, {0, 1}, {{1, 2, 3}, {}}), font.get()), 0);
  int32_t consumed = 0, produced = 0;
  alternate.GetSequenceCounts(&consumed, &produced);
  EXPECT_EQ(consumed, 1);
  EXPECT_EQ(produced, 1);

  // No alternate to choose: left alone and not written.
  Applied a = ApplyAt(alternate, *font, {"b"}, 0);
  EXPECT_EQ(a.result, 0);
  EXPECT_EQ(a.position, 0);
  EXPECT_EQ(FeatureText(alternate), "    sub a from [b c d];\n");
}

// ---------------------------------------------------------------------------

TEST(OtLigatureSubst, TableOrderDecides) {
  auto font = FontOf({"f", "i", "f_f_i", "f_f"});
  struct Case {
    const char* meaning;
    std::vector<Ligature> set;
    const char* out;
    int32_t position;
  } cases[] = {
      {"f_f_i first", {{2, {0, 1}}, {3, {0}}}, "f_f_i", 3},
      {"f_f first", {{3, {0}}, {2, {0, 1}}}, "f_f", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meaning);
    OT_LSS_LIGATURE ligature;
    ASSERT_EQ(ReadSubtable(ligature, Ligatures({0}, {c.set}), font.get()), 0);
    Applied a = ApplyAt(ligature, *font, {"f", "f", "i"}, 0);
    EXPECT_EQ(a.result, 1);
    EXPECT_EQ(a.position, c.position);
    EXPECT_EQ(a.out, c.out);
  }

  // Through the lookup: the remaining i follows f_f.
  auto* ligature = new OT_LSS_LIGATURE;
  ASSERT_EQ(ReadSubtable(*ligature, Ligatures({0}, {cases[1].set}), font.get()), 0);
  OT_LOOKUP lookup;
  OT_LOOKUP_SUBTABLE* owned = ligature;
  lookup.subtables.Append(&owned, 1);
  OT_COVERAGE run, out;
  RunOf(run, *font, {"f", "f", "i"});
  lookup.ApplySubstitution(run, out, nullptr, 0);
  EXPECT_EQ(NamesOf(out), "f_f i");
}

TEST(OtLigatureSubst, ReadsSetAfterSetAndWritesEachLigature) {
  auto font = FontOf({"f", "i", "l", "f_f_i", "f_l", "i_i"});
  OT_LSS_LIGATURE ligature;
  ASSERT_EQ(
      ReadSubtable(ligature, Ligatures({0, 1}, {{{3, {0, 1}}, {4, {2}}}, {{5, {1}}}}), font.get()),
      0);
  EXPECT_EQ(NamesOf(ligature.ligatures), "f_f_i f_l i_i");
  ASSERT_EQ(ligature.components.Count(), 3);
  EXPECT_EQ(NamesOf(*ligature.components.data()[2]), "i i");

  EXPECT_EQ(ApplyAt(ligature, *font, {"f", "l"}, 0).out, "f_l");
  Applied a = ApplyAt(ligature, *font, {"f", "i"}, 0);
  EXPECT_EQ(a.result, 0);
  EXPECT_EQ(a.position, 0);
  EXPECT_EQ(ApplyAt(ligature, *font, {"l", "i", "i"}, 1).position, 3);

  int32_t consumed = 0, produced = 0;
  ligature.GetSequenceCounts(&consumed, &produced);
  EXPECT_EQ(consumed, 3);
  EXPECT_EQ(produced, 1);

  OT_COVERAGE collected;
  ligature.CollectInputGlyphs(collected);
  EXPECT_EQ(NamesOf(collected), "f f i f l i i");

  EXPECT_EQ(FeatureText(ligature),
            "    sub f f i by f_f_i;\n"
            "    sub f l by f_l;\n"
            "    sub i i by i_i;\n");
  EXPECT_EQ(VoltText(ligature),
            "SUB GLYPH \"f\" GLYPH \"f\" GLYPH \"i\"\rWITH GLYPH \"f_f_i\"\rEND_SUB\r"
            "SUB GLYPH \"f\" GLYPH \"l\"\rWITH GLYPH \"f_l\"\rEND_SUB\r"
            "SUB GLYPH \"i\" GLYPH \"i\"\rWITH GLYPH \"i_i\"\rEND_SUB\r");

  OT_LSS_LIGATURE none;
  none.GetSequenceCounts(&consumed, &produced);
  EXPECT_EQ(consumed, 1);
  EXPECT_EQ(produced, 1);
}

// A component sequence that was given a class name is still written glyph
// by glyph: a class in a ligature rule would mean a choice, not a sequence.
TEST(OtLigatureSubst, ComponentsAreWrittenByName) {
  auto font = FontOf({"f", "i", "f_i"});
  OT_DATA data;
  OT_CLASSENTRY entry{};
  std::strcpy(entry.name, "class0");
  data.classes.Append(&entry, 1);
  OT_LSS_LIGATURE ligature;
  ASSERT_EQ(ReadSubtable(ligature, Ligatures({0}, {{{2, {1}}}}), font.get()), 0);
  ligature.components.data()[0]->classIndex = 0;
  EXPECT_EQ(FeatureText(ligature, &data), "    sub f i by f_i;\n");
}

// Eight set offsets over a coverage of seven glyphs: the eighth set is read,
// its ligature starting with a cleared reference that matches no glyph of a
// run (each of which has a name) and that the texts leave out.
TEST(OtLigatureSubst, SetBeyondTheCoverageMatchesNothing) {
  auto font = FontOf({"a", "b", "c", "d", "e", "f", "g", "x", "lig"});
  std::vector<std::vector<Ligature>> sets;
  for (uint32_t i = 0; i < 8; ++i)
    sets.push_back({{8, {7}}});
  OT_LSS_LIGATURE ligature;
  ASSERT_EQ(ReadSubtable(ligature, Ligatures({0, 1, 2, 3, 4, 5, 6}, sets), font.get()), 0);
  ASSERT_EQ(ligature.components.Count(), 8);
  const OT_GLYPHREF& first = ligature.components.data()[7]->At(0);
  EXPECT_STREQ(first.name, "");
  EXPECT_EQ(first.nameIndex, -1);
  EXPECT_EQ(first.glyphIndex, 0xFFFF);

  // Every glyph of the font before x: only the seven covered ones match.
  for (int32_t g = 0; g < font->GlyphCount(); ++g) {
    OT_COVERAGE run, out;
    OT_GLYPHREF ref;
    ref.SetFromFont(font.get(), g);
    run.Append(ref);
    RunOf(run, *font, {"x"});
    int32_t position = 0;
    EXPECT_EQ(ligature.ApplySubstitution(run, out, nullptr, &position), g < 7 ? 1 : 0) << g;
  }

  const std::string text = FeatureText(ligature);
  EXPECT_EQ(text.find("sub  "), std::string::npos);
  EXPECT_NE(text.find("    sub g x by lig;\n"), std::string::npos);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 7);
  EXPECT_EQ(VoltText(ligature).find("\"\""), std::string::npos);
  OT_COVERAGE collected;
  ligature.CollectInputGlyphs(collected);
  EXPECT_EQ(collected.Count(), 15);
}

TEST(OtLigatureSubst, ReadErrorsKeepTheListsParallel) {
  auto font = FontOf({"f", "i", "f_i", "f_f"});
  Bytes bad = Ligatures({0}, {{{2, {1}}}});
  bad.Patch(0, 2);
  OT_LSS_LIGATURE unknown;
  EXPECT_EQ(ReadSubtable(unknown, bad, font.get()), kOtUnknownFormat);
  EXPECT_EQ(unknown.ligatures.Count(), 0);

  // The second ligature's components run past the end: the first stays, the
  // second is dropped whole.
  Bytes t;
  t.Words({1, 8, 1, 14});  // format, coverage, one set at 14
  t.Words({1, 1, 0});      // the coverage at 8: f
  t.Words({2, 6, 12});     // the set: two ligatures
  t.Words({2, 2, 1});      // f_i: f i
  t.Words({3, 9});         // f_f with eight components that are not there
  OT_LSS_LIGATURE cut;
  EXPECT_EQ(ReadSubtable(cut, t, font.get()), kOtPastTableEnd);
  EXPECT_EQ(NamesOf(cut.ligatures), "f_i");
  ASSERT_EQ(cut.components.Count(), 1);
  EXPECT_EQ(FeatureText(cut), "    sub f i by f_i;\n");
}

// 65 535 ligature sets that all lead to one set of 65 535 ligatures, which
// all lead to one ligature of 65 535 components: a quarter of a megabyte that
// would expand into some 2^48 glyph references. The read budget stops it.
TEST(OtLigatureSubst, SharedSetsRunOutOfBudget) {
  Bytes t;
  t.b.assign(0x40000, 0xFF);
  // Format 1; the coverage is the subtable's own first words read as
  // format 1 with no glyph; 65 535 sets at offset 0xFFFF.
  t.Patch(0, 1);
  t.Patch(2, 0);
  OT_LSS_LIGATURE ligature;
  EXPECT_EQ(ReadSubtable(ligature, t, nullptr), kOtUnknownFormat);
  EXPECT_EQ(ligature.ligatures.Count(), ligature.components.Count());
  EXPECT_GT(ligature.ligatures.Count(), 0);
  // Every reference read spends the budget, so what was kept is bounded by
  // it, not by the 2^48 the offsets describe.
  EXPECT_LE(ligature.components.Count(), kOtReadBudget);
}

// ---------------------------------------------------------------------------

// Every glyph list goes to the layout data in a fixed order; the data keeps
// only those of two glyphs or more.
TEST(OtSingleSubst, RegisterClassesOfEveryClass) {
  auto font = FontOf({"a", "b", "c", "d"});
  OT_LSS_SINGLE single;
  ASSERT_EQ(ReadSubtable(single, Single2({0, 1}, {2, 3}), font.get()), 0);
  OT_LSS_MULTIPLE multiple;
  ASSERT_EQ(ReadSubtable(multiple, Sequences(1, {0, 1, 2}, {{1, 2}, {3}, {0, 1, 3}}), font.get()),
            0);
  OT_LSS_ALTERNATE alternate;
  ASSERT_EQ(ReadSubtable(alternate, Sequences(1, {0}, {{1, 2, 3}}), font.get()), 0);
  OT_LSS_LIGATURE ligature;
  ASSERT_EQ(
      ReadSubtable(ligature, Ligatures({0, 1}, {{{3, {1}}, {2, {0}}}, {{3, {1, 1}}}}), font.get()),
      0);
  auto seq = [](const OT_LSS_MULTIPLE& m, int i) { return m.sequences.data()[i]; };
  auto comp = [&](int i) { return ligature.components.data()[i]; };
  struct Case {
    const char* meaning;
    OT_LOOKUP_SUBTABLE* subtable;
    std::vector<const OT_COVERAGE*> expected;
  } cases[] = {
      {"single: input, substitutes", &single, {&single.input, &single.substitutes}},
      {"multiple: input, each sequence",
       &multiple,
       {&multiple.input, seq(multiple, 0), seq(multiple, 2)}},
      {"alternate: input, each list", &alternate, {seq(alternate, 0)}},
      {"ligature: ligature glyphs, each component sequence",
       &ligature,
       {&ligature.ligatures, comp(0), comp(1), comp(2)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meaning);
    OT_DATA data;
    c.subtable->RegisterClasses(&data);
    ASSERT_EQ(data.classes.Count(), int32_t(c.expected.size()));
    for (size_t i = 0; i < c.expected.size(); ++i) {
      EXPECT_EQ(data.classes.data()[i].coverage, c.expected[i]) << i;
      EXPECT_EQ(std::strncmp(data.classes.data()[i].name, "class", 5), 0);
    }
  }
}

// Lists of more than twenty glyphs are named classes once the data merges
// its classes: a single substitution then writes one rule over the classes,
// while a long ligature still spells out its components.
TEST(OtSingleSubst, LongListsAreWrittenAsNamedClasses) {
  std::vector<std::string> names;
  for (int i = 0; i < 44; ++i)
    names.push_back("g" + std::to_string(i));
  auto font = std::make_unique<FONT>(0);
  for (const std::string& name : names) {
    auto* g = new GLYPH(1);
    g->SetName(name.c_str());
    font->glyphs.Append(&g, 1);
  }
  font->InvalidateNameIndex();

  Bytes t;
  t.U16(1);
  const uint32_t coverage = t.Hole();
  t.U16(22);  // g0..g21 become g22..g43
  t.PatchHere(coverage, 0);
  t.Words({2, 1, 0, 21, 0});
  OT_LSS_SINGLE single;
  ASSERT_EQ(ReadSubtable(single, t, font.get()), 0);

  std::vector<Ligature> set = {{43, {}}};
  for (uint32_t g = 1; g <= 21; ++g)
    set[0].components.push_back(g);
  OT_LSS_LIGATURE ligature;
  ASSERT_EQ(ReadSubtable(ligature, Ligatures({0}, {set}), font.get()), 0);

  OT_DATA data;
  single.RegisterClasses(&data);
  ligature.RegisterClasses(&data);
  data.MergeClasses();
  ASSERT_GE(single.input.classIndex, 0);
  ASSERT_GE(single.substitutes.classIndex, 0);
  ASSERT_GE(ligature.components.data()[0]->classIndex, 0);

  const std::string text = FeatureText(single, &data);
  EXPECT_EQ(text, std::string("    sub @") + data.classes.data()[single.input.classIndex].name +
                      " by @" + data.classes.data()[single.substitutes.classIndex].name + ";\n");
  std::string spelled = "    sub g0";
  for (int g = 1; g <= 21; ++g)
    spelled += " g" + std::to_string(g);
  EXPECT_EQ(FeatureText(ligature, &data), spelled + " by g43;\n");
}

// VOLT text ends every line in a carriage return alone.
TEST(OtSingleSubst, VoltLinesOfEveryClassEndInCarriageReturn) {
  auto font = FontOf({"a", "b", "c", "a_b"});
  OT_LSS_SINGLE single;
  ASSERT_EQ(ReadSubtable(single, Single2({0, 1}, {2, 2}), font.get()), 0);
  OT_LSS_MULTIPLE multiple;
  ASSERT_EQ(ReadSubtable(multiple, Sequences(1, {0}, {{1, 2}}), font.get()), 0);
  OT_LSS_ALTERNATE alternate;
  ASSERT_EQ(ReadSubtable(alternate, Sequences(1, {0}, {{1, 2}}), font.get()), 0);
  OT_LSS_LIGATURE ligature;
  ASSERT_EQ(ReadSubtable(ligature, Ligatures({0}, {{{3, {1}}}}), font.get()), 0);
  const OT_LOOKUP_SUBTABLE* subtables[] = {&single, &multiple, &alternate, &ligature};
  for (const OT_LOOKUP_SUBTABLE* s : subtables) {
    const std::string text = VoltText(*s);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.find('\n'), std::string::npos) << text;
    EXPECT_EQ(text.back(), '\r');
    EXPECT_NE(text.find("\rEND_SUB\r"), std::string::npos) << text;
  }
}

}  // namespace
