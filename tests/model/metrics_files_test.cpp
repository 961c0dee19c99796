/*
 * Exercises the exchange of metrics between a FONT and a FONTMETRICS record, first in memory and
 * then through files. The ApplyMetrics tests build a small font and a record, apply the record
 * under chosen flags and read the result back from the font. The CompareWithFont tests measure a
 * record against a font. The file tests write metrics files into a scratch folder and check which
 * ones OpenMetrics picks and SaveMetrics produces. Records are matched to glyphs by name, while a
 * kerning pair in a record names its partner by record index.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "model/encoding.h"
#include "model/font.h"
#include "model/font_metrics.h"
#include "model/geomcontext.h"
#include "model/glyph.h"
#include "model/mmspace.h"
#include "model/textfiles.h"
#include "support/metrics_fixtures.h"
#include "support/outline_fixtures.h"
#include "support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using fixtures::AddNode;

using fixtures::AddGlyph;
using fixtures::EmptyFont;

// Appends a record and returns it so that the caller can add pairs. Its index is the number of
// records added before it, and SetKernPair refers to partners by that index. The default box is
// inverted, with its minimum above its maximum, which stands for an empty box.
METRICSGLYPH* AddRecord(FONTMETRICS& m, const char* name, int16_t width,
                        SRECT box = {32767, 32767, -32767, -32767}) {
  auto* r = new METRICSGLYPH;
  SetString(&r->name, name);
  r->width = width;
  r->bbox = box;
  m.glyphs.Append(&r, 1);
  return r;
}

// Gives the kerning of two glyph indices on one master. A missing pair reads as 0, so tests that
// must tell it from a pair of value 0 also ask FindKerningPair.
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
  // Every case starts from a glyph of width 500. The threshold is a fraction of that width: 0.05
  // allows a change of 25, so 475 and 520 are taken and 530 is not. The limit itself still counts
  // as within.
  struct Case {
    const char* meaning;
    int flags;
    double threshold;
    int16_t recordWidth;
    int16_t expected;
  };
  // A threshold of 7.0 is held to 1, which allows a change of 500. The record's 1100 differs by
  // 600 and is refused; without the cap it would be taken.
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
    // The result is 1 even when the width is refused. It tells that the call was accepted, not
    // that a value changed.
    EXPECT_EQ(font->ApplyMetrics(&m, c.flags, c.threshold, 0), 1);
    EXPECT_EQ(font->GetGlyph(g)->Width(0), c.expected);
  }
}

// The change is measured against the glyph's own width, and against 0 no fraction can be formed.
// Even the widest threshold therefore leaves the width at 0.
TEST(ApplyMetrics, AGlyphOfNoWidthHasNoRelativeChange) {
  auto font = EmptyFont(1000);
  const int32_t g = AddGlyph(*font, "a", 0);
  FONTMETRICS m;
  AddRecord(m, "a", 20);
  EXPECT_EQ(font->ApplyMetrics(&m, FONT::kApplyWidthsWithin, 1.0, 0), 1);
  EXPECT_EQ(font->GetGlyph(g)->Width(0), 0);
}

// The outline is shifted, not scaled. Its left edge starts at 50, so a record box starting at 70
// moves it by 20. The box counts as soon as it has an extent in one direction; an inverted or
// all-zero box says nothing about the position.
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
    // The first record box is 330 wide, but the outline keeps its 400: nothing of the box but its
    // left edge is used.
    EXPECT_EQ(b.xMax - b.xMin, 400);
    EXPECT_EQ(b.yMin, 0);
  }
}

// The shift depends on the width being accepted. 900 is far outside 5 % of 500, so the record's
// left edge of 10 is ignored as well; otherwise the outline would move within an unchanged width.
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
  // Each value is multiplied by the font's units per em over the record's, here 2048 / 1000, and
  // rounded to the nearest unit. That holds below zero too: -409.6 becomes -410, where cutting off
  // the fraction would give -409.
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

// With 65535 units against 1 the factor is 65535. The width 2 becomes 131070 and is held at 32767,
// where a plain cut to 16 bits would give -2. The pair -3 becomes -196605 and is held at -32768
// instead of turning into +3.
TEST(ApplyMetrics, ScaledValuesBeyondSixteenBitsAreHeld) {
  auto font = EmptyFont(65535);
  const int32_t a = AddGlyph(*font, "A", 1000);
  const int32_t b = AddGlyph(*font, "B", 1000);
  FONTMETRICS m;
  m.info.upm = 1;
  // The pair names record 1 before that record is appended. The index is enough, as the record is
  // there by the time the metrics are applied.
  AddRecord(m, "A", 2)->SetKernPair(1, -3);
  AddRecord(m, "B", -2);
  ASSERT_EQ(font->ApplyMetrics(&m, FONT::kApplyWidths | FONT::kApplyKerningAdd, 0.0, 0), 1);
  EXPECT_EQ(font->GetGlyph(a)->Width(0), 32767);
  EXPECT_EQ(font->GetGlyph(b)->Width(0), -32768);
  EXPECT_EQ(KernValue(*font, a, b), -32768);
}

// ---- ApplyMetrics: kerning ----

TEST(ApplyMetrics, KerningFlagsReplaceAddOrMarkThePairs) {
  // The font starts with A V at -10 and A T at -30, and the record knows A V alone, at -80. A T
  // therefore shows whether the font's own pairs were cleared, and A V whether the record's value,
  // the mark or nothing was written.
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
  // The axis gives the font a second master, so master 1 exists below.
  font->AddAxis("weight");
  const int32_t a = AddGlyph(*font, "A", 600);
  const int32_t v = AddGlyph(*font, "V", 600);
  font->GetGlyph(a)->SetKerningPair(v, -10, 0, 1, 1);  // -10 on both masters
  FONTMETRICS m;
  AddRecord(m, "A", 700)->SetKernPair(1, -90);
  AddRecord(m, "V", 700);
  // Replacing clears pairs on master 1 alone. The pair itself has to stay in the glyph, because
  // master 0 still holds its -10.
  ASSERT_EQ(font->ApplyMetrics(&m, FONT::kApplyWidths | FONT::kApplyKerningReplace, 0.0, 1), 1);
  EXPECT_EQ(KernValue(*font, a, v, 0), -10);
  EXPECT_EQ(KernValue(*font, a, v, 1), -90);
  EXPECT_EQ(font->GetGlyph(a)->Width(0), 600);
  EXPECT_EQ(font->GetGlyph(a)->Width(1), 700);
}

// Record order differs from glyph order on purpose. A's pair with record 0 means the name "V", not
// the font's glyph 0, which is A itself. Two glyphs are called V and the later one receives the
// pair. The partner Q has no glyph, so its pair is dropped and one pair remains.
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
  // The font starts with values that differ from the record's, so a field that is copied and a
  // field that is left alone can be told apart. The same font goes through both calls: what the
  // names flag left untouched is what the vertical metrics flag then has to bring.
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
  // The record sets no preferred family name of its own. Its family name replaces the font's old
  // preferred one, so that the two do not name different families.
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

// A blend has one weight for each master. Taking a vector of one weight into a font of two masters
// would leave the second without a weight, so the font keeps its own unless the counts agree.
TEST(ApplyMetrics, TheBlendIsTakenOnlyFromARecordOfAsManyMasters) {
  auto font = EmptyFont(1000);
  font->AddAxis("weight");
  font->info.weight_vector = WEIGHTVECTOR(2);
  font->info.weight_vector.x[0] = font->info.weight_vector.x[1] = 0.5;
  FONTMETRICS read;  // as a reader leaves it: one master
  ASSERT_EQ(font->ApplyMetrics(&read, FONT::kApplyNames, 0.0, 0), 1);
  EXPECT_EQ(font->info.weight_vector.count, 2);
  EXPECT_EQ(font->info.weight_vector.x[1], 0.5);

  FONTMETRICS made;
  made.info.weight_vector = WEIGHTVECTOR(2);
  made.info.weight_vector.x[0] = 0.25;
  made.info.weight_vector.x[1] = 0.75;
  ASSERT_EQ(font->ApplyMetrics(&made, FONT::kApplyNames, 0.0, 0), 1);
  EXPECT_EQ(font->info.weight_vector.x[0], 0.25);
  EXPECT_EQ(font->info.weight_vector.x[1], 0.75);
}

// A refused call returns 0 and must have changed nothing. Every part is asked for at once, except
// in the case that tests the flags, so a check made after one part was already applied would show
// in the values below.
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
    // The records carry no pairs, yet kerning is covered: the replace flag would clear the font's
    // A V pair if the call got that far.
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
  // The factor is 1000 / 2000, so glyph widths are halved before they are compared. D has no
  // record and Z has no glyph; neither counts as matched nor enters the sums.
  auto font = EmptyFont(2000);
  const int32_t a = AddGlyph(*font, "A", 1200);  // 600 in the record's units
  const int32_t b = AddGlyph(*font, "B", 1000);  // 500
  AddGlyph(*font, "C", 800);                     // 400
  AddGlyph(*font, "D", 1);                       // 0.5, no record
  AddGlyph(*font, "T", 401);                     // 200.5
  // The record gives this pair another value, -10 against -20 in font units. It still counts as
  // found and not as new, because the comparison asks whether the font has the pair.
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
  // The average keeps the signs: 0 + 20 - 10 - 1 = 9, and 9 / 4 is cut to 2.
  EXPECT_EQ(out.average_difference, 2);  // 9 / 4
  // Similarity uses the sizes of the differences, 0 + 20 + 10 + 1 = 31, over the matched glyph
  // widths, 600 + 500 + 400 + 200.5 = 1700.5.
  EXPECT_NEAR(out.similarity, 1.0 - 31.0 / 1700.5, 1e-12);
  EXPECT_EQ(out.pairs_found, 3);
  EXPECT_EQ(out.pairs_new, 2);
}

// A record made from a font holds its values in its own units and says so:
// compared with the font it came from every glyph is equal, and applied to it
// the widths, pairs and outlines stay where they were.
TEST(CompareWithFont, ARecordMadeFromAFontMatchesIt) {
  auto font = EmptyFont(2048);
  const int32_t a = AddGlyph(*font, "A", 1229, 20, 0, 1200, 1434);
  const int32_t v = AddGlyph(*font, "V", 1229);
  const int32_t space = AddGlyph(*font, "space", 512);
  font->GetGlyph(a)->SetKerningPair(v, -164, 0, 1, 1);
  // The record is made in 1000 units per em, so 1229 becomes 600.1 and is stored as 600. The
  // values are chosen to survive the way back: 600 * 2.048 = 1228.8 gives 1229 again, and -164
  // goes through -80 and -163.84.
  const std::unique_ptr<FONTMETRICS> m = FONTMETRICS::FromFont(font.get(), nullptr, 0);
  ASSERT_EQ(m->glyphs.Count(), 3);
  EXPECT_EQ(m->glyphs.data()[0]->width, 600);

  METRICSCOMPARISON out;
  m->CompareWithFont(font.get(), 0, &out);
  EXPECT_EQ(out.matched, 3);
  // A's exact difference is 600 - 600.1, which rounds to 0. Without that rounding the glyph would
  // count as narrower and the similarity would fall just below 1.
  EXPECT_EQ(out.equal, 3);
  EXPECT_EQ(out.wider, 0);
  EXPECT_EQ(out.narrower, 0);
  EXPECT_EQ(out.average_difference, 0);
  EXPECT_NEAR(out.similarity, 1.0, 1e-12);
  EXPECT_EQ(out.pairs_found, 1);
  EXPECT_EQ(out.pairs_new, 0);

  ASSERT_EQ(font->ApplyMetrics(m.get(), FONT::kApplyWidths | FONT::kApplyKerningReplace, 0.0, 0),
            1);
  EXPECT_EQ(font->GetGlyph(a)->Width(0), 1229);
  EXPECT_EQ(font->GetGlyph(v)->Width(0), 1229);
  EXPECT_EQ(font->GetGlyph(space)->Width(0), 512);
  EXPECT_EQ(KernValue(*font, a, v), -164);
  // The left edge survives the round trip as well: 20 becomes 9.8, is stored as 10 and comes back
  // as 20.48, so the outline does not move.
  EXPECT_EQ(BoundsOf(*font, a).xMin, 20);
}

// For widths 100 and 500 the formula gives 1 - 400 / 100 = -3, which is held at 0. With a total
// width of 0 there is nothing to divide by, and the result is 0 although the widths are equal.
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
    // The number of entries is known from the record alone, so it is filled in even when nothing
    // can be compared. The 7 set in matched shows that the other fields are cleared rather than
    // left over.
    EXPECT_EQ(out.entries, 2);
    EXPECT_EQ(out.matched, 0);
    EXPECT_EQ(out.similarity, 0.0);
    EXPECT_EQ(out.narrower, 0);
  }
}

// ---- saving and opening the metrics files beside a font ----

// The program folder at the repository's data with its encoding list, so
// that records and fonts get the standard encoding, for the test's lifetime.
class MetricsFilesTest : public fixtures::ScratchFolderTest {
 protected:
  void SetUp() override {
    ScratchFolderTest::SetUp();
    // Both globals are kept before they are changed, because tests outside this fixture share
    // them.
    savedFolder_ = g_ProgramFolder;
    savedList_ = g_EncodingList;
    // The folder has to be set before the scan, and the list cleared, so that it holds the
    // encodings of the repository's data and none from before.
    SetProgramFolder(SERIVOX_DATA_DIR);
    g_EncodingList.Clear();
    g_EncodingList.Scan();
    // A fatal failure here keeps the test body from running, while TearDown still runs and
    // restores the globals.
    ASSERT_GT(g_EncodingList.Count(), 0);
  }
  void TearDown() override {
    g_ProgramFolder = savedFolder_;
    g_EncodingList = savedList_;
    ScratchFolderTest::TearDown();
  }

  // A one-master font "Quill" beside which metrics are looked for.
  std::unique_ptr<FONT> SingleMasterFont() {
    // No font file is written under this name. OpenMetrics and SaveMetrics need just the path,
    // from which they derive the folder and the names of the metrics files. A is glyph 0 and V is
    // glyph 1, which the tests rely on when they use indices.
    auto font = std::make_unique<FONT>(1);
    SetString(&font->file_name, (dir_ / "Quill.pfb").c_str());
    SetString(&font->info.font_name, "Quill-Regular");
    AddGlyph(*font, "A", 500);
    AddGlyph(*font, "V", 520);
    return font;
  }

  // An AFM file whose one pair A V has the value, ascender 777 and widths
  // unlike the font's.
  void WriteAfm(const fs::path& path, int value) {
    // Makes the folder first so that paths such as pfm/Quill.afm work. A failed assertion ends
    // this helper alone, not the test that called it.
    fs::create_directories(path.parent_path());
    const std::string text =
        "StartFontMetrics 2.0\r\nFontName Other-Name\r\nAscender 777\r\n"
        "StartCharMetrics 2\r\n"
        "C 65 ; WX 900 ; N A ; B 0 0 800 700 ;\r\n"
        "C 86 ; WX 900 ; N V ; B 0 0 800 700 ;\r\n"
        "EndCharMetrics\r\nStartKernData\r\nStartKernPairs 1\r\nKPX A V " +
        std::to_string(value) + "\r\nEndKernPairs\r\nEndKernData\r\nEndFontMetrics\r\n";
    ASSERT_TRUE(WriteFileReplacing(path.string(), text));
  }

  // A PFM file of the same two glyphs with the pair's value.
  void WritePfm(const fs::path& path, int value) {
    fs::create_directories(path.parent_path());
    FONTMETRICS m;
    SetString(&m.info.font_name, "Other-Name");
    // A PFM file keeps the top of the font box as its ascender.
    m.master.font_bbox = {0, 0, 800, 777};
    // The pair refers to record 1, the V appended on the next line.
    AddRecord(m, "A", 900, {0, 0, 800, 700})->SetKernPair(1, value);
    AddRecord(m, "V", 900, {0, 0, 800, 700});
    ASSERT_EQ(m.WritePFM(path.c_str(), 1), 0);
  }

  // Looks the glyphs up by name, so it does not depend on their order in the font.
  static int AVKerning(FONT& font, int32_t master = 0) {
    int32_t a = -1;
    int32_t v = -1;
    font.FindGlyphByName("A", &a, 0);
    font.FindGlyphByName("V", &v, 0);
    return KernValue(font, a, v, master);
  }

 private:
  std::string savedFolder_;
  ENCODINGLIST savedList_;
};

// Each file carries its own pair value, so the kerning that arrives in the font tells which file
// was read. Where "Quill.afm" and "QUILL.afm" lie side by side the folder has to tell upper from
// lower case. "QUILL.afm" sorts before "quill.afm" because capitals have the smaller byte values,
// but it loses to the exact spelling "Quill.afm".
TEST_F(MetricsFilesTest, MetricsBesideAFontAreFoundInOrder) {
  struct Case {
    const char* meaning;
    std::map<std::string, int> files;  // path in the folder -> pair value
    int expected;                      // 0: none found
  };
  const Case cases[] = {
      {"the folder's AFM first",
       {{"Quill.afm", -10}, {"Quill.pfm", -20}, {"pfm/Quill.afm", -30}, {"pfm/Quill.pfm", -40}},
       -10},
      {"then the folder's PFM",
       {{"Quill.pfm", -20}, {"pfm/Quill.afm", -30}, {"pfm/Quill.pfm", -40}},
       -20},
      {"then the AFM in the pfm folder", {{"pfm/Quill.afm", -30}, {"pfm/Quill.pfm", -40}}, -30},
      {"then the PFM in the pfm folder", {{"pfm/Quill.pfm", -40}}, -40},
      {"names match without regard to case", {{"QUILL.AFM", -11}}, -11},
      {"so do the pfm folder's", {{"PFM/quill.Pfm", -41}}, -41},
      {"the exact spelling wins", {{"Quill.afm", -12}, {"QUILL.afm", -13}}, -12},
      {"else the byte-wise first", {{"quill.afm", -14}, {"QUILL.afm", -15}}, -15},
      {"other names are not metrics of the font", {{"Quill2.afm", -16}, {"pfm/Q.pfm", -17}}, 0},
      {"a folder named like the file is passed over",
       {{"Quill.afm/x", -18}, {"Quill.pfm", -19}},
       -19},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meaning);
    // Files of the case before would otherwise be found first and hide the ones under test.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    for (const auto& [file, value] : c.files) {
      const fs::path path = dir_ / file;
      if (path.extension() == ".afm" || path.extension() == ".AFM")
        WriteAfm(path, value);
      else if (path.extension() == ".x")
        fs::create_directories(path.parent_path());
      else
        WritePfm(path, value);
    }
    auto font = SingleMasterFont();
    if (c.expected == 0) {
      // -1 as the result means that no metrics file was found; as the second argument it means
      // that no master was chosen.
      EXPECT_EQ(font->OpenMetrics(nullptr, -1), -1);
      EXPECT_EQ(font->GetGlyph(0)->KerningCount(), 0);
    } else {
      EXPECT_EQ(font->OpenMetrics(nullptr, -1), 0);
      EXPECT_EQ(AVKerning(*font), c.expected);
    }
  }
}

// The files disagree with the font on purpose: widths of 900, the name "Other-Name" and an
// ascender of 777. What reaches the font shows which parts are taken: the pairs, with the font's
// own cleared first, and the vertical metrics, but neither widths nor names.
TEST_F(MetricsFilesTest, OpeningTakesKerningAndVerticalMetricsOnly) {
  for (const char* file : {"Quill.afm", "Quill.pfm"}) {
    SCOPED_TRACE(file);
    fs::remove_all(dir_);
    if (std::string(file).ends_with(".afm"))
      WriteAfm(dir_ / file, -50);
    else
      WritePfm(dir_ / file, -50);
    auto font = SingleMasterFont();
    // The font's own pairs go.
    font->GetGlyph(1)->SetKerningPair(0, -5, 0, 1, 1);
    // The path given is that of the font, not of a metrics file; the name to look for is derived
    // from it.
    ASSERT_EQ(font->OpenMetrics((dir_ / "Quill.pfb").c_str(), -1), 0);
    EXPECT_EQ(AVKerning(*font), -50);
    EXPECT_EQ(font->GetGlyph(1)->KerningCount(), 0);
    EXPECT_EQ(font->masters.masters[0].ascender, 777);
    EXPECT_EQ(font->GetGlyph(0)->Width(0), 500);
    EXPECT_EQ(font->GetGlyph(1)->Width(0), 520);
    EXPECT_STREQ(font->info.font_name.Get(), "Quill-Regular");
  }
}

TEST_F(MetricsFilesTest, AnInfFileBesideTheAfmIsReadToo) {
  WriteAfm(dir_ / "pfm" / "Quill.afm", -50);
  // The name is matched without regard to case here too. The AFM text has no character set, so the
  // 204 expected below can come from this file alone, and 238 would show that the wrong INF file
  // was read.
  ASSERT_TRUE(WriteFileReplacing((dir_ / "pfm" / "QUILL.INF").string(),
                                 "FontName (Other-Name)\r\nWindowsCharSet 204\r\n"));
  // An INF file beside the font but not beside the AFM file is not its own.
  ASSERT_TRUE(WriteFileReplacing((dir_ / "Quill.inf").string(), "WindowsCharSet 238\r\n"));
  auto font = SingleMasterFont();
  ASSERT_EQ(font->OpenMetrics(nullptr, -1), 0);
  EXPECT_EQ(font->info.ms_charset, 204);
  EXPECT_EQ(AVKerning(*font), -50);
}

// Failures can be told apart by the result: -1 when there is no path or no file, the reader's own
// code when a file is damaged, and -4 when the font cannot take what was read.
TEST_F(MetricsFilesTest, NoPathOrUnreadableMetrics) {
  auto font = SingleMasterFont();
  SetString(&font->file_name, nullptr);
  EXPECT_EQ(font->OpenMetrics(nullptr, -1), -1);
  EXPECT_EQ(font->SaveMetrics(nullptr, FONT::kSaveAfm, -1), -1);

  // A damaged PFM is the reader's failure, and the font keeps its values.
  ASSERT_TRUE(WriteFileReplacing((dir_ / "Quill.pfm").string(), "not a PFM file"));
  // A fresh font is needed because the path of the first one was cleared.
  font = SingleMasterFont();
  const int read = font->OpenMetrics(nullptr, -1);
  EXPECT_NE(read, 0);
  EXPECT_NE(read, -1);
  EXPECT_EQ(font->masters.masters[0].ascender, 700);

  // A font whose units per em are 0 cannot take the metrics.
  WriteAfm(dir_ / "Quill.afm", -50);
  // The damaged PFM still lies in the folder, but the AFM comes before it in the search, so
  // reading succeeds and the failure comes from applying the metrics.
  font = SingleMasterFont();
  font->info.upm = 0;
  EXPECT_EQ(font->OpenMetrics(nullptr, -1), -4);
  EXPECT_EQ(font->GetGlyph(0)->KerningCount(), 0);
}

// The pair values tell the sources apart: -70 and -90 stand in the first .mmm file, -33 in the
// second and -10 in the AFM file. Two different values in one file also show that each master
// receives its own.
TEST_F(MetricsFilesTest, AMultipleMasterFontReadsItsMmmFileFirst) {
  auto makeFont = [&]() {
    auto font = std::make_unique<FONT>(1);
    font->AddAxis("Weight");
    SetString(&font->file_name, (dir_ / "Quill.pfb").c_str());
    AddGlyph(*font, "A", 500);
    AddGlyph(*font, "V", 520);
    return font;
  };
  auto source = makeFont();
  SetString(&source->info.font_name, "QuillMM");
  // The fourth argument is 0, so each value goes to the one master named before it. With 1, as
  // used for the other fonts here, the value is set on both masters.
  source->GetGlyph(0)->SetKerningPair(1, -70, 0, 0, 1);
  source->GetGlyph(0)->SetKerningPair(1, -90, 1, 0, 1);
  fs::create_directories(dir_ / "pfm");
  ASSERT_EQ(source->WriteMMM((dir_ / "pfm" / "Quill.mmm").c_str(), 0), 0);
  WriteAfm(dir_ / "Quill.afm", -10);

  // Only in the pfm folder, it still comes before the AFM beside the font.
  auto font = makeFont();
  ASSERT_EQ(font->OpenMetrics(nullptr, -1), 0);
  EXPECT_EQ(AVKerning(*font, 0), -70);
  EXPECT_EQ(AVKerning(*font, 1), -90);

  // One beside the font comes before the one in the pfm folder.
  auto other = makeFont();
  other->GetGlyph(0)->SetKerningPair(1, -33, 0, 1, 1);
  ASSERT_EQ(other->WriteMMM((dir_ / "QUILL.MMM").c_str(), 0), 0);
  font = makeFont();
  ASSERT_EQ(font->OpenMetrics(nullptr, -1), 0);
  EXPECT_EQ(AVKerning(*font, 0), -33);
  EXPECT_EQ(AVKerning(*font, 1), -33);
  // Both .mmm files have to go before the AFM file gets its turn, as either one would come first.
  fs::remove(dir_ / "QUILL.MMM");

  // Without it, the AFM goes to the first master.
  fs::remove(dir_ / "pfm" / "Quill.mmm");
  font = makeFont();
  ASSERT_EQ(font->OpenMetrics(nullptr, -1), 0);
  EXPECT_EQ(AVKerning(*font, 0), -10);
  EXPECT_EQ(AVKerning(*font, 1), 0);

  // A master given skips the .mmm file.
  ASSERT_EQ(source->WriteMMM((dir_ / "Quill.mmm").c_str(), 0), 0);
  font = makeFont();
  // An AFM file holds a single set of values, so naming a master means these are wanted for it
  // alone. Master 0 stays without kerning even though the .mmm file has a value for it.
  ASSERT_EQ(font->OpenMetrics(nullptr, 1), 0);
  EXPECT_EQ(AVKerning(*font, 0), 0);
  EXPECT_EQ(AVKerning(*font, 1), -10);
}

// The INF file comes with the AFM file and has no flag of its own in these cases. Flags that name
// neither the PFM nor the AFM file write nothing, and the result is then -1.
TEST_F(MetricsFilesTest, SavingWritesTheFilesTheFlagsAskFor) {
  struct Case {
    const char* meaning;
    int flags;
    std::vector<std::string> files;
  };
  const Case cases[] = {
      {"PFM only", FONT::kSavePfm, {"Quill.pfm"}},
      {"AFM with its INF", FONT::kSaveAfm, {"Quill.afm", "Quill.inf"}},
      {"all three", FONT::kSavePfm | FONT::kSaveAfm, {"Quill.afm", "Quill.inf", "Quill.pfm"}},
      {"no file asked for", FONT::kSaveNoMmm, {}},
      {"writer flags only", 0x1003, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meaning);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    auto font = SingleMasterFont();
    EXPECT_EQ(font->SaveMetrics(nullptr, c.flags, -1), c.files.empty() ? -1 : 0);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_))
      names.push_back(entry.path().filename().string());
    // A directory is listed in no fixed order, so the names are sorted before the comparison. The
    // lists cover the whole folder and would show an extra file too.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, c.files);
  }
}

// Saves under another name than the font's own path, so that the files have to be named after the
// path given. They are then read back by the single readers and through OpenMetrics.
TEST_F(MetricsFilesTest, SavedFilesOpenAgain) {
  auto font = SingleMasterFont();
  SetString(&font->info.family_name, "Quill");
  font->GetGlyph(0)->SetKerningPair(1, -60, 0, 1, 1);
  // The AFM file keeps the ascender, the PFM file the top of the font box.
  font->masters.masters[0].ascender = 760;
  // Two nodes are enough to give the font box a top of 760, the same as the ascender. Both kinds
  // of file then lead to the same expected value.
  AddNode(*font->GetGlyph(0), nMOVE, {{0, 0}});
  AddNode(*font->GetGlyph(0), nLINE, {{400, 760}});
  const fs::path path = dir_ / "Other.pfb";
  ASSERT_EQ(font->SaveMetrics(path.c_str(), FONT::kSaveAfm | FONT::kSavePfm, -1), 0);

  FONTMETRICS afm;
  ASSERT_EQ(afm.ReadAFM((dir_ / "Other.afm").c_str()), 0);
  EXPECT_STREQ(afm.info.font_name.Get(), "Quill-Regular");
  FONTMETRICS inf;
  ASSERT_EQ(inf.ReadINF((dir_ / "Other.inf").c_str()), 0);
  // The menu name in the INF file is the font's family name, set above.
  EXPECT_STREQ(inf.info.menu_name.Get(), "Quill");

  // With both files in place the AFM would be read in both rounds. Each round therefore renames
  // the other file out of the way and puts it back at the end, because the next round needs it.
  for (const char* kept : {"Other.afm", "Other.pfm"}) {
    SCOPED_TRACE(kept);
    fs::path other = dir_ / (std::string(kept) == "Other.afm" ? "Other.pfm" : "Other.afm");
    fs::rename(other, dir_ / "aside");
    auto target = SingleMasterFont();
    ASSERT_EQ(target->OpenMetrics(path.c_str(), -1), 0);
    EXPECT_EQ(AVKerning(*target), -60);
    EXPECT_EQ(target->masters.masters[0].ascender, 760);
    fs::rename(dir_ / "aside", other);
  }
}

// The PFM file is written last, so its result stands for the whole call. A folder bearing the
// file's name serves as the failure, since no file can be opened for writing there.
TEST_F(MetricsFilesTest, SavingReturnsTheLastWritersResult) {
  auto font = SingleMasterFont();
  // A folder where the PFM file should go: the AFM and INF are written, and
  // the PFM failure is the result.
  fs::create_directories(dir_ / "Quill.pfm");
  EXPECT_NE(font->SaveMetrics(nullptr, FONT::kSavePfm | FONT::kSaveAfm, -1), 0);
  EXPECT_TRUE(fs::is_regular_file(dir_ / "Quill.afm"));
  EXPECT_TRUE(fs::is_regular_file(dir_ / "Quill.inf"));

  // An AFM failure prevents the INF file; the PFM result still stands last.
  fs::remove_all(dir_);
  fs::create_directories(dir_ / "Quill.afm");
  // The result is 0 although the AFM file failed, so a caller who asks for both cannot learn of
  // that failure from the result.
  EXPECT_EQ(font->SaveMetrics(nullptr, FONT::kSavePfm | FONT::kSaveAfm, -1), 0);
  EXPECT_FALSE(fs::exists(dir_ / "Quill.inf"));
  EXPECT_TRUE(fs::is_regular_file(dir_ / "Quill.pfm"));
  // With the AFM alone its failure is the last result and is returned. The INF file is again left
  // out.
  EXPECT_NE(font->SaveMetrics(nullptr, FONT::kSaveAfm, -1), 0);
  EXPECT_FALSE(fs::exists(dir_ / "Quill.inf"));
}

// Without a chosen master a font of several masters is saved as one .mmm file, even when the flags
// ask for AFM and PFM. kSaveNoMmm turns this off, and a single instance is written: the current
// blend, or the master named in the call.
TEST_F(MetricsFilesTest, MultipleMasterFontsSaveAnMmmFileOrAnInstance) {
  auto font = std::make_unique<FONT>(1);
  font->AddAxis("Weight");
  SetString(&font->file_name, (dir_ / "QuillMM.pfb").c_str());
  SetString(&font->info.font_name, "QuillMM");
  const int32_t a = AddGlyph(*font, "A", 400);
  font->GetGlyph(a)->SetWidth(1, 600);
  font->info.weight_vector = WEIGHTVECTOR(2);
  // Equal weights put the blend halfway between the widths 400 and 600, which gives the 500 read
  // back below.
  font->info.weight_vector.x[0] = font->info.weight_vector.y[0] = 0.5;
  font->info.weight_vector.x[1] = font->info.weight_vector.y[1] = 0.5;

  EXPECT_EQ(font->SaveMetrics(nullptr, FONT::kSaveAfm | FONT::kSavePfm, -1), 0);
  EXPECT_TRUE(fs::is_regular_file(dir_ / "QuillMM.mmm"));
  EXPECT_FALSE(fs::exists(dir_ / "QuillMM.afm"));

  // The current blend, named after its position.
  ASSERT_EQ(font->SaveMetrics(nullptr, FONT::kSaveAfm | FONT::kSaveNoMmm, -1), 0);
  FONTMETRICS blend;
  ASSERT_EQ(blend.ReadAFM((dir_ / "QuillMM.afm").c_str()), 0);
  EXPECT_STREQ(blend.info.font_name.Get(), "QuillMM_500_wt");
  ASSERT_EQ(blend.glyphs.Count(), 1);
  EXPECT_EQ(blend.glyphs.data()[0]->width, 500);

  // One master alone keeps the plain name.
  ASSERT_EQ(font->SaveMetrics(nullptr, FONT::kSaveAfm | FONT::kSaveNoMmm, 1), 0);
  FONTMETRICS second;
  ASSERT_EQ(second.ReadAFM((dir_ / "QuillMM.afm").c_str()), 0);
  EXPECT_STREQ(second.info.font_name.Get(), "QuillMM");
  // Master 1's own width, not the blend's 500. The file has the same name as the one before and
  // replaces it.
  EXPECT_EQ(second.glyphs.data()[0]->width, 600);

  // The font has masters 0 and 1, so 2 is refused.
  EXPECT_EQ(font->SaveMetrics(nullptr, FONT::kSaveAfm | FONT::kSaveNoMmm, 2), -1);
}

}  // namespace
