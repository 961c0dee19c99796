// The freehand sub-tools of VectorPaint: the pressure width, the flat
// brush's thinning, the brushes' outlines, the pen's splices into the
// outline, and the index rules of the splice cuts.
#include "tools/paint_contour_subtools.h"

#include <algorithm>
#include <string>
#include <vector>

#include "appkit/tablet_binding.h"
#include "geometry/brushes.h"
#include "model/contour.h"
#include "model/glyph.h"
#include "model/hint_values.h"
#include "model/hints.h"
#include "platform/graphics.h"
#include "tools/paint_splice.h"
#include "tools/paint_support.h"
#include "tools/tablet_probe.h"
#include "views/canvas.h"

namespace {

using painttest::kRing;
using painttest::kSquare;

// The end point of node i on master m.
SPOINT NodePoint(const CONTOUR& c, int32_t i, int m = 0) {
  return c.GetNode(i)->Point(0, m, c.Masters());
}

std::string Text(SPOINT p) {
  return std::to_string(p.x) + "," + std::to_string(p.y);
}

// A brush that only keeps what it was given.
class RECORDING_BRUSH : public BASE_BRUSH {
 public:
  int BuildOutline(CONTOUR_ITERATOR&) override { return 0; }
};

// The tablet state of the run, put back after each test.
class TabletState {
 public:
  TabletState()
      : present_(g_TabletPresent), proximity_(g_TabletProximity), pressure_(g_TabletPressure) {}
  ~TabletState() {
    g_TabletPresent = present_;
    g_TabletProximity = proximity_;
    g_TabletPressure = pressure_;
  }

 private:
  int present_;
  int proximity_;
  uint32_t pressure_;
};

class PaintContourTest : public painttest::PaintTest {
 protected:
  // The bounding box of the view's glyph on master 0.
  SRECT Box() const {
    SRECT r;
    view_->glyph->GetBoundingBox(&r, 0);
    return r;
  }
};

// ---------------------------------------------------------------------------
// The pressure width

TEST_F(PaintContourTest, PressureWidthFollowsThePenInTheTabletsContext) {
  struct Case {
    int present;
    int inContext;
    uint32_t pressure;
    int32_t width;
  } cases[] = {
      {1, 1, 1024, 40},  // full pressure: the whole width
      {1, 1, 0, 10},     // no pressure: a quarter
      {1, 1, 512, 25},   // trunc((512 * 3 / 4096 + 0.25) * 40) = trunc(25.0)
      {1, 1, 100, 12},   // trunc(12.93): toward zero
      {0, 1, 0, 40},     // no tablet
      {1, 0, 0, 40},     // the pen out of the tablet's context
  };
  TabletState keep;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.present << " " << c.inContext << " " << c.pressure);
    EXPECT_EQ(paint::PressureWidth(40, c.present != 0, c.inContext != 0, c.pressure), c.width);
    // The brush records the same width for every point of its stroke.
    g_TabletPresent = c.present;
    g_TabletProximity = c.inContext;
    g_TabletPressure = c.pressure;
    UseGlyph("");
    auto* brush = Sub<FLATBRUSHSUBTOOL>(paint::kSeparate);
    brush->width = 40;
    SubDrag({At(0, 0), At(100, 0), At(200, 0)});
    ASSERT_EQ(brush->widths.Count(), 3);
    for (int32_t w : brush->widths)
      EXPECT_EQ(w, c.width);
  }
}

// ---------------------------------------------------------------------------
// The flat brush's thinning

TEST_F(PaintContourTest, FlatBrushSkipsPointsWithinTheSquareRootOfEightPixels) {
  struct Case {
    const char* name;
    std::vector<IPOINT> screen;
    std::vector<int32_t> given;
  } cases[] = {
      {"one point", {{5, 5}}, {0}},
      {"(2,2) is exactly sqrt 8 away: skipped; (3,0) is 3 away: given; the last always",
       {{0, 0}, {2, 2}, {3, 0}, {4, 1}, {4, 1}},
       {0, 2, 4}},
      {"distance measured from the last point given, not the last recorded",
       {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}},
       {0, 3, 6}},
      {"a repeated last point is still given", {{0, 0}, {0, 0}}, {0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(paint::FlatBrushSamples(c.screen.data(), int32_t(c.screen.size())), c.given);
  }
}

TEST_F(PaintContourTest, OnlyTheBrushIsThinnedNotTheRecording) {
  UseGlyph("");
  auto* brush = Sub<FLATBRUSHSUBTOOL>(paint::kSeparate);
  // One pixel (two units) per move along a line of 10 pixels.
  SubPress(ui::Point{100, 150});
  for (int x = 101; x <= 110; ++x)
    SubMove(ui::Point{x, 150});
  // The recording keeps every point; the round brush strokes all of them.
  ASSERT_EQ(brush->points.Count(), 11);
  RECORDING_BRUSH fed;
  brush->StrokeWithBrush(0, &fed);
  std::vector<int32_t> xs;
  for (const IPOINT& p : fed.points)
    xs.push_back(p.x);
  // Every third pixel, and the last: font x = (client x - 50) * 2.
  EXPECT_EQ(xs, (std::vector<int32_t>{100, 106, 112, 118, 120}));
  // Half widths are given.
  for (const IPOINT& s : fed.samples)
    EXPECT_EQ(s.y, brush->width / 2);
  SubRelease(ui::Point{110, 150});
}

// ---------------------------------------------------------------------------
// The brushes' outlines

TEST_F(PaintContourTest, BrushStrokeInModeOneOnAnEmptyGlyphIsAClosedOutlineAroundThePath) {
  struct Case {
    const char* name;
    int kind;
  } cases[] = {{"round brush", paint::kRoundBrush}, {"flat brush", paint::kFlatBrush}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseGlyph("");
    CONTOURCORESUBTOOL* brush = c.kind == paint::kRoundBrush
                                    ? static_cast<CONTOURCORESUBTOOL*>(Sub<ROUNDBRUSHSUBTOOL>())
                                    : Sub<FLATBRUSHSUBTOOL>();
    brush->width = 40;
    SubDrag({At(100, 200), At(160, 210), At(240, 190), At(300, 200)});
    const GLYPH& g = *view_->glyph;
    ASSERT_GT(g.NodeCount(), 3);
    EXPECT_EQ(g.GetNode(0)->Kind(), nMOVE);
    // One contour, reaching round the path by at most the brush's width.
    for (int32_t i = 1; i < g.NodeCount(); ++i)
      EXPECT_NE(g.GetNode(i)->Kind(), nMOVE) << i;
    const SRECT box = Box();
    EXPECT_LT(box.xMin, 100);
    EXPECT_GE(box.xMin, 60);
    EXPECT_GT(box.xMax, 300);
    EXPECT_LE(box.xMax, 340);
    EXPECT_LT(box.yMin, 190);
    EXPECT_GT(box.yMax, 210);
    // The gesture has its undo point and its notice.
    EXPECT_EQ(UndoKinds(), (std::vector<ui::LPARAM>{paint::kPaintChange}));
    EXPECT_EQ(Count(main_, WMX_GLYPHCHANGED), 1u);
  }
}

TEST_F(PaintContourTest, RoundBrushEndsAndNibFollowItsSettings) {
  // A stroke along y = 200 from x = 100 to 300, 40 units wide. A round end
  // reaches about half the width beyond the path's end (its curves' handles
  // a little further), a flat one stops there.
  struct Range {
    int32_t lo, hi;
  };
  constexpr Range kRoundStart{65, 85}, kFlatStart{97, 103}, kRoundEnd{315, 335}, kFlatEnd{297, 303},
      kAnyX{-1000, 1000}, kWide{177, 183}, kThin{191, 197};
  struct Case {
    const char* name;
    int32_t cap;
    double roundness, nibSin, nibCos;
    Range xMin, xMax, yMin;
  } cases[] = {
      {"round ends", 3, 1.0, 0.70710678, 0.70710678, kRoundStart, kRoundEnd, kWide},
      {"flat ends", 0, 1.0, 0.70710678, 0.70710678, kFlatStart, kFlatEnd, kWide},
      {"round start only", 1, 1.0, 0.70710678, 0.70710678, kRoundStart, kFlatEnd, kWide},
      {"round end only", 2, 1.0, 0.70710678, 0.70710678, kFlatStart, kRoundEnd, kWide},
      // The nib is turned by atan2(cosine, sine): 0 degrees puts its long
      // axis upright, across the stroke; 90 degrees along it, a thin line
      // 0.3 of the width.
      {"nib at 0 degrees", 0, 0.3, 1.0, 0.0, kAnyX, kAnyX, kWide},
      {"nib at 90 degrees", 0, 0.3, 0.0, 1.0, kAnyX, kAnyX, kThin},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseGlyph("");
    auto* brush = Sub<ROUNDBRUSHSUBTOOL>();
    brush->width = 40;
    brush->cap = c.cap;
    brush->roundness = c.roundness;
    brush->nibSin = c.nibSin;
    brush->nibCos = c.nibCos;
    SubDrag({At(100, 200), At(200, 200), At(300, 200)});
    ASSERT_GT(view_->glyph->NodeCount(), 2);
    const SRECT box = Box();
    EXPECT_GE(box.xMin, c.xMin.lo);
    EXPECT_LE(box.xMin, c.xMin.hi);
    EXPECT_GE(box.xMax, c.xMax.lo);
    EXPECT_LE(box.xMax, c.xMax.hi);
    EXPECT_GE(box.yMin, c.yMin.lo);
    EXPECT_LE(box.yMin, c.yMin.hi);
    // Symmetric about the path.
    EXPECT_NEAR(box.yMax - 200, 200 - box.yMin, 1);
  }
}

TEST_F(PaintContourTest, BrushClickWithoutMovementOnlyRewritesTheOutline) {
  for (int kind : {paint::kRoundBrush, paint::kFlatBrush}) {
    SCOPED_TRACE(kind);
    UseGlyph(kSquare);
    const SRECT before = Box();
    const int32_t nodes = view_->glyph->NodeCount();
    if (kind == paint::kRoundBrush)
      Sub<ROUNDBRUSHSUBTOOL>();
    else
      Sub<FLATBRUSHSUBTOOL>();
    SubDrag({At(500, 500)});
    EXPECT_EQ(view_->glyph->NodeCount(), nodes);
    const SRECT after = Box();
    EXPECT_EQ(after.xMin, before.xMin);
    EXPECT_EQ(after.yMin, before.yMin);
    EXPECT_EQ(after.xMax, before.xMax);
    EXPECT_EQ(after.yMax, before.yMax);
    EXPECT_EQ(Count(main_, WMX_GLYPHCHANGED), 1u);
  }
}

TEST_F(PaintContourTest, RoundBrushSubtractsItsStrokeInModeTwo) {
  UseGlyph(kSquare);
  auto* brush = Sub<ROUNDBRUSHSUBTOOL>(paint::kSubtract);
  brush->width = 40;
  // Across the square: it falls in two.
  SubDrag({At(200, 50), At(200, 200), At(200, 350)});
  const GLYPH& g = *view_->glyph;
  int contours = 0;
  for (int32_t i = 0; i < g.NodeCount(); ++i)
    contours += g.GetNode(i)->Kind() == nMOVE;
  EXPECT_EQ(contours, 2);
}

// ---------------------------------------------------------------------------
// The feedback

TEST_F(PaintContourTest, FeedbackOfTheRecordingDrawnAgainOnRepaint) {
  const gfx::Color white = gfx::Rgb(255, 255, 255);
  const gfx::Color grey = gfx::Rgb(128, 128, 128);
  const gfx::Color lightGrey = gfx::Rgb(192, 192, 192);
  // A stroke along y = 150 on screen from x = 100 to 200, 20 units (10
  // pixels) wide each side for the round brush.
  struct Probe {
    int32_t x, y;
    bool painted;
  };
  struct Case {
    const char* name;
    int kind;
    int mode;
    gfx::Color fill;  // at the path's middle; white: only a line there
    std::vector<Probe> probes;
  } cases[] = {
      {"round brush adds",
       paint::kRoundBrush,
       paint::kAdd,
       grey,
       {{150, 157, true}, {95, 150, true}, {205, 150, true}, {150, 165, false}}},
      {"round brush subtracts",
       paint::kRoundBrush,
       paint::kSubtract,
       lightGrey,
       {{150, 157, true}, {95, 150, true}}},
      {"flat brush: a parallelogram, no discs",
       paint::kFlatBrush,
       paint::kAdd,
       grey,
       {{95, 150, false}, {205, 150, false}, {150, 160, false}}},
      {"pen: one line", paint::kPen, paint::kAdd, white, {{150, 152, false}, {95, 150, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseGlyph("");
    CONTOURCORESUBTOOL* sub = nullptr;
    if (c.kind == paint::kRoundBrush)
      sub = Sub<ROUNDBRUSHSUBTOOL>(c.mode);
    else if (c.kind == paint::kFlatBrush)
      sub = Sub<FLATBRUSHSUBTOOL>(c.mode);
    else
      sub = Sub<PENSUBTOOL>(c.mode);
    sub->width = 40;
    SubPress(At(100, 200));
    SubMove(At(200, 200));
    SubMove(At(300, 200));
    std::unique_ptr<gfx::Bitmap> paper = gfx::Bitmap::Create(400, 300, 32);
    for (int32_t y = 0; y < paper->height(); ++y)
      for (int32_t x = 0; x < paper->width(); ++x)
        paper->SetPixel(x, y, white);
    gfx::DrawContext dc;
    dc.SelectBitmap(paper.get());
    CANVAS canvas;
    canvas.AttachWindowDC(&dc);
    sub->Draw(&canvas);
    canvas.ReleaseWindowDC();
    if (c.fill == white)
      EXPECT_NE(paper->GetPixel(150, 150), white);
    else
      EXPECT_EQ(paper->GetPixel(150, 150), c.fill);
    for (const Probe& p : c.probes)
      EXPECT_EQ(paper->GetPixel(p.x, p.y) != white, p.painted) << p.x << "," << p.y;
    SubRelease(At(300, 200));
  }
}

// ---------------------------------------------------------------------------
// The pen

// The square's bottom edge is the segment ending at node 1, its right edge
// the one ending at node 2.
TEST_F(PaintContourTest, PenStrokeDrawnBackwardsReplacesThePieceInTheContoursDirection) {
  UseGlyph(kSquare);
  Sub<PENSUBTOOL>();
  // From the middle of the right edge, through the inside, to the middle of
  // the bottom edge: against the contour's direction.
  SubDrag({At(300, 200), At(260, 160), At(240, 140), At(200, 100)});
  const GLYPH& g = *view_->glyph;
  // The corner between the two hits is gone; the contour runs from the
  // bottom hit through the stroke to the right hit and on.
  ASSERT_GE(g.NodeCount(), 5);
  EXPECT_EQ(Text(NodePoint(g, 0)), "100,100");
  EXPECT_EQ(Text(NodePoint(g, 1)), "200,100");
  const int32_t n = g.NodeCount();
  EXPECT_EQ(Text(NodePoint(g, n - 3)), "300,200");
  EXPECT_EQ(Text(NodePoint(g, n - 2)), "300,300");
  EXPECT_EQ(Text(NodePoint(g, n - 1)), "100,300");
  EXPECT_EQ(Outline().find("300,100 "), std::string::npos) << Outline();
  for (int32_t i = 1; i < n; ++i)
    EXPECT_NE(g.GetNode(i)->Kind(), nMOVE) << i;
  EXPECT_EQ(UndoKinds(), (std::vector<ui::LPARAM>{paint::kPaintChange}));
  EXPECT_EQ(Count(main_, WMX_GLYPHCHANGED), 1u);
}

TEST_F(PaintContourTest, PenEditKeepsTheLinksOnTheirNodes) {
  UseGlyph(kSquare);
  GLYPH& g = *view_->glyph;
  g.hints = std::make_unique<HINTSET>(1);
  g.hints->hlinks = std::make_unique<EXARRAY<HLINK>>();
  // From the first corner (100, 100) to the last (100, 300).
  const HLINK link(0, 3);
  g.hints->hlinks->Append(&link, 1);
  Sub<PENSUBTOOL>();
  SubDrag({At(300, 200), At(260, 160), At(240, 140), At(200, 100)});
  ASSERT_NE(g.hints, nullptr);
  ASSERT_NE(g.hints->hlinks, nullptr);
  ASSERT_EQ(g.hints->hlinks->Count(), 1);
  const HLINK kept = g.hints->hlinks->data()[0];
  EXPECT_EQ(Text(NodePoint(g, kept.node1)), "100,100");
  EXPECT_EQ(Text(NodePoint(g, kept.node2)), "100,300");
  EXPECT_EQ(g.hints->hhints.Count(), 0);
}

TEST_F(PaintContourTest, PenStrokeOntoAnotherContourActsAsEndingInEmptySpace) {
  UseGlyph(kRing);
  Sub<PENSUBTOOL>();
  // From the middle of the outer bottom edge to the counter's left edge.
  SubDrag({At(200, 0), At(160, 60), At(120, 150), At(100, 200)});
  const GLYPH& g = *view_->glyph;
  const int32_t n = g.NodeCount();
  // The counter keeps its four nodes untouched at the end.
  ASSERT_GT(n, 9);
  EXPECT_EQ(fixtures::Describe(g).substr(fixtures::Describe(g).find("move 100,100")),
            "move 100,100 | line 100,300 | line 300,300 | line 300,100");
  // The outer contour: the start cut, the stroke out to its last point, and
  // straight back to the node after the start.
  EXPECT_EQ(Text(NodePoint(g, 0)), "0,0");
  EXPECT_EQ(Text(NodePoint(g, 1)), "200,0");
  const int32_t back = n - 4 - 3;  // the node after the stroke: (400, 0)
  EXPECT_EQ(Text(NodePoint(g, back)), "400,0");
  EXPECT_EQ(Text(NodePoint(g, back - 1)), "100,200");
  EXPECT_EQ(g.GetNode(back)->Kind(), nLINE);
}

TEST_F(PaintContourTest, PenStrokeStartedWithCtrlNeverEditsTheOutline) {
  UseGlyph(kSquare);
  const std::string square = Outline();
  Sub<PENSUBTOOL>();
  SubDrag({At(300, 200), At(260, 160), At(240, 140), At(200, 100)}, paint::kCtrlFlag);
  const GLYPH& g = *view_->glyph;
  ASSERT_GT(g.NodeCount(), 5);
  EXPECT_EQ(Outline().substr(0, square.size()), square);
  EXPECT_EQ(g.GetNode(4)->Kind(), nMOVE);
  EXPECT_EQ(Text(NodePoint(g, 4)), "300,200");
  EXPECT_EQ(Text(NodePoint(g, g.NodeCount() - 1)), "200,100");
}

TEST_F(PaintContourTest, PenShiftAtTheReleaseMakesOneCurve) {
  struct Case {
    const char* name;
    const char* outline;
    std::vector<ui::Point> drag;
    int32_t nodes;   // after the stroke
    int32_t curve;   // the one curve's node
    const char* to;  // where it ends
  } cases[] = {
      {"a new contour", "", {At(0, 0), At(100, 60), At(200, 80), At(300, 40)}, 2, 1, "300,40"},
      {"a piece of the square",
       kSquare,
       {At(200, 100), At(220, 160), At(260, 180), At(300, 200)},
       5,
       2,
       "300,200"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseGlyph(c.outline);
    Sub<PENSUBTOOL>();
    const auto* d = c.drag.data();
    SubPress(d[0]);
    for (size_t i = 1; i < c.drag.size(); ++i)
      SubMove(d[i]);
    SubRelease(c.drag.back(), paint::kShiftFlag);
    const GLYPH& g = *view_->glyph;
    ASSERT_EQ(g.NodeCount(), c.nodes) << Outline();
    EXPECT_EQ(g.GetNode(c.curve)->Kind(), nCURVE) << Outline();
    EXPECT_EQ(Text(NodePoint(g, c.curve)), c.to);
  }
}

TEST_F(PaintContourTest, NewFreehandContourIsAppendedSelectedAndTheRestUnselected) {
  UseGlyph("M* 100,100; L* 300,100; L 300,300; L 100,300");
  Sub<PENSUBTOOL>();
  SubDrag({At(400, 100), At(450, 200), At(500, 260), At(560, 280), At(600, 240)});
  const GLYPH& g = *view_->glyph;
  ASSERT_GT(g.NodeCount(), 5);
  EXPECT_EQ(g.GetNode(4)->Kind(), nMOVE);
  EXPECT_EQ(Text(NodePoint(g, 4)), "400,100");
  EXPECT_EQ(Text(NodePoint(g, g.NodeCount() - 1)), "600,240");
  std::vector<int32_t> expected;
  for (int32_t i = 4; i < g.NodeCount(); ++i)
    expected.push_back(i);
  EXPECT_EQ(Selected(), expected);
}

TEST_F(PaintContourTest, PenClickMakesNothingAndShowsTheLastPointWhileBusy) {
  UseGlyph(kSquare);
  const std::string square = Outline();
  auto* pen = Sub<PENSUBTOOL>();
  int32_t x = 0, y = 0;
  EXPECT_EQ(pen->ShowCoordinates(&x, &y), 0);
  SubPress(At(200, 100));
  SubMove(At(240, 160));
  EXPECT_EQ(pen->ShowCoordinates(&x, &y), 3);
  EXPECT_EQ(x, 240);
  EXPECT_EQ(y, 160);
  const auto shown = frame_.Of(WMX_SHOWCOORDINATES);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].wParam, 1u);
  SubRelease(At(240, 160));
  EXPECT_EQ(pen->ShowCoordinates(&x, &y), 0);
  // A bare click on the outline neither adds a piece nor cuts the segment.
  UseGlyph(kSquare);
  Sub<PENSUBTOOL>();
  SubDrag({At(200, 100)});
  EXPECT_EQ(Outline(), square);
}

TEST_F(PaintContourTest, PenPieceFromAStartNodeCarriesEachMastersOffset) {
  GLYPH glyph(2);
  fixtures::BuildOutline(glyph, kSquare);
  // Master 1 is master 0 moved by (10, -20).
  for (int32_t i = 0; i < glyph.NodeCount(); ++i) {
    SPOINT& p = glyph.GetNode(i)->Point(0, 1, 2);
    p = SPOINT(int16_t(p.x + 10), int16_t(p.y - 20));
  }
  const SPOINT stroke[] = {SPOINT(300, 100), SPOINT(250, 150), SPOINT(200, 200), SPOINT(150, 250)};
  CONTOUR work;
  std::vector<SPOINT> offsets;
  struct Case {
    const char* name;
    int32_t start, end;
    bool backwards;
    const char* master0;
    const char* master1;
  } cases[] = {
      {"new contour", -1, -1, false, "move 300,100 | line 250,150 | line 200,200 | line 150,250",
       "move 300,100 | line 250,150 | line 200,200 | line 150,250"},
      {"from node 1, open end", 1, -1, false, "line 250,150 | line 200,200 | line 150,250",
       "line 260,130 | line 210,180 | line 160,230"},
      {"from node 1 to node 3", 1, 3, false, "line 250,150 | line 200,200 | line 100,300",
       "line 260,130 | line 210,180 | line 110,280"},
      {"read backwards", 1, 3, true, "line 200,200 | line 250,150 | line 100,300",
       "line 210,180 | line 260,130 | line 110,280"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int32_t n =
        paint::BuildPenPiece(glyph, 0, c.start, c.end, stroke, 4, c.backwards, &work, &offsets);
    EXPECT_EQ(n, work.NodeCount());
    EXPECT_EQ(work.Masters(), 2);
    EXPECT_EQ(fixtures::Describe(work, 0), c.master0);
    EXPECT_EQ(fixtures::Describe(work, 1), c.master1);
  }
}

TEST_F(PaintContourTest, PenEditOnAMultipleMasterGlyphMovesEachMasterByItsOffset) {
  // Master 1 is master 0 moved by (10, -20); the stroke is drawn on master
  // 0 from the corner (300, 100) to the corner (100, 300), cutting off the
  // corner (300, 300), and drawn backwards as well.
  for (bool backwards : {false, true}) {
    SCOPED_TRACE(backwards ? "backwards" : "forwards");
    GLYPH glyph(2);
    fixtures::BuildOutline(glyph, kSquare);
    for (int32_t i = 0; i < glyph.NodeCount(); ++i) {
      SPOINT& p = glyph.GetNode(i)->Point(0, 1, 2);
      p = SPOINT(int16_t(p.x + 10), int16_t(p.y - 20));
    }
    std::vector<SPOINT> stroke = {SPOINT(300, 100), SPOINT(260, 160), SPOINT(200, 200),
                                  SPOINT(160, 260), SPOINT(100, 300)};
    if (backwards) std::reverse(stroke.begin(), stroke.end());
    ASSERT_TRUE(paint::ApplyPenStroke(glyph, 0, backwards ? 3 : 1, backwards ? 1 : 3, stroke.data(),
                                      int32_t(stroke.size()), false));
    EXPECT_EQ(Text(NodePoint(glyph, 0)), "100,100");
    EXPECT_EQ(Text(NodePoint(glyph, 1)), "300,100");
    EXPECT_EQ(Text(NodePoint(glyph, glyph.NodeCount() - 1)), "100,300");
    EXPECT_EQ(fixtures::Describe(glyph).find("300,300"), std::string::npos)
        << fixtures::Describe(glyph);
    // Every point of master 1, handles included, is master 0's moved.
    for (int32_t i = 0; i < glyph.NodeCount(); ++i) {
      const NODE* n = glyph.GetNode(i);
      for (int k = 0; k < n->PointCount(); ++k) {
        const SPOINT a = n->Point(k, 0, 2), b = n->Point(k, 1, 2);
        EXPECT_EQ(b.x - a.x, 10) << i << " " << k;
        EXPECT_EQ(b.y - a.y, -20) << i << " " << k;
      }
    }
  }
}

// ---------------------------------------------------------------------------
// The splice cuts

TEST_F(PaintContourTest, SpliceIndexRulesAfterEachCut) {
  struct Case {
    const char* name;
    paint::SPLICE_ENDS in;
    bool startCut;  // else the end's cut
    int32_t inserted;
    paint::SPLICE_ENDS out;
  } cases[] = {
      {"start cut, end on a later segment", {1, 0.5, 3, 0.5}, true, 1, {1, 0.5, 4, 0.5}},
      {"start cut, end on an earlier segment", {3, 0.5, 1, 0.5}, true, 3, {3, 0.5, 1, 0.5}},
      {"start cut, one segment, end after", {1, 0.25, 1, 0.75}, true, 1, {1, 0.25, 2, 2.0 / 3}},
      {"start cut, one segment, end at its node", {1, 0.25, 1, 1.0}, true, 1, {1, 0.25, 2, 1.0}},
      {"start cut, one segment, end before", {1, 0.75, 1, 0.25}, true, 1, {1, 0.75, 1, 1.0 / 3}},
      {"start cut, no end", {2, 0.5, -1, 1.0}, true, 2, {2, 0.5, -1, 1.0}},
      // A closing segment (ending at move node 0 of a contour ending at
      // node 3) cut near its far end: the new node goes in after node 3.
      {"start cut after the contour, one segment, end after",
       {0, 0.25, 0, 0.5},
       true,
       4,
       {4, 0.25, 0, 1.0 / 3}},
      {"start cut after the contour, one segment, end before",
       {0, 0.5, 0, 0.25},
       true,
       4,
       {4, 0.5, 4, 0.5}},
      {"start cut after the contour, end elsewhere", {0, 0.25, 2, 0.5}, true, 4, {4, 0.25, 2, 0.5}},
      {"end cut before the start", {3, 1.0, 1, 0.5}, false, 1, {4, 1.0, 1, 0.5}},
      {"end cut after the start", {1, 1.0, 3, 0.5}, false, 3, {1, 1.0, 3, 0.5}},
      {"end cut on the start's index, rescaled t below",
       {1, 0.75, 1, 1.0 / 3},
       false,
       1,
       {2, 0.75, 1, 1.0 / 3}},
      {"end cut on the start's index, rescaled t above",
       {1, 0.5, 1, 0.8},
       false,
       1,
       {2, 0.5, 1, 0.8}},
      {"end cut on the segment ending at the start node",
       {2, 1.0, 2, 0.5},
       false,
       2,
       {3, 1.0, 2, 0.5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    paint::SPLICE_ENDS s = c.in;
    if (c.startCut)
      paint::AdjustAfterStartInsert(&s, c.inserted);
    else
      paint::AdjustAfterEndInsert(&s, c.inserted);
    EXPECT_EQ(s.startNode, c.out.startNode);
    EXPECT_DOUBLE_EQ(s.startT, c.out.startT);
    EXPECT_EQ(s.endNode, c.out.endNode);
    EXPECT_DOUBLE_EQ(s.endT, c.out.endT);
  }
}

TEST_F(PaintContourTest, SplitAtSpliceEndsLeavesBothEndsOnNodesAtTheirHits) {
  // The bottom edge ends at node 1, the right edge at node 2.
  struct Case {
    const char* name;
    int32_t startNode;
    double startT;
    int32_t endNode;
    double endT;
    const char* start;
    const char* end;
    int32_t nodes;
  } cases[] = {
      {"one segment, end after the start", 1, 0.25, 1, 0.75, "150,100", "250,100", 6},
      {"one segment, end before the start", 1, 0.75, 1, 0.25, "250,100", "150,100", 6},
      {"one segment, end just before the start", 1, 0.5, 1, 0.4, "200,100", "180,100", 6},
      {"end on an earlier segment", 2, 0.5, 1, 0.5, "300,200", "200,100", 6},
      {"end on a later segment", 1, 0.5, 2, 0.5, "200,100", "300,200", 6},
      {"start on a node", 1, 1.0, 2, 0.5, "300,100", "300,200", 5},
      {"end on a node", 1, 0.5, 1, 1.0, "200,100", "300,100", 5},
      {"end on the segment into the start node", 2, 1.0, 2, 0.5, "300,300", "300,200", 5},
      {"no end", 2, 0.25, -1, 1.0, "300,150", "", 5},
      // The closing segment runs from (100, 300) to the move at (100, 100).
      {"closing segment, both near its start", 0, 0.25, 0, 0.4, "100,250", "100,220", 6},
      {"closing segment, end before the start", 0, 0.4, 0, 0.25, "100,220", "100,250", 6},
      {"closing segment, start past its middle", 0, 0.75, 0, 0.25, "100,150", "100,250", 6},
      {"closing segment to the bottom edge", 0, 0.25, 1, 0.5, "100,250", "200,100", 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseGlyph(kSquare);
    GLYPH& g = *view_->glyph;
    paint::SPLICE_ENDS s{c.startNode, c.startT, c.endNode, c.endT};
    paint::SplitAtSpliceEnds(g, &view_->context, &s);
    ASSERT_EQ(g.NodeCount(), c.nodes) << Outline();
    EXPECT_EQ(Text(NodePoint(g, s.startNode)), c.start) << Outline();
    if (c.endNode >= 0) {
      EXPECT_EQ(Text(NodePoint(g, s.endNode)), c.end) << Outline();
    } else {
      EXPECT_EQ(s.endNode, -1);
    }
    EXPECT_EQ(s.startT, 1.0);
    EXPECT_EQ(s.endT, 1.0);
  }
}

}  // namespace
