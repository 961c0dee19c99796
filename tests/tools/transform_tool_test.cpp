// The transform tool over the edit tool's view: the handles' box, the four
// kinds of drag with their modifiers, the centre, the keys, the one undo
// point, OK and Cancel, the Meter bar and the panel.
#include "tools/transform_tool.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/dialog.h"
#include "resources/resources.h"
#include "tools/edit_tool_support.h"

namespace transform_tool_test {

constexpr uint32_t kShift = ui::mk::kShift;
constexpr uint32_t kCtrl = ui::mk::kControl;

// A square of 200 units from (100, 0): handles 0-6 at (100, 200),
// (300, 200), (300, 0), (100, 0), (200, 200), (300, 100), (200, 100).
constexpr const char* kSmallSquare = "M 100,0; L 100,200; L 300,200; L 300,0";
// A square of 400 units from (100, 0), centre (300, 200).
constexpr const char* kBigSquare = "M 100,0; L 100,400; L 500,400; L 500,0";

class TransformToolTest : public edittooltest::EditToolTest {
 protected:
  void SetUp() override {
    EditToolTest::SetUp();
    RegisterTransformTool();
  }

  // The glyph in the view with the edit tool below the transform tool.
  TRANSFORMTOOL* Start(const std::string& outline) {
    UseGlyph(outline);
    return StartOnView();
  }
  TRANSFORMTOOL* StartOnView() {
    view_->context.snap = 0;
    xf_ = static_cast<TRANSFORMTOOL*>(PushTool(view_, tool_class::kTransform));
    main_.Clear();
    frame_.Clear();
    return xf_;
  }

  void XPress(ui::Point p, uint32_t flags = 0) { xf_->OnLButtonDown(ui::mk::kLButton | flags, p.x, p.y); }
  void XMove(ui::Point p, uint32_t flags = 0) { xf_->OnMouseMove(ui::mk::kLButton | flags, p.x, p.y); }
  void XRelease(ui::Point p, uint32_t flags = 0) { xf_->OnLButtonUp(flags, p.x, p.y); }
  void XDrag(ui::Point from, ui::Point to, uint32_t flags = 0) {
    XPress(from, flags);
    XMove(to, flags);
    XRelease(to, flags);
  }
  // The Meter bar's record for the state the drag is in.
  METERRECORD Meter() {
    frame_.meters.clear();
    int32_t x = 0, y = 0;
    EXPECT_EQ(xf_->ShowCoordinates(&x, &y, nullptr, nullptr), 3);
    EXPECT_EQ(frame_.meters.size(), 1u);
    return frame_.meters.empty() ? METERRECORD() : frame_.meters.back();
  }
  // The handles in font units, "x,y" each.
  std::vector<std::string> Handles() const {
    std::vector<std::string> out;
    for (const IPOINT& h : xf_->handles) out.push_back(std::to_string(h.x) + "," + std::to_string(h.y));
    return out;
  }
  GLYPH* TwoMasterGlyph() {
    auto made = std::make_unique<GLYPH>(2);
    made->SetName("two");
    made->SetWidth(0, 600);
    // Master 1 is master 0 shifted by (40, 20) and twice as tall.
    const int pts[4][2] = {{100, 0}, {100, 200}, {300, 200}, {300, 0}};
    for (int i = 0; i < 4; ++i)
      fixtures::AddNode(*made, i == 0 ? nMOVE : nLINE, [&](int, int m) {
        return m == 0 ? SPOINT(pts[i][0], pts[i][1]) : SPOINT(pts[i][0] + 40, pts[i][1] * 2 + 20);
      });
    GLYPH* g = made.release();
    font_->glyphs.Append(&g, 1);
    Attach(font_->glyphs.Count() - 1);
    MakeTool();
    return g;
  }

  TRANSFORMTOOL* xf_ = nullptr;
};

// The box is the selection's; with nothing selected it is the whole
// outline's, and a move then takes every node along.
TEST_F(TransformToolTest, TheBoxIsTheSelectionsOrTheWholeOutlines) {
  struct Case {
    const char* outline;
    int whole;
    std::vector<std::string> handles;
    const char* moved;  // after a drag inside the box by (+40, +20)
  };
  const Case cases[] = {
      {"M 100,0; L 100,200; L 300,200; L 300,0", 1,
       {"100,200", "300,200", "300,0", "100,0", "200,200", "300,100", "200,100"},
       "move 140,20 | line 140,220 | line 340,220 | line 340,20"},
      {"M 100,0; L* 100,200; L* 300,100; L 300,0", 0,
       {"100,200", "300,200", "300,100", "100,100", "200,200", "300,150", "200,150"},
       "move 100,0 | line 140,220 | line 340,120 | line 300,0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.outline);
    Start(c.outline);
    EXPECT_EQ(xf_->wholeGlyph, c.whole);
    EXPECT_EQ(Handles(), c.handles);
    XDrag(At(160, 160), At(200, 180));
    EXPECT_EQ(Outline(), c.moved);
    EXPECT_EQ(xf_->mode, TRANSFORMTOOL::kIdle);
  }
}

// Which handle a press takes: each handle within 3 pixels, inside the box
// a move, outside nothing.
TEST_F(TransformToolTest, APressTakesTheHandleUnderIt) {
  Start(kSmallSquare);
  struct Case {
    ui::Point at;
    int mode;
  };
  const ui::Point centre = At(200, 100);
  const Case cases[] = {
      {At(100, 200), 0},
      {At(300, 200), 1},
      {ui::Point{At(300, 0).x + 3, At(300, 0).y - 3}, 2},
      {At(100, 0), 3},
      {At(200, 200), 4},
      {At(300, 100), 5},
      {centre, 6},
      {ui::Point{centre.x + 4, centre.y}, TRANSFORMTOOL::kMoveMode},
      {ui::Point{At(300, 0).x + 4, At(300, 0).y}, -1},
      {At(600, 300), -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.at.x << "," << c.at.y);
    XPress(c.at);
    EXPECT_EQ(xf_->mode, c.mode);
    XRelease(c.at);
  }
  EXPECT_EQ(Outline(), "move 100,0 | line 100,200 | line 300,200 | line 300,0");
  EXPECT_TRUE(UndoKinds().empty());
}

// Handle 1 scales about handle 3 at (100, 0), the box being 200 units each
// way; the pointer ends at (600, 150): factors 2.5 and 0.75 before the
// modifiers.
TEST_F(TransformToolTest, ACornerScalesAboutTheOppositeOne) {
  struct Case {
    const char* name;
    ui::Point to;
    uint32_t flags;
    const char* outline;
    int32_t dx, dy;  // the Meter bar's factors x 100
  };
  const Case cases[] = {
      {"free", At(600, 150), 0, "move 100,0 | line 100,150 | line 600,150 | line 600,0", 250, 75},
      {"Shift: proportional", At(600, 150), kShift,
       "move 100,0 | line 100,500 | line 600,500 | line 600,0", 250, 250},
      {"Shift+Ctrl: whole factors", At(600, 150), kShift | kCtrl,
       "move 100,0 | line 100,400 | line 500,400 | line 500,0", 200, 200},
      {"Ctrl: one axis", At(600, 150), kCtrl,
       "move 100,0 | line 100,200 | line 600,200 | line 600,0", 250, 100},
      {"Ctrl keeps the larger change", At(320, 500), kCtrl,
       "move 100,0 | line 100,500 | line 300,500 | line 300,0", 100, 250},
      {"past the opposite corner: mirrored", At(-100, -50), 0,
       "move 100,0 | line 100,-50 | line -100,-50 | line -100,0", -100, -25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(kSmallSquare);
    XPress(At(300, 200), c.flags);
    XMove(c.to, c.flags);
    const METERRECORD meter = Meter();
    EXPECT_EQ(meter.dx, c.dx);
    EXPECT_EQ(meter.dy, c.dy);
    EXPECT_EQ(meter.shown, 15);
    XRelease(c.to, c.flags);
    EXPECT_EQ(Outline(), c.outline);
  }
}

// A box side under 4 pixels is not scaled: a factor from it would blow up.
TEST_F(TransformToolTest, AnAxisUnderFourPixelsKeepsFactorOne) {
  // 6 units tall: 3 pixels at the view's scale of 0.5.
  Start("M 100,0; L 100,6; L 300,6; L 300,0");
  XPress(At(300, 6));
  ASSERT_EQ(xf_->mode, 1);
  EXPECT_EQ(xf_->referenceDistance.y, 0);
  XMove(At(500, 106));
  EXPECT_DOUBLE_EQ(xf_->scale.x, 2.0);
  EXPECT_DOUBLE_EQ(xf_->scale.y, 1.0);
  XRelease(At(500, 106));
  EXPECT_EQ(Outline(), "move 100,0 | line 100,6 | line 500,6 | line 500,0");
}

// The slant follows the pointer's horizontal travel from the top middle: a
// third of the units per em is 45 degrees. Units per em under 3 take the
// divisor of a view without a font.
TEST_F(TransformToolTest, ASlantTravelOfAThirdOfTheEmIsFortyFiveDegrees) {
  struct Case {
    uint16_t upm;
    const char* outline;
    int32_t dx;  // the slant factor x 100
  };
  const Case cases[] = {
      {1200, "move -100,0 | line 300,400 | line 700,400 | line 300,0", 100},
      {600, "move -300,0 | line 500,400 | line 900,400 | line 100,0", 200},
      // 333.33 is a hair short of a third of 1000: the slant truncates.
      {2, "move -140,0 | line 340,400 | line 740,400 | line 259,0", 120},
      {0, "move -140,0 | line 340,400 | line 740,400 | line 259,0", 120},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.upm);
    font_->info.upm = c.upm;
    Start(kBigSquare);
    XPress(At(300, 400));
    ASSERT_EQ(xf_->mode, 4);
    // Vertical travel does not count.
    XMove(At(700, 300));
    const METERRECORD meter = Meter();
    EXPECT_EQ(meter.dx, c.dx);
    EXPECT_EQ(meter.dy, 0);
    EXPECT_EQ(meter.shown, 15);
    XRelease(At(700, 300));
    EXPECT_EQ(Outline(), c.outline);
  }
}

// The right middle handle turns about the centre by the pointer's
// direction; Shift holds it to 15-degree steps.
TEST_F(TransformToolTest, RotationFollowsThePointerInFifteenDegreeStepsWithShift) {
  struct Case {
    SPOINT to;
    uint32_t flags;
    double angle;
  };
  const Case cases[] = {
      {SPOINT(300, 400), 0, 90},       {SPOINT(500, 260), 0, 16.7},
      {SPOINT(500, 260), kShift, 15},  {SPOINT(400, 380), kShift, 60},
      {SPOINT(200, 400), kShift, 120}, {SPOINT(100, 140), kShift, 195 - 360},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.to.x << "," << c.to.y << " flags " << c.flags);
    Start(kBigSquare);
    XPress(At(500, 200), c.flags);
    ASSERT_EQ(xf_->mode, 5);
    XMove(At(c.to.x, c.to.y), c.flags);
    const METERRECORD meter = Meter();
    EXPECT_NEAR(meter.angle, c.angle, 0.5);
    EXPECT_EQ(meter.shown, 35);
    XRelease(At(c.to.x, c.to.y), c.flags);
  }
  // A quarter turn counter-clockwise about (300, 200).
  Start(kBigSquare);
  XDrag(At(500, 200), At(300, 400));
  EXPECT_EQ(Outline(), "move 500,0 | line 100,0 | line 100,400 | line 500,400");
}

// The centre moves alone; later drags keep it, a master change puts it
// back in the middle of that master's box.
TEST_F(TransformToolTest, TheMovedCentreSurvivesDragsAndResetsOnAMasterChange) {
  TwoMasterGlyph();
  StartOnView();
  XDrag(At(200, 100), At(100, 0));
  EXPECT_EQ(Handles()[6], "100,0");
  EXPECT_EQ(Outline(), "move 100,0 | line 100,200 | line 300,200 | line 300,0");
  EXPECT_TRUE(UndoKinds().empty());

  // A half turn about the moved centre (100, 0): the right middle handle
  // (300, 100) goes round to the opposite side.
  XPress(At(300, 100));
  ASSERT_EQ(xf_->mode, 5);
  XMove(At(-100, -100));
  XRelease(At(-100, -100));
  EXPECT_EQ(Outline(), "move 100,0 | line 100,-200 | line -100,-200 | line -100,0");
  EXPECT_EQ(Handles()[6], "100,0");
  // Only the view's master turned.
  EXPECT_EQ(fixtures::Describe(*view_->glyph, 1),
            "move 140,20 | line 140,420 | line 340,420 | line 340,20");

  // A move takes the centre along with the box.
  XDrag(At(0, -100), At(20, -80));
  EXPECT_EQ(Handles()[6], "120,20");

  view_->context.master = 1;
  xf_->OnMasterChanged();
  EXPECT_EQ(xf_->master, 1);
  EXPECT_EQ(Handles(), (std::vector<std::string>{"140,420", "340,420", "340,20", "140,20",
                                                 "240,420", "340,220", "240,220"}));
}

// The arrows move the selection while no drag is under way, and every
// change of the tool's life shares one undo point.
TEST_F(TransformToolTest, ArrowsMoveOnlyWhileIdleAndTheToolMakesOneUndoPoint) {
  Start("M* 100,0; L* 100,200; L* 300,200; L* 300,0");
  XPress(At(200, 100 + 10));  // inside the box, off the centre
  ASSERT_EQ(xf_->mode, TRANSFORMTOOL::kMoveMode);
  xf_->OnKeyDown(ui::vk::kRight, 1, 0);
  EXPECT_EQ(Outline(), "move 100,0 | line 100,200 | line 300,200 | line 300,0");
  XRelease(At(200, 110));
  EXPECT_TRUE(UndoKinds().empty());
  main_.Clear();

  xf_->OnKeyDown(ui::vk::kRight, 1, 0);
  EXPECT_EQ(Outline(), "move 101,0 | line 101,200 | line 301,200 | line 301,0");
  EXPECT_EQ(Handles()[6], "201,100");
  // Shift held where the view does not hear it: only its state counts.
  frame_.SetFocus();
  ui::testing::KeyDown(ui::vk::kShift);
  ui::testing::RunUntilIdle();
  xf_->OnKeyDown(ui::vk::kDown, 1, 0);
  ui::testing::KeyUp(ui::vk::kShift);
  ui::testing::RunUntilIdle();
  EXPECT_EQ(Outline(), "move 101,-10 | line 101,190 | line 301,190 | line 301,-10");
  xf_->OnKeyDown(ui::vk::kLeft, 1, 0);
  xf_->OnKeyDown(ui::vk::kUp, 1, 0);
  EXPECT_EQ(Outline(), "move 100,-9 | line 100,191 | line 300,191 | line 300,-9");
  EXPECT_EQ(Count(main_, WMX_GLYPHCHANGED), 4u);

  XDrag(At(300, 191), At(400, 291));
  XDrag(At(150, 50), At(170, 50));  // a move inside the scaled box
  EXPECT_EQ(UndoKinds(), (std::vector<ui::LPARAM>{TRANSFORMTOOL::kUndoKind}));
}

// Every master but the view's stays exactly as it was through a drag.
TEST_F(TransformToolTest, ADragChangesOnlyTheViewsMaster) {
  GLYPH* g = TwoMasterGlyph();
  StartOnView();
  const std::string before = fixtures::Describe(*g, 1);
  XPress(At(300, 200));
  XMove(At(500, 400));
  XMove(At(-200, 300));  // each move starts again from the press's copy
  XRelease(At(-200, 300));
  EXPECT_EQ(fixtures::Describe(*g, 0), "move 100,0 | line 100,300 | line -200,300 | line -200,0");
  EXPECT_EQ(fixtures::Describe(*g, 1), before);
  EXPECT_EQ(g->Masters(), 2);
}

using edittooltest::UndoingMainWindow;

// Cancel after a change asks the main frame for the undo and is gone in
// it; without a change it just closes. Either way the panel goes.
TEST_F(TransformToolTest, CancelUndoesAfterAChangeAndOtherwiseJustCloses) {
  UndoingMainWindow undoing;
  ASSERT_TRUE(undoing.Create("SxAppTestWindow", "Undo", ui::ws::kPopup, 0, ui::Rect{0, 0, 10, 10}, nullptr, 0));
  undoing.view = view_;
  ui::SetMainWindow(&undoing);

  for (const bool drag : {true, false}) {
    SCOPED_TRACE(drag ? "after a change" : "without a change");
    Start(kSmallSquare);
    undoing.undos = 0;
    if (drag) XDrag(At(300, 200), At(400, 300));
    frame_.Clear();
    xf_->OnCommand(40002, 0);  // the panel's Cancel
    EXPECT_EQ(undoing.undos, drag ? 1 : 0);
    EXPECT_EQ(view_->currentTool(), tool_);
    EXPECT_GE(Count(frame_, WMX_HIDETOOLPANEL), 1u);
  }
  ui::SetMainWindow(&main_);
  undoing.Destroy();
}

// OK keeps the result and closes; the panel is shown at the start with the
// tool's template and hidden at the end, and the main frame hears of it.
TEST_F(TransformToolTest, OkKeepsTheResultAndThePanelComesAndGoes) {
  UseGlyph(kSmallSquare);
  main_.Clear();
  frame_.Clear();
  view_->context.snap = 0;
  xf_ = static_cast<TRANSFORMTOOL*>(PushTool(view_, tool_class::kTransform));
  ASSERT_NE(xf_, nullptr);
  EXPECT_EQ(xf_->toolKind, TRANSFORMTOOL::kToolKind);
  EXPECT_EQ(xf_->GetPromptId(), 22016);
  EXPECT_NE(xf_->cursor, nullptr);
  EXPECT_EQ(xf_->cursor, ui::LoadCursor(237));
  const auto shown = frame_.Of(WMX_SHOWTOOLPANEL);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].wParam, ui::WPARAM(203));
  EXPECT_STREQ(res::LoadText(136), "Transform");
  const ui::DialogTemplate* panel = ui::FindDialogTemplate(203, res::kProgramModule);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->units.cx, 63);
  EXPECT_EQ(panel->units.cy, 16);
  ASSERT_EQ(panel->items.size(), 2u);
  EXPECT_EQ(panel->items[0].id, 40001);
  EXPECT_EQ(panel->items[0].text, "OK");
  EXPECT_EQ(panel->items[1].id, 40002);
  EXPECT_EQ(panel->items[1].text, "Cancel");

  int enable = 0, check = 1;
  xf_->OnUpdateToolCommand(40002, &enable, &check);
  EXPECT_EQ(enable, 1);
  EXPECT_EQ(check, 0);

  XDrag(At(300, 200), At(400, 300));
  main_.Clear();
  xf_->OnCommand(40001, 0);  // the panel's OK
  EXPECT_EQ(view_->currentTool(), tool_);
  EXPECT_EQ(Count(main_, WMX_UNDO), 0u);
  EXPECT_GE(Count(frame_, WMX_HIDETOOLPANEL), 1u);
  ui::testing::RunUntilIdle();
  EXPECT_GE(Count(main_, WMX_REFRESHPANELS), 1u);
  EXPECT_EQ(Outline(), "move 100,0 | line 100,300 | line 400,300 | line 400,0");
}

// The Meter bar: the pointer alone while idle or moving the centre, the
// offset of a move.
TEST_F(TransformToolTest, TheMeterShowsTheMovesOffset) {
  Start(kSmallSquare);
  EXPECT_EQ(Meter().shown, 3);
  XPress(At(160, 160));
  XMove(At(200, 100));
  METERRECORD meter = Meter();
  EXPECT_EQ(meter.shown, 15);
  EXPECT_EQ(meter.dx, 40);
  EXPECT_EQ(meter.dy, -60);
  XRelease(At(200, 100));
  XPress(At(240, 40));  // the centre, moved by the drag
  ASSERT_EQ(xf_->mode, 6);
  XMove(At(260, 60));
  EXPECT_EQ(Meter().shown, 3);
  XRelease(At(260, 60));
}

// Pointers far off the view and boxes that collapse to a line or a point
// never crash.
TEST_F(TransformToolTest, HostilePointersAndDegenerateBoxesAreSafe) {
  for (const char* outline : {"M 200,200; L 200,200", "M 100,0; L 300,0", kSmallSquare}) {
    SCOPED_TRACE(outline);
    Start(outline);
    for (int h = 0; h < 7; ++h) {
      const IPOINT at = xf_->screenHandles[h];
      XPress(ui::Point{at.x, at.y});
      XMove(ui::Point{100000, -100000}, kShift);
      XMove(ui::Point{-100000, 100000}, kShift | kCtrl);
      XMove(ui::Point{at.x, at.y}, kCtrl);
      Meter();
      XRelease(ui::Point{at.x, at.y});
    }
  }
}

// A move of a box wider than the pointer's reach must stop at the edge of
// the coordinate range: a point pushed past it would land on the far side
// of the glyph.
TEST_F(TransformToolTest, AMoveStopsAtTheEdgeOfTheCoordinateRange) {
  Start("M -9000,0; L -9000,200; L 22000,200; L 22000,0");
  XPress(At(-8000, 100));
  ASSERT_EQ(xf_->mode, TRANSFORMTOOL::kMoveMode);
  XMove(At(10000, 100));
  const GLYPH* glyph = view_->glyph;
  const int masters = glyph->Masters();
  int32_t xmin = INT32_MAX, xmax = INT32_MIN;
  for (int32_t i = 0; i < glyph->NodeCount(); ++i) {
    const SPOINT p = glyph->GetNode(i)->Point(0, 0, masters);
    xmin = std::min<int32_t>(xmin, p.x);
    xmax = std::max<int32_t>(xmax, p.x);
  }
  // Moved right as far as the range allows, the box's width kept.
  EXPECT_EQ(xmax, INT16_MAX);
  EXPECT_EQ(xmax - xmin, 31000);
  XRelease(At(10000, 100));
}

}  // namespace transform_tool_test
