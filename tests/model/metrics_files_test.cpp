#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/encoding.h"
#include "model/font.h"
#include "model/font_metrics.h"
#include "model/geomcontext.h"
#include "model/glyph.h"
#include "model/mmspace.h"
#include "support/outline_fixtures.h"

namespace {

using fixtures::AddNode;

std::unique_ptr<FONT> EmptyFont(uint16_t upm) {
  auto font = std::make_unique<FONT>(0);
  font->info.upm = upm;
  return font;
}

// A glyph of the given advance on every master, with a line (x0, y0)-(x1, y1)
// when x1 > x0; returns its index.
int32_t AddGlyph(FONT& font, const char* name, int16_t width, int x0 = 0, int y0 = 0, int x1 = 0,
                 int y1 = 0) {
  auto* g = new GLYPH(font.mm_space->master_count);
  g->SetName(name);
  for (int m = 0; m < font.mm_space->master_count; ++m)
    g->SetWidth(m, width);
  if (x1 > x0) {
    AddNode(*g, nMOVE, {{x0, y0}});
    AddNode(*g, nLINE, {{x1, y1}});
  }
  font.glyphs.Append(&g, 1);
  font.InvalidateNameIndex();
  return font.GlyphCount() - 1;
}

METRICSGLYPH* AddRecord(FONTMETRICS& m, const char* name, int16_t width,
                        SRECT box = {32767, 32767, -32767, -32767}) {
  auto* r = new METRICSGLYPH;
  SetString(&r->name, name);
  r->width = width;
  r->bbox = box;
  m.glyphs.Append(&r, 1);
  return r;
}

int16_t KernValue(const FONT& font, int32_t left, int32_t right, int32_t master = 0) {
  GEOMCONTEXT context;
  context.master = master;
  return int16_t(font.GetGlyph(left)->GetKerningValue(context, right));
}

SRECT BoundsOf(FONT& font, int32_t g, int32_t master = 0) {
  GEOMCONTEXT context;
  context.master = master;
  SRECT box;
  font.GetGlyph(g)->GetBounds(&context, &box, &font.glyphs, 0, 0);
  return box;
}

// ---- ApplyMetrics: widths ----

TEST(ApplyMetrics, WidthFlagsDecideWhichWidthsAreTaken) {
  struct Case {
    const char* meaning;
    int flags;
    double threshold;
    int16_t recordWidth;
    int16_t expected;
  };
  const Case cases[] = {
      {"every width", FONT::kApplyWidths, 0.0, 900, 900},
      {"only smaller: a smaller one is taken", FONT::kApplySmallerWidths, 0.0, 480, 480},
      {"only smaller: a larger one is not", FONT::kApplySmallerWidths, 0.0, 520, 500},
      {"only larger: a larger one is taken", FONT::kApplyLargerWidths, 0.0, 520, 520},
      {"only larger: a smaller one is not", FONT::kApplyLargerWidths, 0.0, 480, 500},
      {"within 5 %: 4 % is taken", FONT::kApplyWidthsWithin, 0.05, 520, 520},
      {"within 5 %: 6 % is not", FONT::kApplyWidthsWithin, 0.05, 530, 500},
      {"within 5 %: exactly 5 % is taken", FONT::kApplyWidthsWithin, 0.05, 475, 475},
      {"a threshold above 1 counts as 1", FONT::kApplyWidthsWithin, 7.0, 1100, 500},
      {"a threshold of 1 allows doubling", FONT::kApplyWidthsWithin, 1.0, 1000, 1000},
      {"kerning flags alone leave widths", FONT::kApplyKerningAdd, 1.0, 510, 500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meaning);
    auto font = EmptyFont(1000);
    const int32_t g = AddGlyph(*font, "a", 500);
    FONTMETRICS m;
    AddRecord(m, "a", c.recordWidth);
    EXPECT_EQ(font->ApplyMetrics(&m, c.flags, c.threshold, 0), 1);
    EXPECT_EQ(font->GetGlyph(g)->Width(0), c.expected);
  }
}

TEST(ApplyMetrics, AGlyphOfNoWidthHasNoRelativeChange) {
  auto font = EmptyFont(1000);
  const int32_t g = AddGlyph(*font, "a", 0);
  FONTMETRICS m;
  AddRecord(m, "a", 20);
  EXPECT_EQ(font->ApplyMetrics(&m, FONT::kApplyWidthsWithin, 1.0, 0), 1);
  EXPECT_EQ(font->GetGlyph(g)->Width(0), 0);
}

TEST(ApplyMetrics, TheOutlineFollowsTheLeftSideOfASizedBoxOnly) {
  struct Case {
    const char* meaning;
    SRECT box;
    int expectedLeft;
  };
  const Case cases[] = {
      {"the outline's left edge moves to xMin", {70, 0, 400, 600}, 70},
      {"a box only tall still places the outline", {30, 0, 30, 600}, 30},
      {"an empty box changes the width only", {32767, 32767, -32767, -32767}, 50},
      {"a zero box changes the width only", {0, 0, 0, 0}, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meaning);
    auto font = EmptyFont(1000);
    const int32_t g = AddGlyph(*font, "o", 500, 50, 0, 450, 600);
    FONTMETRICS m;
    AddRecord(m, "o", 560, c.box);
    ASSERT_EQ(font->ApplyMetrics(&m, FONT::kApplyWidths, 0.0, 0), 1);
    EXPECT_EQ(font->GetGlyph(g)->Width(0), 560);
    const SRECT b = BoundsOf(*font, g);
    EXPECT_EQ(b.xMin, c.expectedLeft);
    EXPECT_EQ(b.xMax - b.xMin, 400);
    EXPECT_EQ(b.yMin, 0);
  }
}

TEST(ApplyMetrics, AWidthNotTakenLeavesTheOutline) {
  auto font = EmptyFont(1000);
  const int32_t g = AddGlyph(*font, "o", 500, 50, 0, 450, 600);
  FONTMETRICS m;
  AddRecord(m, "o", 900, {10, 0, 410, 600});
  ASSERT_EQ(font->ApplyMetrics(&m, FONT::kApplyWidthsWithin, 0.05, 0), 1);
  EXPECT_EQ(font->GetGlyph(g)->Width(0), 500);
  EXPECT_EQ(BoundsOf(*font, g).xMin, 50);
}

// ---- ApplyMetrics: units per em ----

TEST(ApplyMetrics, ValuesAreScaledFromTheRecordsUnitsToTheFonts) {
  auto font = EmptyFont(2048);
  const int32_t a = AddGlyph(*font, "A", 1000, 0, 0, 1200, 1400);
  const int32_t v = AddGlyph(*font, "V", 1000);
  FONTMETRICS m;  // 1000 units: r = 2.048
  METRICSGLYPH* ra = AddRecord(m, "A", 600, {50, 0, 620, 700});
  AddRecord(m, "V", 333);
  ra->SetKernPair(1, -50);
  m.master.ascender = 700;
  m.master.descender = -200;
  m.master.x_height = 501;
  m.master.cap_height = 1;

  ASSERT_EQ(
      font->ApplyMetrics(
          &m, FONT::kApplyWidths | FONT::kApplyKerningAdd | FONT::kApplyVerticalMetrics, 0.0, 0),
      1);
  EXPECT_EQ(font->GetGlyph(a)->Width(0), 1229);  // 1228.8
  EXPECT_EQ(font->GetGlyph(v)->Width(0), 682);   // 681.98
  EXPECT_EQ(BoundsOf(*font, a).xMin, 102);       // 102.4
  EXPECT_EQ(KernValue(*font, a, v), -102);       // -102.4
  const MASTERINFO& mi = font->masters.masters[0];
  EXPECT_EQ(mi.ascender, 1434);   // 1433.6
  EXPECT_EQ(mi.descender, -410);  // -409.6
  EXPECT_EQ(mi.x_height, 1026);   // 1026.048
  EXPECT_EQ(mi.cap_height, 2);    // 2.048
}

TEST(ApplyMetrics, ScaledValuesBeyondSixteenBitsAreHeld) {
  auto font = EmptyFont(65535);
  const int32_t a = AddGlyph(*font, "A", 1000);
  const int32_t b = AddGlyph(*font, "B", 1000);
  FONTMETRICS m;
  m.info.upm = 1;
  AddRecord(m, "A", 2)->SetKernPair(1, -3);
  AddRecord(m, "B", -2);
  ASSERT_EQ(font->ApplyMetrics(&m, FONT::kApplyWidths | FONT::kApplyKerningAdd, 0.0, 0), 1);
  EXPECT_EQ(font->GetGlyph(a)->Width(0), 32767);
  EXPECT_EQ(font->GetGlyph(b)->Width(0), -32768);
  EXPECT_EQ(KernValue(*font, a, b), -32768);
}

// ---- ApplyMetrics: kerning ----

TEST(ApplyMetrics, KerningFlagsReplaceAddOrMarkThePairs) {
  struct Case {
    const char* meaning;
    int flags;
    int16_t expectedAV;  // record pair
    int16_t expectedAT;  // font's own pair
  };
  const Case cases[] = {
      {"replace clears the font's pairs first", FONT::kApplyKerningReplace, -80, 0},
      {"add keeps the font's other pairs", FONT::kApplyKerningAdd, -80, -30},
      {"mark sets the record's pairs to 32767", FONT::kApplyKerningMark, 32767, -30},
      {"no kerning flag leaves the pairs", FONT::kApplyWidths, -10, -30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meaning);
    auto font = EmptyFont(1000);
    const int32_t a = AddGlyph(*font, "A", 600);
    const int32_t v = AddGlyph(*font, "V", 600);
    const int32_t t = AddGlyph(*font, "T", 600);
    font->GetGlyph(a)->SetKerningPair(v, -10, 0, 1, 1);
    font->GetGlyph(a)->SetKerningPair(t, -30, 0, 1, 1);
    FONTMETRICS m;
    AddRecord(m, "A", 600)->SetKernPair(1, -80);
    AddRecord(m, "V", 600);
    ASSERT_EQ(font->ApplyMetrics(&m, c.flags, 0.0, 0), 1);
    EXPECT_EQ(KernValue(*font, a, v), c.expectedAV);
    EXPECT_EQ(KernValue(*font, a, t), c.expectedAT);
    // A cleared pair of a one-master font is gone, not kept at 0.
    if (c.expectedAT == 0) EXPECT_LT(font->GetGlyph(a)->FindKerningPair(t), 0);
  }
}

TEST(ApplyMetrics, KerningGoesToTheGivenMasterOnly) {
  auto font = EmptyFont(1000);
  font->AddAxis("weight");
  const int32_t a = AddGlyph(*font, "A", 600);
  const int32_t v = AddGlyph(*font, "V", 600);
  font->GetGlyph(a)->SetKerningPair(v, -10, 0, 1, 1);  // -10 on both masters
  FONTMETRICS m;
  AddRecord(m, "A", 700)->SetKernPair(1, -90);
  AddRecord(m, "V", 700);
  ASSERT_EQ(font->ApplyMetrics(&m, FONT::kApplyWidths | FONT::kApplyKerningReplace, 0.0, 1), 1);
  EXPECT_EQ(KernValue(*font, a, v, 0), -10);
  EXPECT_EQ(KernValue(*font, a, v, 1), -90);
  EXPECT_EQ(font->GetGlyph(a)->Width(0), 600);
  EXPECT_EQ(font->GetGlyph(a)->Width(1), 700);
}

TEST(ApplyMetrics, PairsFollowNamesAndTheLastGlyphOfARepeatedName) {
  auto font = EmptyFont(1000);
  const int32_t a = AddGlyph(*font, "A", 600);
  const int32_t v1 = AddGlyph(*font, "V", 600);
  const int32_t v2 = AddGlyph(*font, "V", 600);
  FONTMETRICS m;
  AddRecord(m, "V", 600);                     // record 0
  AddRecord(m, "Q", 600);                     // record 1: no glyph
  METRICSGLYPH* ra = AddRecord(m, "A", 600);  // record 2
  ra->SetKernPair(0, -40);
  ra->SetKernPair(1, -50);
  ASSERT_EQ(font->ApplyMetrics(&m, FONT::kApplyKerningAdd, 0.0, 0), 1);
  EXPECT_LT(font->GetGlyph(a)->FindKerningPair(v1), 0);
  EXPECT_EQ(KernValue(*font, a, v2), -40);
  EXPECT_EQ(font->GetGlyph(a)->KerningCount(), 1);
}

// ---- ApplyMetrics: information ----

TEST(ApplyMetrics, NamesAndVerticalMetricsComeWithTheirFlagsOnly) {
  auto font = EmptyFont(1000);
  SetString(&font->info.font_name, "Old-Name");
  SetString(&font->info.designer, "Someone");
  SetString(&font->info.pref_family_name, "Old Family");
  font->info.underline_position = -75;
  FONTMETRICS m;
  SetString(&m.info.font_name, "Quill-Bold");
  SetString(&m.info.family_name, "Quill");
  m.info.weight_code = 13;
  m.info.italic_angle = -12.5;
  m.info.is_fixed_pitch = 1;
  m.info.ms_charset = 238;
  m.info.underline_position = -150;
  m.info.panose[0] = 2;
  m.master.ascender = 760;
  m.master.force_bold = 1;
  SetString(&m.default_glyph, "bullet");

  ASSERT_EQ(font->ApplyMetrics(&m, FONT::kApplyNames, 0.0, 0), 1);
  EXPECT_STREQ(font->info.font_name.Get(), "Quill-Bold");
  EXPECT_STREQ(font->info.family_name.Get(), "Quill");
  EXPECT_STREQ(font->info.pref_family_name.Get(), "Quill");
  EXPECT_EQ(font->info.designer.Get(), nullptr);  // the record has none
  EXPECT_EQ(font->info.weight_code, 13);
  EXPECT_DOUBLE_EQ(font->info.italic_angle, -12.5);
  EXPECT_EQ(font->info.is_fixed_pitch, 1);
  // Not names: character set, underline, PANOSE, vertical metrics.
  EXPECT_EQ(font->info.ms_charset, 0);
  EXPECT_EQ(font->info.underline_position, -75);
  EXPECT_EQ(font->info.panose[0], 0);
  EXPECT_EQ(font->masters.masters[0].ascender, 700);
  EXPECT_EQ(font->default_glyph.Get(), nullptr);

  ASSERT_EQ(font->ApplyMetrics(&m, FONT::kApplyVerticalMetrics, 0.0, 0), 1);
  EXPECT_EQ(font->info.ms_charset, 238);
  EXPECT_EQ(font->info.underline_position, -150);
  EXPECT_EQ(font->masters.masters[0].ascender, 760);
  EXPECT_EQ(font->masters.masters[0].force_bold, 1);
  EXPECT_STREQ(font->default_glyph.Get(), "bullet");

  // A record without a default glyph keeps the font's.
  SetString(&m.default_glyph, nullptr);
  ASSERT_EQ(font->ApplyMetrics(&m, FONT::kApplyVerticalMetrics, 0.0, 0), 1);
  EXPECT_STREQ(font->default_glyph.Get(), "bullet");
}

TEST(ApplyMetrics, RefusedCallsChangeNothing) {
  struct Case {
    const char* meaning;
    bool nullRecord;
    int flags;
    uint16_t fontUpm;
    uint16_t recordUpm;
    int32_t master;
  };
  const int all = FONT::kApplyWidths | FONT::kApplyKerningReplace | FONT::kApplyVerticalMetrics |
                  FONT::kApplyNames;
  const Case cases[] = {
      {"no record", true, all, 1000, 1000, 0},
      {"no flags in the low 16 bits", false, 0x10000, 1000, 1000, 0},
      {"a font of units per em 0", false, all, 0, 1000, 0},
      {"a record of units per em 0", false, all, 1000, 0, 0},
      {"a negative master", false, all, 1000, 1000, -1},
      {"a master the font lacks", false, all, 1000, 1000, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meaning);
    auto font = EmptyFont(c.fontUpm);
    const int32_t a = AddGlyph(*font, "A", 500, 50, 0, 450, 600);
    const int32_t v = AddGlyph(*font, "V", 500);
    font->GetGlyph(a)->SetKerningPair(v, -10, 0, 1, 1);
    FONTMETRICS m;
    m.info.upm = c.recordUpm;
    SetString(&m.info.font_name, "New");
    m.master.ascender = 900;
    AddRecord(m, "A", 800, {0, 0, 400, 600});
    AddRecord(m, "V", 800);
    EXPECT_EQ(font->ApplyMetrics(c.nullRecord ? nullptr : &m, c.flags, 0.0, c.master), 0);
    EXPECT_EQ(font->GetGlyph(a)->Width(0), 500);
    EXPECT_EQ(BoundsOf(*font, a).xMin, 50);
    EXPECT_EQ(KernValue(*font, a, v), -10);
    EXPECT_EQ(font->info.font_name.Get(), nullptr);
    EXPECT_EQ(font->masters.masters[0].ascender, 700);
  }
}

// ---- CompareWithFont ----

TEST(CompareWithFont, CountsWidthsAndPairsInTheRecordsUnits) {
  auto font = EmptyFont(2000);
  const int32_t a = AddGlyph(*font, "A", 1200);  // 600 in the record's units
  const int32_t b = AddGlyph(*font, "B", 1000);  // 500
  AddGlyph(*font, "C", 800);                     // 400
  AddGlyph(*font, "D", 1);                       // 0.5, no record
  AddGlyph(*font, "T", 401);                     // 200.5
  font->GetGlyph(a)->SetKerningPair(b, -20, 0, 1, 1);
  FONTMETRICS m;
  METRICSGLYPH* ra = AddRecord(m, "A", 600);
  AddRecord(m, "B", 520);
  AddRecord(m, "C", 390);
  AddRecord(m, "T", 200);
  AddRecord(m, "Z", 100);
  ra->SetKernPair(1, -10);                 // the font has it
  ra->SetKernPair(2, -15);                 // new
  ra->SetKernPair(4, -30);                 // Z is not in the font
  m.glyphs.data()[3]->SetKernPair(0, -5);  // new

  METRICSCOMPARISON out;
  out.pairs_new = 99;  // cleared first
  m.CompareWithFont(font.get(), 0, &out);
  EXPECT_EQ(out.entries, 5);
  EXPECT_EQ(out.matched, 4);
  // Differences 0, +20, -10 and round(200 - 200.5) = -1 (halves go down).
  EXPECT_EQ(out.wider, 1);
  EXPECT_EQ(out.narrower, 2);
  EXPECT_EQ(out.equal, 1);
  EXPECT_EQ(out.average_difference, 2);  // 9 / 4
  EXPECT_NEAR(out.similarity, 1.0 - 31.0 / 1700.5, 1e-12);
  EXPECT_EQ(out.pairs_found, 3);
  EXPECT_EQ(out.pairs_new, 2);
}

TEST(CompareWithFont, SimilarityIsHeldBetweenZeroAndOne) {
  struct Case {
    const char* meaning;
    int16_t glyphWidth;
    int16_t recordWidth;
    double similarity;
  };
  const Case cases[] = {
      {"equal widths", 500, 500, 1.0},
      {"a difference larger than the width", 100, 500, 0.0},
      {"no width to measure against", 0, 0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meaning);
    auto font = EmptyFont(1000);
    AddGlyph(*font, "a", c.glyphWidth);
    FONTMETRICS m;
    AddRecord(m, "a", c.recordWidth);
    METRICSCOMPARISON out;
    m.CompareWithFont(font.get(), 0, &out);
    EXPECT_EQ(out.matched, 1);
    EXPECT_DOUBLE_EQ(out.similarity, c.similarity);
  }
}

TEST(CompareWithFont, NoScaleOrMasterLeavesTheComparisonCleared) {
  struct Case {
    const char* meaning;
    bool withFont;
    uint16_t fontUpm;
    uint16_t recordUpm;
    int32_t master;
  };
  const Case cases[] = {
      {"no font", false, 1000, 1000, 0},
      {"a font of units per em 0", true, 0, 1000, 0},
      {"a record of units per em 0", true, 1000, 0, 0},
      {"a master the font lacks", true, 1000, 1000, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meaning);
    auto font = EmptyFont(c.fontUpm);
    AddGlyph(*font, "a", 500);
    FONTMETRICS m;
    m.info.upm = c.recordUpm;
    AddRecord(m, "a", 400);
    AddRecord(m, "b", 400);
    METRICSCOMPARISON out;
    out.matched = 7;
    m.CompareWithFont(c.withFont ? font.get() : nullptr, c.master, &out);
    EXPECT_EQ(out.entries, 2);
    EXPECT_EQ(out.matched, 0);
    EXPECT_EQ(out.similarity, 0.0);
    EXPECT_EQ(out.narrower, 0);
  }
}

}  // namespace
