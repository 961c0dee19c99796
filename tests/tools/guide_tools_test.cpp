#include "tools/guide_tools.h"

#include <gtest/gtest.h>

#include <memory>

#include "edit_tool_support.h"
#include "model/guides.h"
#include "platform/window.h"
#include "platform/window_testing.h"

namespace guide_tools_test {

// The view shows font x -100 .. 700 and y -100 .. 500 (client 400 x 300 at
// scale 0.5, origin at client (50, 250)).
class GuideToolsTest : public edittooltest::EditToolTest {
 protected:
  void SetUp() override {
    EditToolTest::SetUp();
    RegisterGuideTools();
    g_LastHGuideSlant = g_LastVGuideSlant = 0;
  }
  void TearDown() override {
    RegisterToolMaker(tool_class::kHGuideLine, nullptr);
    RegisterToolMaker(tool_class::kVGuideLine, nullptr);
    RegisterToolMaker(tool_class::kTwoGuide, nullptr);
    g_LastHGuideSlant = g_LastVGuideSlant = 0;
    EditToolTest::TearDown();
  }

  // The guide tool pushed as a press at client point p would push it.
  TOOL* Grab(int toolClass, GUIDESET* set, int32_t index, ui::Point p, int allMasters = 0) {
    const ui::Point screen = view_->ClientToScreen(p);
    ui::SetCursorPos(screen.x, screen.y);
    TOOL_ARGS args;
    args.elementIndex = index;
    args.elementSet = set;
    args.option1 = allMasters;
    return PushTool(view_, toolClass, args);
  }
  static void MoveTo(TOOL* t, ui::Point p) { t->OnMouseMove(ui::mk::kLButton, p.x, p.y); }
  static void Up(TOOL* t, ui::Point p) { t->OnLButtonUp(0, p.x, p.y); }
  SHINT HGuide(int32_t i, int master = 0) const {
    const GUIDESET& s = *view_->glyph->guides;
    return s.hguides.data()[i * s.masters + master];
  }
};

TEST_F(GuideToolsTest, GrabbedInsideAGuideMovesParallelWithOrWithoutShift) {
  for (bool shift : {false, true}) {
    SCOPED_TRACE(shift);
    UseGlyph("");
    AddGlyphGuide(1, 200);
    if (shift) ui::testing::KeyDown(ui::vk::kShift);
    ui::testing::RunUntilIdle();
    TOOL* t = Grab(tool_class::kHGuideLine, view_->glyph->guides.get(), 0, {200, 150});
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetPromptId(), HGUIDELINETOOL::kMovePrompt);
    EXPECT_EQ(view_->painter.editedGuide[0], 0);
    MoveTo(t, At(300, 300));
    Up(t, At(300, 300));
    EXPECT_EQ(HGuide(0), SHINT(300, 0));
    EXPECT_EQ(view_->currentTool(), tool_);
    EXPECT_EQ(view_->painter.editedGuide[0], -1);
    EXPECT_EQ(Count(main_, WMX_GLYPHCHANGED), 1u);
    EXPECT_TRUE(UndoKinds().empty());
    ui::testing::ResetInput();
  }
}

TEST_F(GuideToolsTest, AnEndGrabbedAtTheLeftEdgeTurnsTheGuideAboutTheRightEdge) {
  UseGlyph("");
  AddGlyphGuide(1, 200);
  TOOL* t = Grab(tool_class::kHGuideLine, view_->glyph->guides.get(), 0, {5, 150});
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->GetPromptId(), HGUIDELINETOOL::kSlantPrompt);
  // The end at font x -100 goes to y 300; the pivot stays at (700, 200).
  MoveTo(t, {5, 100});
  EXPECT_EQ(HGuide(0), SHINT(287, -1250));
  // Far down the slant is held at 45 degrees.
  MoveTo(t, {5, 2000});
  EXPECT_EQ(HGuide(0).width, 10000);
  // Back on the pivot's pixel row it is level again.
  MoveTo(t, {5, 150});
  EXPECT_EQ(HGuide(0).width, 0);
  MoveTo(t, {5, 100});
  Up(t, {5, 100});
  EXPECT_EQ(g_LastHGuideSlant, -1250);
  EXPECT_EQ(view_->currentTool(), tool_);
}

// On a view 1000 pixels wide at scale 1 whose left edge is font x 0, the
// pivot is font x 1000: raising the left end by 100 must lean the guide by
// exactly 100 over those 1000 units, 1000 over 10000. An off-by-one edge
// (999 for the right one) shows as a slant of -1001.
TEST_F(GuideToolsTest, ALevelGuideAt200GrabbedAtTheLeftEdgeAndDraggedTo300LeansBy1000) {
  UseGlyph("");
  frame_.MoveWindow(ui::Rect{100, 100, 1100, 400});
  view_->MoveWindow(ui::Rect{0, 0, 1000, 300});
  ui::testing::RunUntilIdle();
  ASSERT_EQ(view_->GetClientRect().Width(), 1000);
  view_->mapping()->xScale = 1.0;
  view_->mapping()->yScale = -1.0;
  view_->mapping()->xOffset = 0;
  view_->mapping()->yOffset = 400;  // font y 100 .. 400 in view
  AddGlyphGuide(1, 200);
  TOOL* t = Grab(tool_class::kHGuideLine, view_->glyph->guides.get(), 0, {5, 200});
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->GetPromptId(), HGUIDELINETOOL::kSlantPrompt);
  MoveTo(t, {5, 150});
  MoveTo(t, {5, 100});
  EXPECT_EQ(HGuide(0), SHINT(300, -1000));
  Up(t, {5, 100});
  EXPECT_EQ(HGuide(0), SHINT(300, -1000));
  EXPECT_EQ(g_LastHGuideSlant, -1000);
  EXPECT_EQ(view_->currentTool(), tool_);
  EXPECT_EQ(view_->painter.editedGuide[0], -1);
}

// The same turn across the other axis: a vertical guide's top end, with the
// pivot at the bottom edge, and Shift holding the angle to 3-degree steps.
TEST_F(GuideToolsTest, AVerticalGuideGrabbedAtTheTopEdgeTurnsAboutTheBottomEdge) {
  struct Case {
    bool shift;
    SHINT expected;
  } cases[] = {{false, SHINT(200, 1000)}, {true, SHINT(200, 1051)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shift);
    UseGlyph("");
    frame_.MoveWindow(ui::Rect{100, 100, 500, 1100});
    view_->MoveWindow(ui::Rect{0, 0, 400, 1000});
    ui::testing::RunUntilIdle();
    ASSERT_EQ(view_->GetClientRect().Height(), 1000);
    view_->mapping()->xScale = 1.0;
    view_->mapping()->yScale = -1.0;
    view_->mapping()->xOffset = 0;
    view_->mapping()->yOffset = 1000;  // font y 0 .. 1000 in view
    view_->glyph->guides = std::make_unique<GUIDESET>(1);
    const SHINT guide(200, 0);
    view_->glyph->guides->vguides.Append(&guide, 1);
    TOOL* t = Grab(tool_class::kVGuideLine, view_->glyph->guides.get(), 0, {200, 5});
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetPromptId(), HGUIDELINETOOL::kSlantPrompt);
    if (c.shift) ui::testing::KeyDown(ui::vk::kShift);
    ui::testing::RunUntilIdle();
    MoveTo(t, {250, 5});
    MoveTo(t, {300, 5});
    Up(t, {300, 5});
    ui::testing::ResetInput();
    EXPECT_EQ(view_->glyph->guides->vguides.data()[0], c.expected);
    EXPECT_EQ(g_LastVGuideSlant, c.expected.width);
    EXPECT_EQ(view_->currentTool(), tool_);
  }
}

// An undo in the middle of a drag replaces the guide set the tool holds;
// another main tool or the window closing deletes the tool mid-drag. Either
// way the tool is gone with its mark, and the guide keeps the moved value
// (undo then takes it back with the rest of the glyph).
TEST_F(GuideToolsTest, AnUndoOrADeleteMidDragEndsTheToolAndShowsTheGuideAgain) {
  for (bool undo : {true, false}) {
    SCOPED_TRACE(undo);
    UseGlyph("");
    AddGlyphGuide(1, 200);
    font_->modified = 0;
    TOOL* t = Grab(tool_class::kHGuideLine, view_->glyph->guides.get(), 0, {200, 150});
    ASSERT_NE(t, nullptr);
    MoveTo(t, At(300, 300));
    EXPECT_EQ(view_->painter.editedGuide[0], 0);
    if (undo) {
      UndoUnderTool();
      EXPECT_EQ(view_->currentTool(), tool_);
    } else {
      view_->DeleteTools();
      EXPECT_EQ(view_->currentTool(), nullptr);
    }
    EXPECT_EQ(view_->painter.editedGuideSet, nullptr);
    EXPECT_EQ(view_->painter.editedGuide[0], -1);
    EXPECT_NE(ui::Window::GetCapture(), view_);
  }
}

// A guide dragged out of a ruler has no undo point; a font guide lives in
// no glyph's history: the font is marked modified by the drag itself, so
// that closing asks to save it.
TEST_F(GuideToolsTest, AFinishedDragMarksTheFontModified) {
  UseGlyph("");
  AddFontGuide(1, 200);
  font_->modified = 0;
  TOOL* t = Grab(tool_class::kHGuideLine, font_->guides.get(), 0, {200, 150});
  ASSERT_NE(t, nullptr);
  MoveTo(t, At(300, 300));
  Up(t, At(300, 300));
  EXPECT_EQ(font_->guides->hguides.data()[0], SHINT(300, 0));
  EXPECT_EQ(font_->modified, 1);
}

TEST_F(GuideToolsTest, AllMastersWritesEveryMasterElseOnlyTheViewsMaster) {
  struct Case {
    int allMasters;
    SHINT second;
  } cases[] = {{1, SHINT(300, 0)}, {0, SHINT(250, 0)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.allMasters);
    UseGlyph("");
    view_->glyph->guides = std::make_unique<GUIDESET>(2);
    const SHINT values[2] = {SHINT(200, 0), SHINT(250, 0)};
    view_->glyph->guides->hguides.Append(values, 1);
    TOOL* t = Grab(tool_class::kHGuideLine, view_->glyph->guides.get(), 0, {200, 150},
                   c.allMasters);
    MoveTo(t, At(300, 300));
    Up(t, At(300, 300));
    EXPECT_EQ(HGuide(0, 0), SHINT(300, 0));
    EXPECT_EQ(HGuide(0, 1), c.second);
  }
}

TEST_F(GuideToolsTest, ReleasedAboveTheWindowTheGuideGoesOnlyWithAutoRemove) {
  for (int autoRemove : {1, 0}) {
    SCOPED_TRACE(autoRemove);
    g_Options->AutoRemoveHints = autoRemove;
    UseGlyph("");
    AddGlyphGuide(1, 200);
    TOOL* t = Grab(tool_class::kHGuideLine, view_->glyph->guides.get(), 0, {200, 150});
    MoveTo(t, {200, -20});
    Up(t, {200, -20});
    EXPECT_EQ(view_->glyph->guides->hguides.Count(), autoRemove ? 0 : 1);
    EXPECT_EQ(view_->currentTool(), tool_);
  }
}

TEST_F(GuideToolsTest, ARightPressDeletesTheGuide) {
  UseGlyph("");
  AddGlyphGuide(2, 300);
  AddGlyphGuide(2, 100);
  TOOL* t = Grab(tool_class::kVGuideLine, view_->glyph->guides.get(), 0, {200, 150});
  MoveTo(t, At(400, 200));
  EXPECT_EQ(view_->glyph->guides->vguides.data()[0], SHINT(400, 0));
  t->OnRButtonDown(ui::mk::kRButton, 250, 150);
  ASSERT_EQ(view_->glyph->guides->vguides.Count(), 1);
  EXPECT_EQ(view_->glyph->guides->vguides.data()[0], SHINT(100, 0));
  EXPECT_EQ(view_->currentTool(), tool_);
}

TEST_F(GuideToolsTest, NodesOnAGlyphGuideFollowItUnlessCtrlIsHeld) {
  for (bool ctrl : {false, true}) {
    SCOPED_TRACE(ctrl);
    g_Options->TrackingMode = 0x2;
    g_Options->TrackingDistance = 50;
    // Held from the start: the key's queued message is taken before the drag.
    if (ctrl) ui::testing::KeyDown(ui::vk::kControl);
    ui::testing::RunUntilIdle();
    UseGlyph("M 100,0; L 100,200; L 300,200; L 300,0");
    font_->info.upm = 1000;
    AddGlyphGuide(1, 200);
    TOOL* t = Grab(tool_class::kHGuideLine, view_->glyph->guides.get(), 0, {200, 150});
    MoveTo(t, At(300, 220));
    Up(t, At(300, 220));
    const int16_t y = ctrl ? 200 : 220;
    EXPECT_EQ(view_->glyph->GetNode(1)->Point(0, 0, 1).y, y);
    EXPECT_EQ(view_->glyph->GetNode(2)->Point(0, 0, 1).y, y);
    EXPECT_EQ(UndoKinds(), ctrl ? std::vector<ui::LPARAM>{} : std::vector<ui::LPARAM>{19});
    ui::testing::ResetInput();
  }
}

TEST_F(GuideToolsTest, AGlobalGuideTakesNodesOfEveryGlyphEachWithItsOwnUndoPoint) {
  g_Options->TrackingMode = 0x6;
  g_Options->TrackingDistance = 50;
  UseGlyph("M 100,0; L 100,200; L 300,200", 600, "a");
  const int32_t first = view_->glyphIndex;
  UseGlyph("M 0,0; L 0,100", 600, "b");
  UseGlyph("M 100,0; L 100,200; L 300,200", 600, "c");
  const int32_t third = view_->glyphIndex;
  font_->info.upm = 1000;
  AddFontGuide(1, 200);
  TOOL* t = Grab(tool_class::kHGuideLine, font_->guides.get(), 0, {200, 150});
  MoveTo(t, At(300, 220));
  Up(t, At(300, 220));
  std::vector<ui::WPARAM> before, changed;
  for (const auto& m : main_.Of(WMX_BEFOREGLYPHCHANGE)) {
    EXPECT_EQ(m.lParam, 19);
    before.push_back(m.wParam);
  }
  for (const auto& m : main_.Of(WMX_FONTGLYPHCHANGED))
    changed.push_back(m.wParam);
  const std::vector<ui::WPARAM> expected = {ui::WPARAM(first), ui::WPARAM(third)};
  EXPECT_EQ(before, expected);
  EXPECT_EQ(changed, expected);
  EXPECT_EQ(font_->GetGlyph(first)->GetNode(1)->Point(0, 0, 1).y, 220);
}

TEST_F(GuideToolsTest, OnTheBlendTheToolChangesNothingAndEndsAtTheRelease) {
  UseGlyph("");
  AddGlyphGuide(1, 200);
  view_->context.master = -1;
  TOOL* t = Grab(tool_class::kHGuideLine, view_->glyph->guides.get(), 0, {200, 150});
  ASSERT_NE(t, nullptr);
  MoveTo(t, At(300, 300));
  Up(t, {200, -20});
  EXPECT_EQ(view_->glyph->guides->hguides.Count(), 1);
  EXPECT_EQ(HGuide(0), SHINT(200, 0));
  EXPECT_EQ(view_->currentTool(), tool_);
}

TEST_F(GuideToolsTest, APairOfGuidesIsKeptUnlessDroppedOutsideOnBothAxes) {
  struct Case {
    ui::Point drop;
    int kept;
  } cases[] = {{{200, 150}, 1}, {{-30, 150}, 1}, {{200, 400}, 1}, {{-30, 400}, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.drop.x * 1000 + c.drop.y);
    UseGlyph("");
    TOOL* t = Grab(tool_class::kTwoGuide, nullptr, -1, {0, 0});
    ASSERT_NE(t, nullptr);
    MoveTo(t, c.drop);
    Up(t, c.drop);
    const GUIDESET& s = *view_->glyph->guides;
    ASSERT_EQ(s.hguides.Count(), c.kept);
    ASSERT_EQ(s.vguides.Count(), c.kept);
    if (c.kept) {
      EXPECT_EQ(s.vguides.data()[0].position, (c.drop.x - 50) * 2);
      EXPECT_EQ(s.hguides.data()[0].position, (250 - c.drop.y) * 2);
    }
    EXPECT_EQ(view_->currentTool(), tool_);
  }
}

}  // namespace guide_tools_test
