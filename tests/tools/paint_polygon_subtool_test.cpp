#include "tools/paint_polygon_subtool.h"

#include <cmath>
#include <memory>
#include <vector>

#include "tools/paint_support.h"
#include "views/canvas.h"
#include "views/glyph_painter.h"

namespace {

using painttest::PaintTest;

class PaintPolygon : public PaintTest {
 protected:
  POLYGONSUBTOOL* Poly(int mode = paint::kAdd) {
    poly_ = Sub<POLYGONSUBTOOL>(mode);
    return poly_;
  }
  // A click places a node; a hover moves the pending segment.
  void Place(int32_t fx, int32_t fy) {
    SubHover(At(fx, fy));
    SubPress(At(fx, fy));
    SubRelease(At(fx, fy));
  }
  void Key(uint32_t key) { sub_->OnKeyDown(key, 1, 0); }
  void HoldAlt() {
    ui::testing::KeyDown(ui::vk::kMenu);
    ui::testing::RunUntilIdle();
  }
  int PendingKind() const { return poly_->pending.node.Kind(); }
  SPOINT PendingPoint(int k) const { return poly_->pending.node.Points()[k]; }

  POLYGONSUBTOOL* poly_ = nullptr;
};

TEST_F(PaintPolygon, FourExtremesOfAnOWithSmoothKeyAndAltGiveQuarterArcs) {
  UseGlyph("");
  Poly(paint::kSeparate);
  HoldAlt();
  Place(200, 0);
  // Leaving the bottom to the right, then '9' once: a curve that starts
  // horizontally.
  SubHover(At(300, 0));
  Key(POLYGONSUBTOOL::kSmoothKey);
  EXPECT_EQ(PendingKind(), nCURVE);
  Place(400, 200);
  Place(200, 400);
  Place(0, 200);
  // Two pixels from the first node: the contour closes on it.
  SubHover(At(204, 4));
  EXPECT_EQ(PendingPoint(0), SPOINT(200, 0));
  SubPress(At(204, 4));
  SubRelease(At(204, 4));
  SubRightPress(At(204, 4));
  ui::testing::ResetInput();

  // 110 = round(0.55197 * 200): each arc is a quarter of the circle of
  // radius 200 round (200, 200).
  EXPECT_EQ(Outline(),
            "move 200,0 | curve 400,200 (310,0 400,90) | curve 200,400 (400,310 310,400) | "
            "curve 0,200 (90,400 0,310) | curve 200,0 (0,90 90,0)");
  EXPECT_EQ(poly_->busy, 0);
  EXPECT_EQ(UndoKinds(), std::vector<ui::LPARAM>{9});
  EXPECT_EQ(Count(main_, WMX_GLYPHCHANGED), 1u);
}

TEST_F(PaintPolygon, ThePendingEndSnapsOntoTheFirstNodeWithinThreePixels) {
  struct Case {
    int dx, dy;  // pixels from the first node
    bool snaps;
  };
  const Case cases[] = {{0, 1, true}, {3, -3, true}, {-3, 2, true}, {4, 0, false}, {0, -4, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
    UseGlyph("");
    Poly();
    Place(0, 0);
    Place(400, 0);
    Place(400, 400);
    const ui::Point first = At(0, 0);
    SubHover(ui::Point{first.x + c.dx, first.y + c.dy});
    if (c.snaps)
      EXPECT_EQ(PendingPoint(0), SPOINT(0, 0));
    else
      EXPECT_NE(PendingPoint(0), SPOINT(0, 0));
    // The mouse point itself is kept, not the snapped one.
    EXPECT_EQ(poly_->lastMousePoint, SPOINT(int16_t(2 * c.dx), int16_t(-2 * c.dy)));
    SubRightPress(first);
  }
}

TEST_F(PaintPolygon, ADragOnALineMovesTheNodeAndOnACurveMirrorsTheIncomingHandle) {
  UseGlyph("");
  Poly();
  Place(0, 0);
  SubPress(At(200, 0));
  SubMove(At(200, 100));
  SubRelease(At(200, 100));
  ASSERT_EQ(poly_->polygon->NodeCount(), 2);
  EXPECT_EQ(fixtures::Describe(*poly_->polygon), "move 0,0 | line 200,100");
  EXPECT_EQ(PendingKind(), nLINE);

  // A curve to (400, 300), then a drag from its end out to the right.
  SubHover(At(300, 100));
  Key(POLYGONSUBTOOL::kSmoothKey);
  SubHover(At(400, 300));
  SubPress(At(400, 300));
  SubMove(At(500, 300));
  SubRelease(At(500, 300));
  ASSERT_EQ(poly_->polygon->NodeCount(), 3);
  const NODE* curve = poly_->polygon->GetNode(2);
  ASSERT_EQ(curve->Kind(), nCURVE);
  EXPECT_EQ(curve->Points()[0], SPOINT(400, 300));
  EXPECT_EQ(curve->Points()[2], SPOINT(300, 300));
  // The next segment leaves along the dragged handle.
  EXPECT_EQ(PendingKind(), nCURVE);
  EXPECT_EQ(PendingPoint(1), SPOINT(500, 300));
  SubRightPress(At(500, 300));
}

TEST_F(PaintPolygon, TheFitKeyTwiceReplacesTheMarkedRunByOneCurve) {
  UseGlyph("");
  Poly();
  Place(0, 0);
  Place(200, 0);
  Key(POLYGONSUBTOOL::kFitKey);
  EXPECT_EQ(poly_->markedNode, 1);
  Place(340, 60);
  Place(400, 200);
  Place(340, 340);
  Key(POLYGONSUBTOOL::kFitKey);
  EXPECT_EQ(poly_->markedNode, -1);
  ASSERT_EQ(poly_->polygon->NodeCount(), 3);
  const NODE* fitted = poly_->polygon->GetNode(2);
  EXPECT_EQ(fitted->Kind(), nCURVE);
  EXPECT_EQ(fitted->Points()[0], SPOINT(340, 340));
  // It leaves (200, 0) along the line that arrives there.
  EXPECT_EQ(fitted->Points()[1].y, 0);
  EXPECT_GT(fitted->Points()[1].x, 200);
  EXPECT_EQ(PendingKind(), nLINE);
  SubRightPress(At(340, 340));
}

TEST_F(PaintPolygon, BackspaceTakesBackTheLastNodeAndOnTheOnlyOneAbandons) {
  UseGlyph(painttest::kSquare);
  const std::string before = Outline();
  Poly();
  Place(500, 500);
  Place(600, 500);
  Key(POLYGONSUBTOOL::kBackspaceKey);
  EXPECT_EQ(poly_->busy, 1);
  EXPECT_EQ(poly_->polygon->NodeCount(), 1);
  Key(POLYGONSUBTOOL::kBackspaceKey);
  EXPECT_EQ(poly_->busy, 0);
  EXPECT_EQ(poly_->polygon->NodeCount(), 0);
  EXPECT_EQ(Outline(), before);
  // The first press's undo point stays; nothing was changed to tell of.
  EXPECT_EQ(UndoKinds(), std::vector<ui::LPARAM>{9});
  EXPECT_EQ(Count(main_, WMX_GLYPHCHANGED), 0u);
  // A new press starts a new polygon.
  Place(100, 500);
  EXPECT_EQ(poly_->busy, 1);
  EXPECT_EQ(poly_->polygon->NodeCount(), 1);
  SubRightPress(At(100, 500));
}

TEST_F(PaintPolygon, TraceModeKeepsLinesAndMergesABandOfTheBrushWidth) {
  UseGlyph("");
  Poly();
  poly_->trace = 1;
  poly_->width = 40;
  // Squared corners, so that a line path gives a band of lines.
  poly_->join = 2;
  Place(100, 100);
  const uint32_t keys[] = {POLYGONSUBTOOL::kFlatCurveKey, POLYGONSUBTOOL::kFreehandKey,
                           POLYGONSUBTOOL::kSmoothKey, POLYGONSUBTOOL::kTabKey};
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{300, 100}, {300, 300}, {100, 300}}) {
    SubHover(At(x, y));
    for (uint32_t key : keys) {
      Key(key);
      EXPECT_EQ(PendingKind(), nLINE) << key;
    }
    Place(x, y);
  }
  SubHover(At(100, 100));
  SubPress(At(100, 100));
  SubRelease(At(100, 100));
  SubRightPress(At(100, 100));
  // A ring of lines round the square path, 20 units each side of it: the
  // bounding box grows by half the width.
  EXPECT_EQ(Outline(),
            "move 80,80 | line 320,80 | line 320,320 | line 80,320 | "
            "move 120,280 | line 280,280 | line 280,120 | line 120,120");
  EXPECT_EQ(Count(main_, WMX_GLYPHCHANGED), 1u);
}

TEST(PaintPolygonRules, FreehandPointsAreHalvedFrom201) {
  struct Case {
    int32_t count;
    int32_t kept;
    int32_t lastSource;  // the source index of the last point kept
  };
  const Case cases[] = {{200, 200, 199}, {201, 101, 200}, {202, 101, 200}, {403, 202, 402}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    EXARRAY<SPOINT> points;
    for (int32_t i = 0; i < c.count; ++i) {
      const SPOINT p(int16_t(i), int16_t(2 * i));
      points.Append(&p, 1);
    }
    paint::ThinFreehandPoints(&points);
    ASSERT_EQ(points.Count(), c.kept);
    const int32_t step = c.count >= paint::kFreehandThinAt ? 2 : 1;
    for (int32_t j = 0; j < c.kept; ++j)
      ASSERT_EQ(points.data()[j].x, step * j) << j;
    EXPECT_EQ(points.data()[c.kept - 1].x, c.lastSource);
  }
}

TEST(PaintPolygonRules, SmoothCurveLeavesInTheArrivingDirection) {
  struct Case {
    const char* polygon;
    SPOINT end;
    SPOINT c1;
  };
  const Case cases[] = {
      // A lone node: the handle lies on the end.
      {"M 0,0", SPOINT(100, 50), SPOINT(100, 50)},
      // After a line: along it, as far as the end reaches along it.
      {"M 0,0; L 100,0", SPOINT(200, 80), SPOINT(200, 0)},
      // Never backwards.
      {"M 0,0; L 100,0", SPOINT(50, 80), SPOINT(100, 0)},
      // A line shorter than 4 units gives no direction.
      {"M 0,0; L 3,0", SPOINT(200, 80), SPOINT(200, 80)},
      // After a curve: along its arriving handle.
      {"M 0,0; C 100,100 0,50 100,50", SPOINT(100, 300), SPOINT(100, 300)},
      // A handle shorter than 4 units is mirrored as it is.
      {"M 0,0; C 100,100 0,50 99,98", SPOINT(300, 300), SPOINT(101, 102)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.polygon);
    CONTOUR polygon(1);
    fixtures::BuildOutline(polygon, c.polygon);
    const paint::CONTROLS got = paint::SmoothCurveControls(polygon, c.end);
    EXPECT_EQ(got.c1, c.c1);
    EXPECT_EQ(got.c2, c.end);
  }
}

TEST_F(PaintPolygon, APolygonStartedOnTheOutlineIsSplicedIntoItsContour) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> way;
    const char* outline;
  };
  const Case cases[] = {
      // From and to one contour, drawn either way: the piece between is
      // replaced, in the contour's direction.
      {"forwards",
       {{150, 100}, {200, 20}, {250, 100}},
       "move 100,100 | line 150,100 | line 200,20 | line 250,100 | line 300,100 | "
       "line 300,300 | line 100,300"},
      {"backwards",
       {{250, 100}, {200, 20}, {150, 100}},
       "move 100,100 | line 150,100 | line 200,20 | line 250,100 | line 300,100 | "
       "line 300,300 | line 100,300"},
      // Ending in empty space: the piece goes out and the contour comes back
      // to the next node.
      {"into the open",
       {{150, 100}, {200, 20}, {220, -50}},
       "move 100,100 | line 150,100 | line 200,20 | line 220,-50 | line 300,100 | "
       "line 300,300 | line 100,300"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseGlyph(painttest::kSquare);
    Poly();
    for (const auto& [x, y] : c.way)
      Place(x, y);
    SubRightPress(At(c.way.back().first, c.way.back().second));
    EXPECT_EQ(Outline(), c.outline);
    // The start node and the new nodes are selected.
    EXPECT_EQ(Selected(), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(UndoKinds(), std::vector<ui::LPARAM>{9});
    EXPECT_EQ(Count(main_, WMX_GLYPHCHANGED), 1u);
  }
}

TEST_F(PaintPolygon, ASingleNodeChangesNothingYetTellsOfTheChange) {
  UseGlyph(painttest::kSquare);
  const std::string before = Outline();
  Poly();
  Place(500, 500);
  SubRightPress(At(500, 500));
  EXPECT_EQ(poly_->busy, 0);
  EXPECT_EQ(Outline(), before);
  EXPECT_EQ(UndoKinds(), std::vector<ui::LPARAM>{9});
  EXPECT_EQ(Count(main_, WMX_GLYPHCHANGED), 1u);
}

}  // namespace

namespace {

TEST(PaintPolygonRules, AutomaticControlsFollowTheStartDirection) {
  struct Case {
    const char* name;
    const char* polygon;
    SPOINT c1, end;
    bool alt;
    SPOINT wantC1, wantC2;
  };
  const Case cases[] = {
      // Leaving horizontally: the end is reached vertically; c1 stays
      // without Alt.
      {"horizontal", "M 0,0", SPOINT(50, 0), SPOINT(100, 100), false, SPOINT(50, 0),
       SPOINT(100, 45)},
      {"vertical with Alt", "M 0,0", SPOINT(0, -40), SPOINT(-100, -200), true, SPOINT(0, -110),
       SPOINT(-45, -200)},
      // Leaving at 45 degrees toward an end straight ahead to the right:
      // a symmetric arc.
      {"oblique with Alt", "M 0,0", SPOINT(100, 100), SPOINT(200, 0), true, SPOINT(55, 55),
       SPOINT(145, 55)},
      // No start direction: thirds of the way, toward zero.
      {"short", "M 0,0", SPOINT(0, 0), SPOINT(100, -50), false, SPOINT(0, 0), SPOINT(66, -33)},
      {"short with Alt", "M 0,0", SPOINT(0, 0), SPOINT(100, -50), true, SPOINT(33, -16),
       SPOINT(66, -33)},
      // After a curve, Alt lays c1 along its arriving handle.
      {"short after a curve", "M 0,0; C 100,100 0,50 100,50", SPOINT(100, 100), SPOINT(160, 180),
       true, SPOINT(100, 144), SPOINT(140, 153)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CONTOUR polygon(1);
    fixtures::BuildOutline(polygon, c.polygon);
    const paint::CONTROLS got = paint::AutomaticControls(polygon, c.c1, c.end, c.alt);
    EXPECT_EQ(got.c1, c.wantC1);
    EXPECT_EQ(got.c2, c.wantC2);
  }
}

TEST_F(PaintPolygon, TheFreehandKeyFitsTheMousePathLeavingAlongTheLastLine) {
  UseGlyph("");
  Poly();
  Place(0, 0);
  Place(200, 0);
  ui::testing::MouseMove(view_, At(260, 10));
  ui::testing::RunUntilIdle();
  Key(POLYGONSUBTOOL::kFreehandKey);
  EXPECT_EQ(poly_->freehand, 1);
  EXPECT_EQ(PendingKind(), nCURVE);
  for (int a = 10; a <= 90; a += 10) {
    const double r = a * M_PI / 180;
    SubHover(At(200 + int(std::lround(200 * std::sin(r))) / 2 * 2,
                200 - int(std::lround(200 * std::cos(r))) / 2 * 2));
  }
  EXPECT_EQ(PendingPoint(0), SPOINT(400, 200));
  // The first handle keeps the direction of the line arriving at (200, 0).
  EXPECT_EQ(PendingPoint(1).y, 0);
  EXPECT_GT(PendingPoint(1).x, 200);
  EXPECT_GT(PendingPoint(2).y, 0);
  SubRightPress(At(400, 200));
}

TEST_F(PaintPolygon, DrawShowsNodesHandlesAndTheMarkedNode) {
  UseGlyph("");
  Poly();
  Place(0, 0);
  Place(200, 0);
  SubHover(At(300, 0));
  Key(POLYGONSUBTOOL::kSmoothKey);
  Place(400, 200);
  Key(POLYGONSUBTOOL::kFitKey);
  const ui::Rect client = view_->GetClientRect();
  // The line's middle takes the black pen, or the grey one over a filled
  // glyph.
  for (bool filled : {false, true}) {
    SCOPED_TRACE(filled);
    if (filled) view_->context.flags |= viewflags::kPreview;
    std::unique_ptr<gfx::Bitmap> paper = gfx::Bitmap::Create(client.right, client.bottom, 32);
    gfx::DrawContext dc;
    dc.SelectBitmap(paper.get());
    for (int32_t y = 0; y < paper->height(); ++y)
      for (int32_t x = 0; x < paper->width(); ++x)
        paper->SetPixel(x, y, gfx::Rgb(255, 255, 255));
    CANVAS canvas;
    canvas.AttachWindowDC(&dc);
    sub_->Draw(&canvas);
    canvas.ReleaseWindowDC();
    const ui::Point mid = At(100, 0);
    const gfx::Color line = paper->GetPixel(mid.x, mid.y);
    EXPECT_NE(line, gfx::Rgb(255, 255, 255));
    EXPECT_EQ(line == gfx::Rgb(0, 0, 0), !filled);
    for (ui::Point marker : {At(0, 0), At(200, 0), At(400, 200)})
      EXPECT_NE(paper->GetPixel(marker.x, marker.y), gfx::Rgb(255, 255, 255));
    // Far from the polygon and its guides the paper stays white.
    EXPECT_EQ(paper->GetPixel(At(-60, 300).x, At(-60, 300).y), gfx::Rgb(255, 255, 255));
  }
  SubRightPress(At(400, 200));
}

}  // namespace

namespace {

TEST_F(PaintPolygon, ANewPolygonIsMergedByTheMode) {
  struct Case {
    int mode;
    int contours;
    int16_t xMax, yMax;
    int32_t selected;
  };
  // A square of the polygon over the fixture's upper right quarter.
  const Case cases[] = {{paint::kAdd, 1, 400, 400, 0},
                        {paint::kSubtract, 1, 300, 300, 0},
                        {paint::kSeparate, 2, 400, 400, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    UseGlyph(painttest::kSquare);
    Poly(c.mode);
    Place(200, 200);
    Place(400, 200);
    Place(400, 400);
    Place(200, 400);
    Place(200, 200);
    SubRightPress(At(200, 200));
    GLYPH& g = *view_->glyph;
    EXPECT_EQ(g.GetContourIndex(g.NodeCount() - 1) + 1, c.contours) << Outline();
    SRECT box;
    g.GetBoundingBox(&box, 0);
    EXPECT_EQ(box.xMin, 100);
    EXPECT_EQ(box.yMin, 100);
    EXPECT_EQ(box.xMax, c.xMax);
    EXPECT_EQ(box.yMax, c.yMax);
    EXPECT_EQ(g.SelectedCount(), c.selected) << Outline();
    EXPECT_EQ(UndoKinds(), std::vector<ui::LPARAM>{9});
    EXPECT_EQ(Count(main_, WMX_GLYPHCHANGED), 1u);
  }
}

TEST_F(PaintPolygon, ShiftHoldsThePendingSegmentToFifteenDegreeSteps) {
  UseGlyph("");
  Poly();
  Place(0, 0);
  // 49.6 degrees from the vertical becomes 45, the length (262.5) kept.
  SubHover(At(200, 170), paint::kShiftFlag);
  EXPECT_EQ(PendingPoint(0), SPOINT(186, 186));
  SubRightPress(At(200, 170));
}

}  // namespace

namespace {

TEST_F(PaintPolygon, ASpliceCarriesTheStartNodesOffsetIntoEveryMaster) {
  auto made = std::make_unique<GLYPH>(2);
  made->SetName("two");
  made->SetWidth(0, 600);
  // Master 1 is master 0 moved by (40, 20).
  const int pts[4][2] = {{100, 100}, {300, 100}, {300, 300}, {100, 300}};
  for (int i = 0; i < 4; ++i)
    fixtures::AddNode(*made, i == 0 ? nMOVE : nLINE, [&](int, int m) {
      return m == 0 ? SPOINT(pts[i][0], pts[i][1]) : SPOINT(pts[i][0] + 40, pts[i][1] + 20);
    });
  GLYPH* g = made.release();
  font_->glyphs.Append(&g, 1);
  Attach(font_->glyphs.Count() - 1);
  MakeTool();
  Poly();
  Place(150, 100);
  Place(200, 20);
  Place(250, 100);
  SubRightPress(At(250, 100));
  EXPECT_EQ(fixtures::Describe(*g, 0),
            "move 100,100 | line 150,100 | line 200,20 | line 250,100 | line 300,100 | "
            "line 300,300 | line 100,300");
  EXPECT_EQ(fixtures::Describe(*g, 1),
            "move 140,120 | line 190,120 | line 240,40 | line 290,120 | line 340,120 | "
            "line 340,320 | line 140,320");
  // A splice never flattens the masters, so nothing is asked.
  EXPECT_EQ(questions_, 0);
}

}  // namespace

namespace {

TEST_F(PaintPolygon, CurveKeysShapeThePendingSegment) {
  struct Case {
    const char* name;
    std::vector<uint32_t> keys;
    int kind;
    SPOINT c1;  // checked for curves
  };
  const Case cases[] = {
      {"smooth", {POLYGONSUBTOOL::kSmoothKey}, nCURVE, SPOINT(300, 0)},
      {"tab on a line", {POLYGONSUBTOOL::kTabKey}, nCURVE, SPOINT(300, 0)},
      {"both handles on the end", {POLYGONSUBTOOL::kFlatCurveKey}, nCURVE, SPOINT(300, 100)},
      {"tab on a curve", {POLYGONSUBTOOL::kSmoothKey, POLYGONSUBTOOL::kTabKey}, nLINE, {}},
      {"line", {POLYGONSUBTOOL::kFlatCurveKey, POLYGONSUBTOOL::kLineKey}, nLINE, {}},
      {"other keys", {'5', 'A'}, nLINE, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseGlyph("");
    Poly();
    Place(0, 0);
    Place(200, 0);
    SubHover(At(300, 100));
    for (uint32_t key : c.keys)
      Key(key);
    EXPECT_EQ(PendingKind(), c.kind);
    EXPECT_EQ(PendingPoint(0), SPOINT(300, 100));
    if (c.kind == nCURVE) {
      EXPECT_EQ(PendingPoint(1), c.c1);
      EXPECT_EQ(PendingPoint(2), SPOINT(300, 100));
    }
    SubRightPress(At(300, 100));
  }
}

}  // namespace

namespace {

// The undo and delete commands stay live while a polygon is under way, so
// the outline it started on may have lost nodes by the right press.
TEST_F(PaintPolygon, AStartNodeGoneBeforeTheRightPressMergesAsANewShape) {
  struct Case {
    const char* name;
    const char* shrunk;  // the glyph's outline when the polygon ends
    const char* outline;
  };
  const Case cases[] = {
      {"emptied", "", "move 200,300 | line 260,450 | line 200,450"},
      {"fewer nodes", "M 500,0; L 700,0; L 600,100",
       "move 500,0 | line 700,0 | line 600,100 | move 200,300 | line 260,450 | line 200,450"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseGlyph(painttest::kSquare);
    Poly();
    // On the segment into node 3, from (300, 300) to (100, 300).
    Place(200, 300);
    ASSERT_EQ(poly_->splice.startNode, 3);
    Place(200, 450);
    Place(260, 450);
    GLYPH& g = *view_->glyph;
    g.DeleteNodes(0, g.NodeCount());
    if (*c.shrunk != '\0') fixtures::BuildOutline(g, c.shrunk);
    SubRightPress(At(260, 450));
    EXPECT_EQ(poly_->busy, 0);
    // The polygon is added by the mode (filled, so turned counter-clockwise),
    // not spliced into a node that is gone.
    EXPECT_EQ(Outline(), c.outline);
    EXPECT_EQ(Count(main_, WMX_GLYPHCHANGED), 1u);
  }
}

// A merge that was declined or failed leaves every byte of the glyph,
// connection flags included, as it was.
TEST_F(PaintPolygon, ADeclinedOrFailedMergeLeavesTheNodeFlagsAlone) {
  struct Case {
    const char* name;
    bool answer;
    paint::OVERLAP_OPERATION operation;
  };
  const Case cases[] = {
      {"cancelled", false, nullptr},
      {"engine error", true, [](OVERLAP&, OVERLAP&, bool) { return 10007; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An O of four curves meeting smoothly on two masters, without the
    // smooth flags that the connection check would give its nodes.
    auto made = std::make_unique<GLYPH>(2);
    made->SetName("o");
    made->SetWidth(0, 600);
    fixtures::AddNode(*made, nMOVE, {{200, 0}});
    fixtures::AddNode(*made, nCURVE, {{400, 200}, {310, 0}, {400, 90}});
    fixtures::AddNode(*made, nCURVE, {{200, 400}, {400, 310}, {310, 400}});
    fixtures::AddNode(*made, nCURVE, {{0, 200}, {90, 400}, {0, 310}});
    fixtures::AddNode(*made, nCURVE, {{200, 0}, {0, 90}, {90, 0}});
    GLYPH* g = made.release();
    font_->glyphs.Append(&g, 1);
    Attach(font_->glyphs.Count() - 1);
    MakeTool();
    const std::vector<uint8_t> before(g->Data(), g->Data() + g->UsedBytes());
    {
      CONTOUR probe(2);
      probe.Copy(*g);
      probe.CheckConnections(nullptr);
      ASSERT_NE(std::vector<uint8_t>(probe.Data(), probe.Data() + probe.UsedBytes()), before);
    }
    answer_ = c.answer;
    paint::SetOverlapOperation(c.operation);
    Poly(paint::kAdd);
    Place(500, 500);
    Place(600, 500);
    Place(600, 600);
    SubRightPress(At(600, 600));
    paint::SetOverlapOperation(nullptr);
    EXPECT_EQ(questions_, 1);
    EXPECT_EQ(std::vector<uint8_t>(g->Data(), g->Data() + g->UsedBytes()), before);
    questions_ = 0;
  }
}

// While a placed node is dragged, the segment into it is drawn as it is,
// so each step must repaint where it was as well as where it is.
TEST_F(PaintPolygon, ADragStepRefreshesTheSegmentWhereItWas) {
  struct Case {
    const char* name;
    bool curve;
    std::vector<std::pair<int, int>> drag;     // press, then moves
    std::vector<std::pair<int, int>> covered;  // font points the last step must repaint
  };
  const Case cases[] = {
      // The node before the last at (0, 0), the node's old place (600, 400).
      {"line", false, {{600, 0}, {600, 400}, {100, 400}}, {{0, 0}, {600, 400}, {100, 400}}},
      // The curve's arriving handle was at (400, 0) before the last step
      // mirrored it to (300, 200).
      {"curve", true, {{400, 200}, {400, 400}, {500, 200}}, {{0, 0}, {400, 0}, {300, 200}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseGlyph("");
    Poly();
    Place(0, 0);
    SubHover(At(200, 200));
    if (c.curve) Key(POLYGONSUBTOOL::kSmoothKey);
    SubHover(At(c.drag[0].first, c.drag[0].second));
    SubPress(At(c.drag[0].first, c.drag[0].second));
    for (size_t i = 1; i < c.drag.size(); ++i) {
      if (i + 1 == c.drag.size()) view_->Validate();
      SubMove(At(c.drag[i].first, c.drag[i].second));
    }
    const SRECT& box = view_->context.box;
    for (const auto& [x, y] : c.covered) {
      const ui::Point p = At(x, y);
      SCOPED_TRACE(testing::Message() << x << "," << y);
      EXPECT_TRUE(box.xMin <= p.x && p.x <= box.xMax && box.yMin <= p.y && p.y <= box.yMax)
          << box.xMin << "," << box.yMin << " " << box.xMax << "," << box.yMax;
      bool pending = false;
      for (const ui::Rect& r : view_->GetUpdateRegion())
        pending = pending || r.Contains(p);
      EXPECT_TRUE(pending);
    }
    SubRelease(At(c.drag.back().first, c.drag.back().second));
    SubRightPress(At(c.drag.back().first, c.drag.back().second));
  }
}

}  // namespace
