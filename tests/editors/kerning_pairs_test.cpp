// The Kerning Information dialog's rules without a window: the names its
// boxes offer, the order of its rows by column, its counts, adding and
// deleting pairs, and the clean-up on OK with its question about pairs that
// share a right glyph.
#include "editors/kerning_pairs.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/font.h"
#include "model/glyph.h"

namespace kerning_pairs_test {

using namespace kerning_pairs;

// A font of glyphs with the given names (an empty name: a glyph without
// one), each with `masters` masters.
std::unique_ptr<FONT> NamedFont(const std::vector<std::string>& names, int masters = 1) {
  auto font = std::make_unique<FONT>(0);
  for (const std::string& name : names) {
    auto* g = new GLYPH(masters);
    if (!name.empty()) g->SetName(name.c_str());
    g->SetWidth(0, 500);
    font->glyphs.Append(&g, 1);
  }
  return font;
}

// The pairs of a glyph as (right, value of each master).
std::vector<std::pair<int32_t, std::vector<int32_t>>> PairsOf(const GLYPH& g) {
  std::vector<std::pair<int32_t, std::vector<int32_t>>> out;
  for (int32_t p = 0; p < PairCount(g); ++p) {
    std::vector<int32_t> values;
    for (int32_t m = 0; m < g.kerningValues->width; ++m)
      values.push_back(PairValue(g, p, m));
    out.emplace_back(PairRight(g, p), values);
  }
  return out;
}

TEST(KerningPairNames, TheBoxesOfferOnlyNamesADesignerKerns) {
  struct Case {
    const char* name;
    bool offered;
  };
  const Case cases[] = {
      {"A", true},        {"", false},           {"_kern_left", false}, {".notdef", false},
      {".null", false},   {"null", false},       {"nullx", false},      {"nul", true},
      {"uni0041", false}, {"uni00410", true},    {"uniA", true},        {"unicorn", false},
      {"Uni0041", true},  {".notdef.alt", true}, {"a.null", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsOfferedName(c.name), c.offered) << "\"" << c.name << "\"";
  EXPECT_FALSE(IsOfferedName(nullptr));
}

TEST(KerningPairNames, AtMostFiveHundredNamesInGlyphOrder) {
  std::vector<std::string> names;
  for (int i = 0; i < 600; ++i)
    names.push_back(i % 7 == 3 ? "_skip" + std::to_string(i) : "g" + std::to_string(i));
  std::unique_ptr<FONT> font = NamedFont(names);
  const std::vector<std::string> offered = OfferedNames(*font);
  ASSERT_EQ(offered.size(), size_t(kMaxOfferedNames));
  EXPECT_EQ(offered.front(), "g0");
  EXPECT_EQ(offered[3], "g4");
  // Every acceptable name up to the 500th, in order.
  std::vector<std::string> expected;
  for (const std::string& n : names)
    if (n[0] != '_' && expected.size() < size_t(kMaxOfferedNames)) expected.push_back(n);
  EXPECT_EQ(offered, expected);
}

TEST(KerningPairRows, RowsSkipPairsWithoutTheirRightGlyphAndCarryLeftAndPair) {
  std::unique_ptr<FONT> font = NamedFont({"A", "V", "W"}, 2);
  GLYPH* a = font->GetGlyph(0);
  a->SetKerningPair(1, -80, 0, 0, 1);
  a->SetKerningPair(2, -40, 1, 0, 1);
  a->SetKerningPair(99, -10, 0, 0, 1);  // no such glyph
  font->GetGlyph(2)->SetKerningPair(0, 12, 0, 0, 1);

  const std::vector<PAIRROW> all = CollectRows(*font, 1, -1);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].leftName, "A");
  EXPECT_EQ(all[0].rightName, "V");
  EXPECT_EQ(all[0].value, 0);  // master 1 of A-V
  EXPECT_EQ(all[1].value, -40);
  EXPECT_EQ(all[2].leftName, "W");
  EXPECT_EQ(all[2].data, RowData(2, 0));
  EXPECT_EQ(RowLeft(all[1].data), 0);
  EXPECT_EQ(RowPair(all[1].data), 1);

  EXPECT_EQ(CollectRows(*font, 0, 2).size(), 1u);
  EXPECT_TRUE(CollectRows(*font, 0, 1).empty());
  EXPECT_TRUE(CollectRows(*font, 0, 7).empty());
  // The row data keeps a large pair index apart from the next glyph.
  EXPECT_EQ(RowLeft(RowData(3, 70000)), 3);
  EXPECT_EQ(RowPair(RowData(3, 70000)), 70000);
  EXPECT_LT(RowData(3, 70000), RowData(4, 0));
}

TEST(KerningPairRows, EachColumnSortsWithItsTies) {
  // Names chosen so that byte order differs from case-blind order: "B" < "a"
  // < "b" < "\xC3\x89" (an accented capital in UTF-8).
  std::unique_ptr<FONT> font = NamedFont({"a", "B", "b", "\xC3\x89"});
  font->GetGlyph(0)->SetKerningPair(1, -50, 0, 0, 1);  // a B -50
  font->GetGlyph(0)->SetKerningPair(2, -20, 0, 0, 1);  // a b -20
  font->GetGlyph(1)->SetKerningPair(2, -50, 0, 0, 1);  // B b -50
  font->GetGlyph(3)->SetKerningPair(1, -20, 0, 0, 1);  // É B -20
  font->GetGlyph(1)->SetKerningPair(3, 30, 0, 0, 1);   // B É  30
  const int64_t aB = RowData(0, 0), ab = RowData(0, 1), Bb = RowData(1, 0), EB = RowData(3, 0),
                BE = RowData(1, 1);
  auto sorted = [&](int column) {
    std::vector<int64_t> rows = {EB, ab, BE, aB, Bb};
    std::stable_sort(rows.begin(), rows.end(), [&](int64_t x, int64_t y) {
      return ComparePairs(*font, 0, column, x, y) < 0;
    });
    return rows;
  };
  // Left, then right.
  EXPECT_EQ(sorted(0), (std::vector<int64_t>{Bb, BE, aB, ab, EB}));
  // Right, then left.
  EXPECT_EQ(sorted(1), (std::vector<int64_t>{aB, EB, Bb, ab, BE}));
  // Value, then left, then right.
  EXPECT_EQ(sorted(2), (std::vector<int64_t>{Bb, aB, ab, EB, BE}));
  // Any other column: the row data.
  EXPECT_EQ(sorted(5), (std::vector<int64_t>{aB, ab, Bb, BE, EB}));
  EXPECT_EQ(sorted(-1), sorted(5));
  EXPECT_EQ(ComparePairs(*font, 0, 0, aB, aB), 0);
  EXPECT_GT(ComparePairs(*font, 0, 2, BE, Bb), 0);
  // Rows of glyphs that are gone compare as empty names, without a crash.
  EXPECT_LT(ComparePairs(*font, 0, 0, RowData(40, 0), aB), 0);
}

TEST(KerningPairCounts, LeftRightAndNonZeroTotals) {
  std::unique_ptr<FONT> font = NamedFont({"A", "V", "W", "T"}, 2);
  font->GetGlyph(0)->SetKerningPair(1, -80, 0, 0, 1);
  font->GetGlyph(0)->SetKerningPair(2, -40, 1, 0, 1);
  font->GetGlyph(3)->SetKerningPair(1, -30, 1, 0, 1);
  EXPECT_EQ(PairCount(*font->GetGlyph(0)), 2);
  EXPECT_EQ(PairCount(*font->GetGlyph(1)), 0);
  EXPECT_EQ(CountPairsTo(*font, 1), 2);
  EXPECT_EQ(CountPairsTo(*font, 2), 1);
  EXPECT_EQ(CountPairsTo(*font, -1), 0);
  EXPECT_EQ(CountNonZeroPairs(*font, 0), 1);
  EXPECT_EQ(CountNonZeroPairs(*font, 1), 2);
  // Keys without a value table are no pairs.
  font->GetGlyph(1)->kerningKeys.Append(std::vector<int32_t>{0}.data(), 1);
  EXPECT_EQ(PairCount(*font->GetGlyph(1)), 0);
  EXPECT_EQ(CountPairsTo(*font, 0), 0);
}

TEST(KerningPairEdits, AppendAddsASecondPairWithTheValueInTheMasterOnly) {
  std::unique_ptr<FONT> font = NamedFont({"A", "V"}, 2);
  GLYPH* a = font->GetGlyph(0);
  EXPECT_EQ(AppendPair(a, 1, -70, 1), 0);
  ASSERT_TRUE(a->kerningValues);
  EXPECT_EQ(a->kerningValues->width, 2);
  EXPECT_EQ(AppendPair(a, 1, -20, 0), 1);  // no check for the same right glyph
  EXPECT_EQ(PairsOf(*a),
            (std::vector<std::pair<int32_t, std::vector<int32_t>>>{{1, {0, -70}}, {1, {-20, 0}}}));
  // Values beyond 16 bits are held there; a master the table lacks or a
  // negative right glyph adds nothing.
  EXPECT_EQ(AppendPair(a, 0, 100000, 0), 2);
  EXPECT_EQ(PairValue(*a, 2, 0), 32767);
  EXPECT_EQ(AppendPair(a, 0, 5, 2), -1);
  EXPECT_EQ(AppendPair(a, -1, 5, 0), -1);
  EXPECT_EQ(PairCount(*a), 3);

  // Keys left without a value table are dropped, not paired with the first
  // new slots.
  GLYPH* v = font->GetGlyph(1);
  v->kerningKeys.Append(std::vector<int32_t>{0, 1}.data(), 2);
  EXPECT_EQ(AppendPair(v, 0, -15, 0), 0);
  EXPECT_EQ(PairsOf(*v), (std::vector<std::pair<int32_t, std::vector<int32_t>>>{{0, {-15, 0}}}));
}

TEST(KerningPairEdits, DeleteShiftsTheGlyphsLaterRowsAndTheLastPairTakesTheTable) {
  std::unique_ptr<FONT> font = NamedFont({"A", "V", "W"});
  GLYPH* a = font->GetGlyph(0);
  AppendPair(a, 1, -10, 0);
  AppendPair(a, 2, -20, 0);
  AppendPair(a, 0, -30, 0);
  EXPECT_TRUE(DeletePair(a, 1));
  EXPECT_EQ(PairsOf(*a),
            (std::vector<std::pair<int32_t, std::vector<int32_t>>>{{1, {-10}}, {0, {-30}}}));
  EXPECT_EQ(ShiftedRowData(RowData(0, 2), 0, 1), RowData(0, 1));
  EXPECT_EQ(ShiftedRowData(RowData(0, 0), 0, 1), RowData(0, 0));
  EXPECT_EQ(ShiftedRowData(RowData(2, 3), 0, 1), RowData(2, 3));
  EXPECT_FALSE(DeletePair(a, 5));
  EXPECT_TRUE(DeletePair(a, 0));
  EXPECT_TRUE(DeletePair(a, 0));
  EXPECT_EQ(PairCount(*a), 0);
  EXPECT_FALSE(a->kerningValues);
  EXPECT_EQ(a->kerningKeys.count, 0);
  EXPECT_FALSE(DeletePair(a, 0));

  AppendPair(a, 1, 4, 0);
  EXPECT_TRUE(SetPairValue(a, 0, 0, -44));
  EXPECT_EQ(PairValue(*a, 0, 0), -44);
  EXPECT_FALSE(SetPairValue(a, 1, 0, 1));
  EXPECT_FALSE(SetPairValue(a, 0, 1, 1));
}

TEST(KerningPairCleanUp, ZeroPairsGoAndDuplicatesAskOncePerGlyph) {
  std::unique_ptr<FONT> font = NamedFont({"A", "V", "W", "T"}, 2);
  GLYPH* a = font->GetGlyph(0);
  AppendPair(a, 1, -80, 0);  // kept: the first A-V
  AppendPair(a, 2, 0, 0);    // zero in both masters: goes
  AppendPair(a, 1, -60, 1);  // duplicate A-V
  AppendPair(a, 2, 5, 1);    // W, now the first of its right glyph: kept
  AppendPair(a, 1, -1, 0);   // another duplicate A-V: no second question
  GLYPH* t = font->GetGlyph(3);
  AppendPair(t, 0, 0, 0);  // T's only pair is zero: T loses its table

  std::vector<int32_t> asked;
  const int32_t changed = CleanPairs(font.get(), [&](int32_t glyph) {
    asked.push_back(glyph);
    return DuplicateAnswer::kYes;
  });
  EXPECT_EQ(asked, (std::vector<int32_t>{0}));
  EXPECT_EQ(changed, 2);
  EXPECT_EQ(PairsOf(*a),
            (std::vector<std::pair<int32_t, std::vector<int32_t>>>{{1, {-80, 0}}, {2, {0, 5}}}));
  EXPECT_EQ(PairCount(*t), 0);
  EXPECT_FALSE(t->kerningValues);
  // A clean font asks nothing and changes nothing.
  EXPECT_EQ(CleanPairs(font.get(),
                       [&](int32_t) {
                         ADD_FAILURE();
                         return DuplicateAnswer::kNo;
                       }),
            0);
}

TEST(KerningPairCleanUp, NoKeepsDuplicatesAndYesForAllStopsAsking) {
  struct Case {
    const char* name;
    std::vector<DuplicateAnswer> answers;
    size_t questions;
    std::vector<int32_t> pairsLeft;  // pairs of glyphs 0, 1, 2 afterwards
  };
  using A = DuplicateAnswer;
  const Case cases[] = {
      {"no, yes, no", {A::kNo, A::kYes, A::kNo}, 3, {3, 1, 2}},
      {"yes for all at once", {A::kYesForAll}, 1, {1, 1, 1}},
      {"no, then yes for all", {A::kNo, A::kYesForAll}, 2, {3, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<FONT> font = NamedFont({"A", "V", "W"});
    for (int32_t g = 0; g < 3; ++g) {
      AppendPair(font->GetGlyph(g), 1, -(10 + g), 0);
      AppendPair(font->GetGlyph(g), 1, -(20 + g), 0);
      if (g == 0) AppendPair(font->GetGlyph(g), 1, -30, 0);
    }
    size_t asked = 0;
    CleanPairs(font.get(), [&](int32_t) {
      return asked < c.answers.size() ? c.answers[asked++] : (++asked, A::kNo);
    });
    EXPECT_EQ(asked, c.questions);
    for (int32_t g = 0; g < 3; ++g) {
      EXPECT_EQ(PairCount(*font->GetGlyph(g)), c.pairsLeft[size_t(g)]) << g;
      // The first pair of the right glyph always stays.
      EXPECT_EQ(PairValue(*font->GetGlyph(g), 0, 0), -(10 + g)) << g;
    }
  }
}

TEST(KerningPairCleanUp, UnevenTablesAndNoFontDoNoHarm) {
  EXPECT_EQ(CleanPairs(nullptr, nullptr), 0);
  std::unique_ptr<FONT> font = NamedFont({"A", "V"});
  GLYPH* a = font->GetGlyph(0);
  AppendPair(a, 1, -10, 0);
  // More keys than value slots: the keys without a slot read as zeros.
  a->kerningKeys.Append(std::vector<int32_t>{1, 0}.data(), 2);
  CleanPairs(font.get(), nullptr);  // no asker: duplicates are kept
  EXPECT_EQ(PairsOf(*a), (std::vector<std::pair<int32_t, std::vector<int32_t>>>{{1, {-10}}}));
}

}  // namespace kerning_pairs_test
