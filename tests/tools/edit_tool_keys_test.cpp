// The edit tool's keys: arrow nudges of the selection, of the current point,
// segment or contour, their undo points per key series, Tab around a node,
// the page keys through the nodes or to the component tool.
#include <string>
#include <vector>

#include "tools/edit_tool_support.h"

namespace edit_tool_keys_test {

// Pushed by the page keys in a glyph of components only: notes the
// component it was asked for.
int g_componentAsked = -2;
// Each RecordingTool gets this log's address, so it has to outlive the tools; SetUp empties it for
// the next test.
std::vector<std::string> g_componentLog;
// Notes the asked component before it builds the tool, so a test can read the request even after
// the view has switched tools. `previous` is passed on unchanged, which lets a test check that the
// edit tool lies under the new one.
TOOL* MakeComponentTool(CEditWnd* view, TOOL* previous, const TOOL_ARGS& args) {
  g_componentAsked = args.elementIndex;
  return new editview::RecordingTool(view, previous, "component", &g_componentLog);
}

// The glyph's three selection fields as one comparable value. The tables below write the kinds as
// numbers: 0 none, 1 node, 4 hint, 17 point, 18 segment. For a point, part 0 is the node's own
// point, 1 the first control point and 2 the second.
struct Element {
  int kind;
  int32_t index;
  int part;
  bool operator==(const Element&) const = default;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in Element's namespace; a
// failed comparison then prints as (17, 2, 1).
std::ostream& operator<<(std::ostream& out, const Element& e) {
  return out << "(" << e.kind << ", " << e.index << ", " << e.part << ")";
}

class EditToolKeysTest : public edittooltest::EditToolTest {
 protected:
  void SetUp() override {
    EditToolTest::SetUp();
    // No case expects -2, so finding it afterwards means that the maker was not called.
    g_componentAsked = -2;
    g_componentLog.clear();
    RegisterToolMaker(tool_class::kComponent, MakeComponentTool);
  }
  void TearDown() override {
    RegisterToolMaker(tool_class::kComponent, nullptr);
    EditToolTest::TearDown();
  }

  // A key held down as the keyboard reports it to whoever asks; the key
  // itself goes to the frame, not to the view, so that only the strokes a
  // test hands the tool reach it.
  void Hold(uint32_t key) {
    frame_.SetFocus();
    ui::testing::KeyDown(key);
    // Runs the queued messages now, so the key is down before the test hands its own stroke to the
    // tool.
    ui::testing::RunUntilIdle();
  }
  void LetGo(uint32_t key) {
    frame_.SetFocus();
    ui::testing::KeyUp(key);
    ui::testing::RunUntilIdle();
  }
  // A stroke and a release as the view hands them to its tool.
  void Stroke(uint32_t key, uint32_t repeat = 1) { tool_->OnKeyDown(key, repeat, 0); }
  void Release(uint32_t key) { tool_->OnKeyUp(key, 1, 0); }

  // The glyph's current element, set as the view sets it and read back.
  void SetCurrent(int kind, int32_t index, int part) {
    // Setting the element through the view may send messages of its own. Both recorders are
    // emptied afterwards, so the counts a test checks come from its strokes alone.
    view_->SetCurrentElement(kind, index, part);
    main_.Clear();
    frame_.Clear();
  }
  Element Current() const {
    const GLYPH& g = *view_->glyph;
    // Reads the glyph's fields and not the tool's, so the tests see what the rest of the editor
    // would see.
    return {g.selectedKind, g.selectedElement, g.selectedPart};
  }
  // `k` picks the point within the node and defaults to the node's own point, the one that the
  // arrow tests compare.
  SPOINT Point(int32_t node, int k = 0) const {
    return view_->glyph->GetNode(node)->Point(k, 0, view_->glyph->Masters());
  }
};

// ---------------------------------------------------------------------------
// Arrows

TEST_F(EditToolKeysTest, ArrowsMoveTheSelectionByStepRepeatAndTheArrowsHeld) {
  struct Case {
    const char* name;
    uint32_t key;
    uint32_t repeat;
    // Keys that are down during the stroke. They go through Hold and not Stroke, so the tool can
    // only learn of them by asking for the key state.
    std::vector<uint32_t> held;
    // The expected shift of nodes 0 and 1 in font units, with up as positive y.
    int dx, dy;
  };
  // One step is 1 unit, or 10 with Shift, and the repeat count applies only to the axis of the
  // stroked key. Right repeated twice with Shift and up held gives dx = 2 * 10 = 20 but dy = 1 *
  // 10 = 10.
  const Case cases[] = {
      {"up one", ui::vk::kUp, 1, {}, 0, 1},
      {"down twice", ui::vk::kDown, 2, {}, 0, -2},
      {"left", ui::vk::kLeft, 1, {}, -1, 0},
      {"right with Shift is ten", ui::vk::kRight, 1, {ui::vk::kShift}, 10, 0},
      {"Shift up repeated three times is thirty", ui::vk::kUp, 3, {ui::vk::kShift}, 0, 30},
      {"a repeat of 0 counts once", ui::vk::kDown, 0, {}, 0, -1},
      {"up while right is held", ui::vk::kUp, 1, {ui::vk::kRight}, 1, 1},
      {"left while down is held", ui::vk::kLeft, 1, {ui::vk::kDown}, -1, -1},
      {"only the repeating key multiplies",
       ui::vk::kRight,
       2,
       {ui::vk::kShift, ui::vk::kUp},
       20,
       10},
      {"down wins over up when both are held",
       ui::vk::kRight,
       1,
       {ui::vk::kUp, ui::vk::kDown},
       1,
       -1},
      {"Ctrl moves a selection the same", ui::vk::kUp, 1, {ui::vk::kControl}, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A star marks a selected node, so nodes 0 and 1 are selected and nodes 2 and 3 are not.
    UseGlyph("M* 100,0; L* 100,400; L 500,400; L 500,0");
    for (uint32_t key : c.held)
      Hold(key);
    Stroke(c.key, c.repeat);
    EXPECT_EQ(Point(0), SPOINT(int16_t(100 + c.dx), int16_t(c.dy)));
    EXPECT_EQ(Point(1), SPOINT(int16_t(100 + c.dx), int16_t(400 + c.dy)));
    // An unselected node must stay where it is, although its neighbour moves.
    EXPECT_EQ(Point(2), SPOINT(500, 400));
    EXPECT_EQ(Selected(), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(UndoKinds(), std::vector<ui::LPARAM>{edit_change::kNudge});
    // Stops the test here when the message is missing, because the next line reads element 0 of
    // the list.
    ASSERT_EQ(Count(main_, WMX_GLYPHCHANGED), 1u);
    EXPECT_EQ(main_.Of(WMX_GLYPHCHANGED)[0].wParam, ui::WPARAM(view_->glyphIndex));
    EXPECT_EQ(tool_->keySeries(), 1);
    // Lets go of the held keys; a Shift left down would multiply the steps of the next case by
    // ten.
    ui::testing::ResetInput();
  }
}

// The undo point belongs to the series and not to the stroke or the direction. keySeries() is 1
// while a series runs, and a key release sets it back to 0.
TEST_F(EditToolKeysTest, AKeySeriesIsOneUndoStepAndAReleaseStartsTheNext) {
  UseGlyph("M* 100,0; L 100,400; L 500,400; L 500,0");
  Stroke(ui::vk::kUp);
  Stroke(ui::vk::kUp);
  Stroke(ui::vk::kRight, 3);
  // Two strokes up take y from 0 to 2, and one stroke right with a repeat of 3 takes x from 100 to
  // 103.
  EXPECT_EQ(Point(0), SPOINT(103, 2));
  EXPECT_EQ(UndoKinds(), std::vector<ui::LPARAM>{edit_change::kNudge});
  EXPECT_EQ(main_.Of(WMX_BEFOREGLYPHCHANGE)[0].wParam, ui::WPARAM(view_->glyphIndex));
  // Undo is grouped, but the notice of change is not: each of the three strokes sends its own, so
  // that listeners follow the glyph step by step.
  EXPECT_EQ(Count(main_, WMX_GLYPHCHANGED), 3u);

  Release(ui::vk::kUp);
  EXPECT_EQ(tool_->keySeries(), 0);
  Stroke(ui::vk::kUp);
  EXPECT_EQ(UndoKinds(), (std::vector<ui::LPARAM>{edit_change::kNudge, edit_change::kNudge}));
  // The release of a modifier ends a series as well.
  Release(ui::vk::kShift);
  Stroke(ui::vk::kDown);
  EXPECT_EQ(UndoKinds().size(), 3u);
  // The stroke after the first release raised y to 3, and this last one down brought it back to 2.
  EXPECT_EQ(Point(0), SPOINT(103, 2));
}

// Tab or a page key starts a series without moving anything; the first
// arrow of that series still makes the undo point.
TEST_F(EditToolKeysTest, AnArrowAfterTabOrAPageKeyInTheSameSeriesMakesItsUndoPoint) {
  for (uint32_t first : {ui::vk::kTab, ui::vk::kNext, ui::vk::kPrior}) {
    SCOPED_TRACE(first);
    UseGlyph("M 100,0; L 100,400; L 500,400; L 500,0");
    // A current point gives Tab and the page keys a place to start from, and gives the arrow
    // something to move while nothing is selected.
    SetCurrent(element_kind::kPoint, 1, point_kind::kOwn);
    Stroke(first);
    EXPECT_EQ(tool_->keySeries(), 1);
    // A running series alone must not count as a series with an undo point; otherwise the arrow
    // that follows would change the outline with no way back.
    EXPECT_TRUE(UndoKinds().empty());
    Stroke(ui::vk::kUp);
    Stroke(ui::vk::kUp);
    // The first arrow makes the undo point and the second one shares it, while both report their
    // change.
    EXPECT_EQ(UndoKinds(), std::vector<ui::LPARAM>{edit_change::kNudge});
    EXPECT_EQ(Count(main_, WMX_GLYPHCHANGED), 2u);
  }
}

// A control point goes along with the node it is attached to. Moving node 2 right takes its second
// control point from (400, 100) to (401, 100). Moving node 1 down takes node 2's first control
// point from (300, 0) to (300, -1), since that curve leaves node 1.
TEST_F(EditToolKeysTest, WithNothingSelectedTheCurrentPointMovesAsADragWouldMoveIt) {
  // Node 2 is a curve from (200, 0) to (400, 200) with the control points
  // (300, 0) and (400, 100).
  const std::string glyph = "M 0,0; L 200,0; C 400,200 300,0 400,100; L 400,400";
  const std::string before = "move 0,0 | line 200,0 | curve 400,200 (300,0 400,100) | line 400,400";
  struct Case {
    const char* name;
    Element current;
    uint32_t key;
    std::string after;
  };
  const Case cases[] = {
      {"the first control point alone",
       {17, 2, 1},
       ui::vk::kUp,
       "move 0,0 | line 200,0 | curve 400,200 (300,1 400,100) | line 400,400"},
      {"the second control point alone",
       {17, 2, 2},
       ui::vk::kLeft,
       "move 0,0 | line 200,0 | curve 400,200 (300,0 399,100) | line 400,400"},
      {"a node's own point with its control point",
       {17, 2, 0},
       ui::vk::kRight,
       "move 0,0 | line 200,0 | curve 401,200 (300,0 401,100) | line 400,400"},
      {"a node element moves its point",
       {1, 1, 0},
       ui::vk::kDown,
       "move 0,0 | line 200,-1 | curve 400,200 (300,-1 400,100) | line 400,400"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseGlyph(glyph);
    // Checks the starting outline first, so a wrong fixture is not mistaken for a wrong nudge.
    ASSERT_EQ(Outline(), before);
    SetCurrent(c.current.kind, c.current.index, c.current.part);
    Stroke(c.key);
    EXPECT_EQ(Outline(), c.after);
    // The move must leave no selection behind, or the next arrow would take the selection's path
    // and not the current point's.
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(Current(), c.current);
    EXPECT_FALSE(view_->glyph->dragState) << "the drag state outlives the nudge";
    EXPECT_EQ(UndoKinds(), std::vector<ui::LPARAM>{edit_change::kNudge});
    ASSERT_EQ(Count(main_, WMX_UPDATEPROPERTIES), 1u);
    // The kind sent is 17, a point, even in the last case, where the current element is a node;
    // the index is the element's own.
    EXPECT_EQ(main_.Of(WMX_UPDATEPROPERTIES)[0].wParam, 17u);
    EXPECT_EQ(main_.Of(WMX_UPDATEPROPERTIES)[0].lParam, c.current.index);
    EXPECT_EQ(Count(main_, WMX_GLYPHCHANGED), 1u);
  }
}

TEST_F(EditToolKeysTest, WithCtrlTheCurrentElementsWholeContourMoves) {
  UseGlyph("M 0,0; L 200,0; C 400,200 300,0 400,100; M 600,0; L 700,0; L 700,100");
  // The current element is only a control point, yet Ctrl widens the move to the contour that
  // holds it.
  SetCurrent(element_kind::kPoint, 2, point_kind::kFirstControl);
  Hold(ui::vk::kControl);
  Stroke(ui::vk::kUp, 2);
  // A repeat of 2 lifts nodes 0 to 2 and both control points by 2 units. The second contour,
  // starting at (600, 0), stays.
  EXPECT_EQ(Outline(),
            "move 0,2 | line 200,2 | curve 400,202 (300,2 400,102) | move 600,0 | line 700,0 | "
            "line 700,100");
  EXPECT_TRUE(Selected().empty());
  EXPECT_EQ(Current(), (Element{17, 2, 1}));
  EXPECT_EQ(UndoKinds(), std::vector<ui::LPARAM>{edit_change::kNudge});
}

// A segment carries the index of the node it ends at, so segment 2 runs from node 1 to node 2. A
// move node's index means the closing segment: segment 0 joins nodes 3 and 0, and segment 4 joins
// nodes 5 and 4, which keeps the search for the other end inside the contour.
TEST_F(EditToolKeysTest, ACurrentSegmentMovesWithBothItsEndNodes) {
  struct Case {
    const char* name;
    int32_t segment;
    std::string after;
  };
  const Case cases[] = {
      {"a line between two nodes", 2,
       "move 100,0 | line 100,401 | line 500,401 | line 500,0 | move 600,0 | line 700,0"},
      {"the closing segment of a move node", 0,
       "move 100,1 | line 100,400 | line 500,400 | line 500,1 | move 600,0 | line 700,0"},
      {"the closing segment of a later contour", 4,
       "move 100,0 | line 100,400 | line 500,400 | line 500,0 | move 600,1 | line 700,1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseGlyph("M 100,0; L 100,400; L 500,400; L 500,0; M 600,0; L 700,0");
    SetCurrent(element_kind::kSegment, c.segment, 0);
    Stroke(ui::vk::kUp);
    EXPECT_EQ(Outline(), c.after);
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(Current(), (Element{18, c.segment, 0}));
    EXPECT_EQ(UndoKinds(), std::vector<ui::LPARAM>{edit_change::kNudge});
  }
}

TEST_F(EditToolKeysTest, ArrowsWithNothingToMoveOrALockedOutlineChangeNothing) {
  struct Case {
    const char* name;
    std::string glyph;
    uint16_t locks;
    Element current;
  };
  const Case cases[] = {
      {"nothing selected, no current element", "M 100,0; L 100,400; L 500,400", 0, {0, -1, 0}},
      {"the current element is a hint", "M 100,0; L 100,400; L 500,400", 0, {4, 0, 0}},
      {"a current index past the last node", "M 100,0; L 100,400; L 500,400", 0, {17, 9, 0}},
      {"the outline locked, a selection",
       "M* 100,0; L* 100,400; L 500,400",
       lock_bit::kOutline,
       {0, -1, 0}},
      {"the outline locked, a current point",
       "M 100,0; L 100,400; L 500,400",
       lock_bit::kOutline,
       {17, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseGlyph(c.glyph);
    view_->lockFlags = c.locks;
    // Written straight into the glyph and not through SetCurrent, so that an index such as 9 in a
    // glyph of three nodes reaches the tool as it stands.
    view_->glyph->selectedKind = int16_t(c.current.kind);
    view_->glyph->selectedElement = c.current.index;
    view_->glyph->selectedPart = int16_t(c.current.part);
    const std::string before = Outline();
    // Each arrow is tried plain and with Ctrl, because the contour move looks up the current
    // element too and has to cope with the same bad index or lock.
    for (uint32_t key : {ui::vk::kUp, ui::vk::kDown, ui::vk::kLeft, ui::vk::kRight}) {
      Stroke(key);
      Hold(ui::vk::kControl);
      Stroke(key);
      ui::testing::ResetInput();
    }
    EXPECT_EQ(Outline(), before);
    // Not even an undo point may be sent, since undoing it would appear to do nothing.
    EXPECT_TRUE(main_.Private().empty());
    // The strokes still make a series.
    EXPECT_EQ(tool_->keySeries(), 1);
    // The view is shared by the cases, so a lock left on would carry over into the next one.
    view_->lockFlags = 0;
  }
}

// A repeat count far beyond a keyboard's never wraps a position over to the
// other side of the glyph.
TEST_F(EditToolKeysTest, AHugeRepeatMovesAsFarAsToolPositionsGo) {
  UseGlyph("M* 100,0; L 100,400; L 500,400");
  Hold(ui::vk::kShift);
  // 60000 steps of 10 are 600000 units. Cut to 16 bits that would come out as 10176, so the
  // position has to be limited before it is narrowed.
  Stroke(ui::vk::kUp, 60000);
  EXPECT_EQ(Point(0), SPOINT(100, TOOL::kClampLimit));

  UseGlyph("M 100,0; L 100,400; L 500,400");
  SetCurrent(element_kind::kPoint, 0, point_kind::kOwn);
  // The current point takes another path than the selection and needs the same limit: -60000 cut
  // to 16 bits would turn into +5536, above the start and not below it.
  Stroke(ui::vk::kDown, 60000);
  EXPECT_EQ(Point(0), SPOINT(100, -TOOL::kClampLimit));
}

// ---------------------------------------------------------------------------
// Tab

TEST_F(EditToolKeysTest, TabWalksAroundTheCurrentNode) {
  // Nodes 1 and 2 are curves; node 3 is a line and the contour's last node.
  const std::string glyph = "M 0,0; C 200,200 0,100 100,200; C 400,0 300,200 400,100; L 200,-100";
  struct Case {
    const char* name;
    Element from;
    Element to;
  };
  // From a node's own point Tab goes to its second control point, then to the next curve's first
  // control point, then back. A stop that does not exist is skipped: line node 3 has neither, so
  // Tab leaves it on its own point.
  const Case cases[] = {
      {"a node element becomes its own point", {1, 1, 0}, {17, 1, 0}},
      {"a segment becomes its node's own point", {18, 2, 0}, {17, 2, 0}},
      {"a curve node's point to its second control point", {17, 1, 0}, {17, 1, 2}},
      {"the second control point to the next curve's first", {17, 1, 2}, {17, 2, 1}},
      {"the next curve's first control point back to the node", {17, 2, 1}, {17, 1, 0}},
      {"the second control point with a line after it", {17, 2, 2}, {17, 2, 0}},
      {"a move node to the next curve's first control point", {17, 0, 0}, {17, 1, 1}},
      {"a line node whose next segment is a line", {17, 3, 0}, {17, 3, 0}},
      {"a first control point on a line node", {17, 3, 1}, {17, 3, 0}},
      {"a segment point kind stays", {17, 3, 3}, {17, 3, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseGlyph(glyph);
    SetCurrent(c.from.kind, c.from.index, c.from.part);
    Stroke(ui::vk::kTab);
    EXPECT_EQ(Current(), c.to);
    EXPECT_EQ(tool_->keySeries(), 1);
    // Tab moves only the current element, so it opens a series without an undo point or a notice
    // of change.
    EXPECT_TRUE(UndoKinds().empty());
    EXPECT_EQ(Count(main_, WMX_GLYPHCHANGED), 0u);
  }
}

TEST_F(EditToolKeysTest, RepeatedTabsCycleOwnPointSecondControlAndNextFirstControl) {
  UseGlyph("M 0,0; C 200,200 0,100 100,200; C 400,0 300,200 400,100; L 200,-100");
  SetCurrent(element_kind::kPoint, 1, point_kind::kOwn);
  std::vector<Element> seen;
  for (int i = 0; i < 4; ++i) {
    Stroke(ui::vk::kTab);
    seen.push_back(Current());
  }
  // The fourth Tab lands where the first one did, so the cycle has three stops. The middle one has
  // element index 2, the curve that owns the control point, and still leads back to node 1.
  EXPECT_EQ(seen, (std::vector<Element>{{17, 1, 2}, {17, 2, 1}, {17, 1, 0}, {17, 1, 2}}));
  // The view shows the first control point on the node the curve leaves.
  Stroke(ui::vk::kTab);
  // The fifth Tab makes the current element (17, 2, 1), yet currentNode is 1: the two fields count
  // a first control point from different ends of its curve.
  EXPECT_EQ(view_->glyph->currentNode, 1);
  EXPECT_EQ(view_->glyph->currentPoint, point_kind::kFirstControl);
}

TEST_F(EditToolKeysTest, TabWithoutANodeElementHandsTheFocusToTheGlyphStrip) {
  for (int kind : {element_kind::kNone, element_kind::kHHint}) {
    SCOPED_TRACE(kind);
    UseGlyph("M 100,0; L 100,400; L 500,400");
    // Gives the hint case a real element 0, so that Tab is turned away by the element's kind and
    // not by a missing hint.
    AddHHint(100, 50);
    view_->glyph->selectedKind = int16_t(kind);
    view_->glyph->selectedElement = kind == element_kind::kNone ? -1 : 0;
    Stroke(ui::vk::kTab);
    // The command must not reach the frame while the tool is still inside its key handler; it
    // arrives only once the queue runs.
    EXPECT_TRUE(frame_.Of(ui::msg::kCommand).empty()) << "posted, not sent";
    ui::testing::RunUntilIdle();
    const auto commands = frame_.Of(ui::msg::kCommand);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].wParam, ui::MakeWParam(33527, 0));
    EXPECT_EQ(view_->glyph->selectedKind, kind);
    EXPECT_TRUE(main_.Private().empty());
  }
}

// ---------------------------------------------------------------------------
// Page keys

TEST_F(EditToolKeysTest, PageKeysStepThroughTheGlyphsNodesAcrossContours) {
  struct Case {
    const char* name;
    Element from;
    uint32_t key;
    Element to;
  };
  // Inside this test kDown and kUp mean the page keys, not the arrows of the same names in ui::vk.
  constexpr uint32_t kDown = ui::vk::kNext;
  constexpr uint32_t kUp = ui::vk::kPrior;
  // The glyph has nodes 0 to 5, and the step wraps at both ends: down from 5 gives 0 and up from 0
  // gives 5. A segment stays a segment, while a node or control point becomes a node's own point.
  // With no usable starting index either key goes to node 0.
  const Case cases[] = {
      {"down with no current element", {0, -1, 0}, kDown, {17, 0, 0}},
      {"up with no current element", {0, -1, 0}, kUp, {17, 0, 0}},
      {"up with a hint current", {4, 0, 0}, kUp, {17, 0, 0}},
      {"down from the last node to node 0", {17, 5, 0}, kDown, {17, 0, 0}},
      {"up from node 0 to the last node", {17, 0, 0}, kUp, {17, 5, 0}},
      {"a node element becomes a point, into the next contour", {1, 2, 0}, kDown, {17, 3, 0}},
      {"up into the previous contour", {17, 3, 0}, kUp, {17, 2, 0}},
      {"a control point becomes the next node's own point", {17, 2, 2}, kDown, {17, 3, 0}},
      {"a segment stays a segment", {18, 5, 0}, kDown, {18, 0, 0}},
      {"a segment up from node 0", {18, 0, 0}, kUp, {18, 5, 0}},
      {"an index past the last node", {17, 40, 0}, kUp, {17, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseGlyph("M 0,0; L 100,0; C 100,100 100,30 100,70; M 200,0; L 300,0; L 300,100");
    AddHHint(100, 50);
    view_->glyph->selectedKind = int16_t(c.from.kind);
    view_->glyph->selectedElement = c.from.index;
    view_->glyph->selectedPart = int16_t(c.from.part);
    Stroke(c.key);
    EXPECT_EQ(Current(), c.to);
    EXPECT_EQ(tool_->keySeries(), 1);
    EXPECT_TRUE(UndoKinds().empty());
  }
}

TEST_F(EditToolKeysTest, PageKeysInAGlyphOfComponentsOpenTheComponentTool) {
  struct Case {
    const char* name;
    uint32_t key;
    int asked;
  };
  const Case cases[] = {{"down: the first component", ui::vk::kNext, 0},
                        {"up: the last component", ui::vk::kPrior, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // With no nodes the page keys turn to the components.
    UseGlyph("");
    for (int k = 0; k < 3; ++k)
      AddComponent(0, 100 * k, 0);
    // Set back for each case, so that the second one cannot pass on the first one's answer.
    g_componentAsked = -2;
    Stroke(c.key);
    EXPECT_EQ(g_componentAsked, c.asked);
    TOOL* pushed = view_->currentTool();
    ASSERT_NE(pushed, tool_);
    EXPECT_EQ(pushed->previous, tool_);
    // Handing over to another tool starts no series in this one, so the edit tool has none half
    // open when it becomes current again.
    EXPECT_EQ(tool_->keySeries(), 0);
    EXPECT_TRUE(UndoKinds().empty());
  }
}

TEST_F(EditToolKeysTest, PageKeysDoNothingWithoutNodesOrUnlockedComponents) {
  struct Case {
    const char* name;
    int components;
    uint16_t locks;
  };
  const Case cases[] = {{"an empty glyph", 0, 0}, {"components locked", 2, lock_bit::kComponents}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseGlyph("");
    for (int k = 0; k < c.components; ++k)
      AddComponent(0, 100 * k, 0);
    view_->lockFlags = c.locks;
    for (uint32_t key : {ui::vk::kNext, ui::vk::kPrior})
      Stroke(key);
    // Still the value from SetUp, so the tool gave up before it asked for a component tool.
    EXPECT_EQ(g_componentAsked, -2);
    EXPECT_EQ(view_->currentTool(), tool_);
    EXPECT_EQ(Current(), (Element{0, -1, 0}));
    EXPECT_TRUE(main_.Private().empty());
    view_->lockFlags = 0;
  }
}

// A component tool that cannot be made leaves the edit tool in charge.
TEST_F(EditToolKeysTest, APageKeyWithoutAComponentToolKeepsTheEditTool) {
  // Withdraws the maker that SetUp registered, so the page key finds a component to open but no
  // tool to open it with.
  RegisterToolMaker(tool_class::kComponent, nullptr);
  UseGlyph("");
  AddComponent(0, 0, 0);
  Stroke(ui::vk::kNext);
  EXPECT_EQ(view_->currentTool(), tool_);
}

// ---------------------------------------------------------------------------
// Modifiers, releases, and keys the tool must not take

TEST_F(EditToolKeysTest, ModifierKeysOnlyRefreshTheCursor) {
  UseGlyph("M* 100,0; L 100,400; L 500,400");
  // The cursor is set only while the pointer is over the view: here over
  // empty space, where the Edit mode shows the tool's own cursor.
  const ui::Point empty = view_->ClientToScreen(ui::Point{390, 20});
  ui::SetCursorPos(empty.x, empty.y);
  // Set by hand as if an arrow had just been pressed: pressing a modifier in the middle of a
  // series must not end it, though releasing one does.
  tool_->keySeries() = 1;
  for (uint32_t key : {ui::vk::kShift, ui::vk::kControl, ui::vk::kMenu}) {
    // Cleared before each key, so the cursor found afterwards was set by that stroke.
    ui::SetCursor(nullptr);
    Stroke(key);
    EXPECT_EQ(ui::GetCursor(), tool_->cursor) << key;
  }
  EXPECT_EQ(tool_->keySeries(), 1);
  EXPECT_EQ(Point(0), SPOINT(100, 0));
  EXPECT_TRUE(main_.Private().empty());

  ui::SetCursor(nullptr);
  Release(ui::vk::kShift);
  EXPECT_EQ(ui::GetCursor(), tool_->cursor);
  EXPECT_EQ(tool_->keySeries(), 0);
}

TEST_F(EditToolKeysTest, KeysWhileBusyOrWithoutAGlyphAreIgnored) {
  UseGlyph("M* 100,0; L 100,400; L 500,400");
  SetCurrent(element_kind::kPoint, 1, point_kind::kOwn);
  // `busy` marks a mouse action in progress. A key that moved points or changed the current
  // element then would alter the outline under the drag.
  tool_->busy = 1;
  for (uint32_t key : {ui::vk::kUp, ui::vk::kTab, ui::vk::kNext, ui::vk::kPrior})
    Stroke(key);
  tool_->busy = 0;
  EXPECT_EQ(Point(0), SPOINT(100, 0));
  EXPECT_EQ(Current(), (Element{17, 1, 0}));
  EXPECT_EQ(tool_->keySeries(), 0);
  EXPECT_TRUE(main_.Private().empty());

  // Index -1 leaves the view without a glyph, so the handlers must check for one before they read
  // any element.
  Attach(-1);
  for (uint32_t key : {ui::vk::kUp, ui::vk::kTab, ui::vk::kNext, ui::vk::kShift})
    Stroke(key);
  // Called directly as well, because it can be reached without passing the check in OnKeyDown.
  tool_->NudgeSelection(1, 1, 0);
  EXPECT_EQ(tool_->keySeries(), 0);
  EXPECT_TRUE(main_.Private().empty());
  // Tab posts its command, so the queue has to run before an empty list proves anything.
  ui::testing::RunUntilIdle();
  EXPECT_TRUE(frame_.Of(ui::msg::kCommand).empty());
}

TEST_F(EditToolKeysTest, OtherKeysDoNothing) {
  UseGlyph("M* 100,0; L 100,400; L 500,400");
  for (uint32_t key : {ui::vk::kHome, ui::vk::kEnd, ui::vk::kSpace, uint32_t('A')})
    Stroke(key);
  // An unknown key must not open a series, or it would change how later strokes are grouped for
  // undo.
  EXPECT_EQ(tool_->keySeries(), 0);
  EXPECT_EQ(Point(0), SPOINT(100, 0));
  EXPECT_TRUE(main_.Private().empty());
}

}  // namespace edit_tool_keys_test
