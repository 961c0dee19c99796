// The metrics window's line rules as plain functions: the scale of a point
// size, the scroll maths both ways, which kerning each mode sets, the glyph
// limit of a line and how a layout macro's answer moves the glyphs.
#include "editors/metrics_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editors/metrics_fixture_font.h"
#include "model/weightvector.h"
#include "platform/window.h"

namespace {

using metrics_layout::ComputeScale;
using metrics_layout::HorizontalScroll;
using metrics_layout::XOffsetForPosition;
using namespace metricstest;

TEST(MetricsLayout, ScaleHandleAndBaselineFollowThePointSizeAndTheScreen) {
  const struct {
    int32_t size, upm, dpiX, dpiY;
    int32_t handle;
    double xScale, yScale;
    // The baseline is 14 plus the ascender in pixels, rounded: 128 pt gives 14 + 170.67 = 185. The
    // 2048-unit row still expects 142, so the ascender passed in counts thousandths of the em, not
    // font units.
    int32_t baseline;
  } kCases[] = {
      {96, 1000, 96, 96, 25, 0.128, -0.128, 142},
      {128, 1000, 96, 96, 30, 128.0 * 96 / 72000, -128.0 * 96 / 72000, 185},
      {256, 1000, 96, 96, 60, 256.0 * 96 / 72000, -256.0 * 96 / 72000, 355},
      {24, 1000, 96, 96, 25, 0.032, -0.032, 46},  // the handle never gets shorter than 25
      {96, 0, 96, 96, 25, 0.128, -0.128, 142},    // no em: 1000
      {96, 2048, 120, 96, 25, 96.0 * 120 / (2048 * 72.0), -96.0 * 96 / (2048 * 72.0), 142},
      {0, 1000, 96, 96, 25, 96.0 / 72000, -96.0 / 72000, 15},  // a size of 0 counts as 1
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.size << " pt, " << c.upm << " upm, " << c.dpiX << " dpi");
    const metrics_layout::SCALE s = ComputeScale(c.size, c.upm, c.dpiX, c.dpiY, 1000);
    EXPECT_EQ(s.handleLength, c.handle);
    EXPECT_DOUBLE_EQ(s.xScale, c.xScale);
    EXPECT_DOUBLE_EQ(s.yScale, c.yScale);
    EXPECT_EQ(s.baseline, c.baseline);
  }
  // The ascender line of "FitAscender" touches y 14.
  EXPECT_EQ(ComputeScale(96, 1000, 96, 96, 800).baseline, 14 + 102);
}

// Offset and bar position run opposite ways. Left to right the position is -xOffset, so -300 gives
// 300. Right to left it is 1000 - xOffset for this line, since the start offset 480, 20 short of
// the right edge, must land on the maximum 520.
TEST(MetricsLayout, HorizontalScrollKeepsTheLineWithinItsBoundsBothWays) {
  // A client area 0..500 and a line 1000 pixels wide: range -20..520.
  const struct {
    const char* meaning;
    int32_t width;
    int32_t xOffset;
    // With `reset` the line goes to its start whatever the old offset was: 333 becomes 20. Without
    // it the old offset is only clamped to the range, so -900 becomes -520.
    bool rightToLeft, reset;
    bool shown;
    // A line of 100 pixels gives a maximum of 100 - 500 + 20 = -380, below the minimum of -20. The
    // bar is then hidden and the line held at its start.
    int32_t maximum, newOffset, position;
  } kCases[] = {
      {"start", 1000, 333, false, true, true, 520, 20, -20},
      {"scrolled, kept", 1000, -300, false, false, true, 520, -300, 300},
      {"past the end", 1000, -900, false, false, true, 520, -520, 520},
      {"before the start", 1000, 100, false, false, true, 520, 20, -20},
      {"short line stays at its start", 100, -50, false, false, false, -380, 20, -20},
      {"right to left: start", 1000, 0, true, true, true, 520, 480, 520},
      {"right to left: scrolled, kept", 1000, 700, true, false, true, 520, 700, 300},
      {"right to left: past the end", 1000, 2000, true, false, true, 520, 1020, -20},
      {"right to left: before the start", 1000, 100, true, false, true, 520, 480, 520},
      {"right to left: short line at its start", 100, 300, true, false, false, -380, 480, -380},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.meaning);
    const metrics_layout::HSCROLL bar =
        HorizontalScroll(0, 500, c.width, c.xOffset, c.rightToLeft, c.reset);
    EXPECT_EQ(bar.shown, c.shown);
    EXPECT_EQ(bar.minimum, -20);
    EXPECT_EQ(bar.maximum, c.maximum);
    EXPECT_EQ(bar.xOffset, c.newOffset);
    EXPECT_EQ(bar.position, c.position);
    // Scrolling to the position gives the same offset back.
    if (c.shown)
      EXPECT_EQ(XOffsetForPosition(0, 500, bar.maximum, bar.position, c.rightToLeft), bar.xOffset);
  }
  // A client area that does not begin at 0: range -20..(l + W - r + 20).
  const metrics_layout::HSCROLL moved = HorizontalScroll(30, 530, 1000, 0, false, true);
  // 30 + 1000 - 530 + 20 is again 520, because only the width of the client area enters the
  // maximum.
  EXPECT_EQ(moved.maximum, 520);
}

// `home` is the unscrolled baseline, 14 + 128 = 142, and the position is home minus the present
// baseline: 142 - 100 = 42. The bar shows when the extent exceeds the client height, or when the
// baseline is away from home even though everything would fit.
TEST(MetricsLayout, VerticalScrollShowsWhenTheLinesDoNotFitOrTheBaselineMoved) {
  const double y = -0.128;  // 96 pt on 1000 units at 96 dpi: home 142
  const struct {
    const char* meaning;
    int32_t bottom, baseline;
    bool secondLine;
    bool shown;
    // The extent is the larger of the text height and baseline + handle + 10. At baseline 300 that
    // is 300 + 25 + 10 = 335 against 179. A second line adds 128 pixels: 307.2, rounded to 307.
    int32_t extent, position;
  } kCases[] = {
      // 1.4 em = 179 pixels against 142 + 25 + 10 = 177.
      {"fits", 400, 142, false, false, 179, 0},
      {"too low", 150, 142, false, true, 179, 0},
      {"second line: one em more", 300, 142, true, true, 307, 0},
      {"baseline scrolled", 400, 100, false, true, 179, 42},
      {"baseline far down: the handles count", 400, 300, false, true, 335, -158},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.meaning);
    const metrics_layout::VSCROLL bar = metrics_layout::VerticalScroll(
        0, c.bottom, c.baseline, 25, y, 1000, 1000, -400, c.secondLine);
    EXPECT_EQ(bar.home, 142);
    EXPECT_EQ(bar.shown, c.shown);
    EXPECT_EQ(bar.extent, c.extent);
    EXPECT_EQ(bar.position, c.position);
  }
}

// The x advance adjustments of a line's records.
std::vector<int32_t> Adjustments(const GLYPHRECORD* records, int32_t count) {
  std::vector<int32_t> out;
  for (int32_t i = 0; i < count; ++i)
    out.push_back(records[i].xAdvance);
  return out;
}

TEST(MetricsLayout, EachModeSetsItsOwnKerning) {
  const auto font = MetricsFont(2);
  WEIGHTVECTOR blend(2);
  blend.x[0] = blend.y[0] = 0.3;
  blend.x[1] = blend.y[1] = 0.7;
  const struct {
    const char* meaning;
    int mode;
    // False turns the pair kerning off even in Preview, while mode 1 sets none even when this is
    // true.
    bool kerning;
    int32_t master;
    // An adjustment sits on the left glyph of its pair, so the second entry is the -30 of "VA",
    // equal on both masters. The last glyph has no partner and stays 0.
    std::vector<int32_t> adjustments;  // "AVAB"
  } kCases[] = {
      {"Metrics: none", 1, true, 0, {0, 0, 0, 0}},
      {"Kerning: master 0", 2, true, 0, {-80, -30, 0, 0}},
      {"Kerning: master 1", 2, true, 1, {-41, -30, 0, 0}},
      // -80 x 0.3 - 41 x 0.7 = -52.7
      {"Preview: blended and rounded", 0, true, 0, {-53, -30, 0, 0}},
      {"Preview: the master does not count", 0, true, 1, {-53, -30, 0, 0}},
      {"a layout macro places the glyphs", 0, false, 0, {0, 0, 0, 0}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.meaning);
    GLYPHRECORD records[16];
    const int32_t n = metrics_layout::BuildLine(u"AVAB", font.get(), c.mode, c.kerning, c.master,
                                                blend, 255, records, 16);
    ASSERT_EQ(n, 4);
    EXPECT_EQ(records[0].glyph, kA);
    EXPECT_EQ(records[1].glyph, kV);
    EXPECT_EQ(records[3].glyph, kB);
    EXPECT_EQ(Adjustments(records, n), c.adjustments);
  }
}

TEST(MetricsLayout, ALineHoldsAtMost255GlyphsAndEveryRecordStartsAtZero) {
  const auto font = MetricsFont(1);
  const WEIGHTVECTOR blend;
  std::vector<GLYPHRECORD> records(2048);
  // The records start full of sevens, so a zero afterwards shows that BuildLine cleared the entry,
  // including those past the glyphs it set.
  for (GLYPHRECORD& r : records)
    r = GLYPHRECORD{7, 7, 7, 7, 7};
  const std::u16string text(300, u'B');
  EXPECT_EQ(metrics_layout::BuildLine(text.c_str(), font.get(), 0, true, 0, blend, 255,
                                      records.data(), 2048),
            255);
  EXPECT_EQ(records[254].glyph, kB);
  for (size_t i = 255; i < records.size(); ++i) {
    const GLYPHRECORD& r = records[i];
    ASSERT_TRUE(r.glyph == 0 && r.xPlacement == 0 && r.yPlacement == 0 && r.xAdvance == 0 &&
                r.yAdvance == 0)
        << i;
  }
  // Never more than the records hold; characters the font lacks are skipped.
  EXPECT_EQ(metrics_layout::BuildLine(text.c_str(), font.get(), 0, true, 0, blend, 255,
                                      records.data(), 10),
            10);
  // With x, y and z skipped, A and V become neighbours in the records and are kerned as a pair:
  // two records, the first with -80.
  EXPECT_EQ(
      metrics_layout::BuildLine(u"AxyzV", font.get(), 2, true, 0, blend, 255, records.data(), 10),
      2);
  EXPECT_EQ(records[0].xAdvance, -80);
  // Without a font nothing is set, and the records are still cleared.
  EXPECT_EQ(metrics_layout::BuildLine(u"AV", nullptr, 0, true, 0, blend, 255, records.data(), 10),
            0);
  // An earlier call left -80 in this record, so a stale value would show here.
  EXPECT_EQ(records[0].xAdvance, 0);
  EXPECT_EQ(records[0].glyph, 0);
}

// The count decides what the values mean: the first one is the x advance for a count of 1 or 2,
// but the x placement for 3 or 4. Values replace the record's fields instead of adding to them: 9
// becomes 50, not 59, and a given 0 overwrites it too.
TEST(MetricsLayout, AMacroAnswerPlacesTheGlyphsByItsLength) {
  using metrics_layout::MACRO_ITEM;
  const struct {
    const char* meaning;
    MACRO_ITEM item;
    GLYPHRECORD expected;  // glyph 5, x advance 9 before
  } kCases[] = {
      {"(x advance)", {1, {50}}, {5, 0, 0, 50, 0}},
      {"(x advance, y advance)", {2, {50, 20}}, {5, 0, 0, 50, 20}},
      {"(x place, y place, x advance)", {3, {0, 0, 50}}, {5, 0, 0, 50, 0}},
      {"(x place, y place, x advance, y advance)", {4, {0, -100, 0, 0}}, {5, 0, -100, 0, 0}},
      {"all four", {4, {1, 2, 3, 4}}, {5, 1, 2, 3, 4}},
      {"no tuple of one to four", {0, {1, 2, 3, 4}}, {5, 0, 0, 9, 0}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.meaning);
    GLYPHRECORD record{5, 0, 0, 9, 0};
    metrics_layout::ApplyMacroItems(&c.item, 1, &record, 1);
    EXPECT_EQ(record.glyph, c.expected.glyph);
    EXPECT_EQ(record.xPlacement, c.expected.xPlacement);
    EXPECT_EQ(record.yPlacement, c.expected.yPlacement);
    EXPECT_EQ(record.xAdvance, c.expected.xAdvance);
    EXPECT_EQ(record.yAdvance, c.expected.yAdvance);
  }
  // Items past the line's glyphs move nothing.
  const MACRO_ITEM items[3] = {{1, {10}}, {1, {20}}, {1, {30}}};
  GLYPHRECORD records[3] = {};
  // The last argument limits the work to two records, so the third item's 30 is dropped.
  metrics_layout::ApplyMacroItems(items, 3, records, 2);
  EXPECT_EQ(Adjustments(records, 3), (std::vector<int32_t>{10, 20, 0}));
}

// A page is a tenth of the range but at least 10, so a range of 30 pages by 10 and not by 3.
// Results are clamped: a page up from 50 would reach -50 and stops at -20.
TEST(MetricsLayout, ScrollCodesMoveByLinesAndPagesWithinTheRange) {
  // Range -20..980: page 100, line 20. A short range: page 10, line 1.
  const struct {
    uint32_t code;
    // `track` matters for the two thumb codes, where it replaces the position and is clamped as
    // well: 4000 becomes 980.
    int32_t position, track, minimum, maximum, expected;
  } kCases[] = {
      {ui::sb::kLineDown, 100, 0, -20, 980, 120},
      {ui::sb::kLineUp, 100, 0, -20, 980, 80},
      {ui::sb::kPageDown, 100, 0, -20, 980, 200},
      {ui::sb::kPageUp, 50, 0, -20, 980, -20},
      {ui::sb::kPageDown, 950, 0, -20, 980, 980},
      {ui::sb::kThumbTrack, 100, 400, -20, 980, 400},
      {ui::sb::kThumbPosition, 100, 4000, -20, 980, 980},
      {ui::sb::kTop, 100, 0, -20, 980, -20},
      {ui::sb::kBottom, 100, 0, -20, 980, 980},
      {ui::sb::kEndScroll, 100, 0, -20, 980, 100},
      {ui::sb::kLineDown, 0, 0, 0, 30, 1},
      {ui::sb::kPageDown, 0, 0, 0, 30, 10},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << "code " << c.code << " at " << c.position);
    EXPECT_EQ(metrics_layout::ScrollPosition(c.code, c.position, c.track, c.minimum, c.maximum),
              c.expected);
  }
}

}  // namespace
