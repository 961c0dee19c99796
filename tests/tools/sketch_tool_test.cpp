// The sketch tool on the edit tool's test view: font (x, y) shows at
// client (50 + x / 2, 250 - y / 2); sketch units are 1/16 font unit.
#include "tools/sketch_tool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "edit_tool_support.h"
#include "model/glyph.h"
#include "platform/clipboard.h"
#include "platform/message_box.h"
#include "platform/window_testing.h"
#include "support/draw_target.h"
#include "support/outline_fixtures.h"
#include "tools/navigation_tools.h"
#include "tools/sketch_clipboard.h"
#include "tools/sketch_outline.h"
#include "views/canvas.h"
#include "views/draw_resources.h"

namespace {

using sketch::kCorner;
using sketch::kCurve;
using sketch::kStart;

// Four corners and so four nodes; the tests that add a sketch to the outline count on that 4.
constexpr const char* kSquareOutline = "M 100,100; L 300,100; L 300,300; L 100,300";

// The shared drawing resources, made for a test when the program has none.
class SharedDrawResources {
 public:
  SharedDrawResources() {
    // Resources that already exist are used as they are; own_ then stays empty and the destructor
    // leaves the global alone.
    if (g_DrawResources != nullptr) return;
    own_ = DRAWRESOURCES::Build();
    g_DrawResources = own_.get();
  }
  ~SharedDrawResources() {
    // This runs before the member own_ is destroyed, so the global does not point at freed
    // resources in between.
    if (own_) g_DrawResources = before_;
  }
  SharedDrawResources(const SharedDrawResources&) = delete;
  SharedDrawResources& operator=(const SharedDrawResources&) = delete;

 private:
  // Initialized before the constructor body replaces the global, so it holds the earlier value. It
  // matters only when own_ was made, and then it is null.
  DRAWRESOURCES* before_ = g_DrawResources;
  std::unique_ptr<DRAWRESOURCES> own_;
};

// Drives the tool by calling its handlers directly and compares three things: the tool's working
// sketch, the records stored in the glyph, and the messages the test windows caught. A test clears
// main_ or frame_ just before the step it measures, so that earlier messages do not count.
class SketchToolTest : public edittooltest::EditToolTest {
 protected:
  void SetUp() override {
    EditToolTest::SetUp();
    // The mode and the two switches are globals that outlive a tool. They are saved here and put
    // back in TearDown, so that a test that changes them does not affect the next one.
    savedMode_ = sketch::g_Mode;
    savedMarks_ = sketch::g_ShowMarks;
    savedOutline_ = sketch::g_ShowOutline;
  }
  void TearDown() override {
    sketch::g_Mode = savedMode_;
    sketch::g_ShowMarks = savedMarks_;
    sketch::g_ShowOutline = savedOutline_;
    EditToolTest::TearDown();
  }
  // The glyph, given its sketch records (none: the outline is imported),
  // with the sketch tool as the view's only tool.
  ICTOOL* UseSketch(const std::string& outline, const std::vector<SKETCHRECORD>& records = {}) {
    UseGlyph(outline);
    // Removes the tool of an earlier call too, so a test can call this once per table row and
    // start each row afresh.
    view_->DeleteTools();
    // The records have to be in the glyph before the tool is pushed, because the tool decides at
    // its start between loading them and importing the outline.
    if (!records.empty()) view_->glyph->SetSketchData(records);
    // Cleared before the push and not after it, so that an undo point taken by the tool's own
    // start is still there for the test to see. Tests that are not about the start clear again.
    main_.Clear();
    sketch_ = static_cast<ICTOOL*>(PushTool(view_, tool_class::kSketch));
    return sketch_;
  }
  // Reads the glyph's records, not the tool's working copy. A test that checks both sees that an
  // edit was also written back.
  std::vector<SKETCHRECORD> Stored() const {
    std::vector<SKETCHRECORD> r;
    view_->glyph->GetSketchData(&r);
    return r;
  }
  // In font units: a corner stroke (0, 0), (100, 0), (100, 100) at indexes 0 to 2, and a curve
  // stroke (200, 0), (300, 50) at 3 and 4. The tests rely on these indexes and positions, and on
  // the two strokes lying apart.
  static std::vector<SKETCHRECORD> TwoStrokes() {
    return {{0, 0, uint16_t(kCorner | kStart)},
            {1600, 0, kCorner},
            {1600, 1600, kCorner},
            {3200, 0, uint16_t(kCurve | kStart)},
            {4800, 800, kCurve}};
  }
  // Sets the flags directly in the working sketch, past the tool's handlers, so it takes no undo
  // point itself. The indexes must exist in the current sketch.
  void SelectOnly(std::initializer_list<int> indexes) {
    for (SKETCHPOINT& p : sketch_->sketch.points)
      p.selected = 0;
    for (int i : indexes)
      sketch_->sketch.points[size_t(i)].selected = 1;
  }
  int FrameEnabled(uint32_t id) {
    // Starting at -1 shows a handler that claims the command but leaves the value unset, as
    // neither 0 nor 1 would match it.
    int enable = -1, check = -1;
    EXPECT_EQ(sketch_->OnUpdateFrameCommand(id, &enable, &check), 1) << id;
    return enable;
  }
  void Frame(uint32_t id) { sketch_->OnFrameCommand(ui::WPARAM(id), 0, 0); }
  // An ASSERT here returns from this helper only; the calling test goes on after the failure is
  // recorded.
  void PutOnClipboard(const std::vector<uint8_t>& bytes) {
    ASSERT_TRUE(ui::ClipboardOpen(nullptr));
    // Emptied first so that the sketch format is the one thing a paste can find.
    ASSERT_TRUE(ui::ClipboardEmpty());
    ASSERT_TRUE(ui::ClipboardPut(ui::ClipboardFormatByName("SX Drawing"), bytes));
    ASSERT_TRUE(ui::ClipboardClose());
  }

  // The left button through the sketch tool's own handlers.
  void Press(ui::Point p, uint32_t keys = 0) {
    sketch_->OnLButtonDown(ui::mk::kLButton | keys, p.x, p.y);
  }
  void Move(ui::Point p, uint32_t keys = 0) {
    sketch_->OnMouseMove(ui::mk::kLButton | keys, p.x, p.y);
  }
  // The key flags are 0 because the left button is already up when its release is reported.
  void Release(ui::Point p) { sketch_->OnLButtonUp(0, p.x, p.y); }
  void Click(ui::Point p) {
    Press(p);
    Release(p);
  }
  void Drag(std::initializer_list<ui::Point> points) {
    Press(*points.begin());
    // The list must not be empty. The press point is sent again as the first move, so each drag
    // begins with a move of no distance.
    for (const ui::Point p : points)
      Move(p);
    Release(*(points.end() - 1));
  }

  // The sketch's points as (x, y) in font units.
  std::vector<std::pair<int32_t, int32_t>> FontPoints() const {
    std::vector<std::pair<int32_t, int32_t>> out;
    // Integer division cuts toward zero: 1603 / 16 gives 100, so a small excess from a transform
    // is hidden, but 1599 / 16 gives 99 and a shortfall shows.
    for (const SKETCHPOINT& p : sketch_->sketch.points)
      out.emplace_back(p.x / 16, p.y / 16);
    return out;
  }
  std::vector<int> SelectedPoints() const {
    std::vector<int> out;
    for (int i = 0; i < sketch_->sketch.Count(); ++i)
      if (sketch_->sketch.points[size_t(i)].selected) out.push_back(i);
    return out;
  }
  // The marquee the press pushed over the sketch tool, dragged to `to` and
  // released: it hands its rectangle down and goes.
  void FinishMarquee(ui::Point to) {
    TOOL* top = view_->currentTool();
    // A press that pushed no marquee stops the helper here, before the move and release could go
    // to the sketch tool itself.
    ASSERT_NE(top, sketch_);
    top->OnMouseMove(ui::mk::kLButton, to.x, to.y);
    top->OnLButtonUp(0, to.x, to.y);
    ASSERT_EQ(view_->currentTool(), sketch_);
  }

  // The tool's drawing on a fresh white 400 x 300 target.
  std::unique_ptr<drawtest::Target> Drawn() {
    auto target = std::make_unique<drawtest::Target>(400, 300);
    CANVAS canvas;
    canvas.Init();
    // The canvas draws into the target's own device context. It is detached and freed before the
    // target is returned, so the caller reads the bitmap with no canvas attached to it.
    canvas.AttachWindowDC(&target->dc);
    sketch_->Draw(&canvas);
    canvas.ReleaseWindowDC();
    canvas.Free();
    return target;
  }

  // Set by UseSketch and not owned here. A test that ends the tool itself must not use it
  // afterwards until the next UseSketch.
  ICTOOL* sketch_ = nullptr;

 private:
  int32_t savedMode_ = 1;
  bool savedMarks_ = false;
  bool savedOutline_ = false;
};

TEST_F(SketchToolTest, StartImportsTheOutlineOnceWithOneUndoPoint) {
  ICTOOL* tool = UseSketch(kSquareOutline);
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(view_->currentTool(), tool);
  EXPECT_EQ(tool->busy, 1);
  EXPECT_EQ(tool->WantsRightButton(0, 0, 0), 0);
  // Comparing the masked value with the whole mask requires each of the flags to be set, not just
  // one of them.
  EXPECT_EQ(view_->context.flags & ICTOOL::kContextFlags, ICTOOL::kContextFlags);
  EXPECT_FALSE(tool->sketch.points.empty());
  EXPECT_EQ(UndoKinds(), std::vector<ui::LPARAM>{ICTOOL::kUndoKind});
  // The imported points are written to the glyph right at the start, not only at the first edit.
  EXPECT_EQ(Stored().size(), tool->sketch.points.size());
  // Ending the tool takes the flags back.
  tool->Pop();
  EXPECT_EQ(view_->context.flags & ICTOOL::kContextFlags, 0u);
}

TEST_F(SketchToolTest, StartWithAStoredSketchLoadsItWithoutUndoPoint) {
  ICTOOL* tool = UseSketch(kSquareOutline, TwoStrokes());
  // Loading changes nothing in the glyph, so there is nothing to undo.
  EXPECT_TRUE(UndoKinds().empty());
  ASSERT_EQ(tool->sketch.Count(), 5);
  EXPECT_EQ(tool->sketch.points[3].x, 3200);
  EXPECT_TRUE(tool->sketch.IsStrokeStart(3));
}

TEST_F(SketchToolTest, ModeCommandsCheckOnlyTheirModeAndSwitchesToggle) {
  UseSketch(kSquareOutline, TwoStrokes());
  // The order matters: the command at index m has to set mode m + 1. So 40045, at index 8, sets
  // mode 9, the one the end of this test expects as kRotate.
  const uint32_t modes[] = {40035, 40036, 40037, 40038, 40021, 40025, 40013, 40046, 40045, 40047};
  for (int32_t m = 0; m < 10; ++m) {
    sketch_->OnToolCommand(modes[m], 0);
    EXPECT_EQ(sketch::g_Mode, m + 1);
    for (uint32_t other : modes) {
      int enable = -1, check = -1;
      sketch_->OnUpdateToolCommand(other, &enable, &check);
      EXPECT_EQ(enable, 1);
      EXPECT_EQ(check, other == modes[m]) << modes[m] << " " << other;
    }
  }
  struct Switch {
    uint32_t id;
    bool* value;
  };
  for (const Switch& s :
       {Switch{40034, &sketch::g_ShowMarks}, Switch{40039, &sketch::g_ShowOutline}}) {
    const bool before = *s.value;
    // The second round switches back, which tests both directions and leaves the switch as it was
    // found.
    for (int round = 1; round <= 2; ++round) {
      sketch_->OnToolCommand(s.id, 0);
      int enable = -1, check = -1;
      sketch_->OnUpdateToolCommand(s.id, &enable, &check);
      EXPECT_EQ(*s.value, round == 1 ? !before : before) << s.id;
      EXPECT_EQ(check, int(*s.value)) << s.id;
    }
  }
  // The mode outlives the tool.
  sketch_->OnToolCommand(40045, 0);
  UseSketch(kSquareOutline, TwoStrokes());
  EXPECT_EQ(sketch::g_Mode, sketch::kRotate);
}

TEST_F(SketchToolTest, SketchCommandsAreEnabledByTheSketchAndTheOutline) {
  UseSketch(kSquareOutline, TwoStrokes());
  struct Row {
    uint32_t id;
    int withPoints;
    int empty;
  };
  // Only import (40041) works without any points, since it reads the outline; the other three need
  // something in the sketch.
  const Row rows[] = {{40040, 1, 0}, {40041, 1, 1}, {40043, 1, 0}, {40044, 1, 0}};
  auto enabled = [&](uint32_t id) {
    int enable = -1, check = -1;
    sketch_->OnUpdateToolCommand(id, &enable, &check);
    return enable;
  };
  for (const Row& r : rows)
    EXPECT_EQ(enabled(r.id), r.withPoints) << r.id;
  main_.Clear();
  sketch_->OnToolCommand(40040, 0);  // New sketch
  EXPECT_TRUE(sketch_->sketch.points.empty());
  EXPECT_TRUE(Stored().empty());
  // Clearing the sketch is an edit like the others: the stored records go too, under one undo
  // point.
  EXPECT_EQ(UndoKinds().size(), 1u);
  for (const Row& r : rows)
    EXPECT_EQ(enabled(r.id), r.empty) << r.id;
  // The outline itself was not touched by the new sketch, so it can be imported again.
  sketch_->OnToolCommand(40041, 0);  // Import
  EXPECT_FALSE(sketch_->sketch.points.empty());
  EXPECT_EQ(Stored().size(), sketch_->sketch.points.size());
}

TEST_F(SketchToolTest, ArrowSeriesTakeOneUndoPointAndShiftMovesTenUnits) {
  UseSketch(kSquareOutline, TwoStrokes());
  SelectOnly({1});
  main_.Clear();
  // Three key downs and a single key up make one series, as with a key held down. Each step is one
  // font unit, so y becomes 3 * 16 = 48 sketch units.
  for (int i = 0; i < 3; ++i)
    sketch_->OnKeyDown(ui::vk::kUp, 1, 0);
  sketch_->OnKeyUp(ui::vk::kUp, 1, 0);
  EXPECT_EQ(UndoKinds(), std::vector<ui::LPARAM>{ICTOOL::kUndoKind});
  EXPECT_EQ(sketch_->sketch.points[1].y, 3 * 16);
  EXPECT_EQ(Stored()[1].second, 3 * 16);
  EXPECT_EQ(sketch_->sketch.points[0].y, 0);  // not selected

  // OnKeyDown is given no modifier flags, so Shift has to be down in the keyboard state. The
  // simulated key counts only once its message has been processed, which the assertion below makes
  // sure of.
  ui::testing::KeyDown(ui::vk::kShift);
  ui::testing::RunUntilIdle();
  ASSERT_LT(ui::GetKeyState(ui::vk::kShift), 0);
  sketch_->OnKeyDown(ui::vk::kRight, 1, 0);
  sketch_->OnKeyDown(ui::vk::kLeft, 1, 0);
  sketch_->OnKeyDown(ui::vk::kLeft, 1, 0);
  sketch_->OnKeyUp(ui::vk::kLeft, 1, 0);
  EXPECT_EQ(UndoKinds().size(), 2u);
  // Ten units right and twice ten left leave -10 font units, or -160 sketch units. The change of
  // arrow key did not split the series, as the undo count above went up by just one.
  EXPECT_EQ(sketch_->sketch.points[1].x, 1600 - 160);
}

TEST_F(SketchToolTest, ArrowsWithoutSelectionDoNothing) {
  UseSketch(kSquareOutline, TwoStrokes());
  // Cleared explicitly, so the test does not depend on what the tool selects when it loads a
  // sketch.
  SelectOnly({});
  main_.Clear();
  sketch_->OnKeyDown(ui::vk::kDown, 1, 0);
  EXPECT_TRUE(UndoKinds().empty());
  EXPECT_EQ(sketch_->sketch.points[1].y, 0);
}

TEST_F(SketchToolTest, BackspaceAndRightPressEndTheStrokeInProgress) {
  UseSketch(kSquareOutline, TwoStrokes());
  // A loaded sketch has no stroke in progress, so the flag is set by hand; it then refers to the
  // last stroke, points 3 and 4.
  sketch_->sketch.strokeInProgress = true;
  sketch_->OnKeyDown(ui::vk::kBack, 1, 0);
  EXPECT_EQ(sketch_->sketch.Count(), 4);
  EXPECT_EQ(Stored().size(), 4u);
  // Point 3 is still left of the stroke, so it can go on. Removing that one as well leaves nothing
  // to continue and ends it.
  EXPECT_TRUE(sketch_->sketch.strokeInProgress);
  sketch_->OnKeyDown(ui::vk::kBack, 1, 0);  // the stroke's first point
  EXPECT_EQ(sketch_->sketch.Count(), 3);
  EXPECT_FALSE(sketch_->sketch.strokeInProgress);

  sketch_->sketch.strokeInProgress = true;
  sketch_->OnRButtonDown(ui::mk::kRButton, 10, 10);
  EXPECT_FALSE(sketch_->sketch.strokeInProgress);
  // Unlike Backspace, the right press ends the stroke without removing a point.
  EXPECT_EQ(sketch_->sketch.Count(), 3);
}

TEST_F(SketchToolTest, FrameCommandsOnTheSelection) {
  UseSketch(kSquareOutline, TwoStrokes());
  SelectOnly({});
  struct Row {
    uint32_t id;
    int noneSelected;
  };
  // With nothing selected, only the two commands that can create a selection are enabled: 32873,
  // which selects everything, and 32875, which inverts.
  for (const Row& r : {Row{32812, 0}, Row{32871, 0}, Row{32872, 0}, Row{32873, 1}, Row{32875, 1},
                       Row{32895, 0}, Row{57634, 0}})
    EXPECT_EQ(FrameEnabled(r.id), r.noneSelected) << r.id;
  Frame(32873);  // Select All
  // Select All is disabled once there is nothing left to select.
  EXPECT_EQ(FrameEnabled(32873), 0);
  Frame(32875);  // Invert
  // Inverting a full selection empties it, so a command that needs a selection is disabled again.
  EXPECT_EQ(FrameEnabled(32895), 0);

  // Deleting the selected start of a stroke moves the start on.
  SelectOnly({0});
  Frame(32812);
  ASSERT_EQ(sketch_->sketch.Count(), 4);
  EXPECT_EQ(sketch_->sketch.points[0].x, 1600);
  // The start bit passes to the next point; without it the rest of the stroke would have no
  // beginning.
  EXPECT_TRUE(sketch_->sketch.IsStrokeStart(0));
  EXPECT_EQ(Stored().size(), 4u);

  // Duplicate: the copy offset by ("DuplicateX", "DuplicateY") is selected.
  SelectOnly({2, 3});
  // After the deletion above, the curve stroke has moved from indexes 3 and 4 to 2 and 3. Its copy
  // is appended at 4 and 5.
  Frame(32872);
  ASSERT_EQ(sketch_->sketch.Count(), 6);
  EXPECT_EQ(sketch_->sketch.points[4].x, 3200 + g_Options->DuplicateX);
  EXPECT_EQ(sketch_->sketch.points[4].y, 0 + g_Options->DuplicateY);
  EXPECT_TRUE(sketch_->sketch.IsStrokeStart(4));
  EXPECT_TRUE(sketch_->sketch.points[4].selected && sketch_->sketch.points[5].selected);
  EXPECT_FALSE(sketch_->sketch.points[2].selected);
}

TEST_F(SketchToolTest, TwoPastesLandAtTheSameOffsetFromTheCopy) {
  UseSketch(kSquareOutline, TwoStrokes());
  // Both points come from the middle and end of a stroke, so neither carries a start bit. The
  // pasted copies must get one of their own.
  SelectOnly({1, 2});
  Frame(57634);  // Copy
  EXPECT_EQ(FrameEnabled(57637), 1);
  main_.Clear();
  Frame(57637);
  Frame(57637);
  EXPECT_EQ(UndoKinds().size(), 2u);
  ASSERT_EQ(sketch_->sketch.Count(), 9);
  // The pastes are appended at indexes 5 and 7. Both are measured from the copied coordinates, so
  // the offset does not grow from one paste to the next.
  for (int copy : {5, 7}) {
    EXPECT_EQ(sketch_->sketch.points[size_t(copy)].x, 1600 + g_Options->PasteX) << copy;
    EXPECT_EQ(sketch_->sketch.points[size_t(copy)].y, 0 + g_Options->PasteY) << copy;
    EXPECT_EQ(sketch_->sketch.points[size_t(copy) + 1].y, 1600 + g_Options->PasteY) << copy;
    EXPECT_TRUE(sketch_->sketch.IsStrokeStart(copy));
  }
  // Only the last paste is selected.
  EXPECT_FALSE(sketch_->sketch.points[5].selected);
  EXPECT_TRUE(sketch_->sketch.points[7].selected && sketch_->sketch.points[8].selected);
  EXPECT_EQ(Stored().size(), 9u);
}

TEST_F(SketchToolTest, GarbledOrTruncatedClipboardDataIsRefused) {
  UseSketch(kSquareOutline, TwoStrokes());
  const std::vector<uint8_t> good = sketch::WriteSketchBlob(TwoStrokes());
  // Valid data without its last byte, its first byte alone, a hand-written sequence, and no data
  // at all. Each must be refused before an undo point is taken or a point is changed.
  const std::vector<std::vector<uint8_t>> bad = {
      {good.begin(), good.end() - 1},
      {good.begin(), good.begin() + 1},
      {255, 0x7F, 0xFF, 0xFF, 0xFF, 139, 139, 141},
      {},
  };
  for (const std::vector<uint8_t>& bytes : bad) {
    PutOnClipboard(bytes);
    main_.Clear();
    EXPECT_FALSE(sketch_->Paste());
    EXPECT_TRUE(UndoKinds().empty());
    EXPECT_EQ(sketch_->sketch.Count(), 5);
    EXPECT_EQ(Stored().size(), 5u);
  }
  // The same data uncut is accepted, 5 + 5 points, which shows that the refusals above come from
  // the damage and not from the way the clipboard is filled.
  PutOnClipboard(good);
  EXPECT_TRUE(sketch_->Paste());
  EXPECT_EQ(sketch_->sketch.Count(), 10);
}

// Adds a message box answerer that counts the boxes and answers them at once, so a refusal can be
// tested without anyone to close the box.
class SketchToolOutlineTest : public SketchToolTest {
 protected:
  void SetUp() override {
    SketchToolTest::SetUp();
    ui::testing::SetMessageBoxAnswerer([this](const std::string&, const std::string&, uint32_t) {
      ++messages_;
      return 1;
    });
  }
  void TearDown() override {
    // The answerer holds a pointer to this fixture, so it has to be removed before the fixture is
    // gone.
    ui::testing::SetMessageBoxAnswerer(nullptr);
    SketchToolTest::TearDown();
  }
  // Gives the glyph both the TrueType data and a hinting program, so that a test can tell which of
  // the two a change of the outline drops.
  void GiveTrueTypeData() {
    view_->glyph->ttData = std::make_unique<TTGLYPHDATA>();
    view_->glyph->hintingProgram = {1, 2, 3};
  }
  int messages_ = 0;
};

TEST_F(SketchToolOutlineTest, AddKeepsTheOutlineAndTheProgramReplaceDropsBoth) {
  struct Row {
    uint32_t id;
    bool added;
  };
  for (const Row& r :
       {Row{ICTOOL::kCmdAddToOutline, true}, Row{ICTOOL::kCmdReplaceOutline, false}}) {
    UseSketch(kSquareOutline, TwoStrokes());
    // The expected node count comes from the same sketch before the command runs, so no count is
    // written down here. It has to be above 4, or a replaced outline could not be told from the
    // old square.
    const int32_t made = BuildSketchOutline(sketch_->sketch, 1)->NodeCount();
    ASSERT_GT(made, 4);
    GiveTrueTypeData();
    main_.Clear();
    sketch_->OnToolCommand(r.id, 0);
    const int32_t nodes = view_->glyph->NodeCount();
    // The square's contour has index 0. Added strokes therefore become contours 1 and 2, while
    // strokes that replace it become 0 and 1.
    EXPECT_EQ(nodes, r.added ? 4 + made : made) << r.id;
    // Two strokes, two contours, after the square's when it stays.
    EXPECT_EQ(view_->glyph->GetContourIndex(nodes - 1), r.added ? 2 : 1) << r.id;
    const bool programKept = r.added;
    // The TrueType data goes in both cases, as the outline it belonged to has changed; only the
    // hinting program depends on the command.
    EXPECT_EQ(view_->glyph->ttData, nullptr) << r.id;
    EXPECT_EQ(!view_->glyph->hintingProgram.empty(), programKept) << r.id;
    EXPECT_EQ(UndoKinds(), std::vector<ui::LPARAM>{ICTOOL::kUndoKind}) << r.id;
    EXPECT_EQ(Count(main_, WMX_GLYPHCHANGED), 1u) << r.id;
  }
}

TEST_F(SketchToolOutlineTest, APointBeyondTheOutlineRangeRefusesWithAMessage) {
  std::vector<SKETCHRECORD> far = TwoStrokes();
  // One point out of five at 40000 font units is enough to refuse the whole conversion, not just
  // the stroke it is in.
  far[4].first = 16 * 40000;
  for (uint32_t id : {ICTOOL::kCmdAddToOutline, ICTOOL::kCmdReplaceOutline}) {
    UseSketch(kSquareOutline, far);
    const std::string before = Outline();
    // Reset after the tool has started, so that only the command's own message is counted.
    messages_ = 0;
    main_.Clear();
    sketch_->OnToolCommand(id, 0);
    EXPECT_EQ(messages_, 1) << id;
    // The refusal must come before the outline is touched. That matters most for the replacing
    // command, which would otherwise lose the old outline.
    EXPECT_EQ(Outline(), before) << id;
    EXPECT_TRUE(UndoKinds().empty()) << id;
  }
}

TEST_F(SketchToolTest, ThreeDoubleClicksCycleAKindBackKeepingTheStartBit) {
  std::vector<SKETCHRECORD> records = TwoStrokes();
  UseSketch(kSquareOutline, records);
  // Point 3 (a curve point starting its stroke) at font (200, 0).
  const uint16_t expected[] = {uint16_t(sketch::kTangent | kStart), uint16_t(kCorner | kStart),
                               uint16_t(kCurve | kStart)};
  // The cycle runs from curve to tangent to corner and back to curve. The comparison covers the
  // whole value, so losing the start bit in any step fails.
  for (uint16_t kind : expected) {
    sketch_->OnLButtonDblClk(ui::mk::kLButton, At(200, 0).x, At(200, 0).y);
    EXPECT_EQ(sketch_->sketch.points[3].kind, kind);
    EXPECT_EQ(Stored()[3].third, kind);
  }
}

TEST_F(SketchToolTest, DoubleClickOnTheClosingSegmentSelectsTheFirstStroke) {
  UseSketch(kSquareOutline, TwoStrokes());
  // Point 4 is selected beforehand to show that the double click replaces the selection and does
  // not add to it.
  SelectOnly({4});
  // The first stroke closes from font (100, 100) back to (0, 0).
  sketch_->OnLButtonDblClk(ui::mk::kLButton, At(50, 50).x, At(50, 50).y);
  // Indexes 0 to 2 are the first stroke.
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(sketch_->sketch.points[size_t(i)].selected != 0, i < 3) << i;
}

TEST_F(SketchToolTest, AddClicksBuildAStrokeAndARightPressOnlyEndsIt) {
  // An empty outline gives the import nothing, so the test starts from an empty sketch.
  UseSketch("");
  ASSERT_TRUE(sketch_->sketch.points.empty());
  sketch_->OnToolCommand(40036, 0);  // Add Corner
  for (const ui::Point p : {At(0, 0), At(200, 0), At(200, 200)})
    Click(p);
  ASSERT_EQ(sketch_->sketch.Count(), 3);
  EXPECT_TRUE(sketch_->sketch.IsStrokeStart(0));
  EXPECT_FALSE(sketch_->sketch.IsStrokeStart(2));
  EXPECT_EQ(sketch_->sketch.points[2].x, 200 * 16);
  EXPECT_EQ(sketch_->sketch.points[2].y, 200 * 16);
  EXPECT_TRUE(sketch_->sketch.strokeInProgress);
  // The press is over empty space, yet it adds no point and only ends the stroke.
  sketch_->OnRButtonDown(ui::mk::kRButton, At(400, 400).x, At(400, 400).y);
  EXPECT_FALSE(sketch_->sketch.strokeInProgress);
  EXPECT_EQ(sketch_->sketch.Count(), 3);
  // The next click starts a stroke of its own.
  Click(At(300, 300));
  EXPECT_TRUE(sketch_->sketch.IsStrokeStart(3));
  EXPECT_EQ(Stored().size(), 4u);
}

TEST_F(SketchToolTest, ARightPressWhileDraggingAPointDeletesIt) {
  UseSketch(kSquareOutline, TwoStrokes());
  sketch_->OnToolCommand(40035, 0);  // Edit
  main_.Clear();
  Press(At(100, 0));  // point 1
  Move(At(120, 20));
  EXPECT_EQ(sketch_->sketch.points[1].x, 120 * 16);
  sketch_->OnRButtonDown(ui::mk::kRButton | ui::mk::kLButton, At(120, 20).x, At(120, 20).y);
  EXPECT_FALSE(sketch_->dragging);
  ASSERT_EQ(sketch_->sketch.Count(), 4);
  // Index 1 now holds what was point 2, at font (100, 100), so it was the dragged point that went.
  EXPECT_EQ(sketch_->sketch.points[1].x, 1600);
  EXPECT_EQ(sketch_->sketch.points[1].y, 1600);
  EXPECT_EQ(Stored().size(), 4u);
  // The move and the deletion belong to the same drag and are undone together.
  EXPECT_EQ(UndoKinds(), std::vector<ui::LPARAM>{ICTOOL::kUndoKind});
}

TEST_F(SketchToolTest, EditDragMovesThePointWithOneUndoPoint) {
  UseSketch(kSquareOutline, TwoStrokes());
  sketch_->OnToolCommand(40035, 0);
  main_.Clear();
  // One client pixel is two font units, so even font coordinates fall exactly on a pixel. That is
  // why the point can be expected at exactly (140, 40).
  Drag({At(100, 0), At(110, 10), At(140, 40)});
  EXPECT_FALSE(sketch_->dragging);
  EXPECT_EQ(Stored()[1].first, 140 * 16);
  EXPECT_EQ(Stored()[1].second, 40 * 16);
  EXPECT_EQ(UndoKinds(), std::vector<ui::LPARAM>{ICTOOL::kUndoKind});
}

TEST_F(SketchToolTest, MagicWandSelectsTheNearestStroke) {
  UseSketch(kSquareOutline, TwoStrokes());
  sketch_->OnToolCommand(40013, 0);
  SelectOnly({});
  Click(At(290, 40));  // near the curve stroke from (200, 0) to (300, 50)
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(sketch_->sketch.points[size_t(i)].selected != 0, i >= 3) << i;
}

TEST_F(SketchToolTest, DrawMarksTheLastPointOfTheStrokeInProgressByItsKind) {
  // Made before anything is drawn, since both the drawing and the checks below take their pens
  // from the global.
  const SharedDrawResources resources;
  UseSketch("", {{0, 0, uint16_t(kCorner | kStart)}, {3200, 0, kCorner}});
  // The three pens tell the kinds apart.
  ASSERT_NE(g_DrawResources->Pen(2)->color(), g_DrawResources->Pen(15)->color());
  ASSERT_NE(g_DrawResources->Pen(15)->color(), g_DrawResources->Pen(16)->color());
  ASSERT_NE(g_DrawResources->Pen(2)->color(), g_DrawResources->Pen(16)->color());
  struct Row {
    uint16_t kind;
    int pen;
  };
  for (const Row& r : {Row{kCorner, 2}, Row{kCurve, 15}, Row{sketch::kTangent, 16}}) {
    sketch_->sketch.points[1].kind = r.kind;
    // The kind was changed directly in the point, past the tool's own commands, so the sketch is
    // told to bring itself up to date before it is drawn.
    sketch_->sketch.Update();
    sketch_->sketch.strokeInProgress = true;
    const std::unique_ptr<drawtest::Target> target = Drawn();
    // The square's right edge, 4 pixels right of font (200, 0) and above
    // the stroke's own line.
    const ui::Point p = At(200, 0);
    // Font (200, 0) is client (150, 250), so the pixel read is (154, 247). Client y grows
    // downwards, so minus 3 is above the line.
    EXPECT_EQ(target->bitmap->GetPixel(p.x + 4, p.y - 3), g_DrawResources->Pen(r.pen)->color())
        << r.pen;
  }
}

TEST_F(SketchToolTest, ShowOutlineDrawsTheOutlineTheViewHidesWhileTheToolIsActive) {
  const SharedDrawResources resources;
  // A sketch far from the square, so that only the outline can mark its
  // left edge.
  UseSketch(kSquareOutline, {{16 * 600, 0, uint16_t(kCorner | kStart)}, {16 * 700, 0, kCorner}});
  ASSERT_NE(view_->context.flags & ICTOOL::kContextFlags, 0u);
  const ui::Point edge = At(100, 200);
  for (const bool shown : {false, true}) {
    // Set directly in the global; TearDown restores it.
    sketch::g_ShowOutline = shown;
    const std::unique_ptr<drawtest::Target> target = Drawn();
    // The background is taken from the same bitmap, two pixels inside the square, so no color is
    // assumed. Font (100, 200) is client (100, 150), and the sketch at font x 600 and beyond is
    // 250 pixels or more to the right.
    const auto white = target->bitmap->GetPixel(edge.x + 2, edge.y);
    EXPECT_EQ(target->bitmap->GetPixel(edge.x, edge.y) != white, shown) << shown;
  }
}

TEST_F(SketchToolTest, ARightPressOnNothingOpensTheSketchMenu) {
  UseSketch(kSquareOutline, TwoStrokes());
  struct Row {
    ui::Point at;
    size_t menus;
  };
  // Nothing, a point, a segment.
  for (const Row& r : {Row{At(500, 500), 1}, Row{At(100, 0), 0}, Row{At(50, 0), 0}}) {
    // Cleared for each row, so that the menu opened by the first one does not count for the
    // others.
    frame_.Clear();
    sketch_->OnRButtonDown(ui::mk::kRButton, r.at.x, r.at.y);
    EXPECT_EQ(Count(frame_, WMX_CONTEXTMENU), r.menus) << r.at.x << "," << r.at.y;
    if (r.menus == 1) EXPECT_EQ(frame_.Of(WMX_CONTEXTMENU)[0].wParam, 2u);
  }
}

using Points = std::vector<std::pair<int32_t, int32_t>>;

TEST_F(SketchToolTest, KnifeBreaksAtAPointInsertsOnASegmentAndIgnoresNothing) {
  struct Row {
    const char* name;
    ui::Point at;
    Points points;
    std::vector<int> starts;
    size_t undoPoints;
  };
  // Cutting at a point makes two strokes: of the doubled point, the copy at index 2 starts the
  // second one, and the curve stroke's start moves from 3 to 4. Cutting a segment only adds a
  // point, so there are still two starts, 0 and 4. A miss must not even take an undo point.
  const Row rows[] = {
      // The open stroke splits after its middle point: the point is doubled.
      {"point",
       At(100, 0),
       {{0, 0}, {100, 0}, {100, 0}, {100, 100}, {200, 0}, {300, 50}},
       {0, 2, 4},
       1},
      {"segment",
       At(50, 0),
       {{0, 0}, {50, 0}, {100, 0}, {100, 100}, {200, 0}, {300, 50}},
       {0, 4},
       1},
      {"nothing", At(-100, 300), {{0, 0}, {100, 0}, {100, 100}, {200, 0}, {300, 50}}, {0, 3}, 0},
  };
  for (const Row& r : rows) {
    UseSketch(kSquareOutline, TwoStrokes());
    sketch_->OnToolCommand(ICTOOL::kCmdKnife, 0);
    main_.Clear();
    Click(r.at);
    EXPECT_EQ(FontPoints(), r.points) << r.name;
    std::vector<int> starts;
    for (int i = 0; i < sketch_->sketch.Count(); ++i)
      if (sketch_->sketch.IsStrokeStart(i)) starts.push_back(i);
    EXPECT_EQ(starts, r.starts) << r.name;
    EXPECT_EQ(Stored().size(), r.points.size()) << r.name;
    EXPECT_EQ(UndoKinds().size(), r.undoPoints) << r.name;
    EXPECT_FALSE(sketch_->dragging) << r.name;
  }
}

TEST_F(SketchToolTest, EditCtrlReversesAStrokeAndAltOrTheRightButtonInsertsAPoint) {
  UseSketch(kSquareOutline, TwoStrokes());
  sketch_->OnToolCommand(ICTOOL::kCmdEdit, 0);
  // Points 0 to 2 come out in reverse order and the start bit goes to the new first point; the
  // other stroke keeps its place.
  Press(At(100, 0), ui::mk::kControl);
  Release(At(100, 0));
  EXPECT_EQ(FontPoints(), (Points{{100, 100}, {100, 0}, {0, 0}, {200, 0}, {300, 50}}));
  EXPECT_TRUE(sketch_->sketch.IsStrokeStart(0));
  EXPECT_EQ(Stored()[0].first, 1600);

  // With the right button held too, a press on a segment inserts a point
  // and clears the selection.
  SelectOnly({3});
  // Font (100, 50) lies between points 0 and 1 of the reversed stroke, so the new point gets index
  // 1.
  Press(At(100, 50), ui::mk::kRButton);
  Release(At(100, 50));
  EXPECT_EQ(FontPoints(), (Points{{100, 100}, {100, 50}, {100, 0}, {0, 0}, {200, 0}, {300, 50}}));
  EXPECT_TRUE(SelectedPoints().empty());

  // The mouse flags have no bit for Alt, so the key is pressed in the simulated keyboard and
  // released again before the checks.
  ui::testing::KeyDown(ui::vk::kMenu);
  ui::testing::RunUntilIdle();
  Press(At(50, 0));
  Release(At(50, 0));
  ui::testing::ResetInput();
  EXPECT_EQ(FontPoints(),
            (Points{{100, 100}, {100, 50}, {100, 0}, {50, 0}, {0, 0}, {200, 0}, {300, 50}}));
  EXPECT_EQ(Stored().size(), 7u);
}

TEST_F(SketchToolTest, EditDragsAWhollySelectedSegmentWithTheSelection) {
  UseSketch(kSquareOutline, TwoStrokes());
  sketch_->OnToolCommand(ICTOOL::kCmdEdit, 0);
  // Both ends of the segment from (0, 0) to (100, 0) are selected, so dragging the segment moves
  // the two together. Point 2 is not selected and stays at (100, 100).
  SelectOnly({0, 1});
  main_.Clear();
  // Grabbed in the middle of the segment: the points keep their distance
  // from the pointer.
  Drag({At(50, 0), At(50, 10), At(50, 20)});
  EXPECT_EQ(FontPoints(), (Points{{0, 20}, {100, 20}, {100, 100}, {200, 0}, {300, 50}}));
  EXPECT_EQ(Stored()[1].second, 20 * 16);
  EXPECT_EQ(UndoKinds(), std::vector<ui::LPARAM>{ICTOOL::kUndoKind});
}

TEST_F(SketchToolTest, EditOnNothingDragsARubberBandThatSelectsOrTogglesWithShift) {
  UseSketch(kSquareOutline, TwoStrokes());
  sketch_->OnToolCommand(ICTOOL::kCmdEdit, 0);
  // Point 4 lies outside the first band and must lose its selection, as Shift is not held.
  SelectOnly({4});
  frame_.Clear();
  Press(At(-20, -20));
  // The tool's own, then the marquee's as every new tool sends it.
  EXPECT_EQ(Count(frame_, WMX_UPDATEPROPERTIES), 2u);
  ASSERT_NE(dynamic_cast<SELECTTOOL*>(view_->currentTool()), nullptr);
  FinishMarquee(At(150, 150));
  EXPECT_EQ(SelectedPoints(), (std::vector<int>{0, 1, 2}));

  // Shift keeps the selection and toggles what the band holds.
  ui::testing::KeyDown(ui::vk::kShift);
  ui::testing::RunUntilIdle();
  Press(At(50, -20), ui::mk::kShift);
  FinishMarquee(At(250, 20));
  ui::testing::ResetInput();
  // The band from (50, -20) to (250, 20) holds points 1 and 3. Point 1 was selected and is
  // dropped, point 3 is added, and 0 and 2 outside it keep their state.
  EXPECT_EQ(SelectedPoints(), (std::vector<int>{0, 2, 3}));
  EXPECT_EQ(Stored().size(), 5u);
}

TEST_F(SketchToolTest, EraseDragsRemovePointsWithOneUndoPointAndCtrlErasesAMarquee) {
  UseSketch(kSquareOutline, TwoStrokes());
  sketch_->OnToolCommand(ICTOOL::kCmdErase, 0);
  main_.Clear();
  // Two of the four positions lie on points, (100, 0) and (100, 100). The other two hit nothing
  // and must not end the drag or take a further undo point.
  Drag({At(100, 0), At(100, 50), At(100, 100), At(150, 150)});
  EXPECT_EQ(FontPoints(), (Points{{0, 0}, {200, 0}, {300, 50}}));
  EXPECT_EQ(Stored().size(), 3u);
  EXPECT_EQ(UndoKinds(), std::vector<ui::LPARAM>{ICTOOL::kUndoKind});
  EXPECT_FALSE(sketch_->dragging);

  Press(At(150, -20), ui::mk::kControl);
  FinishMarquee(At(350, 100));
  // The marquee from (150, -20) to (350, 100) holds just the curve stroke, so only the start of
  // the first stroke is left.
  EXPECT_EQ(FontPoints(), (Points{{0, 0}}));
  EXPECT_EQ(Stored().size(), 1u);
  EXPECT_EQ(UndoKinds().size(), 2u);
}

TEST_F(SketchToolTest, TransformDragsWorkFromTheSnapshotWithOneUndoPoint) {
  struct Row {
    uint32_t command;
    ui::Point to;
    uint32_t keys;
    Points points;
  };
  // About the press point (0, 0), the selection {1, 2}.
  const Row rows[] = {
      // 250 units right doubles x; y stays.
      {ICTOOL::kCmdScale, At(250, 0), 0, {{0, 0}, {200, 0}, {200, 100}, {200, 0}, {300, 50}}},
      // A quarter turn to the left.
      {ICTOOL::kCmdRotate, At(0, 200), 0, {{0, 0}, {0, 100}, {-100, 100}, {200, 0}, {300, 50}}},
      // Shift holds a rotation drag to steps of 15 degrees: 3 degrees off
      // the vertical is the vertical.
      {ICTOOL::kCmdRotate,
       At(-10, 200),
       ui::mk::kShift,
       {{0, 0}, {0, 100}, {-100, 100}, {200, 0}, {300, 50}}},
      // A third of the em up shears by 45 degrees.
      {ICTOOL::kCmdSlant, At(0, 334), 0, {{0, 0}, {100, 100}, {100, 200}, {200, 0}, {300, 50}}},
  };
  for (const Row& r : rows) {
    UseSketch(kSquareOutline, TwoStrokes());
    sketch_->OnToolCommand(r.command, 0);
    SelectOnly({1, 2});
    main_.Clear();
    Press(At(0, 0), r.keys);
    // The moves show that each one works from the points as they were at the press. In the plain
    // rotation all four moves already point straight up; turning the previous result each time
    // would add up to 4 * 90 = 360 degrees and bring the points back to where they began.
    for (int step = 1; step <= 4; ++step)
      Move(ui::Point{At(0, 0).x + (r.to.x - At(0, 0).x) * step / 4,
                     At(0, 0).y + (r.to.y - At(0, 0).y) * step / 4},
           r.keys);
    Release(r.to);
    // With an em of 1000, the slant to 334 is slightly more than a third: 100 * 334 / 333.3 is
    // about 100.2, which FontPoints cuts to 100.
    EXPECT_EQ(FontPoints(), r.points) << r.command << " " << r.keys;
    EXPECT_EQ(Stored()[2].first / 16, r.points[2].first) << r.command;
    EXPECT_EQ(UndoKinds(), std::vector<ui::LPARAM>{ICTOOL::kUndoKind}) << r.command;
    EXPECT_FALSE(sketch_->dragging);
  }
}

TEST_F(SketchToolTest, ReleasingAStrokeEndOnAnotherStrokesEndJoinsThem) {
  UseSketch(kSquareOutline, TwoStrokes());
  sketch_->OnToolCommand(ICTOOL::kCmdEdit, 0);
  // The first stroke's last point onto the second stroke's start.
  Drag({At(100, 100), At(150, 50), At(200, 0)});
  // The dragged end and the start it lands on become one point at (200, 0), so 5 points become 4
  // and the second stroke loses its start bit.
  EXPECT_EQ(sketch_->sketch.Count(), 4);
  std::vector<int> starts;
  for (int i = 0; i < sketch_->sketch.Count(); ++i)
    if (sketch_->sketch.IsStrokeStart(i)) starts.push_back(i);
  EXPECT_EQ(starts, std::vector<int>{0});
  EXPECT_EQ(FontPoints(), (Points{{0, 0}, {100, 0}, {200, 0}, {300, 50}}));
  EXPECT_EQ(Stored().size(), 4u);
  // The index of the grabbed point must be reset, as joining has renumbered the points.
  EXPECT_EQ(sketch_->grabbed, -1);
}

TEST_F(SketchToolTest, APointDroppedOnANeighbourOfItsKindTakesItsPlace) {
  UseSketch(kSquareOutline, {{0, 0, uint16_t(kCurve | kStart)},
                             {1600, 800, kCurve},
                             {3200, 0, kCurve},
                             {4800, 800, kCurve}});
  sketch_->OnToolCommand(ICTOOL::kCmdEdit, 0);
  Drag({At(200, 0), At(150, 30), At(100, 50)});
  // The point from (200, 0) and its neighbour at (100, 50) end as a single point, so no two points
  // of the stroke lie on top of each other.
  EXPECT_EQ(FontPoints(), (Points{{0, 0}, {100, 50}, {300, 50}}));
  EXPECT_EQ(Stored().size(), 3u);
}

TEST_F(SketchToolTest, ADragCutShortByACommandOrTheToolsEndIsKept) {
  struct Row {
    const char* name;
    uint32_t frameCommand;  // 0: a tool command
    uint32_t toolCommand;
  };
  for (const Row& r :
       {Row{"duplicate", ICTOOL::kCmdDuplicate, 0}, Row{"select all", ICTOOL::kCmdSelectAll, 0},
        Row{"mode", 0, ICTOOL::kCmdScale}, Row{"end", 0, 0}}) {
    UseSketch(kSquareOutline, TwoStrokes());
    sketch_->OnToolCommand(ICTOOL::kCmdEdit, 0);
    SelectOnly({0});
    Press(At(100, 0));
    Move(At(120, 20));
    // Makes sure that a drag is really under way, as otherwise the interruptions below would prove
    // nothing.
    ASSERT_TRUE(sketch_->dragging);
    if (r.frameCommand != 0) {
      Frame(r.frameCommand);
    } else if (r.toolCommand != 0) {
      sketch_->OnToolCommand(r.toolCommand, 0);
    } else {
      sketch_->Pop();
      // The tool has ended, so the pointer is cleared; the checks after the loop's null test are
      // for a tool that lives on.
      sketch_ = nullptr;
    }
    // The point stays where the last move put it and is stored there. Index 1 holds in all four
    // cases, since a duplicate goes after the existing points.
    EXPECT_EQ(Stored()[1].first, 120 * 16) << r.name;
    // The view must have let go of the mouse, or it would go on receiving moves for a drag that is
    // over.
    EXPECT_NE(ui::Window::GetCapture(), view_) << r.name;
    if (sketch_ == nullptr) continue;
    EXPECT_FALSE(sketch_->dragging) << r.name;
    // Later moves and the release change nothing.
    Move(At(200, 200));
    Release(At(200, 200));
    EXPECT_EQ(Stored()[1].first, 120 * 16) << r.name;
  }
}

TEST_F(SketchToolTest, DeletingTheStrokeInProgressEndsIt) {
  UseSketch("");
  sketch_->OnToolCommand(ICTOOL::kCmdAddCorner, 0);
  Click(At(0, 0));
  Click(At(200, 0));
  ASSERT_TRUE(sketch_->sketch.strokeInProgress);
  Frame(ICTOOL::kCmdSelectAll);
  Frame(ICTOOL::kCmdDelete);
  // If the flag stayed set, the next click would try to extend a stroke that no longer exists, and
  // its point would lack the start bit checked below.
  EXPECT_FALSE(sketch_->sketch.strokeInProgress);
  Click(At(100, 100));
  ASSERT_EQ(Stored().size(), 1u);
  EXPECT_EQ(Stored()[0].third, uint16_t(kCorner | kStart));
}

TEST_F(SketchToolTest, AnAddModeOnASegmentContinuesItsStrokeFromTheEnd) {
  UseSketch(kSquareOutline, TwoStrokes());
  sketch_->OnToolCommand(ICTOOL::kCmdAddCorner, 0);
  Click(At(50, 0));
  EXPECT_TRUE(sketch_->sketch.strokeInProgress);
  // No point is added yet. The clicked stroke is moved behind the other one, because new points
  // are appended at the end of the list and must belong to the last stroke.
  EXPECT_EQ(FontPoints(), (Points{{200, 0}, {300, 50}, {0, 0}, {100, 0}, {100, 100}}));
  // The next click extends it.
  Click(At(0, 200));
  EXPECT_EQ(sketch_->sketch.Count(), 6);
  EXPECT_FALSE(sketch_->sketch.IsStrokeStart(5));
  EXPECT_EQ(sketch_->sketch.points[5].kind, kCorner);
  // A Ctrl click on nothing selects the nearest stroke instead of adding.
  sketch_->OnRButtonDown(ui::mk::kRButton, At(-100, 300).x, At(-100, 300).y);
  Press(At(310, 60), ui::mk::kControl);
  Release(At(310, 60));
  EXPECT_EQ(sketch_->sketch.Count(), 6);
  // The curve stroke is the nearest to (310, 60), and it has had indexes 0 and 1 since the strokes
  // changed places.
  EXPECT_EQ(SelectedPoints(), (std::vector<int>{0, 1}));
}

TEST_F(SketchToolTest, TheCursorFollowsTheModeTheKeysAndWhatLiesUnderTheMouse) {
  struct Case {
    const char* name;
    uint32_t command;
    ui::Point at;
    uint32_t key;
    int32_t cursor;
  };
  const Case cases[] = {
      {"edit nothing", ICTOOL::kCmdEdit, At(-100, 300), 0, 20036},
      {"edit ctrl nothing", ICTOOL::kCmdEdit, At(-100, 300), ui::vk::kControl, 466},
      {"edit point", ICTOOL::kCmdEdit, At(100, 0), 0, 20037},
      {"edit segment", ICTOOL::kCmdEdit, At(50, 0), 0, 20038},
      {"edit alt segment", ICTOOL::kCmdEdit, At(50, 0), ui::vk::kMenu, 20039},
      {"add segment", ICTOOL::kCmdAddCurve, At(50, 0), 0, 20036},
      {"knife nothing", ICTOOL::kCmdKnife, At(-100, 300), 0, 20040},
      {"knife point", ICTOOL::kCmdKnife, At(100, 0), 0, 20041},
      {"knife segment", ICTOOL::kCmdKnife, At(50, 0), 0, 20044},
      {"erase", ICTOOL::kCmdErase, At(100, 0), 0, 226},
      {"wand", ICTOOL::kCmdMagicWand, At(100, 0), 0, 466},
      {"rotate", ICTOOL::kCmdRotate, At(100, 0), 0, 20042},
  };
  UseSketch(kSquareOutline, TwoStrokes());
  for (const Case& c : cases) {
    sketch_->OnToolCommand(c.command, 0);
    // OnSetCursor takes no arguments, so the key and the mouse position have to be set in the
    // simulated input for the tool to find them.
    if (c.key != 0) ui::testing::KeyDown(c.key);
    ui::testing::RunUntilIdle();
    const ui::Point screen = view_->ClientToScreen(c.at);
    ui::SetCursorPos(screen.x, screen.y);
    // Cleared first, so that a cursor left by the previous case cannot pass for this one's.
    ui::SetCursor(nullptr);
    sketch_->OnSetCursor();
    EXPECT_EQ(ui::GetCursor(), ui::LoadCursor(c.cursor)) << c.name;
    // Releases the key, which would otherwise still be held in the next case.
    ui::testing::ResetInput();
  }
}

}  // namespace
