#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "geometry/overlap.h"
#include "model/simple_iterator.h"
#include "support/counted_memory.h"
#include "support/overlap_fixtures.h"

namespace {

using fixtures::Collect;
using fixtures::ExpectResults;
using fixtures::JoinCalls;
using fixtures::PathRecorder;
using fixtures::ResultContours;

constexpr int kNonZero = 0;
constexpr int kEvenOdd = OVERLAP::kEvenOdd;
constexpr int kNormalise = OVERLAP::kNormalise;

// The raw calls a result glyph sends, without the Begin and End around them.
std::string Calls(const OLGLYPH& result) {
  PathRecorder out;
  result.Output(out);
  out.calls.erase(out.calls.begin());
  out.calls.pop_back();
  return JoinCalls(out.calls);
}

// Collects closed polygons given in font units straight into the engine, for
// coordinates beyond what an outline's 16-bit points hold.
void CollectPolygons(OVERLAP& engine,
                     std::initializer_list<std::initializer_list<IPOINT>> polygons) {
  engine.Begin();
  for (const auto& polygon : polygons) {
    bool first = true;
    for (const IPOINT& p : polygon) {
      if (first)
        engine.MoveTo(p);
      else
        engine.LineTo(p);
      first = false;
    }
    engine.ClosePath();
  }
  engine.End();
}

std::string Piece(const OLEDGE& e) {
  return std::to_string(e.x0) + "," + std::to_string(e.y0) + "-" + std::to_string(e.x1) + "," +
         std::to_string(e.y1);
}

// Every piece of the engine's edge list, doubled, sorted.
std::vector<std::string> Pieces(const OVERLAP& engine) {
  std::vector<std::string> pieces;
  for (int32_t i = 1; i <= engine.edges.count; ++i)
    pieces.push_back(Piece(*engine.edges[i]));
  std::sort(pieces.begin(), pieces.end());
  return pieces;
}

TEST(OverlapTest, CollectsOnlyClosedContoursBetweenBeginAndEnd) {
  OVERLAP engine;
  engine.Begin();
  engine.LineTo({5, 5});  // no contour open yet
  engine.MoveTo({0, 0});
  engine.LineTo({10, 0});
  engine.LineTo({0, 10});
  engine.ClosePath();
  engine.LineTo({50, 50});  // after the close
  engine.CurveTo(CURVE({50, 50}, {60, 60}, {70, 50}, {80, 80}));
  engine.MoveTo({20, 0});
  engine.LineTo({30, 0});
  engine.LineTo({20, 10});  // left open: End closes it
  engine.End();
  engine.MoveTo({40, 0});  // input is complete
  engine.LineTo({50, 0});
  engine.ClosePath();
  engine.End();  // a second End leaves the contours in drawing order
  EXPECT_EQ(Calls(engine.input),
            "MoveTo 0,0; LineSegment 0,0 10,0; LineSegment 10,0 0,10; ClosePath; "
            "MoveTo 20,0; LineSegment 20,0 30,0; LineSegment 30,0 20,10; ClosePath");

  // Begin starts over.
  engine.Begin();
  engine.MoveTo({1, 1});
  engine.LineTo({2, 1});
  engine.LineTo({1, 2});
  engine.End();
  EXPECT_EQ(Calls(engine.input), "MoveTo 1,1; LineSegment 1,1 2,1; LineSegment 2,1 1,2; ClosePath");
}

// The first sweep cuts the pieces wherever they cross or overlap, so that
// afterwards they meet only at their end points.
TEST(OverlapTest, FirstSweepCutsPiecesAtCrossingsAndOverlaps) {
  {
    SCOPED_TRACE("squares overlapping at a corner");
    OVERLAP engine;
    Collect(engine, "M 0,0; L 20,0; L 20,20; L 0,20; M 10,10; L 30,10; L 30,30; L 10,30");
    engine.BuildEdges();
    EXPECT_EQ(engine.edges.count, 8);
    engine.FindIntersections();
    // One side of each square is cut at each of the two crossings.
    EXPECT_EQ(Pieces(engine), (std::vector<std::string>{
                                  "0,0-0,40", "0,0-40,0", "0,40-20,40", "20,20-20,40",
                                  "20,20-40,20", "20,40-20,60", "20,40-40,40", "20,60-60,60",
                                  "40,0-40,20", "40,20-40,40", "40,20-60,20", "60,20-60,60"}));
    EXPECT_EQ(engine.edges.count, 12);
  }
  {
    SCOPED_TRACE("collinear sides overlapping in part, running opposite ways");
    OVERLAP engine;
    Collect(engine, "M 0,0; L 20,0; L 20,10; L 0,10; M 10,10; L 30,10; L 30,20; L 10,20");
    engine.BuildEdges();
    engine.FindIntersections();
    // Each side is cut at the other's end; the shared part exists twice,
    // once in each direction.
    EXPECT_EQ(engine.edges.count, 10);
    int shared = 0;
    int reversed = 0;
    for (int32_t i = 1; i <= engine.edges.count; ++i) {
      const OLEDGE& e = *engine.edges[i];
      if (Piece(e) != "20,20-40,20") continue;
      ++shared;
      if (e.flags & OLEDGE::kReversed) ++reversed;
    }
    EXPECT_EQ(shared, 2);
    EXPECT_EQ(reversed, 1);
  }
}

// The crossing test of two neighbouring pieces, on pieces placed by hand in
// the active list (doubled units, upper piece first). Every cut lies ahead of
// the sweep, so the parts before it keep their places in the list.
TEST(OverlapTest, NeighbouringPiecesAreCutAtTheirRoundedCrossing) {
  struct Case {
    const char* name;
    IPOINT upper0, upper1, lower0, lower1;
    std::vector<std::string> pieces;
  };
  const Case cases[] = {
      {"a crossing at (10.5, 3.5) is used as (10, 3)",
       {0, 14},
       {14, 0},
       {0, 0},
       {42, 14},
       {"0,0-10,3", "0,14-10,3", "10,3-14,0", "10,3-42,14"}},
      {"a rounded crossing outside a piece's box is ignored",  // exact x 10.6 rounds to 11
       {0, 53},
       {12, -7},
       {0, 0},
       {10, 0},
       {"0,0-10,0", "0,53-12,-7"}},
      {"a crossing just past a piece's end rounds onto it and cuts only the other",  // exact x 10.4
       {0, 52},
       {12, -8},
       {0, 0},
       {10, 0},
       {"0,0-10,0", "0,52-10,0", "10,0-12,-8"}},
      {"a crossing on an end point of one piece cuts only the other",
       {0, 10},
       {20, -10},
       {0, 0},
       {10, 0},
       {"0,0-10,0", "0,10-10,0", "10,0-20,-10"}},
      {"pieces meeting at their end points stay whole",
       {0, 10},
       {10, 0},
       {0, 0},
       {10, 0},
       {"0,0-10,0", "0,10-10,0"}},
      {"collinear pieces overlapping in part are cut at each other's ends",
       {10, 0},
       {30, 0},
       {0, 0},
       {20, 0},
       {"0,0-10,0", "10,0-20,0", "10,0-20,0", "20,0-30,0"}},
      {"a collinear piece inside another cuts it twice",
       {10, 0},
       {20, 0},
       {0, 0},
       {30, 0},
       {"0,0-10,0", "10,0-20,0", "10,0-20,0", "20,0-30,0"}},
  };
  for (const Case& c : cases) {
    OVERLAP engine;
    engine.pieceLimit = engine.eventLimit = engine.nestingTestLimit = 1000;
    auto place = [&](IPOINT p0, IPOINT p1) {
      OLEDGE* e = engine.NewEdge();
      e->x0 = p0.x;
      e->y0 = p0.y;
      e->x1 = p1.x;
      e->y1 = p1.y;
      e->t0 = 0;
      e->t1 = 1;
      e->flags = OLEDGE::kEndQueued;  // started, waiting for its end
      engine.edges.Append(e);
      engine.active.Append(e);
      return e;
    };
    place(c.upper0, c.upper1);
    place(c.lower0, c.lower1);
    // The sweep stands where the later of the two starts.
    engine.sweepKey = std::max(EventKey(c.upper0.x, c.upper0.y), EventKey(c.lower0.x, c.lower0.y));
    EXPECT_EQ(engine.IntersectPair(1), 0) << c.name;
    EXPECT_EQ(Pieces(engine), c.pieces) << c.name;
  }
}

// A cut at the sweep's position finishes the part before it at once; a cut
// ahead of the sweep sends both parts back through the start queue.
TEST(OverlapTest, SplitPiecesAreFinishedOrQueuedByWhereTheCutLies) {
  const struct {
    const char* name;
    IPOINT sweep;
    const char* kept;     // the part left in the active list
    const char* other;    // the part the cut made
    int32_t startEvents;  // pushed into the start queue
    int32_t finished;     // pushed into the finished queue
  } cases[] = {
      {"cut ahead of the sweep", {0, 0}, "0,0-20,0", "20,0-40,0", 2, 0},
      {"cut at the sweep", {20, 0}, "20,0-40,0", "0,0-20,0", 0, 1},
  };
  for (const auto& c : cases) {
    OVERLAP engine;
    engine.pieceLimit = engine.eventLimit = engine.nestingTestLimit = 1000;
    OLEDGE* e = engine.NewEdge();
    e->x1 = 40;
    e->t0 = 0.2;
    e->t1 = 0.6;
    e->flags =
        OLEDGE::kEndQueued | OLEDGE::kFromCubic | OLEDGE::kContourStart | OLEDGE::kContourEnd;
    engine.edges.Append(e);
    engine.sweepKey = EventKey(c.sweep.x, c.sweep.y);
    OLEDGE* kept = engine.SplitEdge(e, {20, 0});
    ASSERT_EQ(engine.edges.count, 2) << c.name;
    OLEDGE* other = engine.edges[1] == kept ? engine.edges[2] : engine.edges[1];
    EXPECT_EQ(Piece(*kept), c.kept) << c.name;
    EXPECT_EQ(Piece(*other), c.other) << c.name;
    EXPECT_EQ(engine.startQueue.count, c.startEvents) << c.name;
    EXPECT_EQ(engine.finishedQueue.count, c.finished) << c.name;
    // The parameter of a curve piece is cut in proportion; the contour's
    // start stays with the part before the cut and its end with the part after.
    const OLEDGE& before = kept->x0 == 0 ? *kept : *other;
    const OLEDGE& after = kept->x0 == 0 ? *other : *kept;
    EXPECT_DOUBLE_EQ(before.t1, 0.4) << c.name;
    EXPECT_DOUBLE_EQ(after.t0, 0.4) << c.name;
    EXPECT_EQ(before.flags & (OLEDGE::kContourStart | OLEDGE::kContourEnd), OLEDGE::kContourStart)
        << c.name;
    EXPECT_EQ(after.flags & (OLEDGE::kContourStart | OLEDGE::kContourEnd), OLEDGE::kContourEnd)
        << c.name;
  }
}

// Whole removals: exact node lists where the start node is the contour's own;
// `loose` marks results whose start or order the engine chooses among equals.
TEST(OverlapTest, ResolveKeepsTheFilledAreaAsLoopsThatDoNotCross) {
  struct Case {
    const char* name;
    const char* outline;
    int flags;
    std::vector<std::string> unionResult;
    std::vector<std::string> intersectionResult;
    bool loose = false;
  };
  const std::string square = "move 0,0 | line 20,0 | line 20,20 | line 0,20";
  const Case cases[] = {
      {"one contour with a cubic comes back unchanged, from the same node",
       "M 100,0; C 50,100 130,60 90,100; L 0,100; L 0,0",
       kNormalise,
       {"move 100,0 | curve 50,100 (130,60 90,100) | line 0,100 | line 0,0"},
       {}},
      {"quadratic runs come back unchanged, a run closing at the start included",
       "M 100,100; L 0,100; L 0,0; L 100,0; O 150,20; O 160,80; L 120,100; O 110,110",
       kNormalise,
       {"move 100,100 | line 0,100 | line 0,0 | line 100,0 | off 150,20 | off 160,80 | line "
        "120,100 | off 110,110"},
       {}},
      {"squares overlapping at a corner, non-zero: one contour, the overlap is the intersection",
       "M 0,0; L 20,0; L 20,20; L 0,20; M 10,10; L 30,10; L 30,30; L 10,30",
       kNormalise,
       {"move 0,0 | line 20,0 | line 20,10 | line 30,10 | line 30,30 | line 10,30 | line 10,20 | "
        "line 0,20"},
       {"move 10,10 | line 20,10 | line 20,20 | line 10,20"}},
      {"squares overlapping at a corner, even-odd: the overlap is a clockwise hole",
       "M 0,0; L 20,0; L 20,20; L 0,20; M 10,10; L 30,10; L 30,30; L 10,30",
       kEvenOdd | kNormalise,
       {"move 0,0 | line 20,0 | line 20,10 | line 30,10 | line 30,30 | line 10,30 | line 10,20 | "
        "line 0,20",
        "move 10,10 | line 10,20 | line 20,20 | line 20,10"},
       {}},
      {"squares overlapping at a corner, even-odd without normalising: the hole keeps its "
       "direction",
       "M 0,0; L 20,0; L 20,20; L 0,20; M 10,10; L 30,10; L 30,30; L 10,30",
       kEvenOdd,
       {"move 0,0 | line 20,0 | line 20,10 | line 30,10 | line 30,30 | line 10,30 | line 10,20 | "
        "line 0,20",
        "move 10,10 | line 20,10 | line 20,20 | line 10,20"},
       {}},
      {"a figure-eight becomes two loops, both counter-clockwise when normalised",
       "M 0,0; L 30,30; L 30,0; L 0,20",
       kNormalise,
       {"move 12,12 | line 30,0 | line 30,30", "move 0,0 | line 12,12 | line 0,20"},
       {},
       true},
      {"a figure-eight not normalised keeps its clockwise loop",
       "M 0,0; L 30,30; L 30,0; L 0,20",
       kNonZero,
       {"move 12,12 | line 30,30 | line 30,0", "move 0,0 | line 12,12 | line 0,20"},
       {},
       true},
      {"a clockwise contour is reversed with its hole, non-zero",
       "M 0,0; L 0,30; L 30,30; L 30,0; M 10,10; L 20,10; L 20,20; L 10,20",
       kNormalise,
       {"move 0,0 | line 30,0 | line 30,30 | line 0,30",
        "move 10,10 | line 10,20 | line 20,20 | line 20,10"},
       {}},
      {"a clockwise contour is reversed with its hole, even-odd",
       "M 0,0; L 0,30; L 30,30; L 30,0; M 10,10; L 20,10; L 20,20; L 10,20",
       kEvenOdd | kNormalise,
       {"move 0,0 | line 30,0 | line 30,30 | line 0,30",
        "move 10,10 | line 10,20 | line 20,20 | line 20,10"},
       {}},
      {"a clockwise contour and its hole stay as they are without normalising",
       "M 0,0; L 0,30; L 30,30; L 30,0; M 10,10; L 20,10; L 20,20; L 10,20",
       kNonZero,
       {"move 0,0 | line 0,30 | line 30,30 | line 30,0",
        "move 10,10 | line 20,10 | line 20,20 | line 10,20"},
       {}},
      {"identical contours, non-zero: one copy in each result",
       "M 0,0; L 20,0; L 20,20; L 0,20; M 0,0; L 20,0; L 20,20; L 0,20",
       kNormalise,
       {square},
       {square}},
      {"identical contours, even-odd: both cancel into the intersection",
       "M 0,0; L 20,0; L 20,20; L 0,20; M 0,0; L 20,0; L 20,20; L 0,20",
       kEvenOdd,
       {},
       {square, square},
       true},
      {"a contour folded onto one line vanishes", "M 0,0; L 20,0", kNormalise, {}, {}},
      {"a contour folding back over three collinear nodes vanishes",
       "M 0,0; L 10,10; L 20,20",
       kNormalise,
       {},
       {}},
      {"a contour going out and back over two sides vanishes",
       "M 0,0; L 10,10; L 20,0; L 10,10",
       kNormalise,
       {},
       {}},
      {"a node on the line between its straight neighbours is dropped",
       "M 0,0; L 10,0; L 20,0; L 20,20; L 0,20",
       kNormalise,
       {square},
       {}},
      {"a start node on the line between its neighbours is dropped too",
       "M 10,0; L 20,0; L 20,20; L 0,20; L 0,0",
       kNormalise,
       {square},
       {}},
      {"sides overlapping in part, opposite ways: the shared part goes",  // both starts survive
       "M 0,0; L 20,0; L 20,10; L 0,10; M 10,10; L 30,10; L 30,20; L 10,20",
       kNormalise,
       {"move 0,0 | line 20,0 | line 20,10 | line 30,10 | line 30,20 | line 10,20 | line 10,10 | "
        "line 0,10"},
       {},
       true},
      {"sides overlapping in part, the same way: one copy bounds each result",
       "M 0,0; L 20,0; L 20,10; L 0,10; M 10,5; L 30,5; L 30,10; L 10,10",
       kNormalise,
       {"move 0,0 | line 20,0 | line 20,5 | line 30,5 | line 30,10 | line 0,10"},
       {"move 10,5 | line 20,5 | line 20,10 | line 10,10"}},
      {"results come largest first",
       "M 0,0; L 10,0; L 10,10; L 0,10; M 20,0; L 50,0; L 50,30; L 20,30; M 60,0; L 80,0; L 80,20; "
       "L 60,20",
       kNormalise,
       {"move 20,0 | line 50,0 | line 50,30 | line 20,30",
        "move 60,0 | line 80,0 | line 80,20 | line 60,20",
        "move 0,0 | line 10,0 | line 10,10 | line 0,10"},
       {}},
      {"crossings at half units are written truncated towards zero",  // at x -5.5 and -6.5
       "M -10,-10; L 0,-10; L 0,0; L -10,0; M -6,-1; L -5,1; L -7,1",
       kNormalise,
       {"move -10,-10 | line 0,-10 | line 0,0 | line -5,0 | line -5,1 | line -7,1 | line -6,0 | "
        "line -10,0"},
       {"move -6,-1 | line -5,0 | line -6,0"}},
  };
  for (const Case& c : cases) {
    OVERLAP engine;
    Collect(engine, c.outline);
    ASSERT_EQ(engine.Resolve(c.flags), 0) << c.name;
    ExpectResults(engine, c.unionResult, c.intersectionResult, c.loose, c.name);
  }
}

// A cut at a half unit is written truncated towards zero in cubic output as
// in line output: the curve below crosses the square's top at x = -3.5.
TEST(OverlapTest, CurvesCutAtHalfUnitsEndTruncatedTowardsZero) {
  const char* outline = "M -20,-20; L 0,-20; L 0,0; L -20,0; M -4,-5; C -14,-5 -1,11 -16,11";
  {
    OVERLAP engine;
    Collect(engine, outline);
    engine.BuildEdges();
    engine.FindIntersections();
    int cuts = 0;
    for (int32_t i = 1; i <= engine.edges.count; ++i) {
      const OLEDGE& e = *engine.edges[i];
      if ((e.flags & OLEDGE::kFromCubic) &&
          ((e.x0 == -7 && e.y0 == 0) || (e.x1 == -7 && e.y1 == 0)))
        ++cuts;
    }
    ASSERT_EQ(cuts, 2) << "the curve is cut at the doubled point (-7, 0)";
  }
  OVERLAP engine;
  Collect(engine, outline);
  ASSERT_EQ(engine.Resolve(kNormalise), 0);
  EXPECT_EQ(
      Calls(engine.unionResult),
      "MoveTo -20,-20; LineSegment -20,-20 0,-20; LineSegment 0,-20 0,0; LineSegment 0,0 -3,0; "
      "CurveTo -3,0 -4,9 -12,9 -14,0; LineSegment -14,0 -20,0; ClosePath");
  EXPECT_EQ(Calls(engine.intersectionResult),
            "MoveTo -4,-5; CurveTo -4,-5 -3,-3 -3,-1 -3,0; LineSegment -3,0 -14,0; LineSegment "
            "-14,0 -14,-5; "
            "ClosePath");
}

// Where two of the engine's pieces meet other than end to end: a proper
// crossing, or an end lying inside the other piece.
std::vector<std::string> PiecesThatMeetInside(const OVERLAP& engine) {
  auto cross = [](int64_t ax, int64_t ay, int64_t bx, int64_t by) { return ax * by - ay * bx; };
  auto side = [&](const OLEDGE& e, int64_t px, int64_t py) {
    const int64_t c = cross(int64_t(e.x1) - e.x0, int64_t(e.y1) - e.y0, px - e.x0, py - e.y0);
    return c > 0 ? 1 : c < 0 ? -1 : 0;
  };
  auto inside = [&](const OLEDGE& e, int64_t px, int64_t py) {
    if (side(e, px, py) != 0) return false;
    const int64_t along = (px - e.x0) * (int64_t(e.x1) - e.x0) + (py - e.y0) * (int64_t(e.y1) - e.y0);
    const int64_t length = (int64_t(e.x1) - e.x0) * (int64_t(e.x1) - e.x0) + (int64_t(e.y1) - e.y0) * (int64_t(e.y1) - e.y0);
    return along > 0 && along < length;
  };
  std::vector<std::string> found;
  for (int32_t i = 1; i <= engine.finishedQueue.count; ++i) {
    for (int32_t j = i + 1; j <= engine.finishedQueue.count; ++j) {
      const OLEDGE& a = *engine.finishedQueue[i];
      const OLEDGE& b = *engine.finishedQueue[j];
      const bool crossing = side(a, b.x0, b.y0) * side(a, b.x1, b.y1) < 0 && side(b, a.x0, a.y0) * side(b, a.x1, a.y1) < 0;
      if (crossing || inside(a, b.x0, b.y0) || inside(a, b.x1, b.y1) || inside(b, a.x0, a.y0) || inside(b, a.x1, a.y1))
        found.push_back(Piece(a) + " and " + Piece(b));
    }
  }
  return found;
}

// A cut at a rounded crossing turns both pieces a little, which can carry one
// across a vertex the sweep has already passed, or leave two cut pieces on
// one line without a common end. The sweep goes over the pieces again until
// none meet except end to end; otherwise the loops through such a place cross
// and whole counters are lost or filled.
TEST(OverlapTest, AfterTheSweepPiecesMeetOnlyEndToEnd) {
  const struct {
    const char* name;
    const char* outline;
  } cases[] = {
      {"two arcs whose cut parts end on one line",
       "M 417,352; C 273,50 417,146 371,50; M 454,375; C 310,73 454,169 408,73"},
      {"a cut turning a piece across a passed vertex",
       "M 474,219; L 549,0; L 585,0; C 484,-111 514,-31 484,-63; C 653,0 557,-64 587,-31; L 397,729; "
       "L 277,729; L 17,0; M 448,297; L 216,297; L 336,629; M 511,242; L 586,23; L 622,23; "
       "C 521,-88 551,-8 521,-40; C 690,23 594,-41 624,-8; L 434,752; L 314,752; L 54,23; "
       "M 485,320; L 253,320; L 373,652"},
  };
  for (const auto& c : cases) {
    OVERLAP engine;
    Collect(engine, c.outline);
    engine.BuildEdges();
    engine.SweepUntilConsistent();
    EXPECT_EQ(PiecesThatMeetInside(engine), std::vector<std::string>{}) << c.name;
    OVERLAP resolved;
    Collect(resolved, c.outline);
    EXPECT_EQ(resolved.Resolve(kNormalise), 0) << c.name;
  }
}

// Two contours sharing a side: the side runs both ways and goes, and its end
// points, now between collinear neighbours, go with it whatever the order in
// which the contours were drawn. Either contour's start may begin the result.
TEST(OverlapTest, ContoursSharingASideBecomeOne) {
  const struct {
    const char* name;
    const char* outline;
  } cases[] = {
      {"left one first", "M 0,0; L 10,0; L 10,10; L 0,10; M 10,0; L 20,0; L 20,10; L 10,10"},
      {"right one first", "M 10,0; L 20,0; L 20,10; L 10,10; M 0,0; L 10,0; L 10,10; L 0,10"},
      {"both drawn from the top",
       "M 0,10; L 0,0; L 10,0; L 10,10; M 10,10; L 10,0; L 20,0; L 20,10"},
  };
  for (const auto& c : cases) {
    OVERLAP engine;
    Collect(engine, c.outline);
    ASSERT_EQ(engine.Resolve(kNormalise), 0) << c.name;
    ExpectResults(engine, {"move 0,0 | line 20,0 | line 20,10 | line 0,10"}, {}, true, c.name);
  }
}

// 64-bit keys, products and areas: near the edge of the range the geometry is
// as exact as near the origin.
TEST(OverlapTest, CrossingsNearTheRangeLimitAreExact) {
  constexpr int32_t L = 1048574;
  OVERLAP engine;
  CollectPolygons(engine, {{{0, -L}, {L, 0}, {0, L}, {-L, 0}},
                           {{300000, 200000}, {L, 200000}, {L, L}, {300000, L}}});
  ASSERT_EQ(engine.Resolve(kNormalise), 0);
  EXPECT_EQ(
      Calls(engine.unionResult),
      "MoveTo 0,-1048574; LineSegment 0,-1048574 1048574,0; LineSegment 1048574,0 848574,200000; "
      "LineSegment 848574,200000 1048574,200000; LineSegment 1048574,200000 1048574,1048574; "
      "LineSegment 1048574,1048574 300000,1048574; LineSegment 300000,1048574 300000,748574; "
      "LineSegment 300000,748574 0,1048574; LineSegment 0,1048574 -1048574,0; ClosePath");
  EXPECT_EQ(Calls(engine.intersectionResult),
            "MoveTo 300000,200000; LineSegment 300000,200000 848574,200000; "
            "LineSegment 848574,200000 300000,748574; ClosePath");
}

TEST(OverlapTest, CoordinatesFromTheRangeLimitOnAreRefused) {
  const struct {
    const char* name;
    IPOINT far;
    int code;
  } cases[] = {
      {"largest x let through", {1048575, 0}, 0},
      {"largest negative y let through", {0, -1048575}, 0},
      {"x at the limit", {1048576, 0}, kCoordinateOutOfRange},
      {"negative x at the limit", {-1048576, 0}, kCoordinateOutOfRange},
      {"y at the limit", {0, 1048576}, kCoordinateOutOfRange},
      {"largest int32", {INT32_MAX, 5}, kCoordinateOutOfRange},
      {"smallest int32", {5, INT32_MIN}, kCoordinateOutOfRange},
  };
  for (const auto& c : cases) {
    OVERLAP engine;
    CollectPolygons(engine, {{{0, 0}, c.far, {7, 9}}});
    EXPECT_EQ(engine.Resolve(kNormalise), c.code) << c.name;
    if (c.code) {
      EXPECT_EQ(engine.unionResult.contours, nullptr) << c.name;
      EXPECT_EQ(engine.intersectionResult.contours, nullptr) << c.name;
    } else {
      EXPECT_NE(engine.unionResult.contours, nullptr) << c.name;
    }
  }
}

// A piece arrives at a vertex or departs from it (in contour direction) by
// (end queued) XOR (reversed); the pairing links each arriving piece to its
// departing neighbour, or gives up on a vertex that does not balance.
TEST(OverlapTest, PiecesPairAtAVertexOrTheVertexIsRefused) {
  constexpr uint8_t kDeparts = OLEDGE::kEndQueued;
  constexpr uint8_t kArrives = 0;
  constexpr uint8_t kArrivesReversed = OLEDGE::kEndQueued | OLEDGE::kReversed;
  constexpr uint8_t kDepartsReversed = OLEDGE::kReversed;
  struct Case {
    const char* name;
    std::vector<uint8_t> flags;  // the active list, clockwise from straight up
    std::vector<int>
        next;  // successor of each entry (0 for none, else its position), or empty for 10008
  };
  const Case cases[] = {
      {"one arriving, one departing", {kDeparts, kArrives}, {0, 1}},
      {"the reversed flag turns both", {kArrivesReversed, kDepartsReversed}, {2, 0}},
      {"two pairs, the inner one first", {kDeparts, kDeparts, kArrives, kArrives}, {0, 0, 2, 1}},
      {"two pairs side by side", {kArrives, kDeparts, kArrives, kDeparts}, {2, 0, 4, 0}},
      {"two departing", {kDeparts, kDeparts}, {}},
      {"two arriving, one of them reversed", {kArrives, kArrivesReversed}, {}},
      {"three pieces", {kDeparts, kArrives, kDeparts}, {}},
      {"one pair and two departing", {kDeparts, kArrives, kDeparts, kDeparts}, {}},
  };
  for (const Case& c : cases) {
    OVERLAP engine;
    engine.pieceLimit = engine.eventLimit = engine.nestingTestLimit = 1000;
    std::vector<OLEDGE*> pieces;
    for (uint8_t flags : c.flags) {
      OLEDGE* e = engine.NewEdge();
      e->x1 = 10;
      e->flags = flags;
      engine.active.Append(e);
      pieces.push_back(e);
    }
    int thrown = 0;
    try {
      engine.PairAtVertex();
    } catch (int code) {
      thrown = code;
    }
    if (c.next.empty()) {
      EXPECT_EQ(thrown, kUnbalancedVertex) << c.name;
      continue;
    }
    EXPECT_EQ(thrown, 0) << c.name;
    for (size_t i = 0; i < pieces.size(); ++i)
      EXPECT_EQ(pieces[i]->next, c.next[i] ? pieces[c.next[i] - 1] : nullptr)
          << c.name << ", entry " << i + 1;
  }
}

TEST(OverlapTest, AnUnbalancedVertexStopsTheOperation) {
  {
    SCOPED_TRACE("second sweep over two pieces leaving one vertex");
    OVERLAP engine;
    engine.pieceLimit = engine.eventLimit = engine.nestingTestLimit = 1000;
    for (IPOINT end : {IPOINT{20, 0}, IPOINT{0, 20}}) {
      OLEDGE* e = engine.NewEdge();
      e->x1 = end.x;
      e->y1 = end.y;
      e->t1 = 1;
      e->flags = OLEDGE::kStartQueued;
      engine.edges.Append(e);
      engine.finishedQueue.Append(e);
    }
    int thrown = 0;
    try {
      engine.LinkEdges();
    } catch (int code) {
      thrown = code;
    }
    EXPECT_EQ(thrown, kUnbalancedVertex);
  }
  {
    SCOPED_TRACE("a whole removal over a contour with one side turned round");
    OVERLAP engine;
    Collect(engine, "M 0,0; L 20,0; L 20,20; L 0,20");
    ASSERT_EQ(engine.Resolve(kNormalise), 0);
    const std::string before = Calls(engine.unionResult);
    ASSERT_FALSE(before.empty());

    // (0,0) -> (40,0) -> (0,40) and (0,0) -> (0,40): two pieces leave the
    // origin and two arrive at (0,40).
    auto line = [&](IPOINT p0, IPOINT p1, LINK* next) {
      auto* link = new (engine.edgeArena.Alloc(sizeof(VECTORLINK))) VECTORLINK;
      link->p0 = p0;
      link->p1 = p1;
      link->next = next;
      return link;
    };
    LINK* third = line({0, 0}, {0, 40}, nullptr);
    LINK* second = line({40, 0}, {0, 40}, third);
    LINK* first = line({0, 0}, {40, 0}, second);
    auto* contour = static_cast<OLGLYPH::CONTOUR_RECORD*>(
        engine.edgeArena.Alloc(sizeof(OLGLYPH::CONTOUR_RECORD)));
    contour->next = nullptr;
    contour->first = first;
    engine.input.contours = contour;

    EXPECT_EQ(engine.Resolve(kNormalise), kUnbalancedVertex);
    EXPECT_EQ(Calls(engine.unionResult), before);
    EXPECT_EQ(Calls(engine.intersectionResult), "");
  }
}

TEST(OverlapTest, RemoveOverlapOfMasterReplacesTheOutlineOnlyWhenDone) {
  {
    SCOPED_TRACE("a grid of bars crossing too often for its size");
    CONTOUR outline;
    fixtures::AddHatch(outline);
    const std::vector<uint8_t> before(outline.Data(), outline.Data() + outline.UsedBytes());
    const int32_t nodes = outline.NodeCount();
    EXPECT_EQ(RemoveOverlapOfMaster(outline, 0), kOutlineTooComplex);
    EXPECT_EQ(outline.NodeCount(), nodes);
    EXPECT_EQ(std::vector<uint8_t>(outline.Data(), outline.Data() + outline.UsedBytes()), before);
    EXPECT_EQ(outline.Error(), 0);
  }

  {
    SCOPED_TRACE("two overlapping squares on the second master");
    // Master 1 holds the overlap; every master gets its result, as the walk
    // writes one point into all masters.
    CONTOUR outline(2);
    const std::pair<int, int> master0[] = {{0, 0},     {20, 0},    {20, 20},   {0, 20},
                                           {100, 100}, {130, 100}, {130, 130}, {100, 130}};
    const std::pair<int, int> master1[] = {{0, 0},   {20, 0},  {20, 20}, {0, 20},
                                           {10, 10}, {30, 10}, {30, 30}, {10, 30}};
    for (int i = 0; i < 8; ++i) {
      fixtures::AddNode(outline, i % 4 ? nLINE : nMOVE, [&](int, int m) {
        const auto& p = m ? master1[i] : master0[i];
        return SPOINT(int16_t(p.first), int16_t(p.second));
      });
    }
    ASSERT_EQ(RemoveOverlapOfMaster(outline, 1), 0);
    const std::string octagon =
        "move 0,0 | line 20,0 | line 20,10 | line 30,10 | line 30,30 | line 10,30 | line 10,20 | "
        "line 0,20";
    EXPECT_EQ(fixtures::DescribeAll(outline), "2 masters\n" + octagon + "\n" + octagon);
  }
}

// ---------------------------------------------------------------------------
// Work areas kept between operations

// A ring of sixteen circles of four cubics, each crossing its neighbours, and a
// star of lines through them all: crossings of curves with curves and with
// lines, several arena blocks and list storage that grows.
void AddRingOfCircles(CONTOUR& outline, int dx = 0, int dy = 0) {
  for (int i = 0; i < 16; ++i) {
    const double angle = i * 0.39269908169872414;
    const int cx = int(std::lround(600 * std::cos(angle))) + dx;
    const int cy = int(std::lround(600 * std::sin(angle))) + dy;
    const int r = 200, k = 110;
    fixtures::AddNode(outline, nMOVE, {{cx + r, cy}});
    fixtures::AddNode(outline, nCURVE, {{cx, cy + r}, {cx + r, cy + k}, {cx + k, cy + r}});
    fixtures::AddNode(outline, nCURVE, {{cx - r, cy}, {cx - k, cy + r}, {cx - r, cy + k}});
    fixtures::AddNode(outline, nCURVE, {{cx, cy - r}, {cx - r, cy - k}, {cx - k, cy - r}});
    fixtures::AddNode(outline, nCURVE, {{cx + r, cy}, {cx + k, cy - r}, {cx + r, cy - k}});
  }
  for (int i = 0; i < 7; ++i) {
    const double angle = i * 3 * 0.8975979010256552;  // a {7/3} star
    fixtures::AddNode(outline, i ? nLINE : nMOVE,
                      {{int(std::lround(850 * std::cos(angle))) + dx,
                        int(std::lround(850 * std::sin(angle))) + dy}});
  }
}

// The ring at (0, 0) and the ring moved by (37, 23).
struct TwoRings {
  CONTOUR a, b;
  TwoRings() {
    AddRingOfCircles(a);
    AddRingOfCircles(b, 37, 23);
  }
};

// Takes in a result without asking the heap for anything: a sum over the
// calls it receives, so that two runs can be compared.
class SumSink : public CONTOUR_ITERATOR {
 public:
  uint64_t sum = 0;
  int64_t calls = 0;

  void Begin() override { Add(1, {}); }
  void MoveTo(const IPOINT& p) override { Add(2, {p}); }
  void QuadTo(const SHORTSPLINE& s, int last) override { Add(3 + last, {s.p0, s.p1, s.p2}); }
  void CurveTo(const CURVE& c) override { Add(5, {c.p0, c.p1, c.p2, c.p3}); }
  void LineSegment(const VECTOR& v) override { Add(6, {v.p0, v.p1}); }
  void LineTo(const IPOINT& p) override { Add(7, {p}); }
  void ClosePath() override { Add(8, {}); }
  void End() override { Add(9, {}); }

 private:
  void Add(int kind, std::initializer_list<IPOINT> points) {
    ++calls;
    sum = sum * 31 + uint64_t(kind);
    for (const IPOINT& p : points)
      sum = (sum * 31 + uint64_t(p.x)) * 31 + uint64_t(p.y);
  }
};

// Each operation from collecting its outlines to reading its results.
struct WorkCase {
  const char* name;
  int (*run)(const CONTOUR& a, const CONTOUR& b, SumSink& sink);
};

const WorkCase kWorkCases[] = {
    {"Resolve",
     [](const CONTOUR& a, const CONTOUR&, SumSink& sink) {
       OVERLAP engine;
       a.Iterate(engine, 0, 0);
       const int code = engine.Resolve(kNormalise);
       engine.unionResult.Output(sink);
       engine.intersectionResult.Output(sink);
       return code;
     }},
    {"Resolve twice on one engine",
     [](const CONTOUR& a, const CONTOUR& b, SumSink& sink) {
       OVERLAP engine;
       int code = 0;
       for (const CONTOUR* outline : {&a, &b}) {
         outline->Iterate(engine, 0, 0);
         code |= engine.Resolve(kEvenOdd);
         engine.unionResult.Output(sink);
       }
       return code;
     }},
    {"Combine",
     [](const CONTOUR& a, const CONTOUR& b, SumSink& sink) {
       OVERLAP first, second;
       a.Iterate(first, 0, 0);
       b.Iterate(second, 0, 0);
       const int code = first.Combine(second, kNormalise);
       first.unionResult.Output(sink);
       first.intersectionResult.Output(sink);
       return code;
     }},
    {"Subtract",
     [](const CONTOUR& a, const CONTOUR& b, SumSink& sink) {
       OVERLAP first, second;
       a.Iterate(first, 0, 0);
       b.Iterate(second, 0, 0);
       const int code = first.Subtract(second, kNormalise);
       first.unionResult.Output(sink);
       return code;
     }},
};

// An engine keeps nothing of its own: its lists and arenas are kept by the
// thread between operations, emptied, so the next operation of the same size
// finds them grown and asks the heap for nothing at all.
TEST(OverlapWorkArea, ASecondOperationOfTheSameSizeAsksTheHeapForNothing) {
  if (!testsupport::HeapRequestCount::Available())
    GTEST_SKIP() << "heap requests are counted only under AddressSanitizer";
  const TwoRings rings;
  const CONTOUR &a = rings.a, &b = rings.b;
  for (const WorkCase& c : kWorkCases) {
    SCOPED_TRACE(c.name);
    SumSink first, second;
    long secondRequests;
    int firstCode, secondCode;
    // The first run may grow what the thread keeps.
    firstCode = c.run(a, b, first);
    {
      testsupport::HeapRequestCount count;
      secondCode = c.run(a, b, second);
      secondRequests = count.Count();
    }
    EXPECT_EQ(firstCode, 0);
    EXPECT_EQ(secondCode, 0);
    EXPECT_GT(first.calls, 100);
    EXPECT_EQ(second.calls, first.calls);
    EXPECT_EQ(second.sum, first.sum);
    EXPECT_EQ(secondRequests, 0);
  }
}

// The in-place form asks the heap only for what it cannot do without: the
// new node data the outline takes over.
TEST(OverlapWorkArea, RemoveOverlapOfMasterAsksTheHeapOnlyForTheNewNodes) {
  if (!testsupport::HeapRequestCount::Available())
    GTEST_SKIP() << "heap requests are counted only under AddressSanitizer";
  CONTOUR ring;
  AddRingOfCircles(ring);
  CONTOUR first, second;
  first.Copy(ring);
  second.Copy(ring);
  ASSERT_EQ(RemoveOverlapOfMaster(first, 0), 0);
  long inCall;
  {
    testsupport::HeapRequestCount count;
    const int32_t code = RemoveOverlapOfMaster(second, 0);
    inCall = code == 0 ? count.Count() : -1;
  }
  // The same nodes written into a new outline, from a result made beforehand.
  OVERLAP engine;
  ring.Iterate(engine, 0, 0);
  ASSERT_EQ(engine.Resolve(kNormalise), 0);
  long forNodes;
  {
    testsupport::HeapRequestCount count;
    CONTOUR nodes(1);
    SIMPLE_ITERATOR sink(&nodes);
    engine.unionResult.Output(sink);
    forNodes = count.Count();
  }
  EXPECT_GT(forNodes, 0);
  EXPECT_EQ(inCall, forNodes);
  EXPECT_EQ(fixtures::Describe(second), fixtures::Describe(first));
}

// A sink that runs another overlap operation while it is being written to:
// after the first contour of the result it cleans an outline of its own.
class NestingSink : public SIMPLE_ITERATOR {
 public:
  NestingSink(CONTOUR* target, CONTOUR* nested) : SIMPLE_ITERATOR(target), nested_(nested) {}
  void ClosePath() override {
    SIMPLE_ITERATOR::ClosePath();
    if (nested_ && (code = RemoveOverlapOfMaster(*nested_, 0), true)) nested_ = nullptr;
  }
  int code = -1;

 private:
  CONTOUR* nested_;
};

// Engines alive at once never share an area: the two of a boolean operation
// and a third started from within the first one's output all keep their
// results, and the thread keeps areas for the next ones.
TEST(OverlapWorkArea, EnginesAliveAtOnceWorkInAreasOfTheirOwn) {
  const TwoRings rings;
  const CONTOUR &a = rings.a, &b = rings.b;
  CONTOUR ring;
  AddRingOfCircles(ring, -100, 50);
  // What each operation gives on its own.
  std::vector<std::string> combined, cleaned;
  {
    OVERLAP first, second;
    a.Iterate(first, 0, 0);
    b.Iterate(second, 0, 0);
    ASSERT_EQ(first.Combine(second, kNormalise), 0);
    combined = ResultContours(first.unionResult);
    CONTOUR alone;
    alone.Copy(ring);
    ASSERT_EQ(RemoveOverlapOfMaster(alone, 0), 0);
    cleaned = fixtures::SplitContours(fixtures::Describe(alone));
  }
  ASSERT_GT(combined.size(), 1u);

  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    OVERLAP first, second;
    a.Iterate(first, 0, 0);
    b.Iterate(second, 0, 0);
    ASSERT_EQ(first.Combine(second, kNormalise), 0);
    CONTOUR outer, nested;
    nested.Copy(ring);
    NestingSink sink(&outer, &nested);
    first.unionResult.Output(sink);
    EXPECT_EQ(sink.code, 0);
    EXPECT_EQ(fixtures::SplitContours(fixtures::Describe(outer)), combined);
    EXPECT_EQ(fixtures::SplitContours(fixtures::Describe(nested)), cleaned);
    // The engines' results stay readable after the nested operation.
    EXPECT_EQ(ResultContours(first.unionResult), combined);
  }
}

// Each thread keeps areas of its own and gives them back when it ends:
// engines on two threads at once give what one gives alone, and what the
// other thread kept is not left behind (the leak check at exit sees it).
TEST(OverlapWorkArea, ThreadsKeepAreasOfTheirOwn) {
  const TwoRings rings;
  const CONTOUR &a = rings.a, &b = rings.b;
  SumSink alone;
  ASSERT_EQ(kWorkCases[2].run(a, b, alone), 0);
  auto work = [&](int64_t* differing) {
    for (int i = 0; i < 10; ++i) {
      SumSink sink;
      if (kWorkCases[2].run(a, b, sink) != 0 || sink.sum != alone.sum) ++*differing;
    }
  };
  int64_t differingThere = 0, differingHere = 0;
  std::thread other(work, &differingThere);
  work(&differingHere);
  other.join();
  EXPECT_EQ(differingThere, 0);
  EXPECT_EQ(differingHere, 0);
}

// What an area holds after a pathological outline goes back to the heap
// rather than stay with the thread.
TEST(OverlapWorkArea, AnAreaThatGrewPastTheBoundIsNotKept) {
  // Every area the thread keeps, taken out, so that the next one comes back.
  std::vector<OVERLAP_WORK*> kept;
  for (int i = 0; i < OVERLAP_WORK::kKeptAreas; ++i)
    kept.push_back(OVERLAP_WORK::Take());
  for (size_t bytes : {size_t(1) << 20, OVERLAP_WORK::kKeptBytes + 4096}) {
    SCOPED_TRACE(bytes);
    OVERLAP_WORK* area = OVERLAP_WORK::Take();
    ASSERT_NE(area, nullptr);
    for (size_t held = 0; held < bytes; held += size_t(area->edgeArena.blockSize))
      area->edgeArena.Alloc(MEMPOOL::kItemLimit);
    area->edges.Append(nullptr);
    OVERLAP_WORK::Give(area);
    OVERLAP_WORK* next = OVERLAP_WORK::Take();
    if (bytes <= OVERLAP_WORK::kKeptBytes) {
      // Kept, emptied: the blocks are there for the next engine.
      EXPECT_EQ(next, area);
      EXPECT_EQ(next->edgeArena.blockCount, 0);
      EXPECT_GE(next->HeldBytes(), bytes);
      EXPECT_EQ(next->edges.count, 0);
    } else {
      EXPECT_EQ(next->HeldBytes(), 0u);
    }
    OVERLAP_WORK::Give(next);
  }
  for (OVERLAP_WORK* area : kept)
    OVERLAP_WORK::Give(area);
}

}  // namespace
