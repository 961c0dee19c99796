/*
 * Exercises the path from a spine of points to a glyph outline drawn with a polygonal nib.
 * NIB_POLYGON::Build makes the nib, TraceEnvelope walks it along the spine and yields the outline
 * points, and BuildOutline writes such an outline into a CONTOUR as lines or fitted curves.
 * Further tests cover the steps that prepare a spine, LoadPoints with Smooth and
 * ApplyWidthProfile. The field w of a STROKEPOINT changes its meaning on the way: in a spine it is
 * a width, with 1024 as the full nib, and in a traced outline it is nonzero at a corner. Expected
 * outlines are mostly text made by Points or Describe.
 */
#include "geometry/round_brush.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "model/glyph.h"
#include "support/outline_fixtures.h"

namespace {

using fixtures::Describe;
using POINTS = std::vector<std::pair<int, int>>;

// "x,y" per point, "*" after a corner.
std::string Points(const STROKEPATH& path, int32_t from = 0) {
  // Expects a traced outline, where w is a corner flag; run on a spine, it would put a star after
  // every point of nonzero width.
  std::string out;
  for (int32_t k = from; k < path.Count(); ++k) {
    const STROKEPOINT& p = path.data()[k];
    if (!out.empty()) out += ' ';
    out += std::to_string(p.x) + ',' + std::to_string(p.y) + (p.w ? "*" : "");
  }
  return out;
}

void SetSpine(STROKEPATH& spine, const POINTS& points, uint16_t w = STROKEPATH::kUnitWidth) {
  // Clears first, so a spine can be filled again without keeping its old points.
  spine.RemoveAll();
  for (auto [x, y] : points) {
    const STROKEPOINT p{x, y, w};
    spine.Append(&p, 1);
  }
}

std::string Trace(const POINTS& points, int radius, int32_t flags,
                  uint16_t w = STROKEPATH::kUnitWidth) {
  // A round, unturned nib, so the expected texts depend on the radius, spine, flags and width
  // alone.
  NIB_POLYGON nib;
  nib.Build(radius, 1, 0);
  STROKEPATH spine, out;
  SetSpine(spine, points, w);
  spine.TraceEnvelope(nib, out, flags);
  return Points(out);
}

TEST(RoundBrush, NibIsTwentyRoundedVerticesTurnedByTheAngle) {
  struct {
    const char* name;
    double radius, ratio, angle;
    std::vector<int> vertices;  // the vertex indices checked
    std::string expected;
  } cases[] = {
      {"angle 0 puts vertex 0 on top, counter-clockwise",
       10,
       1,
       0,
       {0, 1, 5, 10, 15},
       "0,10 -3,10 -10,0 0,-10 10,0"},
      {"angle 90 lays vertex 0 along x, the ratio squeezes y",
       10,
       0.5,
       90,
       {0, 5, 10},
       "10,0 0,5 -10,0"},
  };
  // Vertices are 18 degrees apart, so vertex 1 at radius 10 is -3.09,9.51 and rounds to -3,10.
  // With angle 90 vertex 0 moves from 0,10 to 10,0, a clockwise turn, and the ratio 0.5 shortens
  // the axis of vertex 5 from 10 to 5.
  for (const auto& c : cases) {
    NIB_POLYGON nib;
    nib.Build(c.radius, c.ratio, c.angle);
    ASSERT_EQ(nib.Count(), NIB_POLYGON::kVertices) << c.name;
    std::string got;
    for (int i : c.vertices)
      got += (got.empty() ? "" : " ") + std::to_string(nib.data()[i].x) + ',' +
             std::to_string(nib.data()[i].y);
    EXPECT_EQ(got, c.expected) << c.name;
  }
}

TEST(RoundBrush, NonFiniteNibTracesNothing) {
  // Each of the three arguments is bad in at least one row; Build must answer with an empty nib
  // rather than convert such a value to an integer vertex.
  const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
  const double cases[][3] = {{nan, 1, 0}, {inf, 1, 0}, {10, nan, 0}, {10, 1, -inf}};
  for (const auto& c : cases) {
    NIB_POLYGON nib;
    nib.Build(c[0], c[1], c[2]);
    EXPECT_TRUE(nib.IsEmpty());
    STROKEPATH spine;
    SetSpine(spine, {{0, 0}, {100, 0}, {100, 100}});
    CONTOUR target(1);
    // Both modes write to the same contour, so the single count of 0 afterwards covers curves and
    // lines alike.
    spine.BuildOutline(target, nib, kStrokeFitCurves);
    spine.BuildOutline(target, nib, 0);
    EXPECT_EQ(target.NodeCount(), 0);
  }
}

TEST(RoundBrush, TracedOutlines) {
  struct {
    const char* name;
    POINTS spine;
    int32_t flags;
    uint16_t w;
    std::string expected;
  } cases[] = {
      {"a single click is the nib, first point repeated",
       {{0, 0}},
       0,
       1024,
       "0,10 -3,10 -6,8 -8,6 -10,3 -10,0 -10,-3 -8,-6 -6,-8 -3,-10 0,-10 3,-10 6,-8 8,-6 10,-3 "
       "10,0 10,3 8,6 6,8 3,10 0,10"},
      {"a single click with both caps flat is nothing",
       {{0, 0}},
       kStrokeFlatStart | kStrokeFlatEnd,
       1024,
       ""},
      {"a single click of width 0 is nothing", {{0, 0}}, 0, 0, ""},
      {"a straight stroke: extreme sides, half-nib arcs flagged at their ends",
       {{0, 0}, {100, 0}},
       0,
       1024,
       "-3,-10 97,-10* 100,-10 103,-10 106,-8 108,-6 110,-3 110,0 110,3 108,6 106,8 103,10 100,10 "
       "97,10* "
       "-3,10* -6,8 -8,6 -10,3 -10,0 -10,-3 -8,-6 -6,-8 -3,-10*"},
      {"flat caps: one point at the start, two at the end, all corners",
       {{0, 0}, {100, 0}},
       kStrokeFlatStart | kStrokeFlatEnd,
       1024,
       "-3,-10 97,-10* 97,10* -3,10*"},
      {"a left turn with bevel joins: the two extremes, corners",
       {{0, 0}, {100, 0}, {150, 87}},
       kStrokeBevel | kStrokeFlatStart | kStrokeFlatEnd,
       1024,
       "-3,-10 97,-10* 110,-3* 160,84* 140,90* 94,10* -3,10*"},
      {"a left turn with round joins: the nib between the extremes, smooth",
       {{0, 0}, {100, 0}, {150, 87}},
       kStrokeFlatStart | kStrokeFlatEnd,
       1024,
       "-3,-10 97,-10 100,-10 103,-10 106,-8 108,-6 110,-3 160,84* 140,90* 94,10* -3,10*"},
      {"a width of 0 pinches the outline to the spine",
       {{0, 0}, {100, 0}},
       kStrokeFlatStart | kStrokeFlatEnd,
       0,
       "0,0 100,0* 100,0* 0,0*"},
  };
  // In the straight stroke, vertices 9, 10 and 11 all round to y -10 and the trace takes vertex 9,
  // so the first side runs from -3,-10 to 97,-10. In the left turn, the outer side goes from
  // vertex 9 to vertex 14, at 110,-3: a bevel joins the two directly, a round join adds the
  // vertices between. On the inner side the offset edges are cut where they meet: from 140,90 back
  // along (50,87) down to y 10 gives x 94, hence 94,10.
  for (const auto& c : cases)
    EXPECT_EQ(Trace(c.spine, 10, c.flags, c.w), c.expected) << c.name;
}

TEST(RoundBrush, InnerJoinIsACornerOnlyForAModerateTurn) {
  // Right turns, so the join lies on the traced (right) side; the nib is large
  // enough that the extreme vertex changes at every turn below.
  struct {
    const char* name;
    POINTS spine;
    uint16_t corner;
  } cases[] = {
      {"60 degrees: sine 0.87 and a positive dot", {{0, 0}, {1000, 0}, {1500, -866}}, 1},
      {"10 degrees: sine 0.17 is too small", {{0, 0}, {1000, 249}, {2000, 319}}, 0},
      {"120 degrees: the dot is negative", {{0, 0}, {1000, 0}, {500, -866}}, 0},
  };
  for (const auto& c : cases) {
    NIB_POLYGON nib;
    nib.Build(100, 1, 0);
    STROKEPATH spine, out;
    SetSpine(spine, c.spine);
    const STROKEPOINT& middle = spine.data()[1];
    // If both edges had the same extreme vertex there would be no join to test. Nib edges lie near
    // 9 degrees and every 18 from there, which is why the 10 degree case turns from about 14 to 4
    // degrees, across such an edge, instead of starting level.
    EXPECT_NE(nib.FindExtreme(1, {0, 0}, {c.spine[1].first, c.spine[1].second}, 0, nullptr),
              nib.FindExtreme(1, {c.spine[1].first, c.spine[1].second},
                              {c.spine[2].first, c.spine[2].second}, 0, nullptr))
        << c.name;
    spine.TraceEnvelope(nib, out, kStrokeFlatStart | kStrokeFlatEnd);
    // Point 1 is the inner join: the offset edges meet there.
    const STROKEPOINT& join = out.data()[1];
    // Offset edges at distance 100 meet about 100 / cos(half the turn) from the spine point: 115
    // for 60 degrees and 200 for 120. The bound 250 therefore shows that point 1 is the join and
    // not the far end of a side.
    EXPECT_LT(std::hypot(join.x - middle.x, join.y - middle.y), 250)
        << c.name << ": " << Points(out);
    EXPECT_EQ(join.w, c.corner) << c.name << ": " << Points(out);
  }
}

// Pairs of edges of one side, at most 7 apart, that cross away from a shared point.
int LoopsLeft(const STROKEPATH& out, int32_t from, int32_t last) {
  int loops = 0;
  // An edge is numbered by its end point, so from + 1 is the first one in range. Stopping i at j -
  // 2 leaves out neighbouring edges, which share a point anyway.
  for (int32_t j = from + 3; j <= last; ++j)
    for (int32_t i = std::max(j - 7, from + 1); i <= j - 2; ++i) {
      IPOINT x;
      if (out.SegmentsCross(i, j, &x)) ++loops;
    }
  return loops;
}

TEST(RoundBrush, LoopsOfTightTurnsAreCutOnEitherSideWhereverTheStrokeLies) {
  struct {
    const char* name;
    POINTS spine;
    int dx, dy;
  } cases[] = {
      {"a right hairpin: the loops lie on the first side",
       {{0, 0}, {100, 0}, {110, -10}, {110, -30}, {100, -40}, {0, -40}},
       0,
       0},
      {"a left hairpin: the loops lie on the second side",
       {{0, 0}, {100, 0}, {110, 10}, {110, 30}, {100, 40}, {0, 40}},
       0,
       0},
      {"the right hairpin moved far away",
       {{0, 0}, {100, 0}, {110, -10}, {110, -30}, {100, -40}, {0, -40}},
       20000,
       -9000},
      {"the left hairpin moved far away",
       {{0, 0}, {100, 0}, {110, 10}, {110, 30}, {100, 40}, {0, 40}},
       -15000,
       12000},
  };
  // The hairpins are only 40 across while the nib spans 200, so the inner offset edges are bound
  // to fold over each other.
  NIB_POLYGON nib;
  nib.Build(100, 1, 0);
  for (const auto& c : cases) {
    STROKEPATH spine, out, moved, movedOut;
    SetSpine(spine, c.spine);
    spine.TraceEnvelope(nib, out, 0);
    POINTS shifted;
    for (auto [x, y] : c.spine)
      shifted.push_back({x + c.dx, y + c.dy});
    SetSpine(moved, shifted);
    moved.TraceEnvelope(nib, movedOut, 0);
    // Equal counts are required before the loop indexes both outlines together. The points must
    // then differ by exactly the shift, so the choice of cuts may not depend on where the stroke
    // lies.
    ASSERT_EQ(movedOut.Count(), out.Count()) << c.name;
    for (int32_t k = 0; k < out.Count(); ++k) {
      EXPECT_EQ(movedOut.data()[k].x, out.data()[k].x + c.dx) << c.name << " point " << k;
      EXPECT_EQ(movedOut.data()[k].y, out.data()[k].y + c.dy) << c.name << " point " << k;
    }
    // The end cap starts at the first corner after point 0; the sides lie on
    // either side of the cap.
    int32_t cap = 1;
    // In a straight stroke of radius 10, for example, the first side ends at the corner 97,-10
    // with index 1 and the second begins at 97,10 with index 13. The bounds test ends the search
    // if no corner turns up.
    while (cap < out.Count() && out.data()[cap].w == 0)
      ++cap;
    int32_t back = cap + 1;
    while (back < out.Count() && out.data()[back].w == 0)
      ++back;
    // The cap is left out of both ranges, so a loop is counted on the side that holds it.
    EXPECT_EQ(LoopsLeft(out, 0, cap), 0) << c.name << ": " << Points(out);
    EXPECT_EQ(LoopsLeft(out, back, out.Count() - 2), 0) << c.name << ": " << Points(out);
  }
}

TEST(RoundBrush, WidthProfile) {
  const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
  struct {
    const char* name;
    POINTS spine;
    std::vector<double> profile;
    int result;
    std::vector<uint16_t> widths;
  } cases[] = {
      {"0.5, 1.0, 0.5 peaks at the middle of the length",
       {{0, 0}, {30, 0}, {50, 0}, {100, 0}},
       {0.5, 1.0, 0.5},
       1,
       {512, 819, 1024, 512}},
      {"one value is constant", {{0, 0}, {10, 0}, {20, 0}}, {0.25}, 1, {256, 256, 256}},
      {"factors beyond the field are clamped, not wrapped",
       {{0, 0}, {10, 0}},
       {100.0, 64.0},
       1,
       {65535, 65535}},
      {"a spine without length keeps its widths", {{5, 5}, {5, 5}}, {0.5}, 1, {1024, 1024}},
      {"NaN is refused", {{0, 0}, {10, 0}}, {1.0, nan}, 0, {1024, 1024}},
      {"infinity is refused", {{0, 0}, {10, 0}}, {inf}, 0, {1024, 1024}},
      {"a negative width means nothing here", {{0, 0}, {10, 0}}, {-0.5, 1.0}, 0, {1024, 1024}},
  };
  // A profile is spread evenly over the length and interpolated. At x 30 of 100 the factor is 0.5
  // + 0.6 * 0.5 = 0.8, and 0.8 * 1024 rounds to 819. The factor 64 gives 65536, one more than the
  // field holds, so wrapping would turn it into 0. A refused profile returns 0 and leaves the
  // widths as they were, while a spine without length returns 1 and keeps them too.
  for (const auto& c : cases) {
    STROKEPATH spine;
    SetSpine(spine, c.spine);
    EXPECT_EQ(spine.ApplyWidthProfile(c.profile.data(), int32_t(c.profile.size())), c.result)
        << c.name;
    std::vector<uint16_t> widths;
    for (const STROKEPOINT& p : spine)
      widths.push_back(p.w);
    EXPECT_EQ(widths, c.widths) << c.name;
  }
  STROKEPATH spine;
  SetSpine(spine, {{0, 0}, {10, 0}});
  // A null profile with a positive count is refused before it is read.
  EXPECT_EQ(spine.ApplyWidthProfile(nullptr, 3), 0);
}

TEST(RoundBrush, SmoothingThinsTheTrackAndKeepsItsEnds) {
  struct {
    const char* name;
    POINTS track;
  } cases[] = {
      {"points closer than 5 units", {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {60, 30}, {61, 30}}},
      {"a curved track", {{0, 0}, {20, 10}, {40, 30}, {50, 60}, {45, 90}, {30, 110}, {10, 118}}},
      {"one point", {{7, -3}}},
  };
  for (const auto& c : cases) {
    EXARRAY<SPOINT> track;
    for (auto [x, y] : c.track) {
      // Braces reject narrowing from int, hence the casts; the tracks stay well inside 16 bits.
      const SPOINT p{int16_t(x), int16_t(y)};
      track.Append(&p, 1);
    }
    STROKEPATH spine;
    spine.LoadPoints(track);
    spine.Smooth();
    ASSERT_GE(spine.Count(), 1) << c.name;
    EXPECT_EQ(spine.data()[0].x, c.track.front().first) << c.name;
    EXPECT_EQ(spine.data()[0].y, c.track.front().second) << c.name;
    EXPECT_EQ(spine.data()[spine.Count() - 1].x, c.track.back().first) << c.name;
    EXPECT_EQ(spine.data()[spine.Count() - 1].y, c.track.back().second) << c.name;
    for (int32_t k = 0; k < spine.Count(); ++k) {
      EXPECT_EQ(spine.data()[k].w, STROKEPATH::kUnitWidth) << c.name;
      // The last gap is exempt: the final point has to survive even when it lies within 5 units of
      // the one before, as 61,30 does after 60,30. Point 0 has no predecessor to measure from.
      if (k == 0 || k == spine.Count() - 1) continue;
      const STROKEPOINT& a = spine.data()[k - 1];
      const STROKEPOINT& b = spine.data()[k];
      // Compares squares, so 25 stands for a distance of 5.
      EXPECT_GT((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y), 25)
          << c.name << " point " << k;
    }
  }
}

TEST(RoundBrush, BuildOutlineWritesCurvesOrLinesIntoEveryMaster) {
  NIB_POLYGON nib;
  nib.Build(10, 1, 0);
  STROKEPATH click;
  SetSpine(click, {{0, 0}});

  CONTOUR lines(2);
  click.BuildOutline(lines, nib, 0);
  // Twenty nib vertices plus the repeated first one: a move and 20 lines.
  ASSERT_EQ(lines.NodeCount(), 21);
  EXPECT_EQ(lines.GetNode(0)->Kind(), nMOVE);
  for (int32_t k = 1; k < 21; ++k)
    EXPECT_EQ(lines.GetNode(k)->Kind(), nLINE);
  // The stroke has a single shape, so both masters must receive the same coordinates.
  EXPECT_EQ(Describe(lines, 0), Describe(lines, 1));
  EXPECT_EQ(Describe(lines, 0).substr(0, 28), "move 0,10 | line -3,10 | lin");

  // No point is a corner: the whole nib is one fitted run, closed on its start.
  CONTOUR curves(2);
  click.BuildOutline(curves, nib, kStrokeFitCurves);
  ASSERT_GE(curves.NodeCount(), 3);
  EXPECT_EQ(curves.GetNode(0)->Kind(), nMOVE);
  for (int32_t k = 1; k < curves.NodeCount(); ++k)
    EXPECT_EQ(curves.GetNode(k)->Kind(), nCURVE) << Describe(curves);
  // The last curve has to end on the first traced point, 0,10, or the contour would stay open. The
  // final argument of Point matches the number of masters the contour was made with.
  EXPECT_EQ(curves.GetNode(curves.NodeCount() - 1)->Point(0, 0, 2), (SPOINT(0, 10)));
  EXPECT_EQ(Describe(curves, 0), Describe(curves, 1));

  // A straight stroke with round caps: lines along the sides, curves round the caps.
  STROKEPATH straight;
  SetSpine(straight, {{0, 0}, {100, 0}});
  CONTOUR stroke(1);
  straight.BuildOutline(stroke, nib, kStrokeFitCurves);
  // The corner flags at the ends of the cap arcs split the outline into runs; without them the fit
  // would bend the straight sides into the caps.
  EXPECT_EQ(Describe(stroke).substr(0, 32), "move -3,-10 | line 97,-10 | curv") << Describe(stroke);
}

TEST(RoundBrush, OutlineCoordinatesAreClampedTo16Bits) {
  NIB_POLYGON nib;
  // The nib reaches x 32000 + 3000 = 35000 and y -31000 - 3000 = -34000, both outside 16 bits,
  // while its left edge at 31000 - 3000 = 28000 still fits.
  nib.Build(3000, 1, 0);
  STROKEPATH spine;
  SetSpine(spine, {{31000, -31000}, {32000, -31000}});
  for (const int32_t flags : {0, int32_t(kStrokeFitCurves)}) {
    CONTOUR target(1);
    spine.BuildOutline(target, nib, flags);
    ASSERT_GT(target.NodeCount(), 2) << flags;
    int16_t maxX = INT16_MIN, minY = INT16_MAX;
    for (int32_t k = 0; k < target.NodeCount(); ++k) {
      const NODE* n = target.GetNode(k);
      // Goes through all points of a node, so the handles of curves are held to the same limits as
      // the end points.
      for (int p = 0; p < n->PointCount(); ++p) {
        maxX = std::max(maxX, n->Point(p, 0, 1).x);
        minY = std::min(minY, n->Point(p, 0, 1).y);
      }
    }
    // Wrapped values would turn up far on the other side.
    EXPECT_EQ(maxX, INT16_MAX) << flags << ": " << Describe(target);
    EXPECT_EQ(minY, INT16_MIN) << flags << ": " << Describe(target);
    // An x of 35000 wrapped to 16 bits would be -30536. The limit 27000 lies below the true left
    // edge of 28000 and leaves room for the curve fit.
    for (int32_t k = 0; k < target.NodeCount(); ++k)
      EXPECT_GT(target.GetNode(k)->Point(0, 0, 1).x, 27000) << flags << ": " << Describe(target);
  }
}

}  // namespace
