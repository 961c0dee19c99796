// The background bitmap tool over the edit tool's view, on a glyph with a
// 100 x 50 pixel background image: corner and move drags, the menu's
// commands and their enabling, the one undo point of the tool's life,
// Cancel's undo, the wheel, the right button and a double click.
#include "tools/bitmap_tool.h"

#include <cstdint>
#include <vector>

#include "tools/edit_tool_support.h"

namespace bitmap_tool_test {

using edittooltest::UndoingMainWindow;

constexpr uint32_t kShift = ui::mk::kShift;
constexpr uint32_t kCtrl = ui::mk::kControl;
constexpr const char* kSquare = "M 100,0; L 100,400; L 400,400; L 400,0";

class BitmapToolTest : public edittooltest::EditToolTest {
 protected:
  void SetUp() override {
    EditToolTest::SetUp();
    RegisterBitmapTool();
  }

  // The glyph with its image (w x h pixels) in the box, the tool over the
  // edit tool; nothing sent yet.
  BITMAPTOOL* Start(SRECT box, int32_t w = 100, int32_t h = 50) {
    GLYPH* g = UseGlyph(kSquare);
    g->image.Create(w, h);
    g->image.Fill(0);
    g->imageBox = box;
    return StartOnView();
  }
  BITMAPTOOL* StartOnView() {
    view_->context.snap = 0;
    bitmap_ = static_cast<BITMAPTOOL*>(PushTool(view_, tool_class::kBitmap));
    main_.Clear();
    frame_.Clear();
    return bitmap_;
  }
  void BDrag(ui::Point from, ui::Point to, uint32_t flags = 0) {
    bitmap_->OnLButtonDown(ui::mk::kLButton | flags, from.x, from.y);
    bitmap_->OnMouseMove(ui::mk::kLButton | flags, to.x, to.y);
    bitmap_->OnLButtonUp(flags, to.x, to.y);
  }
  bool Enabled(uint32_t id) {
    int enable = -1, check = -1;
    bitmap_->OnUpdatePopupCommand(id, &enable, &check);
    EXPECT_EQ(check, 0);
    return enable != 0;
  }
  const SRECT& Box() const { return view_->glyph->imageBox; }
  bool ToolActive() const { return view_->currentTool() == bitmap_; }

  BITMAPTOOL* bitmap_ = nullptr;
};

// The corners scale about the opposite corner (Shift: the image's aspect,
// never mirrored; Ctrl: about the centre); past the opposite corner a plain
// drag stores a mirrored box; a drag inside moves the box from where it was
// grabbed. The glyph takes the box at the release, with one undo point.
TEST_F(BitmapToolTest, CornerAndMoveDragsGiveTheGlyphItsNewBox) {
  struct Case {
    const char* name;
    ui::Point from;
    ui::Point to;
    uint32_t flags;
    SRECT box;
  };
  // The box (0, 0, 100, 50): corner 0 (left, top) at font (0, 0), corner 3
  // (right, bottom) at (100, 50), the centre (50, 25).
  const Case cases[] = {
      {"corner 3 with Shift keeps the image's aspect", At(100, 50), At(300, 60), kShift,
       SRECT{0, 0, 300, 150}},
      {"corner 3 with Shift and Ctrl about the centre", At(100, 50), At(150, 60), kShift | kCtrl,
       SRECT{-50, -25, 150, 75}},
      {"corner 3 with Ctrl mirrors the fixed corner about the centre", At(100, 50), At(150, 100),
       kCtrl, SRECT{-50, -50, 150, 100}},
      {"corner 3 past corner 0 stores a mirrored box", At(100, 50), At(-100, -40), 0,
       SRECT{0, 0, -100, -40}},
      {"corner 3 past corner 0 with Shift cannot mirror", At(100, 50), At(-100, -40), kShift,
       SRECT{0, 0, 0, 0}},
      {"corner 0 follows the pointer", At(0, 0), At(-20, -10), 0, SRECT{-20, -10, 100, 50}},
      {"corner 1 with Shift", At(0, 50), At(-100, 80), kShift, SRECT{-100, 0, 100, 100}},
      {"corner 2 with Shift", At(100, 0), At(140, -60), kShift, SRECT{0, -60, 220, 50}},
      {"a grab inside moves the box and stays under the pointer", At(60, 30), At(160, 80), 0,
       SRECT{100, 50, 200, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(SRECT{0, 0, 100, 50});
    BDrag(c.from, c.to, c.flags);
    EXPECT_EQ(Box(), c.box);
    EXPECT_EQ(bitmap_->storedBox, c.box);
    EXPECT_EQ(bitmap_->draggedBox, c.box);
    EXPECT_EQ(UndoKinds(), std::vector<ui::LPARAM>{BITMAPTOOL::kUndoKind});
    EXPECT_EQ(Count(main_, WMX_GLYPHCHANGED), 1u);
    EXPECT_TRUE(ToolActive());
  }
}

// Only the tool's box follows a drag; the glyph changes at the release.
// Several drags make one undo point, and a click on a handle without
// motion still counts as a change.
TEST_F(BitmapToolTest, TheGlyphChangesAtTheReleaseWithOneUndoPointForTheToolsLife) {
  Start(SRECT{0, 0, 100, 50});
  bitmap_->OnLButtonDown(ui::mk::kLButton, At(100, 50).x, At(100, 50).y);
  bitmap_->OnMouseMove(ui::mk::kLButton, At(200, 100).x, At(200, 100).y);
  EXPECT_EQ(bitmap_->draggedBox, (SRECT{0, 0, 200, 100}));
  EXPECT_EQ(Box(), (SRECT{0, 0, 100, 50}));
  EXPECT_TRUE(UndoKinds().empty());
  bitmap_->OnLButtonUp(0, At(200, 100).x, At(200, 100).y);

  bitmap_->OnLButtonDown(ui::mk::kLButton, At(0, 0).x, At(0, 0).y);
  bitmap_->OnLButtonUp(0, At(0, 0).x, At(0, 0).y);
  EXPECT_EQ(Box(), (SRECT{0, 0, 200, 100}));
  EXPECT_EQ(UndoKinds(), std::vector<ui::LPARAM>{BITMAPTOOL::kUndoKind});
  EXPECT_EQ(Count(main_, WMX_GLYPHCHANGED), 2u);
}

// A press away from the frame starts nothing: no capture, no change, and
// the moves and release after it leave the box alone. A glyph without a
// box gives no frame to hit.
TEST_F(BitmapToolTest, APressAwayFromTheFrameStartsNothing) {
  for (const bool hasBox : {true, false}) {
    SCOPED_TRACE(hasBox ? "a press outside the box" : "a glyph without a box");
    SRECT box{0, 0, 100, 50};
    if (!hasBox) box.MakeEmpty();
    Start(box);
    BDrag(At(300, 300), At(40, 20));
    BDrag(At(60, 30), At(80, 20));
    EXPECT_EQ(Box(), (hasBox ? SRECT{20, -10, 120, 40} : SRECT().MakeEmpty()));
    if (!hasBox) {
      EXPECT_EQ(bitmap_->HitTest(At(60, 30).x, At(60, 30).y), BITMAPTOOL::kNoHandle);
      EXPECT_FALSE(Enabled(BITMAPTOOL::kSetScale100));
      EXPECT_FALSE(Enabled(BITMAPTOOL::kScaleProportionally));
      EXPECT_TRUE(UndoKinds().empty());
    }
  }
}

// "&Set scale 100%" keeps the left and top and makes the box the image's
// size; "&Scale proportionally" takes the larger scale's magnitude for both
// axes, each keeping its sign. Each is disabled when it would change
// nothing, and a command that changes nothing makes no undo point.
TEST_F(BitmapToolTest, MenuScalesTheBoxAndIsEnabledOnlyWhenItChangesIt) {
  struct Case {
    const char* name;
    SRECT box;
    uint32_t command;
    SRECT result;
  };
  const Case cases[] = {
      {"set scale 100%", SRECT{20, 10, 220, 60}, BITMAPTOOL::kSetScale100, SRECT{20, 10, 120, 60}},
      {"set scale 100% of a mirrored box", SRECT{20, 10, -80, 60}, BITMAPTOOL::kSetScale100,
       SRECT{20, 10, 120, 60}},
      {"proportional: x is larger", SRECT{0, 0, 200, 50}, BITMAPTOOL::kScaleProportionally,
       SRECT{0, 0, 200, 100}},
      {"proportional: y is larger", SRECT{10, 10, 60, 160}, BITMAPTOOL::kScaleProportionally,
       SRECT{10, 10, 310, 160}},
      {"proportional keeps a mirrored axis", SRECT{0, 0, -200, 50},
       BITMAPTOOL::kScaleProportionally, SRECT{0, 0, -200, 100}},
      {"proportional rounds halves down", SRECT{0, 0, 101, 20}, BITMAPTOOL::kScaleProportionally,
       SRECT{0, 0, 101, 50}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(c.box);
    EXPECT_TRUE(Enabled(c.command));
    bitmap_->OnToolCommand(c.command, 0);
    EXPECT_EQ(Box(), c.result);
    EXPECT_EQ(bitmap_->draggedBox, c.result);
    EXPECT_EQ(UndoKinds(), std::vector<ui::LPARAM>{BITMAPTOOL::kUndoKind});
    EXPECT_EQ(Count(main_, WMX_GLYPHCHANGED), 1u);
    EXPECT_FALSE(Enabled(c.command));
    EXPECT_TRUE(ToolActive());

    // Again: nothing to change, nothing announced.
    main_.Clear();
    bitmap_->OnToolCommand(c.command, 0);
    EXPECT_EQ(Box(), c.result);
    EXPECT_TRUE(main_.Private().empty());
  }

  // A proportional mirrored box: both commands' states, and the panel's
  // commands always on.
  Start(SRECT{0, 0, -100, 50});
  EXPECT_TRUE(Enabled(BITMAPTOOL::kSetScale100));
  EXPECT_FALSE(Enabled(BITMAPTOOL::kScaleProportionally));
  EXPECT_TRUE(Enabled(BITMAPTOOL::kDeleteImage));
  int enable = 0, check = 1;
  bitmap_->OnUpdateToolCommand(40001, &enable, &check);
  EXPECT_EQ(enable, 1);
  EXPECT_EQ(check, 0);
}

// An image without pixels on an axis counts as scale 1 there: no division
// by zero, and the drags and commands still work.
TEST_F(BitmapToolTest, AnImageWithoutPixelsOnAnAxisScalesByOne) {
  Start(SRECT{0, 0, 100, 50}, 0, 50);
  EXPECT_EQ(bitmap_->ScaleX(), 1.0);
  EXPECT_EQ(bitmap_->ScaleY(), 1.0);
  EXPECT_FALSE(Enabled(BITMAPTOOL::kScaleProportionally));
  BDrag(At(100, 50), At(300, 200), kShift);
  EXPECT_EQ(Box(), (SRECT{0, 0, 0, 200}));
}

// "&Delete" clears the image and its box and ends the tool; the main frame
// gets the undo point and hears of the change; the panel goes.
TEST_F(BitmapToolTest, DeleteClearsTheBackgroundAndEndsTheTool) {
  Start(SRECT{0, 0, 100, 50});
  bitmap_->OnToolCommand(BITMAPTOOL::kDeleteImage, 0);
  EXPECT_EQ(view_->glyph->image.bits, nullptr);
  EXPECT_TRUE(Box().IsEmpty());
  EXPECT_EQ(view_->currentTool(), tool_);
  EXPECT_EQ(UndoKinds(), std::vector<ui::LPARAM>{BITMAPTOOL::kUndoKind});
  EXPECT_EQ(Count(main_, WMX_GLYPHCHANGED), 1u);
  EXPECT_GE(Count(frame_, WMX_HIDETOOLPANEL), 1u);
}

// Cancel (Esc) after changes asks the main frame for the one undo, which
// ends the tool inside the send and brings the box back; without a change
// it just closes.
TEST_F(BitmapToolTest, CancelUndoesEveryChangeInOneStep) {
  UndoingMainWindow undoing;
  ASSERT_TRUE(undoing.Create("SxAppTestWindow", "Undo", ui::ws::kPopup, 0, ui::Rect{0, 0, 10, 10},
                             nullptr, 0));
  undoing.view = view_;
  undoing.restores = true;
  ui::SetMainWindow(&undoing);

  for (const bool change : {true, false}) {
    SCOPED_TRACE(change ? "after changes" : "without a change");
    Start(SRECT{0, 0, 100, 50});
    undoing.undos = 0;
    undoing.saved.reset();
    if (change) {
      BDrag(At(60, 30), At(160, 80));
      bitmap_->OnToolCommand(BITMAPTOOL::kSetScale100, 0);
      BDrag(At(100, 50), At(300, 60), kShift);
      ASSERT_NE(Box(), (SRECT{0, 0, 100, 50}));
    }
    view_->currentTool()->Cancel();  // what Esc and the panel's Cancel do
    EXPECT_EQ(undoing.undos, change ? 1 : 0);
    EXPECT_EQ(view_->currentTool(), tool_);
    EXPECT_EQ(Box(), (SRECT{0, 0, 100, 50}));
  }
  ui::SetMainWindow(&main_);
  undoing.Destroy();
}

// The tool is busy all its life: the wheel is swallowed and the view keeps
// its scale. A double click ends the tool like Enter. The right button
// opens menu 272 unless a drag is under way. The panel comes with the tool.
TEST_F(BitmapToolTest, WheelRightButtonAndDoubleClick) {
  GLYPH* g = UseGlyph(kSquare);
  g->image.Create(100, 50);
  g->image.Fill(0);
  g->imageBox = SRECT{0, 0, 100, 50};
  view_->context.snap = 0;
  bitmap_ = static_cast<BITMAPTOOL*>(PushTool(view_, tool_class::kBitmap));
  ASSERT_NE(bitmap_, nullptr);
  EXPECT_EQ(bitmap_->toolKind, BITMAPTOOL::kToolKind);
  EXPECT_EQ(bitmap_->GetPromptId(), 22021);
  ASSERT_EQ(Count(frame_, WMX_SHOWTOOLPANEL), 1u);
  EXPECT_EQ(frame_.Of(WMX_SHOWTOOLPANEL)[0].wParam, ui::WPARAM(BITMAPTOOL::kPanelTemplate));

  const double scale = view_->mapping()->xScale;
  EXPECT_EQ(bitmap_->OnMouseWheel(0, 120, 100, 100), 1);
  EXPECT_EQ(view_->mapping()->xScale, scale);

  EXPECT_EQ(bitmap_->WantsRightButton(0, 10, 10), 1);
  frame_.Clear();
  bitmap_->OnRButtonDown(ui::mk::kRButton, 70, 80);
  ASSERT_EQ(frame_.menus.size(), 1u);
  EXPECT_EQ(frame_.menus[0], (editview::RecordingWindow::MenuRecord{70, 80, 0, 272, 0}));

  frame_.Clear();
  bitmap_->OnLButtonDown(ui::mk::kLButton, At(100, 50).x, At(100, 50).y);
  bitmap_->OnRButtonDown(ui::mk::kRButton | ui::mk::kLButton, 70, 80);
  EXPECT_TRUE(frame_.menus.empty());
  bitmap_->OnLButtonUp(0, At(100, 50).x, At(100, 50).y);

  bitmap_->OnLButtonDblClk(ui::mk::kLButton, At(50, 25).x, At(50, 25).y);
  EXPECT_EQ(view_->currentTool(), tool_);
  EXPECT_GE(Count(frame_, WMX_HIDETOOLPANEL), 1u);
}

}  // namespace bitmap_tool_test
