// The metric line tools, pushed by real presses of the edit tool on the
// view of the tools' fixture (scale 0.5, font origin at client (50, 250)).
#include "tools/metric_line_tools.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edit_tool_support.h"
#include "tools/pixel_support.h"
#include "platform/graphics.h"
#include "platform/window_testing.h"
#include "support/screen_capture.h"

namespace metric_line_tools_test {

using edittooltest::EditToolTest;

// A square well inside the advance width of 600, off every metric line.
constexpr const char* kSquare = "M 100,100; L 100,400; L 400,400; L 400,100";

class MetricLineToolsTest : public EditToolTest {
 protected:
  void SetUp() override {
    EditToolTest::SetUp();
    RegisterMetricLineTools();
  }
  void TearDown() override {
    for (int c : {tool_class::kBaseline, tool_class::kMargin, tool_class::kCaret,
                  tool_class::kAnchor, tool_class::kPosition})
      RegisterToolMaker(c, nullptr);
    EditToolTest::TearDown();
  }

  GLYPH* Glyph(int16_t height = 0) {
    GLYPH* g = UseGlyph(kSquare);
    g->SetHeight(0, height);
    view_->context.flags |= GEOMCONTEXT::kShowAnchors;
    view_->context.snap = 0;
    return g;
  }
  void AddCaret(int16_t x) {
    GLYPH& g = *view_->glyph;
    if (!g.otData) g.otData = std::make_unique<OTGLYPHINFO>();
    OTCOORD c;
    c.value = x;
    g.otData->carets.Append(&c, 1);
  }

  // The tool on top, which receives what the view hands on after a push.
  TOOL* Top() const { return view_->currentTool(); }
  void MoveTop(ui::Point p, uint32_t flags = ui::mk::kLButton) { Top()->OnMouseMove(flags, p.x, p.y); }
  void ReleaseTop(ui::Point p) { Top()->OnLButtonUp(0, p.x, p.y); }
  void RightTop(ui::Point p) { Top()->OnRButtonDown(ui::mk::kRButton, p.x, p.y); }
  template <class T>
  T* TopAs() const {
    return dynamic_cast<T*>(view_->currentTool());
  }

  // The pointer's show counter, read without changing it.
  static int CursorCounter() {
    const int c = ui::ShowCursor(true);
    ui::ShowCursor(false);
    return c - 1;
  }
};

// The on-curve points of master 0, in node order.
std::vector<SPOINT> Points(const GLYPH& g) {
  std::vector<SPOINT> out;
  for (int32_t i = 0; i < g.NodeCount(); ++i)
    out.push_back(g.GetNode(i)->Point(0, 0, int(g.Masters())));
  return out;
}

std::vector<SPOINT> Square(int dx, int dy) {
  return {SPOINT(int16_t(100 + dx), int16_t(100 + dy)), SPOINT(int16_t(100 + dx), int16_t(400 + dy)),
          SPOINT(int16_t(400 + dx), int16_t(400 + dy)), SPOINT(int16_t(400 + dx), int16_t(100 + dy))};
}

TEST_F(MetricLineToolsTest, BaselineDraggedUpMovesTheMasterDownAndShortensTheHeight) {
  GLYPH* g = Glyph(700);
  AddHHint(200, 80);
  AddGlyphGuide(1, 300);
  AddAnchor("top", 250, 500);
  Press(At(250, 0));
  ASSERT_NE(TopAs<BASELINETOOL>(), nullptr);
  EXPECT_EQ(view_->painter.hiddenMetricLines, 0x4);
  EXPECT_EQ(UndoKinds(), (std::vector<ui::LPARAM>{edit_change::kMetrics}));
  MoveTop(At(250, 20));
  ReleaseTop(At(250, 20));

  EXPECT_EQ(Top(), tool_);
  EXPECT_EQ(view_->painter.hiddenMetricLines, 0);
  EXPECT_EQ(Points(*g), Square(0, -20));
  EXPECT_EQ(g->hints->hhints.data()[0].position, 180);
  EXPECT_EQ(g->guides->hguides.data()[0].position, 280);
  EXPECT_EQ(g->otData->anchors.data()[0].y.value, 480);
  EXPECT_EQ(g->Height(0), 680);
  EXPECT_EQ(Count(main_, WMX_GLYPHCHANGED), 1u);
  EXPECT_EQ(UndoKinds().size(), 1u) << "the edit tool's undo point is the only one";
}

TEST_F(MetricLineToolsTest, BaselineKeepsAMissingAdvanceHeightMissing) {
  GLYPH* g = Glyph(0);
  Press(At(250, 0));
  MoveTop(At(250, 20));
  ReleaseTop(At(250, 20));
  EXPECT_EQ(Points(*g), Square(0, -20));
  EXPECT_EQ(g->Height(0), 0);
}

TEST_F(MetricLineToolsTest, AdvanceHeightLineSetsTheHeightOnly) {
  GLYPH* g = Glyph(700);
  Press(At(250, 700));
  ASSERT_NE(TopAs<BASELINETOOL>(), nullptr);
  EXPECT_EQ(view_->painter.hiddenMetricLines, 0x10);
  MoveTop(At(250, 740));
  Top()->ShowCoordinates(nullptr, nullptr, nullptr, nullptr);
  ASSERT_FALSE(frame_.meters.empty());
  EXPECT_EQ(frame_.meters.back().y, 740);
  EXPECT_EQ(frame_.meters.back().dy, 740);
  EXPECT_EQ(frame_.meters.back().shown, METERRECORD::kShowY | METERRECORD::kShowDy);
  ReleaseTop(At(250, 740));
  EXPECT_EQ(g->Height(0), 740);
  EXPECT_EQ(Points(*g), Square(0, 0));
}

TEST_F(MetricLineToolsTest, OriginLineMovesTheOutlineLeftAndKeepsTheRightSidebearing) {
  GLYPH* g = Glyph();
  Press(At(0, 250));
  auto* margin = TopAs<MARGINTOOL>();
  ASSERT_NE(margin, nullptr);
  EXPECT_EQ(view_->painter.hiddenMetricLines, 0x1);
  // The measurement line height (300) crosses the square's sides.
  EXPECT_EQ(margin->leftCrossing, 100);
  EXPECT_EQ(margin->rightCrossing, 400);
  MoveTop(At(30, 250));
  margin->ShowCoordinates(nullptr, nullptr, nullptr, nullptr);
  ASSERT_FALSE(frame_.meters.empty());
  EXPECT_EQ(frame_.meters.back().x, 30);
  EXPECT_EQ(frame_.meters.back().dx, 600 - 30);
  ReleaseTop(At(30, 250));

  EXPECT_EQ(Top(), tool_);
  EXPECT_EQ(Points(*g), Square(-30, 0));
  EXPECT_EQ(g->Width(0), 570);
  EXPECT_EQ(g->Width(0) - 370, 600 - 400);
  EXPECT_EQ(Count(main_, WMX_GLYPHCHANGED), 1u);
}

TEST_F(MetricLineToolsTest, AdvanceWidthLineSetsTheWidthOnly) {
  GLYPH* g = Glyph();
  Press(At(600, 250));
  ASSERT_NE(TopAs<MARGINTOOL>(), nullptr);
  EXPECT_EQ(view_->painter.hiddenMetricLines, 0x2);
  MoveTop(At(640, 250));
  ReleaseTop(At(640, 250));
  EXPECT_EQ(g->Width(0), 640);
  EXPECT_EQ(Points(*g), Square(0, 0));
}

// A right click in the middle of any line drag puts everything back and
// tells nobody.
TEST_F(MetricLineToolsTest, RightClickCancelsEveryLineDrag) {
  struct Case {
    const char* name;
    ui::Point press;
    ui::Point to;
  };
  const Case cases[] = {
      {"baseline", At(250, 0), At(250, 40)},
      {"advance height", At(250, 700), At(250, 760)},
      {"origin", At(0, 250), At(40, 250)},
      {"advance width", At(600, 250), At(660, 250)},
      {"caret", At(500, 250), At(540, 250)},
  };
  for (const Case& c : cases) {
    GLYPH* g = Glyph(700);
    AddCaret(500);
    Press(c.press);
    ASSERT_NE(dynamic_cast<METRICLINETOOL*>(Top()), nullptr) << c.name;
    main_.Clear();
    frame_.Clear();
    MoveTop(c.to);
    RightTop(c.to);
    EXPECT_EQ(Top(), tool_) << c.name;
    EXPECT_EQ(Points(*g), Square(0, 0)) << c.name;
    EXPECT_EQ(g->Width(0), 600) << c.name;
    EXPECT_EQ(g->Height(0), 700) << c.name;
    EXPECT_EQ(g->otData->carets.data()[0].value, 500) << c.name;
    EXPECT_EQ(view_->painter.hiddenMetricLines, 0) << c.name;
    EXPECT_EQ(view_->painter.currentCaret, -1) << c.name;
    // Only the prompt of the edit tool, which is current again.
    for (const auto& sent : main_.Private()) EXPECT_EQ(sent.message, WMX_SETPROMPT) << c.name;
  }
}

// Another main tool or the window closing deletes the tool mid-drag: the
// painter draws the lines and the caret it hid again.
TEST_F(MetricLineToolsTest, ADeleteMidDragGivesThePainterItsLinesBack) {
  for (ui::Point press : {At(250, 0), At(500, 250)}) {
    Glyph(700);
    AddCaret(500);
    Press(press);
    ASSERT_NE(dynamic_cast<METRICLINETOOL*>(Top()), nullptr);
    MoveTop(ui::Point{press.x + 10, press.y - 10});
    EXPECT_TRUE(view_->painter.hiddenMetricLines != 0 || view_->painter.currentCaret == 0);
    view_->DeleteTools();
    EXPECT_EQ(view_->painter.hiddenMetricLines, 0);
    EXPECT_EQ(view_->painter.currentCaret, -1);
  }
}

// The baseline and the margin lines take a node's coordinate only when the
// node lies on the mouse's very pixel row or column; the caret never does.
TEST_F(MetricLineToolsTest, LinesSnapToANodeOnlyOnItsExactPixel) {
  UseGlyph("M 103,103; L 103,403; L 403,403; L 403,103");
  view_->context.flags |= GEOMCONTEXT::kShowAnchors;
  AddCaret(500);
  const int32_t row = view_->context.ToScreenY(103);
  const int32_t column = view_->context.ToScreenX(103);
  const VIEWTRANSFORM& m = *view_->mapping();
  ASSERT_NE(m.ToFontY(row), 103) << "the fixture must tell a snap from the mouse";
  ASSERT_NE(m.ToFontX(column), 103);

  Press(At(250, 0));
  auto* baseline = TopAs<BASELINETOOL>();
  ASSERT_NE(baseline, nullptr);
  MoveTop({175, row});
  EXPECT_EQ(baseline->value, 103);
  MoveTop({175, row + 1});
  EXPECT_EQ(baseline->value, m.ToFontY(row + 1));
  RightTop({175, row + 1});

  Press(At(0, 250));
  auto* margin = TopAs<MARGINTOOL>();
  ASSERT_NE(margin, nullptr);
  MoveTop({column, 125});
  EXPECT_EQ(margin->value, 103);
  MoveTop({column - 1, 125});
  EXPECT_EQ(margin->value, m.ToFontX(column - 1));
  RightTop({column - 1, 125});

  Press(At(500, 250));
  auto* caret = TopAs<CARETTOOL>();
  ASSERT_NE(caret, nullptr);
  MoveTop({column, 125});
  EXPECT_EQ(caret->value, m.ToFontX(column));
  RightTop({column, 125});
}

// The edit tool makes no undo point before a caret drag: the caret tool
// makes one when its release changes the caret, and none otherwise.
TEST_F(MetricLineToolsTest, CaretMakesItsOwnUndoPointWhenItMoves) {
  GLYPH* g = Glyph();
  AddCaret(500);
  Press(At(500, 250));
  auto* caret = TopAs<CARETTOOL>();
  ASSERT_NE(caret, nullptr);
  EXPECT_EQ(view_->painter.currentCaret, 0);
  EXPECT_TRUE(UndoKinds().empty());
  MoveTop(At(520, 250));
  caret->ShowCoordinates(nullptr, nullptr, nullptr, nullptr);
  ASSERT_FALSE(frame_.meters.empty());
  EXPECT_EQ(frame_.meters.back().dx, 20);
  ReleaseTop(At(520, 250));
  EXPECT_EQ(g->otData->carets.data()[0].value, 520);
  EXPECT_EQ(UndoKinds(), (std::vector<ui::LPARAM>{edit_change::kMetrics}));
  EXPECT_EQ(Count(main_, WMX_GLYPHCHANGED), 1u);
  EXPECT_EQ(view_->painter.currentCaret, -1);

  main_.Clear();
  Press(At(520, 250));
  ASSERT_NE(TopAs<CARETTOOL>(), nullptr);
  ReleaseTop(At(520, 250));
  EXPECT_TRUE(UndoKinds().empty());
  EXPECT_EQ(Top(), tool_);
}

TEST_F(MetricLineToolsTest, AnchorFollowsTheMouseAndCommitsAtTheRelease) {
  GLYPH* g = Glyph();
  AddAnchor("top", 300, 200);
  Press(At(300, 200));
  auto* anchor = TopAs<ANCHORTOOL>();
  ASSERT_NE(anchor, nullptr);
  EXPECT_EQ(view_->painter.currentAnchor, 0);
  MoveTop(At(310, 220));
  EXPECT_EQ(anchor->position, SPOINT(310, 220));
  anchor->ShowCoordinates(nullptr, nullptr, nullptr, nullptr);
  ASSERT_FALSE(frame_.meters.empty());
  EXPECT_EQ(frame_.meters.back().x, 310);
  EXPECT_EQ(frame_.meters.back().y, 220);
  ReleaseTop(At(310, 220));

  EXPECT_EQ(Top(), tool_);
  EXPECT_EQ(view_->painter.currentAnchor, -1);
  EXPECT_EQ(g->otData->anchors.data()[0].x.value, 310);
  EXPECT_EQ(g->otData->anchors.data()[0].y.value, 220);
  EXPECT_EQ(Count(main_, WMX_GLYPHCHANGED), 1u);
  // The tool below repaints the rulers' corner.
  ASSERT_EQ(Count(frame_, WMX_RULERUPDATE), 1u);
  EXPECT_EQ(frame_.Of(WMX_RULERUPDATE)[0].wParam, 3u);
}

TEST_F(MetricLineToolsTest, AnchorSnapsToTheOutlineOnlyWithTheViewsOutlineSnap) {
  Glyph();
  AddAnchor("top", 300, 200);
  // One pixel off the square's corner (400, 400).
  const ui::Point near{At(400, 400).x + 1, At(400, 400).y};
  for (bool outlineSnap : {false, true}) {
    view_->context.snap = outlineSnap ? uint16_t(GLYPH::kSnapOutline) : uint16_t(0);
    Press(At(300, 200));
    auto* anchor = TopAs<ANCHORTOOL>();
    ASSERT_NE(anchor, nullptr);
    MoveTop(near);
    EXPECT_EQ(anchor->position == SPOINT(400, 400), outlineSnap) << outlineSnap;
    RightTop(near);  // deletes it; put it back for the next round
    AddAnchor("top", 300, 200);
  }
}

TEST_F(MetricLineToolsTest, RightClickWhileDraggingAnAnchorDeletesIt) {
  GLYPH* g = Glyph();
  AddAnchor("top", 300, 200);
  AddAnchor("bottom", 300, 0);
  Press(At(300, 200));
  ASSERT_NE(TopAs<ANCHORTOOL>(), nullptr);
  MoveTop(At(320, 200));
  RightTop(At(320, 200));

  EXPECT_EQ(Top(), tool_);
  ASSERT_EQ(g->otData->anchors.Count(), 1);
  EXPECT_STREQ(g->otData->anchors.data()[0].name, "bottom");
  EXPECT_EQ(view_->painter.currentAnchor, -1);
  EXPECT_EQ(Count(main_, WMX_GLYPHCHANGED), 1u);
  const auto requests = main_.Of(WMX_REQUEST);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].wParam, 2015u);
  EXPECT_EQ(requests[0].lParam, reinterpret_cast<ui::LPARAM>(view_->GetParent()));
}

// A tool made for an element that is not there holds nothing and ends at
// the first release.
TEST_F(MetricLineToolsTest, ToolsForMissingElementsEndAtTheRelease) {
  Glyph();
  for (int cls : {tool_class::kCaret, tool_class::kAnchor}) {
    TOOL_ARGS args;
    args.elementIndex = 7;
    TOOL* t = PushTool(view_, cls, args);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->busy, 0) << cls;
    t->OnMouseMove(ui::mk::kLButton, 10, 10);
    t->OnRButtonDown(ui::mk::kRButton, 10, 10);
    ASSERT_EQ(Top(), t) << cls;
    ReleaseTop({10, 10});
    EXPECT_EQ(Top(), tool_) << cls;
  }
  EXPECT_TRUE(main_.Of(WMX_GLYPHCHANGED).empty());
}

TEST_F(MetricLineToolsTest, PositionToolHidesThePointerAndShowsTheSnappedPoint) {
  Glyph();
  const int before = CursorCounter();
  const ui::Point p = At(400, 400);
  ASSERT_EQ(tool_->WantsRightButton(ui::mk::kRButton | ui::mk::kControl, p.x + 1, p.y), 1);
  auto* position = TopAs<POSITIONTOOL>();
  ASSERT_NE(position, nullptr);
  EXPECT_EQ(CursorCounter(), before - 1);
  // The outline is always snapped to, whatever the view's switches.
  EXPECT_EQ(position->position, SPOINT(400, 400));
  MoveTop({At(200, 200).x, At(200, 200).y}, ui::mk::kRButton);
  EXPECT_EQ(position->position, SPOINT(200, 200));
  position->ShowCoordinates(nullptr, nullptr, nullptr, nullptr);
  ASSERT_FALSE(frame_.meters.empty());
  EXPECT_EQ(frame_.meters.back().shown, METERRECORD::kShowX | METERRECORD::kShowY);
  Top()->OnRButtonUp(0, p.x, p.y);
  EXPECT_EQ(Top(), tool_);
  EXPECT_EQ(CursorCounter(), before);
}

// A left press ends the position tool and is then handled as if the tool
// had not been there: here it starts dragging the node it lands on.
TEST_F(MetricLineToolsTest, LeftPressEndsThePositionToolAndReachesTheEditTool) {
  Glyph();
  const int before = CursorCounter();
  const ui::Point node = At(100, 400);
  ASSERT_EQ(tool_->WantsRightButton(ui::mk::kRButton | ui::mk::kControl, 200, 100), 1);
  ASSERT_NE(TopAs<POSITIONTOOL>(), nullptr);
  Top()->OnLButtonDown(ui::mk::kLButton | ui::mk::kRButton, node.x, node.y);
  EXPECT_EQ(Top(), tool_);
  EXPECT_EQ(CursorCounter(), before);
  EXPECT_EQ(view_->glyph->dragState, nullptr) << "the press waits in the queue";
  ui::testing::RunUntilIdle();
  ASSERT_NE(view_->glyph->dragState, nullptr);
  EXPECT_EQ(view_->glyph->dragState->node, 1);
  Release(node);
}

// Whatever ends the tool, the pointer it hid comes back exactly once.
TEST_F(MetricLineToolsTest, PositionToolDeletedWithTheViewsToolsLeavesTheCounterAsItWas) {
  Glyph();
  const int before = CursorCounter();
  ASSERT_EQ(tool_->WantsRightButton(ui::mk::kRButton | ui::mk::kControl, 200, 100), 1);
  ASSERT_NE(TopAs<POSITIONTOOL>(), nullptr);
  EXPECT_EQ(CursorCounter(), before - 1);
  view_->DeleteTools();
  tool_ = nullptr;
  EXPECT_EQ(CursorCounter(), before);
  MakeTool();
}

// The origin line dragged on a real display (needs a display and
// imagemagick; skipped otherwise). metric_origin_drag.png shows the view
// while the line stands at x = 60: the dragged line, and at the
// measurement height (300) an arrow from the square's left side to the line
// with the left sidebearing it will give (40) in small digits beside it.
// A right click takes all of it away again; a drag that commits leaves the
// view exactly as a full repaint draws it.
class MetricLineScreen : public MetricLineToolsTest {
 protected:
  void SetUp() override {
    const std::string missing = screencap::MissingForScreenshots();
    if (!missing.empty()) GTEST_SKIP() << missing;
    MetricLineToolsTest::SetUp();
    started_ = true;
  }
  void TearDown() override {
    if (started_) MetricLineToolsTest::TearDown();
  }

  std::unique_ptr<gfx::Bitmap> ViewShown() { return toolpixels::ViewShown(&frame_, view_); }
  static int Differences(const gfx::Bitmap& a, const gfx::Bitmap& b) {
    return toolpixels::Differences(a, b);
  }
  static int Differences(const gfx::Bitmap& a, const gfx::Bitmap& b, const ui::Rect& r) {
    return toolpixels::Differences(a, b, r);
  }

  bool started_ = false;
};

TEST_F(MetricLineScreen, OriginLineDragShowsTheLineAndTheSidebearingAndLeavesNothing) {
  Glyph();
  // The view as this glyph and mapping paint it, not as a case before left it.
  view_->Invalidate(nullptr, true);
  view_->Update();
  const std::unique_ptr<gfx::Bitmap> before = ViewShown();
  ASSERT_NE(before, nullptr);

  Press(At(0, 250));
  ASSERT_NE(TopAs<MARGINTOOL>(), nullptr);
  MoveTop(At(30, 250));
  MoveTop(At(60, 250));
  const std::unique_ptr<gfx::Bitmap> during = ViewShown();
  ASSERT_NE(during, nullptr);
  ASSERT_TRUE(gfx::SavePng(*during, "metric_origin_drag.png"));
  // The line's column and, at the measurement height, the arrow and the
  // number right of the line.
  const int32_t x = At(60, 0).x;
  const int32_t m = At(0, 300).y;
  int onLine = 0, nearArrow = 0;
  for (int32_t y = 20; y < 280; ++y)
    if (during->GetPixel(x, y) != before->GetPixel(x, y)) ++onLine;
  for (int32_t yy = m - 8; yy <= m + 5; ++yy)
    for (int32_t xx = At(40, 0).x; xx < x + 20; ++xx)
      if (xx != x && during->GetPixel(xx, yy) != before->GetPixel(xx, yy)) ++nearArrow;
  EXPECT_GT(onLine, 100);  // a dotted pen leaves gaps
  EXPECT_GT(nearArrow, 10);

  RightTop(At(60, 250));
  const std::unique_ptr<gfx::Bitmap> cancelled = ViewShown();
  ASSERT_NE(cancelled, nullptr);
  EXPECT_EQ(Differences(*cancelled, *before), 0);

  Press(At(0, 250));
  MoveTop(At(40, 250));
  ReleaseTop(At(40, 250));
  const std::unique_ptr<gfx::Bitmap> released = ViewShown();
  ASSERT_NE(released, nullptr);
  ASSERT_TRUE(gfx::SavePng(*released, "metric_origin_after.png"));
  view_->Invalidate(nullptr, true);
  view_->Update();
  const std::unique_ptr<gfx::Bitmap> repainted = ViewShown();
  ASSERT_NE(repainted, nullptr);
  EXPECT_EQ(Differences(*released, *repainted), 0);
  EXPECT_GT(Differences(*released, *before), 0) << "the outline moved";
}

}  // namespace metric_line_tools_test
