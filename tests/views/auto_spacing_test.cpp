#include "views/auto_spacing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "geometry/actions.h"
#include "geometry/actions_metrics.h"
#include "model/font.h"
#include "model/geomcontext.h"
#include "model/glyph.h"
#include "support/font_fixtures.h"
#include "support/font_outlines.h"
#include "support/outline_fixtures.h"

namespace {

// ---------------------------------------------------------------------------
// Hand-made renderings

// Bytes per row of a 1-bit rendering, padded to 16 bits.
int32_t SpacingRowBytes(int32_t width) {
  return ((width + 15) >> 4) * 2;
}

// One text per row, '#' ink and '.' background, all rows as wide as the
// first. The padding after each row is ink, so that reading past the row's
// last pixel shows.
std::vector<uint8_t> SpacingBits(const std::vector<std::string>& rows) {
  const int32_t width = int32_t(rows.at(0).size());
  const int32_t rowBytes = SpacingRowBytes(width);
  std::vector<uint8_t> bits(size_t(rowBytes) * rows.size(), 0x00);
  for (size_t y = 0; y < rows.size(); ++y)
    for (int32_t x = 0; x < width; ++x)
      if (rows[y][size_t(x)] == '.')
        bits[y * size_t(rowBytes) + size_t(x >> 3)] |= uint8_t(0x80 >> (x & 7));
  return bits;
}

// The gaps of a row read pixel by pixel: first ink f and last ink g give
// (left f, right k - g - 1); a row without ink (k, k - 1).
GAPROW PlainRowGaps(const std::vector<uint8_t>& bits, int32_t width, int32_t row) {
  const int32_t k = width - 1;
  const uint8_t* line = bits.data() + size_t(row) * size_t(SpacingRowBytes(width));
  int32_t first = -1, last = -1;
  for (int32_t x = 0; x <= k; ++x)
    if (((line[x >> 3] >> (7 - (x & 7))) & 1) == 0) {
      if (first < 0) first = x;
      last = x;
    }
  GAPROW gaps;
  gaps.leftGap = int16_t(first < 0 ? k : first);
  gaps.rightGap = int16_t(first < 0 ? k - 1 : k - last - 1);
  return gaps;
}

GAPPROFILE ProfileOf(const std::vector<uint8_t>& bits, int32_t width, int32_t height,
                     IPOINT origin = {}) {
  return GAPPROFILE(bits.data(), origin, IPOINT{origin.x + width - 1, origin.y + height - 1});
}

TEST(AutoSpacingProfile, RowsGiveTheWhiteBeforeTheFirstAndAfterTheLastInk) {
  struct Case {
    const char* name;
    std::string row;
    int16_t left, right;
  } cases[] = {
      {"ink inside the row", "..###....#..", 2, 1},
      {"ink at both ends: the right gap is one less than the white", "#..........#", 0, -1},
      {"no ink", "............", 11, 10},
      {"one pixel wide, ink", "#", 0, -1},
      {"one pixel wide, background", ".", 0, -1},
      {"across whole bytes", "................#######################.........", 16, 8},
      {"ink only in the last, partial byte", "...................#", 19, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int32_t width = int32_t(c.row.size());
    // The same row twice, then a row that is not measured.
    const std::vector<uint8_t> bits = SpacingBits({c.row, c.row, std::string(size_t(width), '#')});
    GAPPROFILE profile = ProfileOf(bits, width, 3, IPOINT{-7, 40});
    profile.ScanRows();
    ASSERT_EQ(profile.rows().size(), 3u);
    for (int row = 0; row < 2; ++row) {
      EXPECT_EQ(profile.rows()[size_t(row)].leftGap, c.left) << row;
      EXPECT_EQ(profile.rows()[size_t(row)].rightGap, c.right) << row;
    }
    EXPECT_EQ(profile.rows()[2].leftGap, 0) << "the last row is not measured";
    EXPECT_EQ(profile.rows()[2].rightGap, 0);
    EXPECT_EQ(profile.SumLeftGaps(), 2.0 * c.left);
    EXPECT_EQ(profile.SumRightGaps(), 2.0 * c.right);
    EXPECT_EQ(profile.Area(), double(width - 1) * 2);
  }
}

TEST(AutoSpacingProfile, ByteSkippingAgreesWithAPlainPixelWalk) {
  // Rows that make the scan skip white bytes outside ink, skip ink bytes
  // inside a run, and leave a run at or just before a byte boundary.
  const std::vector<std::string> rows = {
      "................................########.......",
      "........########################################",
      "#######.########........#.......################",
      "........#......................................#",
      "...............##................#########.....",
      "........................................",
      "########################################",
      ".......##.......########........#",
  };
  for (const std::string& row : rows) {
    SCOPED_TRACE(row);
    const int32_t width = int32_t(row.size());
    const std::vector<uint8_t> bits = SpacingBits({row, row});
    GAPPROFILE profile = ProfileOf(bits, width, 2);
    profile.ScanRow(0);
    const GAPROW plain = PlainRowGaps(bits, width, 0);
    EXPECT_EQ(profile.rows()[0].leftGap, plain.leftGap);
    EXPECT_EQ(profile.rows()[0].rightGap, plain.rightGap);
  }
}

// Rows whose left and right gaps are given (k = kGapRowWidth - 1: ink from
// the left gap to k - right gap - 1), then the unmeasured last row.
constexpr int kGapRowWidth = 24;
std::vector<std::string> RowsWithGaps(const std::vector<int>& left, const std::vector<int>& right) {
  std::vector<std::string> rows;
  for (size_t i = 0; i < left.size(); ++i) {
    std::string row(kGapRowWidth, '.');
    for (int x = left[i]; x <= kGapRowWidth - 1 - right[i] - 1; ++x)
      row[size_t(x)] = '#';
    rows.push_back(row);
  }
  rows.push_back(std::string(kGapRowWidth, '#'));
  return rows;
}

TEST(AutoSpacingProfile, ClampingCutsBaysToTheLineBetweenTheTopAndBottomSixths) {
  // Twelve measured rows: sixths of two rows. A bay on the left (the open side
  // of a C), a bay on the right.
  const std::vector<int> left = {0, 0, 2, 5, 8, 9, 9, 8, 5, 2, 1, 1};
  const std::vector<int> right = {4, 2, 6, 6, 6, 6, 6, 6, 6, 6, 7, 9};
  const std::vector<uint8_t> bits = SpacingBits(RowsWithGaps(left, right));
  struct Case {
    const char* name;
    int32_t slack;
    std::vector<int> left, right;
  } cases[] = {
      // Left: top 0, bottom 1; limit rnd(i / 12) is 0 up to row 6, then 1.
      // Right: top 3, bottom 8; limit 3 + rnd(i * 5 / 12).
      {"slack 0", 0, {0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1}, {3, 2, 4, 4, 5, 5, 5, 6, 6, 6, 7, 8}},
      {"slack 2 lifts the line",
       2,
       {0, 0, 2, 2, 2, 2, 2, 3, 3, 2, 1, 1},
       {4, 2, 6, 6, 6, 6, 6, 6, 6, 6, 7, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GAPPROFILE profile = ProfileOf(bits, kGapRowWidth, 13);
    profile.ScanRows();
    for (size_t i = 0; i < left.size(); ++i) {
      ASSERT_EQ(profile.rows()[i].leftGap, left[i]) << i;
      ASSERT_EQ(profile.rows()[i].rightGap, right[i]) << i;
    }
    profile.ClampLeftGaps(c.slack);
    profile.ClampRightGaps(c.slack);
    for (size_t i = 0; i < left.size(); ++i) {
      EXPECT_EQ(profile.rows()[i].leftGap, c.left[i]) << "left " << i;
      EXPECT_EQ(profile.rows()[i].rightGap, c.right[i]) << "right " << i;
    }
  }
}

TEST(AutoSpacingProfile, TooFewRowsOrNoAreaLeaveDefinedProfiles) {
  // Four rows (three measured) have no sixths: the gaps stay as scanned.
  const std::vector<uint8_t> short4 = SpacingBits(RowsWithGaps({7, 0, 3}, {0, 7, 2}));
  GAPPROFILE four = ProfileOf(short4, kGapRowWidth, 4);
  four.ScanRows();
  four.ClampLeftGaps(0);
  four.ClampRightGaps(0);
  EXPECT_EQ(four.SumLeftGaps(), 10.0);
  EXPECT_EQ(four.SumRightGaps(), 9.0);
  EXPECT_EQ(four.Area(), (kGapRowWidth - 1) * 3.0);

  // One pixel wide or one row high: no area; corners in either order.
  const std::vector<uint8_t> column = SpacingBits({"#", "#", "#", "#", "#", "#", "#", "#"});
  GAPPROFILE narrow(column.data(), IPOINT{5, 17}, IPOINT{5, 10});
  narrow.ScanRows();
  narrow.ClampLeftGaps(0);
  narrow.ClampRightGaps(0);
  EXPECT_EQ(narrow.rows().size(), 8u);
  EXPECT_EQ(narrow.SumLeftGaps(), 0.0);
  EXPECT_EQ(narrow.SumRightGaps(), -7.0);
  EXPECT_EQ(narrow.Area(), 0.0);
  const std::vector<uint8_t> line = SpacingBits({"..####.."});
  GAPPROFILE flat = ProfileOf(line, 8, 1);
  flat.ScanRows();
  flat.ClampLeftGaps(0);
  EXPECT_EQ(flat.SumLeftGaps(), 0.0);
  EXPECT_EQ(flat.Area(), 0.0);
}

// ---------------------------------------------------------------------------
// Glyphs of a serif font

constexpr const char* kSpacingFontPath = "/usr/share/fonts/type1/urw-base35/NimbusRoman-Regular.t1";

// The face, opened once for the whole program.
const fixtures::FontFace& SpacingFace() {
  static const fixtures::FontFace face(kSpacingFontPath);
  return face;
}

class AutoSpacingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(kSpacingFontPath))
      GTEST_SKIP() << kSpacingFontPath << " is not installed";
    ASSERT_NE(SpacingFace().get(), nullptr);
  }
  // Appends a glyph to the table and returns its index.
  int32_t Add(std::unique_ptr<GLYPH> glyph) {
    GLYPH* raw = glyph.get();
    owned_.push_back(std::move(glyph));
    table.Append(&raw, 1);
    return table.count - 1;
  }
  int32_t Load(char code) {
    std::unique_ptr<GLYPH> glyph = fixtures::LoadFontGlyph(SpacingFace().get(), code);
    EXPECT_TRUE(glyph) << code;
    EXPECT_GT(glyph ? glyph->NodeCount() : 0, 0) << code;
    return Add(glyph ? std::move(glyph) : std::make_unique<GLYPH>(1));
  }
  // A one-master glyph of the given outline and advance.
  int32_t Make(const std::string& outline, int16_t advance) {
    auto glyph = std::make_unique<GLYPH>(1);
    if (!outline.empty()) fixtures::BuildOutline(*glyph, outline);
    glyph->SetWidth(0, advance);
    return Add(std::move(glyph));
  }
  GLYPH* At(int32_t i) { return table.data()[i]; }
  GLYPHRENDERER Renderer(int32_t i) {
    GLYPHRENDERER r;
    r.glyph = At(i);
    r.masters = r.glyph->Masters();
    return r;
  }
  int Space(int32_t i, int32_t left, int32_t right, double strength, double threshold = 0) {
    SPACINGPARAMS params;
    params.leftSpace = left;
    params.rightSpace = right;
    params.strength = strength;
    params.threshold = threshold;
    return Renderer(i).AutoSpace(params, 0, &table);
  }
  SRECT Bounds(int32_t i) {
    SRECT box;
    At(i)->GetBounds(nullptr, &box, &table, 0, 0);
    return box;
  }
  int32_t LeftBearing(int32_t i) { return Bounds(i).xMin; }
  int32_t RightBearing(int32_t i) { return At(i)->Width(0) - Bounds(i).xMax; }

  GLYPHTABLE table;

 private:
  std::vector<std::unique_ptr<GLYPH>> owned_;
};

TEST_F(AutoSpacingTest, StrengthZeroGivesExactlyTheGivenSidebearings) {
  struct Case {
    char code;
    int32_t left, right;
    double strength;
  } cases[] = {
      {'H', 60, 60, 0}, {'V', 0, 120, 0}, {'o', 35, 10, -1}, {'T', -20, 200, 0}, {'.', 80, 80, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    const int32_t i = Load(c.code);
    const SRECT before = Bounds(i);
    const int32_t firstX = At(i)->GetNode(0)->Point(0, 0, 1).x;
    EXPECT_EQ(Space(i, c.left, c.right, c.strength), 1);
    EXPECT_EQ(LeftBearing(i), c.left);
    EXPECT_EQ(RightBearing(i), c.right);
    EXPECT_EQ(At(i)->Width(0), c.left + (before.xMax - before.xMin) + c.right);
    EXPECT_EQ(At(i)->GetNode(0)->Point(0, 0, 1).x, firstX + c.left - before.xMin)
        << "the outline moves as one";
  }
}

TEST_F(AutoSpacingTest, OpenSidesShrinkTheirSidebearings) {
  // Closed sides keep most of their room, open ones (after the strength
  // factor, more than 30 % white on average) get none.
  struct Case {
    char code;
    double strength;
    bool leftOpen, rightOpen;
  } cases[] = {
      {'V', 2, true, true},   {'T', 2, true, true},   {'A', 2, true, true},
      {'H', 2, false, false}, {'O', 2, false, false}, {'n', 1, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    const int32_t i = Load(c.code);
    EXPECT_EQ(Space(i, 100, 100, c.strength), 1);
    if (c.leftOpen)
      EXPECT_EQ(LeftBearing(i), 0);
    else
      EXPECT_GT(LeftBearing(i), 10);
    if (c.rightOpen)
      EXPECT_EQ(RightBearing(i), 0);
    else
      EXPECT_GT(RightBearing(i), 10);
    EXPECT_LE(LeftBearing(i), 100);
    EXPECT_LE(RightBearing(i), 100);
  }
  // A weaker strength leaves an open side some room, less than a closed one.
  const int32_t v = Load('V'), h = Load('H');
  Space(v, 100, 100, 0.5);
  Space(h, 100, 100, 0.5);
  EXPECT_GT(LeftBearing(v), 0);
  EXPECT_LT(LeftBearing(v), LeftBearing(h));
}

TEST_F(AutoSpacingTest, ClampedBaysCountAsClosedAndOpenCornersAsOpen) {
  // A bracket open to the left: its bars are thicker than a sixth of its
  // height, so its bay is cut away and the side counts as closed (all ink:
  // e = 1, exactly the given space). The same without the top bar is open.
  const int32_t bracket =
      Make("M 0,0; L 400,0; L 400,600; L 0,600; L 0,480; L 360,480; L 360,120; L 0,120", 500);
  const int32_t corner = Make("M 0,0; L 400,0; L 400,600; L 360,600; L 360,120; L 0,120", 500);
  EXPECT_EQ(Space(bracket, 100, 100, 1), 1);
  EXPECT_EQ(Space(corner, 100, 100, 1), 1);
  EXPECT_EQ(LeftBearing(bracket), 100);
  EXPECT_EQ(LeftBearing(corner), 0);
}

TEST_F(AutoSpacingTest, AZeroAdvanceChangesOnlyWithoutAPositiveThreshold) {
  struct Case {
    double threshold;
    int expected;
  } cases[] = {{0.5, 0}, {1e-9, 0}, {0, 1}, {-1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.threshold);
    const int32_t i = Load('H');
    At(i)->SetWidth(0, 0);
    const SRECT before = Bounds(i);
    EXPECT_EQ(Space(i, 30, 30, 0, c.threshold), c.expected);
    if (c.expected) {
      EXPECT_EQ(LeftBearing(i), 30);
      EXPECT_EQ(RightBearing(i), 30);
    } else {
      EXPECT_EQ(Bounds(i), before);
      EXPECT_EQ(At(i)->Width(0), 0);
    }
  }
}

TEST_F(AutoSpacingTest, ASmallRelativeChangeIsNotApplied) {
  // After spacing at 40 / 40, a change of 20 units is 20 / advance.
  const int32_t i = Load('H');
  ASSERT_EQ(Space(i, 40, 40, 0), 1);
  const int16_t advance = At(i)->Width(0);
  const double change = 20.0 / advance;
  EXPECT_EQ(Space(i, 40, 40, 0, 1e-6), 0) << "no change at all";
  EXPECT_EQ(Space(i, 60, 40, 0, change * 1.01), 0);
  EXPECT_EQ(LeftBearing(i), 40);
  EXPECT_EQ(Space(i, 60, 40, 0, change * 0.99), 1);
  EXPECT_EQ(LeftBearing(i), 60);
  EXPECT_EQ(At(i)->Width(0), advance + 20);
}

TEST_F(AutoSpacingTest, TinyRenderingsAndEmptyGlyphsGiveDefinedResults) {
  // Four rows of pixels: no sixths to clamp by, the ink still measured. Every
  // row is ink to its last pixel, so the right side counts -1 per row:
  // dR = -3 / (200 x 3), R = rnd(((0.3 + 0.005) / 0.3)^2 x 100) = 103.
  const int32_t dash = Make("M 0,0; L 400,0; L 400,6; L 0,6", 500);
  // One pixel wide, and one pixel high: no area, so no optical measure.
  const int32_t hair = Make("M 0,0; L 1,0; L 1,400; L 0,400", 500);
  const int32_t flat = Make("M 0,0; L 400,0; L 400,1; L 0,1", 500);
  const int32_t empty = Make("", 300);
  EXPECT_EQ(Space(dash, 100, 100, 1), 1);
  EXPECT_EQ(LeftBearing(dash), 100);
  EXPECT_EQ(RightBearing(dash), 103);
  for (int32_t i : {hair, flat}) {
    EXPECT_EQ(Space(i, 70, 90, 1), 1);
    EXPECT_EQ(LeftBearing(i), 70);
    EXPECT_EQ(RightBearing(i), 90);
  }
  EXPECT_EQ(Space(empty, 70, 90, 1), 1) << "nothing to do";
  EXPECT_EQ(At(empty)->Width(0), 300);
  EXPECT_EQ(Renderer(dash).AutoSpace(SPACINGPARAMS{}, 1, &table), 0) << "no such master";
  GLYPHRENDERER none;
  EXPECT_EQ(none.AutoSpace(SPACINGPARAMS{}, 0, &table), 0);
}

TEST_F(AutoSpacingTest, TheRegisteredHookSpacesThroughTheAction) {
  const AUTOSPACE_HOOK saved = GetAutoSpaceHook();
  RegisterAutoSpacing();
  ASSERT_NE(GetAutoSpaceHook(), nullptr);

  // The action's middle levels on a font of capitals 600 wide: 40 units of
  // space, strength 0.55.
  fixtures::FixtureFont shown(FONT::kNamesMode);
  for (int32_t i = fixtures::kA; i <= fixtures::kE; ++i)
    shown.font.glyphs.data()[i]->SetWidth(0, 600);
  const int32_t viaAction = Load('V'), direct = Load('V');
  ACTION_AUTOSPACING action(nullptr);
  EXPECT_EQ(action.Apply(At(viaAction), &shown.font, 0), 1);
  SPACINGPARAMS params;
  params.leftSpace = params.rightSpace = 40;
  params.strength = 0.55;
  EXPECT_EQ(Renderer(direct).AutoSpace(params, 0, &table), 1);
  SetAutoSpaceHook(saved);

  EXPECT_EQ(Bounds(viaAction), Bounds(direct));
  EXPECT_EQ(At(viaAction)->Width(0), At(direct)->Width(0));
  EXPECT_LT(LeftBearing(direct), 40) << "the optical measure ran";
}

// ---------------------------------------------------------------------------
// Kerning of pairs

TEST_F(AutoSpacingTest, PairValuesCloseTheOpticalGap) {
  const int32_t h = Load('H'), a = Load('A'), v = Load('V');
  const GEOMCONTEXT plain;
  KERNPARAMS params;
  params.allowPositive = 1;
  auto kern = [&](int32_t left, int32_t right, int32_t gap) {
    params.gap = gap;
    GLYPHRENDERER r = Renderer(left);
    EXPECT_EQ(AutoMetricsGlyph(r, right, params, 0, &table), 1);
    return At(left)->GetKerningValue(plain, right);
  };
  // Between two straight sides the value takes away the two sidebearings
  // (to within the rounding of half-resolution pixels), and the wanted gap
  // adds on unit for unit.
  const int32_t hh = kern(h, h, 0);
  EXPECT_NEAR(hh, -(LeftBearing(h) + RightBearing(h)), 4);
  EXPECT_EQ(kern(h, h, 100), hh + 100);
  EXPECT_EQ(kern(h, h, -50), hh - 50);
  // Diagonals beside each other kern far tighter.
  EXPECT_LT(kern(a, v, 0), hh - 150);
  EXPECT_LT(kern(v, a, 0), hh - 150);
}

TEST_F(AutoSpacingTest, PairLimitsDecideWhatIsStored) {
  // The value of H H with the gap 0 is measured first; the cases preset the
  // pair's present value (0: no pair) and ask for gap g.
  const int32_t reference = Load('H');
  const GEOMCONTEXT plain;
  KERNPARAMS measure;
  measure.allowPositive = 1;
  GLYPHRENDERER r = Renderer(reference);
  ASSERT_EQ(AutoMetricsGlyph(r, reference, measure, 0, &table), 1);
  const int32_t base = At(reference)->GetKerningValue(plain, reference);
  ASSERT_LT(base, -20);
  const int16_t advance = At(reference)->Width(0);

  struct Case {
    const char* name;
    int32_t gap;
    int32_t allowPositive, minValue;
    double threshold;
    int32_t present;
    int expected;
    bool stored;  // a pair exists afterwards
    int32_t value;
  } cases[] = {
      {"positive value kept", 400, 1, 0, 0, -30, 1, true, base + 400},
      {"positive value stored as 0", 400, 0, 0, 0, -30, 1, true, 0},
      {"positive value without a pair stores nothing", 400, 0, 0, 0, 0, 1, false, 0},
      {"below the minimum magnitude", 0, 1, -base + 1, 0, -30, 1, true, 0},
      {"at the minimum magnitude", 0, 1, -base, 0, -30, 1, true, base},
      {"change below the threshold", 0, 1, 0, 10.0 / advance * 1.01, base - 10, 0, true, base - 10},
      {"change above the threshold", 0, 1, 0, 10.0 / advance * 0.99, base - 10, 1, true, base},
      {"no present value never passes a positive threshold", 0, 1, 0, 1e-9, 0, 0, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int32_t h = Load('H');
    if (c.present) At(h)->SetKerningPair(h, int16_t(c.present), 0, 0, 0);
    KERNPARAMS params;
    params.gap = c.gap;
    params.allowPositive = c.allowPositive;
    params.minValue = c.minValue;
    params.threshold = c.threshold;
    GLYPHRENDERER left = Renderer(h);
    EXPECT_EQ(AutoMetricsGlyph(left, h, params, 0, &table), c.expected);
    EXPECT_EQ(At(h)->FindKerningPair(h) >= 0, c.stored);
    EXPECT_EQ(At(h)->GetKerningValue(plain, h), c.value);
  }
}

TEST_F(AutoSpacingTest, PairsWithoutCommonRowsOrGlyphsGetNoValue) {
  const int32_t accent = Load('^'), period = Load('.'), h = Load('H');
  const int32_t empty = Make("", 300);
  const int32_t missing = table.count;
  GLYPH* none = nullptr;
  table.Append(&none, 1);
  KERNPARAMS params;
  params.gap = 50;
  params.allowPositive = 1;
  struct Case {
    const char* name;
    int32_t left, right;
    const GLYPHTABLE* glyphs;
  } cases[] = {
      {"a high accent beside a period", accent, period, &table},
      {"a period beside a high accent", period, accent, &table},
      {"the right glyph is missing", h, missing, &table},
      {"the right glyph has no outline", h, empty, &table},
      {"the left glyph has no outline", empty, h, &table},
      {"an index below the table", h, -1, &table},
      {"an index past the table", h, table.count, &table},
      {"no table", h, h, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GLYPHRENDERER left = Renderer(c.left);
    EXPECT_EQ(AutoMetricsGlyph(left, c.right, params, 0, c.glyphs), 0);
    EXPECT_EQ(At(c.left)->KerningCount(), 0);
  }
  GLYPHRENDERER left = Renderer(h);
  EXPECT_EQ(AutoMetricsGlyph(left, period, params, 1, &table), 0) << "no such master";
}

}  // namespace
