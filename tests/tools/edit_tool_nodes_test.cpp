// The edit tool's presses that change the outline's structure: new nodes in
// the node-adding modes, insertions on segments, the Knife mode, the
// modifier presses on nodes and segments, the Erase mode's brush after its
// press, and the selection of the contours inside a contour.
#include <memory>
#include <string>
#include <vector>

#include "model/audit_findings.h"
#include "model/node_drag.h"
#include "platform/sound.h"
#include "tools/edit_tool_support.h"

namespace edit_tool_nodes_test {

// The square of the fixture glyphs: nodes at client (100, 250), (100, 50),
// (300, 50), (300, 250); the segment of node 2 runs along the top.
constexpr const char* kSquare = "M 100,0; L 100,400; L 500,400; L 500,0";

class EditToolNodesTest : public edittooltest::EditToolTest {
 protected:
  void TearDown() override {
    ui::testing::ClearEventSoundRequests();
    EditToolTest::TearDown();
  }

  GLYPH* glyph() const { return view_->glyph; }

  // The press as the tool's dispatch hands it to the node presses: the
  // node hit test (a later node wins with Alt), then by mode the Knife
  // press, the insertion on a segment or the node press.
  void PressAt(ui::Point p, uint32_t flags = 0) {
    flags |= ui::mk::kLButton;
    const bool alt = EDITTOOL::AltHeld();
    int32_t part = 0;
    double t = 1.0;
    const int hitFlags = CONTOUR::kHitNodes | CONTOUR::kHitSegments | (alt ? CONTOUR::kHitLastNode : 0);
    const int32_t h = glyph()->HitSegment(view_->context, EDITTOOL::HitDistance(),
                                          SPOINT::Wrap(p.x, p.y), hitFlags, &part, &t, -1);
    const bool adding = g_EditMode >= edit_mode::kAddCorner && g_EditMode <= edit_mode::kAddTangent;
    if (g_EditMode == edit_mode::kKnife)
      tool_->KnifePress(flags, p.x, p.y, h, part, t);
    else if (adding && !alt && h >= 0 && t > 0.1 && t < 0.9)
      tool_->InsertNodeOnSegment(h, part, t);
    else if (h >= 0 || adding)
      tool_->NodePress(flags, p.x, p.y, h, part, t);
  }

  void HoldAlt() {
    ui::testing::KeyDown(ui::vk::kMenu);
    ui::testing::RunUntilIdle();
  }

  SPOINT Point(int32_t node, int k = 0, int m = 0) const {
    return glyph()->GetNode(node)->Point(k, m, glyph()->Masters());
  }
  uint16_t Connection(int32_t node) const { return glyph()->GetNode(node)->header & 0xF000; }

  void AddFinding() {
    glyph()->auditFindings = std::make_unique<OWNEDARRAY>();
    glyph()->auditFindings->Append(new FA_BASE);
  }
  int32_t Findings() const { return glyph()->auditFindings ? glyph()->auditFindings->Count() : 0; }

  std::vector<std::string> Beeps() const { return ui::testing::EventSoundRequests(); }
  // The last property request to the frame: (page, element).
  std::pair<ui::WPARAM, ui::LPARAM> LastProps() const {
    const auto props = frame_.Of(WMX_UPDATEPROPERTIES);
    if (props.empty()) return {~ui::WPARAM(0), 0};
    return {props.back().wParam, props.back().lParam};
  }
  ui::LPARAM ViewParam() const { return reinterpret_cast<ui::LPARAM>(view_); }
};

// ---------------------------------------------------------------------------
// A new node at an empty place

// After a line from (-100, 0) to (0, 0), the current node (0, 0) is
// continued by a press at (100, 100): its kind follows the mode and Alt; a
// new curve's first handle goes on in the direction the contour arrived in.
TEST_F(EditToolNodesTest, AnEndNodeIsContinuedByTheKindOfTheModeAndAlt) {
  struct Case {
    const char* name;
    int mode;
    bool alt;
    const char* added;
    bool previousSmooth;
  };
  const Case cases[] = {
      {"Add Curve", edit_mode::kAddCurve, false, "curve 100,100 (47,0 85,47)", true},
      {"Add Curve with Alt", edit_mode::kAddCurve, true, "line 100,100", false},
      {"Add Corner", edit_mode::kAddCorner, false, "line 100,100", false},
      {"Add Corner with Alt", edit_mode::kAddCorner, true, "curve 100,100 (47,0 85,47)", true},
      {"Add Tangent", edit_mode::kAddTangent, false, "line 100,100", true},
      {"Add Tangent with Alt", edit_mode::kAddTangent, true, "curve 100,100 (47,0 85,47)", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseGlyph("M -100,0; L* 0,0");
    glyph()->SetCurrentNode(view_->context, 1, point_kind::kOwn, 1);
    g_EditMode = c.mode;
    if (c.alt) HoldAlt();
    PressAt(At(100, 100));
    ui::testing::ResetInput();
    EXPECT_EQ(Outline(), std::string("move -100,0 | line 0,0 | ") + c.added);
    EXPECT_EQ(Connection(1), c.previousSmooth ? nSMOOTH : 0);
    EXPECT_EQ(UndoKinds(), std::vector<ui::LPARAM>{edit_change::kStructure});
    EXPECT_TRUE(Selected().empty()) << "every node is unselected";
  }
}

// The new node is placed by the same press: the drag starts on it, with
// the modifiers of the press (which chose the node) let go.
TEST_F(EditToolNodesTest, TheNewNodeIsDraggedByTheSamePress) {
  for (const uint32_t flags : {0u, uint32_t(ui::mk::kShift), uint32_t(ui::mk::kControl)}) {
    SCOPED_TRACE(flags);
    UseGlyph("M -100,0; L 0,0");
    glyph()->SetCurrentNode(view_->context, 1, point_kind::kOwn, 1);
    g_EditMode = edit_mode::kAddCorner;
    PressAt(At(100, 100), flags);
    ASSERT_EQ(tool_->busy, 1);
    EXPECT_EQ(tool_->draggedNode(), 2);
    ASSERT_TRUE(glyph()->dragState);
    EXPECT_EQ(glyph()->dragState->options, 0) << "no modifier reaches the drag";
    Move(At(200, 100), flags);
    Release(At(200, 100), flags);
    EXPECT_EQ(Outline(), "move -100,0 | line 0,0 | line 200,100");
    EXPECT_EQ(UndoKinds(), (std::vector<ui::LPARAM>{edit_change::kStructure, edit_change::kOutline}));
  }
}

// The handles are worked out master by master, from each master's own
// arrival at the current node.
TEST_F(EditToolNodesTest, ANewCurveHasTheHandlesOfEachMaster) {
  auto made = std::make_unique<GLYPH>(2);
  made->SetName("two");
  made->SetWidth(0, 600);
  fixtures::AddNode(*made, nMOVE, [](int, int m) { return m == 0 ? SPOINT(-100, 0) : SPOINT(0, -100); });
  fixtures::AddNode(*made, nLINE, [](int, int) { return SPOINT(0, 0); });
  GLYPH* g = made.release();
  font_->glyphs.Append(&g, 1);
  Attach(font_->glyphs.Count() - 1);
  MakeTool();
  glyph()->SetCurrentNode(view_->context, 1, point_kind::kOwn, 1);
  g_EditMode = edit_mode::kAddCurve;

  PressAt(At(100, 100));

  ASSERT_EQ(glyph()->NodeCount(), 3);
  EXPECT_EQ(fixtures::Describe(*glyph(), 0), "move -100,0 | line 0,0 | curve 100,100 (47,0 85,47)");
  EXPECT_EQ(fixtures::Describe(*glyph(), 1), "move 0,-100 | line 0,0 | curve 100,100 (0,47 47,85)");
}

// Anything but a current end node (with a point, not a segment, current)
// starts a new contour with a move node after the last one; the Edit mode
// adds nothing on empty space.
TEST_F(EditToolNodesTest, WithoutACurrentEndNodeAPressStartsANewContour) {
  struct Case {
    const char* name;
    int mode;
    int32_t current;
    int32_t part;
    const char* expected;
  };
  const char* kOpen = "M -100,0; L 0,0; L 0,100";
  const Case cases[] = {
      {"no current node", edit_mode::kAddCorner, -1, 0,
       "move -100,0 | line 0,0 | line 0,100 | move 100,100"},
      {"a node in the middle", edit_mode::kAddCurve, 1, 0,
       "move -100,0 | line 0,0 | line 0,100 | move 100,100"},
      {"the end's segment", edit_mode::kAddTangent, 2, point_kind::kSegment,
       "move -100,0 | line 0,0 | line 0,100 | move 100,100"},
      {"the end's point", edit_mode::kAddCorner, 2, point_kind::kOwn,
       "move -100,0 | line 0,0 | line 0,100 | line 100,100"},
      {"a current node out of range", edit_mode::kAddCorner, 7, point_kind::kOwn,
       "move -100,0 | line 0,0 | line 0,100 | move 100,100"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseGlyph(kOpen);
    glyph()->currentNode = c.current;
    glyph()->currentPoint = c.part;
    g_EditMode = c.mode;
    PressAt(At(100, 100));
    EXPECT_EQ(Outline(), c.expected);
    EXPECT_EQ(UndoKinds(), std::vector<ui::LPARAM>{edit_change::kStructure});
  }

  UseGlyph(kOpen);
  g_EditMode = edit_mode::kEdit;
  PressAt(At(100, 100));
  EXPECT_EQ(glyph()->NodeCount(), 3);
  EXPECT_TRUE(UndoKinds().empty());

  UseGlyph(kOpen);
  g_EditMode = edit_mode::kAddCorner;
  view_->lockFlags = lock_bit::kOutline;
  PressAt(At(100, 100));
  view_->lockFlags = 0;
  EXPECT_EQ(glyph()->NodeCount(), 3) << "a locked outline gets no node";
  EXPECT_TRUE(UndoKinds().empty());
}

// The end of the first of two contours is continued in place: the second
// contour moves up by one, and a link on it stays on its nodes.
TEST_F(EditToolNodesTest, ANodeInsertedBeforeAnotherContourKeepsItsLinks) {
  UseGlyph("M -100,0; L 0,0; M 400,0; L 600,200");
  glyph()->hints = std::make_unique<HINTSET>(1);
  const HLINK link(2, 3);
  glyph()->hints->vlinks = std::make_unique<EXARRAY<HLINK>>();
  glyph()->hints->vlinks->Append(&link, 1);
  glyph()->SetCurrentNode(view_->context, 1, point_kind::kOwn, 1);
  AddFinding();
  g_EditMode = edit_mode::kAddCorner;

  PressAt(At(100, 100));

  EXPECT_EQ(Outline(), "move -100,0 | line 0,0 | line 100,100 | move 400,0 | line 600,200");
  EXPECT_EQ(Findings(), 0) << "the findings name the old node numbers";
  ASSERT_EQ(glyph()->hints->Links(2)->Count(), 1);
  EXPECT_EQ(glyph()->hints->Links(2)->data()[0], HLINK(3, 4));
}

// A press far outside the view puts the new node at the tools' limit
// instead of wrapping it to the other side of the glyph.
TEST_F(EditToolNodesTest, ANewNodeFarOutsideTheViewStopsAtTheLimit) {
  UseGlyph("");
  g_EditMode = edit_mode::kAddCorner;
  tool_->NodePress(ui::mk::kLButton, 50 + 40000 / 2, 250 + 40000 / 2, -1, 0, 1.0);
  EXPECT_EQ(Outline(), "move 10000,-10000");
}

// ---------------------------------------------------------------------------
// A node inserted on a segment in the node-adding modes

TEST_F(EditToolNodesTest, AnInsertedNodeTakesTheKindOfTheMode) {
  // A curve from (0, 0) to (400, 0) bulging up; its middle at (200, 150).
  const char* kArc = "M 0,0; Cs 400,0 0,200 400,200; L 400,-200";
  struct Case {
    const char* name;
    int mode;
    const char* inserted;
    uint16_t connection;
  };
  const Case cases[] = {
      {"Add Corner: a line", edit_mode::kAddCorner,
       "move 0,0 | line 200,150 | curve 400,0 (300,150 400,100) | line 400,-200", 0},
      {"Add Curve: a smooth curve", edit_mode::kAddCurve,
       "move 0,0 | curve 200,150 (0,100 100,150) | curve 400,0 (300,150 400,100) | line 400,-200",
       nSMOOTH},
      {"Add Tangent: a curve without connection", edit_mode::kAddTangent,
       "move 0,0 | curve 200,150 (0,100 100,150) | curve 400,0 (300,150 400,100) | line 400,-200",
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseGlyph(kArc);
    AddFinding();
    g_EditMode = c.mode;
    PressAt(At(200, 150));
    ASSERT_EQ(glyph()->NodeCount(), 4);
    EXPECT_EQ(Outline(), c.inserted);
    EXPECT_EQ(Connection(1), c.connection);
    EXPECT_EQ(glyph()->currentNode, 1);
    EXPECT_EQ(glyph()->currentPoint, point_kind::kOwn);
    EXPECT_EQ(Findings(), 0) << "the findings describe the old outline";
    EXPECT_EQ(UndoKinds(), std::vector<ui::LPARAM>{edit_change::kStructure});
    EXPECT_EQ(Count(main_, WMX_GLYPHCHANGED), 1u);
  }
}

// ---------------------------------------------------------------------------
// Knife

TEST_F(EditToolNodesTest, TheKnifeSplitsAContourAtANodeButNotAtItsEnds) {
  const char* kOpen = "M 100,0; L 100,400; L 500,400; L 500,0";
  struct Case {
    const char* name;
    ui::Point at;
    bool splits;
  };
  const Case cases[] = {
      {"a middle node", At(100, 400), true},
      {"the first node", At(100, 0), false},
      {"the last node", At(500, 0), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseGlyph(kOpen);
    g_EditMode = edit_mode::kKnife;
    PressAt(c.at);
    EXPECT_EQ(Outline(), c.splits ? "move 100,0 | line 100,400 | move 100,400 | line 500,400 | line 500,0"
                                  : "move 100,0 | line 100,400 | line 500,400 | line 500,0");
    // The undo point is made before it is known whether the split can be.
    EXPECT_EQ(UndoKinds(), std::vector<ui::LPARAM>{edit_change::kStructure});
    EXPECT_EQ(Count(main_, WMX_GLYPHCHANGED), c.splits ? 1u : 0u);
    if (c.splits) EXPECT_EQ(LastProps(), std::make_pair(ui::WPARAM(0), ViewParam()));
  }
}

// With Alt the pressed node starts its contour, and the contour is closed
// with a line back to it when its ends differ.
TEST_F(EditToolNodesTest, TheKnifeWithAltMakesTheNodeFirst) {
  g_EditMode = edit_mode::kKnife;
  UseGlyph(std::string(kSquare) + "; M 700,600; L 900,800");
  glyph()->hints = std::make_unique<HINTSET>(1);
  const HLINK link(4, 5);
  glyph()->hints->vlinks = std::make_unique<EXARRAY<HLINK>>();
  glyph()->hints->vlinks->Append(&link, 1);
  AddFinding();
  HoldAlt();
  PressAt(At(500, 400));
  EXPECT_EQ(Outline(),
            "move 500,400 | line 500,0 | line 100,0 | line 100,400 | line 500,400 | "
            "move 700,600 | line 900,800");
  ASSERT_TRUE(glyph()->hints->Links(2) != nullptr);
  ASSERT_EQ(glyph()->hints->Links(2)->Count(), 1);
  EXPECT_EQ(glyph()->hints->Links(2)->data()[0], HLINK(5, 6)) << "the link stays on its nodes";
  EXPECT_EQ(Findings(), 0);
  EXPECT_EQ(UndoKinds(), std::vector<ui::LPARAM>{edit_change::kStructure});
  EXPECT_EQ(Count(main_, WMX_GLYPHCHANGED), 1u);

  // A curve ending at the node stays the last segment and ends where the
  // contour now starts: no line is added.
  UseGlyph("M 0,0; L 400,0; C 0,400 400,200 200,400");
  PressAt(At(0, 400));
  EXPECT_EQ(Outline(), "move 0,400 | line 0,0 | line 400,0 | curve 0,400 (400,200 200,400)");

  // The node that starts its contour already: the undo point, nothing else.
  UseGlyph(kSquare);
  PressAt(At(100, 0));
  EXPECT_EQ(Outline(), "move 100,0 | line 100,400 | line 500,400 | line 500,0");
  EXPECT_EQ(UndoKinds(), std::vector<ui::LPARAM>{edit_change::kStructure});
  EXPECT_EQ(Count(main_, WMX_GLYPHCHANGED), 0u);
}

TEST_F(EditToolNodesTest, TheKnifeOnASegmentInsertsANode) {
  UseGlyph(kSquare);
  AddFinding();
  g_EditMode = edit_mode::kKnife;
  PressAt(At(300, 400));
  EXPECT_EQ(Outline(), "move 100,0 | line 100,400 | line 300,400 | line 500,400 | line 500,0");
  EXPECT_EQ(glyph()->currentNode, 2);
  EXPECT_EQ(Findings(), 0);
  EXPECT_EQ(UndoKinds(), std::vector<ui::LPARAM>{edit_change::kStructure});
  EXPECT_EQ(Count(main_, WMX_GLYPHCHANGED), 1u);
}

// On empty space the knife drags a cut line (the line tool, with the
// knife's cursor); its release cuts the outline along it.
TEST_F(EditToolNodesTest, TheKnifeOnEmptySpaceCutsAlongADraggedLine) {
  UseGlyph(kSquare);
  g_EditMode = edit_mode::kKnife;
  PressAt(At(0, 200));
  auto* line = dynamic_cast<LINETOOL*>(view_->currentTool());
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->previous, tool_);
  EXPECT_EQ(line->start, SPOINT(0, 200));
  EXPECT_EQ(line->cursor, tool_->cursors[EDITTOOL::kKnifeCursor]);
  EXPECT_EQ(line->busy, 1);

  line->OnMouseMove(ui::mk::kLButton, At(600, 200).x, At(600, 200).y);
  line->OnLButtonUp(0, At(600, 200).x, At(600, 200).y);

  EXPECT_EQ(view_->currentTool(), tool_);
  int32_t contours = 0;
  for (int32_t i = 0; i < glyph()->NodeCount(); ++i)
    if (glyph()->GetNode(i)->Kind() == nMOVE) ++contours;
  EXPECT_EQ(contours, 2) << Outline();
  EXPECT_EQ(UndoKinds(), std::vector<ui::LPARAM>{edit_change::kOutline});
}

TEST_F(EditToolNodesTest, TheKnifeLeavesALockedOutlineAlone) {
  UseGlyph(kSquare);
  g_EditMode = edit_mode::kKnife;
  view_->lockFlags = lock_bit::kOutline;
  tool_->KnifePress(ui::mk::kLButton, At(100, 400).x, At(100, 400).y, 1, 0, 1.0);
  tool_->KnifePress(ui::mk::kLButton, At(0, 200).x, At(0, 200).y, -1, 0, 1.0);
  view_->lockFlags = 0;
  EXPECT_EQ(Outline(), "move 100,0 | line 100,400 | line 500,400 | line 500,0");
  EXPECT_EQ(view_->currentTool(), tool_);
  EXPECT_TRUE(UndoKinds().empty());
}

// ---------------------------------------------------------------------------
// Modifier presses

TEST_F(EditToolNodesTest, CtrlOnANodeAsksForItsProperties) {
  UseGlyph(kSquare);
  PressAt(At(100, 400), ui::mk::kControl);
  EXPECT_EQ(LastProps(), std::make_pair(ui::WPARAM(element_kind::kNode), ui::LPARAM(1)));
  EXPECT_TRUE(UndoKinds().empty());
  EXPECT_EQ(tool_->busy, 0) << "the press ends there";
  EXPECT_EQ(Outline(), "move 100,0 | line 100,400 | line 500,400 | line 500,0");
}

// Ctrl and Alt break the contour at an unselected node; at an end they
// beep, and the undo point stays.
TEST_F(EditToolNodesTest, CtrlAltBreaksTheContourOrBeepsAtItsEnds) {
  UseGlyph("M* 0,0; L* 0,100; L 100,0; L 200,0");
  AddFinding();
  HoldAlt();
  PressAt(At(100, 0), ui::mk::kControl);
  EXPECT_EQ(Outline(), "move 0,0 | line 0,100 | line 100,0 | move 100,0 | line 200,0");
  EXPECT_TRUE(Selected().empty());
  EXPECT_EQ(Findings(), 0);
  EXPECT_EQ(LastProps(), std::make_pair(ui::WPARAM(0), ViewParam()));
  EXPECT_EQ(Count(main_, WMX_GLYPHCHANGED), 1u);
  EXPECT_TRUE(Beeps().empty());

  main_.Clear();
  PressAt(At(200, 0), ui::mk::kControl);
  EXPECT_EQ(Outline(), "move 0,0 | line 0,100 | line 100,0 | move 100,0 | line 200,0");
  EXPECT_EQ(Beeps(), std::vector<std::string>{"beep"});
  EXPECT_EQ(UndoKinds(), std::vector<ui::LPARAM>{edit_change::kStructure});
  EXPECT_EQ(Count(main_, WMX_GLYPHCHANGED), 0u);
}

TEST_F(EditToolNodesTest, TheRightButtonHeldOnASegmentInsertsANode) {
  UseGlyph(kSquare);
  PressAt(At(300, 400), ui::mk::kRButton);
  EXPECT_EQ(Outline(), "move 100,0 | line 100,400 | line 300,400 | line 500,400 | line 500,0");
  EXPECT_EQ(glyph()->currentNode, 2);
  EXPECT_EQ(UndoKinds(), std::vector<ui::LPARAM>{edit_change::kStructure});
  EXPECT_EQ(Count(main_, WMX_GLYPHCHANGED), 1u);
}

// Alt on an unselected curve balances its handles, with Shift turns it
// into a quadratic run; on a straight segment it makes a curve.
TEST_F(EditToolNodesTest, AltOnAnUnselectedSegmentConvertsIt) {
  // A curve from (0, 0) up and over to (400, 400): its tangents meet at
  // (0, 400); the middle of the curve lies at (163, 238).
  const char* kBend = "M 0,0; C 400,400 0,100 300,400; L 400,0";
  struct Case {
    const char* name;
    const char* outline;
    ui::Point at;
    ui::LPARAM kind;
    const char* expected;
    bool drags;
  };
  const Case cases[] = {
      {"a curve is balanced", kBend, At(162, 238), edit_change::kCurveKind,
       "move 0,0 | curve 400,400 (0,221 179,400) | line 400,0", false},
      {"a straight segment becomes a curve the press drags", kSquare, At(300, 400),
       edit_change::kSegmentToCurve,
       "move 100,0 | line 100,400 | curve 500,400 (233,400 367,400) | line 500,0", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseGlyph(c.outline);
    HoldAlt();
    PressAt(c.at);
    ui::testing::ResetInput();
    EXPECT_EQ(Outline(), c.expected);
    EXPECT_EQ(UndoKinds(), std::vector<ui::LPARAM>{c.kind});
    EXPECT_EQ(glyph()->currentPoint, point_kind::kSegment);
    EXPECT_EQ(Count(main_, WMX_GLYPHCHANGED), 1u);
    EXPECT_EQ(tool_->busy, c.drags ? 1 : 0);
    if (!c.drags) continue;
    EXPECT_EQ(tool_->draggedNode(), 2);
    Move({c.at.x, c.at.y - 50});
    Release({c.at.x, c.at.y - 50});
    EXPECT_NE(Outline(), c.expected) << "the new curve is bent";
    EXPECT_EQ(Point(2), SPOINT(500, 400));
    EXPECT_EQ(UndoKinds(), (std::vector<ui::LPARAM>{c.kind, edit_change::kOutline}));
  }

  UseGlyph(kBend);
  HoldAlt();
  PressAt(At(162, 238), ui::mk::kShift);
  EXPECT_EQ(UndoKinds(), std::vector<ui::LPARAM>{edit_change::kCurveKind});
  EXPECT_TRUE(glyph()->HasQuadraticNodes()) << Outline();
  EXPECT_FALSE(glyph()->HasCubicNodes()) << Outline();
}

TEST_F(EditToolNodesTest, AltOnASelectedSegmentConvertsNothing) {
  UseGlyph("M 100,0; L* 100,400; L* 500,400; L 500,0");
  HoldAlt();
  PressAt(At(300, 400));
  EXPECT_EQ(Outline(), "move 100,0 | line 100,400 | line 500,400 | line 500,0");
  EXPECT_TRUE(UndoKinds().empty());
  EXPECT_EQ(tool_->selectionDrag, 1) << "the selection is dragged";
  EXPECT_EQ(tool_->busy, 1);
}

// ---------------------------------------------------------------------------
// The Erase mode's brush after the press

TEST_F(EditToolNodesTest, TheEraseBrushErasesOnEveryMoveUntilTheRelease) {
  UseGlyph(kSquare);
  g_EditMode = edit_mode::kErase;
  tool_->busy = 1;  // as the press leaves it
  tool_->OnMouseMove(ui::mk::kLButton, At(100, 400).x + 1, At(100, 400).y);
  EXPECT_EQ(Outline(), "move 100,0 | line 500,400 | line 500,0");
  EXPECT_EQ(Count(main_, WMX_GLYPHEDITED), 1u);

  view_->lockFlags = lock_bit::kOutline;
  tool_->OnMouseMove(ui::mk::kLButton, At(500, 400).x, At(500, 400).y);
  view_->lockFlags = 0;
  EXPECT_EQ(glyph()->NodeCount(), 3) << "a locked outline is not erased";

  glyph()->MakeViewOutline(view_->context);
  tool_->OnLButtonUp(0, At(500, 400).x, At(500, 400).y);
  EXPECT_EQ(tool_->busy, 0);
  EXPECT_FALSE(glyph()->viewOutline) << "the echo goes with the release";
  EXPECT_EQ(Count(main_, WMX_GLYPHCHANGED), 1u);
  EXPECT_EQ(glyph()->NodeCount(), 3) << "the release itself erases nothing";
}

// ---------------------------------------------------------------------------
// Contours inside a contour

// An "o" whose outer contour bulges out in a curve, with an inner contour,
// a small one in the bulge (inside the curve, outside the outer contour's
// nodes) and one apart.
TEST_F(EditToolNodesTest, OnlyTheContoursInsideAContourToggle) {
  UseGlyph(
      "M 0,0; L 0,400; L 400,400; C 400,0 600,400 600,0; "
      "M* 100,100; L* 100,300; L* 300,300; L* 300,100; "
      "M 500,200; L 520,200; L 520,220; "
      "M 800,0; L 800,100; L 900,100");
  // Nodes 0-3 outer, 4-7 inner (selected), 8-10 in the bulge, 11-13 apart.
  SelectContoursInside(glyph(), 2);
  EXPECT_EQ(Selected(), (std::vector<int32_t>{8, 9, 10}));

  SelectContoursInside(glyph(), 5);
  EXPECT_EQ(Selected(), (std::vector<int32_t>{8, 9, 10})) << "nothing lies inside the inner one";

  for (int32_t bad : {-1, 14, 1 << 30})
    SelectContoursInside(glyph(), bad);
  SelectContoursInside(nullptr, 0);
  EXPECT_EQ(Selected(), (std::vector<int32_t>{8, 9, 10}));
}

}  // namespace edit_tool_nodes_test
