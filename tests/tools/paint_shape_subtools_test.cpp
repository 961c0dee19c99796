// The one-drag shapes of VectorPaint: lines, rectangle and ellipse, their
// emitters, the angle held by Shift and the inverting feedback.
#include <algorithm>
#include <climits>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "model/segments.h"
#include "tools/paint_shape_subtools.h"
#include "tools/paint_support.h"
#include "views/canvas.h"

namespace paint_shape_test {

std::string Joined(const std::vector<std::string>& calls) {
  std::string out;
  for (const std::string& c : calls)
    out += (out.empty() ? "" : "; ") + c;
  return out;
}

// The box of the outline's path: its on-curve points and the curves
// between them, sampled finely.
std::vector<int> Bounds(const CONTOUR& c) {
  std::vector<int> b{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
  auto include = [&b](double x, double y) {
    b[0] = std::min(b[0], int(std::lround(x)));
    b[1] = std::min(b[1], int(std::lround(y)));
    b[2] = std::max(b[2], int(std::lround(x)));
    b[3] = std::max(b[3], int(std::lround(y)));
  };
  auto at = [&c](const NODE* n, int k) {
    const SPOINT p = n->Point(k, 0, c.Masters());
    return IPOINT{p.x, p.y};
  };
  IPOINT last;
  for (int32_t i = 0; i < c.NodeCount(); ++i) {
    const NODE* n = c.GetNode(i);
    const IPOINT p = at(n, 0);
    if (n->Kind() == nCURVE) {
      const CURVE curve(last, at(n, 1), at(n, 2), p);
      for (int s = 0; s <= 64; ++s) {
        const DPOINT q = curve.PointAt(s / 64.0);
        include(q.x, q.y);
      }
    }
    include(p.x, p.y);
    last = p;
  }
  return b;
}

class PaintShapeTest : public painttest::PaintTest {
 protected:
  // A drag in font units without snapping (Ctrl), more flags added.
  void FontDrag(std::initializer_list<std::pair<int, int>> points, uint32_t flags = 0) {
    std::vector<ui::Point> client;
    for (auto [x, y] : points)
      client.push_back(At(x, y));
    const uint32_t f = flags | paint::kCtrlFlag;
    SubPress(client.front(), f);
    for (size_t i = 1; i < client.size(); ++i)
      SubMove(client[i], f);
    SubRelease(client.back(), f);
  }
  std::unique_ptr<gfx::Bitmap> Shown() { return toolpixels::CopyOf(*view_->image()); }
  void Repaint() {
    view_->Invalidate();
    view_->Update();
  }
};

// Shift holds the drag to 15-degree steps and keeps its length.
TEST_F(PaintShapeTest, ConstrainAngleTable) {
  struct Case {
    const char* name;
    SPOINT end;
    SPOINT expected;
  };
  const SPOINT start(100, 100);
  const Case cases[] = {
      {"50 degrees to 45", SPOINT(229, 253), SPOINT(242, 242)},
      {"50 degrees backwards to 225", SPOINT(-29, -53), SPOINT(-42, -42)},
      {"0 degrees stays", SPOINT(300, 100), SPOINT(300, 100)},
      {"90 degrees stays", SPOINT(100, 300), SPOINT(100, 300)},
      {"7.4 degrees to 0", SPOINT(1092, 229), SPOINT(1100, 100)},
      {"7.6 degrees to 15", SPOINT(1091, 232), SPOINT(1066, 359)},
      {"end on the start", SPOINT(100, 100), SPOINT(100, 100)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SPOINT got = paint::ConstrainPaintAngle(start, c.end);
    EXPECT_EQ(got.x, c.expected.x);
    EXPECT_EQ(got.y, c.expected.y);
    // The sub-tools' slot gives the same.
    SUBTOOL sub(nullptr);
    const SPOINT slot = sub.ConstrainAngle(start, c.end);
    EXPECT_EQ(slot.x, got.x);
    EXPECT_EQ(slot.y, got.y);
  }
}

// The rectangle always starts at its smaller corner and runs
// counter-clockwise; the ellipse sits on the integer centre (toward zero)
// with handles of ceil(r * 0.55197 - 0.5).
TEST_F(PaintShapeTest, Emitters) {
  struct Case {
    const char* name;
    bool ellipse;
    int x1, y1, x2, y2;
    const char* calls;
  };
  const char* rect = "MoveTo 100,100; LineTo 300,100; LineTo 300,200; LineTo 100,200; ClosePath";
  const Case cases[] = {
      {"rectangle up right", false, 100, 100, 300, 200, rect},
      {"rectangle down left", false, 300, 200, 100, 100, rect},
      {"rectangle up left", false, 300, 100, 100, 200, rect},
      {"rectangle down right", false, 100, 200, 300, 100, rect},
      {"ellipse, odd width", true, 0, 0, 101, 60,
       "MoveTo 0,30; CurveTo 0,30 0,13 22,0 50,0; CurveTo 50,0 78,0 101,13 101,30; "
       "CurveTo 101,30 101,47 78,60 50,60; CurveTo 50,60 22,60 0,47 0,30; ClosePath"},
      {"ellipse, odd width below zero", true, 0, 0, -101, -60,
       "MoveTo -101,-30; CurveTo -101,-30 -101,-47 -78,-60 -50,-60; "
       "CurveTo -50,-60 -22,-60 0,-47 0,-30; CurveTo 0,-30 0,-13 -22,0 -50,0; "
       "CurveTo -50,0 -78,0 -101,-13 -101,-30; ClosePath"},
      // r = 48: 26.49 rounds to 26 (0.5523 would give 27).
      {"circle of radius 48", true, 0, 0, 96, 96,
       "MoveTo 0,48; CurveTo 0,48 0,22 22,0 48,0; CurveTo 48,0 74,0 96,22 96,48; "
       "CurveTo 96,48 96,74 74,96 48,96; CurveTo 48,96 22,96 0,74 0,48; ClosePath"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixtures::PathRecorder r;
    if (c.ellipse)
      paint::EmitEllipse(c.x1, c.y1, c.x2, c.y2, r);
    else
      paint::EmitRectangle(c.x1, c.y1, c.x2, c.y2, r);
    EXPECT_EQ(Joined(r.calls), c.calls);
  }
}

// Dragged either way, the rectangle and the ellipse become the same contour
// of the glyph.
TEST_F(PaintShapeTest, DragsEitherWayMakeTheSameContour) {
  const std::vector<std::pair<std::pair<int, int>, std::pair<int, int>>> drags = {
      {{100, 100}, {300, 200}},
      {{300, 200}, {100, 100}},
      {{100, 200}, {300, 100}},
      {{300, 100}, {100, 200}}};
  for (const auto& [from, to] : drags) {
    SCOPED_TRACE(std::to_string(from.first) + "," + std::to_string(from.second));
    UseGlyph("");
    Sub<RECTSUBTOOL>(paint::kSeparate);
    FontDrag({from, {200, 150}, to});
    EXPECT_EQ(Outline(), "move 100,100 | line 300,100 | line 300,200 | line 100,200");
    UseGlyph("");
    Sub<CIRCLESUBTOOL>(paint::kSeparate);
    FontDrag({from, to});
    EXPECT_EQ(Outline(),
              "move 100,150 | curve 200,100 (100,122 145,100) | curve 300,150 (255,100 300,122) | "
              "curve 200,200 (300,178 255,200) | curve 100,150 (145,200 100,178)");
  }
}

// A click without movement makes no rectangle or ellipse, but the gesture's
// undo point is followed by its change messages all the same.
TEST_F(PaintShapeTest, AClickMakesNothingButIsTold) {
  for (bool ellipse : {false, true}) {
    SCOPED_TRACE(ellipse ? "ellipse" : "rectangle");
    UseGlyph(painttest::kSquare);
    g_Options->PaintAutoTransform = 1;
    const std::string before = Outline();
    if (ellipse)
      Sub<CIRCLESUBTOOL>(paint::kAdd);
    else
      Sub<RECTSUBTOOL>(paint::kAdd);
    // Moving away and back to the press point spans nothing either.
    FontDrag({{400, 400}, {500, 500}, {400, 400}});
    EXPECT_EQ(Outline(), before);
    EXPECT_EQ(UndoKinds(), (std::vector<ui::LPARAM>{paint::kPaintChange}));
    EXPECT_EQ(Count(main_, WMX_GLYPHCHANGED), 1u);
    EXPECT_EQ(Count(frame_, WMX_PAINTCHANGED), 1u);
    EXPECT_EQ(sub_->busy, 0);
    EXPECT_EQ(questions_, 0);
  }
}

// A rectangle one unit high is a line on the screen at a small zoom, and
// still merges as a rectangle.
TEST_F(PaintShapeTest, AOneUnitHighRectangleShowsALineAndMerges) {
  UseGlyph("");
  view_->mapping()->xScale = 0.1;
  view_->mapping()->yScale = -0.1;
  auto* rect = Sub<RECTSUBTOOL>(paint::kAdd);
  rect->x1 = 100;
  rect->y1 = 100;
  rect->x2 = 1100;
  rect->y2 = 101;

  std::unique_ptr<gfx::Bitmap> image = gfx::Bitmap::Create(400, 300, 32);
  const std::unique_ptr<gfx::Bitmap> blank = toolpixels::CopyOf(*image);
  gfx::DrawContext dc;
  dc.SelectBitmap(image.get());
  CANVAS canvas;
  ASSERT_NE(canvas.AttachWindowDC(&dc), nullptr);
  rect->Draw(&canvas);
  canvas.ReleaseWindowDC();
  // Away from the centre cross, every changed pixel is on one row.
  std::set<int32_t> rows;
  int far = 0;
  const int32_t cx = view_->mapping()->ToScreenX(600);
  for (auto [x, y] : toolpixels::ChangedPixels(*blank, *image))
    if (std::abs(x - cx) > 5) {
      rows.insert(y);
      ++far;
    }
  EXPECT_EQ(rows.size(), 1u);
  EXPECT_GE(far, 80);

  EXPECT_EQ(rect->MergeOutline(0), 1);
  EXPECT_EQ(Outline(), "move 100,100 | line 1100,100 | line 1100,101 | line 100,101");
}

// The feedback is drawn once at the press, and every redraw at the old place
// takes it away again; the rectangle's is gone after the release.
TEST_F(PaintShapeTest, FeedbackComesAndGoes) {
  UseGlyph(painttest::kSquare);
  Repaint();
  const std::unique_ptr<gfx::Bitmap> before = Shown();

  Sub<RECTSUBTOOL>(paint::kAdd);
  SubPress(At(400, 400), paint::kCtrlFlag);
  EXPECT_FALSE(toolpixels::ChangedPixels(*before, *view_->image()).empty());
  SubMove(At(600, 500), paint::kCtrlFlag);
  SubMove(At(400, 400), paint::kCtrlFlag);
  SubRelease(At(400, 400), paint::kCtrlFlag);
  EXPECT_TRUE(toolpixels::ChangedPixels(*before, *view_->image()).empty());

  for (int mode : {paint::kAdd, paint::kSubtract}) {
    SCOPED_TRACE(mode);
    auto* line = Sub<FLATLINESUBTOOL>(mode);
    line->width = 40;
    line->nibSin = line->nibCos = 0.70710678118654752;
    SubPress(At(400, 400), paint::kCtrlFlag);
    const std::unique_ptr<gfx::Bitmap> pressed = Shown();
    SubMove(At(600, 400), paint::kCtrlFlag);
    // The band covers the middle of the line.
    const ui::Point mid = At(500, 400);
    EXPECT_NE(view_->image()->GetPixel(mid.x, mid.y), pressed->GetPixel(mid.x, mid.y));
    SubMove(At(400, 400), paint::kCtrlFlag);
    EXPECT_TRUE(toolpixels::ChangedPixels(*pressed, *view_->image()).empty());
    line->busy = 0;
    ui::Window::ReleaseCapture();
    Repaint();
  }
}

// Where each feedback draws, for a drag from font (400, 400) to (600, 400)
// (a line, client (250, 50) to (350, 50)) or to (600, 200) (a box, client
// (250, 50) to (350, 150)): the pixels that must change and those that must
// not.
TEST_F(PaintShapeTest, FeedbackShapes) {
  enum Kind { kFlat, kRound, kRect, kEllipse };
  struct Case {
    const char* name;
    Kind kind;
    int mode;
    std::vector<ui::Point> changed;
    std::vector<ui::Point> kept;
  };
  const Case cases[] = {
      // The 45-degree nib of width 40 reaches 7 pixels up and down.
      {"flat line",
       kFlat,
       paint::kAdd,
       {{300, 45}, {300, 55}, {300, 50}},
       {{300, 39}, {300, 61}, {245, 50}}},
      // The band of width 40 reaches 10 pixels; no caps are shown.
      {"round line",
       kRound,
       paint::kAdd,
       {{300, 42}, {300, 58}, {300, 50}},
       {{300, 37}, {300, 63}, {242, 50}}},
      {"round line subtracting",
       kRound,
       paint::kSubtract,
       {{300, 45}, {300, 55}},
       {{300, 37}, {300, 63}}},
      // The frame, the centre cross, nothing filled.
      {"rectangle",
       kRect,
       paint::kAdd,
       {{250, 50}, {350, 150}, {300, 50}, {297, 97}},
       {{280, 80}, {320, 130}}},
      {"ellipse",
       kEllipse,
       paint::kAdd,
       {{250, 100}, {300, 50}, {350, 100}, {297, 97}},
       {{250, 50}, {280, 80}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseGlyph("");
    Repaint();
    const std::unique_ptr<gfx::Bitmap> before = Shown();
    std::pair<int, int> end{600, 400};
    if (c.kind == kFlat || c.kind == kRound) {
      LINECORESUBTOOL* line = nullptr;
      if (c.kind == kFlat)
        line = Sub<FLATLINESUBTOOL>(c.mode);
      else
        line = Sub<ROUNDLINESUBTOOL>(c.mode);
      line->width = 40;
      line->nibSin = line->nibCos = 0.70710678118654752;
    } else {
      end = {600, 200};
      if (c.kind == kRect)
        Sub<RECTSUBTOOL>(c.mode);
      else
        Sub<CIRCLESUBTOOL>(c.mode);
    }
    SubPress(At(400, 400), paint::kCtrlFlag);
    SubMove(At(500, 300), paint::kCtrlFlag);
    SubMove(At(end.first, end.second), paint::kCtrlFlag);
    for (const ui::Point& p : c.changed)
      EXPECT_NE(view_->image()->GetPixel(p.x, p.y), before->GetPixel(p.x, p.y))
          << p.x << "," << p.y;
    for (const ui::Point& p : c.kept)
      EXPECT_EQ(view_->image()->GetPixel(p.x, p.y), before->GetPixel(p.x, p.y))
          << p.x << "," << p.y;
    SubRelease(At(end.first, end.second), paint::kCtrlFlag);
  }
}

// With Shift a drag near the diagonal spans a square, and a circle.
TEST_F(PaintShapeTest, ShiftSpansASquareAndACircle) {
  UseGlyph("");
  Sub<RECTSUBTOOL>(paint::kSeparate);
  FontDrag({{0, 0}, {200, 180}}, paint::kShiftFlag);
  EXPECT_EQ(Outline(), "move 0,0 | line 190,0 | line 190,190 | line 0,190");
  UseGlyph("");
  Sub<CIRCLESUBTOOL>(paint::kSeparate);
  FontDrag({{0, 0}, {200, 180}}, paint::kShiftFlag);
  EXPECT_EQ(Outline(),
            "move 0,95 | curve 95,0 (0,43 43,0) | curve 190,95 (147,0 190,43) | "
            "curve 95,190 (190,147 147,190) | curve 0,95 (43,190 0,147)");
}

// A click with a line still hands the brush a stroke of no length; its
// outline has no area, so an added line leaves the glyph as it was. The
// gesture is told all the same.
TEST_F(PaintShapeTest, AClickWithALineAddsNothing) {
  for (bool flat : {true, false}) {
    SCOPED_TRACE(flat ? "flat" : "round");
    UseGlyph(painttest::kSquare);
    LINECORESUBTOOL* line = nullptr;
    if (flat)
      line = Sub<FLATLINESUBTOOL>(paint::kAdd);
    else
      line = Sub<ROUNDLINESUBTOOL>(paint::kAdd);
    line->width = 40;
    line->nibSin = line->nibCos = 0.70710678118654752;
    line->cap = 3;
    FontDrag({{500, 500}});
    EXPECT_EQ(view_->glyph->NodeCount(), 4) << Outline();
    EXPECT_EQ(Bounds(*view_->glyph), (std::vector<int>{100, 100, 300, 300}));
    EXPECT_EQ(UndoKinds(), (std::vector<ui::LPARAM>{paint::kPaintChange}));
    EXPECT_EQ(Count(main_, WMX_GLYPHCHANGED), 1u);
  }
}

// Shift holds a line dragged at 50 degrees to 45, its length kept.
TEST_F(PaintShapeTest, ShiftHoldsTheLineTo45Degrees) {
  UseGlyph("");
  auto* line = Sub<ROUNDLINESUBTOOL>(paint::kSeparate);
  line->width = 20;
  line->cap = 3;
  FontDrag({{0, 0}, {258, 306}}, paint::kShiftFlag);
  EXPECT_EQ(line->startX, 0);
  EXPECT_EQ(line->startY, 0);
  EXPECT_EQ(line->endX, 283);
  EXPECT_EQ(line->endY, 283);
  // The stroke along the diagonal was merged.
  const std::vector<int> b = Bounds(*view_->glyph);
  EXPECT_NEAR(b[0], -10, 1);
  EXPECT_NEAR(b[2], 293, 1);
}

// The flat and round lines merge a brush stroke whose outline covers the
// line by the width: the flat nib's ends, the round brush's band and caps.
TEST_F(PaintShapeTest, LinesMergeABrushStroke) {
  struct Case {
    const char* name;
    bool flat;
    int cap;
    int mode;
    std::vector<int> bounds;
  };
  const Case cases[] = {
      // The 45-degree nib of width 40 reaches 14 units each way.
      {"flat", true, 0, paint::kSeparate, {86, 86, 314, 114}},
      {"round, round caps", false, 3, paint::kSeparate, {80, 80, 320, 120}},
      {"round, flat caps", false, 0, paint::kSeparate, {100, 80, 300, 120}},
      {"round, round start", false, 1, paint::kSeparate, {80, 80, 300, 120}},
      {"round, added", false, 3, paint::kAdd, {80, 80, 320, 120}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseGlyph("");
    LINECORESUBTOOL* line = nullptr;
    if (c.flat)
      line = Sub<FLATLINESUBTOOL>(c.mode);
    else
      line = Sub<ROUNDLINESUBTOOL>(c.mode);
    line->width = 40;
    line->nibSin = line->nibCos = 0.70710678118654752;
    line->cap = c.cap;
    FontDrag({{100, 100}, {200, 100}, {300, 100}});
    ASSERT_GT(view_->glyph->NodeCount(), 0);
    const std::vector<int> b = Bounds(*view_->glyph);
    for (int i = 0; i < 4; ++i)
      EXPECT_NEAR(b[i], c.bounds[i], 1) << i;
    EXPECT_EQ(UndoKinds(), (std::vector<ui::LPARAM>{paint::kPaintChange}));
    EXPECT_EQ(Count(main_, WMX_GLYPHCHANGED), 1u);
    EXPECT_EQ(Count(frame_, WMX_PAINTCHANGED), 0u);
  }
}

}  // namespace paint_shape_test
