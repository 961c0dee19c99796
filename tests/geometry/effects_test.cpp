/*
 * Checks glyph outline decoration at three levels: the calls a swept contour emits, the outlines
 * the effects leave behind, and the pixels those outlines produce. Iterator tests run a contour
 * through EFFECT_3D_ITERATOR into a recorder, then compare the recorded text and the signed area
 * of each band. Effect tests build small glyphs with known coordinates, decorate one master and
 * compare contour boxes and directions by index, so the order of the resulting contours matters.
 * The table from Effects() puts the shadow, college and 3D effects through the same rules, with
 * FailingMerge counting unions in two globals that must be reset before a run. The last tests
 * render decorated letters with FreeType and sample points that should be black or white.
 */
#include "geometry/effects.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "geometry/overlap.h"
#include "geometry/overlap_codes.h"
#include "model/contour.h"
#include "model/glyph.h"
#include "model/hints.h"
#include "model/simple_iterator.h"
#include "support/glyph_fixtures.h"
#include "support/outline_fixtures.h"
#include "support/outline_raster.h"

namespace {

using fixtures::AddLink;
using fixtures::AddNode;
using fixtures::BuildOutline;
using fixtures::Describe;
using fixtures::LinksOf;
using fixtures::PathRecorder;

// ---------------------------------------------------------------------------
// The band iterator

std::vector<std::string> Sweep(const std::string& outline, IPOINT vector) {
  CONTOUR c(1);
  BuildOutline(c, outline);
  PathRecorder recorder;
  // The sweep forwards its calls through a pointer to the recorder, so the recorder is declared
  // first and outlives it.
  EFFECT_3D_ITERATOR sweep(&recorder, vector);
  c.Iterate(sweep, 0, 0);
  return recorder.calls;
}

// Parses "x,y" out of a recorded call's argument list.
std::vector<IPOINT> PointsOf(const std::string& call) {
  std::vector<IPOINT> out;
  size_t at = call.find(' ');
  while (at != std::string::npos) {
    const size_t end = call.find(' ', at + 1);
    // After the last item end is npos, which as a substr length takes the rest of the string; at
    // then becomes npos and ends the loop. Items without a comma, such as last=1, add no point,
    // and a call without a space, such as ClosePath, gives an empty list.
    const std::string item = call.substr(at + 1, end == std::string::npos ? end : end - at - 1);
    const size_t comma = item.find(',');
    if (comma != std::string::npos)
      out.push_back(IPOINT{std::stoi(item.substr(0, comma)), std::stoi(item.substr(comma + 1))});
    at = end;
  }
  return out;
}

// Twice the signed area of each recorded band, taken over the corners and
// control points the band's calls visit (the control polygon).
std::vector<double> BandAreas(const std::vector<std::string>& calls) {
  std::vector<double> areas;
  std::vector<IPOINT> polygon;
  for (const std::string& call : calls) {
    if (call.rfind("MoveTo", 0) == 0) {
      // A new band starts from scratch here, so points of the previous band can't leak into this
      // sum.
      polygon = PointsOf(call);
    } else if (call.rfind("LineTo", 0) == 0) {
      for (const IPOINT& p : PointsOf(call))
        polygon.push_back(p);
    } else if (call.rfind("CurveTo", 0) == 0) {
      const auto p = PointsOf(call);
      // A recorded CurveTo repeats the current point as its first argument. That point is already
      // in the polygon, so only the two controls and the end are added.
      polygon.insert(polygon.end(), p.begin() + 1, p.end());
    } else if (call == "ClosePath") {
      double sum = 0;
      // Shoelace sum, with the modulo joining the last point to the first. For the band 0,0 100,0
      // 200,100 100,100 the terms are 0 + 10000 + 10000 + 0 = 20000, twice the area of 10000.
      // Working in double keeps products of large coordinates from overflowing an int.
      for (size_t i = 0; i < polygon.size(); ++i) {
        const IPOINT& a = polygon[i];
        const IPOINT& b = polygon[(i + 1) % polygon.size()];
        sum += double(a.x) * b.y - double(b.x) * a.y;
      }
      areas.push_back(sum);
    }
  }
  return areas;
}

// The sign of segment cross vector decides a band's direction. In the square, (100,0) x (100,100)
// = 10000, so the bottom band runs along its segment. The right side gives (0,100) x (100,100) =
// -10000, so its band starts at the segment's end, 100,100, and runs backwards. A zero product
// keeps the segment's own direction.
TEST(Extrude3DIterator, LineBandsFollowTheSignOfTheirArea) {
  struct Case {
    const char* name;
    const char* outline;
    IPOINT vector;
    std::vector<std::string> calls;
  };
  const std::vector<Case> cases = {
      {"square: four bands, each turned to a non-negative area",
       "M 0,0; L 100,0; L 100,100; L 0,100",
       {100, 100},
       {"MoveTo 0,0",     "LineTo 100,0",   "LineTo 200,100", "LineTo 100,100", "ClosePath",  //
        "MoveTo 100,100", "LineTo 100,0",   "LineTo 200,100", "LineTo 200,200", "ClosePath",  //
        "MoveTo 0,100",   "LineTo 100,100", "LineTo 200,200", "LineTo 100,200", "ClosePath",  //
        "MoveTo 0,100",   "LineTo 0,0",     "LineTo 100,100", "LineTo 100,200", "ClosePath"}},
      {"zero vector: bands of zero area in the segment's direction",
       "M 0,0; L 100,0; L 100,100",
       {0, 0},
       {"MoveTo 0,0", "LineTo 100,0", "LineTo 100,0", "LineTo 0,0", "ClosePath",          //
        "MoveTo 100,0", "LineTo 100,100", "LineTo 100,100", "LineTo 100,0", "ClosePath",  //
        "MoveTo 100,100", "LineTo 0,0", "LineTo 0,0", "LineTo 100,100", "ClosePath"}},
      {"open contour: the closing segment gets its band",
       "M 0,0; L 100,0; L 100,100",
       {0, -50},
       {"MoveTo 100,0", "LineTo 0,0", "LineTo 0,-50", "LineTo 100,-50", "ClosePath",       //
        "MoveTo 100,0", "LineTo 100,100", "LineTo 100,50", "LineTo 100,-50", "ClosePath",  //
        "MoveTo 100,100", "LineTo 0,0", "LineTo 0,-50", "LineTo 100,50", "ClosePath"}},
      {"a contour closed on its start gets no extra band",
       "M 0,0; L 100,0; L 0,0",
       {0, 10},
       {"MoveTo 0,0", "LineTo 100,0", "LineTo 100,10", "LineTo 0,10", "ClosePath",  //
        "MoveTo 0,0", "LineTo 100,0", "LineTo 100,10", "LineTo 0,10", "ClosePath"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto calls = Sweep(c.outline, c.vector);
    std::vector<std::string> expected = c.calls;
    // Iterating the contour brackets the bands with one Begin and one End, which the table leaves
    // out because they are the same for each case.
    expected.insert(expected.begin(), "Begin");
    expected.push_back("End");
    EXPECT_EQ(calls, expected);
    for (double area : BandAreas(calls))
      EXPECT_GE(area, 0);
  }
}

// A cut is needed where the curve's tangent is parallel to the vector, strictly inside the curve.
// In these outlines C lists the end point first, then the two controls. The S curve has y values
// 0, 300, -200, 100, whose slope is proportional to 300 - 1600t + 1600t², zero at t = 0.25 and t =
// 0.75: two cuts, three bands. The arch swept upwards has a vertical tangent only at its two ends,
// so it stays whole.
TEST(Extrude3DIterator, CubicsAreCutWhereTheirTangentMeetsTheVector) {
  struct Case {
    const char* name;
    const char* outline;
    IPOINT vector;
    int curveBands;
  };
  const std::vector<Case> cases = {
      // The arch (0,0) (0,100) (100,100) (100,0) is horizontal at its top: a
      // band swept sideways would fold over there.
      {"arch swept sideways is cut at its top", "M 0,0; C 100,0 0,100 100,100", {100, 0}, 2},
      {"arch swept upwards turns nowhere along the vector",
       "M 0,0; C 100,0 0,100 100,100",
       {0, 100},
       1},
      {"S curve swept sideways is cut at both turns",
       "M 0,0; C 300,100 100,300 200,-200",
       {100, 0},
       3},
      {"straight cubic across the vector", "M 0,0; C 0,60 0,20 0,40", {100, 0}, 1},
      {"straight cubic along the vector", "M 0,0; C 60,0 20,0 40,0", {100, 0}, 1},
      {"zero vector", "M 0,0; C 100,0 0,100 100,100", {0, 0}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto calls = Sweep(c.outline, c.vector);
    int curves = 0;
    for (const auto& call : calls)
      curves += call.rfind("CurveTo", 0) == 0;
    // Two curve calls per band: the piece and its moved copy.
    EXPECT_EQ(curves, 2 * c.curveBands);
    for (double area : BandAreas(calls))
      EXPECT_GE(area, 0);
  }
}

TEST(Extrude3DIterator, CubicBandTraceMovesTheCopyByTheVector) {
  // The band goes along the curve, jumps by the vector from 100,0 to 100,100, and returns along
  // the moved copy with its control points in reverse order. Each copied point is the original
  // plus (0,100), for example 0,100 becomes 0,200.
  const auto calls = Sweep("M 0,0; C 100,0 0,100 100,100", {0, 100});
  const std::vector<std::string> expected = {"Begin",
                                             "MoveTo 0,0",
                                             "CurveTo 0,0 0,100 100,100 100,0",
                                             "LineTo 100,100",
                                             "CurveTo 100,100 100,200 0,200 0,100",
                                             "ClosePath",  //
                                             "MoveTo 0,0",
                                             "LineTo 100,0",
                                             "LineTo 100,100",
                                             "LineTo 0,100",
                                             "ClosePath",  //
                                             "End"};
  EXPECT_EQ(calls, expected);
}

TEST(Extrude3DIterator, SplitCubicBandsArePiecesOfTheCurveItself) {
  // The arch's tangent meets the vector (100, 0) at t = 0.5: each band is a
  // half of the curve as drawn (the first one reversed to keep its area
  // positive) and its copy moved by the vector, then the closing band.
  const auto calls = Sweep("M 0,0; C 100,0 0,100 100,100", {100, 0});
  const std::vector<std::string> expected = {"Begin",
                                             "MoveTo 50,75",
                                             "CurveTo 50,75 25,75 0,50 0,0",
                                             "LineTo 100,0",
                                             "CurveTo 100,0 100,50 125,75 150,75",
                                             "ClosePath",  //
                                             "MoveTo 50,75",
                                             "CurveTo 50,75 75,75 100,50 100,0",
                                             "LineTo 200,0",
                                             "CurveTo 200,0 200,50 175,75 150,75",
                                             "ClosePath",  //
                                             "MoveTo 100,0",
                                             "LineTo 0,0",
                                             "LineTo 100,0",
                                             "LineTo 200,0",
                                             "ClosePath",  //
                                             "End"};
  EXPECT_EQ(calls, expected);
}

TEST(Extrude3DIterator, QuadraticPiecesMoveByTheDoubledVector) {
  // Quadratic pieces travel in doubled coordinates, so the copy moves by 2v
  // there while the lines between them are in font units.
  PathRecorder recorder;
  EFFECT_3D_ITERATOR sweep(&recorder, IPOINT{0, 10});
  sweep.MoveTo(IPOINT{0, 0});
  // The piece ends at 200,0 in doubled coordinates, which is 100,0 in font units, so the
  // connecting line goes to 100,0 + 0,10 = 100,10. The copy's points are moved by 0,20 and run
  // backwards, starting at 200,20.
  sweep.QuadTo(SHORTSPLINE(IPOINT{0, 0}, IPOINT{100, 100}, IPOINT{200, 0}), 1);
  const std::vector<std::string> expected = {"MoveTo 0,0", "QuadTo 0,0 100,100 200,0 last=1",
                                             "LineTo 100,10", "QuadTo 200,20 100,120 0,20 last=1",
                                             "ClosePath"};
  EXPECT_EQ(recorder.calls, expected);
  // The sweep must rest on the end of the original piece, in font units, and not on the moved copy
  // drawn last; the next segment continues from there.
  EXPECT_EQ(sweep.current.x, 100);
  EXPECT_EQ(sweep.current.y, 0);
}

TEST(Extrude3DIterator, TwoSweepsRunSideBySide) {
  // The split state belongs to each call, so one sweep may feed another.
  PathRecorder recorder;
  // The inner sweep receives each band of the outer one as an outline of its own. It has to exist
  // first, because the outer sweep is given its address.
  EFFECT_3D_ITERATOR inner(&recorder, IPOINT{0, 50});
  EFFECT_3D_ITERATOR outer(&inner, IPOINT{100, 0});
  CONTOUR c(1);
  BuildOutline(c, "M 0,0; C 100,0 0,100 100,100");
  c.Iterate(outer, 0, 0);
  // Without this check an empty recording would pass, since the area loop below would have nothing
  // to test.
  EXPECT_FALSE(recorder.calls.empty());
  for (double area : BandAreas(recorder.calls))
    EXPECT_GE(area, 0);
}

// ---------------------------------------------------------------------------
// Effect outcomes

// A counterclockwise square (the direction the effects expect) on every master,
// master k scaled by (k + 1).
std::unique_ptr<GLYPH> Square(int masters, int size = 100) {
  auto g = std::make_unique<GLYPH>(masters);
  const int corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  // The lambda supplies one position per master for each corner. With size 100 the far corner is
  // 100,100 on master 0 and 200,200 on master 1. The products are narrowed to 16 bits, so size
  // times the number of masters must stay within 32767.
  for (int i = 0; i < 4; ++i)
    AddNode(*g, i == 0 ? nMOVE : nLINE, [&](int, int m) {
      return SPOINT(int16_t(corners[i][0] * size * (m + 1)),
                    int16_t(corners[i][1] * size * (m + 1)));
    });
  for (int m = 0; m < masters; ++m)
    g->SetWidth(m, 500);
  return g;
}

SRECT Box(const CONTOUR& c, int m = 0) {
  SRECT r;
  c.GetBoundingBox(&r, m);
  return r;
}

::testing::AssertionResult BoxIs(const SRECT& r, int x0, int y0, int x1, int y1,
                                 int tolerance = 0) {
  if (std::abs(r.xMin - x0) <= tolerance && std::abs(r.yMin - y0) <= tolerance &&
      std::abs(r.xMax - x1) <= tolerance && std::abs(r.yMax - y1) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "box (" << r.xMin << ", " << r.yMin << ") - (" << r.xMax << ", " << r.yMax
         << "), expected (" << x0 << ", " << y0 << ") - (" << x1 << ", " << y1 << ")";
}

// The contours of master 0: their first node index, with the signed area sign.
struct ContourInfo {
  SRECT box;
  bool clockwise;
};

std::vector<ContourInfo> Contours(const CONTOUR& c) {
  std::vector<ContourInfo> out;
  // ContourEnd gives the index of the contour's last node, inclusive, so the next contour starts
  // one past it and the node count below adds 1.
  for (int32_t i = 0; i < c.NodeCount(); i = c.ContourEnd(i) + 1) {
    // The contour is copied into an outline of its own so that the box covers it alone; direction
    // is asked of the original, where i still names its first node.
    CONTOUR one(c.Masters());
    one.AppendNodes(c, i, c.ContourEnd(i) - i + 1);
    out.push_back({Box(one), c.IsContourClockwise(i, 0) != 0});
  }
  return out;
}

TEST(ShadowEffect, LetterBecomesACounterInsideOffsetAndShiftedCopy) {
  struct Case {
    const char* name;
    int16_t sx, sy;
    int x0, y0, x1, y1;
  };
  // The shadow's default weight is 20, so the square 0..100 grows to -20..120. Moved by (50, -50),
  // that copy spans 30..170 across and -70..70 up, and the union of both is -20, -70, 170, 120.
  const std::vector<Case> cases = {
      {"vector (0, 0): the outline offset by the weight", 0, 0, -20, -20, 120, 120},
      {"vector (50, -50): the union with the moved copy", 50, -50, -20, -70, 170, 120},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto g = Square(1);
    EFFECT_SHADOW shadow;
    shadow.shadowX = c.sx;
    shadow.shadowY = c.sy;
    EXPECT_EQ(shadow.Apply(g.get(), nullptr, -1), 0);
    const auto contours = Contours(*g);
    ASSERT_EQ(contours.size(), 2u);
    EXPECT_TRUE(BoxIs(contours[0].box, 0, 0, 100, 100));
    EXPECT_TRUE(contours[0].clockwise) << "the letter becomes a counter";
    EXPECT_TRUE(BoxIs(contours[1].box, c.x0, c.y0, c.x1, c.y1));
    EXPECT_FALSE(contours[1].clockwise);
  }
}

TEST(ShadowEffect, ShiftedCopyIsTakenFromMasterM) {
  // Master 1 is the square of 200: the shadow copy moves on that master too.
  auto g = Square(2);
  EFFECT_SHADOW shadow;
  shadow.shadowX = 50;
  shadow.shadowY = -50;
  // Master 1 is the 200 square, grown to -20..220; its copy reaches 270 on the right and -70 at
  // the bottom. Both masters are expected to end up with this one box, because the result of the
  // chosen master is written to each.
  EXPECT_EQ(shadow.Apply(g.get(), nullptr, 1), 0);
  for (int m = 0; m < 2; ++m)
    EXPECT_TRUE(BoxIs(Box(*g, m), -20, -70, 270, 220)) << "master " << m;
}

TEST(ShadowEffect, FarVectorStopsAtTheEdgeOfThePlane) {
  // The copy is carried to the 16-bit edge and held there; it must not fold
  // round to the far side, which would make the union a band across the
  // whole plane.
  const struct {
    const char* name;
    int16_t sx, sy;
  } cases[] = {{"far right", 32767, 0}, {"far left", -32768, 0}, {"far down", 0, -32768}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto g = Square(1);
    EFFECT_SHADOW shadow;
    shadow.shadowX = c.sx;
    shadow.shadowY = c.sy;
    ASSERT_EQ(shadow.Apply(g.get(), nullptr, 0), 0);
    // Moving the grown right edge gives 120 + 32767 = 32887. Wrapped to 16 bits that would be
    // -32649, far left of the letter, which is what the xMin bound catches.
    const SRECT box = Box(*g, 0);
    // The offset square spans -20..120; the copy lies on its side of the
    // plane, towards the vector.
    if (c.sx > 0) EXPECT_GE(box.xMin, -20);
    if (c.sx < 0) EXPECT_LE(box.xMax, 120);
    if (c.sy < 0) EXPECT_LE(box.yMax, 120);
    EXPECT_GE(box.yMin, c.sy < 0 ? -32768 : -20);
  }
}

TEST(CollegeEffect, BlackLetterWhiteGapBlackBandShrunkIntoTheBox) {
  struct Case {
    const char* name;
    int32_t distance, weight;
    size_t contours;
  };
  const std::vector<Case> cases = {
      {"defaults", 20, 10, 3},
      {"distance 0: the band sits on the letter's edge", 0, 10, 3},
      {"wide band", 5, 40, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto g = Square(1);
    EFFECT_COLLEGE college;
    college.distance = c.distance;
    college.weight = c.weight;
    EXPECT_EQ(college.Apply(g.get(), nullptr, 0), 0);
    // The box starts at the origin, so it is kept (within rounding).
    EXPECT_TRUE(BoxIs(Box(*g), 0, 0, 100, 100, 1));
    const auto contours = Contours(*g);
    ASSERT_EQ(contours.size(), c.contours);
    // The outline grows by distance + weight on each side and is then scaled back to 100. With the
    // defaults the grown size is 160 and s = 0.625.
    const double s = 100.0 / (100.0 + 2.0 * (c.distance + c.weight));
    // After the shift by distance + weight the letter starts at 30 and ends at 130, which scale to
    // 19 and 81 once rounded.
    const int letter0 = int(std::lround((c.distance + c.weight) * s));
    const int letter1 = int(std::lround((100 + c.distance + c.weight) * s));
    EXPECT_TRUE(BoxIs(contours[0].box, letter0, letter0, letter1, letter1, 1));
    EXPECT_FALSE(contours[0].clockwise);
    // The gap's outer edge lies distance outside the letter, so it starts at weight. With the
    // defaults 10 and 150 scale to 6 and 94. At distance 0 these edges coincide with the letter's,
    // and three contours are still expected.
    const int gap0 = int(std::lround(c.weight * s));
    const int gap1 = int(std::lround((100 + 2 * c.distance + c.weight) * s));
    EXPECT_TRUE(BoxIs(contours[1].box, gap0, gap0, gap1, gap1, 1));
    EXPECT_TRUE(contours[1].clockwise) << "the gap is white";
    EXPECT_FALSE(contours[2].clockwise);
  }
}

TEST(CollegeEffect, EmptyGlyphKeepsItsSizeAndSharedPartsMoveOnce) {
  // No box: the factors stay 1.0, so only the shift by distance + weight
  // remains; the anchor every master shares moves once, not once per master.
  auto g = std::make_unique<GLYPH>(2);
  g->SetWidth(0, 500);
  g->SetWidth(1, 600);
  fixtures::AddAnchor(*g, "top", 50, 50);
  EFFECT_COLLEGE college;
  EXPECT_EQ(college.Apply(g.get(), nullptr, -1), 0);
  EXPECT_EQ(g->NodeCount(), 0);
  EXPECT_EQ(g->Width(0), 500);
  EXPECT_EQ(g->Width(1), 600);
  const OTANCHOR& a = g->otData->anchors.data()[0];
  // The default shift is 20 + 10 = 30, so 50 becomes 80. Moving the shared anchor once for each of
  // the two masters would give 110.
  EXPECT_EQ(a.x.value, 80);
  EXPECT_EQ(a.y.value, 80);
}

TEST(CollegeEffect, CurvedLetterKeepsTheBoxOfItsCurvesNotOfItsHandles) {
  // The dome's handles reach to 400 but its curve only to 300: the college
  // outline is shrunk back into the curve's box.
  GLYPH g(1);
  BuildOutline(g, "M 0,0; L 400,0; C 0,0 400,400 0,400");
  SRECT before;
  // The box is measured on the curve itself. Its height is y = 1200t(1 - t), which peaks at 300
  // for t = 0.5, although both handles sit at 400.
  g.GetBoundingRect(0, &before, nullptr, 0.0);
  EFFECT_COLLEGE college;
  ASSERT_EQ(college.Apply(&g, nullptr, 0), 0);
  SRECT after;
  g.GetBoundingRect(0, &after, nullptr, 0.0);
  EXPECT_NEAR(after.yMax, before.yMax, 1);
  EXPECT_NEAR(after.xMax, before.xMax, 1);
  EXPECT_NEAR(after.yMin, 0, 1);
}

TEST(Extrude3DEffect, BodyIsTheSweptLetterInsideItsBand) {
  // The band of 3 units is laid around the unswept outline, so the far end of
  // the body lies at the inner offset (weight - 3) moved by the vector.
  struct Case {
    const char* name;
    int32_t weight;
    int16_t vx, vy;
    int x0, y0, x1, y1;
  };
  // With weight 1 the inner offset is 1 - 3 = -2, so the letter shrinks to 2..98. Moved by -50 its
  // left edge reaches -48, while the band around the unmoved outline lies 3 outside it, at
  // -1..101. The defaults give a far edge of 100 + 17 + 100 = 217.
  const std::vector<Case> cases = {
      {"weight 3 sweeps the letter's own outline", 3, 100, 0, -3, -3, 200, 103},
      {"defaults", 20, 100, 100, -20, -20, 217, 217},
      {"zero vector: the letter inside its offset outline", 20, 0, 0, -20, -20, 120, 120},
      {"weight below 3 offsets the letter inward first", 1, -50, 0, -48, -1, 101, 101},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto g = Square(1);
    EFFECT_3D effect;
    effect.weight = c.weight;
    effect.extrudeX = c.vx;
    effect.extrudeY = c.vy;
    EXPECT_EQ(effect.Apply(g.get(), nullptr, -1), 0);
    const auto contours = Contours(*g);
    ASSERT_EQ(contours.size(), 2u);
    // The face keeps the original letter's box whatever the weight; weight and vector only change
    // the body around it.
    EXPECT_TRUE(BoxIs(contours[0].box, 0, 0, 100, 100));
    EXPECT_TRUE(contours[0].clockwise) << "the face is white";
    EXPECT_TRUE(BoxIs(contours[1].box, c.x0, c.y0, c.x1, c.y1, 1));
    EXPECT_FALSE(contours[1].clockwise);
  }
}

// Runs one of the three effects with default fields and the given union step.
using RunEffect = std::function<int(GLYPH*, int, EFFECT_MERGE)>;

struct EffectCase {
  const char* name;
  RunEffect run;
};

// The order shadow, college, 3D is relied on by the failure test, which looks up the number of
// unions by index. Shadow and 3D get a zero vector, so their result is the letter's box grown
// evenly by 20. Tests that don't exercise failure pass nullptr as the merge and still expect the
// complete decoration.
std::vector<EffectCase> Effects() {
  return {
      {"shadow",
       [](GLYPH* g, int m, EFFECT_MERGE merge) {
         EFFECT_SHADOW e;
         e.shadowX = 0;
         e.shadowY = 0;
         e.merge = merge;
         return e.Apply(g, nullptr, m);
       }},
      {"college",
       [](GLYPH* g, int m, EFFECT_MERGE merge) {
         EFFECT_COLLEGE e;
         e.merge = merge;
         return e.Apply(g, nullptr, m);
       }},
      {"3D",
       [](GLYPH* g, int m, EFFECT_MERGE merge) {
         EFFECT_3D e;
         e.extrudeX = 0;
         e.extrudeY = 0;
         e.merge = merge;
         return e.Apply(g, nullptr, m);
       }},
  };
}

TEST(OutlineEffects, EveryMasterHoldsTheDecoratedMasterM) {
  for (const EffectCase& effect : Effects()) {
    // Master -1 is accepted and gives the same result as master 0, hence the size of 100 for both.
    for (int master : {-1, 0, 1}) {
      SCOPED_TRACE(std::string(effect.name) + " on master " + std::to_string(master));
      auto g = Square(2);
      EXPECT_EQ(effect.run(g.get(), master, nullptr), 0);
      EXPECT_EQ(Describe(*g, 0), Describe(*g, 1));
      // Master 1 is twice master 0: the decoration follows the master chosen.
      const int size = master == 1 ? 200 : 100;
      const SRECT box = Box(*g, 1);
      if (std::string(effect.name) == "college") {
        EXPECT_TRUE(BoxIs(box, 0, 0, size, size, 1));
        const auto contours = Contours(*g);
        ASSERT_EQ(contours.size(), 3u);
        // The grown size is size + 2 * 30. For master 1, s = 200 / 260, so the letter runs from
        // 30s = 23 to 230s = 177. The lower corner is truncated instead of rounded, for example
        // 18.75 to 18 at size 100, which the tolerance of 1 absorbs.
        const double s = double(size) / (size + 60);
        EXPECT_TRUE(BoxIs(contours[0].box, int(30 * s), int(30 * s),
                          int(std::lround((size + 30) * s)), int(std::lround((size + 30) * s)), 1));
      } else {
        EXPECT_TRUE(BoxIs(box, -20, -20, size + 20, size + 20));
      }
    }
  }
}

TEST(OutlineEffects, MasterTheGlyphLacksOrNoGlyphChangesNothing) {
  for (const EffectCase& effect : Effects()) {
    SCOPED_TRACE(effect.name);
    auto g = Square(2);
    const std::string before = fixtures::DescribeAll(*g);
    // A two-master glyph has masters 0 and 1, so 2 is just past the end, and -2 is the first
    // negative value without the meaning -1 has. These calls return 0 like a successful run, so
    // the return code alone does not tell a caller that the glyph changed.
    EXPECT_EQ(effect.run(g.get(), 2, nullptr), 0);
    EXPECT_EQ(effect.run(g.get(), -2, nullptr), 0);
    EXPECT_EQ(fixtures::DescribeAll(*g), before);
    EXPECT_EQ(effect.run(nullptr, 0, nullptr), 0);
  }
}

// A union step that fails on call number `failAt` and runs the engine before.
int g_mergeCalls = 0;
int g_failAt = 0;

int32_t FailingMerge(CONTOUR& outline, int32_t master) {
  // The merge has no parameter for private state, so the count lives in globals. It is raised
  // before the comparison, which makes call numbers start at 1. Calls other than the chosen one do
  // the real union, so later steps work on genuine intermediate outlines.
  if (++g_mergeCalls == g_failAt) return kOutlineTooComplex;
  return RemoveOverlapOfMaster(outline, master);
}

TEST(OutlineEffects, EngineFailureLeavesTheGlyphAsItWas) {
  // Shadow merges once, college twice, 3D three times: each step's failure.
  const int merges[] = {1, 2, 3};
  int index = 0;
  for (const EffectCase& effect : Effects()) {
    // Failing at each union in turn shows that nothing reaches the glyph early. When 3D fails at
    // its third merge, two unions have already succeeded, yet the glyph must still be identical.
    for (int failAt = 1; failAt <= merges[index]; ++failAt) {
      SCOPED_TRACE(std::string(effect.name) + " failing at merge " + std::to_string(failAt));
      auto g = Square(2);
      AddLink(*g, 1, HLINK(0, 3));
      g->hintingProgram = {1, 2, 3};
      g->currentNode = 2;
      const std::string before = fixtures::DescribeAll(*g);
      // The counter carries over between runs, so it must return to 0 before each one or the
      // failure would hit the wrong merge.
      g_mergeCalls = 0;
      g_failAt = failAt;
      // The effect must hand the merge's own error code back unchanged.
      EXPECT_EQ(effect.run(g.get(), 1, FailingMerge), kOutlineTooComplex);
      EXPECT_EQ(fixtures::DescribeAll(*g), before);
      EXPECT_EQ(LinksOf(*g, 1), std::vector<HLINK>{HLINK(0, 3)});
      EXPECT_EQ(g->hintingProgram, (std::vector<uint8_t>{1, 2, 3}));
      EXPECT_EQ(g->currentNode, 2) << "nothing was told the outline changed";
    }
    ++index;
  }
}

TEST(OutlineEffects, SuccessDropsWhatNamedTheOldNodes) {
  for (const EffectCase& effect : Effects()) {
    SCOPED_TRACE(effect.name);
    auto g = Square(1);
    // The test only looks at whether the program is emptied, so any non-empty content serves.
    g->hintingProgram = {1, 2, 3};
    EXPECT_EQ(effect.run(g.get(), 0, nullptr), 0);
    EXPECT_TRUE(g->hintingProgram.empty());
  }
}

// These runs only have to return; their results are not compared. The values push the arithmetic
// past its natural limits: two INT32_MAX fields do not add up in 32 bits, and INT32_MIN - 3 does
// not fit either. A distance of -200 with weight 10 makes the grown size 100 - 380 = -280. Each
// run gets a new square, because the previous one may have been altered.
TEST(OutlineEffects, HostileFieldsStayBounded) {
  auto g = Square(1);
  EFFECT_COLLEGE college;
  college.distance = INT32_MAX;
  college.weight = INT32_MAX;
  college.Apply(g.get(), nullptr, 0);
  g = Square(1);
  college.distance = -200;
  college.weight = 10;
  college.Apply(g.get(), nullptr, 0);
  g = Square(1);
  EFFECT_3D extrude;
  extrude.weight = INT32_MIN;
  extrude.extrudeX = INT16_MIN;
  extrude.extrudeY = INT16_MAX;
  extrude.Apply(g.get(), nullptr, 0);
  g = Square(1);
  EFFECT_SHADOW shadow;
  shadow.weight = INT32_MAX;
  shadow.shadowX = INT16_MAX;
  shadow.Apply(g.get(), nullptr, 0);
  SUCCEED();
}

// ---------------------------------------------------------------------------
// What the decorated letters look like, judged by FreeType's rasteriser

// An "H" as one counterclockwise contour: legs 0..100 and 300..400, bar at
// 300..400, 700 high.
std::unique_ptr<GLYPH> LetterH() {
  auto g = std::make_unique<GLYPH>(1);
  BuildOutline(*g,
               "M 0,0; L 100,0; L 100,300; L 300,300; L 300,0; L 400,0; L 400,700; L 300,700; "
               "L 300,400; L 100,400; L 100,700; L 0,700");
  return g;
}

// An "O" as a ring: outer 0..400 x 0..700 counterclockwise, counter 100..300 x
// 100..600 clockwise.
std::unique_ptr<GLYPH> LetterO() {
  auto g = std::make_unique<GLYPH>(1);
  // The counter runs against the outer contour, so the winding number inside it is 1 - 1 = 0 and
  // it stays white.
  BuildOutline(*g,
               "M 0,0; L 400,0; L 400,700; L 0,700; M 100,100; L 100,600; L 300,600; L 300,100");
  return g;
}

struct Sample {
  int x, y;
  bool black;
};

class EffectRaster : public ::testing::Test {
 protected:
  // A failed assertion here keeps the test body from running, so the tests can rely on a valid
  // library handle.
  void SetUp() override { ASSERT_EQ(FT_Init_FreeType(&library_), 0); }
  void TearDown() override { FT_Done_FreeType(library_); }

  // Renders master 0 at one unit per pixel and checks each sample, which lies
  // at least a few units from every edge, with a one-pixel edge tolerance.
  void Check(const GLYPH& g, const std::vector<Sample>& samples) {
    fixtures::RasterFrame frame;
    frame.x0 = -200;
    frame.y0 = -200;
    frame.width = 900;
    frame.height = 1200;
    const fixtures::MonoRaster r = fixtures::RenderOutline(library_, g, frame);
    // A blank bitmap would satisfy every white sample, so at least one pixel must be set. A failed
    // ASSERT leaves Check only; the calling test goes on.
    ASSERT_GT(r.Count(), 0);
    for (const Sample& s : samples) {
      const int px = s.x - frame.x0;
      // Bitmap rows count down from the top while font units count up, so y is flipped. The sample
      // (50, 350) lands at column 250 and row 1199 - 550 = 649. Samples must lie inside the frame,
      // x from -200 to 699 and y from -200 to 999, with a pixel to spare for the 3 x 3 block.
      const int py = frame.height - 1 - (s.y - frame.y0);
      int set = 0;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          set += r.At(px + dx, py + dy);
      // All nine pixels of the block must agree, so a sample next to an edge fails instead of
      // passing by chance.
      EXPECT_EQ(set, s.black ? 9 : 0)
          << "at (" << s.x << ", " << s.y << ") expected " << (s.black ? "black" : "white");
    }
  }

  FT_Library library_ = nullptr;
};

TEST_F(EffectRaster, ShadowFaceIsWhiteInsideItsBlackBand) {
  EFFECT_SHADOW shadow;
  shadow.shadowX = 50;
  shadow.shadowY = -50;
  auto h = LetterH();
  ASSERT_EQ(shadow.Apply(h.get(), nullptr, 0), 0);
  // The grown H spans -20..420 by -20..720, and its copy is moved by (50, -50). So (440, 300) lies
  // beyond the band and is black only through the copy, as is (100, -40). The point (225, 125)
  // stays white between the legs: the left leg's copy ends at 170 and the right leg's band starts
  // at 280.
  Check(*h, {{50, 350, false},
             {350, 600, false},
             {200, 350, false},  // the strokes
             {-10, 350, true},
             {410, 650, true},
             {200, 410, true},  // the band
             {440, 300, true},
             {100, -40, true},  // the shadow
             {225, 125, false},
             {-100, 800, false},
             {500, 750, false}});
  auto o = LetterO();
  ASSERT_EQ(shadow.Apply(o.get(), nullptr, 0), 0);
  // The counter shrinks to 120..280 by 120..580, and the copy's counter is 170..330 by 70..530.
  // They overlap in 170..280 by 120..530, whose centre is the last sample, (225, 325).
  Check(*o, {{50, 350, false},
             {200, 50, false},
             {350, 650, false},  // the ring
             {-10, 350, true},
             {110, 350, true},
             {440, 300, true},     // the band and shadow
             {225, 325, false}});  // the counter
}

TEST_F(EffectRaster, CollegeLetterStaysBlackInsideAWhiteGapRing) {
  EFFECT_COLLEGE college;  // gap 20, band 10, shrunk back into the letter's box
  for (auto* make : {&LetterH, &LetterO}) {
    auto g = make();
    ASSERT_EQ(college.Apply(g.get(), nullptr, 0), 0);
    // Both letters are 400 by 700, and gap and band add 30 on each side, giving 460 by 760 before
    // shrinking.
    const double sx = 400.0 / 460.0;
    const double sy = 700.0 / 760.0;
    // Samples are written in the letter's original coordinates and follow the effect's shift and
    // scale here. The point (50, 350) becomes 80 * 400 / 460 = 70 and 380 * 700 / 760 = 350. In
    // original units the gap is -20..0 and the band -30..-20 on the left.
    auto at = [&](int x, int y, bool black) {
      return Sample{int(std::lround((x + 30) * sx)), int(std::lround((y + 30) * sy)), black};
    };
    Check(*g, {at(50, 350, true), at(350, 650, true),     // the strokes
               at(-10, 350, false), at(410, 200, false),  // the gap ring
               at(-25, 350, true), at(425, 200, true),    // the band
               at(-50, 350, false)});
  }
}

TEST_F(EffectRaster, ExtrusionFaceIsWhiteOnItsBlackBody) {
  EFFECT_3D extrude;
  extrude.extrudeX = 50;
  extrude.extrudeY = -50;
  for (auto* make : {&LetterH, &LetterO}) {
    auto g = make();
    ASSERT_EQ(extrude.Apply(g.get(), nullptr, 0), 0);
    // The inner offset of 20 - 3 = 17 moved by (50, -50) puts the body's right edge at 467 and its
    // bottom at -67. That makes (440, 300) and (460, -40) black although both lie outside the
    // band, which ends at 420 and -20.
    Check(*g, {{50, 350, false},
               {350, 600, false},  // the strokes
               {-10, 350, true},
               {50, 710, true},
               {410, 650, true},  // the band
               {440, 300, true},
               {460, -40, true},  // the body
               {-100, 800, false},
               {500, 750, false}});
  }
}

}  // namespace
