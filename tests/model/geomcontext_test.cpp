/*
 * Checks how a geometry context turns font coordinates into window coordinates, picks or blends
 * the values of a master, and grows a bounding box from nodes, hints and guides. The context's
 * view, master, weights and window steer its calls, so the tests change those fields between calls
 * on one object. The box accumulates, which is why it is reset before each separate measurement.
 * With no view set, font and screen coordinates coincide, which keeps the expected boxes easy to
 * work out.
 */
#include "model/geomcontext.h"

#include <gtest/gtest.h>

#include "model/contour.h"
#include "model/guides.h"
#include "model/hints.h"
#include "model/viewtransform.h"
#include "model/weightvector.h"
#include "support/outline_fixtures.h"

namespace {

using fixtures::AddNode;

SRECT Box(int x0, int y0, int x1, int y1) { return SRECT{int16_t(x0), int16_t(y0), int16_t(x1), int16_t(y1)}; }

TEST(GeomContextTest, WithoutAViewScreenIsFont) {
  GEOMCONTEXT g;
  EXPECT_EQ(g.ToScreenX(123), 123);
  IRECT inverted{10, 20, 5, 1};
  IRECT out;
  EXPECT_EQ(*g.RectToFont(&out, inverted), inverted);  // copied, not normalised
  g.ResetBounds();
  // The first point after a reset sets both corners, so the box collapses onto that point.
  g.AddPoint(SPOINT(5, -3));
  EXPECT_EQ(g.box, Box(5, -3, 5, -3));
  EXPECT_EQ(g.ResetBounds(), -32767);
  EXPECT_TRUE(g.GetBounds()->IsEmpty());
}

TEST(GeomContextTest, NodePointsForTheWindow) {
  CONTOUR c(2);
  // The function receives the point index k and the master m. Master 0 gets (10, 3), (11, 3), (12,
  // 3) and master 1 gets (110, -3) onwards, so the x coordinate tells which point and master was
  // read.
  AddNode(c, nCURVE, [](int k, int m) { return SPOINT::Wrap(10 + k + 100 * m, 3 - 6 * m); });
  const NODE* node = c.GetNode(0);
  GEOMCONTEXT g;
  SPOINT p[3];
  struct Case {
    const char* name;
    int master;
    bool weights;
    double slant;
    SPOINT first;
  };
  WEIGHTVECTOR half(2);
  half.x[0] = half.x[1] = half.y[0] = half.y[1] = 0.5;
  // A master of -1 asks for the blend: (10 + 110) / 2 = 60 and (3 - 3) / 2 = 0. Without weights,
  // or with a master the outline lacks, the points come out as zero. Slant adds y times the slant
  // to x: 10 + 1.5 = 11.5 gives 11, and 110 - 1.5 = 108.5 gives 108.
  for (auto c2 : {Case{"master 0", 0, false, 0, SPOINT(10, 3)},
                  Case{"master 1", 1, false, 0, SPOINT(110, -3)},
                  Case{"blend without weights", -1, false, 0, SPOINT(0, 0)},
                  Case{"blend", -1, true, 0, SPOINT(60, 0)},
                  Case{"master past the outline's", 2, false, 0, SPOINT(0, 0)},
                  Case{"slant rounds halves down", 0, false, 0.5, SPOINT(11, 3)},
                  Case{"slant below the baseline", 1, false, 0.5, SPOINT(108, -3)}}) {
    g.master = c2.master;
    g.weights = c2.weights ? &half : nullptr;
    g.GetNodePoints(node, p, 2, c2.slant);
    EXPECT_EQ(p[0], c2.first) << c2.name;
  }

  VIEWTRANSFORM view;
  view.xOffset = 100;
  view.yOffset = 500;
  view.xScale = 2;
  view.yScale = -2;
  g.view = &view;
  g.master = 0;
  g.weights = nullptr;
  g.GetNodePoints(node, p, 2, 0);
  // Scale is applied before offset: 100 + 10 * 2 = 120 and 500 - 3 * 2 = 494. The negative y scale
  // makes font heights grow upwards on the screen.
  EXPECT_EQ(p[0], SPOINT(120, 494));
  EXPECT_EQ(p[2], SPOINT(124, 494));
  IPOINT ip[3];
  g.GetNodeIPoints(node, ip, 2, 0);
  EXPECT_EQ(ip[1], (IPOINT{122, 494}));
}

TEST(GeomContextTest, IncludedNodesGrowTheBox) {
  CONTOUR c;
  // Nodes 3 and 4 are lifted to 1000, so including either of them by mistake shows up at once in
  // the box height.
  for (int k = 0; k < 8; ++k) AddNode(c, k == 0 ? nMOVE : nLINE, {{k * 10, k == 3 || k == 4 ? 1000 : 0}});
  GEOMCONTEXT g;
  g.ResetBounds();
  g.IncludeNodes(c, 5, 2);  // across the contour's start: 0, 1, 2 and 5, 6, 7
  EXPECT_EQ(g.box, Box(0, 0, 70, 0));
  g.ResetBounds();
  g.IncludeNodes(c, 3, 3);
  EXPECT_EQ(g.box, Box(30, 1000, 30, 1000));

  // A window showing the blend beside its master adds the blended points too.
  CONTOUR two(2);
  AddNode(two, nMOVE, [](int, int m) { return SPOINT::Wrap(m * 100, 0); });
  WEIGHTVECTOR half(2);
  half.x[0] = half.x[1] = half.y[0] = half.y[1] = 0.5;
  g.weights = &half;
  g.showBlend = 1;
  g.ResetBounds();
  g.IncludeNode(two.GetNode(0), 2, 0);
  // Master 0 contributes x = 0 and the blend x = 50. Master 1's own point at 100 stays out, and
  // the context is still on master 0 afterwards.
  EXPECT_EQ(g.box, Box(0, 0, 50, 0));
  EXPECT_EQ(g.master, 0);
}

TEST(GeomContextTest, HintsAndGuidesAcrossTheWindow) {
  GEOMCONTEXT g;
  g.window = IRECT{0, 0, 400, 300};
  g.ResetBounds();
  EXPECT_EQ(g.IncludeHintEdges(100, 20, 1), 0);
  // A hint has no extent along its length, so that side is taken from the window: 0 to 400 here.
  // An unknown direction returns 1 and leaves the box empty.
  EXPECT_EQ(g.box, Box(0, 100, 400, 120));
  g.ResetBounds();
  EXPECT_EQ(g.IncludeHintEdges(100, 20, 3), 1);
  EXPECT_TRUE(g.box.IsEmpty());

  HINTSET hints(2);
  // One hint with a value for each of the two masters, hence the count of 1 in Append. Master 1
  // spans 70 to 100.
  const SHINT stem[2] = {SHINT(50, 30), SHINT(70, 30)};
  hints.vhints.Append(stem, 1);
  g.master = 1;
  g.ResetBounds();
  EXPECT_EQ(g.IncludeHint(&hints, 2, 0), 0);
  EXPECT_EQ(g.box, Box(70, 0, 100, 300));
  EXPECT_EQ(g.IncludeHint(&hints, 3, 0), 1);
  g.ResetBounds();
  g.IncludeHint(&hints, 2, 5);  // past the end: the fill value, and no growth
  EXPECT_EQ(hints.vhints.count, 1);
  EXPECT_EQ(g.IncludeHint(nullptr, 1, 0), 0);

  GUIDESET guides(1);
  const SHINT slanted(100, 5000);  // half a unit up per unit along
  guides.hguides.Append(&slanted, 1);
  g.master = 0;
  g.ResetBounds();
  EXPECT_EQ(g.IncludeGuide(&guides, 1, 0), 0);
  // The guide starts at 100 and rises 400 * 0.5 = 200 across the window, so it reaches 300 at the
  // right edge.
  EXPECT_EQ(g.box, Box(0, 100, 400, 300));
  EXPECT_EQ(guides.hguides.count, 1);
  EXPECT_EQ(g.IncludeGuide(nullptr, 1, 0), 0);
  EXPECT_EQ(g.IncludeGuide(&guides, 7, 0), 5);
}

TEST(GeomContextTest, NearnessAndHintEdges) {
  VIEWTRANSFORM view;
  view.xScale = 0.5;
  view.yScale = -0.5;
  view.yOffset = 400;
  GEOMCONTEXT g;
  g.view = &view;
  // The font point (100, 100) lands on screen at (50, 350). A distance of exactly 2 still counts
  // as near, 3 does not.
  EXPECT_EQ(g.IsNearPoint(SPOINT(100, 100), SPOINT(52, 350), 2), 1);
  EXPECT_EQ(g.IsNearPoint(SPOINT(100, 100), SPOINT(53, 350), 2), 0);
  EXPECT_EQ(g.IsNearScreen(100, SPOINT(0, 351), 1, 1), 1);
  EXPECT_EQ(g.IsNearScreen(100, SPOINT(47, 0), 2, 2), 0);
  // Both edges within the distance: the first wins.
  EXPECT_EQ(g.HitHintEdge(SHINT(100, 4), SPOINT(51, 0), 2, 2), 0);
  EXPECT_EQ(g.HitHintEdge(SHINT(100, 40), SPOINT(70, 0), 2, 2), 1);
  EXPECT_EQ(g.HitHintEdge(SHINT(100, 40), SPOINT(60, 0), 2, 2), -1);
  int32_t a = 0, b = 0;
  EXPECT_EQ(g.HintToScreen(SHINT(100, 40), &a, &b, 1), 0);
  EXPECT_EQ(a, 350);
  // The far edge at 140 maps to 400 - 70 = 330, so with y flipped the second result is smaller
  // than the first.
  EXPECT_EQ(b, 330);
  EXPECT_EQ(g.HintToScreen(SHINT(100, 40), &a, &b, 4), 2);

  SHINT value(7, 7);
  const SHINT perMaster[2] = {SHINT(10, 20), SHINT(30, 41)};
  g.master = 1;
  g.PickValue(&value, perMaster, 2);
  EXPECT_EQ(value, SHINT(30, 41));
  g.master = 2;  // a master the values do not have: nothing written
  g.PickValue(&value, perMaster, 2);
  EXPECT_EQ(value, SHINT(30, 41));
  WEIGHTVECTOR half(16);  // more weights than values: the surplus is ignored
  half.x[0] = half.x[1] = 0.5;
  g.weights = &half;
  g.master = -1;
  g.PickValue(&value, perMaster, 2);
  // Position blends to (10 + 30) / 2 = 20 and width to (20 + 41) / 2 = 30.5.
  EXPECT_EQ(value, SHINT(20, 30));  // 30.5 rounds down
}

}  // namespace
