/*
 * Drives the horizontal and vertical hint tools through mouse drags and checks what reaches the
 * hint set, the outline, the painter's mark and the frame. Most tests build a glyph with hints,
 * push the tool over the edit tool with an edge already grabbed, then move and release. The
 * release, a right click or an undo ends the tool and uncovers the edit tool again. Direction 1
 * stands for horizontal hints, which move along y, and 2 for vertical ones, which move along x, so
 * many cases run once for each.
 */
#include "tools/hint_tools.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "edit_tool_support.h"
#include "model/hints.h"
#include "platform/window.h"
#include "platform/window_testing.h"

namespace hint_tools_test {

// The view shows font x -100 .. 700 and y -100 .. 500 (client 400 x 300 at
// scale 0.5, origin at client (50, 250)): even font values sit on pixels.
class HintToolsTest : public edittooltest::EditToolTest {
 protected:
  void SetUp() override {
    EditToolTest::SetUp();
    RegisterHintTools();
    view_->context.flags |= GEOMCONTEXT::kShowHints;
  }
  // Tool makers are registered outside the fixture, so both are replaced with null before the base
  // teardown; otherwise they would stay registered for later tests.
  void TearDown() override {
    RegisterToolMaker(tool_class::kHHint, nullptr);
    RegisterToolMaker(tool_class::kVHint, nullptr);
    EditToolTest::TearDown();
  }

  // The hint tool as a press on an edge (or the ruler) would push it.
  TOOL* Grab(int direction, int32_t index, int edge, int allMasters = 0) {
    TOOL_ARGS args;
    args.elementIndex = index;
    // The tool gets a raw pointer to the glyph's own set. A test that wants another set, such as
    // one with two masters, has to install it before calling this.
    args.elementSet = view_->glyph->hints.get();
    // Edge 0 is the hint's position and edge 1 its position plus width, so for a hint (100, 80)
    // they lie at 100 and 180.
    args.option1 = edge;
    args.option2 = allMasters;
    return PushTool(view_, direction == 1 ? tool_class::kHHint : tool_class::kVHint, args);
  }
  // The client point of font coordinate c along the direction's axis.
  static ui::Point Along(int direction, int32_t c) {
    // The coordinate across the axis is fixed at 300, inside the view, because only the one along
    // the axis moves a hint.
    return direction == 1 ? At(300, c) : At(c, 300);
  }
  // The release ends the tool, so callers look only at the view and the glyph afterwards and no
  // longer use the tool pointer.
  static void DragTo(TOOL* t, ui::Point p) {
    t->OnMouseMove(ui::mk::kLButton, p.x, p.y);
    t->OnLButtonUp(0, p.x, p.y);
  }
  SHINT Hint(int direction, int32_t i, int master = 0) const {
    const HINTSET& s = *view_->glyph->hints;
    // The values of one hint lie side by side, one for each master: in a set with two masters,
    // hint 1 of master 0 is at index 2.
    return s.Hints(direction).data()[i * s.masters + master];
  }
  void AddHint(int direction, int16_t position, int16_t width) {
    if (direction == 1)
      AddHHint(position, width);
    else
      AddVHint(position, width);
  }
};

// Without Shift the grabbed edge carries the whole hint: the far edge of (100, 80) goes from 180
// to 190, giving (110, 80). With Shift the other edge stays: the position edge at 110 leaves the
// far one at 180, so the width drops to 70. A ghost's negative width puts its far edge below the
// position, at 180 for (200, -20), and dragging that to 190 leaves -10.
TEST_F(HintToolsTest, AHintMovesWholeOrByTheGrabbedEdgeWithShift) {
  struct Case {
    const char* what;
    SHINT hint;
    int edge;
    int32_t to;
    bool shift;
    SHINT result;
  } cases[] = {
      {"far edge moves the hint", SHINT(100, 80), 1, 190, false, SHINT(110, 80)},
      {"far edge with Shift widens", SHINT(100, 80), 1, 190, true, SHINT(100, 90)},
      {"position edge moves the hint", SHINT(100, 80), 0, 110, false, SHINT(110, 80)},
      {"position edge with Shift keeps the far edge", SHINT(100, 80), 0, 110, true,
       SHINT(110, 70)},
      {"a ghost stays a ghost", SHINT(200, -20), 0, 240, false, SHINT(240, -20)},
      {"a ghost's far edge with Shift", SHINT(200, -20), 1, 190, true, SHINT(200, -10)},
  };
  for (int direction : {1, 2}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.what << ", direction " << direction);
      if (c.shift) ui::testing::KeyDown(ui::vk::kShift);
      ui::testing::RunUntilIdle();
      UseGlyph("");
      AddHint(direction, 0, 40);  // another hint before it, which stays
      AddHint(direction, c.hint.position, c.hint.width);
      TOOL* t = Grab(direction, 1, c.edge);
      ASSERT_NE(t, nullptr);
      EXPECT_EQ(t->GetPromptId(), 22005);
      EXPECT_EQ(view_->painter.editedHintSet, view_->glyph->hints.get());
      // The mark has one slot for each direction, at direction - 1, and -1 there means that no
      // hint is being edited.
      EXPECT_EQ(view_->painter.editedHint[direction - 1], 1);
      DragTo(t, Along(direction, c.to));
      EXPECT_EQ(Hint(direction, 1), c.result);
      EXPECT_EQ(Hint(direction, 0), SHINT(0, 40));
      EXPECT_EQ(view_->currentTool(), tool_);
      EXPECT_EQ(view_->painter.editedHint[direction - 1], -1);
      EXPECT_EQ(view_->painter.editedHintSet, nullptr);
      EXPECT_EQ(Count(main_, WMX_GLYPHCHANGED), 1u);
      // The undo point of the hint change is the creator's.
      EXPECT_TRUE(UndoKinds().empty());
      // Releases Shift, which would otherwise still be held in the next case.
      ui::testing::ResetInput();
    }
  }
}

TEST_F(HintToolsTest, ThePressOnAHintEdgePushesTheToolOnTheEdgeAfterAnUndoPoint) {
  UseGlyph("");
  AddHHint(100, 80);
  // 180 is the far edge of the hint (100, 80). The drag to 200 therefore moves it by 20, to
  // position 120.
  Press(At(300, 180));
  TOOL* t = view_->currentTool();
  ASSERT_NE(t, tool_);
  EXPECT_NE(dynamic_cast<HHINTTOOL*>(t), nullptr);
  EXPECT_EQ(UndoKinds(), std::vector<ui::LPARAM>{7});
  DragTo(t, At(300, 200));
  EXPECT_EQ(Hint(1, 0), SHINT(120, 80));
  EXPECT_EQ(view_->currentTool(), tool_);
}

TEST_F(HintToolsTest, AHintFromTheRulerTakesTheDragInEveryMasterKeepingEachWidth) {
  for (bool shift : {false, true}) {
    SCOPED_TRACE(shift);
    if (shift) ui::testing::KeyDown(ui::vk::kShift);
    ui::testing::RunUntilIdle();
    UseGlyph("");
    view_->glyph->hints = std::make_unique<HINTSET>(2);
    const SHINT values[2] = {SHINT(100, 80), SHINT(120, 60)};
    // A count of 1 appends one hint, which takes both values, one for each master.
    view_->glyph->hints->hhints.Append(values, 1);
    // Both masters have their far edge at 180, so the drag to 190 adds 10 in each: to the
    // positions without Shift, to the widths with it.
    DragTo(Grab(1, 0, 1, 1), At(300, 190));
    EXPECT_EQ(Hint(1, 0, 0), shift ? SHINT(100, 90) : SHINT(110, 80));
    EXPECT_EQ(Hint(1, 0, 1), shift ? SHINT(120, 70) : SHINT(130, 60));
    ui::testing::ResetInput();
  }
}

TEST_F(HintToolsTest, AnUnchangedMasterIsLeftWithoutAllMasters) {
  UseGlyph("");
  view_->glyph->hints = std::make_unique<HINTSET>(2);
  const SHINT values[2] = {SHINT(100, 80), SHINT(120, 60)};
  view_->glyph->hints->hhints.Append(values, 1);
  // With the all-masters option at 0 the same drag changes only master 0, the one shown.
  DragTo(Grab(1, 0, 1, 0), At(300, 190));
  EXPECT_EQ(Hint(1, 0, 0), SHINT(110, 80));
  EXPECT_EQ(Hint(1, 0, 1), SHINT(120, 60));
}

// Only leaving the client area (400 x 300) along the hint's own axis deletes it: above or below
// for direction 1, left or right for direction 2. Even that needs AutoRemoveHints, while a right
// click deletes with the option on or off.
TEST_F(HintToolsTest, DroppedOutsideAlongItsAxisOrRightClickedTheHintIsDeleted) {
  struct Case {
    int direction;
    ui::Point drop;
    int autoRemove;
    bool rightClick;
    int32_t left;
  } cases[] = {
      {1, {200, -20}, 1, false, 1},  {1, {200, 320}, 1, false, 1}, {1, {200, -20}, 0, false, 2},
      {1, {-30, 150}, 1, false, 2},  {2, {-30, 150}, 1, false, 1}, {2, {430, 150}, 1, false, 1},
      {2, {200, -20}, 1, false, 2},  {2, {-30, 150}, 0, false, 2}, {1, {200, 150}, 0, true, 1},
      {2, {200, 150}, 1, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.direction << " " << c.drop.x << "," << c.drop.y << " "
                                    << c.autoRemove << c.rightClick);
    g_Options->AutoRemoveHints = c.autoRemove;
    UseGlyph("");
    AddHint(c.direction, 100, 80);
    AddHint(c.direction, 300, 40);
    const REPLACERECORD record{};
    // One record is enough to show that deleting a hint also empties the replacement table.
    view_->glyph->hints->replaceTable.Append(&record, 1);
    TOOL* t = Grab(c.direction, 0, 0);
    ASSERT_NE(t, nullptr);
    t->OnMouseMove(ui::mk::kLButton, c.drop.x, c.drop.y);
    if (c.rightClick)
      t->OnRButtonDown(ui::mk::kRButton, c.drop.x, c.drop.y);
    else
      t->OnLButtonUp(0, c.drop.x, c.drop.y);
    const HINTSET& s = *view_->glyph->hints;
    ASSERT_EQ(s.Hints(c.direction).Count(), c.left);
    // The following hint moved down into the place of the deleted one.
    if (c.left == 1) {
      EXPECT_EQ(Hint(c.direction, 0), SHINT(300, 40));
      EXPECT_EQ(s.replaceTable.Count(), 0);
    }
    EXPECT_EQ(view_->currentTool(), tool_);
    EXPECT_EQ(view_->painter.editedHintSet, nullptr);
    EXPECT_EQ(Count(main_, WMX_GLYPHCHANGED), 1u);
  }
}

// Nodes 0 and 1 lie on the lower edge, 2 and 3 on the upper. When they follow, both pairs move by
// the hint's distance: to 140 with width 80 gives 140, 140, 220, 220. The hint itself moves in
// every case.
TEST_F(HintToolsTest, NodesOnTheEdgesFollowAShortMoveUnlessCtrlIsHeld) {
  struct Case {
    uint16_t mode;
    int16_t width;
    int32_t to;
    bool ctrl;
    bool follow;
  } cases[] = {
      {0x1, 80, 140, false, true},   // 40 of the 50 allowed
      {0x1, 80, 150, false, true},   // exactly 50
      {0x1, 80, 160, false, false},  // too far
      {0x1, 80, 140, true, false},   // Ctrl at the release
      {0x2, 80, 140, false, false},  // guides' tracking only
      // Moved by its own width: the nodes of the lower edge land where the
      // upper edge was and must not be taken along a second time.
      {0x1, 40, 140, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mode << " " << c.width << " " << c.to << " " << c.ctrl);
    g_Options->TrackingMode = c.mode;
    g_Options->TrackingDistance = 50;
    if (c.ctrl) ui::testing::KeyDown(ui::vk::kControl);
    ui::testing::RunUntilIdle();
    const int high = 100 + c.width;
    UseGlyph("M 0,100; L 400,100; L 400," + std::to_string(high) + "; L 0," +
             std::to_string(high));
    font_->info.upm = 1000;
    AddHHint(100, c.width);
    DragTo(Grab(1, 0, 0), At(300, c.to));
    EXPECT_EQ(Hint(1, 0), SHINT(int16_t(c.to), c.width));
    const int32_t moved = c.follow ? c.to - 100 : 0;
    const int32_t expected[4] = {100 + moved, 100 + moved, high + moved, high + moved};
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(view_->glyph->GetNode(i)->Point(0, 0, 1).y, expected[i]) << "node " << i;
    // Moving nodes brings an undo point of its own, kind 19; when the nodes stay, none is made
    // here.
    EXPECT_EQ(UndoKinds(), c.follow ? std::vector<ui::LPARAM>{19} : std::vector<ui::LPARAM>{});
    ui::testing::ResetInput();
  }
}

// The snap compares only the coordinate along the axis, as the mouse is far from the node in the
// other one. The far edge lands on 251, not 250, so the position becomes 251 - 80 = 171.
TEST_F(HintToolsTest, TheGrabbedEdgeSnapsToANodeOnTheSamePixelRowOrColumn) {
  for (int direction : {1, 2}) {
    SCOPED_TRACE(direction);
    // A node at 251 shares the pixel of 250, where the mouse goes.
    UseGlyph("M 251,251; L 420,420");
    AddHint(direction, 100, 80);
    const ui::Point p = direction == 1 ? ui::Point{300, view_->context.ToScreenY(251)}
                                       : ui::Point{view_->context.ToScreenX(251), 100};
    DragTo(Grab(direction, 0, 1), p);
    EXPECT_EQ(Hint(direction, 0), SHINT(171, 80));
  }
}

TEST_F(HintToolsTest, OnTheBlendTheToolChangesNothingAndEndsAtTheRelease) {
  for (bool outside : {false, true}) {
    SCOPED_TRACE(outside);
    UseGlyph("");
    AddHHint(100, 80);
    // Master -1 selects the blend, which has no hint values of its own to change.
    view_->context.master = -1;
    TOOL* t = Grab(1, 0, 1);
    ASSERT_NE(t, nullptr);
    DragTo(t, outside ? ui::Point{200, -20} : At(300, 300));
    EXPECT_EQ(view_->glyph->hints->hhints.Count(), 1);
    EXPECT_EQ(Hint(1, 0), SHINT(100, 80));
    EXPECT_EQ(view_->currentTool(), tool_);
    EXPECT_EQ(Count(main_, WMX_GLYPHCHANGED), 0u);
    view_->context.master = 0;
  }
}

TEST_F(HintToolsTest, TheCoordinatesShowThePositionAndTheWidth) {
  struct Case {
    int direction;
    const char* position;
    const char* width;
    int16_t shown;
  } cases[] = {{1, "Y: 110", "H: 80", 26}, {2, "X: 110", "W: 80", 21}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.direction);
    UseGlyph("");
    AddHint(c.direction, 100, 80);
    TOOL* t = Grab(c.direction, 0, 1);
    t->OnMouseMove(ui::mk::kLButton, Along(c.direction, 190).x, Along(c.direction, 190).y);
    // Drops what the mouse move sent, so the single meter record counted below comes from
    // ShowCoordinates.
    frame_.Clear();
    int32_t x = 0, y = 0;
    std::string xText, yText;
    EXPECT_EQ(t->ShowCoordinates(&x, &y, &xText, &yText), 12);
    EXPECT_EQ(xText, c.position);
    EXPECT_EQ(yText, c.width);
    ASSERT_EQ(frame_.meters.size(), 1u);
    const METERRECORD& m = frame_.meters[0];
    EXPECT_EQ(m.shown, c.shown);
    EXPECT_EQ(c.direction == 1 ? m.y : m.x, 110);
    // The far edge went from 180 to 190, so the move is 10 and the position 110, while the
    // distance carries the unchanged width.
    EXPECT_EQ(c.direction == 1 ? m.dy : m.dx, 10);
    EXPECT_EQ(m.distance, 80);
    // Ends the drag before the next round replaces the glyph whose hint set the tool holds.
    t->OnLButtonUp(0, 0, 0);
  }
}

TEST_F(HintToolsTest, AHintTheSetDoesNotHaveMakesNoTool) {
  UseGlyph("");
  AddHHint(100, 80);
  // Below the range, just past the only hint, and far beyond it.
  for (int32_t index : {-1, 1, 1000000}) {
    SCOPED_TRACE(index);
    EXPECT_EQ(Grab(1, index, 0), nullptr);
    EXPECT_EQ(Grab(2, 0, 0), nullptr);  // no vertical hints at all
    EXPECT_EQ(view_->currentTool(), tool_);
  }
}

// An undo in the middle of a drag replaces the hint set the tool holds:
// the tool ends before, taking its mark with it.
TEST_F(HintToolsTest, AnUndoMidDragEndsTheTool) {
  UseGlyph("");
  AddHint(1, 100, 80);
  TOOL* t = Grab(1, 0, 0);
  ASSERT_NE(t, nullptr);
  const ui::Point to = Along(1, 150);
  t->OnMouseMove(ui::mk::kLButton, to.x, to.y);
  // Makes sure the mark was set before the undo, so that finding it cleared afterwards means
  // something.
  EXPECT_EQ(view_->painter.editedHintSet, view_->glyph->hints.get());
  UndoUnderTool();
  EXPECT_EQ(view_->currentTool(), tool_);
  EXPECT_EQ(view_->painter.editedHintSet, nullptr);
  EXPECT_EQ(view_->painter.editedHint[0], -1);
}

}  // namespace hint_tools_test
