#include "tools/link_tools.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "appkit/wmx_messages.h"
#include "edit_tool_support.h"
#include "pixel_support.h"
#include "model/hints.h"
#include "model/program_options.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "resources/resources.h"
#include "tools/guide_tools.h"
#include "tools/meter_tool.h"
#include "tools/metric_line_tools.h"

namespace link_tools_test {

// A box whose nodes are 0 (100, 0), 1 (100, 400), 2 (300, 400), 3 (300, 0);
// the view shows font x -100 .. 700 and y -100 .. 500.
constexpr const char* kBox = "M 100,0; L 100,400; L 300,400; L 300,0";

class LinkToolsTest : public edittooltest::EditToolTest {
 protected:
  void SetUp() override {
    EditToolTest::SetUp();
    RegisterLinkTools();
    UseGlyph(kBox);
  }
  void TearDown() override {
    RegisterToolMaker(tool_class::kHLink, nullptr);
    RegisterToolMaker(tool_class::kVLink, nullptr);
    EditToolTest::TearDown();
  }
  void AddLink(int direction, int32_t node1, int32_t node2) {
    GLYPH& g = *view_->glyph;
    if (!g.hints) g.hints = std::make_unique<HINTSET>(1);
    auto& slot = direction == 1 ? g.hints->hlinks : g.hints->vlinks;
    if (!slot) slot = std::make_unique<EXARRAY<HLINK>>();
    const HLINK l(node1, node2);
    slot->Append(&l, 1);
  }
  std::vector<HLINK> Links(int direction) const {
    std::vector<HLINK> out;
    const GLYPH& g = *view_->glyph;
    if (!g.hints || g.hints->Links(direction) == nullptr) return out;
    const EXARRAY<HLINK>& a = *g.hints->Links(direction);
    for (int32_t i = 0; i < a.Count(); ++i) out.push_back(a.data()[i]);
    return out;
  }
  // The tool as the edit tool pushes it for a press at p on an edge.
  TOOL* Grab(int toolClass, int32_t index, int end, ui::Point p) {
    const ui::Point screen = view_->ClientToScreen(p);
    ui::SetCursorPos(screen.x, screen.y);
    TOOL_ARGS args;
    args.elementIndex = index;
    args.option1 = end;
    return PushTool(view_, toolClass, args);
  }
  // The tool as the new-link command pushes it.
  TOOL* NewLink(int toolClass) {
    TOOL_ARGS args;
    args.elementIndex = -1;
    args.option2 = 1;
    return PushTool(view_, toolClass, args);
  }
  static void MoveTo(TOOL* t, ui::Point p) { t->OnMouseMove(ui::mk::kLButton, p.x, p.y); }
  static void Up(TOOL* t, ui::Point p) { t->OnLButtonUp(0, p.x, p.y); }
  static void Down(TOOL* t, ui::Point p) {
    t->OnMouseMove(0, p.x, p.y);
    t->OnLButtonDown(ui::mk::kLButton, p.x, p.y);
  }
};

TEST_F(LinkToolsTest, NewHorizontalLinkOnEmptySpaceBecomesAGhostTheWayItWasDragged) {
  struct Case {
    const char* name;
    int32_t releaseY;
    int32_t node2;
  };
  const Case cases[] = {{"above", 100, HLINK::kTopGhost},
                        {"below", -60, HLINK::kBottomGhost},
                        {"unmoved", 0, HLINK::kBottomGhost}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseGlyph(kBox);
    TOOL* t = NewLink(tool_class::kHLink);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetPromptId(), HLINKTOOL::kIdlePrompt);
    Down(t, At(300, 0));
    EXPECT_EQ(t->GetPromptId(), HLINKTOOL::kBusyPrompt);
    MoveTo(t, At(500, c.releaseY));
    Up(t, At(500, c.releaseY));
    EXPECT_EQ(view_->currentTool(), tool_);
    const std::vector<HLINK> links = Links(1);
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0], HLINK(3, c.node2));
    EXPECT_EQ(Count(main_, WMX_GLYPHCHANGED), 1u);
  }
}

TEST_F(LinkToolsTest, NewLinkReleasedOnANodeTiesTheTwoNodesAndItsOwnNodeIsNoTarget) {
  TOOL* t = NewLink(tool_class::kHLink);
  Down(t, At(300, 0));
  MoveTo(t, At(300, 400));
  EXPECT_EQ(static_cast<HLINKTOOL*>(t)->target, 2);
  MoveTo(t, At(300, 0));
  EXPECT_EQ(static_cast<HLINKTOOL*>(t)->target, -1);
  MoveTo(t, At(100, 400));
  Up(t, At(100, 400));
  EXPECT_EQ(Links(1), std::vector<HLINK>{HLINK(3, 1)});
}

TEST_F(LinkToolsTest, NewVerticalLinkAddsNothingOnEmptySpaceAndTiesNodesOnANode) {
  TOOL* t = NewLink(tool_class::kVLink);
  Down(t, At(100, 0));
  MoveTo(t, At(500, 200));
  Up(t, At(500, 200));
  EXPECT_TRUE(Links(2).empty());
  EXPECT_EQ(view_->currentTool(), tool_);

  t = NewLink(tool_class::kVLink);
  Down(t, At(100, 0));
  MoveTo(t, At(300, 0));
  Up(t, At(300, 0));
  EXPECT_EQ(Links(2), std::vector<HLINK>{HLINK(0, 3)});
}

TEST_F(LinkToolsTest, AClickOnEmptySpaceInNewLinkModeEndsTheToolUnchanged) {
  TOOL* t = NewLink(tool_class::kHLink);
  Down(t, At(500, 200));
  EXPECT_EQ(view_->currentTool(), tool_);
  EXPECT_TRUE(Links(1).empty());
  EXPECT_EQ(Count(main_, WMX_GLYPHCHANGED), 0u);
}

// Going to another glyph (or an undo) while the tool waits for a new link's
// first node ends it: the undo point the command made is the old glyph's,
// and the link must not land in the new one.
TEST_F(LinkToolsTest, AGlyphReplacedUnderAWaitingNewLinkToolEndsIt) {
  TOOL* t = NewLink(tool_class::kHLink);
  ASSERT_EQ(view_->currentTool(), t);
  t->BeforeGlyphReplace(view_->glyphIndex);
  EXPECT_EQ(view_->currentTool(), tool_);
  EXPECT_TRUE(Links(1).empty());
}

TEST_F(LinkToolsTest, EditingAnEndReattachesItOrLeavesAGhost) {
  struct Case {
    const char* name;
    HLINK before;
    int end;
    ui::Point grab;
    ui::Point release;
    std::vector<HLINK> after;
  };
  const Case cases[] = {
      // The second end moved from node 1 (y 400) to node 2 keeps node 0.
      {"second end onto a node", HLINK(0, 1), 1, At(500, 400), At(300, 400), {HLINK(0, 2)}},
      // Onto the link's own first node: no target, so a ghost; level with
      // node 0 it points down.
      {"second end onto its own first node", HLINK(0, 1), 1, At(500, 400), At(100, 0),
       {HLINK(0, HLINK::kBottomGhost)}},
      // End 0 (node 0, y 0) dragged up to empty space: the link hangs on
      // node 1 as a ghost pointing down.
      {"first end to empty space", HLINK(0, 1), 0, At(500, 0), At(500, 200),
       {HLINK(1, HLINK::kBottomGhost)}},
      {"first end to empty space above", HLINK(0, 1), 0, At(500, 0), At(500, 480),
       {HLINK(1, HLINK::kTopGhost)}},
      // A ghost's node end moves the whole ghost: on a node it attaches,
      // on empty space the link goes.
      {"ghost onto a node", HLINK(0, HLINK::kBottomGhost), 0, At(500, 0), At(300, 400),
       {HLINK(2, HLINK::kBottomGhost)}},
      {"ghost onto empty space", HLINK(0, HLINK::kBottomGhost), 0, At(500, 0), At(500, 200), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseGlyph(kBox);
    AddLink(1, c.before.node1, c.before.node2);
    TOOL* t = Grab(tool_class::kHLink, 0, c.end, c.grab);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(view_->painter.editedHLink, 0);
    MoveTo(t, c.release);
    Up(t, c.release);
    EXPECT_EQ(view_->currentTool(), tool_);
    EXPECT_EQ(view_->painter.editedHLink, -1);
    EXPECT_EQ(Links(1), c.after);
    EXPECT_EQ(Count(main_, WMX_GLYPHCHANGED), 1u);
  }
}

TEST_F(LinkToolsTest, GhostMoveShiftsTheWholeGhost) {
  AddLink(1, 0, HLINK::kTopGhost);
  auto* t = static_cast<HLINKTOOL*>(Grab(tool_class::kHLink, 0, 0, At(500, 0)));
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->ghostMove, 1);
  // Shown as the hint between the node and 21 units above it.
  EXPECT_EQ(t->value, SHINT(0, 21));
  MoveTo(t, At(500, 100));
  EXPECT_EQ(t->value, SHINT(100, 21));
  t->OnRButtonDown(0, 0, 0);
}

TEST_F(LinkToolsTest, ARightClickMidDragDeletesTheLink) {
  for (int direction : {1, 2}) {
    SCOPED_TRACE(direction);
    UseGlyph(kBox);
    AddLink(direction, 0, 1);
    AddLink(direction, 2, 3);
    TOOL* t = Grab(direction == 1 ? tool_class::kHLink : tool_class::kVLink, 0, 1, At(100, 400));
    ASSERT_NE(t, nullptr);
    MoveTo(t, At(500, 200));
    t->OnRButtonDown(ui::mk::kRButton, 500, 200);
    EXPECT_EQ(view_->currentTool(), tool_);
    EXPECT_EQ(Links(direction), std::vector<HLINK>{HLINK(2, 3)});
    EXPECT_EQ(Count(main_, WMX_GLYPHCHANGED), 1u);
  }
}

TEST_F(LinkToolsTest, ReleaseOutsideRemovesAlongTheToolsOwnAxis) {
  // The horizontal tool tests y against top and bottom, the vertical one
  // x against left and right.
  struct Case {
    int direction;
    ui::Point release;
    bool removed;
  };
  const Case cases[] = {{1, {200, -20}, true},
                        {1, {-20, 150}, false},
                        {2, {-20, 150}, true},
                        {2, {200, -20}, false}};
  const int16_t saved = g_Options->AutoRemoveHints;
  g_Options->AutoRemoveHints = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.direction * 10 + c.removed);
    UseGlyph(kBox);
    AddLink(c.direction, 0, 2);
    TOOL* t =
        Grab(c.direction == 1 ? tool_class::kHLink : tool_class::kVLink, 0, 1, At(300, 400));
    ASSERT_NE(t, nullptr);
    MoveTo(t, c.release);
    Up(t, c.release);
    EXPECT_EQ(view_->currentTool(), tool_);
    EXPECT_EQ(Links(c.direction).empty(), c.removed);
  }
  g_Options->AutoRemoveHints = saved;
}

TEST_F(LinkToolsTest, VerticalLinkShowsXAndWidth) {
  AddLink(2, 0, 3);
  TOOL* t = Grab(tool_class::kVLink, 0, 1, At(300, 200));
  ASSERT_NE(t, nullptr);
  std::string xText, yText;
  int32_t x = 0, y = 0;
  EXPECT_EQ(t->ShowCoordinates(&x, &y, &xText, &yText), 12);
  EXPECT_EQ(xText, "X: 100");
  EXPECT_EQ(yText, "W: 200");
  // Edited without a target the vertical link stays as it was.
  MoveTo(t, At(500, 200));
  Up(t, At(500, 200));
  EXPECT_EQ(Links(2), std::vector<HLINK>{HLINK(0, 3)});
}

TEST_F(LinkToolsTest, HostileIndexesPushNothing) {
  AddLink(2, 0, HLINK::kBottomGhost);
  for (int32_t index : {-1, 5, 0}) {
    SCOPED_TRACE(index);
    EXPECT_EQ(Grab(tool_class::kVLink, index, 1, At(100, 0)), nullptr);
  }
  EXPECT_EQ(Grab(tool_class::kHLink, 7, 1, At(100, 0)), nullptr);
  EXPECT_EQ(view_->currentTool(), tool_);
}

TEST_F(LinkToolsTest, OnTheBlendTheToolChangesNothingAndEndsAtTheRelease) {
  AddLink(1, 0, 1);
  view_->context.master = -1;
  TOOL* t = Grab(tool_class::kHLink, 0, 1, At(500, 400));
  ASSERT_NE(t, nullptr);
  MoveTo(t, At(300, 400));
  Up(t, At(300, 400));
  EXPECT_EQ(Links(1), std::vector<HLINK>{HLINK(0, 1)});
  EXPECT_EQ(view_->currentTool(), tool_);
  EXPECT_EQ(view_->painter.editedHLink, -1);
  // Nor does a right press delete.
  t = Grab(tool_class::kHLink, 0, 1, At(500, 400));
  ASSERT_NE(t, nullptr);
  t->OnRButtonDown(ui::mk::kRButton, 200, 100);
  EXPECT_EQ(Links(1), std::vector<HLINK>{HLINK(0, 1)});
  EXPECT_EQ(view_->currentTool(), tool_);
}

TEST_F(LinkToolsTest, ThePressOfTheEditToolOnALinkEdgeReachesTheTool) {
  view_->context.flags |= GEOMCONTEXT::kShowHints;
  view_->lockFlags = 0;
  AddLink(1, 0, 1);
  // The edge at node 1 (y 400), away from the nodes.
  Press(At(500, 400));
  auto* t = dynamic_cast<HLINKTOOL*>(view_->currentTool());
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->end, 1);
  // The view hands the rest of the drag to its current tool.
  MoveTo(t, At(300, 400));
  Up(t, At(300, 400));
  EXPECT_EQ(view_->currentTool(), tool_);
  EXPECT_EQ(Links(1), std::vector<HLINK>{HLINK(0, 2)});
}

// The target mark and the dragged edges are inverted on the window: a mark
// drawn on a node is taken away when the pointer leaves it, and after the
// release and a repaint nothing of the feedback is left.
TEST_F(LinkToolsTest, TheFeedbackTakesItselfAway) {
  view_->context.flags |= GEOMCONTEXT::kShowHints;
  // A glyph with a hint set is drawn a little differently from one
  // without; the set the tool would create is there from the start.
  view_->glyph->hints = std::make_unique<HINTSET>(1);
  view_->Invalidate();
  view_->Update();
  ui::testing::RunUntilIdle();
  gfx::Bitmap* image = view_->image();
  ASSERT_NE(image, nullptr);
  const std::unique_ptr<gfx::Bitmap> before = toolpixels::CopyOf(*image);

  TOOL* t = NewLink(tool_class::kHLink);
  ASSERT_NE(t, nullptr);
  t->OnMouseMove(0, At(300, 0).x, At(300, 0).y);
  EXPECT_FALSE(toolpixels::ChangedPixels(*before, *image).empty());
  t->OnMouseMove(0, At(500, 200).x, At(500, 200).y);
  EXPECT_TRUE(toolpixels::ChangedPixels(*before, *image).empty());

  Down(t, At(300, 0));
  MoveTo(t, At(500, 250));
  ui::testing::RunUntilIdle();
  EXPECT_FALSE(toolpixels::ChangedPixels(*before, *image).empty());
  MoveTo(t, At(300, 400));
  Up(t, At(300, 400));
  ASSERT_EQ(Links(1), std::vector<HLINK>{HLINK(3, 2)});
  // The new link is now drawn by the view's layer: remove it and repaint.
  view_->glyph->hints->hlinks.reset();
  view_->Invalidate();
  view_->Update();
  ui::testing::RunUntilIdle();
  EXPECT_TRUE(toolpixels::ChangedPixels(*before, *image).empty());
}

// A cursor the program does not have falls back to the system arrow, which
// would hide which tool is at work: every one these tools load is drawn.
TEST(LinkAndGuideCursors, EveryCursorTheseToolsLoadIsDrawn) {
  for (int32_t id :
       {HLINKTOOL::kNodeCursor, HLINKTOOL::kPlainCursor, VLINKTOOL::kNodeCursor,
        VLINKTOOL::kPlainCursor, HGUIDETOOL::kCursor, VGUIDETOOL::kCursor, TWOGUIDETOOL::kCursor,
        HGUIDELINETOOL::kLeftEndCursor, HGUIDELINETOOL::kRightEndCursor,
        VGUIDELINETOOL::kTopEndCursor, VGUIDELINETOOL::kBottomEndCursor, METERTOOL::kCursor,
        ANCHORTOOL::kCursor}) {
    res::CURSOR_IMAGE image;
    EXPECT_TRUE(res::LoadCursorImage(id, &image)) << id;
  }
}

}  // namespace link_tools_test
