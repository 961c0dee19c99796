// Node and segment dragging with the edit tool, on the 400 x 300 view at
// scale 0.5 (font (x, y) at client (50 + x / 2, 250 - y / 2)): the undo
// point and the notices of a drag, clicks and Shift clicks, the pulls onto
// contour ends and the join, the alignment of a dropped point, the angle
// constraint, what each grab moves and makes current, the coordinates of a
// selection drag, snapping, and pointers far outside the view.
#include <functional>
#include <string>
#include <vector>

#include "model/fontinfo.h"
#include "model/node_drag.h"
#include "tools/edit_tool_support.h"

namespace edit_tool_drag_test {

class EditToolDragTest : public edittooltest::EditToolTest {
 protected:
  void SetUp() override {
    EditToolTest::SetUp();
    g_Options->EditHitDistance = 3;
    g_Options->EditLeaveEcho = 1;
    g_Options->EditShowCross = 1;
  }

  // A glyph shown at the fixture's mapping (a drag out of the view scrolls
  // it), nothing snapping unless a test switches it on.
  GLYPH* Use(const std::string& outline) {
    GLYPH* g = UseGlyph(outline);
    view_->mapping()->xOffset = 50;
    view_->mapping()->yOffset = 250;
    view_->context.snap = 0;
    return g;
  }

  // The press on the outline as the press dispatch hands it to the drag: the
  // node hit (selected parts first when there are any), whether the grabbed
  // part is selected, then the drag start.
  void PressOn(ui::Point p, uint32_t flags = 0) {
    GLYPH& g = *view_->glyph;
    const SPOINT screen = SPOINT::Wrap(p.x, p.y);
    int32_t part = 0;
    double t = 1.0;
    int32_t h = -1;
    if (g.IsAnySelected())
      h = g.HitSegment(view_->context, 3, screen, 7, &part, &t, -1);
    if (h < 0) h = g.HitSegment(view_->context, 3, screen, 3, &part, &t, -1);
    ASSERT_GE(h, 0) << "nothing under " << p.x << "," << p.y;
    tool_->selectionDrag = g.IsSegmentSelected(h, 0, t);
    tool_->StartDrag(ui::mk::kLButton | flags, p.x, p.y, h, part, t, false);
  }
  // Press, moves and release; the moves and the release carry moveFlags.
  void DragOn(std::vector<ui::Point> points, uint32_t pressFlags = 0, uint32_t moveFlags = 0) {
    PressOn(points[0], pressFlags);
    for (size_t i = 1; i < points.size(); ++i)
      Move(points[i], moveFlags);
    Release(points.back(), moveFlags);
  }

  SPOINT Point(int32_t node, int k = 0) const {
    return view_->glyph->GetNode(node)->Point(k, 0, view_->glyph->Masters());
  }
  std::string Current() const {
    const GLYPH& g = *view_->glyph;
    return std::to_string(g.selectedKind) + " " + std::to_string(g.selectedElement) + " " +
           std::to_string(g.selectedPart);
  }
  static std::string Text(SPOINT p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

  static constexpr uint32_t kShift = ui::mk::kShift;
  static constexpr uint32_t kCtrl = ui::mk::kControl;
  // The square: nodes 0 (100,0), 1 (100,400), 2 (500,400), 3 (500,0).
  static constexpr const char* kSquare = "M 100,0; L 100,400; L 500,400; L 500,0";
};

// A drag: one undo point of kind 1 at the first move past the dead zone, one
// WMX_GLYPHEDITED per move that changed the point (a move the guide snaps
// back onto the same point sends nothing), the echo and the dragging bit
// while it lasts, one WMX_GLYPHCHANGED at the release.
TEST_F(EditToolDragTest, ADragIsOneUndoPointWithANoticePerEffectiveMove) {
  Use(kSquare);
  AddGlyphGuide(2, 140);
  view_->context.snap = GEOMCONTEXT::kSnapGuides;

  PressOn(At(100, 400));
  EXPECT_TRUE(tool_->busy);
  Move({101, 51});  // inside the dead zone
  EXPECT_TRUE(UndoKinds().empty());
  EXPECT_EQ(Count(main_, WMX_GLYPHEDITED), 0u);
  EXPECT_EQ(view_->glyph->viewOutline, nullptr);

  Move({110, 50});
  Move({119, 50});  // font x 138, onto the guide at 140
  Move({121, 50});  // font x 142, snapped back to 140: nothing
  EXPECT_EQ(UndoKinds(), std::vector<ui::LPARAM>{edit_change::kOutline});
  const auto edited = main_.Of(WMX_GLYPHEDITED);
  ASSERT_EQ(edited.size(), 2u);
  EXPECT_EQ(edited[1].wParam, ui::WPARAM(view_->glyphIndex));
  EXPECT_EQ(edited[1].lParam, reinterpret_cast<ui::LPARAM>(view_));
  EXPECT_EQ(Text(Point(1)), "140,400");
  ASSERT_NE(view_->glyph->viewOutline, nullptr);
  EXPECT_EQ(fixtures::Describe(*view_->glyph->viewOutline),
            "move 100,0 | line 100,400 | line 500,400 | line 500,0");
  EXPECT_TRUE(view_->context.flags & edit_layer::kDragging);
  EXPECT_EQ(Count(main_, WMX_GLYPHCHANGED), 0u);

  Release({121, 50});
  EXPECT_FALSE(tool_->busy);
  EXPECT_EQ(tool_->draggedNode(), -1);
  EXPECT_EQ(view_->glyph->viewOutline, nullptr);
  EXPECT_FALSE(view_->context.flags & edit_layer::kDragging);
  EXPECT_EQ(Count(main_, WMX_BEFOREGLYPHCHANGE), 1u);
  const auto changed = main_.Of(WMX_GLYPHCHANGED);
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0].lParam, reinterpret_cast<ui::LPARAM>(view_));
  EXPECT_EQ(Outline(), "move 100,0 | line 140,400 | line 500,400 | line 500,0");
  EXPECT_EQ(Current(), "17 1 0");
}

TEST_F(EditToolDragTest, WithoutTheEchoPreferenceNoSnapshotIsKept) {
  Use(kSquare);
  g_Options->EditLeaveEcho = 0;
  PressOn(At(100, 400));
  Move({120, 50});
  EXPECT_EQ(view_->glyph->viewOutline, nullptr);
  Release({120, 50});
  EXPECT_EQ(Outline(), "move 100,0 | line 140,400 | line 500,400 | line 500,0");
}

// A press and release within a pixel changes no geometry and makes no undo
// point; it changes the selection and the current element.
TEST_F(EditToolDragTest, ClicksChangeOnlyTheSelectionAndTheCurrentElement) {
  struct Case {
    const char* name;
    const char* outline;
    ui::Point at;
    uint32_t flags;
    std::vector<int32_t> selected;
    const char* current;  // kind, index, part of the glyph's current element
  };
  const Case cases[] = {
      {"a click clears the selection and makes the point current",
       "M 100,0; L 100,400; L* 500,400; L 500,0", {100, 50}, 0, {}, "17 1 0"},
      {"a click on a selected node keeps the selection",
       "M 100,0; L* 100,400; L* 500,400; L 500,0", {100, 50}, 0, {1, 2}, "0 -1 0"},
      {"Shift selects a node", kSquare, {100, 50}, kShift, {1}, "0 -1 0"},
      {"Shift unselects a selected node", "M 100,0; L* 100,400; L 500,400; L 500,0", {100, 50},
       kShift, {}, "0 -1 0"},
      {"Shift selects both ends of a segment", kSquare, {200, 50}, kShift, {1, 2}, "0 -1 0"},
      {"Shift near a segment's start selects that segment", kSquare, {150, 50}, kShift, {1, 2},
       "0 -1 0"},
      {"Shift unselects both ends of a selected segment",
       "M 100,0; L* 100,400; L* 500,400; L* 500,0", {250, 50}, kShift, {3}, "0 -1 0"},
      {"Shift on a closing segment selects the contour's last node", kSquare, {250, 250}, kShift,
       {0, 3}, "0 -1 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Use(c.outline);
    const std::string before = Outline();
    PressOn(c.at, c.flags);
    Move({c.at.x + 1, c.at.y - 1}, c.flags);
    Release({c.at.x + 1, c.at.y - 1}, c.flags);
    EXPECT_FALSE(tool_->busy);
    EXPECT_EQ(Outline(), before);
    EXPECT_TRUE(UndoKinds().empty());
    EXPECT_EQ(Count(main_, WMX_GLYPHEDITED), 0u);
    EXPECT_EQ(Count(main_, WMX_GLYPHCHANGED), 0u);
    EXPECT_EQ(Selected(), c.selected);
    EXPECT_EQ(Current(), c.current);
  }
}

TEST_F(EditToolDragTest, CtrlOnASelectedPartOnlyOpensTheSelectionPage) {
  Use("M 100,0; L* 100,400; L* 500,400; L 500,0");
  PressOn(At(100, 400), kCtrl);
  EXPECT_FALSE(tool_->busy);
  EXPECT_EQ(view_->glyph->dragState, nullptr);
  const auto props = frame_.Of(WMX_UPDATEPROPERTIES);
  ASSERT_EQ(props.size(), 1u);
  EXPECT_EQ(props[0].wParam, ui::WPARAM(element_kind::kSelection));
  EXPECT_EQ(props[0].lParam, 1);
}

// An end of an open contour dropped within 2 pixels of its other end lands
// on it, unless Shift or Ctrl is held; ends that already coincide pull only
// when Shift was held at the press.
TEST_F(EditToolDragTest, AnOpenContoursEndIsPulledOntoItsOtherEnd) {
  struct Case {
    const char* name;
    const char* outline;
    int32_t node;
    uint32_t pressFlags;
    uint32_t moveFlags;
    const char* dropped;
  };
  const char* open = "M 100,0; L 100,400; L 500,400";
  const char* closed = "M 100,0; L 100,400; L 500,400; L 100,0";
  const Case cases[] = {
      {"pulled", open, 2, 0, 0, "100,0"},
      {"not with Shift", open, 2, 0, kShift, "102,2"},
      {"not with Ctrl", open, 2, 0, kCtrl, "102,2"},
      {"coinciding ends do not pull", closed, 3, 0, 0, "102,2"},
      {"unless Shift was held at the press", closed, 3, kShift, 0, "100,0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Use(c.outline);
    const SPOINT start = Point(c.node);
    const ui::Point from = At(start.x, start.y);
    // Node 3 of the closed contour lies under node 0: grabbed directly.
    tool_->selectionDrag = 0;
    tool_->StartDrag(ui::mk::kLButton | c.pressFlags, from.x, from.y, c.node, 0, 1.0, false);
    Move({200, 150}, c.moveFlags);
    Move(At(102, 2), c.moveFlags);  // one pixel from (100, 0) on each axis
    Release(At(102, 2), c.moveFlags);
    EXPECT_EQ(Text(Point(c.node)), c.dropped);
    EXPECT_EQ(view_->glyph->NodeCount(), c.node + 1);
  }
}

// An end dropped on an end of another open contour joins the two contours
// into one; with Alt held they stay apart.
TEST_F(EditToolDragTest, AnEndDroppedOnAnotherContoursEndJoinsThem) {
  const char* two = "M 100,0; L 100,400; L 300,400; M 400,0; L 400,400; L 600,400";
  Use(two);
  DragOn({At(300, 400), {200, 150}, {251, 249}});  // font (402, 2), 1 pixel off (400, 0)
  EXPECT_EQ(Outline(), "move 100,0 | line 100,400 | line 400,0 | line 400,400 | line 600,400");
  // The selection counts as changed: the panel is refreshed, nothing made current.
  const auto props = frame_.Of(WMX_UPDATEPROPERTIES);
  ASSERT_FALSE(props.empty());
  EXPECT_EQ(props.back().wParam, 0u);
  EXPECT_EQ(props.back().lParam, reinterpret_cast<ui::LPARAM>(view_));
  EXPECT_EQ(Current(), "0 -1 0");
  EXPECT_EQ(Count(main_, WMX_GLYPHCHANGED), 1u);

  Use(two);
  ui::testing::KeyDown(ui::vk::kMenu);
  ui::testing::RunUntilIdle();
  DragOn({At(300, 400), {200, 150}, {251, 249}});
  ui::testing::ResetInput();
  EXPECT_EQ(view_->glyph->NodeCount(), 6);
  EXPECT_EQ(Text(Point(2)), "402,2");
}

// The dropped point takes the exact font x of the last other point in its
// pixel column and the font y of the last one in its pixel row (at scale
// 0.5, x 300 and 301 share a column, y 249 and 250 a row).
TEST_F(EditToolDragTest, ADroppedPointIsAlignedWithItsPixelColumnAndRow) {
  struct Case {
    const char* name;
    const char* others;
    const char* dropped;
  };
  const Case cases[] = {
      {"the last point in the column gives x", "M 300,100; L 301,150", "301,250"},
      {"an earlier point in the column loses", "M 301,100; L 300,150", "300,250"},
      {"a point in the row gives y", "M 600,249", "300,249"},
      {"a control point counts", "M 600,0; C 700,0 301,100 650,0", "301,250"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Use(std::string(kSquare) + "; " + c.others);
    DragOn({At(100, 400), {150, 100}, {200, 125}});  // font (300, 250)
    EXPECT_EQ(Text(Point(1)), c.dropped);
    EXPECT_EQ(UndoKinds().size(), 1u);
  }
}

// Shift held from the middle of a drag constrains the direction from the
// start to steps of 15 degrees, 90 with Ctrl, keeping the distance; Shift
// held at the press has no effect later.
TEST_F(EditToolDragTest, ShiftFromMidDragConstrainsTheAngle) {
  struct Case {
    const char* name;
    uint32_t pressFlags;
    uint32_t moveFlags;
    const char* dropped;
  };
  // From (100, 400) to (300, 460): 208.8 units at 73.3 degrees from the y axis.
  const Case cases[] = {
      {"free", 0, 0, "300,460"},
      {"15 degrees", 0, kShift, "302,454"},
      {"90 degrees with Ctrl", 0, kShift | kCtrl, "309,400"},
      {"Shift at the press", kShift, kShift, "300,460"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Use(kSquare);
    DragOn({At(100, 400), {150, 40}, At(300, 460)}, c.pressFlags, c.moveFlags);
    EXPECT_EQ(Text(Point(1)), c.dropped);
  }
}

// What each grab drags (the segment marker kind while it lasts, which
// points follow the pointer from the grabbed point and which stay) and
// which element the release makes current.
TEST_F(EditToolDragTest, EachGrabMovesItsPartAndMakesItCurrent) {
  // Node 2 is a curve from (100, 400) to (500, 400) rising to (300, 460),
  // client (200, 20); its control points (200, 480) and (400, 480) show at
  // client (150, 10) and (250, 10). Node 3's line runs down client x 300.
  const char* glyph = "M 100,0; L 100,400; C 500,400 200,480 400,480; L 500,0";
  struct NodePoint {
    int32_t node;
    int k;
  };
  struct Case {
    const char* name;
    ui::Point at;
    uint32_t flags;
    int32_t marker;
    std::vector<NodePoint> moved;
    std::vector<NodePoint> kept;
    const char* current;
  };
  const Case cases[] = {
      {"a node's point", {100, 50}, 0, -1, {{1, 0}}, {{0, 0}, {2, 0}, {3, 0}}, "17 1 0"},
      {"a first control point", {150, 10}, 0, -1, {{2, 1}}, {{1, 0}, {2, 0}, {2, 2}}, "17 2 1"},
      {"a second control point", {250, 10}, 0, -1, {{2, 2}}, {{2, 0}, {2, 1}, {3, 0}}, "17 2 2"},
      {"a straight segment", {300, 200}, 0, 0, {}, {{0, 0}, {1, 0}, {2, 0}}, "18 3 0"},
      {"a curve's middle", {200, 20}, 0, 1, {}, {{1, 0}, {2, 0}}, "18 2 0"},
      // t 0.05 and 0.95 of the curve.
      {"a curve near its start moves the node before", {108, 44}, 0, 2, {{1, 0}},
       {{0, 0}, {2, 0}}, "17 1 0"},
      {"a curve near its end moves its own node", {292, 44}, 0, 2, {{2, 0}}, {{1, 0}, {3, 0}},
       "17 2 0"},
      {"a straight segment with Ctrl moves both ends", {300, 200}, kCtrl, 0, {{2, 0}, {3, 0}},
       {{0, 0}, {1, 0}}, "18 3 0"},
      {"a curve with Ctrl moves both ends", {200, 20}, kCtrl, 2, {{1, 0}, {2, 0}},
       {{0, 0}, {3, 0}}, "18 2 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Use(glyph);
    view_->context.flags |= GEOMCONTEXT::kShowControlPoints;
    const GLYPH& g = *view_->glyph;
    const std::string before = Outline();
    auto was = [&](NodePoint p) {
      CONTOUR copy(1);
      fixtures::BuildOutline(copy, glyph);
      return copy.GetNode(p.node)->Point(p.k, 0, 1);
    };
    PressOn(c.at, c.flags);
    const ui::Point to{c.at.x + 10, c.at.y + 5};
    const SPOINT target = tool_->FontPointOf(to.x, to.y);
    const int32_t dx = target.x - tool_->anchorPoint.x;
    const int32_t dy = target.y - tool_->anchorPoint.y;
    Move(to, c.flags);
    ASSERT_NE(g.dragState, nullptr);
    EXPECT_EQ(g.dragState->grabKind, c.marker);
    Release(to, c.flags);
    for (NodePoint p : c.moved) {
      const SPOINT w = was(p);
      EXPECT_EQ(Text(Point(p.node, p.k)), Text(SPOINT::Wrap(w.x + dx, w.y + dy)))
          << "moved " << p.node << "/" << p.k;
    }
    for (NodePoint p : c.kept)
      EXPECT_EQ(Text(Point(p.node, p.k)), Text(was(p))) << "kept " << p.node << "/" << p.k;
    EXPECT_NE(Outline(), before);
    EXPECT_EQ(Current(), c.current);
  }
}

// While a selected part is dragged the whole selection moves and the
// coordinates read as offsets; an unselected point shows its position.
TEST_F(EditToolDragTest, TheCoordinatesOfASelectionDragAreOffsets) {
  Use("M 100,0; L* 100,400; L* 500,400; L 500,0");
  PressOn(At(100, 400));
  Move({110, 45});
  int32_t x = 0, y = 0;
  std::string xText, yText;
  EXPECT_EQ(tool_->ShowCoordinates(&x, &y, &xText, &yText), 12);
  EXPECT_EQ(xText, "DX: 20");
  EXPECT_EQ(yText, "DY: 10");
  Release({110, 45});
  EXPECT_EQ(Outline(), "move 100,0 | line 120,410 | line 520,410 | line 500,0");
  EXPECT_EQ(Selected(), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(Current(), "0 -1 0");

  Use(kSquare);
  PressOn(At(100, 400));
  Move({110, 45});
  xText.clear();
  EXPECT_EQ(tool_->ShowCoordinates(&x, &y, &xText, &yText), 3);
  EXPECT_EQ(x, 120);
  EXPECT_EQ(y, 410);
  EXPECT_TRUE(xText.empty());
  Release({110, 45});
}

// A pointer far outside the view places the point at the edge of the range
// every tool keeps positions in, not wrapped to the other side of the glyph.
TEST_F(EditToolDragTest, APointerFarOutsideGivesAPointAtTheLimit) {
  struct Case {
    const char* name;
    ui::Point far;
    const char* dropped;
  };
  const Case cases[] = {
      {"40000 units up and right", At(40000, 40000), "10000,10000"},
      {"40000 units down and left", At(-40000, -40000), "-10000,-10000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Use(kSquare);
    PressOn(At(100, 400));
    Move(c.far);
    EXPECT_EQ(Text(Point(1)), c.dropped);
    Release(c.far);
    EXPECT_EQ(Text(Point(1)), c.dropped);
  }
}

// A dragged point snaps to an alignment zone's edge, a vertical metrics
// line and a guide of the font, each only with its snap switch and its
// layer shown.
TEST_F(EditToolDragTest, ADraggedPointSnapsToZonesMetricsAndGuides) {
  struct Case {
    const char* name;
    std::function<void()> setUp;
    const char* dropped;
  };
  GEOMCONTEXT& context = view_->context;
  const Case cases[] = {
      {"an alignment zone",
       [&] {
         font_->info.blue_values_num = 2;
         font_->masters.masters[0].blue_values[0] = 420;
         font_->masters.masters[0].blue_values[1] = 440;
         context.snap = edit_layer::kSnapZones;
         context.flags |= edit_layer::kZones;
       },
       "300,420"},
      {"a zone without its snap switch",
       [&] {
         font_->info.blue_values_num = 2;
         font_->masters.masters[0].blue_values[0] = 420;
         context.flags |= edit_layer::kZones;
       },
       "300,418"},
      {"the x-height",
       [&] {
         font_->masters.masters[0].x_height = 420;
         context.snap = edit_layer::kSnapVerticalMetrics;
         context.flags |= edit_layer::kVerticalMetrics;
       },
       "300,420"},
      {"a font guide",
       [&] {
         AddFontGuide(1, 420);
         context.snap = GEOMCONTEXT::kSnapGuides;
       },
       "300,420"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Use(kSquare);
    font_->info.blue_values_num = 0;
    font_->guides.reset();
    font_->masters.masters[0].x_height = 0;
    c.setUp();
    DragOn({At(100, 400), {150, 45}, {200, 41}});  // font (300, 418)
    EXPECT_EQ(Text(Point(1)), c.dropped);
  }
}

}  // namespace edit_tool_drag_test
