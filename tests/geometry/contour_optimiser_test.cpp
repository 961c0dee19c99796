/*
 * Checks the optimiser that tidies a glyph's outline by straightening lines, removing nodes,
 * merging curves, smoothing joins and adding extremes. A test normally builds a glyph, picks
 * passes through the option flags, calls SetGlyph and then Optimize with a master index, and
 * compares the nodes afterwards. AlignHorizontal, AlignVertical and MergeCurves are also called
 * directly, without a full run. Further tests cover quadratic outlines, a missing glyph or master,
 * the tolerance levels, and links that must follow their nodes when others are removed.
 */
#include "geometry/contour_optimiser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "model/glyph.h"
#include "support/outline_fixtures.h"

namespace {

using fixtures::BuildOutline;
using fixtures::Describe;

// Prints the end point first and then the two handles, the same order in which a curve node stores
// its points. The start point is left out.
std::string Cubic(const CURVE& c) {
  auto p = [](const IPOINT& q) { return std::to_string(q.x) + "," + std::to_string(q.y); };
  return p(c.p3) + " " + p(c.p1) + " " + p(c.p2);
}

// Builds the outline into g and optimises master 0 with only the given passes.
int OptimiseOutline(GLYPH& g, const char* outline, uint32_t flags) {
  BuildOutline(g, outline);
  CONTOUR_OPTIMIZER opt;
  // Assigned rather than combined, so passes that are on by default do not run alongside the
  // chosen ones.
  opt.options.flags = flags;
  opt.SetGlyph(&g);
  // The result does not say whether points moved: a straightening run that changes nodes still
  // returns 0, as the tests below expect.
  return opt.Optimize(0);
}

// One pair of line ends handed straight to the aligner, with the hint that may hold an end in
// place.
struct AlignCase {
  const char* name;
  bool vertical;
  IPOINT p, q;
  // Since 0 stands for no hint, a hint at position 0 cannot be expressed in this table.
  int16_t hintPosition;  // 0: no hint
  int16_t hintWidth;
  int moved;
  IPOINT wantP, wantQ;
};

// Which end gives way is the point of these rows. An end on the baseline or on a hint edge holds
// whichever comes first; otherwise the second end takes the first one's coordinate. A hint at 700
// with width 20 has edges at 700 and 720, so 715 moves to 720 when the other end lies there, and a
// line from 700 to 720 stays because both ends are held.
TEST(ContourOptimiserTest, AlignsNearlyStraightLines) {
  const AlignCase cases[] = {
      {"slope 0.15 moves the end off the baseline",
       false,
       {0, 0},
       {100, 15},
       0,
       0,
       1,
       {0, 0},
       {100, 0}},
      {"baseline end stays when it is the second",
       false,
       {0, 15},
       {100, 0},
       0,
       0,
       1,
       {0, 0},
       {100, 0}},
      {"second end follows the first", false, {0, 315}, {100, 300}, 0, 0, 1, {0, 315}, {100, 315}},
      {"slope 0.25 above the limit stays", false, {0, 0}, {100, 25}, 0, 0, 0, {0, 0}, {100, 25}},
      {"shorter than the minimum length stays", false, {0, 0}, {40, 5}, 0, 0, 0, {0, 0}, {40, 5}},
      {"already horizontal", false, {0, 7}, {300, 7}, 0, 0, 0, {0, 7}, {300, 7}},
      {"vertical second end follows", true, {0, 0}, {15, 100}, 0, 0, 1, {0, 0}, {0, 100}},
      {"vertical steep slope stays", true, {0, 0}, {30, 100}, 0, 0, 0, {0, 0}, {30, 100}},
      {"first end on a hint edge holds",
       false,
       {0, 700},
       {300, 710},
       700,
       20,
       1,
       {0, 700},
       {300, 700}},
      {"second end on a hint edge holds",
       false,
       {0, 710},
       {300, 700},
       700,
       20,
       1,
       {0, 700},
       {300, 700}},
      {"upper edge of a hint holds", false, {0, 715}, {300, 720}, 700, 20, 1, {0, 720}, {300, 720}},
      {"ends on two hint edges stay",
       false,
       {0, 700},
       {300, 720},
       700,
       20,
       0,
       {0, 700},
       {300, 720}},
      {"vertical first end on a hint edge holds",
       true,
       {40, 0},
       {50, 300},
       50,
       80,
       1,
       {50, 0},
       {50, 300}},
  };
  for (const AlignCase& c : cases) {
    SCOPED_TRACE(c.name);
    GLYPH g;
    // The points to align are passed in by the test, so the glyph needs only this one node; it is
    // there to supply the hints.
    fixtures::AddNode(g, nMOVE, {{0, 0}});
    if (c.hintPosition) {
      // The hint must be in place before SetGlyph is called on the glyph.
      g.hints = std::make_unique<HINTSET>(1);
      const SHINT stem(c.hintPosition, c.hintWidth);
      (c.vertical ? g.hints->vhints : g.hints->hhints).Append(&stem, 1);
    }
    CONTOUR_OPTIMIZER opt;
    ASSERT_EQ(opt.SetGlyph(&g), 1);
    // The aligner writes through the pointers, so it works on copies and the row keeps its
    // original points.
    IPOINT p = c.p, q = c.q;
    const int moved = c.vertical ? opt.AlignVertical(0, &p, &q) : opt.AlignHorizontal(0, &p, &q);
    EXPECT_EQ(moved, c.moved);
    EXPECT_EQ(p, c.wantP);
    EXPECT_EQ(q, c.wantQ);
  }
}

// The segment from the last node back to the start counts as a line too. From 8,200 to 0,0 it
// leans 8 in 200, and the start, being its second end, moves to 8,0. When a contour ends with an
// explicit node on its start, both must move together or the outline would open: 0,10 becomes 0,0
// at both places.
TEST(ContourOptimiserTest, StraighteningMovesNodesOfTheOutline) {
  struct Case {
    const char* name;
    const char* outline;
    const char* want;
  } cases[] = {
      {"a near-horizontal segment made horizontal", "M 0,0; L 100,15; L 100,200; L 0,200",
       "move 0,0 | line 100,0 | line 100,200 | line 0,200"},
      {"the closing segment is straightened", "M 0,0; L 200,0; L 200,200; L 8,200",
       "move 8,0 | line 200,0 | line 200,200 | line 8,200"},
      {"an explicit closing node moves with the start",
       "M 0,10; L 200,0; L 200,200; L 0,200; L 0,10",
       "move 0,0 | line 200,0 | line 200,200 | line 0,200 | line 0,0"},
      {"each contour closes on its own start",
       "M 0,0; L 200,0; L 200,200; L 8,200; M 300,0; L 500,10; L 500,200; L 300,200",
       "move 8,0 | line 200,0 | line 200,200 | line 8,200 | move 300,0 | line 500,0 | line 500,200 "
       "| line 300,200"},
      {"a line beside a curve stays", "M 0,0; L 100,15; C 200,200 150,15 200,100; L 0,200",
       "move 0,0 | line 100,15 | curve 200,200 (150,15 200,100) | line 0,200"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GLYPH g;
    // 0 is the expected result even for the rows whose nodes have moved.
    EXPECT_EQ(OptimiseOutline(g, c.outline, OPTIMIZER_OPTIONS::kStraightenLines), 0);
    EXPECT_EQ(Describe(g), c.want);
  }
}

// For this middle node the deviation is counted as twice the squared distance, so 2 units give 8
// and 3 units give 18 against a tolerance of 12. The hit tolerance is a separate limit: 4 units
// give 32, well under a merge tolerance of 100, and the node still stays.
TEST(ContourOptimiserTest, RemovesLineNodesWithinTheMergeTolerance) {
  struct Case {
    const char* name;
    int offset0, offset1;  // distance of the middle node from the chord on masters 0 and 1
    int masters;
    double mergeTolerance;
    bool removed;
  } cases[] = {
      {"2 units off: 8 <= 12", 2, 2, 1, 12, true},
      {"3 units off: 18 > 12", 3, 3, 1, 12, false},
      {"on the chord", 0, 0, 1, 12, true},
      {"beyond the hit tolerance whatever the merge tolerance", 4, 4, 1, 100, false},
      {"every master must agree", 2, 3, 2, 12, false},
      {"both masters close", 2, 1, 2, 12, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GLYPH g(c.masters);
    fixtures::AddNode(g, nMOVE, {{0, 0}});
    // The neighbours lie at 0,0 and 200,0, so the chord runs along y 0 and the node's y is its
    // distance from it. The function is asked for each master, which lets the two masters
    // disagree.
    fixtures::AddNode(g, nLINE,
                      [&](int, int m) { return SPOINT::Wrap(100, m ? c.offset1 : c.offset0); });
    fixtures::AddNode(g, nLINE, {{200, 0}});
    fixtures::AddNode(g, nLINE, {{200, 200}});
    fixtures::AddNode(g, nLINE, {{0, 200}});
    CONTOUR_OPTIMIZER opt;
    opt.options.flags = OPTIMIZER_OPTIONS::kRemoveNodes;
    opt.options.mergeTolerance = c.mergeTolerance;
    opt.SetGlyph(&g);
    // Run on master 0, yet the other master has a say: offsets of 2 and 3 keep the node, because
    // removing it would also reshape master 1.
    opt.Optimize(0);
    // The other nodes are corners of the box, so the middle one is the only candidate for removal.
    EXPECT_EQ(g.NodeCount(), c.removed ? 4 : 5) << Describe(g);
  }
}

// Builds two curves that share an end point and expects either one curve in their place or an
// outline that has not changed at all.
TEST(ContourOptimiserTest, MergesCurvesThatOneCurveCanReplace) {
  const CURVE whole(IPOINT{0, 0}, IPOINT{0, 200}, IPOINT{200, 400}, IPOINT{400, 400});
  // Cutting at 0.5 makes the halves meet at 125,275 with a common tangent, so one cubic describes
  // both exactly and the merge has a known answer.
  const CURVE left = whole.SplitLeft(0.5), right = whole.SplitRight(0.5);
  // The arch peaks at 200,225, exactly where it is cut. Its halves could be joined just as well,
  // but the node marks an extreme and has to survive.
  const CURVE arch(IPOINT{0, 0}, IPOINT{0, 300}, IPOINT{400, 300}, IPOINT{400, 0});
  struct Case {
    const char* name;
    CURVE a, b;
    int32_t samples;
    int wantNodes;
  } cases[] = {
      {"two halves of one curve", left, right, 20, 2},
      {"many samples stay within the flattening buffers", left, right, 1000, 2},
      {"halves meeting at an extreme stay", arch.SplitLeft(0.5), arch.SplitRight(0.5), 20, 3},
      {"a corner between the curves stays",
       CURVE(IPOINT{0, 0}, IPOINT{0, 100}, IPOINT{100, 200}, IPOINT{200, 200}),
       CURVE(IPOINT{200, 200}, IPOINT{300, 200}, IPOINT{400, 100}, IPOINT{400, 0}), 20, 3},
      {"curves running back stay",
       CURVE(IPOINT{0, 0}, IPOINT{100, 50}, IPOINT{200, 100}, IPOINT{300, 100}),
       CURVE(IPOINT{300, 100}, IPOINT{200, 150}, IPOINT{100, 200}, IPOINT{0, 200}), 20, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GLYPH g;
    fixtures::AddNode(g, nMOVE, {{c.a.p0.x, c.a.p0.y}});
    fixtures::AddNode(g, nCURVE,
                      {{c.a.p3.x, c.a.p3.y}, {c.a.p1.x, c.a.p1.y}, {c.a.p2.x, c.a.p2.y}});
    fixtures::AddNode(g, nCURVE,
                      {{c.b.p3.x, c.b.p3.y}, {c.b.p1.x, c.b.p1.y}, {c.b.p2.x, c.b.p2.y}});
    CONTOUR_OPTIMIZER opt;
    opt.options.flags = OPTIMIZER_OPTIONS::kRemoveNodes;
    // 1000 samples make the flattened curves far longer than the 20 used in the other rows; the
    // merge must come out the same.
    opt.options.samples = c.samples;
    opt.SetGlyph(&g);
    const std::string before = Describe(g);
    opt.Optimize(0);
    // Asserted because the checks below read node 1 as the merged curve.
    ASSERT_EQ(g.NodeCount(), c.wantNodes) << Describe(g);
    if (c.wantNodes == 3) EXPECT_EQ(Describe(g), before);
    if (c.wantNodes == 2) {
      // The merged curve keeps the ends and both end directions of the original.
      const NODE* n = g.GetNode(1);
      const SPOINT p1 = n->Point(1, 0, 1), p2 = n->Point(2, 0, 1);
      EXPECT_EQ(n->Point(0, 0, 1), SPOINT(400, 400));
      // The original leaves its start straight up and reaches its end horizontally, so x 0 and y
      // 400 must hold exactly. How long the handles are comes out of the fit, so 200 is only
      // expected to within 3 units.
      EXPECT_EQ(p1.x, 0);
      EXPECT_EQ(p2.y, 400);
      EXPECT_NEAR(p1.y, 200, 3);
      EXPECT_NEAR(p2.x, 200, 3);
    }
  }
}

TEST(ContourOptimiserTest, MergeLeavesCurvesWhoseMergeTheNodesCannotHold) {
  // The halves fit in 16 bits; the curve they make, with its handle at
  // (0, 36000), does not. Loose tolerances let the flattened giant pass.
  const CURVE tall(IPOINT{0, 0}, IPOINT{0, 36000}, IPOINT{20000, 30000}, IPOINT{30000, 30000});
  // The cut falls at 11250,28500, and the largest coordinate in either half is 31500, below the
  // 16-bit limit of 32767. Only the handle at 36000 that a merge would bring back goes over it.
  const CURVE a = tall.SplitLeft(0.5), b = tall.SplitRight(0.5);
  GLYPH g;
  fixtures::AddNode(g, nMOVE, {{0, 0}});
  fixtures::AddNode(g, nCURVE, {{a.p3.x, a.p3.y}, {a.p1.x, a.p1.y}, {a.p2.x, a.p2.y}});
  fixtures::AddNode(g, nCURVE, {{b.p3.x, b.p3.y}, {b.p1.x, b.p1.y}, {b.p2.x, b.p2.y}});
  const std::string before = Describe(g);
  CONTOUR_OPTIMIZER opt;
  opt.options.flags = OPTIMIZER_OPTIONS::kRemoveNodes;
  opt.options.hitTolerance = 100;
  opt.options.fitTolerance = 1e9;
  opt.SetGlyph(&g);
  opt.Optimize(0);
  // Had the handle been stored anyway, it would have wrapped to a negative coordinate, so the
  // merge must be dropped and both curves kept.
  EXPECT_EQ(Describe(g), before);
}

// Calls MergeCurves directly, without a glyph, as it works only on the curves and the tolerances
// in the options.
TEST(ContourOptimiserTest, MergeCurvesRefusesCurvesTooFarFromTheFit) {
  CONTOUR_OPTIMIZER opt;
  // An S: no single cubic with these end directions follows both halves.
  const CURVE a(IPOINT{0, 0}, IPOINT{0, 200}, IPOINT{200, 200}, IPOINT{200, 100});
  const CURVE b(IPOINT{200, 100}, IPOINT{200, 0}, IPOINT{400, 0}, IPOINT{400, 200});
  // Filled with ones so that any write to the result shows, even one made before the merge is
  // refused.
  CURVE out(IPOINT{1, 1}, IPOINT{1, 1}, IPOINT{1, 1}, IPOINT{1, 1});
  EXPECT_EQ(opt.MergeCurves(a, b, &out), 0);
  EXPECT_EQ(Cubic(out), "1,1 1,1 1,1");
}

// The handle next to the line is the one that moves; the line itself stays as it is. In the second
// row the line runs (0, 200) and the handle arrives along (-1, 100), so the cross product is again
// 200 and the handle's x goes from 201 to the line's 200.
TEST(ContourOptimiserTest, SmoothsNearlySmoothJoins) {
  struct Case {
    const char* name;
    const char* outline;
    int node;      // the curve node whose handle is checked
    int point;     // 1 start handle, 2 end handle
    // After a horizontal line the handle's y must match the line, and before a vertical line its x
    // must match.
    bool leaving;  // the handle is checked for its y (horizontal) rather than x
    int want;
  } cases[] = {
      // u = (200, 0), v = (100, 1): |u x v| = 200 lies in the band of 301.
      {"a curve after a line takes the line's direction",
       "M 0,0; L 200,0; C 400,200 300,1 400,100; L 0,200", 2, 1, true, 0},
      {"a curve before a line takes the line's direction",
       "M 0,0; C 200,200 100,0 201,100; L 200,400; L 0,400", 1, 2, false, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GLYPH g;
    OptimiseOutline(g, c.outline, OPTIMIZER_OPTIONS::kSmoothJoins);
    const SPOINT h = g.GetNode(c.node)->Point(c.point, 0, 1);
    EXPECT_EQ(c.leaving ? h.y : h.x, c.want) << Describe(g);
  }
}

// The curve starts and ends vertically and peaks in between at 200,225, so there is an extreme to
// add. With two masters the same outline must keep its three nodes and Optimize must return 0.
TEST(ContourOptimiserTest, ExtremesOnlyForOneMaster) {
  for (int masters : {1, 2}) {
    SCOPED_TRACE(masters);
    GLYPH g(masters);
    BuildOutline(g, "M 0,0; C 400,0 0,300 400,300; L 200,-100");
    CONTOUR_OPTIMIZER opt;
    opt.options.flags = OPTIMIZER_OPTIONS::kAddExtremes;
    opt.SetGlyph(&g);
    EXPECT_EQ(opt.Optimize(0), masters == 1 ? 1 : 0);
    if (masters == 1)
      EXPECT_GT(g.NodeCount(), 3) << Describe(g);
    else
      EXPECT_EQ(g.NodeCount(), 3) << Describe(g);
  }
}

// O gives an off-curve point, and the last one, 0,0, curves back to the start. The flags are left
// at their defaults here, so the round trip from quadratic to cubic and back is tested together
// with the default passes.
TEST(ContourOptimiserTest, QuadraticOutlineIsOptimisedInCubicFormAndComesBackQuadratic) {
  GLYPH g;
  // A rounded box of quadratic runs with a redundant line node on its bottom.
  BuildOutline(g,
               "M 100,0; L 200,1; L 300,0; O 400,0; L 400,100; L 400,300; O 400,400; L 300,400; "
               "L 100,400; O 0,400; L 0,300; L 0,100; O 0,0");
  SRECT before;
  g.GetBoundingBox(&before, 0);
  CONTOUR_OPTIMIZER opt;
  opt.SetGlyph(&g);
  opt.Optimize(0);
  EXPECT_EQ(g.HasCubicNodes(), 0) << Describe(g);
  EXPECT_EQ(g.HasQuadraticNodes(), 1) << Describe(g);
  SRECT after;
  g.GetBoundingBox(&after, 0);
  // Converting there and back rounds coordinates, so each side of the box may shift by one unit.
  EXPECT_NEAR(after.xMin, before.xMin, 1);
  EXPECT_NEAR(after.xMax, before.xMax, 1);
  EXPECT_NEAR(after.yMin, before.yMin, 1);
  EXPECT_NEAR(after.yMax, before.yMax, 1);
  // The node at 200,1 lies one unit off the bottom line and has to go; otherwise the quadratic
  // outline would merely have passed through unchanged.
  EXPECT_EQ(Describe(g).find("200,1"), std::string::npos) << Describe(g);
}

// The line from 0,0 to 100,15 is one that straightening would level on a valid master, so an
// unchanged description shows that no pass ran.
TEST(ContourOptimiserTest, WithoutAGlyphOrMasterNothingHappens) {
  CONTOUR_OPTIMIZER opt;
  EXPECT_EQ(opt.SetGlyph(nullptr), 0);
  EXPECT_EQ(opt.Optimize(0), 0);
  GLYPH g;
  BuildOutline(g, "M 0,0; L 100,15; L 100,200");
  opt.SetGlyph(&g);
  // The glyph has a single master, so 1 is already one past the end; a negative index is refused
  // in the same way.
  EXPECT_EQ(opt.Optimize(1), 0);
  EXPECT_EQ(opt.Optimize(-1), 0);
  EXPECT_EQ(Describe(g), "move 0,0 | line 100,15 | line 100,200");
}

// The rows fit a merge tolerance of 5 times the first level, and a slope limit of 0.02 times the
// second level plus one: level 3 gives 0.08. The hit tolerance goes 0, 3, 5 for levels 0, 2 and 4,
// so level 0 allows no deviation at all.
TEST(ContourOptimiserTest, LevelsSetTheTolerances) {
  struct Case {
    int tolerance, straightening;
    double merge;
    int hit;
    double slope;
  } cases[] = {{0, 0, 0, 0, 0.02}, {2, 3, 10, 3, 0.08}, {4, 1, 20, 5, 0.04}};
  for (const Case& c : cases) {
    OPTIMIZER_OPTIONS o;
    o.SetLevels(c.tolerance, c.straightening);
    EXPECT_DOUBLE_EQ(o.mergeTolerance, c.merge);
    EXPECT_EQ(o.hitTolerance, c.hit);
    EXPECT_NEAR(o.slopeLimit, c.slope, 1e-12);
  }
}

}  // namespace

namespace {

// The glyph's hints and links as values, horizontal then vertical.
std::string HintValues(const GLYPH& g) {
  int32_t hn = 0, vn = 0;
  g.hints->CountHints(&hn, &vn);
  // Sized from the counts just taken, but with at least one row, so that data() points at real
  // storage even when a direction has no hints.
  std::vector<HINTROW> h(size_t(std::max(hn, 1))), v(size_t(std::max(vn, 1)));
  // Links are turned into positions and widths through the nodes they name, so the text depends on
  // where those nodes are and not on their indexes.
  g.hints->GatherHints(&g, h.data(), v.data(), &hn, &vn, nullptr, 0);
  std::string out;
  for (int32_t i = 0; i < hn; ++i)
    out += "h " + std::to_string(h[i][0].position) + "/" + std::to_string(h[i][0].width) + " ";
  for (int32_t i = 0; i < vn; ++i)
    out += "v " + std::to_string(v[i][0].position) + "/" + std::to_string(v[i][0].width) + " ";
  return out;
}

// Removing node 1 shifts the later nodes down by one, so the link from 0 to 4 has to become one
// from 0 to 3. Left alone, it would name a node past the end of the four that remain.
TEST(ContourOptimiserTest, LinksFollowTheirNodesWhenNodesAreRemoved) {
  GLYPH g;
  BuildOutline(g, "M 0,0; L 100,2; L 200,0; L 200,200; L 0,200");
  g.hints = std::make_unique<HINTSET>(1);
  g.hints->hlinks = std::make_unique<EXARRAY<HLINK>>();
  const HLINK link(0, 4);  // y 0 to y 200, the last node
  g.hints->hlinks->Append(&link, 1);
  // Taken before the run, as the node indexes behind these values change with it.
  const std::string before = HintValues(g);
  CONTOUR_OPTIMIZER opt;
  opt.options.flags = OPTIMIZER_OPTIONS::kRemoveNodes;
  opt.SetGlyph(&g);
  opt.Optimize(0);
  ASSERT_EQ(g.NodeCount(), 4) << Describe(g);
  EXPECT_EQ(HintValues(g), before);
  ASSERT_TRUE(g.hints->hlinks);
  // The link must be neither dropped nor doubled while its node numbers are updated.
  EXPECT_EQ(g.hints->hlinks->Count(), 1);
}

}  // namespace
