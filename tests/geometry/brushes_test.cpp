/*
 * Checks how the flat and round brushes turn a stroke of points into a closed outline. Points go
 * in through Start and AddPoint, and BuildOutline then sends path calls to a sink, which is either
 * a recorder whose calls are compared as text or a contour that is rasterised. Short strokes are
 * compared call by call, while flat strokes that turn back are also checked by counting contours.
 * The long stroke is too big for an exact trace, so its filled pixels are compared with the stroke
 * itself.
 */
#include "geometry/brushes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "model/contour.h"
#include "model/simple_iterator.h"
#include "support/outline_fixtures.h"
#include "support/outline_raster.h"

namespace {

using fixtures::PathRecorder;

// The value sets the half-width at the point: with the flat nib 1,0 a value of 10 puts the two
// sides at x - 10 and x + 10.
struct StrokePoint {
  int x, y, value;
};

// The first point has to go through Start, which drops whatever an earlier stroke left behind; the
// rest are appended in order.
template <class BRUSH>
void Feed(BRUSH& brush, const std::vector<StrokePoint>& stroke) {
  for (size_t i = 0; i < stroke.size(); ++i) {
    const IPOINT p{stroke[i].x, stroke[i].y};
    if (i == 0)
      brush.Start(p, stroke[i].value);
    else
      brush.AddPoint(p, stroke[i].value);
  }
}

// Puts a line break between calls but none at the end, so no calls at all give an empty text.
std::string Joined(const std::vector<std::string>& calls) {
  std::string out;
  for (const std::string& c : calls)
    out += (out.empty() ? "" : "\n") + c;
  return out;
}

// Feeds the stroke and checks BuildOutline's result and its calls.
template <class BRUSH>
void ExpectOutline(BRUSH& brush, const std::vector<StrokePoint>& stroke, int result, const char* trace) {
  Feed(brush, stroke);
  PathRecorder out;
  EXPECT_EQ(brush.BuildOutline(out), result);
  EXPECT_EQ(Joined(out.calls), trace);
}

// A sample holds the length travelled so far in x and the point's value in y. Lengths are added up
// from rounded steps, which is why the last sample stands at 10 + 1 = 11.
TEST(BrushTest, StartAndAddPointKeepRunningLengthsAndValues) {
  FLAT_BRUSH brush;
  Feed(brush, {{0, 0, 7}, {3, 4, 8}, {3, 4, 9}, {6, 8, 10}, {7, 9, 11}});
  std::string samples;
  for (const IPOINT& s : brush.samples)
    samples += std::to_string(s.x) + ":" + std::to_string(s.y) + " ";
  EXPECT_EQ(brush.points.Count(), 5);
  // Steps of 5, 0 (a repeated point is kept), 5 and round(1.414) = 1.
  EXPECT_EQ(samples, "0:7 5:8 5:9 10:10 11:11 ");
  // Starting again leaves only the new point and its sample, so one brush object can draw several
  // strokes.
  brush.Start(IPOINT{1, 1}, 3);
  EXPECT_EQ(brush.points.Count(), 1);
  EXPECT_EQ(brush.samples.Count(), 1);
}

TEST(BrushTest, FlatBrushTraces) {
  struct Case {
    const char* name;
    // Scaled by the point's value to give the offset of one side; the other side takes the
    // opposite offset. The nib 0.6,0.8 with value 20 at 100,0 gives 12,16, hence the corners
    // 112,16 and 88,-16.
    DPOINT nib;
    std::vector<StrokePoint> stroke;
    int result;
    const char* trace;
  };
  // Comparisons with a NaN are false, so a plain less-than or greater-than test on the nib would
  // not notice it.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // In the row beyond 16 bits, x 40000 is held at 32767 before the nib is applied, so the sides
  // lie at 32777 and 32757 and the stroke keeps its full width of 20.
  const Case cases[] = {
      {"two points make one quadrilateral", {1, 0}, {{0, 0, 10}, {0, 100, 10}}, 1,
       "MoveTo -10,0\nLineTo -10,100\nLineTo 10,100\nLineTo 10,0\nClosePath"},
      {"each end takes its own value", {0.6, 0.8}, {{0, 0, 10}, {100, 0, 20}}, 1,
       "MoveTo -6,-8\nLineTo 88,-16\nLineTo 112,16\nLineTo 6,8\nClosePath"},
      {"run points beyond 16 bits are held at the edge, not wrapped", {1, 0},
       {{40000, 0, 10}, {40000, 50, 10}, {40000, 100, 10}}, 1,
       "MoveTo 32777,0\nCurveTo 32777,0 32777,33 32777,67 32777,100\nLineTo 32757,100\n"
       "CurveTo 32757,100 32757,67 32757,33 32757,0\nClosePath"},
      {"a single point draws nothing", {1, 0}, {{0, 0, 10}}, 0, ""},
      {"a nib that is not a number draws nothing", {nan, 0}, {{0, 0, 10}, {0, 100, 10}}, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FLAT_BRUSH brush;
    brush.nib = c.nib;
    ExpectOutline(brush, c.stroke, c.result, c.trace);
  }
}

// Only the number of contours matters here. The stroke is cut where it changes the side of the nib
// it moves towards, while a step of length zero or one along the nib changes no side.
TEST(BrushTest, FlatStrokesAreCutWhereTheyCrossTheNib) {
  struct Case {
    const char* name;
    std::vector<StrokePoint> stroke;
    int contours;
  };
  const Case cases[] = {
      {"up and back down gives two runs", {{0, 0, 10}, {0, 50, 10}, {0, 100, 10}, {0, 50, 10}, {0, 0, 10}}, 2},
      {"repeated points start no new run", {{0, 0, 10}, {0, 50, 10}, {0, 50, 10}, {0, 100, 10}, {0, 100, 10}}, 1},
      {"parallel to the nib throughout is one run", {{0, 0, 10}, {50, 0, 10}, {100, 0, 10}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FLAT_BRUSH brush;
    brush.nib = DPOINT{1, 0};
    Feed(brush, c.stroke);
    PathRecorder out;
    EXPECT_EQ(brush.BuildOutline(out), 1);
    int moves = 0, closes = 0;
    for (const std::string& call : out.calls) {
      // rfind with position 0 matches only at the start of the call, which ignores the coordinates
      // that follow; ClosePath has none and is compared whole.
      moves += call.rfind("MoveTo", 0) == 0;
      closes += call == "ClosePath";
    }
    EXPECT_EQ(moves, c.contours) << Joined(out.calls);
    EXPECT_EQ(closes, c.contours);
  }
}

// Up and back down with a horizontal nib: each run is fitted, swept with the
// nib flipped to its side, and turns counter-clockwise; the runs share the
// turning point's nib.
TEST(BrushTest, FlatRunsShareTheTurningPoint) {
  FLAT_BRUSH brush;
  brush.nib = DPOINT{1, 0};
  Feed(brush, {{0, 0, 10}, {0, 50, 10}, {0, 100, 10}, {0, 50, 10}, {0, 0, 10}});
  PathRecorder out;
  // Asserted rather than expected, as the trace below means nothing without an outline.
  ASSERT_EQ(brush.BuildOutline(out), 1);
  EXPECT_EQ(Joined(out.calls),
            "MoveTo 10,0\nCurveTo 10,0 10,33 10,67 10,100\nLineTo -10,100\nCurveTo -10,100 -10,67 -10,33 -10,0\n"
            "ClosePath\n"
            "MoveTo -10,100\nCurveTo -10,100 -10,67 -10,33 -10,0\nLineTo 10,0\nCurveTo 10,0 10,33 10,67 10,100\n"
            "ClosePath");
}

TEST(BrushTest, RoundBrushTraces) {
  struct Case {
    const char* name;
    // Bit flags for the ends: 2 caps the last point, 3 caps both ends and 0 leaves them square. A
    // single point is drawn only with 3, as two half-round curves.
    int32_t caps;
    std::vector<StrokePoint> stroke;
    int result;
    const char* trace;
  };
  // The first row has values 10 and 11, yet both ends are drawn 10 units to each side, so this
  // two-point stroke has one width throughout, unlike the flat brush, where each end keeps its
  // own.
  const Case cases[] = {
      {"two points with both caps", 3, {{0, 0, 10}, {100, 0, 11}}, 1,
       "MoveTo 0,-10\nLineTo 100,-10\nCurveTo 100,-10 114,-10 114,10 100,10\nLineTo 0,10\n"
       "CurveTo 0,10 -14,10 -14,-10 0,-10\nClosePath"},
      {"two points without caps make a rectangle", 0, {{0, 0, 10}, {100, 0, 10}}, 1,
       "MoveTo 0,-10\nLineTo 100,-10\nLineTo 100,10\nLineTo 0,10\nClosePath"},
      {"two points with the end cap only", 2, {{0, 0, 10}, {0, 100, 10}}, 1,
       "MoveTo 10,0\nLineTo 10,100\nCurveTo 10,100 10,114 -10,114 -10,100\nLineTo -10,0\nClosePath"},
      {"a dot needs both caps", 3, {{50, 50, 10}}, 1,
       "MoveTo 60,50\nCurveTo 60,50 60,64 40,64 40,50\nCurveTo 40,50 40,36 60,36 60,50\nClosePath"},
      {"one cap draws no dot", 1, {{50, 50, 10}}, 0, ""},
      {"the other cap draws no dot", 2, {{50, 50, 10}}, 0, ""},
      {"three points along a line are fitted, then capped", 3, {{0, 0, 10}, {50, 0, 10}, {100, 0, 10}}, 1,
       "MoveTo 0,-10\nCurveTo 0,-10 33,-10 67,-10 100,-10\nCurveTo 100,-10 114,-10 114,10 100,10\n"
       "CurveTo 100,10 67,10 33,10 0,10\nCurveTo 0,10 -14,10 -14,-10 0,-10\nClosePath"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ROUND_BRUSH brush;
    brush.caps = c.caps;
    ExpectOutline(brush, c.stroke, c.result, c.trace);
  }
}

// A long freehand stroke grows the point list past its first room and still
// makes one closed outline around the stroke: FreeType fills it on the
// stroke, and nowhere farther from it than the half-width plus the fitting
// tolerances.
TEST(BrushTest, LongRoundStrokeMakesOneOutlineAroundIt) {
  ROUND_BRUSH brush;
  std::vector<StrokePoint> stroke;
  // Traces nearly one full sine wave. Integer division gives neighbouring points the same x in
  // pairs, so some points repeat exactly and the brush has to cope with steps of length zero.
  for (int i = 0; i < 2500; ++i)
    stroke.push_back({i / 2, int(std::lround(200 * std::sin(i / 400.0))), 12});
  Feed(brush, stroke);
  CONTOUR outline(1);
  // Begin and End must enclose the drawing, and the contour is read only after End.
  SIMPLE_ITERATOR sink(&outline);
  sink.Begin();
  ASSERT_EQ(brush.BuildOutline(sink), 1);
  sink.End();
  // Each contour opens with a move node, so one move means one contour.
  int moves = 0;
  for (int32_t i = 0; i < outline.NodeCount(); ++i)
    moves += outline.GetNode(i)->Kind() == nMOVE;
  EXPECT_EQ(moves, 1);

  FT_Library library;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  const auto frame = fixtures::RasterFrame::Around(outline, 1);
  const fixtures::MonoRaster pixels = fixtures::RenderOutline(library, outline, frame);
  FT_Done_FreeType(library);
  // The number of font units one pixel spans along each axis.
  const double unit = 1 << frame.shift;
  // Font y runs upwards while pixel rows are counted from the top, so the row is mirrored within
  // the frame's height.
  auto pixelOf = [&](int x, int y) {
    return std::pair<int, int>{int((x - frame.x0) / unit), frame.height - 1 - int((y - frame.y0) / unit)};
  };
  int64_t uncovered = 0;
  for (const StrokePoint& p : stroke) {
    const auto [px, py] = pixelOf(p.x, p.y);
    uncovered += !pixels.NearSet(px, py);
  }
  EXPECT_EQ(uncovered, 0);
  // 12 is the stroke's half-width, 10 and 8 allow for the fitting, and two pixels allow for
  // rasterising.
  const double reach = 12 + 10 + 8 + 2 * unit;
  int64_t astray = 0;
  for (int py = 0; py < pixels.height; ++py)
    for (int px = 0; px < pixels.width; ++px) {
      if (!pixels.At(px, py)) continue;
      // The reverse of pixelOf, taken at the pixel's centre, hence the halves.
      const double x = frame.x0 + (px + 0.5) * unit, y = frame.y0 + (pixels.height - py - 0.5) * unit;
      double nearest = 1e9;
      // Trying every fourth point saves time and cannot hide a stray pixel: leaving points out can
      // only make the nearest distance larger.
      for (size_t i = 0; i < stroke.size(); i += 4)
        nearest = std::min(nearest, std::hypot(x - stroke[i].x, y - stroke[i].y));
      astray += nearest > reach;
    }
  EXPECT_EQ(astray, 0);
}

}  // namespace
