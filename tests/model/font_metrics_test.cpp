/*
 * Fills FONTMETRICS records from small fonts, edits and searches glyph records directly, and fits
 * a font's width axis to a record's advance. The fill tests set values on a font built in its own
 * units, call FromFont or FromFontGlyphs, and compare the result with numbers worked out for a
 * 1000-unit em. The record tests need no font: AddRecord puts entries straight into the list. The
 * width axis tests join both sides, with a two-master font giving the glyph and a record giving
 * the target advance.
 */
#include "model/font_metrics.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/encoding.h"
#include "model/export_params.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/mmspace.h"
#include "model/program_options.h"
#include "model/weightvector.h"
#include "support/metrics_fixtures.h"
#include "support/outline_fixtures.h"

namespace {

using fixtures::AddNode;

using fixtures::AddGlyph;
using fixtures::EmptyFont;

// The pointer itself goes into the list, so the caller gets the same record that m holds and can
// go on changing it. A null name makes the nameless record that searches have to step over.
METRICSGLYPH* AddRecord(FONTMETRICS& m, const char* name, int16_t width = 0) {
  auto* r = new METRICSGLYPH;
  SetString(&r->name, name);
  r->width = width;
  m.glyphs.Append(&r, 1);
  return r;
}

// A record without a name and one with an empty name both read as "" here.
std::vector<std::string> RecordNames(const FONTMETRICS& m) {
  std::vector<std::string> names;
  for (const METRICSGLYPH* r : m.glyphs)
    names.push_back(r->name.IsNull() ? "" : r->name.Get());
  return names;
}

// The order of the edges is the order of the expected lists below: left, bottom, right, top.
std::vector<int> BoxOf(const SRECT& b) {
  return {b.xMin, b.yMin, b.xMax, b.yMax};
}

// ---- filling from a font ----

struct ScaleCase {
  const char* meaning;
  uint16_t upm;
  int16_t width;
  int16_t expected;
};

// A value becomes value * 1000 / upm, rounded to the nearest unit, with an exact half going to the
// lower number. So 21 at 2000 is 10.5 and gives 10, while -21 is -10.5 and gives -11.
TEST(FontMetricsFill, WidthsAreScaledToTheRecordsThousandUnits) {
  const ScaleCase cases[] = {
      {"1229 at 2048 is 600.1", 2048, 1229, 600},
      {"1025 at 2048 is 500.49", 2048, 1025, 500},
      {"an exact half goes down", 2000, 21, 10},
      {"a negative exact half goes down too", 2000, -21, -11},
      {"the record's own units stay", 1000, 437, 437},
      {"units per em 0 leave the value unscaled", 0, 700, 700},
  };
  for (const ScaleCase& c : cases) {
    SCOPED_TRACE(c.meaning);
    auto font = EmptyFont(c.upm);
    AddGlyph(*font, "a", c.width);
    // The same number serves as glyph width and as master ascender, which shows that both kinds of
    // value go through the same scaling.
    font->masters.masters[0].ascender = c.width;
    auto m = FONTMETRICS::FromFont(font.get(), nullptr, 0);
    ASSERT_EQ(m->glyphs.Count(), 1);
    EXPECT_EQ(m->glyphs.data()[0]->width, c.expected);
    EXPECT_EQ(m->master.ascender, c.expected);
    // The copied information does not bring the font's units along: the
    // record's values are in its own.
    EXPECT_EQ(m->info.upm, 1000);
  }
}

// At 2048 units a coordinate of 400 becomes 195.3, so 195, and 1434 becomes 700.2, so 700. Kerning
// scales the same way: -164 gives -80 and -41 gives -20.
TEST(FontMetricsFill, BoxesKerningAndFontBox) {
  auto font = EmptyFont(2048);
  const int32_t a = AddGlyph(*font, "A", 1229, 20, 400, 1200, 1434);
  const int32_t space = AddGlyph(*font, "space", 512);
  const int32_t v = AddGlyph(*font, "V", 1229, 10, 800, 1000, 1600);
  font->GetGlyph(a)->SetKerningPair(v, -164, 0, 1, 1);
  font->GetGlyph(v)->SetKerningPair(a, -41, 0, 1, 1);
  // A pair of value 0 must not reach the record, so A is expected to end up with its pair for V
  // alone.
  font->GetGlyph(a)->SetKerningPair(space, 0, 0, 1, 1);

  auto m = FONTMETRICS::FromFont(font.get(), nullptr, 0);
  EXPECT_EQ(RecordNames(*m), (std::vector<std::string>{"A", "space", "V"}));
  EXPECT_EQ(BoxOf(m->glyphs.data()[0]->bbox), (std::vector<int>{10, 195, 586, 700}));
  // Without contours the box is zero, and it still pulls the font box to 0.
  EXPECT_EQ(BoxOf(m->glyphs.data()[1]->bbox), (std::vector<int>{0, 0, 0, 0}));
  // The font box is the union of the glyph boxes: 586 comes from the right edge of A, 781 from the
  // top of V (1600 at 2048), and both zeros from the space.
  EXPECT_EQ(BoxOf(m->master.font_bbox), (std::vector<int>{0, 0, 586, 781}));

  const METRICSGLYPH& left = *m->glyphs.data()[0];
  ASSERT_EQ(left.pairs.Count(), 1);
  // The key of a pair is the index of the right-hand glyph in the record, here 2 for V.
  EXPECT_EQ(left.pairs.data()[0].key, 2);
  EXPECT_EQ(left.pairs.data()[0].value, -80);
  const METRICSGLYPH& right = *m->glyphs.data()[2];
  ASSERT_EQ(right.pairs.Count(), 1);
  EXPECT_EQ(right.pairs.data()[0].key, 0);
  EXPECT_EQ(right.pairs.data()[0].value, -20);
}

// The win values are scaled by the TrueType units per em and not by the font's own 1000: 2048
// gives 1000, and 512 gives 250, which is negated because it lies below the baseline. The left and
// right edges still come from the glyph.
TEST(FontMetricsFill, WindowsMetricsReplaceTheBoxHeights) {
  struct Case {
    const char* meaning;
    uint16_t headUpm;
    uint16_t winAscent;
    std::vector<int> box;
  };
  const Case cases[] = {
      {"the win ascent and descent at the TrueType units", 2048, 2048, {0, -250, 500, 1000}},
      {"no win ascent keeps the glyph box", 2048, 0, {0, 0, 500, 600}},
      {"TrueType units per em 0 keep the glyph box", 0, 2048, {0, 0, 500, 600}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meaning);
    auto font = EmptyFont(1000);
    AddGlyph(*font, "H", 500, 0, 0, 500, 600);
    // The export settings are the same in each case, so only the TrueType units and the win ascent
    // decide which box results.
    font->export_params = std::make_unique<EXPORT_PARAMS>();
    font->export_params->T1UseOS2 = 1;
    font->export_flags = 2;
    font->ttinfo.head_units_per_em = c.headUpm;
    font->ttinfo.os2_us_win_ascent = c.winAscent;
    font->ttinfo.os2_us_win_descent = 512;
    auto m = FONTMETRICS::FromFont(font.get(), nullptr, 0);
    EXPECT_EQ(BoxOf(m->master.font_bbox), c.box);
  }
}

TEST(FontMetricsFill, AGlyphListNamesItsEntriesByCode) {
  auto font = EmptyFont(2048);
  AddGlyph(*font, "zero", 100);
  const int32_t b = AddGlyph(*font, "b", 1229);
  const int32_t c = AddGlyph(*font, "c", 1025);
  // No length is passed beside the list, so its first element, 4, gives the number of entries that
  // follow: 7, c, b and 99.
  const int32_t list[] = {4, 7, c, b, 99};  // entry 0 stands for .notdef; 99 is missing
  auto m = FONTMETRICS::FromFontGlyphs(font.get(), nullptr, list);
  // The preview encoding is not installed in tests, so its codes read "_%04i".
  EXPECT_EQ(RecordNames(*m), (std::vector<std::string>{".notdef", "_0063", "_0064"}));
  // The .notdef record gets width 500 although the font has no glyph 7. The other two follow the
  // order of the list, not of the font: c with 1025 gives 500, then b with 1229 gives 600.
  EXPECT_EQ(m->glyphs.data()[0]->width, 500);
  EXPECT_EQ(m->glyphs.data()[1]->width, 500);
  EXPECT_EQ(m->glyphs.data()[2]->width, 600);
}

// The blend is the weighted sum over the masters: 0.25 * 400 + 0.75 * 600 = 550 for the width, and
// 0.25 * 600 + 0.75 * 800 = 750 for the cap height.
TEST(FontMetricsFill, BlendsMastersAtTheWeights) {
  auto font = EmptyFont(1000);
  font->AddAxis("weight");
  const int32_t g = AddGlyph(*font, "o", 0);
  font->GetGlyph(g)->SetWidth(0, 400);
  font->GetGlyph(g)->SetWidth(1, 600);
  font->masters.masters[0].cap_height = 600;
  font->masters.masters[1].cap_height = 800;
  WEIGHTVECTOR w(2);
  w.x[0] = w.y[0] = 0.25;
  w.x[1] = w.y[1] = 0.75;
  auto m = FONTMETRICS::FromFont(font.get(), &w, 0);
  EXPECT_EQ(m->glyphs.data()[0]->width, 550);
  EXPECT_EQ(m->master.cap_height, 750);
}

TEST(FontMetricsFill, EncodingFollowsTheFontWindowMode) {
  auto names = EmptyFont(1000);
  AddGlyph(*names, "A", 500);
  names->encoding = std::make_unique<ENCODING>();
  names->encoding->SetName(65, "A");
  names->encoding_id = 7;
  auto m = FONTMETRICS::FromFont(names.get(), nullptr, 0);
  EXPECT_STREQ(m->encoding.GetName(65), "A");
  EXPECT_EQ(m->encoding_id, 7);

  auto indexes = EmptyFont(1000);
  AddGlyph(*indexes, "x", 500);
  AddGlyph(*indexes, "y", 500);
  indexes->chart_mode = FONT::kIndexMode;
  // Setting chart_mode only writes a field, so the code map is rebuilt by hand before the record
  // is filled from it.
  indexes->RebuildCodeMap();
  m = FONTMETRICS::FromFont(indexes.get(), nullptr, 0);
  EXPECT_STREQ(m->encoding.GetName(0), "x");
  EXPECT_STREQ(m->encoding.GetName(1), "y");
  EXPECT_EQ(m->encoding.GetName(2), nullptr);
  // In index mode the names are laid out by glyph index and the id is 0, whereas names mode above
  // carried over the font's own id 7.
  EXPECT_EQ(m->encoding_id, 0);
}

// ---- glyph records ----

TEST(FontMetricsRecords, FindCharTakesTheFirstNamedMatch) {
  FONTMETRICS m;
  // The nameless record still takes up index 0, so the first "A" is at 1. It must not match the
  // search for a null name either.
  AddRecord(m, nullptr);
  AddRecord(m, "A");
  AddRecord(m, ".notdef");
  AddRecord(m, "A");
  struct Case {
    const char* meaning;
    const char* name;
    int found;
    int32_t index;
  };
  const Case cases[] = {
      {"the first of two", "A", 1, 1}, {".notdef like any other", ".notdef", 1, 2},
      {"case counts", "a", 0, -1},     {"absent", "B", 0, -1},
      {"no name", nullptr, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meaning);
    // 77 is a value no search returns, so reading -1 afterwards proves that a failed search writes
    // the index.
    int32_t index = 77;
    EXPECT_EQ(m.FindChar(c.name, &index), c.found);
    EXPECT_EQ(index, c.index);
  }
  FONTMETRICS empty;
  int32_t index = 77;
  EXPECT_EQ(empty.FindChar("A", &index), 0);
  EXPECT_EQ(index, -1);
}

TEST(FontMetricsRecords, KernPairsAreSetChangedAndRemoved) {
  METRICSGLYPH g;
  g.SetKernPair(3, 0);  // zero for an absent key changes nothing
  EXPECT_EQ(g.pairs.Count(), 0);
  g.SetKernPair(3, -40);
  g.SetKernPair(5, 20);
  // Setting a key that is already there changes its value in place; the count stays 2 and key 3
  // stays first.
  g.SetKernPair(3, -50);
  ASSERT_EQ(g.pairs.Count(), 2);
  EXPECT_EQ(g.FindKernPair(3), 0);
  EXPECT_EQ(g.pairs.data()[0].value, -50);
  EXPECT_EQ(g.FindKernPair(5), 1);
  EXPECT_EQ(g.FindKernPair(4), -1);
  // Zero removes the pair, and the later ones close the gap: key 5 moves from position 1 to 0.
  // Positions from FindKernPair therefore hold only until the next removal.
  g.SetKernPair(3, 0);
  EXPECT_EQ(g.FindKernPair(5), 0);
  g.SetKernPair(5, 0);
  EXPECT_EQ(g.pairs.Count(), 0);
  EXPECT_EQ(g.pairs.data(), nullptr);  // the last pair takes its storage along

  SetString(&g.name, "A");
  g.width = 9;
  g.bbox = {1, 2, 3, 4};
  g.SetKernPair(1, 1);
  g.Clear();
  EXPECT_TRUE(g.name.IsNull());
  EXPECT_EQ(g.width, 0);
  EXPECT_TRUE(g.bbox.IsEmpty());
  EXPECT_EQ(g.pairs.Count(), 0);
}

// Case does not count for these words, unlike the glyph names in FindChar. A word that is not in
// the list, an empty one and null all give -1.
TEST(FontMetricsRecords, AFMKeywords) {
  const std::pair<const char*, int> cases[] = {
      {"false", 0},         {"kpx", 27},  {"KPX", 27}, {";", 36},
      {"enddirection", 53}, {"Kern", -1}, {"", -1},    {nullptr, -1},
  };
  // The message replaces null with a word, because a null char pointer must not be streamed.
  for (const auto& [word, index] : cases)
    EXPECT_EQ(FindAFMKeyword(word), index) << (word ? word : "null");
}

// ---- the width axis fit ----

struct FitCase {
  const char* meaning;
  int16_t wide;    // the glyph's advance at the wide end (400 at the narrow)
  int16_t target;  // record 1's width
  int32_t n;
  double position;  // expected normalised position on the width axis
};

// The position is (target - 400) / (wide - 400), held between 0 and 1: 600 gives 200 / 400 = 0.5,
// 1000 would give 1.5 and ends at 1, 100 would be negative and ends at 0. An unusable index, or
// equal widths where the divisor would be zero, gives 0.
TEST(FontWidthAxis, FitsTheBlendToTheRecordsWidth) {
  const FitCase cases[] = {
      {"halfway", 800, 600, 1, 0.5},
      {"beyond the wide end", 800, 1000, 1, 1.0},
      {"below the narrow end", 800, 100, 1, 0.0},
      {"index 0", 800, 600, 0, 0.0},
      {"an index the record lacks", 800, 600, 2, 0.0},
      {"a negative index", 800, 600, -1, 0.0},
      {"as wide at both ends", 400, 600, 1, 0.0},
  };
  for (const FitCase& c : cases) {
    SCOPED_TRACE(c.meaning);
    auto font = EmptyFont(1000);
    font->AddAxis("Width");
    font->mm_space->design_map[0][1] = {300.0, 1.0};
    const int32_t g = AddGlyph(*font, "n", 400);
    font->GetGlyph(g)->SetWidth(1, c.wide);
    FONTMETRICS m;
    AddRecord(m, ".notdef", 250);
    AddRecord(m, "n", c.target);
    WEIGHTVECTOR w(2);
    // The weights start at the wide end, so an expected 0.0 shows that the fit really wrote the
    // weights and did not just leave them.
    w.x[0] = w.y[0] = 0.0;
    w.x[1] = w.y[1] = 1.0;
    font->FitWidthAxis(w, font->GetGlyph(g), &m, c.n);
    EXPECT_NEAR(w.x[1], c.position, 1e-9);
    EXPECT_NEAR(w.x[0], 1.0 - c.position, 1e-9);
  }
}

// Without a width axis nothing is written, not even the reset to 0 that a bad index causes when
// the axis exists. The weights are compared exactly because they must be untouched.
TEST(FontWidthAxis, WithoutAWidthAxisTheWeightsStay) {
  auto font = EmptyFont(1000);
  font->AddAxis("weight");
  const int32_t g = AddGlyph(*font, "n", 400);
  FONTMETRICS m;
  AddRecord(m, "n", 600);
  WEIGHTVECTOR w(2);
  w.x[0] = w.y[0] = 0.3;
  w.x[1] = w.y[1] = 0.7;
  font->FitWidthAxis(w, font->GetGlyph(g), &m, 0);
  font->FitWidthAxis(w, nullptr, &m, 0);
  EXPECT_EQ(w.x[0], 0.3);
  EXPECT_EQ(w.x[1], 0.7);
}

}  // namespace
