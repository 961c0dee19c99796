// The edit tool's life, its Edit bar and modes, Esc, the wheel, the
// broadcast, the results of the tools it pushes (cut line, erase rectangle,
// a font line's new value) and its coordinate readout.
#include <cmath>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/command.h"
#include "tools/edit_tool_support.h"

namespace edit_tool_test {

using edittooltest::EditToolTest;

// Three of the Edit bar's commands.
constexpr uint32_t kEditCommand = 40035;
constexpr uint32_t kMagicWandCommand = 40013;
constexpr uint32_t kEraseCommand = 40025;

class EditToolLifeTest : public EditToolTest {};

// The frame shows the Edit bar exactly while an edit tool lives, and the
// tool's prompt comes up as it is made.
TEST_F(EditToolLifeTest, TheEditBarShowsFromCreationToDestruction) {
  UseGlyph("M 100,0; L 100,400; L 500,400; L 500,0");
  view_->DeleteTools();
  EXPECT_EQ(frame_.Of(WMX_SHOWEDITBAR),
            (std::vector<editorstest::SentMessage>{{WMX_SHOWEDITBAR, 0, 0}}));
  main_.Clear();
  frame_.Clear();

  tool_ = static_cast<EDITTOOL*>(PushTool(view_, tool_class::kEdit));
  ASSERT_NE(tool_, nullptr);
  EXPECT_EQ(view_->currentTool(), tool_);
  EXPECT_EQ(tool_->previous, nullptr);
  // A main tool: the frame's outline commands stay enabled under it.
  EXPECT_EQ(tool_->toolKind, 0);
  EXPECT_EQ(tool_->draggedNode(), -1);
  EXPECT_EQ(tool_->menuElementKind(), 0);
  EXPECT_EQ(frame_.Of(WMX_SHOWEDITBAR),
            (std::vector<editorstest::SentMessage>{{WMX_SHOWEDITBAR, 1, 0}}));
  // The bar comes last: the frame hears of the new tool first.
  ASSERT_FALSE(frame_.Private().empty());
  EXPECT_EQ(frame_.Private().back().message, uint32_t(WMX_SHOWEDITBAR));
  EXPECT_EQ(main_.Of(WMX_SETPROMPT).back().wParam, ui::WPARAM(EDITTOOL::kPrompt));
  EXPECT_EQ(tool_->GetPromptId(), 22002);

  frame_.Clear();
  view_->DeleteTools();
  EXPECT_EQ(frame_.Of(WMX_SHOWEDITBAR),
            (std::vector<editorstest::SentMessage>{{WMX_SHOWEDITBAR, 0, 0}}));
}

// The tool's own cursor and each of the fifteen feedback cursors come from
// the program's resources, each a picture of its own.
TEST_F(EditToolLifeTest, EveryCursorLoads) {
  UseGlyph("M 100,0; L 100,400; L 500,400");
  EXPECT_EQ(tool_->cursor, ui::LoadCursor(224));
  std::vector<const ui::Cursor*> seen = {tool_->cursor};
  for (int i = 0; i < EDITTOOL::kCursorCount; ++i) {
    SCOPED_TRACE(EDITTOOL::kCursorIds[i]);
    ASSERT_NE(tool_->cursors[i], nullptr);
    EXPECT_EQ(tool_->cursors[i], ui::LoadCursor(EDITTOOL::kCursorIds[i]));
    for (const ui::Cursor* other : seen) EXPECT_NE(tool_->cursors[i], other);
    seen.push_back(tool_->cursors[i]);
  }
}

// The outline the transform modes restore from is the whole outline, every
// master of it, as it was when the tool was made.
TEST_F(EditToolLifeTest, TheSavedOutlineKeepsEveryMaster) {
  auto glyph = std::make_unique<GLYPH>(2);
  glyph->SetName("two");
  fixtures::AddNode(*glyph, nMOVE, [](int, int m) { return SPOINT::Wrap(100 + 10 * m, 0); });
  fixtures::AddNode(*glyph, nLINE, [](int, int m) { return SPOINT::Wrap(100, 400 + 50 * m); });
  fixtures::AddNode(*glyph, nCURVE, [](int k, int m) {
    return SPOINT::Wrap(500 - 20 * m + k, 400 - k * 100);
  });
  GLYPH* g = glyph.release();
  font_->glyphs.Append(&g, 1);
  Attach(font_->glyphs.Count() - 1);
  MakeTool();

  ASSERT_NE(tool_->savedOutline, nullptr);
  EXPECT_EQ(tool_->savedOutline->Masters(), 2);
  EXPECT_EQ(fixtures::DescribeAll(*tool_->savedOutline), fixtures::DescribeAll(*g));
  EXPECT_NE(fixtures::Describe(*tool_->savedOutline, 0), fixtures::Describe(*tool_->savedOutline, 1));
}

// The frame may switch tools while a drag is under way (a key): the view's
// links come back, the echo goes and the pointer is free again.
TEST_F(EditToolLifeTest, DeletedMidDragItLeavesTheViewAsBeforeTheDrag) {
  UseGlyph("M 100,0; L 100,400; L 500,400; L 500,0");
  const uint32_t flagsBefore = view_->context.flags & ~edit_layer::kDragging;
  tool_->busy = 1;
  view_->context.flags |= edit_layer::kDragging;
  view_->glyph->MakeViewOutline(view_->context);
  ASSERT_TRUE(view_->glyph->viewOutline);
  view_->SetCapture();

  view_->DeleteTools();
  EXPECT_EQ(view_->context.flags, flagsBefore);
  EXPECT_FALSE(view_->glyph->viewOutline);
  EXPECT_NE(ui::Window::GetCapture(), view_);
}

// An undo during a drag may take the glyph away (its creation undone): the
// release then only lets go of the pointer, the timer and the view's
// dragging state.
TEST_F(EditToolLifeTest, AReleaseAfterTheGlyphWentEndsTheDrag) {
  UseGlyph("M 100,0; L 100,400; L 500,400; L 500,0");
  Press(At(100, 400));
  Move(ui::Point{At(100, 400).x + 20, At(100, 400).y});
  ASSERT_EQ(tool_->busy, 1);
  ASSERT_EQ(ui::Window::GetCapture(), view_);
  Attach(-1);
  Release(ui::Point{At(100, 400).x + 20, At(100, 400).y});
  EXPECT_EQ(tool_->busy, 0);
  EXPECT_NE(ui::Window::GetCapture(), view_);
  EXPECT_EQ(view_->context.flags & edit_layer::kDragging, 0u);
  EXPECT_EQ(tool_->timerRunning, 0);
}

// ---------------------------------------------------------------------------
// Modes and the Edit bar

class EditToolModesTest : public EditToolTest {};

// Every mode command is enabled while the outline may be edited, and only
// Edit and Magic Wand while it is locked; the current mode's button is the
// one checked. A locked outline forces the mode back to Edit at the update,
// except from Magic Wand, whose selection changes no outline.
TEST_F(EditToolModesTest, TheBarUpdateChecksTheModeAndForcesEditWhenTheOutlineIsLocked) {
  UseGlyph("M 100,0; L 100,400; L 500,400");
  for (bool locked : {false, true}) {
    for (int mode = 0; mode < edit_mode::kCount; ++mode) {
      SCOPED_TRACE(std::string(locked ? "locked" : "unlocked") + " mode " + std::to_string(mode));
      view_->lockFlags = locked ? lock_bit::kOutline : 0;
      g_EditMode = mode;
      const int expectedMode =
          locked && mode != edit_mode::kEdit && mode != edit_mode::kMagicWand ? edit_mode::kEdit
                                                                              : mode;
      for (int button = 0; button < edit_mode::kCount; ++button) {
        const uint32_t id = kEditModeCommands[button];
        int enable = -1, check = -1;
        tool_->OnUpdateToolCommand(id, &enable, &check);
        const bool alwaysOn = id == kEditCommand || id == kMagicWandCommand;
        EXPECT_EQ(enable, alwaysOn || !locked ? 1 : 0) << id;
        EXPECT_EQ(check, button == expectedMode ? 1 : 0) << id;
      }
      EXPECT_EQ(g_EditMode, expectedMode);
    }
  }
  // Other ids are not the bar's: both answers stay 0.
  view_->lockFlags = 0;
  int enable = -1, check = -1;
  tool_->OnUpdateToolCommand(40001, &enable, &check);
  EXPECT_EQ(enable, 0);
  EXPECT_EQ(check, 0);
  EXPECT_EQ(EditModeOfCommand(40001), -1);
}

// A button stores its mode and nothing else; a mode key during a drag
// waits for the release, so that the drag ends in the mode it began in.
TEST_F(EditToolModesTest, AModeCommandStoresItsModeButNotDuringADrag) {
  UseGlyph("M 100,0; L 100,400; L 500,400");
  for (int mode = 0; mode < edit_mode::kCount; ++mode) {
    tool_->OnCommand(kEditModeCommands[mode], 0);
    EXPECT_EQ(g_EditMode, mode);
    EXPECT_EQ(EditModeOfCommand(kEditModeCommands[mode]), mode);
  }
  EXPECT_TRUE(main_.Of(WMX_BEFOREGLYPHCHANGE).empty());
  EXPECT_EQ(view_->currentTool(), tool_);

  g_EditMode = edit_mode::kEdit;
  tool_->busy = 1;
  tool_->OnCommand(kEraseCommand, 0);
  EXPECT_EQ(g_EditMode, edit_mode::kEdit);
  view_->lockFlags = lock_bit::kOutline;
  g_EditMode = edit_mode::kAddCorner;
  int enable = 0, check = 0;
  tool_->OnUpdateToolCommand(kEditCommand, &enable, &check);
  EXPECT_EQ(g_EditMode, edit_mode::kAddCorner);
  tool_->busy = 0;
  tool_->OnUpdateToolCommand(kEditCommand, &enable, &check);
  EXPECT_EQ(g_EditMode, edit_mode::kEdit);
  tool_->OnCommand(kEraseCommand, 0);
  EXPECT_EQ(g_EditMode, edit_mode::kErase);
}

// Each button's prompt and tool tip come from the string table under its
// command id.
TEST_F(EditToolModesTest, EachModeButtonHasItsPromptAndTooltip) {
  struct Case {
    uint32_t id;
    const char* prompt;
    const char* tooltip;
  };
  const Case cases[] = {
      {40035, "Main editing tool", "Edit (1)"},
      {40036, "Adds the corner point", "Add Corner (5)"},
      {40038, "Adds the curve point", "Add Curve (6)"},
      {40037, "Adds the tangent point", "Add Tangent (7)"},
      {40021, "Breaks the contour and inserts points", "Knife (3)"},
      {40025, "Removes points on the contour", "Erase (2)"},
      {40013, "Magic wand selection tool", "Magic Wand (4)"},
      {40046, "Scales selection", "Scale"},
      {40045, "Rotates selection", "Rotate"},
      {40047, "Slants selection", "Slant"},
  };
  for (int mode = 0; mode < edit_mode::kCount; ++mode) {
    const Case& c = cases[mode];
    EXPECT_EQ(kEditModeCommands[mode], c.id) << mode;
    EXPECT_EQ(ui::CommandPrompt(c.id), c.prompt) << c.id;
    EXPECT_EQ(ui::CommandTooltip(c.id), c.tooltip) << c.id;
  }
}

// ---------------------------------------------------------------------------
// Esc, the wheel and the broadcast

class EditToolSlotsTest : public EditToolTest {};

// Esc empties the glyph's current element and refreshes the property panel
// for the view; without a glyph only the panel hears of it.
TEST_F(EditToolSlotsTest, CancelClearsTheCurrentElement) {
  UseGlyph("M 100,0; L 100,400; L 500,400");
  view_->glyph->SetCurrentNode(view_->context, 1, point_kind::kOwn, 1);
  ASSERT_EQ(view_->glyph->currentNode, 1);
  frame_.Clear();
  tool_->Cancel();
  EXPECT_EQ(view_->glyph->currentNode, -1);
  EXPECT_EQ(frame_.Of(WMX_UPDATEPROPERTIES),
            (std::vector<editorstest::SentMessage>{
                {WMX_UPDATEPROPERTIES, 0, reinterpret_cast<ui::LPARAM>(view_)}}));
  EXPECT_EQ(view_->currentTool(), tool_);

  Attach(-1);
  frame_.Clear();
  tool_->Cancel();
  EXPECT_EQ(frame_.Of(WMX_UPDATEPROPERTIES).size(), 1u);
}

// The wheel scrolls the view unless a drag is under way.
TEST_F(EditToolSlotsTest, TheWheelIsConsumedOnlyWhileBusy) {
  UseGlyph("M 100,0; L 100,400; L 500,400");
  EXPECT_EQ(tool_->OnMouseWheel(0, 120, 10, 10), 0);
  tool_->busy = 1;
  EXPECT_EQ(tool_->OnMouseWheel(0, 120, 10, 10), 1);
  tool_->busy = 0;
}

// The edit tool has no tool panel of its own: a broadcast reaches the tools
// below it and nothing else.
TEST_F(EditToolSlotsTest, TheBroadcastGoesToThePreviousToolOnly) {
  UseGlyph("M 100,0; L 100,400; L 500,400");
  tool_->Broadcast(1);
  EXPECT_TRUE(frame_.Of(WMX_SETTOOLPANELVISIBLE).empty());

  view_->DeleteTools();
  PushRecording("below");
  auto* over = static_cast<EDITTOOL*>(PushTool(view_, tool_class::kEdit));
  ASSERT_NE(over, nullptr);
  log_.clear();
  frame_.Clear();
  over->Broadcast(0);
  EXPECT_EQ(log_, std::vector<std::string>{"below: Broadcast 0"});
  // Only the tool below shows (or hides) a panel.
  EXPECT_EQ(frame_.Of(WMX_SETTOOLPANELVISIBLE).size(), 1u);
}

// ---------------------------------------------------------------------------
// Results of the pushed tools

class EditToolViewCommandTest : public EditToolTest {
 protected:
  // WMX_GLYPHCHANGED (glyph index, view) is the last thing the main frame
  // hears.
  void ExpectChangedLast() {
    ASSERT_FALSE(main_.Private().empty());
    const editorstest::SentMessage last = main_.Private().back();
    EXPECT_EQ(last.message, uint32_t(WMX_GLYPHCHANGED));
    EXPECT_EQ(last.wParam, ui::WPARAM(view_->glyphIndex));
    EXPECT_EQ(last.lParam, reinterpret_cast<ui::LPARAM>(view_));
  }
  int32_t Contours() const {
    int32_t n = 0;
    for (int32_t i = 0; i < view_->glyph->NodeCount(); ++i)
      if (view_->glyph->GetNode(i)->Kind() == nMOVE) ++n;
    return n;
  }
};

// The knife's line cuts the outline in one undo step: a square crossed by
// it falls into two contours, or with Alt held keeps one contour with a
// node at each crossing.
TEST_F(EditToolViewCommandTest, ACutLineCutsTheOutline) {
  for (bool alt : {false, true}) {
    SCOPED_TRACE(alt ? "Alt" : "no Alt");
    UseGlyph("M 100,0; L 100,400; L 500,400; L 500,0");
    if (alt) {
      ui::testing::KeyDown(ui::vk::kMenu);
      ui::testing::RunUntilIdle();
      main_.Clear();
    }
    const int32_t line[4] = {0, 200, 600, 200};
    tool_->OnViewCommand(view_command::kLine, line);
    EXPECT_EQ(UndoKinds(), std::vector<ui::LPARAM>{edit_change::kOutline});
    EXPECT_EQ(view_->glyph->NodeCount() >= 6, true) << Outline();
    EXPECT_EQ(Contours(), alt ? 1 : 2) << Outline();
    ExpectChangedLast();
    ui::testing::ResetInput();
  }
}

// The erase rectangle deletes the nodes whose screen points it holds, in one
// undo step, and no node is current afterwards.
TEST_F(EditToolViewCommandTest, AnEraseRectangleDeletesTheNodesInIt) {
  UseGlyph("M 100,0; L 100,400; L 500,400; L 500,0");
  view_->glyph->SetCurrentNode(view_->context, 2, point_kind::kOwn, 1);
  main_.Clear();
  // Client (90..110, 240..260) holds font (100, 0) only.
  const ui::Point a = At(100, 0);
  const SRECT screen = BoxAround(a, 10);
  tool_->OnViewCommand(view_command::kEraseRect, &screen);
  EXPECT_EQ(UndoKinds(), std::vector<ui::LPARAM>{edit_change::kOutline});
  EXPECT_EQ(Outline().find("100,0"), std::string::npos) << Outline();
  EXPECT_EQ(view_->glyph->NodeCount(), 3);
  EXPECT_EQ(view_->glyph->currentNode, -1);
  ExpectChangedLast();
}

// The font values a font line may change, in one list: the measurement
// line, the view's master's 14 blue values and 10 other blues, its
// ascender, descender, x-height and caps height.
std::vector<int32_t> FontLineValues(const FONT& font, int m) {
  const MASTERINFO& r = font.masters.masters[m];
  std::vector<int32_t> out = {font.measurement_line};
  out.insert(out.end(), std::begin(r.blue_values), std::end(r.blue_values));
  out.insert(out.end(), std::begin(r.other_blues), std::end(r.other_blues));
  out.insert(out.end(), {r.ascender, r.descender, r.x_height, r.cap_height});
  return out;
}
constexpr int kBlue = 1;
constexpr int kOtherBlue = 15;
constexpr int kAscender = 25;

// A font line dragged to a new height: an alignment zone's value, held by
// the view's master, has an undo point; the font's vertical metrics and
// measurement line, which the glyph's history cannot hold, mark the font
// modified instead. Any other id changes nothing, and the view hears of the
// change in every case.
TEST_F(EditToolViewCommandTest, AFontLinesValueGoesWhereItsIdSays) {
  struct Case {
    int32_t id;
    int changes;  // index into FontLineValues, -1 none
    bool undoPoint;
    bool modified;
  };
  const Case cases[] = {
      {0, kBlue, true, false},
      {3, kBlue + 3, true, false},
      {4, kOtherBlue, true, false},
      {5, kOtherBlue + 1, true, false},
      {-1, 0, false, true},
      {-2, kAscender, false, true},
      {-3, kAscender + 1, false, true},
      {-4, kAscender + 2, false, true},
      {-5, kAscender + 3, false, true},
      {6, -1, false, false},
      {-6, -1, false, false},
      {1000, -1, false, false},
  };
  UseGlyph("M 100,0; L 100,400; L 500,400");
  font_->info.blue_values_num = 4;
  font_->info.other_blues_num = 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    font_->modified = 0;
    main_.Clear();
    const std::string outlineBefore = Outline();
    std::vector<int32_t> expected = FontLineValues(*font_, 0);
    if (c.changes >= 0) expected[size_t(c.changes)] = 345 + c.id;
    const int32_t record[2] = {c.id, 345 + c.id};
    tool_->OnViewCommand(view_command::kHLine, record);
    EXPECT_EQ(FontLineValues(*font_, 0), expected);
    EXPECT_EQ(UndoKinds(), c.undoPoint ? std::vector<ui::LPARAM>{edit_change::kOutline}
                                       : std::vector<ui::LPARAM>{});
    EXPECT_EQ(font_->modified, c.modified ? 1 : 0);
    EXPECT_EQ(Outline(), outlineBefore);
    ExpectChangedLast();
  }
}

// Counts read from a font file may claim more zones than a master holds:
// an id past the real arrays changes nothing. A view on the blend of the
// masters names no master to store a master's value in; the measurement
// line, the font's own, is still stored.
TEST_F(EditToolViewCommandTest, AFontLineOutsideTheFontsValuesChangesNothing) {
  UseGlyph("M 100,0; L 100,400; L 500,400");
  font_->info.blue_values_num = 1000;
  font_->info.other_blues_num = 1000;
  std::vector<int32_t> expected = FontLineValues(*font_, 0);
  expected[kOtherBlue + 9] = 77;
  const int32_t lastOther[2] = {23, 77};
  tool_->OnViewCommand(view_command::kHLine, lastOther);
  const int32_t past[2] = {24, 88};
  tool_->OnViewCommand(view_command::kHLine, past);
  EXPECT_EQ(FontLineValues(*font_, 0), expected);

  view_->context.master = -1;
  main_.Clear();
  font_->modified = 0;
  expected[0] = 512;
  for (int32_t id : {0, -2, -5, -1}) {
    const int32_t record[2] = {id, 512};
    tool_->OnViewCommand(view_command::kHLine, record);
  }
  EXPECT_EQ(FontLineValues(*font_, 0), expected);
  EXPECT_TRUE(UndoKinds().empty());
  EXPECT_EQ(font_->modified, 1);
  EXPECT_EQ(Count(main_, WMX_GLYPHCHANGED), 4u);
  view_->context.master = 0;
}

// Codes the edit tool does not handle keep the root's meaning: view command
// 1 selects the nodes in the rectangle.
TEST_F(EditToolViewCommandTest, OtherCodesKeepTheRootsMeaning) {
  UseGlyph("M 100,0; L 100,400; L 500,400; L 500,0");
  const ui::Point a = At(100, 0);
  const SRECT screen = BoxAround(a, 5);
  tool_->OnViewCommand(view_command::kSelectRect, &screen);
  EXPECT_EQ(Selected(), std::vector<int32_t>{0});
  EXPECT_TRUE(UndoKinds().empty());
  // No record: nothing is read.
  tool_->OnViewCommand(view_command::kHLine, nullptr);
  tool_->OnViewCommand(view_command::kLine, nullptr);
  EXPECT_TRUE(UndoKinds().empty());
  EXPECT_EQ(Count(main_, WMX_GLYPHCHANGED), 0u);
}

// ---------------------------------------------------------------------------
// Coordinates

class EditToolCoordinatesTest : public EditToolTest {
 protected:
  void TearDown() override {
    if (tool_ != nullptr && view_->currentTool() == tool_) tool_->busy = 0;
    EditToolTest::TearDown();
  }
  // A drag under way from `from` to `to` (font units) in the mode.
  void Dragging(int mode, SPOINT from, SPOINT to, bool selection = false) {
    g_EditMode = mode;
    tool_->busy = 1;
    tool_->anchorPoint = from;
    tool_->currentPoint = to;
    tool_->selectionDrag = selection ? 1 : 0;
    frame_.Clear();
  }
  int Show() {
    x_ = y_ = -99999;
    xText_ = yText_ = "-";
    return tool_->ShowCoordinates(&x_, &y_, &xText_, &yText_);
  }
  // Puts the pointer on the main window, away from the view, so that the
  // root's readout has nothing to show.
  void PointerOffTheView() { ui::testing::MouseMove(ui::Point{5000, 5000}); }

  int32_t x_ = 0, y_ = 0;
  std::string xText_, yText_;
};

// The transform modes read their factors: Scale shows percentages from 1 +
// 0.004 per unit, Slant a hundredth of the slope over a third of the em.
TEST_F(EditToolCoordinatesTest, TheTransformModesShowTheirFactors) {
  UseGlyph("M 100,0; L 100,400; L 500,400");
  ASSERT_EQ(font_->info.upm, 1000);
  struct Case {
    int mode;
    int16_t dx, dy;
    int32_t shownDx, shownDy;
  };
  for (const Case& c : {Case{edit_mode::kScale, 250, 125, 200, 150},
                        Case{edit_mode::kScale, -250, 0, 0, 100},
                        Case{edit_mode::kSlant, 333, 166, 100, 50},
                        Case{edit_mode::kSlant, -333, 0, -100, 0}}) {
    SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.dx));
    Dragging(c.mode, SPOINT{10, 20}, SPOINT::Wrap(10 + c.dx, 20 + c.dy));
    EXPECT_EQ(Show(), 3);
    EXPECT_EQ(x_, 10 + c.dx);
    EXPECT_EQ(y_, 20 + c.dy);
    ASSERT_EQ(frame_.meters.size(), 1u);
    const METERRECORD& r = frame_.meters.back();
    EXPECT_EQ(r.x, 10 + c.dx);
    EXPECT_EQ(r.y, 20 + c.dy);
    EXPECT_EQ(r.dx, c.shownDx);
    EXPECT_EQ(r.dy, c.shownDy);
    EXPECT_EQ(r.shown, 15);
  }
  // Units per em too small to give a third: the divisor of 1000 units.
  font_->info.upm = 2;
  Dragging(edit_mode::kSlant, SPOINT{0, 0}, SPOINT{333, 0});
  Show();
  ASSERT_EQ(frame_.meters.size(), 1u);
  EXPECT_EQ(frame_.meters.back().dx, 100);
}

// A selected part moves the whole selection: the panes show the offset as
// texts. An unselected point shows where it is, and the Meter bar the whole
// measure from where it started.
TEST_F(EditToolCoordinatesTest, ANodeDragShowsThePointOrTheSelectionsOffset) {
  UseGlyph("M 100,0; L 100,400; L 500,400");
  Dragging(edit_mode::kEdit, SPOINT{10, 20}, SPOINT{22, 15}, true);
  EXPECT_EQ(Show(), 12);
  EXPECT_EQ(xText_, "DX: 12");
  EXPECT_EQ(yText_, "DY: -5");
  ASSERT_EQ(frame_.meters.size(), 1u);
  EXPECT_EQ(frame_.meters.back().dx, 12);
  EXPECT_EQ(frame_.meters.back().dy, -5);

  Dragging(edit_mode::kAddCurve, SPOINT{0, 0}, SPOINT{30, 40});
  EXPECT_EQ(Show(), 3);
  EXPECT_EQ(x_, 30);
  EXPECT_EQ(y_, 40);
  EXPECT_EQ(xText_, "-");
  ASSERT_EQ(frame_.meters.size(), 1u);
  const METERRECORD& r = frame_.meters.back();
  EXPECT_EQ(r.shown, 255);
  EXPECT_DOUBLE_EQ(r.distance, 50.0);
  EXPECT_NEAR(r.angle, std::atan2(40.0, 30.0) * 180 / M_PI, 1e-9);
}

// Idle, the panes show the glyph's current point. The glyph names a curve's
// first control point by the node before the curve; the point read is the
// curve's own.
TEST_F(EditToolCoordinatesTest, IdleItShowsTheCurrentPoint) {
  UseGlyph("M 100,0; C 300,200 150,0 300,50; L 100,400");
  GLYPH& g = *view_->glyph;
  struct Case {
    int32_t node;
    int32_t part;
    int32_t x, y;
  };
  for (const Case& c : {Case{0, point_kind::kFirstControl, 150, 0},
                        Case{1, point_kind::kSecondControl, 300, 50},
                        Case{1, point_kind::kOwn, 300, 200}, Case{2, point_kind::kOwn, 100, 400}}) {
    SCOPED_TRACE(std::to_string(c.node) + "/" + std::to_string(c.part));
    g.currentNode = c.node;
    g.currentPoint = c.part;
    frame_.Clear();
    EXPECT_EQ(Show(), 3);
    EXPECT_EQ(x_, c.x);
    EXPECT_EQ(y_, c.y);
    ASSERT_EQ(frame_.meters.size(), 1u);
    EXPECT_EQ(frame_.meters.back().x, c.x);
    EXPECT_EQ(frame_.meters.back().y, c.y);
    EXPECT_EQ(frame_.meters.back().shown, 3);
  }
  // A current segment, no current node, or a first control point after the
  // last node: the root's readout, which shows nothing away from the view.
  PointerOffTheView();
  for (const Case& c : {Case{1, point_kind::kSegment, 0, 0}, Case{-1, point_kind::kOwn, 0, 0},
                        Case{2, point_kind::kFirstControl, 0, 0}}) {
    SCOPED_TRACE(std::to_string(c.node) + "/" + std::to_string(c.part));
    g.currentNode = c.node;
    g.currentPoint = c.part;
    frame_.Clear();
    EXPECT_EQ(Show(), 0);
    EXPECT_TRUE(frame_.meters.empty());
  }
}

}  // namespace edit_tool_test
