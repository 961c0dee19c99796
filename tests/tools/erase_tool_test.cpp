// The erase tool as the view's base tool: the brush, the Ctrl rectangle and
// the switch between them, the timer that keeps erasing where the pointer
// rests, the cursor that follows Ctrl, and the erase steps the edit tool
// borrows.
#include <memory>
#include <string>
#include <vector>

#include "model/audit_findings.h"
#include "tools/edit_tool_support.h"

namespace erase_tool_test {

// Nodes at client (100, 250), (100, 50), (300, 50), (300, 250).
constexpr const char* kSquare = "M 100,0; L 100,400; L 500,400; L 500,0";
constexpr const char* kSquareText = "move 100,0 | line 100,400 | line 500,400 | line 500,0";

class EraseToolTest : public edittooltest::EditToolTest {
 protected:
  // The square in the view with the erase tool as its only tool.
  ERASETOOL* UseEraser(const char* outline = kSquare) {
    UseGlyph(outline);
    view_->DeleteTools();
    eraser_ = static_cast<ERASETOOL*>(PushTool(view_, tool_class::kErase));
    tool_ = nullptr;
    main_.Clear();
    frame_.Clear();
    return eraser_;
  }
  void Down(ui::Point p, uint32_t flags = 0) { eraser_->OnLButtonDown(ui::mk::kLButton | flags, p.x, p.y); }
  void Over(ui::Point p, uint32_t flags = 0) { eraser_->OnMouseMove(ui::mk::kLButton | flags, p.x, p.y); }
  void Up(ui::Point p, uint32_t flags = 0) { eraser_->OnLButtonUp(flags, p.x, p.y); }

  // Real input to the view: the pointer, the button and the keys.
  void PointerAt(ui::Point p) {
    ui::testing::MouseMove(view_, p);
    ui::testing::RunUntilIdle();
  }
  // One tick of the auto-scroll timer, which comes back as a mouse move.
  void Tick() {
    ui::testing::AdvanceClock(TOOL::kAutoScrollMs);
    ui::testing::RunUntilIdle();
  }

  ERASETOOL* eraser_ = nullptr;
};

// A main tool like the edit tool (kind 0): the frame keeps its outline
// commands on under it and pushes an operation tool over it.
TEST_F(EraseToolTest, IsAMainToolWithItsOwnPrompt) {
  UseEraser();
  EXPECT_EQ(eraser_->toolKind, 0);
  EXPECT_EQ(eraser_->GetPromptId(), ERASETOOL::kPrompt);
}

// A click without Ctrl erases the nodes within EraseSize pixels of it, on
// both axes, and makes one undo point of kind 9; the release sends the
// change.
TEST_F(EraseToolTest, AClickErasesTheNodesWithinTheEraseSize) {
  struct Case {
    const char* name;
    ui::Point at;
    const char* left;
  };
  const Case cases[] = {
      {"on the node", {100, 250}, "move 100,400 | line 500,400 | line 500,0"},
      {"5 pixels off on both axes", {105, 245}, "move 100,400 | line 500,400 | line 500,0"},
      {"6 pixels off", {106, 250}, kSquareText},
      {"between two nodes 100 pixels apart", {200, 50}, kSquareText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseEraser();
    Down(c.at);
    Up(c.at);
    EXPECT_EQ(Outline(), c.left);
    EXPECT_EQ(UndoKinds(), std::vector<ui::LPARAM>{edit_change::kErase});
    EXPECT_EQ(Count(main_, WMX_GLYPHEDITED), 1u);
    ASSERT_EQ(Count(main_, WMX_GLYPHCHANGED), 1u);
    EXPECT_EQ(main_.Of(WMX_GLYPHCHANGED)[0].lParam, reinterpret_cast<ui::LPARAM>(view_));
    EXPECT_EQ(eraser_->busy, 0);
  }
}

// The brush size is a preference; a size whose square wraps in 16 bits
// erases nothing, though the step is still told.
TEST_F(EraseToolTest, TheBrushSizeComesFromThePreferences) {
  struct Case {
    const char* name;
    int32_t size;
    int32_t nodesLeft;
  };
  const Case cases[] = {
      {"large enough for the whole square", 300, 0},
      {"zero: only a node exactly under the pointer", 0, 3},
      {"negative: an empty square", -1, 4},
      {"wrapping in 16 bits", 40000, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_Options->EraseSize = c.size;
    UseEraser();
    Down({100, 250});
    Up({100, 250});
    EXPECT_EQ(view_->glyph->NodeCount(), c.nodesLeft) << Outline();
    EXPECT_EQ(Count(main_, WMX_GLYPHEDITED), 1u);
  }
}

// With Ctrl the rectangle is one font point until it is dragged: only a
// node exactly under the click goes.
TEST_F(EraseToolTest, ACtrlClickErasesOnlyANodeExactlyUnderIt) {
  UseEraser();
  Down({101, 250}, ui::mk::kControl);
  EXPECT_EQ(eraser_->rectangleMode, ERASETOOL::kRectangleShown);
  Up({101, 250}, ui::mk::kControl);
  EXPECT_EQ(Outline(), kSquareText);

  main_.Clear();
  Down({100, 250}, ui::mk::kControl);
  Up({100, 250}, ui::mk::kControl);
  EXPECT_EQ(Outline(), "move 100,400 | line 500,400 | line 500,0");
  EXPECT_EQ(eraser_->rectangleMode, ERASETOOL::kRectangleOff);
  EXPECT_EQ(UndoKinds(), std::vector<ui::LPARAM>{edit_change::kErase});
  EXPECT_EQ(Count(main_, WMX_GLYPHEDITED), 0u) << "the rectangle is no brush step";
  EXPECT_EQ(Count(main_, WMX_GLYPHCHANGED), 1u);
}

// A Ctrl drag erases what its rectangle holds at the release; Ctrl let go
// in the middle abandons the rectangle and goes on with the brush; Ctrl
// pressed in the middle of a brush drag starts a rectangle there.
TEST_F(EraseToolTest, CtrlSwitchesBetweenTheRectangleAndTheBrush) {
  struct Step {
    ui::Point at;
    bool ctrl;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;  // the press, the moves, the release
    const char* left;
  };
  const Case cases[] = {
      {"a rectangle over the top edge",
       {{{80, 30}, true}, {{200, 100}, true}, {{320, 70}, true}, {{320, 70}, true}},
       "move 100,0 | line 500,0"},
      {"Ctrl let go over empty space",
       {{{80, 30}, true}, {{320, 70}, true}, {{200, 150}, false}, {{200, 150}, false}},
       kSquareText},
      {"Ctrl pressed after brushing a node",
       {{{100, 250}, false}, {{200, 150}, false}, {{280, 30}, true}, {{320, 70}, true},
        {{320, 70}, true}},
       "move 100,400 | line 500,0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseEraser();
    auto flags = [](const Step& s) { return s.ctrl ? uint32_t(ui::mk::kControl) : 0u; };
    Down(c.steps.front().at, flags(c.steps.front()));
    for (size_t i = 1; i + 1 < c.steps.size(); ++i)
      Over(c.steps[i].at, flags(c.steps[i]));
    Up(c.steps.back().at, flags(c.steps.back()));
    EXPECT_EQ(Outline(), c.left);
    EXPECT_EQ(eraser_->rectangleMode, ERASETOOL::kRectangleOff);
    EXPECT_EQ(UndoKinds(), std::vector<ui::LPARAM>{edit_change::kErase}) << "one undo point a drag";
    EXPECT_EQ(Count(main_, WMX_GLYPHCHANGED), 1u);
  }
}

// A drag that erases nothing still brackets the change.
TEST_F(EraseToolTest, ADragThatErasesNothingStillSendsTheChange) {
  UseEraser();
  Down({200, 150});
  Over({210, 160});
  Over({220, 170});
  Up({220, 170});
  EXPECT_EQ(Outline(), kSquareText);
  EXPECT_EQ(UndoKinds(), std::vector<ui::LPARAM>{edit_change::kErase});
  EXPECT_EQ(Count(main_, WMX_GLYPHEDITED), 3u) << "each step is told";
  EXPECT_EQ(Count(main_, WMX_GLYPHCHANGED), 1u);
}

// The timer runs for the tool's life: while the button is held still,
// every tick erases again where the pointer rests.
TEST_F(EraseToolTest, TheTimerKeepsErasingWhereThePointerRests) {
  UseEraser();
  PointerAt({100, 250});
  ui::testing::MouseDown(view_, ui::testing::Button::kLeft, {100, 250});
  ui::testing::RunUntilIdle();
  EXPECT_EQ(view_->glyph->NodeCount(), 3);
  EXPECT_EQ(Count(main_, WMX_GLYPHEDITED), 1u);

  Tick();
  EXPECT_EQ(Count(main_, WMX_GLYPHEDITED), 2u) << "nothing left to erase, still told";

  // A node put under the resting pointer goes with the next tick.
  fixtures::AddNode(*view_->glyph, nMOVE, {{102, -2}});
  Tick();
  EXPECT_EQ(view_->glyph->NodeCount(), 3) << Outline();
  EXPECT_EQ(Count(main_, WMX_GLYPHEDITED), 3u);

  ui::testing::MouseUp(view_, ui::testing::Button::kLeft, {100, 250});
  ui::testing::RunUntilIdle();
  EXPECT_EQ(eraser_->busy, 0);
  EXPECT_EQ(UndoKinds(), std::vector<ui::LPARAM>{edit_change::kErase});
  EXPECT_EQ(Count(main_, WMX_GLYPHCHANGED), 1u);
  Tick();
  EXPECT_EQ(Count(main_, WMX_GLYPHEDITED), 3u) << "no erasing without the button";
}

// Hovering, the cursor follows Ctrl at every tick, the mouse still.
TEST_F(EraseToolTest, TheCursorFollowsCtrlWhileThePointerRests) {
  UseEraser();
  PointerAt({200, 150});
  EXPECT_EQ(ui::GetCursor(), ui::LoadCursor(ERASETOOL::kBrushCursor));

  ui::testing::KeyDown(ui::vk::kControl);
  Tick();
  EXPECT_EQ(eraser_->rectangleMode, ERASETOOL::kRectangleArmed);
  EXPECT_EQ(ui::GetCursor(), ui::LoadCursor(ERASETOOL::kRectangleCursor));
  EXPECT_EQ(ui::GetCursor(), ui::LoadCursor(20009));

  ui::testing::KeyUp(ui::vk::kControl);
  Tick();
  EXPECT_EQ(eraser_->rectangleMode, ERASETOOL::kRectangleOff);
  EXPECT_EQ(ui::GetCursor(), ui::LoadCursor(226));
  EXPECT_EQ(Outline(), kSquareText) << "hovering erases nothing";
  EXPECT_TRUE(UndoKinds().empty());
}

TEST_F(EraseToolTest, PressesWithoutAGlyphAndReleasesWithoutAPressAreIgnored) {
  UseEraser();
  Up({100, 250});
  EXPECT_TRUE(main_.Private().empty());

  Attach(-1);
  Down({100, 250});
  EXPECT_EQ(eraser_->busy, 0);
  Up({100, 250});
  EXPECT_TRUE(main_.Private().empty());
}

// Far outside the view the brush works at the clamped point and the view
// scrolls towards it.
TEST_F(EraseToolTest, ADragFarOutsideTheViewScrollsAndErasesSafely) {
  UseEraser();
  const int32_t xOffset = view_->mapping()->xOffset;
  Down({200, 150});
  for (const ui::Point far : {ui::Point{-1000000, 150}, ui::Point{2000000000, -2000000000}})
    Over(far);
  Over({200, 150}, ui::mk::kControl);
  Over({-1000000, 1000000}, ui::mk::kControl);
  Up({-1000000, 1000000}, ui::mk::kControl);
  EXPECT_NE(view_->mapping()->xOffset, xOffset);
  EXPECT_EQ(eraser_->busy, 0);
  EXPECT_EQ(Count(main_, WMX_GLYPHCHANGED), 1u);
}

// The steps the edit tool borrows: the brush step with its notice, the
// rectangle without; both drop the findings and the current node.
TEST_F(EraseToolTest, TheEraseStepsForgetTheFindingsAndTheCurrentNode) {
  UseGlyph(kSquare);
  GLYPH* glyph = view_->glyph;
  auto prepare = [&] {
    glyph->auditFindings = std::make_unique<OWNEDARRAY>();
    glyph->auditFindings->Append(new FA_BASE);
    glyph->SetCurrentNode(view_->context, 2, point_kind::kOwn, 1);
  };
  prepare();
  ERASETOOL::EraseAt(view_, 300, 50);
  EXPECT_EQ(Outline(), "move 100,0 | line 100,400 | line 500,0");
  EXPECT_EQ(glyph->auditFindings->Count(), 0);
  EXPECT_EQ(glyph->currentNode, -1);
  EXPECT_EQ(Count(main_, WMX_GLYPHEDITED), 1u);

  prepare();
  SRECT rect;
  rect.SetFromPoints(SPOINT(90, 40), SPOINT(110, 60));
  ERASETOOL::EraseInRect(view_, rect);
  EXPECT_EQ(Outline(), "move 100,0 | line 500,0");
  EXPECT_EQ(glyph->auditFindings->Count(), 0);
  EXPECT_EQ(glyph->currentNode, -1);
  EXPECT_EQ(Count(main_, WMX_GLYPHEDITED), 1u);
  EXPECT_TRUE(UndoKinds().empty()) << "the callers make the undo point";
}

// Zoomed in and scrolled far along during the drag, the band's start lies
// past the 16-bit range of screen positions: it must stay on its side of
// the view rather than wrap to the other, where the band would erase the
// nodes beside it and keep those it holds.
TEST_F(EraseToolTest, ARectangleStartedFarOffTheViewErasesWhatItHolds) {
  UseEraser("M 9000,0; L 9050,0; L 9050,-50");
  view_->mapping()->xScale = 4;
  view_->mapping()->yScale = -4;
  Down({110, 250}, ui::mk::kControl);  // font (15, 0)
  // The view scrolled 36000 pixels on: nodes 0 and 1 now show at client x
  // 50 and 250, and the band's start at -35890.
  view_->mapping()->xOffset -= 36000;
  Over({200, 250}, ui::mk::kControl);
  Up({200, 250}, ui::mk::kControl);
  EXPECT_EQ(Outline(), "move 9050,0 | line 9050,-50");
}

}  // namespace erase_tool_test
