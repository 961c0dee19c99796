// The edit tool's right button, double click, element menus and cursor:
// new anchors with their names and undo points, the dragged node thrown
// away, the position tool, each element's menu, the menu loop's end, the
// node menu from the keyboard, the double click's three outline answers and
// the cursor table.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/node_drag.h"
#include "tools/edit_tool_support.h"

namespace edit_tool_menu_test {

using edittooltest::EditToolTest;

// What the position tool's recording maker was given.
struct PositionArgs {
  // The button and modifier flags as the maker got them.
  int pressed = 0;
  SPOINT start;
};
// One entry for each call of the maker, so its size also tells whether the position tool was asked
// for at all.
std::vector<PositionArgs> g_positions;
std::vector<std::string> g_toolLog;

// `start` may be null, so it is checked before it is read, and (-1, -1) is noted in its place. The
// point is copied, because the record is read after the call that owned the pointer has returned.
TOOL* MakePosition(CEditWnd* view, TOOL* previous, const TOOL_ARGS& args) {
  g_positions.push_back({args.pressed, args.start != nullptr ? *args.start : SPOINT(-1, -1)});
  return new editview::RecordingTool(view, previous, "position", &g_toolLog);
}

// A square of 200 units, corners at (100, 100) and (300, 300): node 0 the
// move at (100, 100), node 1 (100, 300), node 2 (300, 300), node 3 (300, 100).
const char* const kSquare = "M 100,100; L 100,300; L 300,300; L 300,100";
// A line node (1) followed by a curve: node 1 is where a curve meets a line.
const char* const kCurveAfterLine =
    "M 100,100; L 100,300; C 300,300 150,400 250,400; L 300,100";

// Drives the edit tool through the calls a view makes and reads the answers from two recorders:
// main_ for undo points and notices of change, frame_ for menus and commands. A test prepares a
// glyph with Use, calls Fresh to drop the messages of the setup, and then presses.
class MenuTest : public EditToolTest {
 protected:
  void SetUp() override {
    EditToolTest::SetUp();
    // Keeps the maker that was registered before, so TearDown can put it back for other tests.
    savedPosition_ = RegisterToolMaker(tool_class::kPosition, MakePosition);
    g_positions.clear();
    g_toolLog.clear();
    view_->lockFlags = 0;
  }
  void TearDown() override {
    // A press captures the mouse. If a test stops in the middle of a drag, the capture must not
    // stay with a view that is about to go.
    ui::Window::ReleaseCapture();
    EditToolTest::TearDown();
    RegisterToolMaker(tool_class::kPosition, savedPosition_);
  }

  // The glyph with hints, guides and anchors shown, the font's lines hidden.
  GLYPH* Use(const std::string& outline) {
    GLYPH* glyph = UseGlyph(outline);
    // Font guides and metric lines could lie under a test's press point and answer in place of the
    // element meant. A case that needs a font guide adds its own after this.
    font_->guides.reset();
    view_->context.flags |=
        GEOMCONTEXT::kShowHints | GEOMCONTEXT::kShowGuides | GEOMCONTEXT::kShowAnchors;
    view_->context.flags &= ~(edit_layer::kVerticalMetrics | edit_layer::kZones);
    return glyph;
  }
  void Alt(bool held) {
    if (held)
      ui::testing::KeyDown(ui::vk::kMenu);
    else
      ui::testing::KeyUp(ui::vk::kMenu);
    // The tool asks for the state of Alt, so the key message has to be handled before the press
    // follows.
    ui::testing::RunUntilIdle();
  }
  // A right press as the view hands it on: the tool is asked first, and
  // only a tool that takes it gets OnRButtonDown.
  int RightPress(ui::Point p, uint32_t flags = 0) {
    // Asking is not free of effects: the question itself may push the position tool or add an
    // anchor. The check of the current tool below keeps the press from going to an edit tool that
    // has just been covered by another.
    const int taken = tool_->WantsRightButton(ui::mk::kRButton | flags, p.x, p.y);
    if (taken != 0 && view_->currentTool() == tool_)
      tool_->OnRButtonDown(ui::mk::kRButton | flags, p.x, p.y);
    return taken;
  }
  // Call this after the glyph is ready and before the action under test; messages from the setup
  // would otherwise spoil the exact counts.
  void Fresh() {
    main_.Clear();
    frame_.Clear();
    g_positions.clear();
  }
  std::vector<std::string> AnchorNames() const {
    std::vector<std::string> out;
    // A glyph without anchors may have no otData at all, which counts as an empty list.
    if (view_->glyph->otData)
      for (int32_t i = 0; i < view_->glyph->otData->anchors.Count(); ++i)
        out.emplace_back(view_->glyph->otData->anchors.data()[i].name);
    return out;
  }
  // Keeps the order of sending, so a test can check which request came first as well as which ones
  // came.
  std::vector<ui::WPARAM> MainRequests() const {
    std::vector<ui::WPARAM> out;
    for (const auto& m : main_.Of(WMX_REQUEST)) out.push_back(m.wParam);
    return out;
  }

  TOOL_MAKER savedPosition_ = nullptr;
};

// ---- new anchors ----

TEST_F(MenuTest, ShiftAltRightClicksAddNamedAnchorsEachWithItsUndoPoint) {
  struct Case {
    const char* name;
    uint32_t flags;
    std::vector<std::string> names;
  };
  // The first four names are fixed and later ones take the anchor's index: the fifth anchor has
  // index 4 and becomes anchor4. Ctrl puts an underscore before bottom and top only; left and
  // right keep their plain names.
  const Case cases[] = {
      {"Plain", 0, {"bottom", "top", "left", "right", "anchor4", "anchor5"}},
      {"Ctrl", ui::mk::kControl, {"_bottom", "_top", "left", "right", "anchor4"}},
  };
  for (const Case& c : cases) {
    Use(kSquare);
    // The anchors layer off: the first anchor turns it on.
    view_->context.flags &= ~GEOMCONTEXT::kShowAnchors;
    // The setting is kept twice, in the view's flags and in the options. Both are switched off
    // here so that the test can see both come back.
    g_Options->PaintStyleEx &= ~int32_t(GEOMCONTEXT::kShowAnchors);
    Alt(true);
    for (size_t i = 0; i < c.names.size(); ++i) {
      Fresh();
      // Each anchor gets its own place, (40, -60), then (60, -50) and so on, so a new one cannot
      // be confused with an earlier one.
      const int16_t fx = int16_t(40 + 20 * int(i));
      const int16_t fy = int16_t(-60 + 10 * int(i));
      EXPECT_EQ(RightPress(At(fx, fy), ui::mk::kShift | c.flags), 1) << c.name << i;
      ASSERT_EQ(AnchorNames().size(), i + 1) << c.name;
      const OTANCHOR& a = view_->glyph->otData->anchors.data()[i];
      EXPECT_EQ(std::string(a.name), c.names[i]) << c.name << i;
      EXPECT_EQ(a.x.value, fx) << c.name << i;
      EXPECT_EQ(a.y.value, fy) << c.name << i;
      // The undo point comes before the change, so undo and the modified
      // mark see the anchor.
      EXPECT_EQ(UndoKinds(), (std::vector<ui::LPARAM>{edit_change::kMetrics})) << c.name << i;
      // front() on an empty list is undefined, so the test stops here if nothing was sent.
      ASSERT_FALSE(main_.sent.empty());
      EXPECT_EQ(main_.sent.front().message, WMX_BEFOREGLYPHCHANGE) << c.name << i;
      EXPECT_EQ(Count(main_, WMX_GLYPHCHANGED), 1u) << c.name << i;
      // The layers panel hears of the switched layer once, the anchors'
      // list of every anchor (with the frame).
      const std::vector<ui::WPARAM> expected =
          i == 0 ? std::vector<ui::WPARAM>{2013, 2015} : std::vector<ui::WPARAM>{2015};
      EXPECT_EQ(MainRequests(), expected) << c.name << i;
      EXPECT_EQ(main_.Of(WMX_REQUEST).back().lParam, reinterpret_cast<ui::LPARAM>(&frame_));
      EXPECT_TRUE(frame_.menus.empty()) << c.name << i;
    }
    Alt(false);
    EXPECT_NE(view_->context.flags & GEOMCONTEXT::kShowAnchors, 0u) << c.name;
    EXPECT_NE(g_Options->PaintStyleEx & int32_t(GEOMCONTEXT::kShowAnchors), 0) << c.name;
    // The click adds anchors only; the outline keeps its four nodes.
    EXPECT_EQ(view_->glyph->NodeCount(), 4) << c.name;
  }
}

TEST_F(MenuTest, NewAnchorFarOutsideTheViewIsHeldInsideTheFontRange) {
  Use(kSquare);
  Alt(true);
  // Client y grows downwards, so -1000000 lies far above the view. Both font coordinates therefore
  // come out large and positive, and both are held at 10000.
  EXPECT_EQ(RightPress(ui::Point{1000000, -1000000}, ui::mk::kShift), 1);
  Alt(false);
  ASSERT_EQ(AnchorNames(), (std::vector<std::string>{"bottom"}));
  EXPECT_EQ(view_->glyph->otData->anchors.data()[0].x.value, 10000);
  EXPECT_EQ(view_->glyph->otData->anchors.data()[0].y.value, 10000);
}

// ---- a right press during a drag ----

TEST_F(MenuTest, RightPressDuringANodeDragDeletesTheDraggedNode) {
  struct Case {
    const char* name;
    bool moved;
    std::vector<ui::LPARAM> undo;
  };
  // The drag's first move made the undo point already: no second one.
  const Case cases[] = {
      {"BeforeAnyMove", false, {edit_change::kOutline}},
      {"AfterAMove", true, {edit_change::kOutline}},
  };
  // The expected result is built separately: the square without node 2. Comparing descriptions
  // shows that the right node went and that the others kept their places, even after the drag had
  // moved something.
  GLYPH three(1);
  fixtures::BuildOutline(three, "M 100,100; L 100,300; L 300,100");
  const std::string expected = fixtures::Describe(three);
  for (const Case& c : cases) {
    Use(kSquare);
    // Node 2 lies here. The press starts a drag, which the next two checks confirm before the
    // right button comes into play.
    Press(At(300, 300));
    ASSERT_TRUE(tool_->busy) << c.name;
    ASSERT_TRUE(view_->glyph->dragState) << c.name;
    if (c.moved) Move(At(360, 340));
    // Drops what the press and the move have sent. In the moved case that includes the drag's undo
    // point, which is why the list expected further down is empty there.
    main_.Clear();
    const std::vector<ui::LPARAM> before = UndoKinds();
    // The left button is still down, as it is when the second button interrupts a drag.
    tool_->OnRButtonDown(ui::mk::kRButton | ui::mk::kLButton, At(360, 340).x, At(360, 340).y);
    // Deleting the node must also end the drag completely: busy state, drag state, view outline,
    // mouse capture and the dragging flag. Any of them left over would still refer to a node that
    // is gone.
    EXPECT_EQ(tool_->busy, 0) << c.name;
    EXPECT_FALSE(view_->glyph->dragState) << c.name;
    EXPECT_EQ(view_->glyph->viewOutline, nullptr) << c.name;
    EXPECT_NE(ui::Window::GetCapture(), view_) << c.name;
    EXPECT_EQ(view_->context.flags & edit_layer::kDragging, 0u) << c.name;
    EXPECT_EQ(Outline(), expected) << c.name;
    EXPECT_EQ(UndoKinds(), c.moved ? std::vector<ui::LPARAM>{} : c.undo) << c.name;
    EXPECT_EQ(Count(main_, WMX_GLYPHCHANGED), 1u) << c.name;
    // The deleted node must not stay the current element, since its index now belongs to another
    // node.
    EXPECT_EQ(view_->glyph->selectedKind, 0) << c.name;
    // The release that follows finds no drag.
    Release(At(360, 340));
    // The late release of the left button must neither finish the drag nor delete a second node.
    EXPECT_EQ(view_->glyph->NodeCount(), 3) << c.name;
  }
}

// ---- the position tool and the menus ----

TEST_F(MenuTest, RightPressOnAnUnselectedSegmentOrWithCtrlPushesThePositionTool) {
  struct Case {
    const char* name;
    const char* outline;
    ui::Point point;
    uint32_t flags;
  };
  // Ctrl wins over what lies under the pointer, be it a node, a selected segment or nothing.
  // Without Ctrl only an unselected segment leads to the position tool; a selected one opens the
  // selection's menu.
  const Case cases[] = {
      {"UnselectedSegment", kSquare, At(100, 200), 0},
      {"CtrlOnEmptySpace", kSquare, At(600, -200), ui::mk::kControl},
      {"CtrlOnANode", kSquare, At(100, 100), ui::mk::kControl},
      {"CtrlOnASelectedSegment", "M* 100,100; L* 100,300; L 300,300; L 300,100", At(100, 200),
       ui::mk::kControl},
  };
  for (const Case& c : cases) {
    Use(c.outline);
    Fresh();
    // The question alone pushes the tool, so no OnRButtonDown follows here. The answer is still 1,
    // which keeps the view from opening its general menu as well.
    EXPECT_EQ(tool_->WantsRightButton(ui::mk::kRButton | c.flags, c.point.x, c.point.y), 1)
        << c.name;
    ASSERT_EQ(g_positions.size(), 1u) << c.name;
    EXPECT_EQ(g_positions[0].pressed, int(ui::mk::kRButton | c.flags)) << c.name;
    // The start is in client pixels, as the press came in, and not in font units.
    EXPECT_EQ(g_positions[0].start, SPOINT(int16_t(c.point.x), int16_t(c.point.y))) << c.name;
    EXPECT_NE(view_->currentTool(), tool_) << c.name;
    EXPECT_TRUE(frame_.menus.empty()) << c.name;
    // The edit tool is covered by the recording tool now, so the next case gets a new set.
    view_->DeleteTools();
    MakeTool();
  }
}

TEST_F(MenuTest, RightPressOnAComponentIsTakenWithNoMenu) {
  Use(kSquare);
  AddComponent(0, 0, 0);
  Fresh();
  // The square glyph's outline reaches (500, 200) where ours has nothing.
  EXPECT_EQ(RightPress(At(500, 200)), 1);
  EXPECT_TRUE(frame_.menus.empty());
  EXPECT_TRUE(frame_.Of(WMX_CONTEXTMENU).empty());
  EXPECT_EQ(view_->currentTool(), tool_);
  EXPECT_TRUE(g_positions.empty());
  EXPECT_TRUE(main_.Of(WMX_BEFOREGLYPHCHANGE).empty());
}

TEST_F(MenuTest, EachElementOpensItsMenuAtThePressPoint) {
  using Menu = editview::RecordingWindow::MenuRecord;
  struct Case {
    const char* name;
    const char* outline;
    // Runs after Use has put in a new glyph; an element added earlier would be lost with the old
    // one.
    std::function<void()> add;
    ui::Point point;
    bool alt;
    int kind;
    // The index within the element's own list. The hint and anchor cases add two elements and
    // press on the second, so they expect 1, which shows that the index is really looked up.
    int32_t index;
    int32_t subMenu;
  };
  const auto none = [] {};
  const char* const selected = "M* 100,100; L* 100,300; L 300,300; L 300,100";
  // Points are chosen so that only one element lies under each. A horizontal hint at 100 with
  // width 200 has edges at y 100 and 300, and the press at (450, 300) meets the upper one well to
  // the right of the square. A vertical hint at 700 with width 40 is met at x 740.
  const Case cases[] = {
      {"Node", kSquare, none, At(100, 300), false, element_kind::kNode, 1, 0},
      {"SelectedNode", selected, none, At(100, 300), false, element_kind::kSelection, 1, 2},
      {"SelectedSegment", selected, none, At(100, 200), false, element_kind::kSelection, 1, 2},
      // With Alt anywhere while something is selected.
      {"AltWithASelection", selected, none, At(450, 150), true, element_kind::kSelection, -1, 2},
      {"GlyphHGuide", kSquare, [&] { AddGlyphGuide(1, 500); }, At(450, 500), false,
       element_kind::kGlyphHGuide, 0, 3},
      {"GlyphVGuide", kSquare, [&] { AddGlyphGuide(2, 800); }, At(800, 150), false,
       element_kind::kGlyphVGuide, 0, 3},
      {"HHint", kSquare, [&] { AddHHint(100, 200); }, At(450, 300), false, element_kind::kHHint,
       0, 4},
      {"VHint", kSquare, [&] { AddVHint(400, 50); AddVHint(700, 40); }, At(740, 150), false,
       element_kind::kVHint, 1, 4},
      {"OriginLine", kSquare, none, At(0, 200), false, element_kind::kOriginLine, 0, 5},
      {"AdvanceLine", kSquare, none, At(600, 200), false, element_kind::kOriginLine, 0, 5},
      {"Baseline", kSquare, none, At(450, 0), false, element_kind::kBaseline, 0, 5},
      {"HLink", kSquare, [&] {
         GLYPH& g = *view_->glyph;
         // A new glyph may have no hint set, and the set no list of links, so both are made before
         // the link is added.
         g.hints = std::make_unique<HINTSET>(1);
         g.hints->hlinks = std::make_unique<EXARRAY<HLINK>>();
         // Links nodes 0 and 1, at y 100 and 300, so the press at y 300 is level with node 1.
         const HLINK link(0, 1);
         g.hints->hlinks->Append(&link, 1);
       },
       At(450, 300), false, element_kind::kHLink, 0, 6},
      {"FontHGuide", kSquare, [&] { AddFontGuide(1, 480); }, At(450, 480), false,
       element_kind::kFontHGuide, 0, 7},
      {"FontVGuide", kSquare, [&] { AddFontGuide(2, 820); }, At(820, 150), false,
       element_kind::kFontVGuide, 0, 7},
      {"Anchor", kSquare, [&] { AddAnchor("bottom", 200, -50); AddAnchor("top", 450, 500); },
       At(450, 500), false, element_kind::kAnchor, 1, 8},
  };
  for (const Case& c : cases) {
    Use(c.outline);
    c.add();
    Fresh();
    // Alt is held only around the press, so it cannot reach the checks or the next case.
    if (c.alt) Alt(true);
    EXPECT_EQ(RightPress(c.point), 1) << c.name;
    if (c.alt) Alt(false);
    // Compares the whole list, so a second menu or one at another point fails as well.
    EXPECT_EQ(frame_.menus, (std::vector<Menu>{{c.point.x, c.point.y, c.subMenu, 153, 0}}))
        << c.name;
    ASSERT_EQ(frame_.Of(WMX_CONTEXTMENU).size(), 1u) << c.name;
    EXPECT_EQ(frame_.Of(WMX_CONTEXTMENU)[0].wParam, 2u) << c.name;
    // The tool notes the element when it opens the menu, so that a command chosen later knows its
    // target even if the mouse has moved on.
    EXPECT_EQ(tool_->menuElementKind(), c.kind) << c.name;
    EXPECT_EQ(tool_->draggedNode(), c.index) << c.name;
    // The element is current while its menu is open.
    EXPECT_EQ(view_->glyph->selectedKind, c.kind) << c.name;
    EXPECT_EQ(view_->glyph->selectedElement, c.index) << c.name;
    EXPECT_TRUE(g_positions.empty()) << c.name;
    // Opening a menu changes nothing, so it must not leave an undo point behind.
    EXPECT_TRUE(main_.Of(WMX_BEFOREGLYPHCHANGE).empty()) << c.name;
  }
}

TEST_F(MenuTest, LockedLayersAndEmptySpaceOpenNoMenu) {
  struct Case {
    const char* name;
    uint16_t lock;
    ui::Point point;
  };
  // The hint at 400 with width 50 has its upper edge at y 450, so the second press does lie on it
  // and only the lock turns it away.
  const Case cases[] = {
      {"LockedOutlineNode", lock_bit::kOutline, At(100, 300)},
      {"LockedHint", lock_bit::kHints, At(450, 450)},
      {"LockedMetrics", lock_bit::kMetrics, At(0, 200)},
      {"EmptySpace", 0, At(450, 150)},
  };
  for (const Case& c : cases) {
    Use(kSquare);
    AddHHint(400, 50);
    view_->lockFlags = c.lock;
    Fresh();
    // Asked directly and not through RightPress, because the answer 0 itself is what matters here.
    EXPECT_EQ(tool_->WantsRightButton(ui::mk::kRButton, c.point.x, c.point.y), 0) << c.name;
    EXPECT_TRUE(frame_.menus.empty()) << c.name;
    EXPECT_TRUE(g_positions.empty()) << c.name;
  }
  // Nothing to ask without a glyph: the view shows its general menu.
  view_->glyph = nullptr;
  EXPECT_EQ(tool_->WantsRightButton(ui::mk::kRButton | ui::mk::kShift, 10, 10), 0);
}

TEST_F(MenuTest, MenuLoopEndKeepsANodeAsItsPointAndClearsOtherElements) {
  struct Case {
    const char* name;
    ui::Point point;
    std::function<void()> add;
    // The kind the tool keeps in currentElementKind once the menu has closed.
    int saved;
    // The kind left in the glyph: a node stays current as its own point, and a hint is let go.
    int after;
  };
  const Case cases[] = {
      {"Node", At(100, 300), [] {}, element_kind::kNode, element_kind::kPoint},
      {"Hint", At(450, 300), [&] { AddHHint(100, 200); }, element_kind::kHHint,
       element_kind::kNone},
  };
  for (const Case& c : cases) {
    Use(kSquare);
    c.add();
    Fresh();
    ASSERT_EQ(RightPress(c.point), 1) << c.name;
    // Read before the menu loop ends, since the end changes the tool's element.
    const int32_t index = tool_->draggedNode();
    tool_->OnExitMenuLoop();
    // The kind survives the end of the loop, although the glyph's current element has already
    // changed.
    EXPECT_EQ(tool_->currentElementKind, c.saved) << c.name;
    EXPECT_EQ(tool_->menuElementKind(), c.after) << c.name;
    EXPECT_EQ(view_->glyph->selectedKind, c.after) << c.name;
    if (c.after == element_kind::kPoint) {
      EXPECT_EQ(view_->glyph->selectedElement, index) << c.name;
      EXPECT_EQ(view_->glyph->currentNode, index) << c.name;
    }
  }
}

TEST_F(MenuTest, NodeMenuFromTheKeyboardOpensAtTheCurrentPoint) {
  using Menu = editview::RecordingWindow::MenuRecord;
  struct Case {
    const char* name;
    int kind;
    int32_t index;
    int32_t part;
    ui::Point at;
  };
  // Segment 1 runs from node 0 at (100, 100) to node 1 at (100, 300), so its menu opens at (100,
  // 200).
  const Case cases[] = {
      {"Point", element_kind::kPoint, 2, point_kind::kOwn, At(300, 300)},
      {"Node", element_kind::kNode, 1, point_kind::kOwn, At(100, 300)},
      // A segment's menu opens at its middle.
      {"Segment", element_kind::kSegment, 1, point_kind::kSegment, At(100, 200)},
  };
  for (const Case& c : cases) {
    Use(kSquare);
    view_->SetCurrentElement(c.kind, c.index, c.part);
    Fresh();
    // The mouse is elsewhere: it does not count.
    ui::SetCursorPos(view_->ClientToScreen(ui::Point{5, 5}).x,
                     view_->ClientToScreen(ui::Point{5, 5}).y);
    tool_->ShowContextMenuAtCursor();
    EXPECT_EQ(frame_.menus, (std::vector<Menu>{{c.at.x, c.at.y, 0, 153, 0}})) << c.name;
    // Points, nodes and segments share the node menu, so the tool notes a node whichever of them
    // was current.
    EXPECT_EQ(tool_->menuElementKind(), element_kind::kNode) << c.name;
    EXPECT_EQ(tool_->draggedNode(), c.index) << c.name;
  }
  // Anything else current: the view's general menu at the mouse.
  Use(kSquare);
  Fresh();
  const ui::Point mouse{40, 60};
  ui::SetCursorPos(view_->ClientToScreen(mouse).x, view_->ClientToScreen(mouse).y);
  tool_->ShowContextMenuAtCursor();
  // Submenu -1 marks the general menu, and the place is now the mouse's, since no current point
  // can give one.
  EXPECT_EQ(frame_.menus, (std::vector<Menu>{{mouse.x, mouse.y, -1, -1, 0}}));
}

// ---- the double click ----

TEST_F(MenuTest, DoubleClickOnASelectedNodeStartsTheTransformTool) {
  Use("M* 100,100; L* 100,300; L 300,300; L 300,100");
  // Makes the clicked node current as well as selected, so the checks below can tell the two
  // apart: one is cleared and the other stays.
  view_->SetCurrentElement(element_kind::kPoint, 1, 0);
  Fresh();
  tool_->OnLButtonDblClk(ui::mk::kLButton, At(100, 300).x, At(100, 300).y);
  ASSERT_EQ(frame_.Of(WMX_PAINTCHANGED).size(), 1u);
  EXPECT_EQ(frame_.Of(WMX_PAINTCHANGED)[0].wParam, 0u);
  EXPECT_EQ(frame_.Of(WMX_PAINTCHANGED)[0].lParam, 0);
  // The current point goes: the transform tool works on the selection.
  EXPECT_EQ(view_->glyph->currentNode, -1);
  EXPECT_EQ(view_->glyph->selectedKind, 0);
  EXPECT_EQ(Selected(), (std::vector<int32_t>{0, 1}));
  // Starting the transform tool is no change yet, so no undo point is due.
  EXPECT_TRUE(main_.Of(WMX_BEFOREGLYPHCHANGE).empty());
}

TEST_F(MenuTest, DoubleClickOnAnUnselectedNodeTogglesItsConnection) {
  struct Case {
    const char* name;
    bool alt;
    // The header bit the double click flips: nSMOOTH plainly, nFIXED with Alt.
    uint16_t bit;
  };
  const Case cases[] = {{"Smooth", false, nSMOOTH}, {"FixedWithAlt", true, nFIXED}};
  for (const Case& c : cases) {
    // Node 1 ends a line and starts a curve, so a smooth connection has a meaning there; in the
    // plain square only lines meet.
    Use(kCurveAfterLine);
    Fresh();
    if (c.alt) Alt(true);
    tool_->OnLButtonDblClk(ui::mk::kLButton, At(100, 300).x, At(100, 300).y);
    if (c.alt) Alt(false);
    EXPECT_NE(view_->glyph->GetNode(1)->header & c.bit, 0) << c.name;
    EXPECT_EQ(UndoKinds(), (std::vector<ui::LPARAM>{4})) << c.name;
    EXPECT_EQ(Count(main_, WMX_GLYPHCHANGED), 1u) << c.name;
    EXPECT_TRUE(frame_.Of(WMX_PAINTCHANGED).empty()) << c.name;
    // A second double click toggles it back.
    Fresh();
    if (c.alt) Alt(true);
    tool_->OnLButtonDblClk(ui::mk::kLButton, At(100, 300).x, At(100, 300).y);
    if (c.alt) Alt(false);
    EXPECT_EQ(view_->glyph->GetNode(1)->header & c.bit, 0) << c.name;
  }
}

TEST_F(MenuTest, DoubleClickOnASegmentSelectsItsContour) {
  const char* const twoSquares =
      "M 100,100; L 100,300; L 300,300; L 300,100; M 400,100; L* 400,200; L 500,200; L 500,100";
  struct Case {
    const char* name;
    uint32_t flags;
    std::vector<int32_t> selected;
  };
  // The click on segment 1 selects nodes 0 to 3, its whole contour. Without Shift node 5 drops
  // out, and with Shift it stays.
  const Case cases[] = {
      {"Plain", 0, {0, 1, 2, 3}},
      {"ShiftKeepsTheOtherSelection", ui::mk::kShift, {0, 1, 2, 3, 5}},
  };
  for (const Case& c : cases) {
    Use(twoSquares);
    Fresh();
    tool_->OnLButtonDblClk(ui::mk::kLButton | c.flags, At(100, 200).x, At(100, 200).y);
    EXPECT_EQ(Selected(), c.selected) << c.name;
    // Selecting sends a notice of change so that the views redraw, but it makes no undo point.
    EXPECT_TRUE(main_.Of(WMX_BEFOREGLYPHCHANGE).empty()) << c.name;
    EXPECT_EQ(Count(main_, WMX_GLYPHCHANGED), 1u) << c.name;
  }
}

TEST_F(MenuTest, DoubleClickWithCtrlOrOnALockedOutlineLeavesTheOutline) {
  for (const bool ctrl : {true, false}) {
    Use(kCurveAfterLine);
    // Only one obstacle at a time: the Ctrl pass runs unlocked and the other pass has the outline
    // locked, so each has to hold on its own.
    view_->lockFlags = ctrl ? 0 : lock_bit::kOutline;
    Fresh();
    const std::string before = Outline();
    tool_->OnLButtonDblClk(ui::mk::kLButton | (ctrl ? ui::mk::kControl : 0), At(100, 300).x,
                           At(100, 300).y);
    EXPECT_EQ(Outline(), before) << ctrl;
    EXPECT_TRUE(Selected().empty()) << ctrl;
    // Neither window may hear anything, so a refused click leaves no undo point, no menu and no
    // tool change.
    EXPECT_TRUE(main_.Private().empty()) << ctrl;
    EXPECT_TRUE(frame_.Private().empty()) << ctrl;
  }
}

TEST_F(MenuTest, DoubleClickOnAnotherMastersOutlineOpensThatMastersMenu) {
  auto glyph = std::make_unique<GLYPH>(2);
  glyph->SetName("two");
  fixtures::BuildOutline(*glyph, kSquare);
  glyph->SetWidth(0, 600);
  glyph->SetWidth(1, 600);
  // Master 0 lies 400 units right of master 1.
  glyph->Shift(0, SPOINT(400, 0), 0, glyph->NodeCount() - 1);
  // The font's list takes a raw pointer, so the unique_ptr gives it up; if both kept it, the glyph
  // would be deleted twice.
  GLYPH* g = glyph.release();
  font_->glyphs.Append(&g, 1);
  Attach(font_->glyphs.Count() - 1);
  MakeTool();
  view_->context.master = 1;
  // A bit mask with one bit for each master: 0 shows none besides the current one, and 0x1 below
  // shows master 0.
  view_->context.shownMasters = 0;
  // Not shown: nothing.
  tool_->OnLButtonDblClk(ui::mk::kLButton, At(500, 200).x, At(500, 200).y);
  EXPECT_TRUE(frame_.Of(WMX_CONTEXTMENU).empty());
  view_->context.shownMasters = 0x1;
  tool_->OnLButtonDblClk(ui::mk::kLButton, At(500, 200).x, At(500, 200).y);
  ASSERT_EQ(frame_.Of(WMX_CONTEXTMENU).size(), 1u);
  EXPECT_EQ(frame_.Of(WMX_CONTEXTMENU)[0].wParam, 3u);
  // The lParam is the index of the master that was hit, here 0, and not the current master 1.
  EXPECT_EQ(frame_.Of(WMX_CONTEXTMENU)[0].lParam, 0);
  EXPECT_TRUE(main_.Of(WMX_BEFOREGLYPHCHANGE).empty());
}

TEST_F(MenuTest, DoubleClickInsideTheShownBackgroundImageStartsItsTool) {
  struct Case {
    const char* name;
    bool image;
    bool shown;
    ui::Point point;
    size_t requests;
  };
  // The box runs from (400, 0) to (600, 200) and its edge counts as inside, so (400, 0) starts the
  // tool and (620, 100) does not. The image, the shown layer and the point inside are all needed.
  const Case cases[] = {
      {"Inside", true, true, At(500, 100), 1},
      {"OnTheEdge", true, true, At(400, 0), 1},
      {"Outside", true, true, At(620, 100), 0},
      {"LayerHidden", true, false, At(500, 100), 0},
      {"NoImage", false, true, At(500, 100), 0},
  };
  for (const Case& c : cases) {
    GLYPH* glyph = Use(kSquare);
    // The 8 by 8 pixels only make the image exist; the hit test goes by the box in font units set
    // below.
    if (c.image) glyph->image.Create(8, 8);
    glyph->imageBox.xMin = 400;
    glyph->imageBox.yMin = 0;
    glyph->imageBox.xMax = 600;
    glyph->imageBox.yMax = 200;
    if (c.shown)
      view_->context.flags |= 0x80;
    else
      view_->context.flags &= ~0x80u;
    Fresh();
    tool_->OnLButtonDblClk(ui::mk::kLButton, c.point.x, c.point.y);
    const auto requests = frame_.Of(WMX_REQUEST);
    ASSERT_EQ(requests.size(), c.requests) << c.name;
    if (c.requests != 0) EXPECT_EQ(requests[0].wParam, 2003u) << c.name;
  }
}

// ---- the cursor ----

TEST_F(MenuTest, CursorTellsWhatLiesUnderThePointer) {
  // Stands for the tool's own cursor, which has no place in kCursorIds; -1 cannot clash with an
  // index into that table.
  constexpr int kTool = -1;
  struct Case {
    const char* name;
    int mode;
    // The option for cursor feedback. At 0 the cursor follows the mode alone, so the node under
    // the pointer makes no difference.
    int changeCursor;
    ui::Point point;
    std::vector<uint32_t> keys;
    int cursor;
  };
  // Each case uses one shared scene and changes the mode, the point and the keys. The same spot
  // can give different answers: (100, 200) on a segment shows the segment cursor in Edit mode, the
  // insert cursor in the adding and knife modes, and the segment cursor again when Alt is held
  // while adding.
  const Case cases[] = {
      // The Knife and Erase cursors show even with the feedback off.
      {"KnifeFeedbackOff", edit_mode::kKnife, 0, At(100, 300), {}, EDITTOOL::kKnifeCursor},
      {"EraseFeedbackOff", edit_mode::kErase, 0, At(100, 300), {}, EDITTOOL::kEraseCursor},
      {"EditFeedbackOff", edit_mode::kEdit, 0, At(100, 300), {}, kTool},
      {"AddFeedbackOff", edit_mode::kAddCurve, 0, At(100, 300), {}, EDITTOOL::kAddCursor},
      {"Erase", edit_mode::kErase, 1, At(450, 150), {}, EDITTOOL::kEraseCursor},
      {"Anchor", edit_mode::kEdit, 1, At(450, 500), {}, kTool},
      {"Node", edit_mode::kEdit, 1, At(100, 300), {}, EDITTOOL::kNodeCursor},
      {"SelectedNode", edit_mode::kEdit, 1, At(300, 300), {}, EDITTOOL::kSelectedCursor},
      {"Segment", edit_mode::kEdit, 1, At(100, 200), {}, EDITTOOL::kSegmentCursor},
      {"InsertOnSegment", edit_mode::kAddCorner, 1, At(100, 200), {}, EDITTOOL::kInsertCursor},
      {"InsertNotWithAlt", edit_mode::kAddCorner, 1, At(100, 200), {ui::vk::kMenu},
       EDITTOOL::kSegmentCursor},
      {"AddOnEmptySpace", edit_mode::kAddTangent, 1, At(450, 150), {}, EDITTOOL::kAddCursor},
      {"KnifeOnSegment", edit_mode::kKnife, 1, At(100, 200), {}, EDITTOOL::kInsertCursor},
      {"KnifeOnNode", edit_mode::kKnife, 1, At(100, 300), {}, EDITTOOL::kKnifeNodeCursor},
      {"KnifeOnEmptySpace", edit_mode::kKnife, 1, At(450, 150), {}, EDITTOOL::kKnifeCursor},
      {"MagicWandShift", edit_mode::kMagicWand, 1, At(450, 150), {ui::vk::kShift},
       EDITTOOL::kContourShiftCursor},
      {"Rotate", edit_mode::kRotate, 1, At(450, 150), {}, EDITTOOL::kTransformCursor},
      {"ScaleShift", edit_mode::kScale, 1, At(450, 150), {ui::vk::kShift},
       EDITTOOL::kTransformShiftCursor},
      {"SlantCtrl", edit_mode::kSlant, 1, At(450, 150), {ui::vk::kControl},
       EDITTOOL::kContourCursor},
      {"Component", edit_mode::kEdit, 1, At(500, 200), {}, EDITTOOL::kComponentCursor},
      {"HHint", edit_mode::kEdit, 1, At(450, 300), {}, EDITTOOL::kHLineCursor},
      {"VGuide", edit_mode::kEdit, 1, At(650, 150), {}, EDITTOOL::kVLineCursor},
      {"OriginLine", edit_mode::kEdit, 1, At(0, 200), {}, EDITTOOL::kVLineCursor},
      // Right of the component, whose bottom lies on the baseline.
      {"Baseline", edit_mode::kEdit, 1, At(550, 0), {}, EDITTOOL::kHLineCursor},
      {"CtrlOnEmptySpace", edit_mode::kEdit, 1, At(450, 150), {ui::vk::kControl},
       EDITTOOL::kContourCursor},
      {"EmptySpace", edit_mode::kEdit, 1, At(450, 150), {}, kTool},
  };
  for (const Case& c : cases) {
    // Node 2 at (300, 300) is selected and node 1 is not, so one scene serves both node cursors.
    Use("M 100,100; L 100,300; L* 300,300; L 300,100");
    AddAnchor("top", 450, 500);
    AddComponent(0, 0, 0);
    // Its edges lie at y 100 and 300, and the HHint case points at the upper one.
    AddHHint(100, 200);
    AddGlyphGuide(2, 650);
    g_EditMode = c.mode;
    g_Options->EditChangeCursor = c.changeCursor;
    for (uint32_t key : c.keys) ui::testing::KeyDown(key);
    ui::testing::RunUntilIdle();
    const ui::Point screen = view_->ClientToScreen(c.point);
    ui::SetCursorPos(screen.x, screen.y);
    // Cleared, so the cursor found below was set by this call and not left by the case before.
    ui::SetCursor(nullptr);
    tool_->OnSetCursor();
    // kTool has to be sorted out before the lookup, because -1 as an index would read before the
    // table.
    const ui::Cursor* expected = c.cursor == kTool
                                     ? ui::LoadCursor(EDITTOOL::kToolCursor)
                                     : ui::LoadCursor(EDITTOOL::kCursorIds[c.cursor]);
    EXPECT_EQ(ui::GetCursor(), expected) << c.name;
    // The keys go up again before the next case, which would otherwise see its modifiers mixed
    // with these.
    for (uint32_t key : c.keys) ui::testing::KeyUp(key);
    ui::testing::RunUntilIdle();
  }
}

TEST_F(MenuTest, CursorOutsideTheViewIsLeftAlone) {
  Use(kSquare);
  const ui::Cursor* before = ui::LoadStandardCursor(ui::cursor_id::kArrow);
  ui::SetCursor(before);
  // 20 pixels left of the client area, where another window may own the cursor.
  const ui::Point screen = view_->ClientToScreen(ui::Point{-20, 150});
  ui::SetCursorPos(screen.x, screen.y);
  tool_->OnSetCursor();
  // Setting the arrow first gives the check something to find: a tool that set its own cursor or
  // cleared it would fail here.
  EXPECT_EQ(ui::GetCursor(), before);
}

}  // namespace edit_tool_menu_test
