// Converting a sketch into outline nodes, driven headless: corner strokes,
// curve runs fitted at their extremes, the short-run and fit shortcuts, the
// smooth flag of a run's last node, repeatability, coincident points, the
// 16-bit node range and the bounded split of the merge.
#include "tools/sketch_outline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "model/contour.h"

namespace {

using namespace sketch;

using sketchtest::Make;
using sketchtest::Placed;

struct Node {
  uint16_t header;
  std::vector<SPOINT> points;  // master 0
};

std::vector<Node> Nodes(const CONTOUR& c) {
  std::vector<Node> out;
  for (int32_t i = 0; i < c.NodeCount(); ++i) {
    const NODE* n = c.GetNode(i);
    Node r{n->header, {}};
    for (int k = 0; k < n->PointCount(); ++k)
      r.points.push_back(n->Point(k, 0, c.Masters()));
    out.push_back(r);
  }
  return out;
}

bool Same(const CURVE& a, const CURVE& b) {
  return a.p0 == b.p0 && a.p1 == b.p1 && a.p2 == b.p2 && a.p3 == b.p3;
}

constexpr uint16_t kKindMask = 0xFF;

TEST(SketchOutlineTest, CornersOnlyGiveMoveAndLineNodes) {
  const SKETCH s = Make({{0, 0, kStart | kCorner},
                         {100, 0, kCorner},
                         {100, 200, kTangent},
                         {0, 200, kCorner},
                         {300, 300, kStart | kTangent},
                         {400, 300, kCorner}});
  const auto c = BuildSketchOutline(s, 2);
  ASSERT_EQ(c->Masters(), 2);
  const std::vector<Node> nodes = Nodes(*c);
  const struct {
    uint16_t header;
    int16_t x, y;
  } expected[] = {{nMOVE, 0, 0},
                  {nLINE, 100, 0},
                  {nLINE | nSMOOTH, 100, 200},
                  {nLINE, 0, 200},
                  {nMOVE | nSMOOTH, 300, 300},
                  {nLINE, 400, 300}};
  ASSERT_EQ(nodes.size(), std::size(expected));
  for (size_t i = 0; i < nodes.size(); ++i) {
    EXPECT_EQ(nodes[i].header, expected[i].header) << i;
    EXPECT_EQ(nodes[i].points[0].x, expected[i].x) << i;
    EXPECT_EQ(nodes[i].points[0].y, expected[i].y) << i;
    // Every master carries the same point.
    const SPOINT other = c->GetNode(int32_t(i))->Point(0, 1, 2);
    EXPECT_EQ(other.x, expected[i].x) << i;
    EXPECT_EQ(other.y, expected[i].y) << i;
  }
}

TEST(SketchOutlineTest, ClosedCurveStrokeGetsSmoothNodesAtEveryExtreme) {
  const SKETCH s = Make({{500, 0, kStart | kCorner},
                         {1000, 500, kCurve},
                         {500, 1000, kCurve},
                         {0, 500, kCurve},
                         {500, 0, kCurve}});
  const auto c = BuildSketchOutline(s, 1);
  const std::vector<Node> nodes = Nodes(*c);
  ASSERT_GE(nodes.size(), 5u);
  EXPECT_EQ(nodes[0].header & kKindMask, nMOVE);
  for (size_t i = 1; i < nodes.size(); ++i) {
    EXPECT_EQ(nodes[i].header & kKindMask, nCURVE) << i;
    EXPECT_TRUE(nodes[i].header & nSMOOTH) << i;
  }
  // The spline's extremes, sampled in font units, each hold a node end.
  double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
  for (int32_t i = 0; i < 4; ++i) {
    IPOINT b[4];
    s.SegmentBezier(i, i + 1, b, nullptr);
    const CURVE cv(b[0], b[1], b[2], b[3]);
    for (int k = 0; k <= 400; ++k) {
      const DPOINT p = cv.PointAt(k / 400.0);
      minX = std::min(minX, p.x / 16), maxX = std::max(maxX, p.x / 16);
      minY = std::min(minY, p.y / 16), maxY = std::max(maxY, p.y / 16);
    }
  }
  auto hasEnd = [&](auto pick, double value) {
    return std::any_of(nodes.begin(), nodes.end(),
                       [&](const Node& n) { return std::fabs(pick(n.points[0]) - value) <= 1.0; });
  };
  auto xOf = [](const SPOINT& p) { return double(p.x); };
  auto yOf = [](const SPOINT& p) { return double(p.y); };
  EXPECT_TRUE(hasEnd(xOf, minX)) << minX;
  EXPECT_TRUE(hasEnd(xOf, maxX)) << maxX;
  EXPECT_TRUE(hasEnd(yOf, minY)) << minY;
  EXPECT_TRUE(hasEnd(yOf, maxY)) << maxY;
  // No cubic turns back inside itself on either axis (beyond rounding).
  for (size_t i = 1; i < nodes.size(); ++i) {
    const SPOINT p0 = nodes[i - 1].points[0], p3 = nodes[i].points[0];
    const SPOINT p1 = nodes[i].points[1], p2 = nodes[i].points[2];
    for (const auto& [a, b, q1, q2] :
         {std::array<int, 4>{p0.x, p3.x, p1.x, p2.x}, std::array<int, 4>{p0.y, p3.y, p1.y, p2.y}}) {
      EXPECT_GE(q1, std::min(a, b) - 1) << i;
      EXPECT_LE(q1, std::max(a, b) + 1) << i;
      EXPECT_GE(q2, std::min(a, b) - 1) << i;
      EXPECT_LE(q2, std::max(a, b) + 1) << i;
    }
  }
  // The last node closes on the first point.
  EXPECT_EQ(nodes.back().points[0].x, 500);
  EXPECT_EQ(nodes.back().points[0].y, 0);
}

// A gentle monotone run between a corner and its end point: one cubic, whose
// last node is smooth exactly when the run ends in a tangent point.
TEST(SketchOutlineTest, MonotoneRunIsOneCubicAndItsEndKindDecidesSmoothness) {
  const struct {
    uint16_t endKind;
    int32_t middleY;  // keeps the run monotone for the end's tangent
    bool smooth;
  } table[] = {{kCorner, 60, false}, {kTangent, 75, true}};
  for (const auto& row : table) {
    // The stroke goes on straight to the right, so a tangent end leaves
    // horizontally and the run stays monotone.
    const SKETCH s = Make({{0, 0, kStart | kCorner},
                           {100, row.middleY, kCurve},
                           {200, 100, row.endKind},
                           {400, 100, kCorner}});
    const std::vector<Node> nodes = Nodes(*BuildSketchOutline(s, 1));
    ASSERT_EQ(nodes.size(), 3u) << row.endKind;
    EXPECT_EQ(nodes[2].header & kKindMask, nLINE);
    EXPECT_EQ(nodes[1].header & kKindMask, nCURVE);
    EXPECT_EQ((nodes[1].header & nSMOOTH) != 0, row.smooth) << row.endKind;
    EXPECT_EQ(nodes[1].points[0].x, 200);
    EXPECT_EQ(nodes[1].points[0].y, 100);
  }
}

TEST(SketchOutlineTest, CloseEndsKeepTheOuterHandlesWithoutAFit) {
  SKETCH s;
  SKETCHOUTLINE conv(s);
  conv.pieces = {CURVE({0, 0}, {5, 20}, {20, 20}, {30, 10}),
                 CURVE({30, 10}, {35, 5}, {38, 3}, {40, 0})};
  conv.flags = {kSmoothEnd, kSmoothStart};
  conv.MergePieces(0, 1, 0, 1);
  ASSERT_EQ(conv.output.size(), 1u);
  EXPECT_TRUE(Same(conv.output[0], CURVE({0, 0}, {5, 20}, {38, 3}, {40, 0})));
}

TEST(SketchOutlineTest, ConvertingTwiceGivesIdenticalNodes) {
  const SKETCH s = Make({{0, 0, kStart | kCorner},
                         {300, 400, kCurve},
                         {600, 100, kCurve},
                         {900, 500, kCurve},
                         {1200, 0, kTangent},
                         {1200, -300, kCorner}});
  const auto a = BuildSketchOutline(s, 1);
  const auto b = BuildSketchOutline(s, 1);
  ASSERT_EQ(a->UsedBytes(), b->UsedBytes());
  EXPECT_EQ(std::memcmp(a->Data(), b->Data(), size_t(a->UsedBytes())), 0);
  EXPECT_GT(a->NodeCount(), 3);
}

TEST(SketchOutlineTest, CoincidentPointsConvertAndEnd) {
  const SKETCH s = Make({{0, 0, kStart | kCorner},
                         {200, 200, kCurve},
                         {200, 200, kCurve},
                         {200, 200, kCurve},
                         {400, 0, kCurve},
                         {400, 0, kCorner},
                         {50, 50, kStart | kCurve},
                         {50, 50, kCurve},
                         {50, 50, kCurve}});
  const auto c = BuildSketchOutline(s, 1);
  EXPECT_EQ(c->Error(), 0);
  const std::vector<Node> nodes = Nodes(*c);
  ASSERT_GE(nodes.size(), 3u);
  EXPECT_EQ(nodes[0].header & kKindMask, nMOVE);
  size_t moves = 0;
  for (const Node& n : nodes)
    moves += (n.header & kKindMask) == nMOVE;
  EXPECT_EQ(moves, 2u);
}

TEST(SketchOutlineTest, PointsBeyondSixteenBitsAreRefusedAndClamped) {
  const struct {
    int32_t x;  // sketch units
    bool fits;
    int16_t node;
  } table[] = {
      // Halves round down: 32767.5 is still 32767, -32768.5 already -32769.
      {32767 * 16, true, 32767},         {32767 * 16 + 8, true, 32767},
      {32767 * 16 + 9, false, 32767},    {-32768 * 16, true, -32768},
      {-32768 * 16 - 7, true, -32768},   {-32768 * 16 - 8, false, -32768},
      {2000000 * 16 / 16, false, 32767},
  };
  for (const auto& row : table) {
    SKETCH s;
    SKETCHPOINT p;
    p.x = row.x;
    p.kind = kStart | kCorner;
    s.points.push_back(p);
    s.Update();
    EXPECT_EQ(SketchFitsOutline(s), row.fits) << row.x;
    const std::vector<Node> nodes = Nodes(*BuildSketchOutline(s, 1));
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_EQ(nodes[0].points[0].x, row.node) << row.x;
  }
}

// Three straight pieces with right-angle turns: no single cubic fits them, so
// the merge must split; a split it cannot make keeps the pieces as they are.
TEST(SketchOutlineTest, UnsplittableRangesAppendTheirPiecesUnmerged) {
  const std::vector<CURVE> zigzag = {CURVE({0, 0}, {500, 0}, {1100, 0}, {1600, 0}),
                                     CURVE({1600, 0}, {1600, 500}, {1600, 1100}, {1600, 1600}),
                                     CURVE({1600, 1600}, {2100, 1600}, {2700, 1600}, {3200, 1600})};
  const struct {
    double forced;
    int32_t depth;
  } table[] = {{std::numeric_limits<double>::quiet_NaN(), 0},
               {std::numeric_limits<double>::infinity(), 0},
               {0.5, kMaxMergeDepth + 1}};
  for (const auto& row : table) {
    SKETCH s;
    SKETCHOUTLINE conv(s);
    conv.pieces = zigzag;
    conv.flags = {0, 0, 0};
    if (row.depth == 0) conv.forcedSplit = row.forced;
    conv.MergePieces(0, 2, 0, 1, row.depth);
    ASSERT_EQ(conv.output.size(), 3u) << row.depth;
    for (size_t k = 0; k < 3; ++k)
      EXPECT_TRUE(Same(conv.output[k], zigzag[k])) << k;
  }
  // Unforced, the same range splits and its cubics still join end to end.
  SKETCH s;
  SKETCHOUTLINE conv(s);
  conv.pieces = zigzag;
  conv.flags = {0, 0, 0};
  conv.MergePieces(0, 2, 0, 1);
  ASSERT_GE(conv.output.size(), 2u);
  EXPECT_EQ(conv.output.front().p0, IPOINT({0, 0}));
  EXPECT_EQ(conv.output.back().p3, IPOINT({3200, 1600}));
  for (size_t k = 1; k < conv.output.size(); ++k)
    EXPECT_EQ(conv.output[k].p0, conv.output[k - 1].p3) << k;
}

// Seeded random sketches, points a little beyond the node range included:
// every conversion ends with a whole outline.
TEST(SketchOutlineTest, RandomSketchesConvertAndEnd) {
  uint32_t state = 12345;
  auto next = [&state](uint32_t n) {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) % n;
  };
  const uint16_t kinds[] = {kCurve, kCurve, kCorner, kTangent};
  for (int round = 0; round < 200; ++round) {
    SKETCH s;
    const uint32_t count = 1 + next(12);
    for (uint32_t i = 0; i < count; ++i) {
      SKETCHPOINT p;
      // Small steps make coincident and near points common.
      p.x = int32_t(next(2)) ? int32_t(next(1200000)) - 600000 : int32_t(next(64));
      p.y = int32_t(next(1200000)) - 600000;
      p.kind = kinds[next(4)];
      if (i == 0 || next(6) == 0) p.kind |= kStart;
      s.points.push_back(p);
    }
    s.Update();
    const auto c = BuildSketchOutline(s, 1);
    EXPECT_EQ(c->Error(), 0) << round;
    EXPECT_GE(c->NodeCount(), 1) << round;
  }
}

}  // namespace
