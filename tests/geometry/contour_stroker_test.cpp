/*
 * Checks how an outline is offset by a given width, by stroking short text outlines and comparing
 * the text form of the result with exact expected coordinates. The tests share one helper that
 * builds the input, configures and runs a stroker, and hands back a result that outlives both.
 * Tables cover closing, joins, refused widths and 16-bit clamping. The final test renders the
 * stroked shape through FreeType and checks its area between an inner and an outer bound, which
 * does not depend on the exact nodes.
 */
#include "geometry/contour_stroker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "support/outline_fixtures.h"
#include "support/outline_raster.h"

namespace {

using fixtures::BuildOutline;
using fixtures::Describe;

// Cases that give no settings or only the leading ones rely on these defaults: {kNaN, 20} still
// strokes closed with round joins.
struct Settings {
  double wx = 20.0, wy = 20.0;
  int32_t style = CONTOUR_STROKER::kRound;
  int32_t closed = 1;
};

// Strokes master 0 of the outline given as text; the caller owns the result.
std::unique_ptr<CONTOUR> Stroke(const std::string& outline, const Settings& s, int* ran = nullptr,
                                int32_t masters = 1) {
  CONTOUR input(masters);
  BuildOutline(input, outline);
  CONTOUR_STROKER stroker;
  stroker.Init(input);
  stroker.widthX = s.wx;
  stroker.widthY = s.wy;
  stroker.style = s.style;
  stroker.closed = s.closed;
  const int r = stroker.Run();
  if (ran) *ran = r;
  // The result is read after Free() and after the input is gone, so it must depend on neither. A
  // refused run must also leave a contour here, because the tests describe the result even when
  // Run() returns 0.
  std::unique_ptr<CONTOUR> result(stroker.result);
  stroker.Free();
  return result;
}

// The same corners in opposite directions. Offsets go to the right of travel for positive widths,
// so the first square grows and the second shrinks inwards.
constexpr const char* kSquareCounterClockwise = "M 0,0; L 200,0; L 200,200; L 0,200";
constexpr const char* kSquareClockwise = "M 0,0; L 0,200; L 200,200; L 200,0";

TEST(ContourStrokerTest, OutlinesStrokeAsExpected) {
  struct Case {
    const char* name;
    const char* outline;
    Settings settings;
    const char* expected;
  };
  // In the first case the bottom side moves to y = -20 and the right side to x = 220, and a curve
  // from 200,-20 to 220,0 joins them. A closed result starts at the end of the last offset side,
  // here -20,0, so that the first join can follow it. With closed 0 it starts at 0,-20 and the
  // side back to the start is left out. In the case closed by a curve, that curve is split at its
  // middle, 100,82.5, which moves up by 20 and is stored as 100,102.
  const Case cases[] = {
      {"counter-clockwise square grows by the width with quarter-round corners of handle 11",
       kSquareCounterClockwise, {},
       "move -20,0 | curve 0,-20 (-20,-11 -11,-20) | line 200,-20 | curve 220,0 (211,-20 220,-11) | "
       "line 220,200 | curve 200,220 (220,211 211,220) | line 0,220 | curve -20,200 (-11,220 -20,211)"},
      {"clockwise square: inner corners leave crossing sides joined by lines", kSquareClockwise, {},
       "move 0,20 | line 20,0 | line 20,200 | line 0,180 | line 200,180 | line 180,200 | line 180,0 | "
       "line 200,20"},
      {"square with horizontal width only grows sideways", kSquareCounterClockwise,
       {20.0, 0.0, CONTOUR_STROKER::kMitreOrSquare, 1},
       "move -20,0 | line 220,0 | line 220,200 | line -20,200"},
      {"open contour: no join between the first and last sides", kSquareCounterClockwise,
       {20.0, 20.0, CONTOUR_STROKER::kRound, 0},
       "move 0,-20 | line 200,-20 | curve 220,0 (211,-20 220,-11) | line 220,200 | "
       "curve 200,220 (220,211 211,220) | line 0,220"},
      {"contour closed by a curve gets no join at its start", "M 0,0; L 200,0; C 0,0 200,110 0,110", {},
       "move 0,-20 | line 200,-20 | curve 220,0 (211,-20 220,-11) | curve 100,102 (220,68 160,102) | "
       "curve -20,0 (40,102 -20,68)"},
      {"lone point contributes nothing", "M 5,5", {}, ""},
      {"empty outline gives an empty result", "", {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto result = Stroke(c.outline, c.settings);
    EXPECT_EQ(Describe(*result), c.expected);
  }
}

// A horizontal line then a line turning left by the given angle, stroked
// open: the join shows in the nodes between the two offset sides.
TEST(ContourStrokerTest, JoinsFollowTurnAndStyle) {
  struct Case {
    const char* name;
    int turn;  // degrees, to the left
    Settings settings;
    const char* expected;  // the node kinds and the first offset side's end
  };
  // These rows bracket where the join changes: style 1 stops mitring between 30 and 60 degrees,
  // style 2 between 60 and 120, style 3 between 120 and 160. The ends agree with offsets rounded
  // to whole units before the sides are intersected. At 120 degrees the second side shifts by
  // 17,10, and its line meets y = -20 about 17.3 further on, giving 1034. Squared ends match 1000
  // + 20 * sin(turn): 1017 at 120 degrees, 1007 at 160.
  const Case cases[] = {
      {"30 degrees is mitred with round style", 30, {20, 20, 1, 0}, "move line line | 1005,-20"},
      {"30 degrees is mitred with square style", 30, {20, 20, 2, 0}, "move line line | 1005,-20"},
      {"10 degrees is mitred", 10, {20, 20, 1, 0}, "move line line | 1003,-20"},
      {"60 degrees is rounded with style 1", 60, {20, 20, 1, 0}, "move line curve line | 1000,-20"},
      {"60 degrees is mitred with style 2", 60, {20, 20, 2, 0}, "move line line | 1011,-20"},
      {"60 degrees is mitred with style 3", 60, {20, 20, 3, 0}, "move line line | 1011,-20"},
      {"120 degrees is rounded with style 1", 120, {20, 20, 1, 0}, "move line curve line | 1000,-20"},
      {"120 degrees is squared with style 2", 120, {20, 20, 2, 0}, "move line line line | 1017,-20"},
      {"120 degrees is mitred with style 3", 120, {20, 20, 3, 0}, "move line line | 1034,-20"},
      {"160 degrees is squared with style 2", 160, {20, 20, 2, 0}, "move line line line | 1007,-20"},
      {"160 degrees is squared with style 3", 160, {20, 20, 3, 0}, "move line line line | 1007,-20"},
      {"negative widths offset to the left and force style 3", 120, {-20, -20, 1, 0},
       "move line line | 966,20"},
      {"negative widths square at 160 degrees, extending backwards", 160, {-20, -20, 1, 0},
       "move line line line | 993,20"},
      {"negative horizontal width alone forces style 3", 120, {-20, 20, 1, 0}, "move line line | 1000,-20"},
      {"a right turn is an inner corner joined by a line", -60, {20, 20, 1, 0}, "move line line line | 1000,-20"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const double a = c.turn * M_PI / 180.0;
    // The second line is 1000 units long so that rounding its end to whole units hardly alters the
    // angle; a turn of 60 gives 1500,866.
    const std::string outline = "M 0,0; L 1000,0; L " + std::to_string(int(std::lround(1000 + 1000 * std::cos(a)))) +
                                "," + std::to_string(int(std::lround(1000 * std::sin(a))));
    const auto result = Stroke(outline, c.settings);
    std::string kinds;
    for (int32_t i = 0; i < result->NodeCount(); ++i)
      kinds += std::string(i ? " " : "") + fixtures::KindName(result->GetNode(i)->Kind());
    ASSERT_GE(result->NodeCount(), 2) << Describe(*result);
    // Point 0 of a node is its end point, read here on master 0 of 1.
    const SPOINT end = result->GetNode(1)->Point(0, 0, 1);
    EXPECT_EQ(kinds + " | " + std::to_string(end.x) + "," + std::to_string(end.y), c.expected) << Describe(*result);
  }
}

TEST(ContourStrokerTest, CircleOffsetStaysCurvedAndGrowsByTheWidth) {
  const auto result = Stroke(
      "M 100,0; C 0,100 100,55 55,100; C -100,0 -55,100 -100,55; C 0,-100 -100,-55 -55,-100; "
      "C 100,0 55,-100 100,-55",
      {});
  SRECT box;
  result->GetBoundingBox(&box, 0);
  EXPECT_EQ(box.xMin, -120);
  EXPECT_EQ(box.yMin, -120);
  EXPECT_EQ(box.xMax, 120);
  EXPECT_EQ(box.yMax, 120);
  // Node 0 is the move. A line among the others would mean a straight piece had been put between
  // quarters that meet smoothly.
  for (int32_t i = 1; i < result->NodeCount(); ++i)
    EXPECT_EQ(result->GetNode(i)->Kind(), nCURVE) << Describe(*result);
}

TEST(ContourStrokerTest, ResultHasTheInputsMasters) {
  const auto result = Stroke(kSquareCounterClockwise, {}, nullptr, 3);
  EXPECT_EQ(result->Masters(), 3);
  EXPECT_EQ(Describe(*result, 2), Describe(*result, 0));
}

TEST(ContourStrokerTest, WidthsThatCannotBecomeCoordinatesAreRefusedOrHeld) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    const char* outline;
    Settings settings;
    int ran;
    const char* expected;
  };
  // In the last case the side at x = 32000 would move to 34000, which would wrap to -31536 in 16
  // bits, and is held at 32767. The side at y = 100 still moves to 2100, so one coordinate is
  // clamped without disturbing the other.
  const Case cases[] = {
      {"NaN horizontal width is refused", kSquareCounterClockwise, {kNaN, 20}, 0, ""},
      {"NaN vertical width is refused", kSquareCounterClockwise, {20, kNaN}, 0, ""},
      {"infinite width is refused", kSquareCounterClockwise, {kInf, 20}, 0, ""},
      {"negative infinite width is refused", kSquareCounterClockwise, {20, -kInf}, 0, ""},
      {"huge widths clamp at the 16-bit range instead of wrapping", kSquareCounterClockwise,
       {1e300, 1e300, CONTOUR_STROKER::kMitreOrSquare}, 1,
       "move -32768,-32768 | line 32767,-32768 | line 32767,32767 | line -32768,32767"},
      {"offsets past the 16-bit range clamp instead of wrapping", "M 32000,0; L 32000,100; L 31900,100",
       {2000, 2000, CONTOUR_STROKER::kMitreOrSquare}, 1,
       "move 31586,-2414 | line 32767,-1414 | line 32767,2100 | line 30486,2100 | line 29486,-314"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts at a value that matches neither expected outcome.
    int ran = -1;
    const auto result = Stroke(c.outline, c.settings, &ran);
    EXPECT_EQ(ran, c.ran);
    EXPECT_EQ(Describe(*result), c.expected);
  }
}

// The counter-clockwise square stroked with rounded corners, filled by
// FreeType: it covers the square and the bands of the width along its sides,
// and stays inside the square grown by the width.
TEST(ContourStrokerTest, StrokedSquareCoversSideBandsWithinGrownSquare) {
  const auto stroked = Stroke(kSquareCounterClockwise, {});
  CONTOUR bands, grown;
  // Two overlapping rectangles in the same direction, so the overlap stays filled under the
  // nonzero rule. Their union is 48000 + 48000 - 40000 = 56000 square units.
  BuildOutline(bands, "M -20,0; L 220,0; L 220,200; L -20,200; M 0,-20; L 200,-20; L 200,220; L 0,220");
  BuildOutline(grown, "M -20,-20; L 220,-20; L 220,220; L -20,220");
  FT_Library library;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  // One frame, taken from the largest shape, serves all three renderings so that their pixels line
  // up.
  const auto frame = fixtures::RasterFrame::Around(grown, 0);
  const fixtures::MonoRaster strokedPixels = fixtures::RenderOutline(library, *stroked, frame);
  const fixtures::MonoRaster bandPixels = fixtures::RenderOutline(library, bands, frame);
  const fixtures::MonoRaster grownPixels = fixtures::RenderOutline(library, grown, frame);
  // Released before the checks, since a failing ASSERT returns from the test at once.
  FT_Done_FreeType(library);
  ASSERT_GT(bandPixels.Count(), 240 * 200);
  EXPECT_EQ(fixtures::PixelsBeyondEdgeOf(bandPixels, strokedPixels), 0) << Describe(*stroked);
  EXPECT_EQ(fixtures::PixelsBeyondEdgeOf(strokedPixels, grownPixels), 0) << Describe(*stroked);
  // The rounded corners leave the grown square's corners uncovered.
  EXPECT_LT(strokedPixels.Count(), grownPixels.Count() - 200);
  // Four quarter discs of radius 20 add about 1257 to the bands' 56000, giving some 57257. That
  // lies between 57000 and the 57400 allowed by the grown square's 57600 less 200, so square or
  // missing corners would both fail.
  EXPECT_GT(strokedPixels.Count(), bandPixels.Count() + 1000);
}

}  // namespace
