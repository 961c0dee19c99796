// The curve tool over the edit tool's view: which stretch two clicks
// replace (in either order, inside segments, in the closing segment, on a
// quadratic run), the fixed ends, the clicks that start over, the marker,
// the panel, OK and the one undo point that Esc takes back.
#include "tools/curve_tool.h"

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/dialog.h"
#include "resources/resources.h"
#include "tools/edit_tool_support.h"
#include "tools/pixel_support.h"

namespace curve_tool_test {

// Two closed contours: a square (nodes 0-3, its closing segment from
// (500, 0) back to (100, 0)), and one with a cubic and a quadratic run
// (nodes 4-8).
constexpr const char* kTwoContours =
    "M 100,0; L 100,400; L 500,400; L 500,0; "
    "M 560,0; C 660,100 560,50 610,100; O 700,160; O 660,260; L 560,260";

enum class Key { kNone, kShift, kCtrl };

class CurveToolTest : public edittooltest::EditToolTest {
 protected:
  void SetUp() override {
    EditToolTest::SetUp();
    RegisterCurveTool();
  }
  void TearDown() override {
    ui::SetMainWindow(&main_);
    EditToolTest::TearDown();
  }

  // The glyph in the view, its nodes shown, the curve tool over the edit
  // tool.
  CURVETOOL* Start(const std::string& outline = kTwoContours) {
    UseGlyph(outline);
    view_->context.flags |= GEOMCONTEXT::kShowNodes;
    view_->context.snap = 0;
    curve_ = static_cast<CURVETOOL*>(PushTool(view_, tool_class::kCurve));
    main_.Clear();
    frame_.Clear();
    return curve_;
  }

  // A click of the tool with a key held as the tool reads it.
  void CClick(ui::Point p, Key key = Key::kNone) {
    const uint32_t vk = key == Key::kShift ? ui::vk::kShift : ui::vk::kControl;
    if (key != Key::kNone) {
      ui::testing::KeyDown(vk);
      ui::testing::RunUntilIdle();
    }
    curve_->OnLButtonDown(ui::mk::kLButton, p.x, p.y);
    if (key != Key::kNone) {
      ui::testing::KeyUp(vk);
      ui::testing::RunUntilIdle();
    }
  }
  // The client point of the point at t on the segment ending at a node.
  ui::Point OnSegment(int32_t node, double t) const {
    const IPOINT p = view_->glyph->GetSegment(view_->context, node, 0, t);
    return At(p.x, p.y);
  }
  // The nodes' kinds and end points, without the control points.
  std::string Ends() const {
    std::ostringstream out;
    const GLYPH& g = *view_->glyph;
    for (int32_t i = 0; i < g.NodeCount(); ++i) {
      const NODE* n = g.GetNode(i);
      if (i) out << " | ";
      out << fixtures::KindName(n->Kind()) << ' ' << n->Point(0, 0, g.Masters()).x << ','
          << n->Point(0, 0, g.Masters()).y;
    }
    return out.str();
  }

  CURVETOOL* curve_ = nullptr;
};

// Either click may come first along the contour: the stretch and the curve
// are the same, the fixed end staying with the point it was clicked on.
// Ctrl fixes an end as Shift does.
TEST_F(CurveToolTest, TheSameCurveInEitherOrderWithTheFixedEndsTravelling) {
  // Points: A halfway up the left side (node 1's segment), B halfway along
  // the top (node 2's), C on the closing segment a quarter of the way.
  struct Click {
    ui::Point at;
    Key key;
  };
  const ui::Point a = At(100, 200), b = At(300, 400), c = At(400, 0);
  struct Case {
    const char* name;
    Click one, two;
    const char* ends;
    const char* sameAs;  // another case's name: the same outline
  };
  const Case cases[] = {
      {"A fixed, then B", {a, Key::kShift}, {b, Key::kNone},
       "move 100,0 | line 100,200 | curve 300,400 | line 500,400 | line 500,0", nullptr},
      {"B, then A fixed by Ctrl", {b, Key::kNone}, {a, Key::kCtrl}, nullptr, "A fixed, then B"},
      {"A free, then B fixed", {a, Key::kNone}, {b, Key::kShift},
       "move 100,0 | line 100,200 | curve 300,400 | line 500,400 | line 500,0", nullptr},
      {"B fixed, then A", {b, Key::kShift}, {a, Key::kNone}, nullptr, "A free, then B fixed"},
      {"node 1, then C", {At(100, 400), Key::kNone}, {c, Key::kNone},
       "move 100,0 | line 100,400 | curve 400,0", nullptr},
      {"C, then node 1", {c, Key::kNone}, {At(100, 400), Key::kNone}, nullptr, "node 1, then C"},
  };
  std::vector<std::pair<std::string, std::string>> outlines;
  auto outlineOf = [&](const char* name) {
    for (const auto& [n, o] : outlines)
      if (n == name) return o;
    return std::string();
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Start();
    CClick(k.one.at, k.one.key);
    CClick(k.two.at, k.two.key);
    const std::string square = Outline().substr(0, Outline().find(" | move 560,0"));
    if (k.ends != nullptr)
      EXPECT_EQ(Ends().substr(0, Ends().find(" | move 560,0")), k.ends);
    if (k.sameAs != nullptr) EXPECT_EQ(square, outlineOf(k.sameAs));
    outlines.emplace_back(k.name, square);
    // The other contour stays as it was.
    EXPECT_NE(Outline().find("move 560,0 | curve 660,100 (560,50 610,100) | off 700,160 | "
                             "off 660,260 | line 560,260"),
              std::string::npos);
  }
  // The fixed end makes a difference: the curve leaves A upwards, along
  // the side it came from, only when A is fixed.
  EXPECT_NE(outlineOf("A fixed, then B"), outlineOf("A free, then B fixed"));
  Start();
  CClick(a, Key::kShift);
  CClick(b);
  const NODE* made = view_->glyph->GetNode(2);
  ASSERT_EQ(made->Kind(), nCURVE);
  EXPECT_EQ(made->Point(1, 0, 1).x, 100);
  EXPECT_GT(made->Point(1, 0, 1).y, 200);
}

// Two clicks inside one segment split it twice; only the piece between
// them becomes the curve, whichever is clicked first. The same inside a
// cubic and inside a quadratic run.
TEST_F(CurveToolTest, TwoClicksInsideOneSegmentReplaceOnlyThePieceBetween) {
  struct Case {
    const char* name;
    ui::Point one, two;
    const char* ends;  // of the square
  };
  const Case cases[] = {
      {"a line, left to right", At(200, 400), At(400, 400),
       "move 100,0 | line 100,400 | line 200,400 | curve 400,400 | line 500,400 | line 500,0"},
      {"a line, right to left", At(400, 400), At(200, 400),
       "move 100,0 | line 100,400 | line 200,400 | curve 400,400 | line 500,400 | line 500,0"},
      // The closing segment runs from (500, 0) to (100, 0): both clicks
      // before its middle add nodes at the contour's end ...
      {"the closing segment's first half", At(400, 0), At(340, 0),
       "move 100,0 | line 100,400 | line 500,400 | line 500,0 | line 400,0 | curve 340,0"},
      {"the closing segment's first half, backwards", At(340, 0), At(400, 0),
       "move 100,0 | line 100,400 | line 500,400 | line 500,0 | line 400,0 | curve 340,0"},
      // ... both past it make the later one the contour's start, and the
      // first split's new start moves up under the second.
      {"the closing segment's second half", At(260, 0), At(280, 0),
       "move 280,0 | curve 260,0 | line 100,0 | line 100,400 | line 500,400 | line 500,0"},
      {"the closing segment's second half, backwards", At(280, 0), At(260, 0),
       "move 280,0 | curve 260,0 | line 100,0 | line 100,400 | line 500,400 | line 500,0"},
      // One click on each side of its middle: one split ends the contour,
      // the other starts it, and only the piece between them may become
      // the curve, never the rest of the square.
      {"either side of the closing segment's middle", At(380, 0), At(140, 0),
       "move 380,0 | curve 140,0 | line 100,0 | line 100,400 | line 500,400 | line 500,0"},
      {"either side of the closing segment's middle, backwards", At(140, 0), At(380, 0),
       "move 380,0 | curve 140,0 | line 100,0 | line 100,400 | line 500,400 | line 500,0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start();
    const std::string before = Ends();
    CClick(c.one);
    CClick(c.two);
    EXPECT_EQ(Ends().substr(0, Ends().find(" | move 560,0")), c.ends);
    EXPECT_EQ(Ends().substr(Ends().find("move 560,0")), before.substr(before.find("move 560,0")));
  }

  // Inside the cubic (node 5), in both orders: the cubic becomes three,
  // the first and last ending where the clicks were, the nodes round it
  // as they were.
  std::string forward;
  for (const bool reversed : {false, true}) {
    SCOPED_TRACE(reversed ? "cubic, backwards" : "cubic, forwards");
    Start();
    const IPOINT q1 = view_->glyph->GetSegment(view_->context, 5, 0, 0.3);
    const IPOINT q2 = view_->glyph->GetSegment(view_->context, 5, 0, 0.7);
    CClick(reversed ? At(q2.x, q2.y) : At(q1.x, q1.y));
    CClick(reversed ? At(q1.x, q1.y) : At(q2.x, q2.y));
    const GLYPH& g = *view_->glyph;
    ASSERT_EQ(g.NodeCount(), 11);
    EXPECT_EQ(Ends().substr(0, Ends().find(" | move 560,0")),
              "move 100,0 | line 100,400 | line 500,400 | line 500,0");
    for (int32_t i : {5, 6, 7}) EXPECT_EQ(g.GetNode(i)->Kind(), nCURVE) << i;
    // Within a unit or two of the clicked points (the split rounds).
    EXPECT_NEAR(g.GetNode(5)->Point(0, 0, 1).x, q1.x, 2);
    EXPECT_NEAR(g.GetNode(5)->Point(0, 0, 1).y, q1.y, 2);
    EXPECT_NEAR(g.GetNode(6)->Point(0, 0, 1).x, q2.x, 2);
    EXPECT_NEAR(g.GetNode(6)->Point(0, 0, 1).y, q2.y, 2);
    EXPECT_EQ(Ends().substr(Ends().find("curve 660,100")),
              "curve 660,100 | off 700,160 | off 660,260 | line 560,260");
    if (!reversed)
      forward = Outline();
    else
      EXPECT_EQ(Outline(), forward);
  }
}

// A click inside a quadratic piece splits it into two pieces (two nodes
// more); the other end of the stretch is renumbered by both.
TEST_F(CurveToolTest, ASplitQuadraticPieceRenumbersTheOtherEnd) {
  for (const bool reversed : {false, true}) {
    SCOPED_TRACE(reversed ? "the last node first" : "the quadratic point first");
    Start();
    const ui::Point inQuadratic = OnSegment(6, 0.5);
    const ui::Point last = At(560, 260);
    CClick(reversed ? last : inQuadratic);
    CClick(reversed ? inQuadratic : last);
    const GLYPH& g = *view_->glyph;
    // move, cubic, off, line (the click), curve to (560, 260).
    ASSERT_EQ(g.NodeCount(), 9) << Ends();
    EXPECT_EQ(g.GetNode(6)->Kind(), nOFF);
    EXPECT_EQ(g.GetNode(7)->Kind(), nLINE);
    EXPECT_EQ(g.GetNode(8)->Kind(), nCURVE);
    EXPECT_EQ(g.GetNode(8)->Point(0, 0, 1), SPOINT(560, 260));
  }
}

// A first click inside the closing segment near its end (t at most 0.5)
// puts the new node at the contour's end and leaves the second node's
// number alone; past the middle the click becomes the contour's start and
// the second node moves up by one.
TEST_F(CurveToolTest, AClickInTheClosingSegment) {
  struct Case {
    ui::Point first;
    const char* ends;
  };
  const Case cases[] = {
      {At(400, 0), "move 100,0 | line 100,400 | curve 400,0"},
      {At(300, 0), "move 100,0 | line 100,400 | curve 300,0"},
      {At(200, 0), "move 200,0 | curve 100,400 | line 500,400 | line 500,0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ends);
    Start();
    CClick(c.first);
    CClick(At(100, 400));
    EXPECT_EQ(Ends().substr(0, Ends().find(" | move 560,0")), c.ends);
  }
}

// Clicks that start over: a second point on another contour or off the
// outline drops the first (its marker goes) and changes nothing; a control
// point or off the outline never makes a first point.
TEST_F(CurveToolTest, ClicksThatChangeNothing) {
  struct Case {
    const char* name;
    ui::Point one, two;
    int firstTaken;
  };
  const Case cases[] = {
      {"two contours", At(100, 400), At(560, 260), 1},
      {"second off the outline", At(100, 400), At(300, 200), 1},
      {"first on a control point", At(610, 100), At(560, 260), 0},
      {"first off the outline", At(300, 200), At(560, 260), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start();
    const std::string before = Outline();
    const std::unique_ptr<gfx::Bitmap> shown = toolpixels::CopyOf(*view_->image());
    CClick(c.one);
    EXPECT_EQ(curve_->firstNode >= 0 ? 1 : 0, c.firstTaken);
    EXPECT_EQ(curve_->GetPromptId(), c.firstTaken ? 22027 : 22026);
    CClick(c.two);
    if (c.firstTaken) {
      EXPECT_EQ(curve_->firstNode, -1);
      EXPECT_EQ(curve_->GetPromptId(), 22026);
      EXPECT_TRUE(toolpixels::ChangedPixels(*shown, *view_->image()).empty());
    }
    EXPECT_EQ(Outline(), before);
    EXPECT_TRUE(main_.Of(WMX_BEFOREGLYPHCHANGE).empty());
    EXPECT_TRUE(main_.Of(WMX_GLYPHCHANGED).empty());
    EXPECT_EQ(view_->currentTool(), curve_);
  }
}

// The first point's marker: a circle for a free end, a square for a fixed
// one, 11 x 11 pixels centred on the point, inverted on the window and the
// same pixels inverted by a repaint's Draw.
TEST_F(CurveToolTest, TheFirstPointsMarkerOnTheWindowAndInARepaint) {
  for (const Key key : {Key::kNone, Key::kShift}) {
    SCOPED_TRACE(key == Key::kNone ? "free" : "fixed");
    Start();
    const ui::Point at = At(100, 400);
    const std::unique_ptr<gfx::Bitmap> before = toolpixels::CopyOf(*view_->image());
    CClick(at, key);
    const auto onWindow = toolpixels::ChangedPixels(*before, *view_->image());
    // The circle's ring and dot, or the square's sides and dot.
    EXPECT_EQ(onWindow.size(), key == Key::kNone ? 25u : 33u);
    for (const auto& [x, y] : onWindow) {
      EXPECT_LE(std::abs(x - at.x), 5);
      EXPECT_LE(std::abs(y - at.y), 5);
    }

    std::unique_ptr<gfx::Bitmap> paper = gfx::Bitmap::Create(before->width(), before->height(), 32);
    gfx::DrawContext dc;
    dc.SelectBitmap(paper.get());
    for (int32_t y = 0; y < paper->height(); ++y)
      for (int32_t x = 0; x < paper->width(); ++x) paper->SetPixel(x, y, gfx::Rgb(255, 255, 255));
    const std::unique_ptr<gfx::Bitmap> blank = toolpixels::CopyOf(*paper);
    CANVAS canvas;
    canvas.AttachWindowDC(&dc);
    curve_->Draw(&canvas);
    canvas.ReleaseWindowDC();
    EXPECT_EQ(toolpixels::ChangedPixels(*blank, *paper), onWindow);
  }
}

// The tool's life: kind, cursor, busy, the panel with its caption, the
// prompts; OK keeps the curve, closes the panel and goes back to the edit
// tool.
TEST_F(CurveToolTest, ThePanelAndOk) {
  UseGlyph(kTwoContours);
  view_->context.flags |= GEOMCONTEXT::kShowNodes;
  curve_ = static_cast<CURVETOOL*>(PushTool(view_, tool_class::kCurve));
  ASSERT_NE(curve_, nullptr);
  EXPECT_EQ(curve_->toolKind, 21);
  EXPECT_EQ(curve_->busy, 1);
  EXPECT_EQ(curve_->cursor, ui::LoadCursor(219));
  EXPECT_EQ(curve_->GetPromptId(), 22026);
  const auto shown = frame_.Of(WMX_SHOWTOOLPANEL);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].wParam, ui::WPARAM(203));
  EXPECT_STREQ(res::LoadText(142), "Curve");
  const ui::DialogTemplate* panel = ui::FindDialogTemplate(203, res::kProgramModule);
  ASSERT_NE(panel, nullptr);
  ASSERT_EQ(panel->items.size(), 2u);
  EXPECT_EQ(panel->items[0].id, 40001);
  EXPECT_EQ(panel->items[1].id, 40002);
  int enable = 0, check = 1;
  curve_->OnUpdateToolCommand(40002, &enable, &check);
  EXPECT_EQ(enable, 1);
  EXPECT_EQ(check, 0);
  // Busy: the wheel is the tool's.
  EXPECT_EQ(curve_->OnMouseWheel(0, 120, 10, 10), 1);

  CClick(At(100, 200));
  CClick(At(300, 400));
  const std::string made = Outline();
  main_.Clear();
  frame_.Clear();
  curve_->OnCommand(40001, 0);  // the panel's OK
  EXPECT_EQ(view_->currentTool(), tool_);
  EXPECT_EQ(Outline(), made);
  EXPECT_TRUE(main_.Of(WMX_UNDO).empty());
  EXPECT_GE(Count(frame_, WMX_HIDETOOLPANEL), 1u);
  ui::testing::RunUntilIdle();
  EXPECT_GE(Count(main_, WMX_REFRESHPANELS), 1u);
}

using edittooltest::UndoingMainWindow;

// Three curves make one undo point (kind 123) and three notices; Esc then
// asks the main frame for the undo, which ends the tool inside the call and
// brings the glyph back as it was before the first curve. Esc before any
// curve just closes.
TEST_F(CurveToolTest, ThreeCurvesAndEscRestoreTheGlyphInOneStep) {
  UndoingMainWindow undoing;
  undoing.restores = true;
  ASSERT_TRUE(undoing.Create("SxAppTestWindow", "Undo", ui::ws::kPopup, 0, ui::Rect{0, 0, 10, 10},
                             nullptr, 0));
  undoing.view = view_;
  ui::SetMainWindow(&undoing);

  for (const bool curves : {true, false}) {
    SCOPED_TRACE(curves ? "after three curves" : "without a curve");
    Start();
    undoing.Clear();
    undoing.undos = 0;
    undoing.saved.reset();
    const std::string before = Outline();
    if (curves) {
      CClick(At(100, 200));
      CClick(At(300, 400));
      CClick(At(500, 400));
      CClick(At(500, 0), Key::kShift);
      CClick(At(560, 0));
      CClick(At(560, 260));
      EXPECT_NE(Outline(), before);
    }
    std::vector<ui::LPARAM> kinds;
    for (const auto& m : undoing.Of(WMX_BEFOREGLYPHCHANGE)) kinds.push_back(m.lParam);
    EXPECT_EQ(kinds, curves ? std::vector<ui::LPARAM>{123} : std::vector<ui::LPARAM>{});
    EXPECT_EQ(undoing.Of(WMX_GLYPHCHANGED).size(), curves ? 3u : 0u);

    curve_->Cancel();  // Esc
    EXPECT_EQ(undoing.undos, curves ? 1 : 0);
    EXPECT_EQ(view_->currentTool(), tool_);
    EXPECT_EQ(Outline(), before);
  }
  ui::SetMainWindow(&main_);
  undoing.Destroy();
}

}  // namespace curve_tool_test
