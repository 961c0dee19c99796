/*
 * Checks, byte by byte, the GDEF and mort tables built from small in-memory fonts, and checks that
 * mort bytes are read back into layout data. Glyph classes, carets or substitution pairs go in,
 * the builder returns a byte vector, and big-endian helpers pick words out of it for comparison
 * with hand-computed offsets. The reading tests hand built bytes, whole, altered or cut short, to
 * a cursor inside the layout data and then look at which lookups, features and scripts appeared.
 * Glyphs are named by their position in the font, so the order of the name lists matters to every
 * expected number.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/font.h"
#include "model/glyph.h"
#include "model/ot_data.h"
#include "model/ot_lookup.h"
#include "model/ot_substitution.h"
#include "model/otglyphinfo.h"
#include "support/ot_layout_fixtures.h"

namespace {

// The high byte comes first. Because at() is bounds-checked, a table shorter than expected throws
// and fails the test instead of reading stray memory.
uint32_t WordAt(const std::vector<uint8_t>& t, size_t at) {
  return uint32_t(t.at(at)) << 8 | t.at(at + 1);
}

uint32_t LongAt(const std::vector<uint8_t>& t, size_t at) {
  return WordAt(t, at) << 16 | WordAt(t, at + 2);
}

// Here n counts words while at is a byte offset, hence the step of two.
std::vector<uint32_t> WordsAt(const std::vector<uint8_t>& t, size_t at, size_t n) {
  std::vector<uint32_t> words;
  for (size_t i = 0; i < n; ++i)
    words.push_back(WordAt(t, at + 2 * i));
  return words;
}

// ---- GDEF ----

std::unique_ptr<FONT> EightGlyphs() {
  // The positions matter: the ligatures f_i and f_f_i are glyphs 4 and 6, and acutecomb is the
  // last glyph, 7.
  return ottest::FontOf({".notdef", "a", "b", "c", "f_i", "e", "f_f_i", "acutecomb"});
}

void SetCarets(FONT& font, int32_t index, std::vector<int16_t> values) {
  GLYPH* g = font.GetGlyph(index);
  // Existing data is kept, so a glyph class stored there before the carets survives.
  if (!g->otData) g->otData = std::make_unique<OTGLYPHINFO>();
  for (size_t i = 0; i < values.size(); ++i)
    g->otData->carets[int32_t(i)].value = values[i];
}

TEST(OtGdef, NothingToWriteGivesNoTable) {
  auto font = EightGlyphs();
  EXPECT_TRUE(BuildGDEF(font.get(), kGdefGlyphClasses | kGdefLigatureCarets).empty());
  EXPECT_TRUE(BuildGDEF(nullptr, kGdefGlyphClasses | kGdefLigatureCarets).empty());
  // Glyph 4 now has a class, so the two empty results below come from the flags passed and not
  // from a font without data.
  ottest::SetGlyphType(*font, 4, 2);
  EXPECT_TRUE(BuildGDEF(font.get(), 0).empty());
  // Carets asked for, none present, classes present but not asked for.
  EXPECT_TRUE(BuildGDEF(font.get(), kGdefLigatureCarets).empty());
  // A class value GDEF does not define counts as none.
  auto odd = EightGlyphs();
  ottest::SetGlyphType(*odd, 2, 7);
  EXPECT_TRUE(BuildGDEF(odd.get(), kGdefGlyphClasses).empty());
}

TEST(OtGdef, ClassRanges) {
  struct Case {
    const char* name;
    std::vector<std::pair<int32_t, int16_t>> types;  // glyph, class
    std::vector<uint32_t> ranges;                    // first, last, class ...
  } cases[] = {
      {"runs of one class", {{3, 1}, {4, 1}, {5, 1}, {6, 3}}, {3, 5, 1, 6, 6, 3}},
      {"a ligature splits a run", {{2, 1}, {3, 1}, {4, 2}, {5, 1}}, {2, 3, 1, 4, 4, 2, 5, 5, 1}},
      {"a glyph without a class splits a run", {{1, 1}, {3, 1}}, {1, 1, 1, 3, 3, 1}},
      {"the last glyph", {{7, 3}}, {7, 7, 3}},
  };
  for (const Case& c : cases) {
    auto font = EightGlyphs();
    for (const auto& [glyph, type] : c.types)
      ottest::SetGlyphType(*font, glyph, type);
    // Carets are requested as well, but the font has none: their offset must stay 0 and the table
    // must end with the class ranges.
    const auto t = BuildGDEF(font.get(), kGdefGlyphClasses | kGdefLigatureCarets);
    const size_t ranges = c.ranges.size() / 3;
    // The header takes 12 bytes, the class format and range count 4, and each range three words.
    // Two ranges give 12 + 4 + 12 = 28. The check is an ASSERT because the reads below need the
    // full length.
    ASSERT_EQ(t.size(), 12 + 4 + 6 * ranges) << c.name;
    // Four offsets: the class definition right after them.
    EXPECT_EQ(LongAt(t, 0), 0x00010000u) << c.name;
    EXPECT_EQ(WordsAt(t, 4, 4), (std::vector<uint32_t>{12, 0, 0, 0})) << c.name;
    EXPECT_EQ(WordsAt(t, 12, 2), (std::vector<uint32_t>{2, uint32_t(ranges)})) << c.name;
    EXPECT_EQ(WordsAt(t, 16, c.ranges.size()), c.ranges) << c.name;
  }
}

// 65 536 glyphs of alternating classes make one range each, one more than
// the 16-bit count holds: the count stays 65 535 instead of wrapping to 0.
TEST(OtGdef, RangeCountStaysWithinSixteenBits) {
  auto font = std::make_unique<FONT>(0);
  std::vector<GLYPH*> glyphs;
  for (int32_t i = 0; i < 0x10000; ++i) {
    auto* g = new GLYPH(1);
    g->otData = std::make_unique<OTGLYPHINFO>();
    // Even glyphs get class 1 and odd ones class 2, so no two neighbours can share a range.
    g->otData->type = int16_t(1 + (i & 1));
    glyphs.push_back(g);
  }
  font->glyphs.Append(glyphs.data(), int32_t(glyphs.size()));
  const auto t = BuildGDEF(font.get(), kGdefGlyphClasses);
  ASSERT_EQ(t.size(), 12 + 4 + 6 * size_t(0xFFFF));
  EXPECT_EQ(WordsAt(t, 12, 2), (std::vector<uint32_t>{2, 0xFFFF}));
  // The last range kept is that of glyph 65534, which is even and so of class 1. Glyph 65535 is
  // the one dropped, and the size above leaves no room for it either.
  EXPECT_EQ(WordsAt(t, t.size() - 6, 3), (std::vector<uint32_t>{0xFFFE, 0xFFFE, 1}));
}

TEST(OtGdef, CaretListAfterTheClasses) {
  auto font = EightGlyphs();
  ottest::SetGlyphType(*font, 4, 2);
  ottest::SetGlyphType(*font, 6, 2);
  SetCarets(*font, 4, {300});
  // The second caret is smaller than the first and negative, which shows that carets are not
  // sorted and that the sign survives: -20 is stored as 0xFFEC.
  SetCarets(*font, 6, {100, -20});

  const auto both = BuildGDEF(font.get(), kGdefGlyphClasses | kGdefLigatureCarets);
  // Class definition: 4 + 6 * 2 bytes at 12; the caret list at 28.
  ASSERT_EQ(both.size(), 12u + 16 + 8 + 6 * 2 + 6 * 3);
  EXPECT_EQ(WordsAt(both, 4, 4), (std::vector<uint32_t>{12, 0, 28, 0}));
  // LigGlyph offsets count from the start of the caret list: 8 bytes of header and 8 of coverage
  // put glyph 4 at 16, and its 8 bytes put glyph 6 at 24. Caret offsets count from their own
  // LigGlyph: a count and two offsets take 6 bytes, and the first caret takes 4 more, giving 6 and
  // 10.
  const std::vector<uint32_t> caretList = {
      8, 2, 16, 24,                   // Coverage offset, LigGlyphCount, LigGlyph offsets
      1, 2, 4,  6,                    // Coverage format 1 of glyphs 4 and 6
      1, 4, 1,  300,                  // glyph 4: one caret
      2, 6, 10, 1,   100, 1, 0xFFEC,  // glyph 6: two carets, in the order stored
  };
  EXPECT_EQ(WordsAt(both, 28, caretList.size()), caretList);

  // Carets alone: the caret list takes the place after the header.
  const auto carets = BuildGDEF(font.get(), kGdefLigatureCarets);
  // Beyond the 12-byte header, 8 bytes are fixed (coverage offset, two counts, coverage format).
  // Each of the two ligatures adds 6 (offset, covered glyph, caret count), and each of the three
  // carets adds 6 (offset, format, coordinate).
  ASSERT_EQ(carets.size(), 12u + 8 + 6 * 2 + 6 * 3);
  EXPECT_EQ(WordsAt(carets, 4, 4), (std::vector<uint32_t>{0, 0, 12, 0}));
  // The same words are expected at another place because every offset inside the caret list is
  // relative to the list or to a part of it.
  EXPECT_EQ(WordsAt(carets, 12, caretList.size()), caretList);
}

// ---- mort ----

std::unique_ptr<FONT> MortFont() {
  // Glyphs 1 to 3 are the lower-case letters and 4 to 6 their capitals, so the pair {1, 4} means a
  // becomes A. Glyph 7 serves as a competing substitute.
  return ottest::FontOf({".notdef", "a", "b", "c", "A", "B", "C", "x"});
}

using Pairs = std::vector<std::pair<int32_t, int32_t>>;

// Layout data whose feature "MORT" uses one single substitution lookup with
// one subtable per list of (glyph, substitute) pairs.
void AddMortFeature(OT_DATA& data, FONT& font, const std::vector<Pairs>& subtables,
                    int16_t lookupType = 1) {
  auto lookup = std::make_unique<OT_LOOKUP>();
  lookup->tableKind = OT_LOOKUP::kGsub;
  // The subtables are of the single substitution kind whatever type is given here, so a test can
  // change the type alone and see its effect.
  lookup->lookupType = lookupType;
  CopyTag(lookup->tag, "s001");
  for (const Pairs& pairs : subtables) {
    auto single = std::make_unique<OT_LSS_SINGLE>();
    for (const auto& [from, to] : pairs) {
      OT_GLYPHREF ref;
      ref.SetFromFont(&font, from);
      single->input.Append(ref);
      ref.SetFromFont(&font, to);
      single->substitutes.Append(ref);
    }
    // The base type is spelled out because the list holds base pointers while the object at hand
    // is of the derived type.
    OtAppendOwned<OT_LOOKUP_SUBTABLE>(lookup->subtables, std::move(single));
  }
  auto feature = std::make_unique<OT_FEATURE>();
  CopyTag(feature->tag, "MORT");
  // Taken before the lookup is appended, when the count is still the index the lookup is about to
  // get. Read afterwards it would be one too high.
  const int32_t index = data.lookups.Count();
  feature->lookups.Append(&index, 1);
  OtAppendOwned(data.lookups, std::move(lookup));
  OtAppendOwned(data.features, std::move(feature));
}

TEST(OtMort, NoFeatureOrNoSubstitutionBuildsNothing) {
  auto font = MortFont();
  OT_DATA none;
  EXPECT_TRUE(none.BuildMort().empty());
  OT_DATA empty;
  AddMortFeature(empty, *font, {{}});
  EXPECT_TRUE(empty.BuildMort().empty());
  OT_DATA ligature;
  // The pair itself is usable; lookup type 4 is what keeps it out of the table.
  AddMortFeature(ligature, *font, {{{1, 4}}}, 4);
  EXPECT_TRUE(ligature.BuildMort().empty());
}

TEST(OtMort, ThreeSubstitutionsSortedByGlyph) {
  auto font = MortFont();
  OT_DATA data;
  // The pairs are deliberately out of order, since a lookup table meant for binary search has to
  // be ascending by glyph.
  AddMortFeature(data, *font, {{{3, 6}, {1, 4}, {2, 5}}});
  const auto t = data.BuildMort();
  ASSERT_EQ(t.size(), 92u);
  EXPECT_EQ(LongAt(t, 0), 0x00010000u);
  EXPECT_EQ(LongAt(t, 4), 1u);
  EXPECT_EQ(LongAt(t, 8), 1u);
  // The chain length leaves out the 8 bytes of version and chain count before it: 92 - 8 = 84.
  EXPECT_EQ(LongAt(t, 12), 84u);
  EXPECT_EQ(WordsAt(t, 16, 2), (std::vector<uint32_t>{3, 1}));
  // Three feature entries of 12 bytes: type, setting, then a 32-bit enable mask and a 32-bit
  // disable mask. Setting 0 of type 4 turns bit 0 on, and setting 1 clears it through 0xFFFFFFFE.
  // They end at 20 + 36 = 56, where the subtable starts.
  EXPECT_EQ(WordsAt(t, 20, 18), (std::vector<uint32_t>{4, 0, 0, 1, 0xFFFF, 0xFFFF,  //
                                                       4, 1, 0, 0, 0xFFFF, 0xFFFE,  //
                                                       8, 0, 0, 0, 0, 0}));
  EXPECT_EQ(WordAt(t, 56), 36u);
  EXPECT_EQ(WordAt(t, 58), 0x8004u);
  EXPECT_EQ(LongAt(t, 60), 1u);
  // Format 6, unitSize 4, nUnits 4, searchRange 16, entrySelector 2,
  // rangeShift 0.
  EXPECT_EQ(WordsAt(t, 64, 6), (std::vector<uint32_t>{6, 4, 4, 16, 2, 0}));
  // Entries ascending by glyph, each glyph once, then the end marker.
  EXPECT_EQ(WordsAt(t, 76, 8), (std::vector<uint32_t>{1, 4, 2, 5, 3, 6, 0xFFFF, 0xFFFF}));
}

// When glyph 2 has two substitutes, the earlier one wins, by order inside a subtable and then by
// order of subtables. Sorting must therefore not let 2 to 5 displace the 2 to 7 found first.
TEST(OtMort, FirstSubstitutionOfAGlyphIsKept) {
  auto font = MortFont();
  struct Case {
    const char* name;
    std::vector<Pairs> subtables;
    std::vector<uint32_t> entries;
  } cases[] = {
      {"in one subtable", {{{2, 5}, {1, 4}, {2, 7}}}, {1, 4, 2, 5, 0xFFFF, 0xFFFF}},
      {"across subtables", {{{2, 7}}, {{1, 4}, {2, 5}}}, {1, 4, 2, 7, 0xFFFF, 0xFFFF}},
  };
  for (const Case& c : cases) {
    OT_DATA data;
    AddMortFeature(data, *font, c.subtables);
    const auto t = data.BuildMort();
    ASSERT_EQ(t.size(), 76 + 2 * c.entries.size()) << c.name;
    EXPECT_EQ(WordAt(t, 68), c.entries.size() / 2) << c.name;
    EXPECT_EQ(WordsAt(t, 76, c.entries.size()), c.entries) << c.name;
  }
}

// Reads the bytes as a mort table into data; the code thrown, else 0.
int32_t ReadMortBytes(OT_DATA& data, const std::vector<uint8_t>& t, FONT* font) {
  // ReadMort takes its bytes from the cursor held in data, so the cursor has to be set up before
  // the call.
  data.cursor.Init(t.data(), uint32_t(t.size()));
  try {
    data.ReadMort(font);
  } catch (const OT_EXCEPTION& e) {
    return e.code;
  }
  return 0;
}

TEST(OtMort, ReadsBackWhatItBuilds) {
  auto font = MortFont();
  OT_DATA built;
  AddMortFeature(built, *font, {{{3, 6}, {1, 4}, {2, 5}}});
  const auto t = built.BuildMort();

  OT_DATA data;
  ASSERT_EQ(ReadMortBytes(data, t, font.get()), 0);
  ASSERT_EQ(data.lookups.Count(), 1);
  const OT_LOOKUP* lookup = data.lookups.data()[0];
  // The name s001 given to the built lookup is not in the table; a lookup that was read bears the
  // feature's name.
  EXPECT_EQ(std::string(TagToString(lookup->tag)), "MORT");
  EXPECT_EQ(lookup->tableKind, OT_LOOKUP::kGsub);
  EXPECT_EQ(lookup->lookupType, 1);
  EXPECT_EQ(lookup->lookupFlag, 0);
  EXPECT_EQ(lookup->used, 1);
  EXPECT_EQ(ottest::MortRules(data), (std::vector<std::string>{"a>A", "b>B", "c>C"}));
  ASSERT_EQ(data.features.Count(), 1);
  ASSERT_EQ(data.scripts.Count(), 1);
  EXPECT_EQ(std::string(TagToString(data.scripts.data()[0]->tag)), "latn");
  const OT_LANGUAGE* dflt = data.scripts.data()[0]->defaultLanguage;
  ASSERT_NE(dflt, nullptr);
  EXPECT_EQ(std::string(TagToString(dflt->tag)), "DFLT");
  EXPECT_EQ(dflt->requiredFeature, -1);
  EXPECT_EQ(std::vector<int32_t>(dflt->features.begin(), dflt->features.end()),
            std::vector<int32_t>{0});
  ASSERT_EQ(data.features.data()[0]->languages.Count(), 1);
  // The link runs both ways: the language lists the feature by index, and the feature points back
  // to the same language object.
  EXPECT_EQ(data.features.data()[0]->languages.data()[0], dflt);

  // Into data that already holds latn with a default language and a
  // feature: the pseudo-feature joins them.
  OT_DATA held;
  auto script = std::make_unique<OT_SCRIPT>();
  CopyTag(script->tag, "cyrl");
  OtAppendOwned(held.scripts, std::move(script));
  script = std::make_unique<OT_SCRIPT>();
  CopyTag(script->tag, "latn");
  script->defaultLanguage = new OT_LANGUAGE;
  CopyTag(script->defaultLanguage->tag, "DFLT");
  // The language refers to its script by index. latn is appended after cyrl, so it is script 1.
  script->defaultLanguage->script = 1;
  const int32_t zero = 0;
  script->defaultLanguage->features.Append(&zero, 1);
  OtAppendOwned(held.scripts, std::move(script));
  AddMortFeature(held, *font, {});
  // Renamed so that MORT can be found only if reading adds it. The default language already lists
  // this feature as 0, and the one read has to follow as 1.
  CopyTag(held.features.data()[0]->tag, "liga");
  ASSERT_EQ(ReadMortBytes(held, t, font.get()), 0);
  ASSERT_EQ(held.scripts.Count(), 2);
  EXPECT_EQ(std::vector<int32_t>(held.scripts.data()[1]->defaultLanguage->features.begin(),
                                 held.scripts.data()[1]->defaultLanguage->features.end()),
            (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(held.FindFeature("MORT"), 1);
  EXPECT_EQ(ottest::MortRules(held), (std::vector<std::string>{"a>A", "b>B", "c>C"}));
}

TEST(OtMort, TablesOfAnotherFormAddNothing) {
  auto font = MortFont();
  OT_DATA built;
  AddMortFeature(built, *font, {{{1, 4}}});
  const auto good = built.BuildMort();
  struct Case {
    const char* name;
    size_t at;  // word to change
    uint32_t value;
  } cases[] = {
      {"version 2", 0, 2},   {"two chains", 6, 2},       {"defaultFlags 3", 10, 3},
      {"coverage", 58, 4},   {"subFeatureFlags", 62, 2}, {"lookup format 2", 64, 2},
      {"unitSize 6", 66, 6}, {"nUnits 1", 68, 1},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh copy of the good table, so a single changed word is what makes
    // it unacceptable. Such a table is skipped without an exception, and nothing is left half
    // added.
    auto t = good;
    t[c.at] = uint8_t(c.value >> 8);
    t[c.at + 1] = uint8_t(c.value);
    OT_DATA data;
    EXPECT_EQ(ReadMortBytes(data, t, font.get()), 0) << c.name;
    EXPECT_TRUE(data.lookups.IsEmpty()) << c.name;
    EXPECT_TRUE(data.features.IsEmpty()) << c.name;
    EXPECT_TRUE(data.scripts.IsEmpty()) << c.name;
  }
  // The first 64 bytes hold everything up to the lookup, which is missing entirely. This too is
  // skipped quietly, unlike a cut among the entries, which raises the cursor's error.
  OT_DATA shortTable;
  EXPECT_EQ(
      ReadMortBytes(shortTable, std::vector<uint8_t>(good.begin(), good.begin() + 64), font.get()),
      0);
  EXPECT_TRUE(shortTable.features.IsEmpty());
}

TEST(OtMort, EntriesTheFontCannotTakeAreLeftOut) {
  auto font = MortFont();
  OT_DATA built;
  AddMortFeature(built, *font, {{{1, 4}, {2, 5}, {3, 6}}});
  auto t = built.BuildMort();
  // Entry 2 (c -> C) substitutes glyph 40, which the font lacks; entry 1
  // names a again.
  t[76 + 4 + 1] = 1;
  // Entries are 4 bytes from 76 on, glyph then substitute, and these writes hit low bytes. Entry 1
  // now says 1 to 5, but glyph 1 already has its substitute from entry 0.
  t[76 + 8 + 3] = 40;
  OT_DATA data;
  ASSERT_EQ(ReadMortBytes(data, t, font.get()), 0);
  EXPECT_EQ(ottest::MortRules(data), std::vector<std::string>{"a>A"});

  // Cut inside the last entry: the cursor's error, the entries before kept.
  auto cut = built.BuildMort();
  // 82 bytes leave entry 0 whole and just the glyph word of entry 1, so reading its substitute
  // runs past the end.
  cut.resize(76 + 4 + 2);
  OT_DATA partial;
  EXPECT_EQ(ReadMortBytes(partial, cut, font.get()), kOtPastTableEnd);
  EXPECT_EQ(ottest::MortRules(partial), std::vector<std::string>{"a>A"});
}

}  // namespace
